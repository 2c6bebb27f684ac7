// The menu window opens with both trees, reads a dish base when it is first selected and survives a broken one.
#include "frm_menu_fixture.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

using frmmenufx::childKeys;
using frmmenufx::kDiet;
using frmmenufx::Window;
using platform::Icon;
using platform::TreeNode;
using testing::control;

// Each slot builds its own Window, so no selection, message or menu content carries over from one
// check to the next. The trees are read through the window's accessors, and messages are collected
// in t.d.dialogs instead of being answered by a user.
class TestFrmMenu : public QObject {
    Q_OBJECT

private slots:
    void controlsAsDesigned()
    {
        Window t;
        QCOMPARE(t.w->objectName(), QStringLiteral("frmMenu"));
        QCOMPARE(t.w->windowTitle(), QStringLiteral("Меню"));
        struct Expect {
            const char *name;
            QString tip;
        };
        // Controls are looked up by object name, so renaming one fails here just as a changed tip
        // does.
        const Expect expected[] = {
            {"cboReal", QStringLiteral("Для кого составляется меню")},
            {"trvBl", QStringLiteral("Доступ к рецептурам системы")},
            {"cmdAdd", QStringLiteral("добавить рецептуру в меню")},
            {"cmdDel", QStringLiteral("удалить рецептуру из меню")},
            {"trvMenu", QStringLiteral("структура меню")},
            {"txtOut", QStringLiteral("на какой выход пересчитать рецептуру (если не заполняется, то выход не "
                                      "пересчитывается)")},
        };
        for (const Expect &e : expected)
            QCOMPARE(control<QWidget>(*t.w, e.name)->toolTip(), e.tip);
        QCOMPARE(t.cmdAdd()->text(), QStringLiteral(">"));
        QCOMPARE(t.cmdDel()->text(), QStringLiteral("<"));
        QVERIFY(!t.cboReal()->isEditable());
        const struct {
            const char *label;
            QString text;
            const char *buddy;
        } labels[] = {{"lblReal", QStringLiteral("д&ля"), "cboReal"},
                      {"lblBl", QStringLiteral("&Блюда"), "trvBl"},
                      {"lblMenu", QStringLiteral("&Меню"), "trvMenu"},
                      {"lblOut", QStringLiteral("Пересчет на в&ыход"), "txtOut"}};
        // The ampersand in a label marks its Alt shortcut, which moves the focus to the buddy. A
        // label without the right buddy would look correct and lead nowhere, so the pointer is
        // compared too.
        for (const auto &l : labels) {
            QLabel *label = control<QLabel>(*t.w, l.label);
            QCOMPARE(label->text(), l.text);
            QCOMPARE(label->buddy(), control<QWidget>(*t.w, l.buddy));
        }
        // The search text is a plain label, not a faint one.
        QVERIFY(t.lblBuff()->isEnabled());
        // The trees stand side by side with the buttons between them.
        QVERIFY(t.trvBl->geometry().right() < t.cmdAdd()->geometry().left());
        // geometry() is relative to the parent widget, so these comparisons have a meaning only
        // while the trees and the buttons share one parent.
        QVERIFY(t.cmdAdd()->geometry().right() < t.trvMenu->geometry().left());
        QVERIFY(t.cmdAdd()->geometry().bottom() < t.cmdDel()->geometry().top());
    }

    void openingSetsUpBothTrees()
    {
        Window t;
        // The joined message texts are printed on failure, which shows what the window complained
        // about while opening.
        QVERIFY2(t.d.dialogs.boxes.isEmpty(), qPrintable(t.d.dialogs.texts().join(QLatin1Char('|'))));
        const TreeNode root = t.trvBl->firstNode();
        QCOMPARE(root.key(), QStringLiteral("mbl0001"));
        QCOMPARE(root.text(), QStringLiteral("Основная база НВ"));
        QCOMPARE(root.image(), 27);
        // A base key holds the root's number and then the base's own: bbl00010002 is base 2 under
        // root 1.
        QCOMPARE(childKeys(root), (QStringList{"bbl00010001", "bbl00010002"}));
        QCOMPARE(root.child(1).text(), kDiet);
        QCOMPARE(t.trvBl->selectedNode(), root);
        QVERIFY(root.isExpanded());
        // Bases are not read before they are selected.
        QCOMPARE(root.child(0).childCount(), 0);

        // Only the two variants exist at first. nodeAt() counts from 1, while child() counts from
        // 0.
        QCOMPARE(t.trvMenu->nodeCount(), 2);
        QCOMPARE(t.trvMenu->nodeAt(1).key(), QStringLiteral("mmn0001"));
        QCOMPARE(t.trvMenu->nodeAt(2).text(), QStringLiteral("Диетическое"));
        QCOMPARE(t.trvMenu->nodeAt(1).image(), -1); // no picture until the first rebuild
        // Opening selects the first variant, so a dish can be added without touching the menu tree
        // first.
        QCOMPARE(t.trvMenu->selectedNode(), t.trvMenu->nodeAt(1));
        QVERIFY(t.trvMenu->hasImageList());

        QCOMPARE(t.cboReal()->count(), 2);
        QCOMPARE(t.cboReal()->currentText(), QStringLiteral("Столовая"));
        QVERIFY(t.cboReal()->isEnabled());
        QVERIFY(t.d.ctx.menu.isEmpty());
        // The variants are already set up by name although no dish is in them; an empty menu still
        // has its variants.
        QCOMPARE(t.d.ctx.menu.variantNames(), t.d.ctx.menuVariants);
    }

    void noPointsOfSale()
    {
        // Opening without points of sale gives one critical message but leaves a usable window.
        Window t(false);
        QCOMPARE(t.d.dialogs.texts(),
                 QStringList{QStringLiteral("Нет точек реализации\nПеред работой необходимо их добавить")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Точки реализации"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Critical);
        QCOMPARE(t.cboReal()->count(), 0);
        // Adding then reports the missing point of sale and prices without one.
        t.d.dialogs.clear();
        // The menu tree still has variant 1 selected from opening, so only a dish has to be
        // chosen.
        t.selectDish(2, QStringLiteral("Щи"));
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Ошибка, точка реализации отсутствует в списке")});
        // The message is no refusal: the dish is added all the same and selected as dish 1 of
        // variant 1.
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("blu00010001"));
    }

    void emptyCatalogue()
    {
        Window t(true, false);
        QCOMPARE(t.trvBl->nodeCount(), 1);
        // With no bases the root stands alone and is not selected, unlike the root of a filled
        // catalogue.
        QVERIFY(t.trvBl->selectedNode().isNull());
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    void childrenOnFirstSelection()
    {
        Window t;
        const TreeNode base = t.trvBl->node(QStringLiteral("bbl00010002"));
        // Setting the selection in code is enough to start the reading; no click is needed.
        t.trvBl->setSelectedNode(base);
        // A dish key drops the root's number and holds base and dish: blu00020003 is the third
        // dish of base 2.
        QCOMPARE(childKeys(base), (QStringList{"blu00020001", "blu00020002", "blu00020003"}));
        // The output stands here as stored, 250/10. Only the menu adds the parts up to 260.
        QCOMPARE(base.child(0).text(), QStringLiteral("Борщ     [250/10]"));
        QCOMPARE(base.child(0).image(), 23);
        QCOMPARE(base.child(2).text(), QStringLiteral("Щи     [250]"));
        // Reading the dishes fills the node but does not open it.
        QVERIFY(!base.isExpanded());

        const TreeNode borsch = base.child(0);
        t.trvBl->setSelectedNode(borsch);
        // A product key adds one more group of four digits: base 0002, dish 0001, product 0001.
        QCOMPARE(childKeys(borsch), (QStringList{"pro000200010001", "pro000200010002"}));
        QCOMPARE(borsch.child(0).text(), QStringLiteral("Свекла     [40,500]"));
        QCOMPARE(borsch.child(0).image(), 24);

        // Again: nothing more is added; a product adds nothing; a dish without products gets none.
        t.trvBl->setSelectedNode(borsch.child(1));
        QCOMPARE(borsch.child(1).childCount(), 0);
        // Both nodes are selected a second time. Filling on each selection would double the counts
        // checked next.
        t.trvBl->setSelectedNode(base);
        t.trvBl->setSelectedNode(borsch);
        QCOMPARE(borsch.childCount(), 2);
        QCOMPARE(base.childCount(), 3);
        // This dish has no products, so selecting it leaves it empty and brings no message either.
        t.trvBl->setSelectedNode(base.child(1));
        QCOMPARE(base.child(1).childCount(), 0);
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    void engineErrorsEndTheActionOnly()
    {
        Window t;
        // A base listed in the catalogue whose table is missing.
        t.d.exec(3, QStringLiteral("INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Потерянная', 'bl_lost')"));
        // The catalogue was read on opening, so it has to be rebuilt before the new row appears as
        // base 3.
        t.w->Prepare_Tree_Bl();
        t.trvBl->setSelectedNode(t.trvBl->node(QStringLiteral("bbl00010003")));
        QVERIFY(!t.d.dialogs.boxes.isEmpty());
        // The node is fetched again by key and must have no half-read children after the error.
        QCOMPARE(t.trvBl->node(QStringLiteral("bbl00010003")).childCount(), 0);
        // The window goes on working.
        t.d.dialogs.clear();
        // A dish from a sound base goes through the whole way afterwards, so the failed read has
        // left nothing behind that blocks the next query.
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QCOMPARE(t.d.ctx.menu.variant(1).dishes.size(), 1);
    }
};

NORVENA_TEST(TestFrmMenu)
NORVENA_SERVER_TEST(TestFrmMenu)
#include "test_frm_menu.moc"
