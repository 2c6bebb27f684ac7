/*
 * Opens each list window through the main window and checks the caption, that the list has rows,
 * that a second request returns the same subwindow and that the list follows a resize. One
 * data-driven test covers both windows: the name column selects the registered factory and
 * listName the list inside the window made by it.
 */
#include "fixtures.h"
#include "lists/menu_variants_window.h"
#include "lists/points_of_sale_window.h"
#include "platform/twips.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QListView>
#include <QMdiSubWindow>
#include <QTest>

// Both windows open as children of the main window, the way the program registers them.
class ListWindowsInMainTest : public QObject {
    Q_OBJECT
private slots:
    void openAsChildWindows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("listName");
        QTest::newRow("points of sale") << "fReal"
                                        << "Точки реализации"
                                        << "lReal";
        QTest::newRow("menu variants") << "frmRenameMenu"
                                       << "Варианты меню"
                                       << "lMenu";
    }
    void openAsChildWindows()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, listName);
        testing::TestContext t;
        t.openDatabases();
        // Gives the points-of-sale list a row; the menu window fills itself with default names
        // when nothing is stored.
        t.exec(
            1,
            QStringLiteral("INSERT INTO %1 (l1) VALUES ('Столовая')").arg(data::quoteName(t.ctx.paths.tables.tbReal)));
        // The context is held by t, which is declared earlier and so outlives the main window.
        startup::MainWindow main(t.ctx);
        // A factory has to be registered under its name before showWindow asks for that name.
        main.registerWindow(QStringLiteral("fReal"), [](startup::AppContext &ctx, startup::MainWindow &) {
            return new lists::PointsOfSaleWindow(ctx);
        });
        main.registerWindow(QStringLiteral("frmRenameMenu"), [](startup::AppContext &ctx, startup::MainWindow &) {
            return new lists::MenuVariantsWindow(ctx);
        });
        main.show();
        QMdiSubWindow *sub = main.showWindow(name);
        QVERIFY(sub);
        QCOMPARE(sub->windowTitle(), caption);
        auto *list = sub->widget()->findChild<QListView *>(listName);
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount() > 0, true);
        QCOMPARE(main.showWindow(name), sub); // one instance
        sub->resize(500, 400);
        QWidget *w = sub->widget();
        // Layout may follow the resize later, hence the retry. A twip is 1/1440 inch, so at 96 dpi
        // the list is 300 / 1440 * 96 = 20 pixels narrower than its window.
        QTRY_COMPARE(list->width(), w->width() - platform::twipsToPixelsX(300, w));
        QVERIFY(list->geometry().bottom() < w->height());
        QVERIFY(t.dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(ListWindowsInMainTest)
#include "test_list_windows_in_main.moc"
