#include "data/engine_error.h"
#include "fixtures.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void menuLayout_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("visible");
        QTest::newRow("products") << "mnuProd"
                                  << "&Продукты"
                                  << "F2" << true;
        QTest::newRow("clients") << "mnuClient"
                                 << "&Клиенты"
                                 << "" << false;
        QTest::newRow("invoices") << "mnuNakl"
                                  << "&Накладные"
                                  << "" << false;
        QTest::newRow("suppliers") << "mnuPostav"
                                   << "Постав&щики"
                                   << "F3" << true;
        QTest::newRow("delivery") << "mnuPostavka"
                                  << "&Поставка"
                                  << "" << false;
        QTest::newRow("menu") << "mnuMenu"
                              << "&Меню"
                              << "F5" << true;
        QTest::newRow("settings") << "mnuFeat"
                                  << "&Настройки"
                                  << "F6" << true;
        QTest::newRow("variants") << "mnuRenameMenu"
                                  << "&Варианты меню"
                                  << "" << true;
        QTest::newRow("points") << "mnuReal"
                                << "&Точки реализации"
                                << "" << true;
        QTest::newRow("about") << "mnuAbout"
                               << "&О программе"
                               << "" << true;
    }
    void menuLayout()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(bool, visible);
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        QAction *a = w.menuAction(action);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        QCOMPARE(a->shortcut().toString(), shortcut);
        QCOMPARE(a->isVisible(), visible);
    }

    void topMenusInOrder()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        QStringList titles;
        for (QAction *a : w.menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&Базы", "&Действия", "&Настройки", "С&правка"}));
        QCOMPARE(w.windowTitle(), QStringLiteral("Калькуляция"));
    }

    // F5 twice opens the menu window once and activates it the second time.
    void f5TwiceOpensOnce()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        int created = 0;
        w.registerWindow(QStringLiteral("frmMenu"), [&](startup::AppContext &, startup::MainWindow &) {
            ++created;
            auto *widget = new QWidget;
            widget->setWindowTitle(QStringLiteral("Меню"));
            return widget;
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_F5);
        QMdiSubWindow *first = w.loadedWindow(QStringLiteral("frmMenu"));
        QVERIFY(first);
        w.showWindow(QStringLiteral("fReal"));
        QCOMPARE(w.mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Точки реализации"));
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(created, 1);
        QCOMPARE(w.loadedWindow(QStringLiteral("frmMenu")), first);
        QCOMPARE(w.mdiArea()->activeSubWindow(), first);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
    }

    // A window whose loading fails shows the engine's text; no child window is left and the next command
    // tries again.
    void windowThatFailsToLoadShowsWhy()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        int attempts = 0;
        w.registerWindow(QStringLiteral("fReal"), [&](startup::AppContext &, startup::MainWindow &) -> QWidget * {
            ++attempts;
            throw data::EngineError(11, QStringLiteral("database disk image is malformed"));
        });
        w.show();
        w.menuAction(QStringLiteral("mnuReal"))->trigger();
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("database disk image is malformed")});
        QCOMPARE(t.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(t.dialogs.last().icon, platform::Icon::Critical);
        QVERIFY(!w.loadedWindow(QStringLiteral("fReal")));
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
        w.menuAction(QStringLiteral("mnuReal"))->trigger();
        QCOMPARE(attempts, 2);
    }

    void aboutBox()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.show();
        w.menuAction(QStringLiteral("mnuAbout"))->trigger();
        QWidget *box = w.aboutBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Версия 2.0.18"));
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("lblBuild"))->text(), QStringLiteral("Сборка 1033"));
        QVERIFY(!box->isModal());
        QVERIFY(box->isVisible());
        QCOMPARE(box->minimumSize(), box->maximumSize());
        // Closing the main window takes the about box with it.
        w.close();
        QTRY_VERIFY(!w.aboutBox() || !w.aboutBox()->isVisible());
    }

    void aboutOkCloses()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.show();
        w.showAbout();
        QPointer<QWidget> box = w.aboutBox();
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!box);
    }
};

NORVENA_TEST(MainWindowTest)
#include "test_main_window.moc"
