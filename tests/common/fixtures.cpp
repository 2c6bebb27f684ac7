/*
 * Sets up the bases a test works on, either as local files or as schemas of a PostgreSQL database,
 * behind the same connection numbers: 1 for calc, 2 for prod, 3 for bl. The bases must be opened
 * before statements, scripts or demo rows are run on them. Server bases start as files and are
 * copied over; from then on the server string in ctx.paths is set, and it decides which way
 * statements take.
 */
#include "fixtures.h"

#include "data/schema.h"
#include "file_bases.h"
#include "importer/to_server.h"
#include "pg_cluster.h"
#include "test_runner.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace testing {

// Only names the paths; the data folder itself is made when the bases are opened.
TestContext::TestContext() : ctx(dialogs, settings)
{
    ctx.paths.programFolder = dir.path();
    ctx.paths.dataFolder = dir.path() + QStringLiteral("/NV_Bases");
}

TestContext::~TestContext() = default;

void TestContext::openDatabases()
{
    // This method returns nothing, so it cannot ask the test to skip; a missing cluster ends the
    // program instead.
    if (fixtureEngine() == QLatin1String("postgres")) {
        if (!openServerDatabases())
            qFatal("no PostgreSQL cluster: %s", qPrintable(PgCluster::skipReason()));
        return;
    }
    createAndOpenFileBases(ctx);
}

bool TestContext::openServerDatabases()
{
    PgCluster *pg = PgCluster::shared();
    if (!pg)
        return false;
    data::createDataFolder(ctx.paths.dataFolder, ctx.paths.baseSubfolder, ctx.paths.templatesSubfolder, ctx.paths.files,
                           ctx.paths.tables);
    // Each call gets a new database, so tests sharing the cluster do not see each other's rows.
    const QString connection = pg->connectionString(pg->createDatabase());
    importer::ServerCopyReport report;
    importer::ImportOptions options;
    options.baseSubfolder = ctx.paths.baseSubfolder;
    options.files = ctx.paths.files;
    options.tables = ctx.paths.tables;
    if (!importer::copyToServer(ctx.paths.dataFolder, connection, QString(), report, options))
        qFatal("copy to the test server failed: %s", qPrintable(report.text()));
    openServer(connection);
    return true;
}

void TestContext::openServer(const QString &connection)
{
    // onServer() reads this string, so exec and script go through the registry from here on.
    ctx.paths.server = connection;
    ctx.registry.setServer({connection, QString()});
    ctx.registry.setBaseFolder(ctx.paths.baseFolder());
    ctx.registry.setCatalogueTable(ctx.paths.tables.tableBlBases);
    ctx.registry.init();
    ctx.registry.openServer(QStringLiteral("calc"), ctx.paths.tables.tbNakl);
    ctx.registry.openServer(QStringLiteral("prod"), ctx.paths.tables.tbProd);
    ctx.registry.openServer(QStringLiteral("bl"), ctx.paths.tables.tableBlBases);
}

QString TestContext::skipReason()
{
    return PgCluster::skipReason();
}

bool TestContext::openOn(const QString &engine)
{
    if (engine == QLatin1String("postgres"))
        return openServerDatabases();
    openDatabases();
    return true;
}

void TestContext::exec(int connection, const QString &sql, const QVariantList &params)
{
    if (onServer()) {
        try {
            ctx.registry.execute(connection, sql, params);
        } catch (const data::EngineError &e) {
            // QFAIL returns from exec alone: the test is marked as failed, but its next statement
            // still runs.
            QFAIL(qPrintable(e.description() + QStringLiteral(": ") + sql));
        }
        return;
    }
    // The false keeps Qt from opening the connection here; it must have been opened already.
    QSqlDatabase db = QSqlDatabase::database(ctx.registry.sqlConnectionName(connection), false);
    QSqlQuery q(db);
    if (!q.prepare(sql))
        QFAIL(qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        QFAIL(qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

void TestContext::script(int connection, const QString &sql)
{
    if (onServer()) {
        // Statements go to the server one by one. An error is not caught here, unlike in exec, and
        // reaches the caller.
        for (const QString &statement : data::splitSqlScript(sql))
            ctx.registry.execute(connection, statement);
        return;
    }
    data::runSqlScript(ctx.registry.sqlConnectionName(connection), sql);
}

void TestContext::loadDemoData()
{
    const std::pair<int, const char *> parts[] = {{1, "calc.sql"}, {2, "prod.sql"}, {3, "bl.sql"}};
    for (const auto &[connection, name] : parts) {
        QFile f(QStringLiteral(NORVENA_SOURCE_DIR "/data/demo/") + QString::fromLatin1(name));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("no demo file %s", name);
        script(connection, QString::fromUtf8(f.readAll()));
    }
}

void TestContext::addDishBase(const QString &name, const QString &table)
{
    script(3, data::dishBaseSql(table));
    // The table's name is an identifier and cannot be bound as a parameter, so it is quoted into
    // the text; the two values are bound in order.
    exec(3,
         QStringLiteral("INSERT INTO %1 (BD_Name, BD_Table) VALUES (?, ?)")
             .arg(data::quoteName(ctx.paths.tables.tableBlBases)),
         {name, table});
}

} // namespace testing
