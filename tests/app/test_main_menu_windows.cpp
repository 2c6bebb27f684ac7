/*
 * Drives the main window of a demo kitchen through its menu actions and shortcuts, then reads the
 * result from the window registry, the MDI area and the list of message boxes. Every test body
 * builds its own DemoMainWindow, so no open window or recorded box carries over from one data row
 * to the next. Actions and windows are looked up by their object names, so a name changed in the
 * program has to be changed here as well. The menu tests find a menu through an action known to
 * stand in it and compare order and captions.
 */
#include "demo_main_window.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

// Every command of the main menu opens its working window, as the program registers them, as a child
// of the main window with its caption; a second command only activates it. The demo kitchen gives the
// windows what they need to open without a box.
class MainMenuWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before commandOpensItsWindow and then runs that function for each
    // row, with the row's name in the failure message.
    void commandOpensItsWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("key"); // the shortcut; 0: the menu command only
        // The last value is cast because the column was declared as int: Qt Test checks the type
        // of each streamed value against its column, and a bare Qt::Key is another type.
        QTest::newRow("F2") << "mnuProd"
                            << "frmProdNew"
                            << "products::ProductWindow"
                            << "Продукты" << int(Qt::Key_F2);
        QTest::newRow("F3") << "mnuPostav"
                            << "frmPostavshiki"
                            << "products::SuppliersWindow"
                            << "Поставщики" << int(Qt::Key_F3);
        QTest::newRow("F5") << "mnuMenu"
                            << "frmMenu"
                            << "menu::MenuWindow"
                            << "Меню" << int(Qt::Key_F5);
        QTest::newRow("F6") << "mnuFeat"
                            << "frmFeat"
                            << "costing::CostingSettingsWindow"
                            << "Настройки" << int(Qt::Key_F6);
        // From this row on the key is 0, so the command is looked up by its action name instead of
        // being sent as a key press.
        QTest::newRow("menu variants") << "mnuRenameMenu"
                                       << "frmRenameMenu"
                                       << "lists::MenuVariantsWindow"
                                       << "Варианты меню" << int(0);
        QTest::newRow("points of sale") << "mnuReal"
                                        << "fReal"
                                        << "lists::PointsOfSaleWindow"
                                        << "Точки реализации" << int(0);
        QTest::newRow("recipes") << "mnuRecipes"
                                 << "frmRecipes"
                                 << "recipes::RecipesWindow"
                                 << "Рецептуры" << int(0);
    }
    void commandOpensItsWindow()
    {
        // QFETCH finds a column by the variable's name and type, so both must agree with the
        // addColumn calls above.
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(int, key);
        appfx::DemoMainWindow demo;
        testing::TestContext &t = demo.t;
        startup::MainWindow &main = demo.main;
        // The window has to be on screen before the first key click, since Qt matches a shortcut
        // against the active window.
        QVERIFY(demo.show());

        // A key other than 0 wins over the action name: the F2 row sends Key_F2 to the main window
        // and does not touch "mnuProd". Without a key the action is triggered by name, first from
        // the main window's own lookup, then as a child object found by its name.
        const auto command = [&] {
            if (key)
                QTest::keyClick(&main, Qt::Key(key));
            else if (QAction *a = main.menuAction(action))
                a->trigger();
            else // an item windows.cpp adds to a menu of the main window
                main.findChild<QAction *>(action)->trigger();
        };
        command();
        QMdiSubWindow *sub = main.loadedWindow(window);
        QVERIFY(sub);
        // The meta-object gives the class name with its namespace, so the window can be identified
        // without including its header. A window class that lacked Q_OBJECT would report the name
        // of its base class and fail here.
        QCOMPARE(QString::fromLatin1(sub->widget()->metaObject()->className()), className);
        QCOMPARE(sub->widget()->objectName(), window);
        QCOMPARE(sub->windowTitle(), caption);
        QCOMPARE(sub->mdiArea(), main.mdiArea());
        QCOMPARE(main.mdiArea()->activeSubWindow(), sub);

        // The second command runs while the window is open and active, so it must find the
        // existing window.
        command();
        QCOMPARE(main.loadedWindow(window), sub);
        // Comparing pointers would not reveal a second subwindow created beside the first, but the
        // count does. It also means that the main window must start with no working window open.
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('|'))));
    }

    // Базы: Рецептуры stands after Поставщики, before the way out.
    void basesMenuHoldsRecipes()
    {
        appfx::DemoMainWindow demo;
        startup::MainWindow &main = demo.main;
        auto *recipes = main.findChild<QAction *>(QStringLiteral("mnuRecipes"));
        QVERIFY(recipes);
        QCOMPARE(recipes->text(), QStringLiteral("&Рецептуры"));
        QMenu *bases = nullptr;
        // The menu is reached through Поставщики, an action known to stand in it:
        // associatedObjects lists the objects the action was added to, and the cast keeps the
        // QMenu among them.
        for (QObject *o : main.menuAction(QStringLiteral("mnuPostav"))->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(o))
                bases = m;
        QVERIFY(bases);
        QStringList shown;
        // Hidden actions are passed over and a separator becomes "-", so the list holds what the
        // user sees, in order.
        for (QAction *a : bases->actions())
            if (a->isVisible())
                shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The captions are compared with their "&", so moving an access key to another letter
        // fails the test just as a changed order does.
        QCOMPARE(shown,
                 QStringList({QStringLiteral("&Продукты"), QStringLiteral("&Накладные"), QStringLiteral("Постав&щики"),
                              QStringLiteral("&Рецептуры"), QStringLiteral("-"), QStringLiteral("В&ыход")}));
    }

    // Действия: the requirement and the re-costing after a separator below Меню; each opens the menu window
    // and acts on its menu (a menu just opened has no dish).
    void actionsMenuHoldsRequirementAndRecost_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("requirement") << "mnuTreb"
                                     << "&Требование на продукты…"
                                     << "Требование на продукты";
        QTest::newRow("re-costing") << "mnuRecost"
                                    << "П&ереоценка по текущим ценам…"
                                    << "Переоценка по текущим ценам";
    }
    void actionsMenuHoldsRequirementAndRecost()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, title);
        appfx::DemoMainWindow demo;
        testing::TestContext &t = demo.t;
        startup::MainWindow &main = demo.main;
        auto *command = main.findChild<QAction *>(action);
        QVERIFY(command);
        QCOMPARE(command->text(), text);
        QMenu *actions = nullptr;
        for (QObject *o : main.menuAction(QStringLiteral("mnuMenu"))->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(o))
                actions = m;
        QVERIFY(actions);
        const QList<QAction *> items = actions->actions();
        // The index cannot be -1, because the menu was found through this same action.
        const qsizetype menuAt = items.indexOf(main.menuAction(QStringLiteral("mnuMenu")));
        QVERIFY(items.at(menuAt + 1)->isSeparator());
        // With Меню at 0 the separator is at 1 and the command must be at 2 or later. A command
        // that is missing from this menu gives -1 and fails too.
        QVERIFY(items.indexOf(command) > menuAt + 1);

        // No menu window is open yet, so the command has to open it before it can report that the
        // menu has no dishes.
        command->trigger();
        QVERIFY(main.loadedWindow(QStringLiteral("frmMenu")));
        // The whole list is compared, so exactly one box was shown and boxes[0] exists for the
        // title check below.
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("В меню нет блюд")});
        QCOMPARE(t.dialogs.boxes[0].title, title);
    }

    // Действия: «Экспорт ТТК» and «Экспорт ТК» after the re-costing, each with the selection and the whole
    // menu as workbooks and as PDF; they open the menu window and act on its menu.
    void actionsMenuHoldsTheTechnologicalCards_data()
    {
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<QString>("text");
        QTest::newRow("ТТК") << "mnuTtk"
                             << "&Экспорт ТТК";
        QTest::newRow("ТК") << "mnuTk"
                            << "Экспорт Т&К";
    }
    void actionsMenuHoldsTheTechnologicalCards()
    {
        QFETCH(QString, submenu);
        QFETCH(QString, text);
        appfx::DemoMainWindow demo;
        testing::TestContext &t = demo.t;
        startup::MainWindow &main = demo.main;
        QMenu *actions = nullptr;
        for (QObject *o : main.menuAction(QStringLiteral("mnuMenu"))->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(o))
                actions = m;
        QVERIFY(actions);
        auto *group = main.findChild<QAction *>(submenu);
        QVERIFY(group && group->menu());
        QCOMPARE(group->text(), text);
        QVERIFY(actions->actions().indexOf(group) > actions->actions().indexOf(main.findChild<QAction *>("mnuRecost")));
        QStringList items;
        for (QAction *a : group->menu()->actions())
            items << a->objectName() + QLatin1Char('=') + a->text();
        // The object names are the submenu's name plus a suffix: "mnuTtk" gives "mnuTtkExcel",
        // "mnuTtkPdf", "mnuTtkAllExcel" and "mnuTtkAllPdf". The triggers below depend on this
        // scheme.
        QCOMPARE(items, QStringList({submenu + "Excel=Выбранное в &Excel", submenu + "Pdf=Выбранное в &PDF",
                                     submenu + "AllExcel=Всё меню в E&xcel", submenu + "AllPdf=Всё меню в P&DF"}));

        main.findChild<QAction *>(submenu + "AllExcel")->trigger();
        QVERIFY(main.loadedWindow(QStringLiteral("frmMenu")));
        // The first command had to open the menu window, while this one finds it open. Both report
        // the empty menu, hence the same text twice in the expected list.
        main.findChild<QAction *>(submenu + "Excel")->trigger();
        QCOMPARE(t.dialogs.texts(), QStringList({"В меню нет блюд", "В меню нет блюд"}));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included after
// it, where the class is already known.
NORVENA_TEST(MainMenuWindowsTest)
#include "test_main_menu_windows.moc"
