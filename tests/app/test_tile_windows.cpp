/*
 * Opens several working windows in a main window of a fixed size, triggers an arranging command
 * and measures the result. One test checks that the main window neither grows nor needs more room
 * than it had, the other that the tiles fit the width of the MDI area. In both, pending events are
 * processed before and after the command, because layouts and scroll bars settle through the event
 * loop.
 */
#include "demo_main_window.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

// Окна → Мозаикой and Каскадом with every working window open keep the main window on the screen (1366 x 768
// less a task bar), its status bar in sight.
class TileWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void arrangingKeepsTheMainWindowsSize_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Мозаикой") << "mnuTile";
        QTest::newRow("Каскадом") << "mnuCascade";
    }
    void arrangingKeepsTheMainWindowsSize()
    {
        QFETCH(QString, command);
        appfx::DemoMainWindow demo;
        startup::MainWindow &main = demo.main;
        // The height of 768 less 40 for the task bar leaves 728.
        main.resize(1366, 768 - 40);
        QVERIFY(demo.show());
        // Taken before any working window is open, so growth caused by opening them is caught as
        // well as growth caused by arranging.
        const QSize before = main.size();
        for (const char *w : {"frmMenu", "frmProdNew", "frmPostavshiki", "frmFeat", "fReal", "frmRenameMenu"})
            QVERIFY(main.showWindow(QString::fromLatin1(w)));
        QApplication::processEvents();
        QAction *arrange = main.menuAction(command);
        QVERIFY(arrange);
        arrange->trigger();
        QApplication::processEvents();
        // Every window keeps at least its minimum size; what does not fit is reached by scrolling.
        for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
            QVERIFY2(sub->width() >= sub->minimumSizeHint().width() && sub->height() >= sub->minimumSizeHint().height(),
                     qPrintable(QStringLiteral("%1 %2x%3 < %4x%5")
                                    .arg(sub->windowTitle())
                                    .arg(sub->width())
                                    .arg(sub->height())
                                    .arg(sub->minimumSizeHint().width())
                                    .arg(sub->minimumSizeHint().height())));
        QCOMPARE(main.size(), before);
        // An unchanged size is not enough: a minimum above it would force the window to grow at a
        // later layout. The hint must therefore fit within the starting size too.
        QVERIFY2(
            main.minimumSizeHint().width() <= before.width() && main.minimumSizeHint().height() <= before.height(),
            qPrintable(
                QStringLiteral("%1 x %2").arg(main.minimumSizeHint().width()).arg(main.minimumSizeHint().height())));
    }

    // Мозаикой on a 1024 x 768 screen: every tile lies within the area's width, none reaches past its right
    // edge, so no window has to be scrolled to sideways.
    void tilesStayWithinTheArea_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void tilesStayWithinTheArea()
    {
        QFETCH(QSize, screen);
        appfx::DemoMainWindow demo;
        startup::MainWindow &main = demo.main;
        main.resize(screen.width(), screen.height() - 40);
        QVERIFY(demo.show());
        // The names come from the main window's own registry, so a window registered later is
        // tiled here without a change to this test.
        for (const QString &w : main.registeredWindows())
            QVERIFY(main.showWindow(w));
        QApplication::processEvents();
        main.menuAction(QStringLiteral("mnuTile"))->trigger();
        QApplication::processEvents();
        // Measured after tiling, because a vertical scroll bar that appears then takes its width
        // from the viewport.
        const int room = main.mdiArea()->viewport()->width();
        for (QMdiSubWindow *sub : main.mdiArea()->subWindowList()) {
            // QRect::right() is x + width - 1, hence "<" and not "<=". In a room of 1000 a tile at
            // x 500 with width 500 ends at 999 and fits; with width 501 it ends at 1000 and fails.
            QVERIFY2(sub->x() >= 0 && sub->geometry().right() < room, qPrintable(QStringLiteral("%1 at %2..%3 of %4")
                                                                                     .arg(sub->windowTitle())
                                                                                     .arg(sub->x())
                                                                                     .arg(sub->geometry().right())
                                                                                     .arg(room)));
        }
        QCOMPARE(main.mdiArea()->horizontalScrollBar()->isVisible(), false);
    }
};

NORVENA_TEST(TileWindowsTest)
#include "test_tile_windows.moc"
