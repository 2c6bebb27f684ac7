#pragma once
// The product window over the small product base, shown and active, and what its tests do with it:
// find a control, read what a grid shows, page to a product, type into a grid's cell as a user does.
#include "fixtures.h"
#include "window_controls.h"
#include "product_fixture.h"
#include "products/product_grid_view.h"
#include "products/product_window.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

namespace productfx {

using products::ProductGridView;

// The number of rows a grid shows.
inline int rows(const ProductGridView *grid)
{
    return grid->model()->rowCount();
}

// The text a cell shows.
inline QString cell(const ProductGridView *grid, int row, int c)
{
    return grid->model()->index(row, c).data().toString();
}

// The texts of one column of a grid, top to bottom.
inline QStringList column(const ProductGridView *grid, int c)
{
    QStringList texts;
    for (int r = 0; r < rows(grid); ++r)
        texts << cell(grid, r, c);
    return texts;
}

// A column's heading, and its key.
inline QString heading(const ProductGridView *grid, int c)
{
    return grid->model()->headerData(c, Qt::Horizontal).toString();
}
inline QString columnKey(const ProductGridView *grid, int c)
{
    return grid->model()->headerData(c, Qt::Horizontal, products::ColumnKeyRole).toString();
}

// Starts editing a cell as a user does: a double click on it, or, in a window not shown, F2 on it.
inline void startEdit(ProductGridView *g, int row, int c)
{
    const QModelIndex index = g->model()->index(row, c);
    if (!g->isVisible()) {
        g->setCurrentIndex(index);
        QTest::keyClick(g, Qt::Key_F2);
        return;
    }
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
}

// Whether an editor shows over a cell of the grid.
inline bool editing(const ProductGridView *g)
{
    const QList<QWidget *> children = g->viewport()->findChildren<QWidget *>();
    return std::any_of(children.cbegin(), children.cend(), [](const QWidget *w) { return w->isVisible(); });
}

// The texts of a popup's items as the user reads them, top to bottom; "-" for a separator.
inline QStringList items(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// The item of a popup with that text (the access key marked with "&"); a missing one stops the run.
inline QAction *item(const QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->text() == text)
            return a;
    qFatal("no popup item %s", qPrintable(text));
    return nullptr;
}

// Chooses an item of a popup as a click on it does: nothing when it is disabled.
inline void choose(const QMenu *menu, const QString &text)
{
    item(menu, text)->trigger();
}

struct ProductWindow {
    testing::TestContext t;
    std::unique_ptr<products::ProductWindow> w;
    // fill: the product base's rows; without them the files hold only the schema.
    explicit ProductWindow(bool fill = true)
    {
        t.openDatabases();
        if (fill)
            productfx::fill(t);
        t.ctx.today = [] { return QDate(2026, 12, 22); };
        w = std::make_unique<products::ProductWindow>(t.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("product window not active");
    }
    template <typename T> T *c(const char *name) { return testing::control<T>(*w, name); }
    ProductGridView *grid(const char *name) { return c<ProductGridView>(name); }
    QPushButton *b(const char *name) { return c<QPushButton>(name); }
    void click(const char *name) { QTest::mouseClick(b(name), Qt::LeftButton); }
    QString fullName() { return c<QLineEdit>("txtFN")->text(); }
    // Pages from the first product to the one with this code.
    void go(int code)
    {
        QTest::mouseClick(c<QPushButton>("cmdFirst"), Qt::LeftButton);
        for (int i = 0; i < 10 && w->currentCode() != code; ++i)
            QTest::mouseClick(c<QPushButton>("cmdForw"), Qt::LeftButton);
        QCOMPARE(w->currentCode(), code);
    }
    // Double-clicks a cell, types the text over the selected one and presses Enter in the editor.
    void enter(ProductGridView *g, int row, int col, QLineEdit *editor, const QString &text)
    {
        startEdit(g, row, col);
        QVERIFY(editor->isVisible());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        productfx::type(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

} // namespace productfx
