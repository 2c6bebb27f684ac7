// The menu tree keeps its open nodes across rebuilds; clearing and closing ask about an unsaved menu.
#include "frm_menu_fixture.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

using frmmenufx::kRecipes;
using frmmenufx::Window;
using platform::Icon;
using platform::TreeNode;
using testing::control;

// Two things are followed here: the open or closed state, which the window records by node key so
// that a rebuilt tree can take it up again, and the mark for an unsaved menu, which decides
// whether closing asks. The menu tree is rebuilt when dishes are added or removed, so node handles
// are fetched anew by key afterwards.
class FrmMenuStateTest : public QObject {
    Q_OBJECT

private slots:
    // After a dish is added its variant and group are open and the dish selected.
    void addedDishIsShownOpen()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(2));
        t.w->cmdAdd_Click();
        QVERIFY(t.trvMenu->node(QStringLiteral("mmn0002")).isExpanded());
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00020001")).isExpanded());
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("blu00020001"));
        // The open state is also recorded under the key, which is where the next rebuild finds it.
        QVERIFY(t.w->expandState().ShowExpandByKey(QStringLiteral("smn00020001")));
    }

    // Closing with a menu composed or changed since it was stored or loaded asks; Да stores it.
    void unsavedMenuQuestion_data()
    {
        QTest::addColumn<QString>("before"); // what the user did after composing
        QTest::addColumn<bool>("asked");
        // An empty "before" means that nothing follows the composing.
        QTest::newRow("composed") << "" << true;
        QTest::newRow("stored") << "store" << false;
        QTest::newRow("stored then loaded") << "load" << false;
        QTest::newRow("stored then changed") << "change" << true;
        // An emptied menu has nothing to lose, so it counts as saved although it was never stored.
        QTest::newRow("cleared") << "clear" << false;
    }
    void unsavedMenuQuestion()
    {
        QFETCH(QString, before);
        QFETCH(bool, asked);
        Window t;
        QStringList status;
        // A successful save is reported in the status line and not in a dialog, so the text is
        // caught here.
        t.d.ctx.showStatus = [&](const QString &text, const QString &) { status << text; };
        // A fixed date makes the status text, the list entry and the final query predictable.
        t.w->setMenuDate(QDate(2026, 12, 22));
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QVERIFY(t.w->hasUnsavedMenu());
        // The stored, loaded and changed rows all begin with a saved menu; the composed and
        // cleared rows skip this.
        if (!before.isEmpty() && before != QLatin1String("clear")) {
            t.w->Save_Menu();
            QCOMPARE(status, QStringList{QStringLiteral("Меню на 22.12.2026 сохранено: 1 блюд")});
        }
        if (before == QLatin1String("load")) {
            // With false the menu is cleared without a question. It must be empty here, so that
            // the dish found later can only come from the stored menu.
            t.w->Clear_Menu(false);
            auto *cboMenu = control<QComboBox>(*t.w, "cboMenu");
            // Stored menus are listed by date, written as day, month and year.
            cboMenu->setCurrentIndex(cboMenu->findText(QStringLiteral("22.12.2026")));
            t.w->cmdReadMenu_Click();
            QCOMPARE(t.trvMenu->node(QStringLiteral("blu00010001")).isNull(), false);
            // The loaded menu's variants are open.
            QVERIFY(t.trvMenu->firstNode().isExpanded());
        } else if (before == QLatin1String("change")) {
            // One dish is swapped for another, so the menu again has one dish as when it was
            // stored. Comparing the number of dishes would miss this change.
            t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("blu00010001")));
            t.w->cmdDel_Click();
            t.selectDish(1, QStringLiteral("Котлета"));
            t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
            t.w->cmdAdd_Click();
        } else if (before == QLatin1String("clear")) {
            // The answer is queued before the call, because the question is put and answered
            // inside it.
            t.d.dialogs.answers.enqueue(platform::Button::Yes);
            t.w->Clear_Menu(true);
        }
        t.d.dialogs.clear();
        // Cancel is queued for every row. Where nothing is asked it stays unused, and close() has
        // to succeed without it.
        t.d.dialogs.answers.enqueue(platform::Button::Cancel);
        // close() returns false when the window refuses to close, which is what Cancel must bring
        // about.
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
        // Answers are taken in order: the first is for the question on closing, the second for
        // replacing a stored menu.
        t.d.dialogs.answers.enqueue(platform::Button::Yes);
        t.d.dialogs.answers.enqueue(platform::Button::Yes); // replace the stored menu of that date
        QVERIFY(t.w->close());
        QVERIFY(!t.w->hasUnsavedMenu());
        // More than one question may have been put, so only the first text is compared.
        QCOMPARE(t.d.dialogs.texts().first(), QStringLiteral("Меню не сохранено. Сохранить?"));
        // The database itself is asked, so a close that merely dropped the unsaved mark would fail
        // here.
        t.d.ctx.registry.BD_Select(QStringLiteral("1"));
        t.d.ctx.registry.BD_Query(QStringLiteral("SELECT ID FROM Menu WHERE Date = '22.12.2026'"));
        QVERIFY(t.d.ctx.registry.BD_Count() > 0);
    }

    void expandStateSurvivesRebuilds()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        t.trvMenu->node(QStringLiteral("mmn0001")).setExpanded(true); // as the user does
        t.trvMenu->node(QStringLiteral("smn00010001")).setExpanded(true);
        // A dish from the other base gives the variant a second group, and adding it rebuilds the
        // tree opened above.
        t.selectDish(1, QStringLiteral("Котлета"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QVERIFY(t.trvMenu->node(QStringLiteral("mmn0001")).isExpanded());
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00010001")).isExpanded());
        // The group of the dish just added is open, so the user sees the dish.
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00010002")).isExpanded());
        // Dishes are numbered through the whole variant and not within a group: this one is first
        // in group 2 but has number 2.
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("blu00010002"));
        QVERIFY(t.w->expandState().ShowExpandByKey(QStringLiteral("smn00010001")));
        // Removing the first dish: the remaining group takes number 1 and the recorded state of that key.
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("blu00010001")));
        t.w->cmdDel_Click();
        // Key smn00010001 belonged to the group of base 2 and now names that of base 1. The state
        // belongs to the key, not to the group that first had it.
        QCOMPARE(t.trvMenu->node(QStringLiteral("smn00010001")).text(), kRecipes);
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00010001")).isExpanded());
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00010002")).isNull());
        // Closing a node by hand is recorded at once, with no rebuild in between.
        t.trvMenu->node(QStringLiteral("mmn0001")).setExpanded(false);
        QVERIFY(!t.w->expandState().ShowExpandByKey(QStringLiteral("mmn0001")));
    }

    void clearingTheMenu()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        // No comes first: the dish and the lock on the point of sale must both remain.
        t.d.dialogs.answers.enqueue(platform::Button::No);
        t.w->Clear_Menu(true);
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Активное меню удалится,\nпродолжить?")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Разработка меню"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Information);
        QCOMPARE(t.d.dialogs.last().buttons, platform::Buttons::YesNo);
        QCOMPARE(t.d.ctx.menu.variant(1).dishes.size(), 1);
        QVERIFY(!t.cboReal()->isEnabled());

        t.d.dialogs.answers.enqueue(platform::Button::Yes);
        t.w->Clear_Menu(true);
        QVERIFY(t.d.ctx.menu.isEmpty());
        // Clearing removes dishes and groups but keeps the variants, selects the first and unlocks
        // the point of sale.
        QCOMPARE(t.trvMenu->nodeCount(), 2);
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("mmn0001"));
        QVERIFY(t.cboReal()->isEnabled());
    }

    void popupAndPriceCorrectionHooks()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QList<bool> popups;
        int corrections = 0;
        // The handler is told whether the node under the menu is a dish, so that the caller can
        // offer different commands.
        t.w->setPopupHandler([&](QPoint, bool dish) { popups << dish; });
        t.w->setPriceCorrectionHandler([&] { ++corrections; });
        // Both levels must be open, or the group and the dish would have no rectangle to click.
        t.trvMenu->node(QStringLiteral("mmn0001")).setExpanded(true);
        t.trvMenu->node(QStringLiteral("smn00010001")).setExpanded(true);
        const TreeNode dish = t.trvMenu->node(QStringLiteral("blu00010001"));
        const TreeNode group = t.trvMenu->node(QStringLiteral("smn00010001"));
        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.trvMenu->visualItemRect(group.item()).center());
        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.trvMenu->visualItemRect(dish.item()).center());
        QCOMPARE(popups, (QList<bool>{false, true}));
        // The Menu key reaches the same handler as the right button, so the list grows to three.
        QTest::keyClick(t.trvMenu, Qt::Key_Menu);
        QCOMPARE(popups.size(), 3);
        // Return with a dish selected in the menu tree calls for the price correction.
        QTest::keyClick(t.trvMenu, Qt::Key_Return);
        QCOMPARE(corrections, 1);
    }
};

NORVENA_TEST(FrmMenuStateTest)
NORVENA_SERVER_TEST(FrmMenuStateTest)
#include "test_frm_menu_state.moc"
