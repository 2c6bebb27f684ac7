// `norvena --to-server` of the kitchen-size data (bench/kitchen_data.h: 2.5 million rows in the three
// bases) onto a private PostgreSQL cluster, run as the user runs it (a child process, from its start),
// against the floor, a pipeline of the stock tools: one `psql` session in one transaction that makes the
// same tables with the program's own DDL, loads every table with `\copy ... FROM PROGRAM 'sqlite3 -csv'`,
// then makes the same keys and indexes and sets the same counters. The two in turn within every
// iteration, each into a new empty database. The floor is the least work that gives the same database:
// every row crosses once in PostgreSQL's bulk format with no statement a row, and the indexes are built
// once over the loaded rows. Target: <= 1.5x.
//
// The argument is the share of the data in percent: 10 (250 000 rows) runs routinely; the full size
// (100) is registered when NORVENA_BENCH_FULL=1 is set, as it takes minutes an iteration.
#include "bench_child.h"
#include "bench_program.h"
#include "bench_support.h"
#include "kitchen_data.h"
#include "pg_cluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>
#include <cstdlib>

namespace {

using benchsupport::check;

const QStringList kFiles{QStringLiteral("db101.mdb"), QStringLiteral("db011.MDB"), QStringLiteral("bl_base.mdb")};
const QStringList kSchemas{QStringLiteral("calc"), QStringLiteral("prod"), QStringLiteral("bl")};

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Runs statements on a SQLite file; returns the values of the first column of the last one's rows.
QStringList onFile(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        check(db.open(), "open a base file");
        QSqlQuery q(db);
        for (const QString &s : statements) {
            check(q.exec(s), qPrintable(s));
            values.clear();
            while (q.next())
                values << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return values;
}

QStringList tablesOf(const QString &path)
{
    return onFile(path, {QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")});
}

// A copy of the kitchen folder's bases below `root` holding the first `percent` % of every table's rows (all
// of them for 100: the folder itself).
QString dataFolder(int percent)
{
    const QString kitchenFolder = kitchen::dataFolder(QStringLiteral(NORVENA_BINARY_DIR "/bench-data"));
    if (percent >= 100)
        return kitchenFolder;
    const QString folder = kitchenFolder + QStringLiteral("-%1pc").arg(percent);
    if (QFile::exists(folder + QStringLiteral("/ready")))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/DB"));
    QDir().mkpath(folder + QStringLiteral("/Шаблоны"));
    for (const QString &file : kFiles) {
        const QString path = folder + QStringLiteral("/DB/") + file;
        check(QFile::copy(kitchenFolder + QStringLiteral("/DB/") + file, path), "copy a base");
        QStringList trim;
        for (const QString &t : tablesOf(path))
            trim << QStringLiteral("DELETE FROM %1 WHERE rowid > (SELECT max(rowid) FROM %1) * %2 / 100")
                        .arg(quoted(t))
                        .arg(percent);
        trim << QStringLiteral("VACUUM");
        onFile(path, trim);
    }
    QFile ready(folder + QStringLiteral("/ready"));
    check(ready.open(QIODevice::WriteOnly), "mark the folder");
    return folder;
}

qint64 rowsIn(const QString &folder)
{
    qint64 rows = 0;
    for (const QString &file : kFiles) {
        const QString path = folder + QStringLiteral("/DB/") + file;
        for (const QString &t : tablesOf(path))
            rows += onFile(path, {QStringLiteral("SELECT count(*) FROM ") + quoted(t)}).value(0).toLongLong();
    }
    return rows;
}

struct Env {
    testing::PgCluster *pg = testing::PgCluster::shared();
    QTemporaryDir scratch;
    QString folder;
    qint64 rows = 0;
    QString script; // the floor's psql script, "%1" the database
    QStringList env;

    explicit Env(int percent)
    {
        check(pg != nullptr, "no PostgreSQL cluster");
        folder = dataFolder(percent);
        rows = rowsIn(folder);
        const QString h = scratch.path();
        env = {QStringLiteral("HOME=") + h, QStringLiteral("XDG_CONFIG_HOME=") + h + QStringLiteral("/config"),
               QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("NORVENA_NO_OPEN=1")};
        makeFloorScript();
    }

    QString log() const { return scratch.filePath(QStringLiteral("children.log")); }
    // Stops the run with the end of what the children printed.
    void checkChild(const benchsupport::ChildRun &r, const char *what) const
    {
        QFile f(log());
        f.open(QIODevice::ReadOnly);
        check(r.status == 0, qPrintable(QString::fromLatin1(what) + QStringLiteral(":\n") +
                                        QString::fromUtf8(f.readAll().right(3000))));
    }

    // psql on `database`: -c with `command`, or -f with a script file; the first line of its output.
    QString psql(const QString &database, const QStringList &args) const
    {
        const QString out = scratch.filePath(QStringLiteral("psql.out"));
        QFile::remove(out);
        QStringList all{QStringLiteral("-X"), QStringLiteral("-q"),          QStringLiteral("-A"),
                        QStringLiteral("-t"), QStringLiteral("-v"),          QStringLiteral("ON_ERROR_STOP=1"),
                        QStringLiteral("-d"), pg->connectionString(database)};
        const benchsupport::ChildRun r = benchsupport::runChild(QStringLiteral("psql"), all + args, env, out, 3600);
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(f.readAll());
        check(r.status == 0, qPrintable(QStringLiteral("psql: ") + text));
        return text.section(QLatin1Char('\n'), 0, 0).trimmed();
    }

    // The rows of every table of the three schemas.
    qint64 rowsOnServer(const QString &database) const
    {
        return psql(database,
                    {QStringLiteral("-c"),
                     QStringLiteral("SELECT sum((xpath('/row/c/text()', query_to_xml(format('SELECT count(*) AS c "
                                    "FROM %I.%I', table_schema, table_name), false, true, '')))[1]::text::bigint) "
                                    "FROM information_schema.tables WHERE table_schema IN ('calc', 'prod', 'bl')")})
            .toLongLong();
    }

    double programNs(const QString &database) const
    {
        const benchsupport::ChildRun r = benchsupport::runChild(
            QStringLiteral(NORVENA_PROGRAM), {QStringLiteral("--to-server"), pg->connectionString(database), folder},
            env, log(), 3600);
        checkChild(r, "norvena --to-server failed");
        return r.ns;
    }

    double floorNs(const QString &database) const
    {
        QFile f(scratch.filePath(QStringLiteral("floor.sql")));
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "floor script");
        f.write(script.toUtf8());
        f.close();
        const benchsupport::ChildRun r =
            benchsupport::runChild(QStringLiteral("psql"),
                                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-1"),
                                    QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                                    pg->connectionString(database), QStringLiteral("-f"), f.fileName()},
                                   env, log(), 3600);
        checkChild(r, "the floor's psql failed");
        return r.ns;
    }

    void drop(const QString &database) const
    {
        psql(QStringLiteral("postgres"), {QStringLiteral("-c"), QStringLiteral("DROP DATABASE ") + database});
    }

    // The floor's DDL is the program's own: the folder's bases emptied, moved by the program onto a new
    // database, and dumped from there (tables first; keys and indexes after the rows).
    void makeFloorScript()
    {
        const QString empty = scratch.filePath(QStringLiteral("empty"));
        QDir().mkpath(empty + QStringLiteral("/DB"));
        QDir().mkpath(empty + QStringLiteral("/Шаблоны"));
        for (const QString &file : kFiles) {
            const QString path = empty + QStringLiteral("/DB/") + file;
            check(QFile::copy(folder + QStringLiteral("/DB/") + file, path), "copy a base");
            QStringList clear;
            for (const QString &t : tablesOf(path))
                clear << QStringLiteral("DELETE FROM ") + quoted(t);
            onFile(path, clear);
        }
        const QString reference = pg->createDatabase();
        const benchsupport::ChildRun made = benchsupport::runChild(
            QStringLiteral(NORVENA_PROGRAM), {QStringLiteral("--to-server"), pg->connectionString(reference), empty},
            env, log(), 600);
        checkChild(made, "norvena --to-server of the empty bases failed");
        auto dump = [&](const QString &section) {
            const QString out = scratch.filePath(section + QStringLiteral(".sql"));
            const benchsupport::ChildRun r = benchsupport::runChild(
                QStringLiteral("pg_dump"),
                {QStringLiteral("--schema-only"), QStringLiteral("--no-owner"), QStringLiteral("--section=") + section,
                 QStringLiteral("-f"), out, QStringLiteral("-d"), pg->connectionString(reference)},
                env, log(), 600);
            checkChild(r, "pg_dump failed");
            QFile f(out);
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll());
        };
        script = dump(QStringLiteral("pre-data"));
        // pg_dump empties the search path; the \copy lines name their schemas.
        for (int i = 0; i < kFiles.size(); ++i) {
            const QString path = folder + QStringLiteral("/DB/") + kFiles[i];
            for (const QString &t : tablesOf(path)) {
                QStringList columns;
                for (const QString &c :
                     onFile(path, {QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(t)}))
                    columns << quoted(c);
                const QString query = scratch.filePath(QStringLiteral("%1-%2.sql").arg(kSchemas[i], t));
                QFile q(query);
                check(q.open(QIODevice::WriteOnly), "query file");
                q.write((QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                         quoted(t) + QStringLiteral(" ORDER BY rowid;\n"))
                            .toUtf8());
                script += QStringLiteral("\\copy %1.%2 (%3) FROM PROGRAM 'sqlite3 -csv %4 < %5' WITH (FORMAT csv)\n")
                              .arg(kSchemas[i], quoted(t), columns.join(QStringLiteral(", ")), path, query);
            }
        }
        script += dump(QStringLiteral("post-data"));
        // The counters of the integer keys continue past the rows, as the program sets them.
        const QString counters = psql(
            reference, {QStringLiteral("-c"),
                        QStringLiteral("SELECT string_agg(format('SELECT setval(pg_get_serial_sequence(%L, %L), "
                                       "coalesce(max(%I), 0) + 1, false) FROM %I.%I;', quote_ident(table_schema) || "
                                       "'.' || quote_ident(table_name), column_name, column_name, table_schema, "
                                       "table_name), ' ') FROM information_schema.columns WHERE is_identity = 'YES' "
                                       "AND column_name <> 'norvena_row'")});
        script += counters + QLatin1Char('\n');
        drop(reference);
    }
};

void BM_ToServer(benchmark::State &state)
{
    for (const char *tool : {"sqlite3", "psql", "pg_dump"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
            return;
        }
    if (!testing::PgCluster::shared()) {
        state.SkipWithError(qPrintable(testing::PgCluster::skipReason()));
        return;
    }
    Env e(int(state.range(0)));
    auto side = [&](bool program) {
        const QString database = e.pg->createDatabase();
        const double ns = program ? e.programNs(database) : e.floorNs(database);
        check(e.rowsOnServer(database) == e.rows, "rows on the server differ from the bases'");
        e.drop(database);
        return ns;
    };
    benchsupport::interleave(
        state, "program_s", [&] { return side(true); }, "pipeline_s", [&] { return side(false); }, 1.5);
    for (const char *name : {"program_s", "pipeline_s"})
        state.counters[name] = state.counters[name] / 1000;
    state.counters["rows"] = double(e.rows);
}
BENCHMARK(BM_ToServer)->Arg(10)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

const bool kFullSize = [] {
    if (qEnvironmentVariableIntValue("NORVENA_BENCH_FULL") == 1)
        BENCHMARK(BM_ToServer)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
    return true;
}();

} // namespace

NORVENA_BENCH_MAIN()
