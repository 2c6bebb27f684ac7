// The menu window against large data, each measured beside its bare counterpart in the same run:
// (a) opening the window on 50 dish bases of 1 000 and of 1 000 000 rows in all (reads the catalogue only);
// (b) the first selection of a dish base of 5 000 dishes against a bare query plus a model of 5 000 rows;
// (c) adding a dish of 20 product lines (50 000 products, 200 000 price rows) against the bare queries
//     it needs.
#include "bench_add_dish.h"
#include "bench_program.h"
#include "bench_support.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "menu/add_dish.h"
#include "menu/menu_window.h"
#include "menu/recipe_tree_model.h"
#include "menu/tree_view.h"
#include "model/menu_model.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "startup/app_context.h"

#include <QElapsedTimer>
#include <QListView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringListModel>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using benchsupport::check;

constexpr int kBases = 50;
constexpr int kProducts = 50000;
constexpr int kPriceRowsPerProduct = 4; // one price row and three markup rules: 200 000 rows
constexpr int kSelectionDishes = 5000;
constexpr int kLines = 20;
constexpr int kMonth = 3;

// A running program of its own with three points of sale.
struct Env : benchsupport::ScratchProgram {
    Env()
    {
        ctx.menuVariants = {QStringLiteral("Основное"), QStringLiteral("Диетическое")};
        ctx.today = [] { return QDate(2024, kMonth, 15); };
        run(1, QStringLiteral("INSERT INTO %1 (l1) VALUES ('Столовая'), ('Кафе'), ('Буфет');")
                   .arg(data::quoteName(ctx.paths.tables.tbReal)));
    }
    // A dish-base table listed in the catalogue, holding `rows` rows: every fifth a dish header, the
    // others its product lines.
    void dishBase(const QString &name, const QString &table, int rows)
    {
        run(3, data::dishBaseSql(table));
        run(3, QStringLiteral("INSERT INTO %1 (BD_Name, BD_Table) VALUES ('%2', '%3');\n"
                              "INSERT INTO %3 (l1, l2, l13, l14, l15, l17, l18, l21) "
                              "WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < %4) "
                              "SELECT 'Блюдо ' || (n / 5), CASE WHEN n % 5 = 0 THEN '200' END, "
                              "CASE WHEN n % 5 = 0 THEN '0' ELSE n % 5 END, "
                              "CASE WHEN n % 5 = 0 THEN NULL ELSE (n % %5) + 1 END, "
                              "CASE WHEN n % 5 = 0 THEN 'bld' ELSE 'pro' END, '10,5', '8', 'Продукт ' || n FROM c;")
                   .arg(data::quoteName(ctx.paths.tables.tableBlBases), name, table)
                   .arg(rows - 1)
                   .arg(kProducts));
    }
};

// --- (a) opening the window ---

Env &openingEnv(int totalRows)
{
    static std::map<int, Env *> envs;
    Env *&e = envs[totalRows];
    if (!e) {
        e = &benchsupport::keepUntilExit<Env>();
        for (int b = 1; b <= kBases; ++b)
            e->dishBase(QStringLiteral("База %1").arg(b), QStringLiteral("bl_%1").arg(b), totalRows / kBases);
    }
    return *e;
}

double openWindowNs(Env &e)
{
    QElapsedTimer t;
    t.start();
    auto w = std::make_unique<menu::MenuWindow>(e.ctx);
    const QModelIndex root = w->recipeModel()->rootIndex();
    benchmark::DoNotOptimize(w->recipeModel()->rowCount(root));
    const double ns = double(t.nsecsElapsed());
    check(w->recipeModel()->rowCount(root) == kBases && e.dialogs.boxes.isEmpty(), "window did not open cleanly");
    return ns;
}

// Both sizes in turn within one run; "ratio" is the time on 1 000 000 rows over the time on 1 000.
void BM_OpenWindowOnLargeBases(benchmark::State &state)
{
    Env &small = openingEnv(1000);
    Env &large = openingEnv(1000000);
    benchsupport::interleave(
        state, "rows_1000000_ms", [&] { return openWindowNs(large); }, "rows_1000_ms",
        [&] { return openWindowNs(small); }, 1.5);
}
BENCHMARK(BM_OpenWindowOnLargeBases)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- (b) first selection of a dish base ---

Env &selectionEnv()
{
    static Env *e = nullptr;
    if (!e) {
        e = &benchsupport::keepUntilExit<Env>();
        e->dishBase(QStringLiteral("Большая база"), QStringLiteral("bl_big"), kSelectionDishes * 5);
    }
    return *e;
}

// Floor: one forward-only query of the base's dish rows, their texts given to a string-list model in one reset.
double bareSelectionNs(Env &e, QStringListModel &model)
{
    model.setStringList({});
    QElapsedTimer t;
    t.start();
    QSqlQuery q(e.db(3));
    q.setForwardOnly(true);
    check(q.exec(QStringLiteral("SELECT l1, l2 FROM bl_big WHERE l15 LIKE '%bld%'")), "bare dish query");
    QStringList texts;
    while (q.next())
        texts << q.value(0).toString() + QStringLiteral("     [") + q.value(1).toString() + QLatin1Char(']');
    model.setStringList(texts);
    const double ns = double(t.nsecsElapsed());
    check(texts.size() == kSelectionDishes, "bare dish count");
    return ns;
}

double windowSelectionNs(menu::MenuWindow &w)
{
    w.buildRecipeTree();
    menu::TreeView *tree = w.recipeTree();
    menu::RecipeTreeModel *model = w.recipeModel();
    const QModelIndex base = model->index(0, 0, model->rootIndex());
    QElapsedTimer t;
    t.start();
    tree->select(base);
    const double ns = double(t.nsecsElapsed());
    check(model->rowCount(base) == kSelectionDishes, "window dish count");
    return ns;
}

void BM_FirstSelectionOfALargeBase(benchmark::State &state)
{
    Env &e = selectionEnv();
    menu::MenuWindow w(e.ctx);
    w.resize(800, 600);
    w.show();
    QStringListModel model;
    QListView bare;
    bare.setModel(&model);
    bare.resize(400, 600);
    bare.show();
    benchsupport::interleave(
        state, "window_ms", [&] { return windowSelectionNs(w); }, "bare_ms", [&] { return bareSelectionNs(e, model); },
        2.0);
    check(e.dialogs.boxes.isEmpty(), "messages during selection");
}
BENCHMARK(BM_FirstSelectionOfALargeBase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- (c) adding a dish ---

const QString kDish = QStringLiteral("Рагу овощное");

Env &addingEnv()
{
    static Env *e = nullptr;
    if (!e) {
        e = &benchsupport::keepUntilExit<Env>();
        const QString products = data::quoteName(e->ctx.paths.tables.tbProd);
        const QString prices = data::quoteName(e->ctx.paths.tables.tbProdCalc);
        e->run(2, QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Потери%3) "
                                 "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %2) "
                                 "SELECT n, 'Продукт ' || n, 'Продукт ' || n, CASE WHEN n % 10 = 0 THEN 1 ELSE 0 END, "
                                 "80 FROM c;")
                      .arg(products)
                      .arg(kProducts)
                      .arg(kMonth));
        e->run(1, QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, ID_Real, Price, Nac) "
                                 "WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < %2) "
                                 "SELECT n / %3 + 1, CASE WHEN n % %3 = 0 THEN 1 ELSE 0 END, "
                                 "CASE WHEN n % %3 = 0 THEN NULL ELSE n % %3 END, "
                                 "CASE WHEN n % %3 = 0 THEN 0.1 + (n % 97) / 100.0 END, "
                                 "CASE WHEN n % %3 = 0 THEN 5 ELSE 10 + n % %3 END FROM c;")
                      .arg(prices)
                      .arg(kProducts * kPriceRowsPerProduct - 1)
                      .arg(kPriceRowsPerProduct));
        // A base of 2 000 other rows and the dish of 20 lines whose products are spread over the table.
        e->dishBase(QStringLiteral("Сборник рецептур"), QStringLiteral("bl_main"), 2000);
        QString lines = QStringLiteral("INSERT INTO bl_main (l1, l2, l3, l13, l15) VALUES ('%1', '150/50', '77', "
                                       "'0', 'bld');\n")
                            .arg(kDish);
        for (int i = 1; i <= kLines; ++i)
            lines += QStringLiteral("INSERT INTO bl_main (l1, l13, l14, l15, l17, l18, l20, l21) VALUES "
                                    "('%1', '%2', '%3', 'pro%2', '%4', '%5', 'П%2', 'Продукт %3');\n")
                         .arg(kDish)
                         .arg(i)
                         .arg(i * 2477 % kProducts + 1)
                         .arg(QStringLiteral("12,5"), QStringLiteral("10"));
        e->run(3, lines);
    }
    return *e;
}

// The floor: the queries adding needs, on the same connections, each prepared once and reused (the least
// reads that give the same dish: the header, the product rows, the catalogue for the base's name, per line
// the price row and the point-of-sale rule, and the products' seasonal columns in one statement).
const benchsupport::AddDishQueries kAddQueries{
    QStringLiteral("SELECT l1, l3, l2 FROM bl_main WHERE l1 = ? AND l2 <> '' AND l13 = '0'"),
    QStringLiteral("SELECT l14, l17, l18, l20, l21 FROM bl_main WHERE l1 = ? AND l15 LIKE 'pro%'"),
    QStringLiteral("SELECT * FROM Base_ID"),
    QStringLiteral("SELECT Price, Nac, EdI FROM dt102 WHERE KodProd = ? AND ID_Sel > 0"),
    QStringLiteral("SELECT Nac FROM dt102 WHERE ID_Real = ? AND KodProd = ?"),
    QStringLiteral("SELECT Код, l72, Потери%1 FROM dt010 WHERE Код IN (%2) ORDER BY Код, rowid")};

void BM_AddDishOfTwentyLines(benchmark::State &state)
{
    Env &e = addingEnv();
    benchsupport::BareAddDish bare(e.ctx, kAddQueries, kLines, kMonth, true);
    benchsupport::interleave(
        state, "add_ms", [&] { return benchsupport::addDishNs(e.ctx, e.dialogs, kDish, kLines); }, "bare_ms",
        [&] { return bare.addNs(kDish, 2); }, 1.5);
}
BENCHMARK(BM_AddDishOfTwentyLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

NORVENA_BENCH_MAIN()
