// ">" and "<" put dishes into the menu and take them out; what cannot be added is said.
#include "composing_fixture.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

using composefx::kDiet;
using composefx::kRecipes;
using composefx::Window;
using platform::Icon;
using testing::Node;

// Checks how dishes enter and leave the menu, using mouse clicks, Enter in the output field and
// direct calls to addSelectedDish and removeSelectedDish. Adding reads two selections, a recipe
// and a place in the menu tree, and a successful command leaves a new selection that later steps
// often build on, so the order of calls matters. Results are compared in the menu model, the tree
// nodes, the recorded dialogs and the enabled state of the point of sale list. The last two tests
// fill their own MenuData, because they need unusual names that must be stored before the window
// is built.
class MenuWindowAddTest : public QObject {
    Q_OBJECT

    static QLineEdit *txtOutOf(menu::MenuWindow &w) { return testing::control<QLineEdit>(w, "txtOut"); }

private slots:
    void addWithMouseAndButton()
    {
        Window t;
        // The clicks below aim at node positions on the screen, so the window must be shown first.
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        auto click = [&](menu::TreeView *tree, const Node &n) {
            // An item view receives its mouse events on the viewport; a click sent to the tree
            // widget itself would not select the node.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, n.centre());
        };
        const Node base = t.base(1);
        click(t.trvBl, base);
        QCOMPARE(t.selectedRecipe(), base);
        // A child of a collapsed node has no rectangle to click, so the base is opened first.
        base.setExpanded(true);
        click(t.trvBl, base.child(0));
        QCOMPARE(t.selectedRecipe().text(), QStringLiteral("Котлета     [100]"));
        click(t.trvMenu, t.variant(2));
        QCOMPARE(t.selectedMenuNode().text(), QStringLiteral("Диетическое"));
        // The point of sale is changed while the list is still free; the add that follows locks
        // it.
        t.cboReal()->setCurrentIndex(1);
        QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);

        // On failure this prints the recorded messages, so an unexpected refusal shows its reason.
        QVERIFY2(t.d.dialogs.boxes.isEmpty(), qPrintable(t.d.dialogs.texts().join(QLatin1Char('|'))));
        const Node variant = t.variant(2);
        QCOMPARE(variant.image(), 24);
        QVERIFY(!variant.index().data(Qt::DecorationRole).value<QIcon>().isNull());
        // The variant had no children; adding builds the group node and puts the dish under it.
        QCOMPARE(variant.childTexts(), QStringList{kRecipes});
        QCOMPARE(variant.child(0).image(), 28);
        const Node dish = variant.child(0).child(0);
        QCOMPARE(dish.text(), QStringLiteral("Котлета [40,00] [100]"));
        QCOMPARE(dish.image(), 23);
        QCOMPARE(t.selectedMenuNode(), dish);
        QVERIFY(!t.cboReal()->isEnabled()); // adding locks the list, even in variant 2

        // The add left the new dish selected, so "<" needs no selection of its own.
        QTest::mouseClick(t.cmdDel(), Qt::LeftButton);
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QVERIFY(t.d.ctx.menu.isEmpty());
        // Only the two variant nodes remain: the group goes together with its last dish.
        QCOMPARE(testing::nodeCount(t.trvMenu), 2);
        QVERIFY(t.cboReal()->isEnabled());
    }

    // The typed 130 is half of the dish's own 260, so the price is halved too: 2.5 for beet and
    // 1.5 for cabbage make 4,00.
    void enterInTheOutputFieldAddsWithThatOutput()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Борщ"));
        t.selectMenuNode(t.variant(1));
        t.txtOut()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.txtOut()->hasFocus(); }));
        QTest::keyClicks(t.txtOut(), QStringLiteral("130"));
        QTest::keyClick(t.txtOut(), Qt::Key_Return);
        // After a successful add the focus returns to the recipe tree, ready for the next dish;
        // the wait lets the event loop deliver it.
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        QCOMPARE(t.d.ctx.menu.variant(1).dishes.size(), 1);
        QCOMPARE(t.d.ctx.menu.variant(1).dishes[0].output, QStringLiteral("130"));
        // Borsch 260 -> 130: beet 25 g at 0.1, cabbage 30 g at 0.05.
        QCOMPARE(t.menuDish(1, 1).text(), QStringLiteral("Борщ [4,00] [130]"));
        QVERIFY(!t.cboReal()->isEnabled());
    }

    void outputThatIsNotANumber()
    {
        Window t;
        // No menu node is selected here: a fresh window already has variant 1 as the place of
        // insertion, and the accepted output below lands there.
        t.selectDish(2, QStringLiteral("Борщ"));
        t.txtOut()->setText(QStringLiteral("две порции"));
        t.w->addSelectedDish();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Выход \"две порции\" не является числом\nВведите "
                                                                 "выход числом, например 200 или 150,5")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        QVERIFY(t.d.ctx.menu.isEmpty());
        QCOMPARE(t.variant(1).childCount(), 0);
        QVERIFY(t.cboReal()->isEnabled());
        // The recorder keeps earlier messages, so it is emptied before the absence of new ones is
        // checked.
        t.d.dialogs.clear();
        t.txtOut()->setText(QStringLiteral("120.5")); // a point is read as well
        t.w->addSelectedDish();
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        // The output is stored with a decimal comma whichever separator was typed: 120.5 becomes
        // 120,5.
        QCOMPARE(t.d.ctx.menu.variant(1).dishes[0].output, QStringLiteral("120,5"));
    }

    // A refused output changes nothing; the message says why.
    void outputThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("typed");
        // Holds only the end of the message's first line; the test puts the typed text before it.
        QTest::addColumn<QString>("fault");
        QTest::newRow("negative") << "-130"
                                  << "не может быть меньше нуля";
        // The typographic minus counts as a sign, so −130 is refused as negative and not as text.
        // Alone, without digits, it is no number.
        QTest::newRow("Unicode minus") << "−130"
                                       << "не может быть меньше нуля";
        // 1e308 still fits in a double, so it is refused for its size and not as unreadable.
        QTest::newRow("huge") << "1e308"
                              << "слишком велик";
        QTest::newRow("minus alone") << "−"
                                     << "не является числом";
        // Comma and point are each accepted as the decimal separator, but not both in one number.
        QTest::newRow("two separators") << "1,2.5"
                                        << "не является числом";
    }
    void outputThatCannotBeUsed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fault);
        Window t;
        t.selectDish(2, QStringLiteral("Борщ"));
        t.txtOut()->setText(typed);
        t.w->addSelectedDish();
        // The two-argument arg() fills both places in one pass, so a percent sign in the typed
        // text could not be taken for a placeholder.
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Выход \"%1\" %2\nВведите выход числом, например 200 "
                                                                 "или 150,5")
                                                      .arg(typed, fault)});
        QVERIFY(t.d.ctx.menu.isEmpty());
        QCOMPARE(t.variant(1).childCount(), 0);
    }

    void messagesOfTheCommands()
    {
        Window t;
        // Nothing selected in the menu tree.
        t.selectDish(2, QStringLiteral("Щи"));
        // An empty Node clears the selection. The recipe chosen before is valid, so the missing
        // place of insertion is the only cause for refusal.
        t.selectMenuNode(Node());
        t.w->addSelectedDish();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Необходимо выделить область вставки")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Information);

        // A base is not a dish.
        t.d.dialogs.clear();
        // A valid place is selected again, so that only the base can be at fault.
        t.selectMenuNode(t.variant(1));
        t.selectRecipe(t.base(2));
        t.w->addSelectedDish();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Добавлять можно только отдельные рецептуры")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::None);

        // "<" on a variant node.
        t.d.dialogs.clear();
        // Relies on variant 1 still being selected: the refused add did not move the selection.
        t.w->removeSelectedDish();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Удалить можно только блюдо")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Critical);
        QVERIFY(t.d.ctx.menu.isEmpty());
    }

    void aProductAddsItsDish()
    {
        Window t;
        const Node borsch = t.selectDish(2, QStringLiteral("Борщ"));
        // The selected node is a product inside the dish. The add climbs to the dish and leaves
        // that selected in the recipe tree.
        t.selectRecipe(borsch.child(1));
        t.selectMenuNode(t.variant(2));
        t.w->addSelectedDish();
        QCOMPARE(t.selectedRecipe(), borsch);
        QCOMPARE(t.d.ctx.menu.variant(2).dishes[0].name, QStringLiteral("Борщ"));
        // With no output typed the dish goes in at its own, 260.
        QCOMPARE(t.d.ctx.menu.variant(2).dishes[0].output, QStringLiteral("260"));
    }

    void sameVariantFromAnyLevel()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(2));
        t.w->addSelectedDish(); // variant node
        t.w->addSelectedDish(); // the new dish node is selected now
        t.selectMenuNode(t.group(2, 1));
        t.w->addSelectedDish(); // group node
        // Adding the same dish again makes a separate entry; equal dishes are not merged.
        QCOMPARE(t.d.ctx.menu.variant(2).dishes.size(), 3);
        QCOMPARE(t.d.ctx.menu.variant(1).dishes.size(), 0);
        QCOMPARE(t.group(2, 1).childTexts(), (QStringList{"Щи [3,00] [250]", "Щи [3,00] [250]", "Щи [3,00] [250]"}));
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    // Any successful add locks the list, whichever variant it goes to, but a removal sets it anew
    // from variant 1 alone. The steps below bring out that difference.
    void pointOfSaleLock()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(1));
        t.w->addSelectedDish();
        QVERIFY(!t.cboReal()->isEnabled());
        t.selectMenuNode(t.variant(2));
        t.w->addSelectedDish();
        QVERIFY(!t.cboReal()->isEnabled());
        // Removing the variant-2 dish: variant 1 still has one.
        t.w->removeSelectedDish();
        QVERIFY(!t.cboReal()->isEnabled());
        t.selectMenuNode(t.variant(2));
        t.w->addSelectedDish();
        // Removing the variant-1 dish unlocks, though variant 2 has dishes.
        t.selectMenuNode(t.variant(1).child(0).child(0));
        t.w->removeSelectedDish();
        QVERIFY(t.cboReal()->isEnabled());
        // The removal in variant 1 leaves the dish of variant 2 as it was, in the model and in the
        // tree.
        QCOMPARE(t.d.ctx.menu.variant(2).dishes[0].id, 1);
        QCOMPARE(t.variant(1).childCount(), 0);
        QCOMPARE(t.variant(2).child(0).childTexts(), QStringList{"Щи [3,00] [250]"});
        // The refusal of a dish without products leaves the list as the menu says.
        t.d.dialogs.clear();
        t.selectDish(2, QStringLiteral("Морс"));
        t.selectMenuNode(t.variant(1));
        t.w->addSelectedDish();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("В блюде нет продуктов!\nДобавление невозможно")});
        // The menu still holds the variant 2 dish, yet the list stays free: a refused add must not
        // lock it.
        QVERIFY(t.cboReal()->isEnabled());
        QCOMPARE(t.d.ctx.menu.dishCount(), 1);
    }

    // Two variants whose names differ only in letter case: a dish is removed from the variant it stands in.
    void removingFromVariantsNamedAlike()
    {
        Window t;
        t.d.ctx.menuVariants = {QStringLiteral("Обед"), QStringLiteral("обед")};
        // The tree takes up the new variant names only when the menu is cleared.
        t.w->clearMenu(false);
        t.selectDish(2, QStringLiteral("Щи"));
        // The second of the pair is used on purpose: a search by name that ignored case would stop
        // at the first variant, which has no dish to remove.
        t.selectMenuNode(t.variant(2));
        t.w->addSelectedDish();
        QCOMPARE(t.selectedMenuNode().text(), QStringLiteral("Щи [3,00] [250]"));
        t.w->removeSelectedDish();
        QVERIFY2(t.d.dialogs.boxes.isEmpty(), qPrintable(t.d.dialogs.texts().join(QLatin1Char('|'))));
        QVERIFY(t.d.ctx.menu.isEmpty());
        QCOMPARE(t.variant(2).childCount(), 0);
    }

    // A dish whose header row gives the output 0 takes the output its dish row shows in the tree, also when
    // its name holds square brackets.
    void outputShownInTheTreeForANameWithBrackets()
    {
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Сборник"), QStringLiteral("bl_a"));
        const QString name = QStringLiteral("Салат [летний]");
        // Both rows carry the same name; the first gives the output 0, the second the 150 that the
        // tree shows.
        d.exec(
            3,
            QStringLiteral("INSERT INTO bl_a (l1, l2, l13, l15) VALUES (?, '0', '0', 'bld'), (?, '150', '1', 'bld')"),
            {name, name});
        d.product(QStringLiteral("bl_a"), name, QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("25"),
                  QStringLiteral("Капуста"));
        d.productRecord(1, QStringLiteral("Капуста"));
        d.price(1, 0.1);
        d.pointOfSale(QStringLiteral("Столовая"));
        // Declared after the data whose context it works on, so it is destroyed before that data.
        menu::MenuWindow w(d.ctx);
        menu::TreeView *trvBl = w.recipeTree();
        const Node base = testing::baseNode(trvBl, 1);
        testing::select(trvBl, base);
        // The name's own brackets come before those of the output, so taking the first bracket
        // pair as the output would read "летний" instead of 150.
        const Node shown = base.childStartingWith(name + QStringLiteral("     [150]"));
        QVERIFY(!shown.isNull());
        testing::select(trvBl, shown);
        // Twice the shown 150, so the amounts double; the header's 0 would give no ratio to scale
        // by.
        txtOutOf(w)->setText(QStringLiteral("300"));
        w.addSelectedDish();
        QVERIFY2(d.dialogs.boxes.isEmpty(), qPrintable(d.dialogs.texts().join(QLatin1Char('|'))));
        // 30 g for 150, so 60 g for 300, at 0.1 a gram.
        QCOMPARE(testing::groupNode(w.menuTree(), 1, 1).childTexts(),
                 QStringList{QStringLiteral("Салат [летний] [6,00] [300]")});
    }

    // The apostrophe stands in the base name, the table name and the dish name. Each would end a
    // quoted SQL string early if it were pasted into a query unescaped.
    void dishNameWithAnApostrophe()
    {
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Кухня д'Артаньяна"), QStringLiteral("bl_o'k"));
        d.dish(QStringLiteral("bl_o'k"), QStringLiteral("Салат 'Весна'"), QStringLiteral("150"));
        d.product(QStringLiteral("bl_o'k"), QStringLiteral("Салат 'Весна'"), QStringLiteral("1"), QStringLiteral("30"),
                  QStringLiteral("25"), QStringLiteral("Капуста"));
        d.pointOfSale(QStringLiteral("Столовая"));
        menu::MenuWindow w(d.ctx);
        menu::TreeView *trvBl = w.recipeTree();
        const Node base = testing::baseNode(trvBl, 1);
        testing::select(trvBl, base);
        testing::select(trvBl, base.child(0));
        // The product is found under the dish, so the lookup by a name with apostrophes matched.
        QCOMPARE(base.child(0).childCount(), 1);
        w.addSelectedDish();
        QVERIFY(d.dialogs.boxes.isEmpty());
        const Node group = testing::groupNode(w.menuTree(), 1, 1);
        QCOMPARE(group.text(), QStringLiteral("Кухня д'Артаньяна"));
        // This test sets no price for the product: the dish is still added, at 0,00 and without a
        // message.
        QCOMPARE(group.childTexts(), QStringList{QStringLiteral("Салат 'Весна' [0,00] [150]")});
    }
};

NORVENA_TEST(MenuWindowAddTest)
NORVENA_SERVER_TEST(MenuWindowAddTest)
#include "test_menu_window_add.moc"
