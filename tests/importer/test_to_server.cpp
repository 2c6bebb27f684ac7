// --to-server: a data folder copied into an empty PostgreSQL database, every table's rows and values equal.
#include "pg_cluster.h"
#include "test_runner.h"

#include "data/connection_registry.h"
#include "data/engine.h"
#include "data/schema.h"
#include "data/scratch_connection.h"
#include "importer/importer.h"
#include "importer/to_server.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cmath>

namespace {

// A database connection that lives as long as its scope. The random part of the name lets several
// be open at once, as compareFile() needs for its two sides. The caller sets the file name or the
// connection options and opens it. Queries on it must be declared after it, so that they are
// destroyed first.
struct Db {
    explicit Db(const QString &driver) : name(QStringLiteral("cmp-") + QUuid::createUuid().toString())
    {
        db = QSqlDatabase::addDatabase(driver, name);
    }
    // The order matters. removeDatabase() warns that the connection is still in use while a
    // QSqlDatabase handle refers to it, so the member is replaced by an empty one first. The name
    // is kept apart because the empty handle no longer knows it.
    ~Db()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QString name;
    QSqlDatabase db;
};

// Writes a value in one common form, so that the same value read by the SQLite and the PostgreSQL
// driver compares equal even if the drivers use different types. Text is put in quotes, which
// keeps the text NULL apart from a missing value.
QString cell(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString)
        return QString::number(d, 'g', 15);
    return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
}

// Every table of a SQLite file against the schema of the same name on the server: columns, row count
// and each value, rows in the stored order. Returns the number of rows compared.
qint64 compareFile(const QString &file, const QString &connection, const QString &schema)
{
    // Any failure gives -1, while 0 means that there were no rows to compare. The caller has to
    // tell the two apart.
    Db src(QStringLiteral("QSQLITE"));
    src.db.setDatabaseName(file);
    if (!src.db.open())
        return -1;
    Db pg(QStringLiteral("QPSQL"));
    pg.db.setConnectOptions(connection);
    if (!pg.db.open())
        return -1;
    QSqlQuery tables(src.db);
    // The names left out are SQLite's own tables, such as sqlite_sequence. The list comes from the
    // file, so a table that exists only on the server is not noticed here.
    tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    qint64 compared = 0;
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery a(src.db);
        // The names are quoted because imported tables may have spaces in them, as "Order Details"
        // does.
        if (!a.exec(QStringLiteral("SELECT * FROM ") + data::quoteName(table) + QStringLiteral(" ORDER BY rowid"))) {
            qWarning() << a.lastError().text();
            return -1;
        }
        // The server is asked for exactly these columns in this order. That lets the values be
        // compared by position and keeps the extra column norvena_row out of the result.
        QStringList columns;
        for (int i = 0; i < a.record().count(); ++i)
            columns << data::quoteName(a.record().fieldName(i));
        // the server's stored order: its key, or the hidden identity of a keyless table
        QSqlQuery key(pg.db);
        // Schema and table are compared as data here, so they are bound unquoted, unlike in the
        // SELECT below where they are identifiers.
        key.prepare(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = ? AND "
                                   "table_name = ? AND column_name = 'norvena_row'"));
        key.addBindValue(schema);
        key.addBindValue(table);
        key.exec();
        key.next();
        const bool hidden = key.value(0).toInt() > 0;
        QSqlQuery b(pg.db);
        // A table without norvena_row is ordered by its first column. This relies on the key
        // standing first and running in the same order as rowid, which holds for an INTEGER
        // PRIMARY KEY, as SQLite makes it the rowid itself.
        const QString order = hidden ? QStringLiteral("\"norvena_row\"") : columns.first();
        if (!b.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                    data::quoteName(schema) + QLatin1Char('.') + data::quoteName(table) + QStringLiteral(" ORDER BY ") +
                    order)) {
            qWarning() << b.lastError().text();
            return -1;
        }
        int row = 0;
        // Both results are walked in step, led by the file. A server row that is missing shows up
        // inside the loop, and one too many only after it.
        while (a.next()) {
            ++row;
            if (!b.next()) {
                qWarning() << table << "has fewer rows on the server; row" << row;
                return -1;
            }
            for (int c = 0; c < columns.size(); ++c) {
                if (cell(a.value(c)) != cell(b.value(c))) {
                    qWarning() << table << "row" << row << columns[c] << cell(a.value(c)) << cell(b.value(c));
                    return -1;
                }
            }
            ++compared;
        }
        // The file has run out of rows, so anything the server still has was not in it.
        if (b.next()) {
            qWarning() << table << "has more rows on the server";
            return -1;
        }
    }
    return compared;
}

} // namespace

// Copies data folders to a real PostgreSQL server and reads both sides back over connections
// separate from those of the copy. copyToServer() takes just an empty database, so the cases that
// copy make a fresh one with createDatabase() and do not depend on one another.
class TestToServer : public QObject {
    Q_OBJECT

    static void compareFolder(const QString &base, const QString &connection)
    {
        // A QVERIFY that fails in here returns from this helper alone. The case is marked as
        // failed, but the calling slot goes on with its next line.
        const data::FileNames files;
        qint64 rows = 0;
        // Each file is paired with its kind, from which serverSchema() gives the schema it must
        // have been copied to.
        for (const auto &[file, kind] :
             {std::pair{files.calc, data::DataFile::Calc}, std::pair{files.prod, data::DataFile::Prod},
              std::pair{files.bl, data::DataFile::Bl}}) {
            const qint64 n = compareFile(base + QLatin1Char('/') + file, connection, data::serverSchema(kind));
            QVERIFY2(n >= 0, qPrintable(file));
            rows += n;
        }
        // Without this, a folder whose tables are all empty would pass with nothing compared.
        QVERIFY(rows > 0);
    }

private slots:
    // Copies the demo folder from the build directory, checks the report and every value, then
    // adds a row on the server to see that the ID counter was moved on.
    void demoFolderIsCopiedWhole()
    {
        NORVENA_REQUIRE_PG(pg);
        const QString folder = QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases");
        const QString connection = pg->connectionString(pg->createDatabase());
        importer::ServerCopyReport report;
        QVERIFY2(importer::copyToServer(folder, connection, {}, report), qPrintable(report.text()));
        const QString text = report.text();
        QVERIFY(text.contains(QStringLiteral("Файл «") + folder + QStringLiteral("/DB/db011.MDB» -> схема «prod»")));
        QVERIFY(text.contains(QStringLiteral("  Таблица «dt010»: прочитано строк ")));
        QVERIFY(text.contains(QStringLiteral("индекс «")));
        compareFolder(folder + QStringLiteral("/DB"), connection);

        // new rows continue the ID counters
        pg->exec(connection.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0),
                 QStringLiteral("INSERT INTO calc.\"dt101\" (\"l1\") VALUES ('Новый')"));
        Db check(QStringLiteral("QPSQL"));
        check.db.setConnectOptions(connection);
        QVERIFY(check.db.open());
        QSqlQuery q(check.db);
        // The largest ID equals the number of rows only if the IDs run from 1 without gaps and the
        // new row got the next one. With 5 rows copied, the new one must get 6, giving 6 and 6; a
        // counter that had jumped to 10 would give 10 and 6.
        QVERIFY(q.exec(QStringLiteral("SELECT max(\"ID\"), count(*) FROM calc.\"dt101\"")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), q.value(1).toInt());
        // At least one index besides the primary key of dt010 must have arrived in this schema.
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = 'prod' AND indexname "
                                      "<> 'dt010_pkey'")));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() >= 1);
    }

    void importedJetFolderIsCopiedWhole()
    {
        NORVENA_REQUIRE_PG(pg);
        // the old nwind base as the calculation file of a folder, every table copied as it is
        QTemporaryDir dir;
        const QString base = dir.path() + QStringLiteral("/NV_Bases/DB");
        QVERIFY(QDir().mkpath(base));
        const data::FileNames files;
        importer::FileReport fr;
        QString error;
        // The imported base is written under the name of the calculation file, so the copy takes
        // it for that file although its tables are quite different ones.
        QVERIFY2(importer::importJetFile(QStringLiteral(NORVENA_JET_DATA_DIR "/nwind.mdb"),
                                         base + QLatin1Char('/') + files.calc, std::nullopt, {}, fr, &error),
                 qPrintable(error));
        // The other two files of the folder are made with their designed tables, as
        // compareFolder() goes through all three.
        data::createDatabaseFile(base + QLatin1Char('/') + files.prod, data::DataFile::Prod, {});
        data::createDatabaseFile(base + QLatin1Char('/') + files.bl, data::DataFile::Bl, {});
        const QString connection = pg->connectionString(pg->createDatabase());
        importer::ServerCopyReport report;
        QVERIFY2(importer::copyToServer(dir.path() + QStringLiteral("/NV_Bases"), connection, {}, report),
                 qPrintable(report.text()));
        // A table name with a space shows that names are quoted all the way to the server.
        QVERIFY(report.text().contains(QStringLiteral("Таблица «Order Details»: прочитано строк ")));
        compareFolder(base, connection);
    }

    // Takes the same old folder along two ways, imported into SQLite files and copied straight to
    // the server, and requires the same rows from both.
    void oldJetFolderIsCopiedAsTheImportGivesIt()
    {
        NORVENA_REQUIRE_PG(pg);
        // An old folder as a kitchen kept it: Jet bases under the designed names (the dish base in capitals).
        QTemporaryDir dir;
        const QString old = dir.path() + QStringLiteral("/старая папка");
        QVERIFY(QDir().mkpath(old + QStringLiteral("/DB")));
        // One sample base serves as both the calculation and the dish file, and another as the
        // product file; what matters is that all three are Jet files.
        QVERIFY(QFile::copy(QStringLiteral(NORVENA_JET_DATA_DIR "/nwind.mdb"), old + QStringLiteral("/DB/db101.mdb")));
        QVERIFY(QFile::copy(QStringLiteral(NORVENA_JET_DATA_DIR "/dates.mdb"), old + QStringLiteral("/DB/db011.MDB")));
        QVERIFY(
            QFile::copy(QStringLiteral(NORVENA_JET_DATA_DIR "/nwind.mdb"), old + QStringLiteral("/DB/BL_BASE.mdb")));
        // The same options go to the import and to the server copy, so a difference found later
        // cannot come from the options.
        importer::ImportOptions options;
        options.sofficeProgram = QString();

        // what the import into SQLite gives for the same folder
        const QString imported = dir.path() + QStringLiteral("/imported");
        importer::ImportReport importReport;
        QVERIFY2(importer::importDataFolder(old, imported, importReport, options), qPrintable(importReport.text()));

        const QString dbName = pg->createDatabase();
        const QString connection = pg->connectionString(dbName);
        importer::ServerCopyReport report;
        QVERIFY2(importer::copyToServer(old, connection, {}, report, options), qPrintable(report.text()));
        // For a folder of Jet bases the report of the copy carries the report of an import as
        // well.
        QVERIFY(report.import.has_value());
        const QString text = report.text();
        QVERIFY2(text.contains(QStringLiteral("Файл «") + old + QStringLiteral("/DB/db101.mdb» -> схема «calc»")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("  Таблица «Order Details»: прочитано строк ")));
        // SQLite cannot read the Jet files, so the imported folder stands in for the old one in
        // the comparison.
        compareFolder(imported + QStringLiteral("/DB"), connection);

        // every ID counter goes on past the rows copied: the next value is above the largest one
        Db check(QStringLiteral("QPSQL"));
        check.db.setConnectOptions(connection);
        QVERIFY(check.db.open());
        QSqlQuery identities(check.db);
        // Lists every identity column in the three schemas, including the hidden norvena_row of
        // tables without a key.
        QVERIFY(identities.exec(QStringLiteral("SELECT table_schema, table_name, column_name FROM "
                                               "information_schema.columns WHERE is_identity = 'YES' AND "
                                               "table_schema IN ('calc', 'prod', 'bl') ORDER BY 1, 2")));
        int counters = 0;
        QStringList behind;
        while (identities.next()) {
            const QString table = data::quoteName(identities.value(0).toString()) + QLatin1Char('.') +
                                  data::quoteName(identities.value(1).toString());
            const QString column = identities.value(2).toString();
            QSqlQuery q(check.db);
            // pg_get_serial_sequence() parses its first argument as an identifier, so the table is
            // bound in its quoted form, but it takes the column name literally, so that one is
            // bound bare. For an empty table the maximum counts as 0, and a first value of 1 is
            // above it. Note that nextval() uses up the value it returns.
            q.prepare(
                QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?)), (SELECT coalesce(max(%1), 0) FROM %2)")
                    .arg(data::quoteName(column), table));
            q.addBindValue(table);
            q.addBindValue(column);
            QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
            // The names are collected rather than failing at the first, so one run shows every
            // counter that lags behind.
            if (q.value(0).toLongLong() <= q.value(1).toLongLong())
                behind << table + QLatin1Char('.') + column;
            ++counters;
        }
        QCOMPARE(behind, QStringList());
        // Guards against a query that found hardly any identity columns, with which the empty list
        // above would prove nothing.
        QVERIFY(counters > 3);
        // and a row the program adds there gets the next key
        QSqlQuery add(check.db);
        // The subquery in RETURNING sees the table as it was before the INSERT, so it gives the
        // largest old key and the new one must be strictly greater. The new key is not simply the
        // old maximum plus one, because the loop above has already drawn a value from this
        // counter.
        QVERIFY2(add.exec(QStringLiteral("INSERT INTO calc.\"Categories\" (\"CategoryName\") VALUES ('Новая') "
                                         "RETURNING \"CategoryID\", (SELECT max(\"CategoryID\") FROM "
                                         "calc.\"Categories\")")),
                 qPrintable(add.lastError().text()));
        QVERIFY(add.next());
        QVERIFY(add.value(0).toLongLong() > add.value(1).toLongLong());
    }

    void aDatabaseThatHoldsTablesIsRefused()
    {
        NORVENA_REQUIRE_PG(pg);
        const QString dbName = pg->createDatabase();
        // A single table outside the program's own schemas is enough for the database to count as
        // not empty.
        pg->exec(dbName, QStringLiteral("CREATE TABLE public.other (x integer)"));
        const QString connection = pg->connectionString(dbName);
        importer::ServerCopyReport report;
        QVERIFY(!importer::copyToServer(QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases"), connection, {}, report));
        QCOMPARE(report.error, QStringLiteral("база данных на сервере не пуста (схемы «public»); данные переносятся "
                                              "только в пустую базу"));
        // The report ends with the same error, so whoever reads only the text learns why the move
        // failed.
        QVERIFY(report.text().endsWith(QStringLiteral("Перенос не выполнен: ") + report.error + QLatin1Char('\n')));
        // a second copy into a database that got the bases is refused too, and nothing is added
        const QString second = pg->connectionString(pg->createDatabase());
        QVERIFY(importer::copyToServer(QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases"), second, {}, report));
        importer::ServerCopyReport again;
        QVERIFY(!importer::copyToServer(QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases"), second, {}, again));
        // After the first copy the schemas it made are themselves what blocks the second one, and
        // the message lists them by name.
        QVERIFY(again.error.contains(QStringLiteral("«bl», «calc», «prod»")));
    }

    // Indexes arrive as they are in the files: a partial one keeps its condition (in the words the server's
    // queries use, so that they still find it), and the names of a dish base whose table name is long are
    // cut to what the server keeps and stay apart.
    void indexesArriveAsTheyAre()
    {
        NORVENA_REQUIRE_PG(pg);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/NV_Bases");
        data::createDataFolder(folder, QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, {});
        // 28 Cyrillic letters after "bl_": 59 bytes, so that "ix_" + name + "_l1" and "_dishes" pass 63
        const QString longBase = QStringLiteral("bl_") + QString(28, QChar(0x0411)); // "Б" × 28
        // The counterpart with a short name: "ix_bl_soup_dishes" fits the limit, so its index must
        // keep its name on the server.
        const QString shortBase = QStringLiteral("bl_soup");
        QCOMPARE(longBase.toUtf8().size(), 59);
        const QString bl = folder + QStringLiteral("/DB/bl_base.mdb");
        {
            // The block closes this connection before the copy reads the file.
            data::ScratchConnection file(bl, QStringLiteral("test-"));
            for (const QString &t : {longBase, shortBase}) {
                data::runSqlScript(file.name(), data::dishBaseSql(t));
                // Each new table is also entered in Base_ID, the dish file's list of its bases,
                // with the table name serving as the shown name too.
                data::runSqlScript(file.name(), QStringLiteral("INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('") +
                                                    t + QStringLiteral("', '") + t + QStringLiteral("')"));
            }
        }
        // the indexes of every file, as SQLite keeps them
        struct Index {
            QString schema, table, sql;
        };
        QList<Index> inFiles;
        const data::FileNames files;
        for (const auto &[file, kind] :
             {std::pair{files.calc, data::DataFile::Calc}, std::pair{files.prod, data::DataFile::Prod},
              std::pair{files.bl, data::DataFile::Bl}}) {
            Db src(QStringLiteral("QSQLITE"));
            src.db.setDatabaseName(folder + QStringLiteral("/DB/") + file);
            QVERIFY(src.db.open());
            QSqlQuery q(src.db);
            // SQLite keeps no SQL text for the indexes it makes itself for a key or a UNIQUE
            // constraint. They are left out here, and the final count on the server leaves out
            // their counterparts.
            QVERIFY(q.exec(QStringLiteral("SELECT tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT "
                                          "NULL ORDER BY tbl_name, name")));
            while (q.next())
                inFiles.append({data::serverSchema(kind), q.value(0).toString(), q.value(1).toString()});
        }
        // One partial index for each of the two dish bases. If there were none, the checks of the
        // condition below would pass without testing anything.
        QCOMPARE(
            std::count_if(inFiles.cbegin(), inFiles.cend(), [](const Index &i) { return i.sql.contains("WHERE"); }), 2);

        const QString connection = pg->connectionString(pg->createDatabase());
        importer::ServerCopyReport report;
        QVERIFY2(importer::copyToServer(folder, connection, {}, report), qPrintable(report.text()));
        Db check(QStringLiteral("QPSQL"));
        check.db.setConnectOptions(connection);
        QVERIFY(check.db.open());
        // each file's index on the server: the same table, columns and condition; a name the server keeps
        for (const Index &i : std::as_const(inFiles)) {
            const bool partial = i.sql.contains(QStringLiteral("WHERE"));
            // Takes what stands between the first opening bracket and the next closing one:
            // "CREATE INDEX i ON t (l1, l2) WHERE ..." gives "l1, l2". This holds as long as the
            // indexes are on plain columns and no name has a bracket in it.
            const QString columns = i.sql.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
            QStringList names;
            // as the server writes a name: quoted unless it is all lower-case Latin letters, digits and "_"
            static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
            for (QString c : columns.split(QLatin1Char(','))) {
                // Quotes from the file are dropped first and put back only where the server would
                // write them: "l1" in quotes becomes l1, while ID becomes "ID" because of its
                // capitals.
                c = c.trimmed().remove(QLatin1Char('"'));
                names << (plain.match(c).hasMatch() ? c : QLatin1Char('"') + c + QLatin1Char('"'));
            }
            QString expected = QStringLiteral(" USING btree (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
            // PostgreSQL writes ILIKE as ~~* in an index definition. The file has LIKE, which in
            // SQLite ignores the case of Latin letters, so ILIKE is its equal on the server.
            if (partial)
                expected += QStringLiteral(" WHERE (l15 ~~* '%bld%'::text)");
            QSqlQuery q(check.db);
            // The definition has to end with the expected text, so a plain index is not satisfied
            // by a partial one on the same columns. The % and _ inside the expected text act as
            // wildcards in the pattern, but they still match themselves.
            q.prepare(
                QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = ? AND tablename = ? "
                               "AND indexdef LIKE '%' || ?"));
            q.addBindValue(i.schema);
            q.addBindValue(i.table);
            q.addBindValue(expected);
            QVERIFY(q.exec());
            QVERIFY2(q.next(), qPrintable(i.table + QStringLiteral(": ") + i.sql));
            // The limit is in bytes of UTF-8, where a Cyrillic letter takes two, so the length in
            // characters would say too little.
            QVERIFY(q.value(0).toString().toUtf8().size() <= 63);
            // A second match would mean that the same index was made twice.
            QVERIFY2(!q.next(), qPrintable(i.sql));
        }
        QSqlQuery all(check.db);
        QVERIFY(
            all.exec(QStringLiteral("SELECT count(*), count(DISTINCT indexname) FROM pg_indexes WHERE schemaname IN "
                                    "('calc', 'prod', 'bl') AND indexname NOT LIKE '%pkey' AND indexdef NOT LIKE "
                                    "'%UNIQUE%'")));
        QVERIFY(all.next());
        // The first count shows that nothing was lost or added. The second shows that the names
        // stayed different after the cutting, across all three schemas too.
        QCOMPARE(all.value(0).toInt(), int(inFiles.size()));
        QCOMPARE(all.value(1).toInt(), int(inFiles.size()));
        // the report says what was made, under which name, and for which rows
        const QString text = report.text();
        // The short-named index is reported under its own name, together with the condition it
        // keeps.
        QVERIFY2(text.contains(QStringLiteral("индекс «ix_bl_soup_dishes» создан, для строк, где l15 LIKE '%bld%'")),
                 qPrintable(text));
        // For the long name the report gives both the name in the file and the one it was made
        // under.
        QVERIFY2(
            text.contains(QStringLiteral("индекс «ix_") + longBase + QStringLiteral("_dishes» создан под именем «ix_")),
            qPrintable(text));
        // a dish of the long-named base is found through its index's condition on the server too
        QSqlQuery plan(check.db);
        // On a table this small the planner would prefer reading it whole. The setting holds for
        // the session, so the EXPLAIN has to run on the same connection.
        QVERIFY(plan.exec(QStringLiteral("SET enable_seqscan = off")));
        // A partial index is considered only if the query's condition implies the index's own.
        // With the condition written as ILIKE on both sides the two match, which a differently
        // worded index condition would not.
        QVERIFY(plan.exec(QStringLiteral("EXPLAIN SELECT l1 FROM bl.\"") + longBase +
                          QStringLiteral("\" WHERE \"l15\" ILIKE '%bld%'")));
        QString planText;
        while (plan.next())
            planText += plan.value(0).toString() + QLatin1Char('\n');
        // The name was cut by the copy, so it is looked up on the server by table and condition
        // instead of being worked out here.
        QSqlQuery dishes(check.db);
        dishes.prepare(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = 'bl' AND tablename = ? AND "
                                      "indexdef LIKE '%WHERE%'"));
        dishes.addBindValue(longBase);
        QVERIFY(dishes.exec() && dishes.next());
        QVERIFY2(planText.contains(dishes.value(0).toString()), qPrintable(planText));
    }

    // An index name that is too long is shortened, but a table name is not: the whole move is
    // refused, with the name and its length.
    void aNameTheServerWouldCutRefusesTheMove()
    {
        NORVENA_REQUIRE_PG(pg);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/NV_Bases");
        data::createDataFolder(folder, QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, {});
        // Three Latin characters and 31 Cyrillic letters of two bytes each make 3 + 62 = 65, two
        // over the limit of 63.
        const QString tooLong = QStringLiteral("bl_") + QString(31, QChar(0x0411)); // 65 bytes
        {
            data::ScratchConnection file(folder + QStringLiteral("/DB/bl_base.mdb"), QStringLiteral("test-"));
            data::runSqlScript(file.name(), data::dishBaseSql(tooLong));
        }
        const QString connection = pg->connectionString(pg->createDatabase());
        importer::ServerCopyReport report;
        QVERIFY(!importer::copyToServer(folder, connection, {}, report));
        QCOMPARE(report.error,
                 QStringLiteral("имя таблицы «") + tooLong +
                     QStringLiteral("» длиннее 63 байт (65): сервер баз данных укоротил бы его; дайте более "
                                    "короткое имя и повторите перенос"));
    }

    // A text holding a NUL character (SQLite keeps it) is refused by table, row and field, and nothing stays.
    void aTextWithANulIsRefusedByItsPlace()
    {
        NORVENA_REQUIRE_PG(pg);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/NV_Bases");
        data::createDataFolder(folder, QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, {});
        {
            // The row goes in through a plain connection with a bound value, since a NUL could not
            // be written inside the SQL text. The block closes the file before the copy.
            Db src(QStringLiteral("QSQLITE"));
            src.db.setDatabaseName(folder + QStringLiteral("/DB/db101.mdb"));
            QVERIFY(src.db.open());
            QSqlQuery q(src.db);
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO dt101 (l1) VALUES (?)")));
            // A good row comes first, so the bad one is row 2 and the message has to count rows,
            // starting from 1.
            q.addBindValue(QStringLiteral("Поставщик"));
            QVERIFY(q.exec());
            q.addBindValue(QStringLiteral("Ов") + QChar(0) + QStringLiteral("ощи"));
            QVERIFY(q.exec());
        }
        const QString dbName = pg->createDatabase();
        importer::ServerCopyReport report;
        QVERIFY(!importer::copyToServer(folder, pg->connectionString(dbName), {}, report));
        QCOMPARE(report.error,
                 QStringLiteral("таблица «dt101», строка 2, поле «l1»: текст содержит нулевой символ (код "
                                "0), сервер такой текст не принимает; уберите этот символ из текста и "
                                "повторите перенос"));
        // A new session sees only what was committed, so it shows what the refused copy really
        // left behind.
        Db check(QStringLiteral("QPSQL"));
        check.db.setConnectOptions(pg->connectionString(dbName));
        QVERIFY(check.db.open());
        QSqlQuery q(check.db);
        // Not even the schemas may remain. The database therefore still counts as empty, and the
        // move can be repeated once the text is corrected.
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname IN ('calc', 'prod', 'bl')")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void anUnreachableServerIsNamed()
    {
        NORVENA_REQUIRE_PG(pg);
        // Picks a port other than the one the test server listens on: 1, or 2 if the server itself
        // has 1. That is why this case needs the server although it never connects to it.
        const QString connection =
            QStringLiteral("host=127.0.0.1 port=%1 dbname=kitchen user=ivanova").arg(pg->port() == 1 ? 2 : 1);
        importer::ServerCopyReport report;
        QVERIFY(!importer::copyToServer(QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases"), connection, {}, report));
        // The message must carry the connection string in full, so that a wrong host, port or
        // database name can be seen in it.
        QCOMPARE(report.error, QStringLiteral("Нет связи с сервером баз данных «") + connection +
                                   QStringLiteral("». Проверьте, что сервер запущен и доступен по сети."));
    }
};

// As with the settings tests, the .moc include has to follow the class, because Q_OBJECT is used
// in a .cpp file.
NORVENA_TEST(TestToServer)
#include "test_to_server.moc"
