#include "fixtures.h"
#include "startup/main_window.h"
#include "test_runner.h"
#include "windows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

// An access key of the active working window that is also the letter of a main-menu title acts in the
// working window at every press: the focus goes to the label's control (or the button is pressed) and no
// main menu opens. A letter the working window does not use still opens its main menu, and F10 opens the
// main menu wherever the focus is.
class ChildMnemonicsTest : public QObject {
    Q_OBJECT

    // Alt and a Cyrillic letter, as the keyboard sends it (QTest::keyClick knows Latin keys only).
    static void altKey(QWidget *w, QChar letter)
    {
        const auto key = Qt::Key(letter.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, w, key, QString(letter.toLower()), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, QString(letter.toLower()), Qt::AltModifier);
    }

    static QMenu *openMenu(startup::MainWindow &main)
    {
        for (QAction *a : main.menuBar()->actions())
            if (a->menu() && a->menu()->isVisible())
                return a->menu();
        return nullptr;
    }

private slots:
    void keyActsInTheActiveWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("letter"); // the access key, also a main-menu title's
        QTest::addColumn<QString>("focus");  // object name of the control that gets the focus
        QTest::newRow("Блюда, not Базы") << "frmMenu"
                                         << "Б"
                                         << "trvBl";
        QTest::newRow("Дата, not Действия") << "frmMenu"
                                            << "Д"
                                            << "dtpDate";
        QTest::newRow("Правила наценки, not Настройки") << "frmProdNew"
                                                        << "Н"
                                                        << "sgrNac";
        QTest::newRow("Продукт (полное наименование), not Справка") << "frmProdNew"
                                                                    << "П"
                                                                    << "txtFN";
        QTest::newRow("Общая стоимость, not Окна") << "frmFeat"
                                                   << "О"
                                                   << "summ100bl";
        QTest::newRow("Директор, not Действия") << "frmFeat"
                                                << "Д"
                                                << "DirTit";
    }
    void keyActsInTheActiveWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, letter);
        QFETCH(QString, focus);
        testing::TestContext t;
        t.openDatabases();
        t.loadDemoData();
        t.ctx.menuVariants = {QStringLiteral("Основное меню")};
        startup::MainWindow main(t.ctx);
        registerWindows(main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiSubWindow *sub = main.showWindow(window);
        QVERIFY(sub);
        QWidget *target = sub->widget()->findChild<QWidget *>(focus);
        QVERIFY2(target, qPrintable(focus));

        // Two owners of one key share its presses in turn: each of three presses must act here.
        for (int press = 1; press <= 3; ++press) {
            sub->widget()->setFocus();
            QApplication::processEvents();
            altKey(QApplication::focusWidget() ? QApplication::focusWidget() : &main, letter.at(0));
            QApplication::processEvents();
            QMenu *menu = openMenu(main);
            QVERIFY2(!menu, qPrintable(QStringLiteral("press %1 opened the main menu %2")
                                           .arg(press)
                                           .arg(menu ? menu->title() : QString())));
            QVERIFY2(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QStringLiteral("press %1: focus on %2")
                                    .arg(press)
                                    .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                     : QStringLiteral("nothing"))));
        }
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('|'))));
    }

    // "С&правка": the menu window has no П, so Alt+П opens the main menu's Справка.
    void otherLetterOpensTheMainMenu()
    {
        testing::TestContext t;
        t.openDatabases();
        t.loadDemoData();
        t.ctx.menuVariants = {QStringLiteral("Основное меню")};
        startup::MainWindow main(t.ctx);
        registerWindows(main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        QVERIFY(sub);
        sub->widget()->findChild<QWidget *>(QStringLiteral("trvMenu"))->setFocus();
        QApplication::processEvents();
        altKey(QApplication::focusWidget(), QChar(u'П'));
        QTRY_VERIFY(openMenu(main));
        QCOMPARE(openMenu(main)->title(), QStringLiteral("С&правка"));
        openMenu(main)->close();
    }

    // F10 opens the main menu's first menu, also where the active window takes Б for itself.
    void f10OpensTheMainMenu()
    {
        testing::TestContext t;
        t.openDatabases();
        t.loadDemoData();
        t.ctx.menuVariants = {QStringLiteral("Основное меню")};
        startup::MainWindow main(t.ctx);
        registerWindows(main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        QVERIFY(sub);
        sub->widget()->findChild<QWidget *>(QStringLiteral("trvBl"))->setFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QTRY_VERIFY(openMenu(main));
        QCOMPARE(openMenu(main)->title(), QStringLiteral("&Базы"));
        openMenu(main)->close();
    }
};

NORVENA_TEST(ChildMnemonicsTest)
#include "test_child_mnemonics.moc"
