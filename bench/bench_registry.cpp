// The connection registry over a 100 000-row table of four columns, against bare Qt SQL queries on the
// same connection in the same run: a walk with three field reads a row, a query with a jump to the
// last row, and the memory a walk takes.
#include "bench_program.h"
#include "bench_support.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "platform/dialogs.h"
#include "registry_notices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kRows = 100000;

struct Fixture {
    QTemporaryDir dir;
    platform::RecordingDialogs dialogs;
    std::unique_ptr<data::ConnectionRegistry> registry;

    Fixture()
    {
        const QString path = dir.path() + QStringLiteral("/big.db");
        const QString name = QStringLiteral("bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.open();
            data::runSqlScript(name, QStringLiteral("CREATE TABLE goods (ID INTEGER PRIMARY KEY, Name TEXT, "
                                                    "Price DOUBLE, Kol INTEGER);\n"
                                                    "INSERT INTO goods WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                                                    "SELECT n + 1 FROM c WHERE n < %1) SELECT n, 'Продукт ' || n, "
                                                    "n * 0.25, n % 17 FROM c;\n"
                                                    "CREATE TABLE small (ID INTEGER PRIMARY KEY);")
                                         .arg(kRows));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        registry = std::make_unique<data::ConnectionRegistry>(testing::shownOn(dialogs));
        registry->setBaseFolder(dir.path());
        registry->init();
        registry->open(QStringLiteral("big.db"), QStringLiteral("small"));
    }
    QSqlDatabase db() const { return QSqlDatabase::database(registry->sqlConnectionName(1), false); }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

double bareWalk(const QSqlDatabase &db)
{
    return benchsupport::bareWalkGoods(db);
}

double registryWalk(data::ConnectionRegistry &r)
{
    return benchsupport::registryWalkGoods(r);
}

qint64 bareRowIds(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT rowid FROM goods ORDER BY rowid"));
    qint64 last = 0;
    while (q.next())
        last = q.value(0).toLongLong();
    return last;
}

qint64 registryGoToLast(data::ConnectionRegistry &r)
{
    r.query(QStringLiteral("goods"));
    const int n = r.recordCount();
    r.goTo(n, 1);
    return r.field(QStringLiteral("ID")).toLongLong();
}

// (a) walk: moveNext with three field reads a row vs a forward-only QSqlQuery.
void BM_WalkRatio(benchmark::State &state)
{
    Fixture &f = fixture();
    double bareNs = 0, regNs = 0;
    for (auto _ : state) {
        bareNs += benchsupport::elapsedNs([&] { return bareWalk(f.db()); });
        regNs += benchsupport::elapsedNs([&] { return registryWalk(*f.registry); });
    }
    benchsupport::reportRatio(state, "registry_ms", regNs, "bare_ms", bareNs, 1.5);
}
BENCHMARK(BM_WalkRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// (b) query + recordCount + goTo(n, 1) to the last row vs a bare SELECT of the row identities.
void BM_GoToLastRatio(benchmark::State &state)
{
    Fixture &f = fixture();
    double bareNs = 0, regNs = 0;
    for (auto _ : state) {
        bareNs += benchsupport::elapsedNs([&] { return bareRowIds(f.db()); });
        regNs += benchsupport::elapsedNs([&] { return registryGoToLast(*f.registry); });
    }
    benchsupport::reportRatio(state, "registry_ms", regNs, "bare_ms", bareNs, 1.5);
}
BENCHMARK(BM_GoToLastRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// (c) memory: peak resident growth of query + a full walk, per row. The engine's page cache is
// filled by a warm-up walk first, so what grows is the registry's own holding.
void BM_WalkMemory(benchmark::State &state)
{
    Fixture &f = fixture();
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.registry->query(QStringLiteral("small")); // release the previous result
        bareWalk(f.db());
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        benchmark::DoNotOptimize(registryWalk(*f.registry));
        state.PauseTiming();
        const qint64 peak = statusKb(reset ? "VmHWM:" : "VmRSS:");
        worst = qMax(worst, double(peak - before) * 1024.0 / kRows);
        state.ResumeTiming();
    }
    state.counters["peak_bytes_per_row"] = worst;
    state.counters["limit"] = 16;
}
BENCHMARK(BM_WalkMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

NORVENA_BENCH_MAIN()
