#pragma once
// The product window over the small product base, shown and active, and what its tests do with it:
// find a control, page to a product, type into a grid's cell as a user does.
#include "fixtures.h"
#include "frm_controls.h"
#include "platform/editable_grid.h"
#include "product_fixture.h"
#include "products/frm_prod_new.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace productfx {

// The texts of one column of a grid, top to bottom.
inline QStringList column(platform::EditableGrid *grid, int c)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->text(r, c);
    return texts;
}

struct ProductWindow {
    testing::TestContext t;
    std::unique_ptr<products::frmProdNew> w;
    // fill: the product base's rows; without them the files hold only the schema.
    explicit ProductWindow(bool fill = true)
    {
        t.openDatabases();
        if (fill)
            productfx::fill(t);
        t.ctx.today = [] { return QDate(2026, 12, 22); };
        w = std::make_unique<products::frmProdNew>(t.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("product window not active");
    }
    template <typename T> T *c(const char *name) { return testing::control<T>(*w, name); }
    platform::EditableGrid *grid(const char *name) { return c<platform::EditableGrid>(name); }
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
    void enter(platform::EditableGrid *g, int row, int col, QLineEdit *editor, const QString &text)
    {
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
        QVERIFY(editor->isVisible());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        productfx::type(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

} // namespace productfx
