// The bases on a PostgreSQL server over the loopback (a private cluster started for the run), each
// measured beside its bare counterpart on the same server in the same run:
// (a) a walk of 100 000 rows with three field reads a row against a bare QSqlQuery walk;
// (b) adding a dish of 20 lines (50 000 products, 200 000 price rows) against the bare queries it needs;
// (c) storing a menu of 200 dishes (1 000 rows) over a stored one against a bare transaction of the same
//     delete and inserts.
// Adding and storing run as the program runs a command, in one turn of the event loop (the schema of the
// bases is compared with the server's catalogue once per command).
#include "bench_add_dish.h"
#include "bench_program.h"
#include "bench_support.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "importer/to_server.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "model/menu_model.h"
#include "pg_cluster.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "startup/app_context.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kRows = 100000;
constexpr int kProducts = 50000;
// One price row and three markup rows, one for each of the three points of sale made in Env.
constexpr int kPriceRowsPerProduct = 4;
constexpr int kLines = 20;
// The month appears in two places that must agree: the loss column filled in the product table and
// the date the program takes for today.
constexpr int kMonth = 3;
constexpr int kMenuDishes = 200;
constexpr int kMenuLines = 5;
const QString kDish = QStringLiteral("Рагу овощное");
const QString kDate = QStringLiteral("22.12.2026");

using benchsupport::check;

// Runs f as the program runs a user's command: in one turn of the event loop, after it has waited.
template <typename F> void asCommand(F &&f)
{
    QEventLoop loop;
    // The zero timer fires only once exec is running, so f runs inside the loop. Taking f by
    // reference is enough because exec does not return before quit, which comes after f has
    // finished.
    QTimer::singleShot(0, &loop, [&] {
        f();
        loop.quit();
    });
    loop.exec();
}

// A program on the server: the bases of a fresh folder moved onto a new database and opened as start-up
// opens them, with the data of the three measurements made on the server itself.
struct Env {
    QTemporaryDir dir;
    // ctx is built from references to dialogs and settings, so both must stay declared above it:
    // members are made in this order and destroyed in the reverse.
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx{dialogs, settings};
    // The cluster is shared and not owned here; Env only makes a database of its own on it.
    testing::PgCluster *pg = nullptr;
    QString database;

    Env()
    {
        pg = testing::PgCluster::shared();
        check(pg != nullptr, "no PostgreSQL cluster");
        ctx.paths.dataFolder = dir.path() + QStringLiteral("/NV_Bases");
        data::createDataFolder(ctx.paths.dataFolder, ctx.paths.baseSubfolder, ctx.paths.templatesSubfolder,
                               ctx.paths.files, ctx.paths.tables);
        database = pg->createDatabase();
        const QString connection = pg->connectionString(database);
        importer::ServerCopyReport report;
        check(importer::copyToServer(ctx.paths.dataFolder, connection, {}, report), "copy to the server");
        pg->exec(database, QStringLiteral("CREATE TABLE calc.goods (\"ID\" integer PRIMARY KEY, \"Name\" text, "
                                          "\"Price\" double precision, \"Kol\" integer);\n"
                                          "INSERT INTO calc.goods SELECT n, 'Продукт ' || n, n * 0.25, n % 17 FROM "
                                          "generate_series(1, %1) n;\n"
                                          "INSERT INTO calc.dt103 (l1) VALUES ('Столовая'), ('Кафе'), ('Буфет');\n"
                                          "INSERT INTO prod.dt010 (\"Код\", \"Имя\", \"Имя2\", l72, \"Потери%3\") "
                                          "SELECT n, 'Продукт ' || n, 'Продукт ' || n, CASE WHEN n % 10 = 0 THEN 1 "
                                          "ELSE 0 END, 80 FROM generate_series(1, %2) n;\n"
                                          "INSERT INTO calc.dt102 (\"KodProd\", \"ID_Sel\", \"ID_Real\", \"Price\", "
                                          "\"Nac\") SELECT n / %4 + 1, CASE WHEN n % %4 = 0 THEN 1 ELSE 0 END, CASE "
                                          "WHEN n % %4 = 0 THEN NULL ELSE n % %4 END, CASE WHEN n % %4 = 0 THEN 0.1 "
                                          "+ (n % 97) / 100.0 END, CASE WHEN n % %4 = 0 THEN 5 ELSE 10 + n % %4 END "
                                          "FROM generate_series(0, %5) n;\n"
                                          "ANALYZE")
                               .arg(kRows)
                               .arg(kProducts)
                               .arg(kMonth)
                               .arg(kPriceRowsPerProduct)
                               .arg(kProducts * kPriceRowsPerProduct - 1));
        ctx.paths.server = connection;
        ctx.registry.setServer({connection, {}});
        ctx.registry.setCatalogueTable(ctx.paths.tables.tableBlBases);
        ctx.registry.init();
        ctx.registry.openServer(QStringLiteral("calc"), ctx.paths.tables.tbNakl);
        ctx.registry.openServer(QStringLiteral("prod"), ctx.paths.tables.tbProd);
        ctx.registry.openServer(QStringLiteral("bl"), ctx.paths.tables.tableBlBases);
        ctx.menuVariants = {QStringLiteral("Основное"), QStringLiteral("Диетическое")};
        ctx.today = [] { return QDate(2024, kMonth, 15); };
        // a dish base of 2 000 other rows and the dish of 20 lines whose products are spread over the table
        for (const QString &statement : data::splitSqlScript(data::dishBaseSql(QStringLiteral("bl_main"))))
            ctx.registry.execute(3, statement);
        ctx.registry.execute(3, QStringLiteral("INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Сборник "
                                               "рецептур', 'bl_main')"));
        pg->exec(database, QStringLiteral("INSERT INTO bl.bl_main (l1, l2, l13, l14, l15, l17, l18, l21) SELECT "
                                          "'Блюдо ' || (n / 5), CASE WHEN n % 5 = 0 THEN '200' END, CASE WHEN n % 5 = "
                                          "0 THEN '0' ELSE (n % 5)::text END, CASE WHEN n % 5 = 0 THEN NULL ELSE "
                                          "((n % %1) + 1)::text END, CASE WHEN n % 5 = 0 THEN 'bld' ELSE 'pro' END, "
                                          "'10,5', '8', 'Продукт ' || n FROM generate_series(0, 1999) n")
                               .arg(kProducts));
        ctx.registry.execute(3,
                             QStringLiteral("INSERT INTO bl_main (l1, l2, l3, l13, l15) VALUES (?, '150/50', '77', "
                                            "'0', 'bld')"),
                             {kDish});
        for (int i = 1; i <= kLines; ++i)
            ctx.registry.execute(3,
                                 QStringLiteral("INSERT INTO bl_main (l1, l13, l14, l15, l17, l18, l20, l21) VALUES "
                                                "(?, ?, ?, ?, '12,5', '10', ?, ?)"),
                                 {kDish, QString::number(i), QString::number(i * 2477 % kProducts + 1),
                                  QStringLiteral("pro%1").arg(i), QStringLiteral("П%1").arg(i),
                                  QStringLiteral("Продукт %1").arg(i * 2477 % kProducts + 1)});
    }
    QSqlDatabase db(int connection) const
    {
        return QSqlDatabase::database(ctx.registry.sqlConnectionName(connection), false);
    }
};

Env &env()
{
    // Made on the heap, not as a plain static, so that it can be deleted while the Qt application
    // is shutting down. A static object would be destroyed after main, when the SQL connections it
    // holds have no application left.
    static Env *e = [] {
        auto *made = new Env;
        // env() is called here only at shutdown, when e already has its value. Calling it while e
        // is still being set would enter the same initialisation again.
        qAddPostRoutine([] { delete &env(); });
        return made;
    }();
    return *e;
}

// --- (a) the walk ---

// Floor: a forward-only QSqlQuery over the same table on the same connection, three values read a row; the
// least that brings the same 100 000 rows' values into the program, as it asks the server once and reads each
// value once. The rows as the server happens to have them, or in the stored (key) order the registry guarantees.
double bareWalk(const QSqlDatabase &db, bool inKeyOrder = false)
{
    return benchsupport::bareWalkGoods(db, inKeyOrder ? QStringLiteral("SELECT * FROM goods ORDER BY \"ID\"")
                                                      : QStringLiteral("SELECT * FROM goods"));
}

double registryWalk(data::ConnectionRegistry &r)
{
    r.select(QStringLiteral("1"));
    int rows = 0;
    const double sum = benchsupport::registryWalkGoods(r, &rows);
    check(rows == kRows, "walk count");
    return sum;
}

void BM_ServerWalkRatio(benchmark::State &state)
{
    Env &e = env();
    double bareNs = 0, orderedNs = 0, regNs = 0, bareCpu = 0, regCpu = 0;
    // the processor time of this thread too: what the walk costs the program apart from waiting for the server
    auto cpu = [] {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
    };
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        double c0 = cpu();
        const double a = bareWalk(e.db(1));
        bareCpu += cpu() - c0;
        bareNs += double(t.nsecsElapsed());
        t.start();
        benchmark::DoNotOptimize(bareWalk(e.db(1), true));
        orderedNs += double(t.nsecsElapsed());
        t.start();
        c0 = cpu();
        const double b = registryWalk(e.ctx.registry);
        regCpu += cpu() - c0;
        regNs += double(t.nsecsElapsed());
        check(a == b, "walks differ");
    }
    benchsupport::reportRatio(state, "registry_ms", regNs, "bare_ms", bareNs, 1.5);
    const double n = double(state.iterations());
    state.counters["bare_ordered_ms"] = orderedNs / n / 1e6;
    state.counters["ratio_ordered"] = regNs / orderedNs;
    state.counters["bare_cpu_ms"] = bareCpu / n / 1e6;
    state.counters["registry_cpu_ms"] = regCpu / n / 1e6;
}
BENCHMARK(BM_ServerWalkRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- (b) adding a dish ---

// The floor: the queries adding needs, on the same connections, written as the server reads them and
// prepared once on it, so that a dish costs only the round trips of the reads themselves.
const benchsupport::AddDishQueries kAddQueries{
    QStringLiteral("SELECT l1, l3, l2 FROM bl_main WHERE l1 = ? AND l2 <> '' AND l13 = '0'"),
    QStringLiteral("SELECT l14, l17, l18, l20, l21 FROM bl_main WHERE l1 = ? AND l15 ILIKE 'pro%'"),
    QStringLiteral("SELECT * FROM \"Base_ID\""),
    QStringLiteral("SELECT \"Price\", \"Nac\", \"EdI\" FROM dt102 WHERE \"KodProd\" = ? AND "
                   "\"ID_Sel\" > 0"),
    QStringLiteral("SELECT \"Nac\" FROM dt102 WHERE \"ID_Real\" = ? AND \"KodProd\" = ?"),
    QStringLiteral("SELECT \"Код\", l72, \"Потери%1\" FROM dt010 WHERE \"Код\" IN (%2) ORDER BY \"Код\", norvena_row")};

double addNs(Env &e)
{
    double ns = 0;
    // The time is the one addDishNs returns from inside the turn, so starting and leaving the
    // event loop is not counted.
    asCommand([&] { ns = benchsupport::addDishNs(e.ctx, e.dialogs, kDish, kLines); });
    return ns;
}

void BM_ServerAddDishOfTwentyLines(benchmark::State &state)
{
    Env &e = env();
    benchsupport::BareAddDish bare(e.ctx, kAddQueries, kLines, kMonth, false);
    benchsupport::interleave(
        state, "add_ms", [&] { return addNs(e); }, "bare_ms", [&] { return bare.addNs(kDish, 2); }, 3.0);
}
BENCHMARK(BM_ServerAddDishOfTwentyLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- (c) storing a menu ---

void composeMenu(model::MenuModel &m)
{
    m.reset({QStringLiteral("Основное")});
    for (int d = 1; d <= kMenuDishes; ++d) {
        const QString name = QStringLiteral("Блюдо %1").arg(d);
        QList<model::DishLine> lines;
        for (int l = 1; l <= kMenuLines; ++l) {
            model::DishLine p;
            p.productCode = l;
            p.fullName = QStringLiteral("Продукт %1").arg(l);
            p.shortName = QStringLiteral("Пр%1").arg(l);
            p.gross = 10 * l;
            p.net = 8 * l;
            p.dishName = name;
            p.output = QStringLiteral("250");
            p.baseName = QStringLiteral("Сборник");
            p.cost = 0.5 * l;
            lines.append(p);
        }
        model::DishEntry dish;
        dish.name = name;
        dish.output = QStringLiteral("250");
        dish.extraMarkup = 5;
        m.addDish(1, dish, lines);
    }
}

double bareStoreNs(Env &e)
{
    QSqlDatabase db = e.db(1);
    QElapsedTimer t;
    t.start();
    check(db.transaction(), "bare begin");
    QSqlQuery del(db);
    del.prepare(QStringLiteral("DELETE FROM \"Menu\" WHERE \"ID_Real\" = ? AND \"Date\" = ? AND \"NameMenu\" = ?"));
    del.addBindValue(1);
    del.addBindValue(kDate);
    del.addBindValue(QStringLiteral("Основное"));
    check(del.exec(), "bare delete");
    QSqlQuery ins(db);
    ins.prepare(
        QStringLiteral("INSERT INTO \"Menu\" (\"ID_Real\", \"Date\", \"NameMenu\", \"BaseName\", \"NameBl\", "
                       "\"Code_Dish\", \"Out\", \"Kol\", \"KodProd\", \"Price\", \"Brutto\", \"Netto\", \"SN\", "
                       "\"FN\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int d = 1; d <= kMenuDishes; ++d) {
        for (int l = 1; l <= kMenuLines; ++l) {
            const QVariantList values = {1,
                                         kDate,
                                         QStringLiteral("Основное"),
                                         QStringLiteral("Сборник"),
                                         QStringLiteral("Блюдо %1").arg(d),
                                         QString(),
                                         250.0,
                                         5.0,
                                         l,
                                         0.5 * l,
                                         10.0 * l,
                                         8.0 * l,
                                         QStringLiteral("Пр%1").arg(l),
                                         QStringLiteral("Продукт %1").arg(l)};
            for (int i = 0; i < values.size(); ++i)
                ins.bindValue(i, values[i]);
            check(ins.exec(), "bare insert");
        }
    }
    check(db.commit(), "bare commit");
    return double(t.nsecsElapsed());
}

double storeNs(Env &e)
{
    const menu::AskReplace replace = [](const menu::ReplaceQuestion &) { return true; };
    menu::StoreResult r{};
    double ns = 0;
    asCommand([&] {
        QElapsedTimer t;
        t.start();
        r = menu::storeVariant(e.ctx, kDate, 1, 1, replace);
        ns = double(t.nsecsElapsed());
    });
    check(r == menu::StoreResult::Stored, "menu not stored");
    e.dialogs.answers.clear();
    e.dialogs.boxes.clear();
    return ns;
}

void BM_ServerStoreMenuOfTwoHundredDishes(benchmark::State &state)
{
    Env &e = env();
    composeMenu(e.ctx.menu);
    double bareNs = 0, oursNs = 0;
    bool bareFirst = true;
    for (auto _ : state) {
        // each side replaces what the other stored: both find one stored menu of the same rows
        if (bareFirst)
            bareNs += bareStoreNs(e);
        oursNs += storeNs(e);
        if (!bareFirst)
            bareNs += bareStoreNs(e);
        bareFirst = !bareFirst;
    }
    QSqlQuery q(e.db(1));
    check(q.exec(QStringLiteral("SELECT count(*) FROM \"Menu\"")) && q.next() &&
              q.value(0).toInt() == kMenuDishes * kMenuLines,
          "stored rows");
    benchsupport::reportRatio(state, "store_ms", oursNs, "bare_ms", bareNs, 2.0);
}
BENCHMARK(BM_ServerStoreMenuOfTwoHundredDishes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

NORVENA_BENCH_MAIN()
