// The menu tree's model: what a rebuild shows for the menu, and where each node stands.
#include "dish_builder.h"
#include "menu/menu_tree_model.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

using namespace menu;

namespace {

int addDish(model::MenuModel &m, int v, const QString &name, const QString &base, const QList<double> &costs,
            double extraMarkup = 0, const QString &out = QStringLiteral("200"))
{
    QList<testing::ProductLine> lines;
    for (double cost : costs)
        lines.append(testing::ProductLine{0, QString(), QString(), 0, 0, cost});
    return testing::addDish(m, v, {name, base, out, extraMarkup, QString()}, lines);
}

// Every node in the order shown, indented by its depth, with its picture's number.
QStringList shown(const MenuTreeModel &tree, const QModelIndex &parent = QModelIndex(), int depth = 0)
{
    QStringList out;
    for (int i = 0; i < tree.rowCount(parent); ++i) {
        const QModelIndex n = tree.index(i, 0, parent);
        out << QString(depth * 2, QLatin1Char(' ')) + n.data().toString() + QLatin1Char('|') +
                   QString::number(n.data(MenuTreeModel::ImageRole).toInt());
        out += shown(tree, n, depth + 1);
    }
    return out;
}

const QString kRecipes = QStringLiteral("Сборник рецептур");
const QString kDiet = QStringLiteral("Диетические блюда");

} // namespace

class TestMenuTree : public QObject {
    Q_OBJECT

private slots:
    void dishTexts()
    {
        QCOMPARE(menuDishText(QStringLiteral("Борщ"), 22, QStringLiteral("250")), QStringLiteral("Борщ [22,00] [250]"));
        QCOMPARE(menuDishText(QStringLiteral("Плов"), 1234.567, QStringLiteral("300")),
                 QStringLiteral("Плов [1234,57] [300]"));
    }

    // Groups in the order their base first occurs among the variant's dishes; dishes in the variant's order.
    void groupsInOrderOfFirstDish()
    {
        model::MenuModel m;
        m.reset({QStringLiteral("Основное"), QStringLiteral("Диетическое")});
        addDish(m, 1, QStringLiteral("Борщ"), kRecipes, {12.3, 7.7}, 10); // price 22.00
        addDish(m, 1, QStringLiteral("Каша"), kDiet, {5});
        addDish(m, 2, QStringLiteral("Щи"), kRecipes, {3});
        addDish(m, 1, QStringLiteral("Котлета"), kRecipes, {20}, 0, QStringLiteral("100"));
        MenuTreeModel tree(m);
        tree.rebuild();
        QCOMPARE(shown(tree),
                 (QStringList{"Основное|24", "  Сборник рецептур|28", "    Борщ [22,00] [200]|23",
                              "    Котлета [20,00] [100]|23", "  Диетические блюда|28", "    Каша [5,00] [200]|23",
                              "Диетическое|24", "  Сборник рецептур|28", "    Щи [3,00] [200]|23"}));
        QCOMPARE(tree.newestDish().data().toString(), QStringLiteral("Котлета [20,00] [100]"));
        // Every node knows where it stands.
        const QModelIndex cutlet = tree.newestDish();
        QCOMPARE(MenuTreeModel::place(cutlet), (MenuTreeModel::Place{MenuTreeModel::Kind::Dish, 1, 4}));
        QCOMPARE(MenuTreeModel::place(cutlet.parent()), (MenuTreeModel::Place{MenuTreeModel::Kind::Group, 1, 1}));
        QCOMPARE(tree.find({MenuTreeModel::Kind::Group, 1, 2}).data().toString(), kDiet);
        QCOMPARE(tree.find({MenuTreeModel::Kind::Dish, 2, 3}).data().toString(), QStringLiteral("Щи [3,00] [200]"));
        QVERIFY(!tree.find({MenuTreeModel::Kind::Dish, 2, 1}).isValid()); // dish 1 stands in variant 1
        QVERIFY(!tree.find({MenuTreeModel::Kind::Variant, 3, 0}).isValid());
    }

    // When the window opens the variants show no picture; a rebuild gives them one.
    void variantsAloneAsTheWindowOpens()
    {
        model::MenuModel m;
        m.reset({QStringLiteral("Основное"), QStringLiteral("Банкет")});
        MenuTreeModel tree(m);
        tree.showVariants();
        QCOMPARE(shown(tree), (QStringList{"Основное|-1", "Банкет|-1"}));
        tree.rebuild();
        QCOMPARE(shown(tree), (QStringList{"Основное|24", "Банкет|24"}));
        QVERIFY(!tree.newestDish().isValid());
    }

    void removingAMiddleDishClosesIdentifiersUp()
    {
        model::MenuModel m;
        m.reset({QStringLiteral("Основное"), QStringLiteral("Диетическое")});
        addDish(m, 1, QStringLiteral("Борщ"), kRecipes, {1});
        addDish(m, 1, QStringLiteral("Каша"), kDiet, {2});
        addDish(m, 2, QStringLiteral("Щи"), kRecipes, {3, 4});
        QVERIFY(m.removeDish(1, 2));
        MenuTreeModel tree(m);
        tree.rebuild();
        // The group of the removed dish is gone; Щи stands under its new identifier and is the newest.
        QCOMPARE(shown(tree), (QStringList{"Основное|24", "  Сборник рецептур|28", "    Борщ [1,00] [200]|23",
                                           "Диетическое|24", "  Сборник рецептур|28", "    Щи [7,00] [200]|23"}));
        QCOMPARE(MenuTreeModel::place(tree.newestDish()), (MenuTreeModel::Place{MenuTreeModel::Kind::Dish, 2, 2}));
    }

    // Removing the last dish of a group removes the group; later groups of the variant move up.
    void removingTheLastDishOfAGroup()
    {
        model::MenuModel m;
        m.reset({QStringLiteral("Основное")});
        addDish(m, 1, QStringLiteral("Борщ"), kRecipes, {1});
        addDish(m, 1, QStringLiteral("Каша"), kDiet, {2});
        QVERIFY(m.removeDish(1, 1));
        MenuTreeModel tree(m);
        tree.rebuild();
        QCOMPARE(shown(tree), (QStringList{"Основное|24", "  Диетические блюда|28", "    Каша [2,00] [200]|23"}));
        QCOMPARE(tree.find({MenuTreeModel::Kind::Group, 1, 1}).data().toString(), kDiet);
    }

    // The variant a dish goes to is the one under which the node stands, whichever level.
    void everyLevelKnowsItsVariant()
    {
        model::MenuModel m;
        m.reset({QStringLiteral("Основное"), QStringLiteral("Диетическое")});
        addDish(m, 2, QStringLiteral("Борщ"), kRecipes, {1});
        MenuTreeModel tree(m);
        tree.rebuild();
        const QModelIndex variant = tree.index(1, 0);
        const QModelIndex group = tree.index(0, 0, variant);
        const QModelIndex dish = tree.index(0, 0, group);
        for (const QModelIndex &n : {variant, group, dish})
            QCOMPARE(MenuTreeModel::place(n).variant, 2);
        QCOMPARE(MenuTreeModel::place(QModelIndex()).variant, 0);
    }

    // A menu of more dishes than four digits number: every dish has its node, the last added is the newest.
    void tenThousandDishes()
    {
        model::MenuModel m;
        m.reset({QStringLiteral("Основное"), QStringLiteral("Банкет")});
        for (int d = 1; d <= 10001; ++d)
            addDish(m, 1 + d % 2, QStringLiteral("Блюдо %1").arg(d), d % 3 ? kRecipes : kDiet, {1});
        MenuTreeModel tree(m);
        tree.rebuild();
        QCOMPARE(tree.rowCount(tree.index(0, 0)), 2);
        int dishes = 0;
        for (int v = 0; v < 2; ++v)
            for (int g = 0; g < 2; ++g)
                dishes += tree.rowCount(tree.index(g, 0, tree.index(v, 0)));
        QCOMPARE(dishes, 10001);
        QCOMPARE(tree.newestDish().data().toString(), QStringLiteral("Блюдо 10001 [1,00] [200]"));
        QCOMPARE(MenuTreeModel::place(tree.newestDish()), (MenuTreeModel::Place{MenuTreeModel::Kind::Dish, 2, 10001}));
        QVERIFY(m.removeDish(2, 10001));
        tree.rebuild();
        QCOMPARE(tree.newestDish().data().toString(), QStringLiteral("Блюдо 10000 [1,00] [200]"));
    }

    void expandMemory()
    {
        using Kind = MenuTreeModel::Kind;
        ExpandMemory s;
        QVERIFY(!s.isExpanded({Kind::Variant, 1, 0}));
        s.record({Kind::Variant, 1, 0}, true);
        s.record({Kind::Group, 1, 1}, true);
        s.record({Kind::Variant, 1, 0}, false);
        s.record({Kind::Variant, 1, 0}, true);
        QVERIFY(s.isExpanded({Kind::Variant, 1, 0}));
        QVERIFY(s.isExpanded({Kind::Group, 1, 1}));
        QVERIFY(!s.isExpanded({Kind::Group, 1, 2}));
        QVERIFY(!s.isExpanded({Kind::Group, 2, 1}));
        s.record({Kind::Group, 1, 1}, false);
        QVERIFY(!s.isExpanded({Kind::Group, 1, 1}));
        s.clear();
        QVERIFY(!s.isExpanded({Kind::Variant, 1, 0}));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it,
// or the build fails at linking.
NORVENA_TEST(TestMenuTree)
#include "test_menu_tree.moc"
