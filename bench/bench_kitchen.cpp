// The program on a real kitchen's data (bench/kitchen_data.h: 100 000 products, 1 000 000 price rows, 300
// points of sale, two dish bases of 9 999 dishes / 210 000 rows, 1 000 000 stored-menu rows in 250 menus),
// each operation beside a bare floor that does the same reads with the same indexes through plain QSqlQuery
// (and plain widgets where the operation fills some), or beside itself on small data, the two sides in turn
// within each iteration:
//   start-up to the main window, 1 000 000 stored rows / none                      <= 1.2x
//   opening the menu window, 1 000 000 stored rows / floor                         <= 2x
//   opening the menu window, 1 000 000 stored rows / 1 000 stored rows             <= 1.1x
//   expanding a base of 9 999 dishes the first time / floor                        <= 1.5x
//   adding a dish of 20 lines from a base of 210 000 rows / floor                  <= 1.5x
//   storing a menu of 200 dishes (4 000 rows) beside 1 000 000 stored rows / floor <= 2x
//   loading it again / floor                                                       <= 3x
//   a new markup rule on 1 000 000 price rows / a bare insert                      <= 3x
//   opening the product picker over 100 000 products / over 1 000                  <= 1.2x
// The data are generated once into build/bench-data (about 250 MB, a minute or two) and reused.
#include "bench_add_dish.h"
#include "bench_program.h"
#include "bench_support.h"
#include "kitchen_data.h"

#include "data/connection_registry.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "menu/menu_window.h"
#include "menu/recipe_tree_model.h"
#include "menu/tree_view.h"
#include "model/menu_model.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "products/markup_rules.h"
#include "products/product_card.h"
#include "products/product_picker_window.h"
#include "startup/app_context.h"
#include "startup/main_window.h"
#include "startup/startup_sequence.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringListModel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using benchsupport::check;

const QString &folder()
{
    // The static is initialised on the first call, which is when the data may be generated; later
    // calls return the stored path. A benchmark should therefore reach this before its clock
    // starts.
    static const QString f = kitchen::dataFolder(QStringLiteral(NORVENA_BINARY_DIR "/bench-data"));
    return f;
}

// A running program on the kitchen folder, started as main() starts it, with a chosen calculation and
// product file.
struct Program {
    // The dialogs and settings stand before ctx because ctx is constructed from them; members are
    // destroyed in reverse order, so both outlive it.
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx{dialogs, settings};

    Program(const QString &calcFile, const QString &prodFile)
    {
        // Both file names are in the settings before startup::Main runs, since the connections it
        // opens depend on the chosen files.
        settings.setValue(QStringLiteral("Calc"), QStringLiteral("NameBase"), calcFile);
        settings.setValue(QStringLiteral("Prod"), QStringLiteral("dbProd"), prodFile);
        startup::ProcessFacts facts;
        facts.programFolder = folder();
        facts.arguments = {QStringLiteral("--dir=") + folder()};
        check(startup::Main(ctx, facts).kind == startup::StartupDecision::ShowMainWindow, "start-up failed");
        check(dialogs.boxes.isEmpty(), "messages at start-up");
        // Fixes the day within kitchen::kMonth, the month whose loss column the bare dish queries
        // read, so results do not depend on when the benchmark runs. It is set after Main, so
        // start-up itself still runs with the context's own date.
        ctx.today = [] { return QDate(2024, kitchen::kMonth, 15); };
    }
    QSqlDatabase db(int connection) const
    {
        // The false keeps Qt from opening a closed connection by itself. In the queries below, 1
        // reaches stored menus, prices and points of sale, 2 the products and 3 the dish bases.
        return QSqlDatabase::database(ctx.registry.sqlConnectionName(connection), false);
    }
};

// Starts one program per pair of files and hands the same one out afterwards, for example under
// the key "db101.mdb|db011.MDB". Benchmarks on the same pair thus share its menu and recorded
// messages, so each has to leave no message boxes behind for the next one's checks.
Program &program(const QString &calcFile, const QString &prodFile = QStringLiteral("db011.MDB"))
{
    static std::map<QString, Program *> byFiles;
    // Indexing the map inserts a null pointer for a new key; the reference lets the assignment
    // below fill that same entry.
    Program *&p = byFiles[calcFile + QLatin1Char('|') + prodFile];
    if (!p)
        p = &benchsupport::keepUntilExit<Program>(calcFile, prodFile);
    return *p;
}

Program &full()
{
    return program(QStringLiteral("db101.mdb"));
}

// Runs both sides in turn each iteration, the first in the order alternating, and reports their times and
// the ratio first / second.
void compare(benchmark::State &state, const char *firstName, const std::function<double()> &first,
             const char *secondName, const std::function<double()> &second, double limit)
{
    benchsupport::interleave(state, firstName, first, secondName, second, limit);
}

// --- start-up ---

double startUpNs(const QString &calcFile)
{
    // The clock is read after the inner block closes, so the figure covers tearing down the window
    // and the program as well as starting them. The window is declared second and so is destroyed
    // first, while the context it was built on still exists.
    QElapsedTimer t;
    t.start();
    {
        Program p(calcFile, QStringLiteral("db011.MDB"));
        startup::MainWindow w(p.ctx);
        w.show();
        // Handles the events that showing the window has queued; without this the work done in
        // response to them would be left out of the time.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.isVisible());
    }
    return double(t.nsecsElapsed());
}

void BM_StartUp(benchmark::State &state)
{
    // Makes sure the data folder exists before the first timed start-up, as generating it can take
    // minutes.
    folder();
    compare(
        state, "stored_1000000_ms", [] { return startUpNs(QStringLiteral("db101.mdb")); }, "stored_none_ms",
        [] { return startUpNs(QStringLiteral("db101_empty.mdb")); }, 1.2);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- opening the menu window ---

double openMenuWindowNs(Program &p)
{
    return benchsupport::elapsedNs([&] {
        auto w = std::make_unique<menu::MenuWindow>(p.ctx);
        w->show();
        QCoreApplication::processEvents();
        const QModelIndex root = w->recipeModel()->rootIndex();
        check(w->recipeModel()->rowCount(root) == 2 && p.dialogs.boxes.isEmpty(), "menu window did not open cleanly");
    });
}

// The same reads in plain queries into plain controls of the same kinds: the dates from the index, the
// points of sale, the catalogue; two lists, two trees, buttons and labels.
double bareMenuWindowNs(Program &p)
{
    return benchsupport::elapsedNs([&] {
        auto w = std::make_unique<QWidget>();
        // The layout belongs to the widget, and widgets added to it become the widget's children,
        // so the one unique_ptr frees all of these controls.
        auto *layout = new QVBoxLayout(w.get());
        auto *dates = new QComboBox;
        auto *points = new QComboBox;
        auto *recipes = new QTreeWidget;
        auto *menuTree = new QTreeWidget;
        for (QWidget *c : std::initializer_list<QWidget *>{
                 new QLabel(QStringLiteral("Дата")), points, dates, new QPushButton(QStringLiteral("Загрузить меню")),
                 recipes, new QPushButton(QStringLiteral(">")), new QPushButton(QStringLiteral("<")), menuTree,
                 new QLineEdit})
            layout->addWidget(c);
        QSqlQuery q(p.db(1));
        q.setForwardOnly(true);
        // Finds the first row, in order of date and point of sale, that meets a condition. With an
        // index in that order this is a short lookup and not a scan.
        const QString next = QStringLiteral("(SELECT rowid FROM Menu WHERE %1 ORDER BY Date, ID_Real LIMIT 1)");
        // Walks the distinct pairs of date and point by jumping from one to the next. It tries the
        // next point of the same date, then the next date; a NULL point sorts first, so from there
        // any non-NULL point of that date comes next. With points 1, 1, 2 on day A and 1 on day B
        // it visits A/1, A/2, B/1. After the last pair the lookup gives NULL, which joins no row
        // and ends the recursion.
        check(q.exec(QStringLiteral("WITH RECURSIVE pairs(id) AS (SELECT %1 UNION ALL SELECT CASE WHEN p.ID_Real IS "
                                    "NULL THEN coalesce(%2, %4) ELSE coalesce(%3, %4) END FROM pairs d JOIN Menu p ON "
                                    "p.rowid = d.id) SELECT p.Date FROM pairs d JOIN Menu p ON p.rowid = d.id")
                         .arg(next.arg(QStringLiteral("Date > ''")),
                              next.arg(QStringLiteral("Date = p.Date AND ID_Real IS NOT NULL")),
                              next.arg(QStringLiteral("Date = p.Date AND ID_Real > p.ID_Real")),
                              next.arg(QStringLiteral("Date > p.Date")))),
              "bare dates");
        // The query yields one row per pair, so a date with two points of sale fills two entries.
        while (q.next())
            dates->addItem(q.value(0).toString());
        check(q.exec(QStringLiteral("SELECT l1 FROM dt103")), "bare points");
        while (q.next())
            points->addItem(q.value(0).toString());
        QSqlQuery c(p.db(3));
        c.setForwardOnly(true);
        check(c.exec(QStringLiteral("SELECT BD_Name FROM Base_ID")), "bare catalogue");
        auto *root = new QTreeWidgetItem(QStringList{QStringLiteral("Основная база НВ")});
        recipes->addTopLevelItem(root);
        while (c.next())
            root->addChild(new QTreeWidgetItem(QStringList{c.value(0).toString()}));
        root->setExpanded(true);
        menuTree->addTopLevelItem(new QTreeWidgetItem(QStringList{kitchen::kMenuName}));
        w->show();
        QCoreApplication::processEvents();
    });
}

void BM_OpenMenuWindow(benchmark::State &state)
{
    // Fetched before the comparison, so starting the program is not part of either side.
    Program &p = full();
    compare(
        state, "stored_1000000_ms", [&] { return openMenuWindowNs(p); }, "bare_ms", [&] { return bareMenuWindowNs(p); },
        2.0);
}
BENCHMARK(BM_OpenMenuWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Floor: the same window over a calculation file of 1 000 stored rows with the same 250 dates, points of sale
// and catalogue; it shows exactly what the window on 1 000 000 rows shows, so nothing less can give the same
// window, and whatever more the large file takes is growth with rows the window never shows.
void BM_OpenMenuWindowOverStoredRows(benchmark::State &state)
{
    Program &large = full();
    Program &small = program(QStringLiteral("db101_small.mdb"));
    compare(
        state, "stored_1000000_ms", [&] { return openMenuWindowNs(large); }, "stored_1000_ms",
        [&] { return openMenuWindowNs(small); }, 1.1);
}
BENCHMARK(BM_OpenMenuWindowOverStoredRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- expanding a base the first time ---

// The base's dishes read, sorted and put into the tree's model, the view laid out down to the last dish.
double expandBaseNs(menu::MenuWindow &w)
{
    w.buildRecipeTree();
    menu::TreeView *tree = w.recipeTree();
    menu::RecipeTreeModel *model = w.recipeModel();
    const QModelIndex base = model->index(0, 0, model->rootIndex());
    const double ns = benchsupport::elapsedNs([&] {
        tree->select(base);
        tree->expand(base);
        tree->scrollTo(model->index(kitchen::kDishes - 1, 0, base));
    });
    check(model->rowCount(base) == kitchen::kDishes, "dish count");
    return ns;
}

// Floor: one forward-only query of the base's dish rows in the order shown, their texts given to a string-list
// model in one reset, and a view of it laid out down to the last row; the least that shows the same 9 999
// dishes through a model, as it reads each dish once and resets the model once.
double bareExpandBaseNs(Program &p, QStringListModel &model, QListView &view)
{
    model.setStringList({});
    return benchsupport::elapsedNs([&] {
        QSqlQuery q(p.db(3));
        q.setForwardOnly(true);
        check(q.exec(QStringLiteral("SELECT l1, l2 FROM bl_1 WHERE l15 LIKE '%bld%' ORDER BY l1")), "bare dishes");
        QStringList texts;
        while (q.next())
            texts << q.value(0).toString() + QStringLiteral("     [") + q.value(1).toString() + QLatin1Char(']');
        model.setStringList(texts);
        view.scrollTo(model.index(int(texts.size()) - 1));
        check(texts.size() == kitchen::kDishes, "bare dish count");
    });
}

void BM_ExpandBase(benchmark::State &state)
{
    Program &p = full();
    menu::MenuWindow w(p.ctx);
    w.resize(800, 600);
    w.show();
    QStringListModel model;
    QListView bare;
    bare.setUniformItemSizes(true);
    bare.setModel(&model);
    bare.resize(400, 600);
    bare.show();
    compare(
        state, "window_ms", [&] { return expandBaseNs(w); }, "bare_ms",
        [&] { return bareExpandBaseNs(p, model, bare); }, 1.5);
    check(p.dialogs.boxes.isEmpty(), "messages while expanding");
}
BENCHMARK(BM_ExpandBase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- adding a dish ---

const QString kDish = QStringLiteral("Блюдо 5000");
// Used on both sides: as the point of sale the dish is added for, and as ID_Real in the bare
// markup query.
constexpr int kPoint = 2;

double addDishNs(Program &p)
{
    p.ctx.menu.reset(p.ctx.menuVariants);
    int k = 0;
    const double ns =
        benchsupport::elapsedNs([&] { k = menu::addDishToMenu(p.ctx, kDish, QStringLiteral("bl_1"), 0, 1, kPoint); });
    check(k == 1 && p.ctx.menu.lines(1).size() == kitchen::kLinesPerDish && p.ctx.menu.dishCost(1) > 0,
          "dish not added");
    check(p.dialogs.boxes.isEmpty(), "messages while adding");
    return ns;
}

// The floor: the queries adding needs, each prepared once on the program's connections and reused, so that
// a dish costs only the reads themselves (the header, the product rows, the catalogue for the base's name,
// per line the price row and the point of sale's rule, and the products' seasonal columns in one statement).
const benchsupport::AddDishQueries kAddQueries{
    QStringLiteral("SELECT l1, l3, l2 FROM bl_1 WHERE l1 = ? AND l2 <> '' AND l13 = '0'"),
    QStringLiteral("SELECT l14, l17, l18, l20, l21 FROM bl_1 WHERE l1 = ? AND l15 LIKE 'pro%'"),
    QStringLiteral("SELECT * FROM Base_ID"),
    QStringLiteral("SELECT Price, Nac, EdI FROM dt102 WHERE KodProd = ? AND ID_Sel > 0"),
    QStringLiteral("SELECT Nac FROM dt102 WHERE ID_Real = ? AND KodProd = ?"),
    QStringLiteral("SELECT Код, l72, Потери%1 FROM dt010 WHERE Код IN (%2) ORDER BY Код, rowid")};

void BM_AddDish(benchmark::State &state)
{
    Program &p = full();
    benchsupport::BareAddDish bare(p.ctx, kAddQueries, kitchen::kLinesPerDish, kitchen::kMonth, true);
    compare(
        state, "add_ms", [&] { return addDishNs(p); }, "bare_ms", [&] { return bare.addNs(kDish, kPoint); }, 1.5);
}
BENCHMARK(BM_AddDish)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- storing and loading a menu of 200 dishes ---

const QString kStoreDate = QStringLiteral("31.12.2024");

// The program holds a stored menu of 200 dishes of 20 lines, loaded from the file.
void holdMenu(Program &p)
{
    QStringList names;
    check(menu::loadStoredMenu(p.ctx, kitchen::menuDate(0), kitchen::menuPoint(0), names).has_value(), "load");
    check(p.ctx.menu.variant(1).dishes.size() == kitchen::kDishesPerMenu, "stored dishes");
}

double storeNs(Program &p)
{
    const menu::AskReplace replace = [](const menu::ReplaceQuestion &) {
        return true;
    }; // from the second time on, the stored one is replaced
    const double ns = benchsupport::elapsedNs([&] {
        check(menu::storeVariant(p.ctx, kStoreDate, 1, 1, replace) == menu::StoreResult::Stored, "not stored");
    });
    p.dialogs.answers.clear();
    p.dialogs.boxes.clear();
    return ns;
}

// The same writes in plain statements: the check for a stored menu, then in one transaction its delete and
// one prepared insert per row.
double bareStoreNs(Program &p)
{
    model::MenuModel &m = p.ctx.menu;
    return benchsupport::elapsedNs([&] {
        QSqlDatabase db = p.db(1);
        QSqlQuery exists(db);
        exists.setForwardOnly(true);
        exists.prepare(QStringLiteral("SELECT ID FROM Menu WHERE ID_Real = ? AND Date = ? AND NameMenu = ?"));
        const QVariantList key{1, kStoreDate, m.variantName(1)};
        for (const QVariant &v : key)
            exists.addBindValue(v);
        check(exists.exec(), "bare check");
        const bool stored = exists.next();
        exists.finish();
        db.transaction();
        QSqlQuery q(db);
        if (stored) {
            q.prepare(QStringLiteral("DELETE FROM Menu WHERE ID_Real = ? AND Date = ? AND NameMenu = ?"));
            for (const QVariant &v : key)
                q.addBindValue(v);
            check(q.exec(), "bare delete");
        }
        q.prepare(
            QStringLiteral("INSERT INTO Menu (ID_Real, Date, NameMenu, BaseName, NameBl, Code_Dish, Out, Kol, "
                           "KodProd, Price, Brutto, Netto, SN, FN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?)"));
        for (const model::DishEntry &dish : m.variant(1).dishes) {
            for (const model::DishLine &line : m.lines(dish.id)) {
                q.bindValue(0, key[0]);
                q.bindValue(1, key[1]);
                q.bindValue(2, key[2]);
                q.bindValue(3, line.baseName);
                q.bindValue(4, dish.name);
                q.bindValue(5, dish.code);
                q.bindValue(6, dish.output.toDouble());
                q.bindValue(7, dish.extraMarkup);
                q.bindValue(8, line.productCode);
                q.bindValue(9, line.cost);
                q.bindValue(10, line.gross);
                q.bindValue(11, line.net);
                q.bindValue(12, line.shortName);
                q.bindValue(13, line.fullName);
                check(q.exec(), "bare insert");
            }
        }
        db.commit();
    });
}

void BM_StoreMenu(benchmark::State &state)
{
    Program &p = full();
    // Both sides write out the menu held in memory, so it has to be loaded before the comparison.
    holdMenu(p);
    compare(
        state, "store_ms", [&] { return storeNs(p); }, "bare_ms", [&] { return bareStoreNs(p); }, 2.0);
}
BENCHMARK(BM_StoreMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double reloadNs(Program &p)
{
    return benchsupport::elapsedNs([&] { holdMenu(p); });
}

// The same reads: the stored variant names of the date, then the rows of the variant in stored order,
// grouped into dishes by their values.
double bareReloadNs(Program &p)
{
    return benchsupport::elapsedNs([&] {
        QSqlQuery names(p.db(1));
        names.setForwardOnly(true);
        names.prepare(QStringLiteral("SELECT NameMenu, MIN(ID) AS FirstID FROM Menu WHERE Date = ? AND ID_Real = ? "
                                     "AND NameMenu IS NOT NULL GROUP BY NameMenu ORDER BY FirstID"));
        names.addBindValue(kitchen::menuDate(0));
        names.addBindValue(kitchen::menuPoint(0));
        check(names.exec() && names.next(), "bare names");
        const QString name = names.value(0).toString();
        QSqlQuery rows(p.db(1));
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral("SELECT BaseName, NameBl, Code_Dish, Out, Kol, KodProd, Price, Brutto, Netto, SN, "
                                    "FN FROM Menu WHERE Date = ? AND ID_Real = ? AND NameMenu = ? ORDER BY ID, "
                                    "BaseName"));
        rows.addBindValue(kitchen::menuDate(0));
        rows.addBindValue(kitchen::menuPoint(0));
        rows.addBindValue(name);
        check(rows.exec(), "bare rows");
        QHash<QString, std::vector<model::DishLine>> dishes;
        while (rows.next()) {
            const QString key = rows.value(0).toString() + QChar(0x1f) + rows.value(1).toString() + QChar(0x1f) +
                                rows.value(2).toString() + QChar(0x1f) + rows.value(3).toString() + QChar(0x1f) +
                                rows.value(4).toString();
            model::DishLine line;
            line.productCode = rows.value(5).toInt();
            line.cost = rows.value(6).toDouble();
            line.gross = rows.value(7).toDouble();
            line.net = rows.value(8).toDouble();
            line.shortName = rows.value(9).toString();
            line.fullName = rows.value(10).toString();
            dishes[key].push_back(line);
        }
        check(dishes.size() == kitchen::kDishesPerMenu, "bare dishes");
    });
}

void BM_ReloadMenu(benchmark::State &state)
{
    Program &p = full();
    compare(
        state, "reload_ms", [&] { return reloadNs(p); }, "bare_ms", [&] { return bareReloadNs(p); }, 3.0);
}
BENCHMARK(BM_ReloadMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- a new markup rule ---

constexpr int kRuleProduct = 54321;
constexpr int kRulePoint = 300; // a point of sale that product has no rule for

// Deletes just this pair of product and point, so the generated rules stay as they are.
void removeNewRules(Program &p)
{
    QSqlQuery q(p.db(1));
    check(
        q.exec(
            QStringLiteral("DELETE FROM dt102 WHERE KodProd = %1 AND ID_Real = %2").arg(kRuleProduct).arg(kRulePoint)),
        "cleaning");
}

double newRuleNs(Program &p)
{
    const double ns =
        benchsupport::elapsedNs([&] { products::storeMarkupRule(p.ctx, kRuleProduct, 0, std::nullopt, kRulePoint); });
    check(p.dialogs.boxes.isEmpty(), "messages with the new rule");
    removeNewRules(p);
    return ns;
}

double bareInsertNs(Program &p)
{
    const double ns = benchsupport::elapsedNs([&] {
        // No transaction is opened, so SQLite commits this insert by itself, and the floor
        // includes that commit along with preparing the statement.
        QSqlQuery q(p.db(1));
        q.prepare(QStringLiteral("INSERT INTO dt102 (KodProd, ID_Real, Date) VALUES (?, ?, ?)"));
        q.addBindValue(kRuleProduct);
        q.addBindValue(kRulePoint);
        q.addBindValue(QStringLiteral("2024-03-15"));
        check(q.exec(), "bare insert");
    });
    removeNewRules(p);
    return ns;
}

void BM_NewMarkupRule(benchmark::State &state)
{
    Program &p = full();
    // The data folder is reused between runs, so a rule left by an interrupted one is removed
    // first.
    removeNewRules(p);
    compare(
        state, "rule_ms", [&] { return newRuleNs(p); }, "bare_insert_ms", [&] { return bareInsertNs(p); }, 3.0);
}
BENCHMARK(BM_NewMarkupRule)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- the product picker ---

double openPickerNs(Program &p)
{
    products::ProductCursor cursor(p.ctx);
    cursor.open();
    return benchsupport::elapsedNs([&] {
        auto *picker = new products::ProductPickerWindow(p.ctx, cursor, [] {});
        picker->show();
        QCoreApplication::processEvents();
        check(picker->entryCount() > 0, "picker empty");
        picker->hide();
        delete picker;
    });
}

void BM_OpenProductPicker(benchmark::State &state)
{
    Program &large = full();
    // Uses the same calculation file as the large program, so the two sides differ in the product
    // file alone.
    Program &small = program(QStringLiteral("db101.mdb"), QStringLiteral("db011_small.MDB"));
    compare(
        state, "products_100000_ms", [&] { return openPickerNs(large); }, "products_1000_ms",
        [&] { return openPickerNs(small); }, 1.2);
}
BENCHMARK(BM_OpenProductPicker)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

NORVENA_BENCH_MAIN()
