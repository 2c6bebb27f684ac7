// A dish written in an own base goes through the menu as a collection's dish does: the recipe tree shows
// it with the same texts, adding it records the same lines, and its costing card and product requirement
// are the same as those of the same recipe in a collection base laid out as the design's collections are.
#include "costing/costing_card.h"
#include "costing/product_requirement.h"
#include "menu/add_dish.h"
#include "menu/menu_tree_model.h"
#include "menu/recipe_tree_model.h"
#include "model/menu_model.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "recipes/dish_recipe.h"
#include "recipes/own_bases.h"
#include "recipes_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace recipes;
using recipesfx::Kitchen;

namespace {

// Both costing cards are exported for this one fixed date, so their cells can be compared whatever
// day the test runs.
const QDate kDate(2026, 3, 10);

// Every cell of the sheet's used range that holds anything, "B12=Говядина".
QStringList cells(const platform::xlsx::Workbook &wb)
{
    // Rows are the outer loop, so the list runs row by row and, within a row, left to right. The
    // 15-entry slice of the card below relies on that order.
    QStringList out;
    const platform::xlsx::Range r = wb.usedRange();
    for (int row = r.firstRow; row <= r.lastRow; ++row)
        for (int col = r.firstColumn; col <= r.lastColumn; ++col) {
            const platform::xlsx::CellInfo c = wb.cell(row, col);
            // A cell whose value is empty but which has a formula is still kept, so a difference
            // in formulas alone also shows up in a comparison.
            if (c.type == platform::xlsx::CellType::Empty && c.formula.isEmpty())
                continue;
            out << QStringLiteral("%1%2=%3%4")
                       .arg(platform::xlsx::columnName(col))
                       .arg(row)
                       .arg(c.value().toString(), c.formula);
        }
    return out;
}

// Flattens a requirement for 100 portions of one dish into text: product rows first, then the
// per-dish lines, then the total. A product without a unit price shows -1, which keeps it distinct
// from one priced at 0.
QStringList requirement(Kitchen &k, int dishId)
{
    const costing::ProductRequirement r = costing::productRequirement(k.ctx, k.ctx.menu, {{dishId, 100}});
    QStringList out;
    for (const costing::RequirementProduct &p : r.products)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(p.code, p.name, p.unit)
                   .arg(p.quantity)
                   .arg(p.unitPrice.value_or(-1))
                   .arg(p.sum);
    for (const costing::RequirementLine &l : r.lines)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(l.dish)
                   .arg(l.portions)
                   .arg(l.code, l.product, l.unit)
                   .arg(l.quantity)
                   .arg(l.sum);
    out << QString::number(r.total);
    return out;
}

// One string per product line of a menu dish. The base name is left out on purpose: it is the
// field that must differ between the two dishes, and it is checked separately.
QStringList lines(const model::MenuModel &m, int dishId)
{
    QStringList out;
    for (const model::DishLine &p : m.lines(dishId)) {
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(QString::number(p.productCode), p.fullName, p.shortName)
                   .arg(p.gross)
                   .arg(p.net)
                   .arg(p.cost)
                   .arg(p.output);
    }
    return out;
}

} // namespace

// The single slot puts one recipe on the menu twice, as dish 1 from the collection and dish 2 from
// the own base, and then compares the two at each stage. Later steps depend on those ids and on
// the order in which the dishes were added.
class OwnDishInMenuTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheCollectionsRecipe()
    {
        Kitchen k;
        k.standard();
        k.installTemplates();
        const BaseEntry own = createBase(k.ctx, QStringLiteral("Свои блюда"));
        // The empty original name makes this a new dish rather than a rewrite of an existing one.
        storeDish(k.ctx, own.table, QString(), recipesfx::cutletDraft());

        // The recipe tree: the same dish and product texts under base 1 (the collection) and base 2.
        menu::RecipeTreeModel recipes(k.ctx);
        recipes.reload();
        const QModelIndex root = recipes.rootIndex();
        QCOMPARE(recipes.rowCount(root), 2);
        // Bases are numbered from 1 and tree rows from 0, so base 2 is row 1. The base is loaded
        // before its index is returned, because its dishes are counted and read right afterwards.
        const auto dishes = [&](int base) {
            const QModelIndex b = recipes.index(base - 1, 0, root);
            recipes.load(b);
            return b;
        };
        const QModelIndex collectionBase = dishes(1);
        const QModelIndex ownBase = dishes(2);
        QCOMPARE(recipes.rowCount(ownBase), 1);
        const QModelIndex ownDish = recipes.index(0, 0, ownBase);
        const QModelIndex collectionDish = recipes.index(0, 0, collectionBase);
        // The own dish is checked against a literal before it is compared with the collection's,
        // so the same mistake in both cannot pass as equality.
        QCOMPARE(ownDish.data().toString(), QStringLiteral("Котлета     [150/50]"));
        QCOMPARE(ownDish.data().toString(), collectionDish.data().toString());
        const auto products = [&](const QModelIndex &dish) {
            recipes.load(dish);
            QStringList texts;
            for (int i = 0; i < recipes.rowCount(dish); ++i)
                texts << recipes.index(i, 0, dish).data().toString();
            return texts;
        };
        const QStringList ownProducts = products(ownDish);
        // The figures are net masses with three decimals: beef shows 80, not its gross 100, and
        // bread 20, not 20.5.
        QCOMPARE(ownProducts,
                 QStringList({QStringLiteral("Говядина     [80,000]"), QStringLiteral("Хлеб пшеничный     [20,000]"),
                              QStringLiteral("Лук репчатый     [10,000]")}));
        QCOMPARE(ownProducts, products(collectionDish));

        // Added to the menu: the same lines and costs, the base's name aside.
        const auto shownOutput = [](const QModelIndex &dish) {
            // Hands the output recorded in the tree to the menu, so each dish is added with what
            // its own tree row holds.
            return dish.data(menu::RecipeTreeModel::OutputRole).toString();
        };
        // The return value is the id of the new menu dish. The collection's dish goes to variant 1
        // and gets id 1; the own dish goes to variant 2 and gets id 2.
        QCOMPARE(menu::addDishToMenu(k.ctx, recipesfx::kCutlet, recipesfx::kCollectionTable, 0, 1, -1,
                                     shownOutput(collectionDish)),
                 1);
        QCOMPARE(menu::addDishToMenu(k.ctx, recipesfx::kCutlet, own.table, 0, 2, -1, shownOutput(ownDish)), 2);
        QVERIFY2(k.dialogs.boxes.isEmpty(), qPrintable(k.dialogs.texts().join(QLatin1Char('|'))));
        model::MenuModel &m = k.ctx.menu;
        // The fields end with gross, net, cost and output. Beef costs 100 × 0.5 = 50, bread 20.5 ×
        // 0.1 = 2.05 and onion 12.5 × 0.05 = 0.625; the output 200 is the sum of 150/50.
        QCOMPARE(lines(m, 2), QStringList({QStringLiteral("1|Говядина|Говяд.|100|80|50|200"),
                                           QStringLiteral("2|Хлеб пшеничный|Хлеб|20.5|20|2.05|200"),
                                           QStringLiteral("3|Лук репчатый|Лук|12.5|10|0.625|200")}));
        QCOMPARE(lines(m, 2), lines(m, 1));
        QCOMPARE(m.lines(2)[0].baseName, QStringLiteral("Свои блюда"));
        QCOMPARE(m.variant(2).dishes[0].code, QStringLiteral("401"));

        // The menu tree: the same dish text in both variants.
        menu::MenuTreeModel tree(m);
        tree.rebuild();
        // The nested calls go down three levels from the variant's row, taking the first child
        // each time; the own dish starts from row 1, the second variant.
        const QString collectionText = tree.index(0, 0, tree.index(0, 0, tree.index(0, 0))).data().toString();
        const QString ownText = tree.index(0, 0, tree.index(0, 0, tree.index(1, 0))).data().toString();
        QVERIFY(collectionText.startsWith(QStringLiteral("Котлета [")));
        QCOMPARE(ownText, collectionText);

        // The costing cards: every cell the same (in grams, as the figures below are written).
        k.settings.setValue(QStringLiteral("Calc"), QStringLiteral("dKoefNorm"), QStringLiteral("1"));
        k.settings.setValue(QStringLiteral("Calc"), QStringLiteral("dKoefPrice"), QStringLiteral("1"));
        // The order of the ids matters: it makes the first written file the collection's card and
        // the second the own dish's.
        for (int dishId : {1, 2}) {
            const costing::WrittenWorkbooks card =
                costing::exportCostingCard(k.ctx, dishId, kDate, 0, QStringLiteral("401"));
            QCOMPARE(card.count, 1);
            QVERIFY(card.problems.isEmpty());
        }
        const QStringList written = k.ctx.excel->writtenFiles();
        QCOMPARE(written.size(), 2);
        const QStringList collectionCard = cells(platform::xlsx::Workbook::open(written[0]));
        const QStringList ownCard = cells(platform::xlsx::Workbook::open(written[1]));
        QVERIFY(ownCard.contains(QStringLiteral("F4=Котлета")));
        QVERIFY(ownCard.contains(QStringLiteral("M4=401")));
        // Three product rows with five filled cells each make the 15 entries. Beef gives 100 g ×
        // 100 portions = 10000, at 0.5 a gram 5000. The long tails such as 205.00000000000003 are
        // floating-point residue in the cell's text, so a change in the order of arithmetic can
        // alter these strings.
        QCOMPARE(ownCard.mid(ownCard.indexOf(QStringLiteral("A8=1")), 15),
                 QStringList({QStringLiteral("A8=1"), QStringLiteral("B8=Говядина"), QStringLiteral("I8=10000"),
                              QStringLiteral("J8=0.5"), QStringLiteral("L8=5000"), QStringLiteral("A9=2"),
                              QStringLiteral("B9=Хлеб пшеничный"), QStringLiteral("I9=2050"),
                              QStringLiteral("J9=0.10000000000000002"), QStringLiteral("L9=205.00000000000003"),
                              QStringLiteral("A10=3"), QStringLiteral("B10=Лук репчатый"), QStringLiteral("I10=1250"),
                              QStringLiteral("J10=0.05"), QStringLiteral("L10=62.5")}));
        // The total of the three sums: 5000 + 205 + 62.5.
        QVERIFY(ownCard.contains(QStringLiteral("L11=5267.5")));
        QCOMPARE(ownCard, collectionCard);

        // The product requirement for 100 portions.
        const QStringList ownRequirement = requirement(k, 2);
        QCOMPARE(ownRequirement.first(), QStringLiteral("1|Говядина|г|10000|0.5|5000"));
        // The per-dish lines can match as well, since both dishes have the same name and number of
        // portions.
        QCOMPARE(ownRequirement, requirement(k, 1));
        QVERIFY(k.dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(OwnDishInMenuTest)
NORVENA_SERVER_TEST(OwnDishInMenuTest)

#include "test_own_dish_in_menu.moc"
