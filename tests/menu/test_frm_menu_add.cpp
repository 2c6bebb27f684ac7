// ">" and "<" put dishes into the menu and take them out; what cannot be added is said.
#include "frm_menu_fixture.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

using frmmenufx::childKeys;
using frmmenufx::kRecipes;
using frmmenufx::Window;
using platform::Icon;
using platform::TreeNode;

// The first two slots drive ">" , "<" and the output field by real mouse and key events; the
// others call cmdAdd_Click and cmdDel_Click directly. A command takes the dish from the recipe
// tree and the variant from the menu tree, so a slot sets both selections or relies on variant 1,
// which opening selects. Results are read from the menu tree, d.ctx.menu and the collected
// dialogs.
class FrmMenuAddTest : public QObject {
    Q_OBJECT

private slots:
    void addWithMouseAndButton()
    {
        Window t;
        // Item rectangles are of use only once the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the tree itself.
        auto click = [&](platform::KeyedTree *tree, TreeNode n) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(n.item()).center());
        };
        const TreeNode base = t.trvBl->node(QStringLiteral("bbl00010001"));
        click(t.trvBl, base);
        QCOMPARE(t.trvBl->selectedNode(), base);
        // Selecting a base does not open it, and a child of a closed node has no rectangle to
        // click.
        base.setExpanded(true);
        click(t.trvBl, base.child(0));
        QCOMPARE(t.trvBl->selectedNode().key(), QStringLiteral("blu00010001"));
        click(t.trvMenu, t.trvMenu->nodeAt(2));
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("mmn0002"));
        t.cboReal()->setCurrentIndex(1);
        QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);

        QVERIFY2(t.d.dialogs.boxes.isEmpty(), qPrintable(t.d.dialogs.texts().join(QLatin1Char('|'))));
        const TreeNode variant = t.trvMenu->node(QStringLiteral("mmn0002"));
        // The rebuild after adding gives the variant its picture; before it the image is -1.
        QCOMPARE(variant.image(), 24);
        // The group key holds variant 2 and group 1, and the group bears the name of the base the
        // dish came from.
        QCOMPARE(childKeys(variant), QStringList{"smn00020001"});
        QCOMPARE(variant.child(0).text(), kRecipes);
        const TreeNode dish = t.trvMenu->node(QStringLiteral("blu00020001"));
        QCOMPARE(dish.text(), QStringLiteral("Котлета [40,00] [100]"));
        QCOMPARE(t.trvMenu->selectedNode(), dish);
        QVERIFY(!t.cboReal()->isEnabled()); // adding locks the list, even in variant 2

        // The added dish is still selected, so "<" takes it out without another click.
        QTest::mouseClick(t.cmdDel(), Qt::LeftButton);
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QVERIFY(t.d.ctx.menu.isEmpty());
        // The group goes with its last dish, which leaves the two variant nodes.
        QCOMPARE(t.trvMenu->nodeCount(), 2);
        QVERIFY(t.cboReal()->isEnabled());
    }

    void enterInTheOutputFieldAddsWithThatOutput()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Борщ"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.txtOut()->setFocus();
        // The field must really hold the focus first, or the later check that it moved to the
        // recipe tree would prove little.
        QVERIFY(QTest::qWaitFor([&] { return t.txtOut()->hasFocus(); }));
        // 130 is half of the recipe's 260, so the products count at half weight: 2.5 for beet and
        // 1.5 for cabbage make the 4,00 checked below.
        QTest::keyClicks(t.txtOut(), QStringLiteral("130"));
        // Return adds as ">" does and then hands the focus to the recipe tree, ready for the next
        // dish.
        QTest::keyClick(t.txtOut(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        QCOMPARE(t.d.ctx.menu.variant(1).dishes.size(), 1);
        QCOMPARE(t.d.ctx.menu.variant(1).dishes[0].output, QStringLiteral("130"));
        // Borsch 260 -> 130: beet 25 g at 0.1, cabbage 30 g at 0.05.
        QCOMPARE(t.trvMenu->node(QStringLiteral("blu00010001")).text(), QStringLiteral("Борщ [4,00] [130]"));
        QVERIFY(!t.cboReal()->isEnabled());
    }

    void outputThatIsNotANumber()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Борщ"));
        t.txtOut()->setText(QStringLiteral("две порции"));
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Выход \"две порции\" не является числом\nВведите "
                                                                 "выход числом, например 200 или 150,5")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        // The output is checked before anything is changed: no dish, no group node and no lock on
        // the point of sale.
        QVERIFY(t.d.ctx.menu.isEmpty());
        QCOMPARE(t.trvMenu->nodeAt(1).childCount(), 0);
        QVERIFY(t.cboReal()->isEnabled());
        t.d.dialogs.clear();
        t.txtOut()->setText(QStringLiteral("120.5")); // a point is read as well
        t.w->cmdAdd_Click();
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        // The output is kept as text with a decimal comma, whichever separator was typed.
        QCOMPARE(t.d.ctx.menu.variant(1).dishes[0].output, QStringLiteral("120,5"));
    }

    // A refused output changes nothing; the message says why.
    void outputThatCannotBeUsed_data()
    {
        // Each row gives the typed text and the part of the message that names the fault; the rest
        // of the message is the same for all.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fault");
        QTest::newRow("negative") << "-130"
                                  << "не может быть меньше нуля";
        QTest::newRow("Unicode minus") << "−130"
                                       << "не может быть меньше нуля";
        // 1e308 still fits a double, so reading it succeeds and only a limit on the size can
        // refuse it.
        QTest::newRow("huge") << "1e308"
                              << "слишком велик";
        // A sign without digits is no number at all, so it must not be reported as negative.
        QTest::newRow("minus alone") << "−"
                                     << "не является числом";
        // A point is accepted on its own, as in 120.5, but not after a comma in the same entry.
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
        t.w->cmdAdd_Click();
        // arg() with both texts fills the two places in one pass, so a percent sign in the typed
        // text could not be taken for a placeholder.
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Выход \"%1\" %2\nВведите выход числом, например 200 "
                                                                 "или 150,5")
                                                      .arg(typed, fault)});
        QVERIFY(t.d.ctx.menu.isEmpty());
        QCOMPARE(t.trvMenu->nodeAt(1).childCount(), 0);
    }

    void messagesOfTheCommands()
    {
        Window t;
        // Nothing selected in the menu tree.
        t.selectDish(2, QStringLiteral("Щи"));
        // Opening selects variant 1, so the selection has to be removed to leave the dish without
        // a target.
        t.trvMenu->setSelectedNode(TreeNode());
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Необходимо выделить область вставки")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Information);

        // A base is not a dish.
        t.d.dialogs.clear();
        // The target is put back first, so the next refusal can only come from the base chosen in
        // the recipe tree.
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.trvBl->setSelectedNode(t.trvBl->node(QStringLiteral("bbl00010002")));
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Добавлять можно только отдельные рецептуры")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::None);

        // "<" on a variant node.
        t.d.dialogs.clear();
        // The refused add has left variant 1 selected, which is the node "<" must decline.
        t.w->cmdDel_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Удалить можно только блюдо")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Critical);
        QVERIFY(t.d.ctx.menu.isEmpty());
    }

    void aProductAddsItsDish()
    {
        Window t;
        // Selecting the dish has read its products, so child(1) exists in the next step.
        const TreeNode borsch = t.selectDish(2, QStringLiteral("Борщ"));
        t.trvBl->setSelectedNode(borsch.child(1));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(2));
        t.w->cmdAdd_Click();
        // The selection moves up from the product to its dish, and that dish is what is added.
        QCOMPARE(t.trvBl->selectedNode(), borsch);
        QCOMPARE(t.d.ctx.menu.variant(2).dishes[0].name, QStringLiteral("Борщ"));
        // No output was typed, so the recipe's own is taken, with 250/10 added up to 260.
        QCOMPARE(t.d.ctx.menu.variant(2).dishes[0].output, QStringLiteral("260"));
    }

    void sameVariantFromAnyLevel()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(2));
        t.w->cmdAdd_Click(); // variant node
        t.w->cmdAdd_Click(); // the new dish node is selected now
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("smn00020001")));
        t.w->cmdAdd_Click(); // group node
        // The same dish added three times makes three entries; equal dishes are not merged.
        QCOMPARE(t.d.ctx.menu.variant(2).dishes.size(), 3);
        QCOMPARE(t.d.ctx.menu.variant(1).dishes.size(), 0);
        // All three share one group, since they come from one base, and are numbered in the order
        // of adding.
        QCOMPARE(childKeys(t.trvMenu->node(QStringLiteral("smn00020001"))),
                 (QStringList{"blu00020001", "blu00020002", "blu00020003"}));
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    // Adding locks the point of sale whatever the variant, but after a removal only variant 1
    // decides whether it stays locked.
    void pointOfSaleLock()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QVERIFY(!t.cboReal()->isEnabled());
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("mmn0002")));
        t.w->cmdAdd_Click();
        QVERIFY(!t.cboReal()->isEnabled());
        // Removing the variant-2 dish: variant 1 still has one.
        t.w->cmdDel_Click();
        QVERIFY(!t.cboReal()->isEnabled());
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("mmn0002")));
        t.w->cmdAdd_Click();
        // Removing the variant-1 dish unlocks, though variant 2 has dishes.
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("blu00010001")));
        t.w->cmdDel_Click();
        QVERIFY(t.cboReal()->isEnabled());
        // Variant 2 keeps its dish and its key, as numbering in one variant does not depend on the
        // other.
        QCOMPARE(t.d.ctx.menu.variant(2).dishes[0].id, 1);
        QVERIFY(!t.trvMenu->node(QStringLiteral("blu00020001")).isNull());
        // The refusal of a dish without products leaves the list as the menu says.
        t.d.dialogs.clear();
        t.selectDish(2, QStringLiteral("Морс"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("В блюде нет продуктов!\nДобавление невозможно")});
        QVERIFY(t.cboReal()->isEnabled());
        // The count covers all variants, and the one dish left is that of variant 2.
        QCOMPARE(t.d.ctx.menu.dishCount(), 1);
    }

    void dishNameWithAnApostrophe()
    {
        // The data is built by hand because apostrophes are needed in the base name, the table
        // name and the dish name. Put unescaped into SQL text, each would end its literal or
        // identifier early.
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Кухня д'Артаньяна"), QStringLiteral("bl_o'k"));
        d.dish(QStringLiteral("bl_o'k"), QStringLiteral("Салат 'Весна'"), QStringLiteral("150"));
        // No price is entered for this product, so the dish is expected to cost 0,00 and still be
        // added.
        d.product(QStringLiteral("bl_o'k"), QStringLiteral("Салат 'Весна'"), QStringLiteral("1"), QStringLiteral("30"),
                  QStringLiteral("25"), QStringLiteral("Капуста"));
        d.pointOfSale(QStringLiteral("Столовая"));
        menu::frmMenu w(d.ctx);
        platform::KeyedTree *trvBl = w.recipeTree();
        const TreeNode base = trvBl->node(QStringLiteral("bbl00010001"));
        trvBl->setSelectedNode(base);
        trvBl->setSelectedNode(base.child(0));
        // The product is found only if the dish name with its quotes reaches the query unchanged.
        QCOMPARE(base.child(0).childCount(), 1);
        w.cmdAdd_Click();
        QVERIFY(d.dialogs.boxes.isEmpty());
        QCOMPARE(w.menuTree()->node(QStringLiteral("smn00010001")).text(), QStringLiteral("Кухня д'Артаньяна"));
        QCOMPARE(w.menuTree()->node(QStringLiteral("blu00010001")).text(),
                 QStringLiteral("Салат 'Весна' [0,00] [150]"));
    }
};

NORVENA_TEST(FrmMenuAddTest)
NORVENA_SERVER_TEST(FrmMenuAddTest)
#include "test_frm_menu_add.moc"
