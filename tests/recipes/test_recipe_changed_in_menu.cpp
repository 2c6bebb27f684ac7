// A dish edited after it was added to a menu: the menu keeps the lines it was composed with (its card shows
// the old masses) until the dish is added again; the re-costing names the dishes whose recipe changed.
#include "costing/costing_card.h"
#include "costing/menu_recost.h"
#include "costing/recost_dialog.h"
#include "costing/recost_table_model.h"
#include "menu/add_dish.h"
#include "model/menu_model.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "products/product_tables.h"
#include "recipes/dish_recipe.h"
#include "recipes_window_fixture.h"
#include "test_runner.h"

#include <QLabel>
#include <QTableView>

using namespace recipes;
using recipesfx::kOwnTable;
using recipesfx::WindowKitchen;

namespace {

const QDate kDate(2026, 3, 10);

const QString kNote = QStringLiteral("Рецептура изменена после добавления в меню: Котлета. В меню остались прежние "
                                     "продукты и массы; чтобы взять новую рецептуру, добавьте блюдо в меню заново.");

// The cells of the costing card's first product line (beef): quantity for 100 portions (kilograms) and cost.
QStringList beefOnCard(recipesfx::Kitchen &k, int dishId)
{
    const costing::WrittenWorkbooks card = costing::exportCostingCard(k.ctx, dishId, kDate, 0, QStringLiteral("401"));
    if (card.count != 1)
        return {QStringLiteral("no card")};
    const platform::xlsx::Workbook wb = platform::xlsx::Workbook::open(k.ctx.excel->writtenFiles().last());
    return {wb.cell(8, 2).value().toString(), wb.cell(8, 9).value().toString(), wb.cell(8, 12).value().toString()};
}

} // namespace

class RecipeChangedInMenuTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuKeepsWhatItWasComposedWith()
    {
        WindowKitchen f(true);
        recipesfx::Kitchen &k = f.k;
        k.installTemplates();
        QCOMPARE(menu::addDishToMenu(k.ctx, recipesfx::kCutlet, kOwnTable, 0, 1, -1), 1);
        QCOMPARE(beefOnCard(k, 1),
                 QStringList({QStringLiteral("Говядина"), QStringLiteral("10"), QStringLiteral("5000")}));

        // The technologist changes the beef in the recipe window and stores the dish.
        QVERIFY(f.w->showBase(kOwnTable));
        QVERIFY(f.w->showDish(recipesfx::kCutlet));
        QTableView *grid = f.w->linesView();
        recipesfx::typeInto(recipesfx::openEditor(grid, 0, DishLinesModel::GrossColumn), QStringLiteral("120"));
        recipesfx::typeInto(recipesfx::openEditor(grid, 0, DishLinesModel::NetColumn), QStringLiteral("95"));
        f.w->saveAction()->trigger();
        QVERIFY2(f.boxes().isEmpty(), qPrintable(f.boxes().join(QLatin1Char('|'))));
        QCOMPARE(readDish(k.ctx, kOwnTable, recipesfx::kCutlet)->lines[0].gross, QStringLiteral("120"));

        // The menu's card still shows the dish as it was added.
        QCOMPARE(beefOnCard(k, 1),
                 QStringList({QStringLiteral("Говядина"), QStringLiteral("10"), QStringLiteral("5000")}));
        QCOMPARE(k.ctx.menu.lines(1)[0].net, 80.0);

        // The re-costing says so, names the dish, and prices the lines the menu holds.
        {
            costing::RecostDialog dialog(k.ctx, -1, kDate, QStringLiteral("Столовая"));
            QCOMPARE(dialog.recipeNote()->objectName(), QStringLiteral("lblRecipeChanged"));
            QCOMPARE(dialog.recipeNote()->text(), kNote);
            QVERIFY(!dialog.recipeNote()->isHidden());
            const QModelIndex mark = dialog.table()->index(0, costing::RecostTableModel::MarkColumn);
            QCOMPARE(mark.data().toString(), QStringLiteral("Рецептура изменена"));
            QCOMPARE(dialog.recost().dishes[0].newCost, 52.675);
            dialog.applyPrices();
        }
        QCOMPARE(k.ctx.menu.lines(1)[0].gross, 100.0);
        QCOMPARE(beefOnCard(k, 1)[1], QStringLiteral("10"));

        // Added again, the dish comes with its new recipe, and the re-costing has nothing to say.
        QVERIFY(k.ctx.menu.removeDish(1, 1));
        QCOMPARE(menu::addDishToMenu(k.ctx, recipesfx::kCutlet, kOwnTable, 0, 1, -1), 1);
        QCOMPARE(beefOnCard(k, 1),
                 QStringList({QStringLiteral("Говядина"), QStringLiteral("12"), QStringLiteral("6000")}));
        costing::RecostDialog again(k.ctx, -1, kDate, QStringLiteral("Столовая"));
        QVERIFY(again.recipeNote()->isHidden());
        QVERIFY(again.recipeNote()->text().isEmpty());
        QCOMPARE(again.table()->index(0, costing::RecostTableModel::MarkColumn).data().toString(), QString());
    }

    // What counts as a changed recipe: the products, their order and masses for the dish's output, and the
    // dish itself being gone; not a seasonal product's gross mass, which follows the month.
    void whatCountsAsAChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("another output asked for") << "output" << false;
        QTest::newRow("gross mass") << "gross" << true;
        QTest::newRow("net mass") << "net" << true;
        QTest::newRow("another product") << "product" << true;
        QTest::newRow("lines reordered") << "order" << true;
        QTest::newRow("a line removed") << "removed" << true;
        QTest::newRow("dish output") << "dish output" << true;
        QTest::newRow("dish deleted") << "deleted" << true;
        QTest::newRow("seasonal gross") << "seasonal" << false;
        QTest::newRow("product names") << "names" << false;
    }
    void whatCountsAsAChange()
    {
        QFETCH(QString, change);
        QFETCH(bool, changed);
        recipesfx::Kitchen k;
        k.standard();
        createBase(k.ctx, QStringLiteral("Свои блюда"));
        storeDish(k.ctx, kOwnTable, QString(), recipesfx::cutletDraft());
        if (change == QLatin1String("seasonal")) {
            // The onion is seasonal: added in March its gross is the net over the month's retention.
            k.exec(2, QStringLiteral("UPDATE %1 SET l72 = 1, %2 = 50 WHERE Код = 3")
                          .arg(data::quoteName(k.ctx.paths.tables.tbProd), products::processingLossColumn(3)));
        }
        // The collection's dish is on the menu too and never changes.
        QCOMPARE(menu::addDishToMenu(k.ctx, recipesfx::kCutlet, recipesfx::kCollectionTable, 0, 1, -1), 1);
        const double output = change == QLatin1String("output") ? 400 : 0;
        QCOMPARE(menu::addDishToMenu(k.ctx, recipesfx::kCutlet, kOwnTable, output, 2, -1), 2);
        QCOMPARE(k.ctx.menu.lines(2)[2].gross, change == QLatin1String("seasonal") ? 20.0 : 12.5 * (output ? 2 : 1));

        DishDraft d = recipesfx::cutletDraft();
        if (change == QLatin1String("gross") || change == QLatin1String("seasonal"))
            d.lines[2].gross = QStringLiteral("13");
        else if (change == QLatin1String("net"))
            d.lines[0].net = QStringLiteral("81");
        else if (change == QLatin1String("product"))
            d.lines[2].productCode = 4;
        else if (change == QLatin1String("order"))
            d.lines.swapItemsAt(1, 2);
        else if (change == QLatin1String("removed"))
            d.lines.removeLast();
        else if (change == QLatin1String("dish output"))
            d.output = QStringLiteral("150/60");
        if (change == QLatin1String("deleted"))
            deleteDish(k.ctx, kOwnTable, recipesfx::kCutlet);
        else if (change == QLatin1String("names"))
            k.exec(2, QStringLiteral("UPDATE %1 SET Имя2 = 'Говядина высшего сорта' WHERE Код = 1")
                          .arg(data::quoteName(k.ctx.paths.tables.tbProd)));
        else if (change != QLatin1String("nothing") && change != QLatin1String("output"))
            storeDish(k.ctx, kOwnTable, recipesfx::kCutlet, d); // stored anew, names as the product base has them

        const costing::MenuRecost r = costing::recostMenu(k.ctx, k.ctx.menu, -1);
        QCOMPARE(r.dishes.size(), size_t(2));
        QVERIFY(!r.dishes[0].recipeChanged);
        QCOMPARE(r.dishes[1].recipeChanged, changed);
        QCOMPARE(costing::changedRecipesNote(r), changed ? kNote : QString());
        QCOMPARE(costing::recostMark(r.dishes[1]), changed ? QStringLiteral("Рецептура изменена") : QString());
        QVERIFY(k.dialogs.boxes.isEmpty());
    }

    // Several changed dishes are named once each, in menu order, beside their missing prices.
    void severalDishesNamedOnce()
    {
        recipesfx::Kitchen k;
        k.standard();
        createBase(k.ctx, QStringLiteral("Свои блюда"));
        storeDish(k.ctx, kOwnTable, QString(), recipesfx::cutletDraft());
        DishDraft patty = recipesfx::cutletDraft(QStringLiteral("Биточки"));
        patty.lines.append(recipesfx::line(4, QStringLiteral("1"), QStringLiteral("1")));
        storeDish(k.ctx, kOwnTable, QString(), patty);
        QCOMPARE(menu::addDishToMenu(k.ctx, QStringLiteral("Биточки"), kOwnTable, 0, 1, -1), 1);
        QCOMPARE(menu::addDishToMenu(k.ctx, recipesfx::kCutlet, kOwnTable, 0, 1, -1), 2);
        QCOMPARE(menu::addDishToMenu(k.ctx, QStringLiteral("Биточки"), kOwnTable, 0, 2, -1), 3);
        DishDraft cutlet = recipesfx::cutletDraft();
        cutlet.lines[0].net = QStringLiteral("70");
        storeDish(k.ctx, kOwnTable, recipesfx::kCutlet, cutlet);
        patty.lines[0].net = QStringLiteral("70");
        storeDish(k.ctx, kOwnTable, QStringLiteral("Биточки"), patty);
        k.exec(1,
               QStringLiteral("DELETE FROM %1 WHERE KodProd = 4").arg(data::quoteName(k.ctx.paths.tables.tbProdCalc)));

        const costing::MenuRecost r = costing::recostMenu(k.ctx, k.ctx.menu, -1);
        QCOMPARE(r.changedRecipes(), QStringList({QStringLiteral("Биточки"), recipesfx::kCutlet}));
        QCOMPARE(
            costing::changedRecipesNote(r),
            QStringLiteral("Рецептура изменена после добавления в меню: Биточки, Котлета. В меню остались "
                           "прежние продукты и массы; чтобы взять новую рецептуру, добавьте блюдо в меню заново."));
        QCOMPARE(costing::recostMark(r.dishes[0]), QStringLiteral("Нет цены: Соль; Рецептура изменена"));
    }
};

NORVENA_TEST(RecipeChangedInMenuTest)
NORVENA_SERVER_TEST(RecipeChangedInMenuTest)

#include "test_recipe_changed_in_menu.moc"
