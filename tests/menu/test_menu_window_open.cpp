// The menu window opens with both trees, reads a dish base when it is first selected and survives a broken one.
#include "composing_fixture.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

using composefx::kDiet;
using composefx::kRecipes;
using composefx::Window;
using platform::Icon;
using testing::control;
using testing::Node;

// Opens the composing window on fixture data and checks what stands in its two trees and controls
// before and after the first selections. Every slot builds its own Window, so neither the menu nor
// the recorded message boxes pass from one slot to the next. Selecting a node in the recipe tree
// makes the window read that node's children, and addSelectedDish() carries the selected recipe
// into the selected menu variant. Messages end up in t.d.dialogs, which is cleared between steps
// so that a later check speaks for the later action alone.
class MenuWindowOpenTest : public QObject {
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
        // The & marks the shortcut letter, and Qt hands the focus to the label's buddy when it is
        // pressed, so text and buddy are checked together: д&ля gives Alt+Л, which leads to
        // cboReal.
        const struct {
            const char *label;
            QString text;
            const char *buddy;
        } labels[] = {{"lblReal", QStringLiteral("д&ля"), "cboReal"},
                      {"lblBl", QStringLiteral("&Блюда"), "trvBl"},
                      {"lblMenu", QStringLiteral("&Меню"), "trvMenu"},
                      {"lblOut", QStringLiteral("Пересчет на в&ыход"), "txtOut"}};
        for (const auto &l : labels) {
            QLabel *label = control<QLabel>(*t.w, l.label);
            QCOMPARE(label->text(), l.text);
            QCOMPARE(label->buddy(), control<QWidget>(*t.w, l.buddy));
        }
        // The search text is a plain label, not a faint one.
        QVERIFY(t.lblBuff()->isEnabled());
        // The trees stand side by side with the buttons between them.
        QVERIFY(t.trvBl->geometry().right() < t.cmdAdd()->geometry().left());
        // geometry() is measured from the parent widget, so these comparisons mean something only
        // while the trees and buttons share one parent.
        QVERIFY(t.cmdAdd()->geometry().right() < t.trvMenu->geometry().left());
        QVERIFY(t.cmdAdd()->geometry().bottom() < t.cmdDel()->geometry().top());
    }

    void openingSetsUpBothTrees()
    {
        Window t;
        QVERIFY2(t.d.dialogs.boxes.isEmpty(), qPrintable(t.d.dialogs.texts().join(QLatin1Char('|'))));
        const Node root = testing::recipeRoot(t.trvBl);
        QCOMPARE(root.text(), QStringLiteral("Основная база НВ"));
        QCOMPARE(root.image(), 27);
        QVERIFY(!root.index().data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(root.childTexts(), (QStringList{kRecipes, kDiet}));
        QCOMPARE(root.child(1).image(), 22);
        QCOMPARE(t.selectedRecipe(), root);
        QVERIFY(root.isExpanded());
        // Bases are not read before they are selected.
        QCOMPARE(root.child(0).childCount(), 0);

        // Two nodes are the two variants alone: groups and dishes appear only once something is
        // added.
        QCOMPARE(testing::nodeCount(t.trvMenu), 2);
        QCOMPARE(t.variant(1).text(), QStringLiteral("Основное"));
        QCOMPARE(t.variant(2).text(), QStringLiteral("Диетическое"));
        QCOMPARE(t.variant(1).image(), -1); // no picture until the first rebuild
        QVERIFY(t.variant(1).index().data(Qt::DecorationRole).isNull());
        QCOMPARE(t.selectedMenuNode(), t.variant(1));

        QCOMPARE(t.cboReal()->count(), 2);
        QCOMPARE(t.cboReal()->currentText(), QStringLiteral("Столовая"));
        QVERIFY(t.cboReal()->isEnabled());
        QVERIFY(t.d.ctx.menu.isEmpty());
        // isEmpty() speaks of dishes, not of variants: the variant names are already in the menu
        // that the line above finds empty.
        QCOMPARE(t.d.ctx.menu.variantNames(), t.d.ctx.menuVariants);
    }

    void noPointsOfSale()
    {
        // The first argument leaves out the points of sale; opening must then report it once and
        // still give a usable window.
        Window t(false);
        QCOMPARE(t.d.dialogs.texts(),
                 QStringList{QStringLiteral("Нет точек реализации\nПеред работой необходимо их добавить")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Точки реализации"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Critical);
        QCOMPARE(t.cboReal()->count(), 0);
        // Adding then reports the missing point of sale and prices without one.
        t.d.dialogs.clear();
        t.selectDish(2, QStringLiteral("Щи"));
        t.w->addSelectedDish();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Ошибка, точка реализации отсутствует в списке")});
        // The error does not stop the adding: the dish gets its node, with the price 3,00 and the
        // output 250.
        QCOMPARE(t.selectedMenuNode().text(), QStringLiteral("Щи [3,00] [250]"));
    }

    void emptyCatalogue()
    {
        Window t(true, false);
        QCOMPARE(testing::nodeCount(t.trvBl), 1);
        // With no bases the root stands alone and is not selected, whereas openingSetsUpBothTrees
        // finds it selected.
        QVERIFY(t.selectedRecipe().isNull());
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    void childrenOnFirstSelection()
    {
        Window t;
        const Node base = t.base(2);
        t.selectRecipe(base);
        QCOMPARE(base.childTexts(),
                 (QStringList{"Борщ     [250/10]", "Морс     [200]", "Щи     [250]"})); // sorted by name
        QCOMPARE(base.child(0).image(), 23);
        // Selecting reads the children but does not open the node, so reading and expanding are
        // separate.
        QVERIFY(!base.isExpanded());

        const Node borsch = base.child(0);
        t.selectRecipe(borsch);
        // Products are not put in name order as the dishes are: Свекла stands before Капуста.
        QCOMPARE(borsch.childTexts(), (QStringList{"Свекла     [40,500]", "Капуста белокочанная     [50,000]"}));
        QCOMPARE(borsch.child(0).image(), 24);

        // Again: nothing more is added; a product adds nothing; a dish without products gets none.
        t.selectRecipe(borsch.child(1));
        QCOMPARE(borsch.child(1).childCount(), 0);
        t.selectRecipe(base);
        t.selectRecipe(borsch);
        // Both nodes have now been selected twice; if each selection read afresh, there would be 4
        // products here and 6 dishes below.
        QCOMPARE(borsch.childCount(), 2);
        QCOMPARE(base.childCount(), 3);
        t.selectRecipe(base.child(1));
        QCOMPARE(base.child(1).childCount(), 0);
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    void engineErrorsEndTheActionOnly()
    {
        Window t;
        // A base listed in the catalogue whose table is missing.
        t.d.exec(3, QStringLiteral("INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Потерянная', 'bl_lost')"));
        // The row went straight into the database, so the tree has to be rebuilt before the new
        // base appears as number 3.
        t.w->buildRecipeTree();
        t.selectRecipe(t.base(3));
        QVERIFY(!t.d.dialogs.boxes.isEmpty());
        QCOMPARE(t.base(3).childCount(), 0);
        // Opened from the keyboard: the same message, and the base still stands without dishes.
        t.d.dialogs.clear();
        t.base(3).setExpanded(true);
        QCOMPARE(t.base(3).childCount(), 0);
        // The window goes on working.
        t.d.dialogs.clear();
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(1));
        t.w->addSelectedDish();
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QCOMPARE(t.d.ctx.menu.variant(1).dishes.size(), 1);
    }
};

// Q_OBJECT stands in a .cpp here, so the moc output has to be included at the end, after the class
// it describes.
NORVENA_TEST(MenuWindowOpenTest)
NORVENA_SERVER_TEST(MenuWindowOpenTest)
#include "test_menu_window_open.moc"
