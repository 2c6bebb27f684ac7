// The menu tree keeps its open nodes across rebuilds; clearing and closing ask about an unsaved menu.
#include "composing_fixture.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

using composefx::kRecipes;
using composefx::Window;
using platform::Icon;
using testing::control;
using testing::Node;

// Takes the window through adding, removing, storing, loading and clearing, and checks two things
// that must outlast those steps: which nodes of the menu tree are open, and whether the menu
// counts as unsaved. Each test starts from a fresh Window and composes its menu by selecting a
// dish, selecting a variant and calling addSelectedDish(). Answers to message boxes are queued
// before the call that asks, since the box is answered from the queue during that call. Variants
// and groups are numbered from 1, the children of a node from 0.
class MenuWindowStateTest : public QObject {
    Q_OBJECT

private slots:
    // After a dish is added its variant and group are open and the dish selected.
    void addedDishIsShownOpen()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(2));
        t.w->addSelectedDish();
        QVERIFY(t.variant(2).isExpanded());
        QVERIFY(t.group(2, 1).isExpanded());
        QCOMPARE(t.selectedMenuNode(), t.group(2, 1).child(0));
        QCOMPARE(t.selectedMenuNode().text(), QStringLiteral("Щи [3,00] [250]"));
        // Open because it was opened: the next rebuild keeps it so.
        t.w->rebuildMenuTree();
        QVERIFY(t.group(2, 1).isExpanded());
    }

    // Closing with a menu composed or changed since it was stored or loaded asks; Да stores it.
    void unsavedMenuQuestion_data()
    {
        QTest::addColumn<QString>("before"); // what the user did after composing
        QTest::addColumn<bool>("asked");
        QTest::newRow("composed") << "" << true;
        QTest::newRow("stored") << "store" << false;
        QTest::newRow("stored then loaded") << "load" << false;
        QTest::newRow("stored then changed") << "change" << true;
        QTest::newRow("cleared") << "clear" << false;
    }
    void unsavedMenuQuestion()
    {
        QFETCH(QString, before);
        QFETCH(bool, asked);
        Window t;
        QStringList status;
        t.d.ctx.showStatus = [&](const QString &text, const QString &) { status << text; };
        // The fixed date comes back as 22.12.2026 in the status text, the list of stored menus and
        // the final query.
        t.w->setMenuDate(QDate(2026, 12, 22));
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(1));
        t.w->addSelectedDish();
        QVERIFY(t.w->hasUnsavedMenu());
        // With store, load and change the test goes on from a stored menu; the empty text and
        // clear go past this, so nothing is stored for the date in those rows.
        if (!before.isEmpty() && before != QLatin1String("clear")) {
            t.w->storeMenu();
            QCOMPARE(status, QStringList{QStringLiteral("Меню на 22.12.2026 сохранено: 1 блюдо")});
        }
        if (before == QLatin1String("load")) {
            // The window is emptied without a question, so the dish found after loading can only
            // have come from the store.
            t.w->clearMenu(false);
            auto *cboMenu = control<QComboBox>(*t.w, "cboMenu");
            cboMenu->setCurrentIndex(cboMenu->findText(QStringLiteral("22.12.2026")));
            t.w->loadChosenMenu();
            QCOMPARE(t.variant(1).child(0).childTexts(), QStringList{QStringLiteral("Щи [3,00] [250]")});
            // The loaded menu's variants are open.
            QVERIFY(t.variant(1).isExpanded());
        } else if (before == QLatin1String("change")) {
            // Щи is exchanged for Котлета, so the menu holds one dish before and after: the number
            // of dishes alone would not show the change.
            t.selectMenuNode(t.variant(1).child(0).child(0));
            t.w->removeSelectedDish();
            t.selectDish(1, QStringLiteral("Котлета"));
            t.selectMenuNode(t.variant(1));
            t.w->addSelectedDish();
        } else if (before == QLatin1String("clear")) {
            t.d.dialogs.answers.enqueue(platform::Button::Yes);
            t.w->clearMenu(true);
        }
        t.d.dialogs.clear();
        // Cancel is queued in every row: if a box comes up where none is expected, the window
        // stays open, close() returns false and the comparison fails.
        t.d.dialogs.answers.enqueue(platform::Button::Cancel);
        QCOMPARE(t.w->close(), !asked);
        if (!asked) {
            QVERIFY(t.d.dialogs.boxes.isEmpty());
            return;
        }
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Меню не сохранено. Сохранить?")});
        QCOMPARE(t.d.dialogs.last().buttons, platform::Buttons::YesNoCancel);
        QCOMPARE(t.d.dialogs.last().icon, platform::Icon::Question);
        QVERIFY(t.w->isVisible()); // Отмена: the window stays with its menu
        QVERIFY(t.w->hasUnsavedMenu());
        // Да stores the menu as «Сохранить» does and closes.
        t.d.dialogs.clear();
        t.d.dialogs.answers.enqueue(platform::Button::Yes);
        t.d.dialogs.answers.enqueue(platform::Button::Yes); // replace the stored menu of that date
        QVERIFY(t.w->close());
        QVERIFY(!t.w->hasUnsavedMenu());
        // Only the first box is compared, because the second question depends on the row: after
        // change a menu of that date exists, after composed there is none to replace.
        QCOMPARE(t.d.dialogs.texts().first(), QStringLiteral("Меню не сохранено. Сохранить?"));
        t.d.ctx.registry.select(QStringLiteral("1"));
        t.d.ctx.registry.query(QStringLiteral("SELECT ID FROM Menu WHERE Date = '22.12.2026'"));
        // In the composed row nothing was stored earlier, so these records can only come from the
        // closing.
        QVERIFY(t.d.ctx.registry.recordCount() > 0);
    }

    void expandStateSurvivesRebuilds()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(1));
        t.w->addSelectedDish();
        t.variant(1).setExpanded(true); // as the user does
        t.group(1, 1).setExpanded(true);
        t.selectDish(1, QStringLiteral("Котлета"));
        t.selectMenuNode(t.variant(1));
        t.w->addSelectedDish();
        // Groups are numbered by their place in the variant, not by base: Щи from base 2 makes
        // group 1, Котлета from base 1 makes group 2.
        QCOMPARE(t.variant(1).childTexts(), (QStringList{composefx::kDiet, kRecipes}));
        QVERIFY(t.variant(1).isExpanded());
        QVERIFY(t.group(1, 1).isExpanded());
        // The group of the dish just added is open, so the user sees the dish.
        QVERIFY(t.group(1, 2).isExpanded());
        QCOMPARE(t.selectedMenuNode(), t.group(1, 2).child(0));
        QCOMPARE(t.selectedMenuNode().text(), QStringLiteral("Котлета [40,00] [100]"));
        // Closed by the user, a group stays closed across rebuilds.
        t.group(1, 1).setExpanded(false);
        t.w->rebuildMenuTree();
        QVERIFY(!t.group(1, 1).isExpanded());
        QVERIFY(t.group(1, 2).isExpanded());
        t.group(1, 1).setExpanded(true);
        // Removing the first dish: the remaining group takes its place and the state recorded for that place.
        t.selectMenuNode(t.group(1, 1).child(0));
        // Щи was the only dish of group 1, so its group goes too: kDiet, kRecipes becomes kRecipes
        // alone, which is now group 1, and group(1, 2) returns a null node.
        t.w->removeSelectedDish();
        QCOMPARE(t.variant(1).childTexts(), QStringList{kRecipes});
        QVERIFY(t.group(1, 1).isExpanded());
        QVERIFY(t.group(1, 2).isNull());
        t.variant(1).setExpanded(false);
        t.w->rebuildMenuTree();
        QVERIFY(!t.variant(1).isExpanded());
    }

    void clearingTheMenu()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(1));
        t.w->addSelectedDish();
        t.d.dialogs.answers.enqueue(platform::Button::No);
        t.w->clearMenu(true);
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Активное меню удалится,\nпродолжить?")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Разработка меню"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Information);
        QCOMPARE(t.d.dialogs.last().buttons, platform::Buttons::YesNo);
        QCOMPARE(t.d.ctx.menu.variant(1).dishes.size(), 1);
        // While the menu holds a dish the point of sale cannot be changed; the choice opens again
        // once the menu is empty.
        QVERIFY(!t.cboReal()->isEnabled());

        t.d.dialogs.answers.enqueue(platform::Button::Yes);
        t.w->clearMenu(true);
        QVERIFY(t.d.ctx.menu.isEmpty());
        QCOMPARE(testing::nodeCount(t.trvMenu), 2);
        QCOMPARE(t.selectedMenuNode(), t.variant(1));
        QCOMPARE(t.selectedMenuNode().text(), QStringLiteral("Основное"));
        QVERIFY(t.cboReal()->isEnabled());
    }

    void popupAndPriceCorrectionHooks()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(1));
        t.w->addSelectedDish();
        QList<bool> popups;
        int corrections = 0;
        t.w->setPopupHandler([&](QPoint, bool dish) { popups << dish; });
        t.w->setPriceCorrectionHandler([&] { ++corrections; });
        // A node inside a closed parent has no place on screen, so both levels are opened before
        // the centres are taken.
        t.variant(1).setExpanded(true);
        t.group(1, 1).setExpanded(true);
        const Node dish = t.menuDish(1, 1);
        const Node group = t.group(1, 1);
        // Mouse events go to the viewport, where an item view receives them; keys go to the tree
        // itself. The handler's flag tells a dish from a group: false for the first click, true
        // for the second.
        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, group.centre());
        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, dish.centre());
        QCOMPARE(popups, (QList<bool>{false, true}));
        QTest::keyClick(t.trvMenu, Qt::Key_Menu);
        QCOMPARE(popups.size(), 3);
        QTest::keyClick(t.trvMenu, Qt::Key_Return);
        QCOMPARE(corrections, 1);
    }
};

NORVENA_TEST(MenuWindowStateTest)
NORVENA_SERVER_TEST(MenuWindowStateTest)
#include "test_menu_window_state.moc"
