/*
 * Checks that the guide opens at the right page from wherever the user asks for it: the menu, a
 * working window, the guide itself or a modal dialog. The cases drive a demo main window with real
 * key clicks and then compare the page the guide reports, a file name with an optional anchor.
 * Which window is active decides the answer, so the cases set the active window before they send a
 * key. The last case builds a main window without guide pages and expects a message in place of
 * the guide.
 */
#include "demo_main_window.h"
#include "dish_builder.h"
#include "help/guide_pages.h"
#include "help/guide_window.h"
#include "menu/menu_window.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// The key goes where the user's keys go: the focused control of the window, else the window itself.
QWidget *keyTarget(QWidget *window)
{
    // QTest::keyClick sends the key to the widget it is given, whatever has the focus, so the
    // target has to be chosen here. The focused widget belongs to the whole application and may be
    // null or sit in another window, such as the guide; then the window itself gets the key.
    // isAncestorOf() is false for the widget itself, hence the separate comparison.
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == window || window->isAncestorOf(focus)) ? focus : window;
}

} // namespace

// Справка → Руководство (F1): every working window of the program has its page, and F1 pressed in it
// opens the guide there.
class GuideKeysTest : public QObject {
    Q_OBJECT
private slots:
    void helpMenu()
    {
        appfx::DemoMainWindow demo;
        QAction *guide = demo.main.menuAction(QStringLiteral("mnuGuide"));
        QAction *about = demo.main.menuAction(QStringLiteral("mnuAbout"));
        QVERIFY(guide && about);
        QCOMPARE(guide->text(), QStringLiteral("&Руководство"));
        QCOMPARE(guide->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(about->text(), QStringLiteral("&О программе"));
        QVERIFY(about->shortcut().isEmpty());
        // Both stand in Справка, the guide first.
        QCOMPARE(guide->associatedObjects(), about->associatedObjects());
        // Without a working window the guide opens at its contents.
        QVERIFY(demo.show());
        guide->trigger();
        help::GuideWindow *window = help::guideWindowOf(demo.main);
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->currentPage(), QStringLiteral("index.html"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Руководство: Содержание"));
    }

    void everyWindowHasItsPage()
    {
        appfx::DemoMainWindow demo;
        const QStringList windows = demo.main.registeredWindows();
        // The names come from the main window's own registrations, so a window registered without
        // a page fails here by name. This check keeps the loop from passing on an empty list.
        QVERIFY(windows.contains(QStringLiteral("frmMenu")));
        for (const QString &window : windows)
            QVERIFY2(help::windowsWithPages().contains(window), qPrintable(window));
    }

    void f1OpensTheWindowsPage_data()
    {
        // Windows may share a file and differ only in the anchor: frmPostavka and frmNakl both
        // lead to deliveries.html, one at #note and the other at #notes. The anchor is therefore
        // part of the comparison.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("page");
        QTest::newRow("Меню") << "frmMenu"
                              << "day.html";
        QTest::newRow("Продукты") << "frmProdNew"
                                  << "products.html";
        QTest::newRow("Поставщики") << "frmPostavshiki"
                                    << "suppliers.html";
        QTest::newRow("Поставка") << "frmPostavka"
                                  << "deliveries.html#note";
        QTest::newRow("Накладные") << "frmNakl"
                                   << "deliveries.html#notes";
        QTest::newRow("Остатки") << "frmOstatki"
                                 << "stock.html#stock";
        QTest::newRow("Инвентаризация") << "frmInvent"
                                        << "stock.html#count";
        QTest::newRow("Рецептуры") << "frmRecipes"
                                   << "recipes.html";
        QTest::newRow("Настройки") << "frmFeat"
                                   << "settings.html";
        QTest::newRow("Варианты меню") << "frmRenameMenu"
                                       << "lists.html#variants";
        QTest::newRow("Точки реализации") << "fReal"
                                          << "lists.html#points";
    }
    void f1OpensTheWindowsPage()
    {
        QFETCH(QString, window);
        QFETCH(QString, page);
        appfx::DemoMainWindow demo;
        QVERIFY(demo.show());
        QVERIFY(demo.main.registeredWindows().contains(window));
        QMdiSubWindow *sub = demo.main.showWindow(window);
        QVERIFY(sub);
        demo.main.activateWindow();
        // Qt matches a window's shortcuts only while that window is active, and activation may
        // come later than the request. Without this wait the F1 below could go unanswered.
        QVERIFY(QTest::qWaitForWindowActive(&demo.main));
        QTest::keyClick(keyTarget(sub->widget()), Qt::Key_F1);
        help::GuideWindow *guide = help::guideWindowOf(demo.main);
        QVERIFY(guide && guide->isVisible());
        QCOMPARE(guide->currentPage(), page);
        // F1 in the guide keeps the page read; another window's F1 shows that window's page.
        guide->browser()->setSource(guide->browser()->source().resolved(QUrl(QStringLiteral("server.html"))));
        // No row of the data expects server.html, so a guide that wrongly jumped back to the
        // window's page would be noticed after the next F1.
        QCOMPARE(guide->currentPage(), QStringLiteral("server.html"));
        QApplication::setActiveWindow(guide);
        QVERIFY(guide->isActiveWindow());
        QCOMPARE(demo.main.activeWindowName(), QStringLiteral("frmHelp"));
        QTest::keyClick(guide->browser(), Qt::Key_F1);
        QCOMPARE(guide->currentPage(), QStringLiteral("server.html"));
        QApplication::setActiveWindow(&demo.main);
        QVERIFY(demo.main.isActiveWindow());
        QTest::keyClick(keyTarget(sub->widget()), Qt::Key_F1);
        // The same guide window must be turned to the page, not a second one opened beside it.
        QCOMPARE(help::guideWindowOf(demo.main), guide);
        QCOMPARE(guide->currentPage(), page);
    }

    // A window opened by its key while the guide has the keyboard comes up in front, and F1 then tells of it.
    void windowOpenedFromTheGuide()
    {
        appfx::DemoMainWindow demo;
        QVERIFY(demo.show());
        demo.main.menuAction(QStringLiteral("mnuGuide"))->trigger();
        help::GuideWindow *guide = help::guideWindowOf(demo.main);
        QVERIFY(guide);
        QApplication::setActiveWindow(guide);
        // The key goes to the guide's browser, yet the window it opens is looked for in the main
        // window: the program's shortcuts have to work from the guide too.
        QTest::keyClick(guide->browser(), Qt::Key_F6);
        QMdiSubWindow *settings = demo.main.loadedWindow(QStringLiteral("frmFeat"));
        QVERIFY(settings);
        // Activation can arrive through the event loop after the key click has returned, so it is
        // polled for. F1 is sent only afterwards, since the page depends on the active window.
        QTRY_VERIFY(demo.main.isActiveWindow());
        QTest::keyClick(keyTarget(settings->widget()), Qt::Key_F1);
        QCOMPARE(guide->currentPage(), QStringLiteral("settings.html"));
    }

    // F1 in the requirement dialog, which blocks the main window while it is open, opens the guide above it.
    void f1InAModalDialog()
    {
        appfx::DemoMainWindow demo;
        QVERIFY(demo.show());
        QMdiSubWindow *sub = demo.main.showWindow(QStringLiteral("frmMenu"));
        auto *window = qobject_cast<menu::MenuWindow *>(sub->widget());
        QVERIFY(window);
        testing::addDish(
            demo.t.ctx.menu, 1,
            {QStringLiteral("Борщ"), QStringLiteral("Основная база НВ"), QStringLiteral("250"), 0, QString()},
            {{1, QStringLiteral("Картофель"), QStringLiteral("Картофель"), 50, 40, 1.6}});
        // The dish was added through the context, past the window, so the tree is rebuilt before
        // the requirement is asked for.
        window->rebuildMenuTree();
        QString shown;
        bool visible = false;
        // showRequirement() does not return until the dialog is closed, so the key presses are
        // queued beforehand and run inside the dialog's own event loop. The results are carried
        // out in shown and visible because a failed QCOMPARE in the lambda would leave only the
        // lambda. If no dialog is open, shown stays empty and the comparison after the call fails.
        QTimer::singleShot(0, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            QTest::keyClick(keyTarget(modal), Qt::Key_F1);
            // The guide is looked for among the dialog's children: a modal dialog blocks the other
            // windows but not its own child windows, so only there can the user still read and
            // close it.
            if (auto *guide = modal->findChild<help::GuideWindow *>()) {
                shown = guide->currentPage();
                visible = guide->isVisible();
                guide->close();
            }
            // Closing the dialog ends its event loop and lets showRequirement() return; without
            // this the test would hang.
            modal->close();
        });
        window->showRequirement();
        QCOMPARE(shown, QStringLiteral("documents.html#requirement"));
        QVERIFY(visible);
        QVERIFY(demo.t.dialogs.boxes.isEmpty());
    }

    // A program whose pages are not installed says so.
    void guideNotInstalled()
    {
        // The main window is put together by hand here so that registerWindows() can be given an
        // empty second argument, the case in which no pages are found.
        appfx::DemoKitchen kitchen({QStringLiteral("Основное меню")});
        startup::MainWindow main(kitchen.ctx);
        registerWindows(main, QString());
        main.menuAction(QStringLiteral("mnuGuide"))->trigger();
        QVERIFY(!help::guideWindowOf(main));
        // The whole list is compared, so exactly one message must appear.
        QCOMPARE(kitchen.dialogs.texts(),
                 QStringList{QStringLiteral("Страницы руководства не найдены. Они ставятся вместе с программой в "
                                            "папку share/norvena/help.")});
    }
};

NORVENA_TEST(GuideKeysTest)
#include "test_guide_keys.moc"
