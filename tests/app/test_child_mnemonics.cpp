#include "demo_main_window.h"
#include "startup/main_window.h"
#include "test_runner.h"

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
        QTest::newRow("Базы блюд, not Базы") << "frmRecipes"
                                             << "Б"
                                             << "lstBases";
    }
    void keyActsInTheActiveWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, letter);
        QFETCH(QString, focus);
        appfx::DemoMainWindow demo;
        testing::TestContext &t = demo.t;
        startup::MainWindow &main = demo.main;
        QVERIFY(demo.show());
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

    // A key the menu window does not take opens the main menu, wherever in the window the focus is.
    void keyOpensTheMainMenu_data()
    {
        QTest::addColumn<QString>("focus"); // object name of the control that has the focus
        QTest::addColumn<QString>("key");   // a letter pressed with Alt, or "F10"
        QTest::addColumn<QString>("title"); // the main menu that opens
        // "С&правка": the menu window has no П, so Alt+П opens the main menu's Справка.
        QTest::newRow("Alt+П, a letter the window does not use") << "trvMenu"
                                                                 << "П"
                                                                 << "С&правка";
        // F10 opens the main menu's first menu, also where the active window takes Б for itself.
        QTest::newRow("F10 where the window takes Б") << "trvBl"
                                                      << "F10"
                                                      << "&Базы";
    }
    void keyOpensTheMainMenu()
    {
        QFETCH(QString, focus);
        QFETCH(QString, key);
        QFETCH(QString, title);
        appfx::DemoMainWindow demo;
        startup::MainWindow &main = demo.main;
        QVERIFY(demo.show());
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        QVERIFY(sub);
        sub->widget()->findChild<QWidget *>(focus)->setFocus();
        QApplication::processEvents();
        if (key == QLatin1String("F10"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        else
            altKey(QApplication::focusWidget(), key.at(0));
        QTRY_VERIFY(openMenu(main));
        QCOMPARE(openMenu(main)->title(), title);
        openMenu(main)->close();
    }
};

NORVENA_TEST(ChildMnemonicsTest)
#include "test_child_mnemonics.moc"
