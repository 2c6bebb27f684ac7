// The keys of the main menu where a working window uses the same key: F2 in a grid of the product
// window edits the cell, as the program's windows are registered and shown.
#include "demo_main_window.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeView>

namespace {

// The column of the view whose heading begins with the text, or -1.
int columnHeaded(const QAbstractItemView *view, const QString &heading)
{
    const QAbstractItemModel *model = view->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString().startsWith(heading))
            return c;
    return -1;
}

} // namespace

class WorkingWindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    // F2 opens the product window; F2 again, in its price grid, edits the price of the selected delivery.
    void f2EditsAPriceInTheProductWindow()
    {
        appfx::DemoMainWindow demo;
        startup::MainWindow &main = demo.main;
        QVERIFY(demo.show());
        QTest::keyClick(&main, Qt::Key_F2);
        QMdiSubWindow *products = main.loadedWindow(QStringLiteral("frmProdNew"));
        QVERIFY(products);
        auto *grid = products->widget()->findChild<QAbstractItemView *>(QStringLiteral("sgrPrice"));
        QVERIFY(grid);
        QVERIFY2(grid->model()->rowCount() > 0, "the demo's first product has a delivery");
        const int price = columnHeaded(grid, QStringLiteral("Цена"));
        QVERIFY(price >= 0);
        const QString shown = grid->model()->index(0, price).data().toString();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, price));
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY2(editor && grid->isAncestorOf(editor), "F2 opened no editor in the grid");
        QCOMPARE(editor->text(), shown);
        QCOMPARE(main.mdiArea()->activeSubWindow(), products);
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // Where nothing of the working window uses F2 (the menu window's trees), F2 still opens the products.
    void f2InTheMenuWindowOpensTheProducts()
    {
        appfx::DemoMainWindow demo;
        startup::MainWindow &main = demo.main;
        QVERIFY(demo.show());
        QTest::keyClick(&main, Qt::Key_F5);
        QMdiSubWindow *menu = main.loadedWindow(QStringLiteral("frmMenu"));
        QVERIFY(menu);
        auto *tree = menu->widget()->findChild<QTreeView *>(QStringLiteral("trvBl"));
        QVERIFY(tree);
        tree->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), tree);
        QTest::keyClick(tree, Qt::Key_F2);
        QMdiSubWindow *products = main.loadedWindow(QStringLiteral("frmProdNew"));
        QVERIFY(products);
        QCOMPARE(main.mdiArea()->activeSubWindow(), products);
    }
};

NORVENA_TEST(WorkingWindowKeysTest)
#include "test_window_keys.moc"
