/*
 * Turns the embedded schema scripts into tables and indexes, in new files or in files already
 * open. schemaSql() and dishBaseSql() put the configured names into a script and splitSqlScript()
 * cuts it into statements; a new file runs them all in one transaction, an open one only those for
 * what is missing. For indexes, the names in each CREATE INDEX statement are compared with
 * SQLite's own list. A dish base whose file refuses its indexes can be copied into a temporary
 * table that hides the original. Small helpers tell file kinds by their first bytes and name the
 * server schemas.
 */
#include "data/schema.h"

#include "data/connection_registry.h"
#include "data/engine_error.h"
#include "data/scratch_connection.h"
#include "schema_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace data {

namespace {
// SQLite keeps index names unique per database, not per table, so the table's name is part of the
// index name: NaklLines and StockMoves both have an index on KodProd. The name is quoted as a
// whole, after joining, to stay one identifier.
QString indexName(const QString &table, const QString &column)
{
    return quoteName(QStringLiteral("ix_") + table + QLatin1Char('_') + column);
}

} // namespace

// The braces belong to the searched text, so {tbNakl} does not match inside {tbNakl_Date} or
// {tbNaklLines}. Placeholders with a column after the table become index names, the others table
// names; both arrive quoted, so a script must not add quotes.
QString schemaSql(DataFile file, const TableNames &n)
{
    QString sql;
    switch (file) {
    case DataFile::Calc:
        sql = QString::fromUtf8(kSql_calc);
        sql.replace(QStringLiteral("{tbProdCalc_KodProd}"), indexName(n.tbProdCalc, QStringLiteral("KodProd")));
        sql.replace(QStringLiteral("{Table_Client}"), quoteName(n.tableClient));
        sql.replace(QStringLiteral("{tbProdCalc}"), quoteName(n.tbProdCalc));
        sql.replace(QStringLiteral("{tbReal}"), quoteName(n.tbReal));
        sql.replace(QStringLiteral("{tbNakl_Date}"), indexName(n.tbNakl, QStringLiteral("Date")));
        sql.replace(QStringLiteral("{tbNakl}"), quoteName(n.tbNakl));
        sql.replace(QStringLiteral("{tbEDI}"), quoteName(n.tbEDI));
        sql.replace(QStringLiteral("{tbMenu_Date}"), indexName(n.tbMenu, QStringLiteral("Date")));
        sql.replace(QStringLiteral("{tbMenu}"), quoteName(n.tbMenu));
        sql.replace(QStringLiteral("{tbNaklLines_ID_Nakl}"), indexName(n.tbNaklLines, QStringLiteral("ID_Nakl")));
        sql.replace(QStringLiteral("{tbNaklLines_KodProd}"), indexName(n.tbNaklLines, QStringLiteral("KodProd")));
        sql.replace(QStringLiteral("{tbNaklLines}"), quoteName(n.tbNaklLines));
        sql.replace(QStringLiteral("{tbStock_KodProd}"), indexName(n.tbStock, QStringLiteral("KodProd")));
        sql.replace(QStringLiteral("{tbStock_ID_Nakl}"), indexName(n.tbStock, QStringLiteral("ID_Nakl")));
        sql.replace(QStringLiteral("{tbStock}"), quoteName(n.tbStock));
        break;
    case DataFile::Prod:
        sql = QString::fromUtf8(kSql_prod);
        sql.replace(QStringLiteral("{tbProd_Код}"), indexName(n.tbProd, QStringLiteral("Код")));
        sql.replace(QStringLiteral("{tbProd}"), quoteName(n.tbProd));
        break;
    case DataFile::Bl:
        sql = QString::fromUtf8(kSql_bl);
        sql.replace(QStringLiteral("{Table_Bl_Bases}"), quoteName(n.tableBlBases));
        break;
    }
    return sql;
}

QString dishBaseSql(const QString &tableName)
{
    QString sql = QString::fromUtf8(kSql_bl_dish_base);
    sql.replace(QStringLiteral("{dish_base_l1}"), indexName(tableName, QStringLiteral("l1")));
    sql.replace(QStringLiteral("{dish_base_dishes}"), indexName(tableName, QStringLiteral("dishes")));
    sql.replace(QStringLiteral("{dish_base}"), quoteName(tableName));
    return sql;
}

// A statement ends only where a trimmed line ends in ';'. One in the middle of a line does not
// split, but a comment or a text value inside a statement whose line ends that way does, so
// scripts must keep such lines free of it.
QStringList splitSqlScript(const QString &script)
{
    QStringList out;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // Only comments ahead of a statement are dropped. Once a statement has begun, its comment
        // lines stay in it, and the newline added below keeps them from swallowing the line that
        // follows.
        if (line.startsWith(QStringLiteral("--")) && current.trimmed().isEmpty())
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            const QString stmt = current.trimmed();
            // The closing ';' is cut off, and a ';' with nothing before it gives no statement.
            if (stmt.size() > 1)
                out << stmt.left(stmt.size() - 1);
            current.clear();
        }
    }
    // Text after the last ';' counts as a statement too.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

// The connection must be open already: the false keeps Qt from opening it here.
void runSqlScript(const QString &connectionName, const QString &script)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction())
        throw EngineError(db.lastError().nativeErrorCode().toInt(), db.lastError().text());
    QSqlQuery q(db);
    for (const QString &stmt : splitSqlScript(script)) {
        if (!q.exec(stmt)) {
            // The error is copied before the rollback, and the first 200 characters of the
            // statement go with it to show which one failed.
            const QSqlError e = q.lastError();
            db.rollback();
            throw EngineError(e.nativeErrorCode().toInt(), e.text() + QStringLiteral("\n") + stmt.left(200));
        }
    }
    if (!db.commit())
        throw EngineError(db.lastError().nativeErrorCode().toInt(), db.lastError().text());
}

// A folder that cannot be made shows up as a failure to open the file. The scratch connection has
// to live until the script has run, since runSqlScript() finds it by name.
void createDatabaseFile(const QString &path, DataFile file, const TableNames &names)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ScratchConnection c(path, QStringLiteral("schema-"));
    runSqlScript(c.name(), schemaSql(file, names));
}

// Each file is committed on its own, so when a later one fails the earlier ones stay on disk.
void createDataFolder(const QString &dataFolder, const QString &baseSubfolder, const QString &templatesSubfolder,
                      const FileNames &files, const TableNames &names)
{
    const QString base = dataFolder + QLatin1Char('/') + baseSubfolder;
    if (!QDir().mkpath(base) || !QDir().mkpath(dataFolder + QLatin1Char('/') + templatesSubfolder))
        throw EngineError(0, QStringLiteral("Не удалось создать папку ") + base);
    createDatabaseFile(base + QLatin1Char('/') + files.calc, DataFile::Calc, names);
    createDatabaseFile(base + QLatin1Char('/') + files.prod, DataFile::Prod, names);
    createDatabaseFile(base + QLatin1Char('/') + files.bl, DataFile::Bl, names);
}

namespace {

// Besides being the prefix of the statements, its length tells copyDishBaseIntoMemory() where the
// schema name goes, so it has to agree with the pattern in indexStatements().
const QString kCreateIndex = QStringLiteral("CREATE INDEX IF NOT EXISTS ");

// One CREATE INDEX statement of a schema script with the names it holds.
struct IndexStatement {
    // without the closing ';'
    QString sql;
    QString index; // unquoted
    QString table; // unquoted
};

// Undoes SQL quoting: "a""b" in quotes becomes a"b. Text that is not enclosed in quotes comes back
// unchanged.
QString unquote(const QString &quoted)
{
    QString s = quoted;
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return s;
}

// Takes only statements worded exactly like the pattern; CREATE TABLE and CREATE UNIQUE INDEX, for
// example, are passed over. The inner alternative lets a doubled quote stand inside a name.
QList<IndexStatement> indexStatements(const QString &script)
{
    static const QRegularExpression names(QStringLiteral("^CREATE INDEX IF NOT EXISTS (\"(?:[^\"]|\"\")*\") ON "
                                                         "(\"(?:[^\"]|\"\")*\")"));
    QList<IndexStatement> out;
    for (const QString &stmt : splitSqlScript(script)) {
        const auto m = names.match(stmt);
        if (m.hasMatch())
            out.append({stmt, unquote(m.captured(1)), unquote(m.captured(2))});
    }
    return out;
}

// Names of the file's tables and indexes (main schema, or the temporary one), folded.
QSet<QString> schemaNames(const QSqlDatabase &db, const QString &type, bool temporary = false)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT name FROM ") +
              (temporary ? QStringLiteral("sqlite_temp_master") : QStringLiteral("sqlite_master")) +
              QStringLiteral(" WHERE type = ?"));
    q.addBindValue(type);
    QSet<QString> out;
    // A query that fails gives an empty set, which callers take as "no such names";
    // createMissing() then has no table to index.
    if (q.exec())
        while (q.next())
            out.insert(q.value(0).toString().toCaseFolded());
    return out;
}

// Whether an engine error says that the file cannot be written.
bool cannotWrite(const QSqlError &error)
{
    // Extended codes keep the primary code in the low byte: 1544 (read-only directory) & 0xff = 8.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 8 /* read only */ || code == 14 /* cannot open (the journal) */;
}

// Runs the statements that are missing; false when one failed, with its error.
bool createMissing(ConnectionRegistry &registry, int connection, const QList<IndexStatement> &statements,
                   QSqlError *error)
{
    const QSqlDatabase db = QSqlDatabase::database(registry.sqlConnectionName(connection), false);
    const QSet<QString> tables = schemaNames(db, QStringLiteral("table"));
    const QSet<QString> indexes = schemaNames(db, QStringLiteral("index"));
    bool ok = true;
    bool finished = false;
    for (const IndexStatement &s : statements) {
        // A table the file lacks is skipped without counting as a failure, so a true result does
        // not prove that the table exists. Names are compared folded because SQLite ignores case
        // in them.
        if (!tables.contains(s.table.toCaseFolded()) || indexes.contains(s.index.toCaseFolded()))
            continue;
        if (!finished) {
            registry.finishReading(connection); // no read of ours may hold the table while it changes
            finished = true;
        }
        QSqlQuery q(db);
        // A failure does not stop the remaining statements; the caller gets the error of the last
        // one that failed.
        if (!q.exec(s.sql)) {
            ok = false;
            if (error)
                *error = q.lastError();
        }
    }
    return ok;
}

} // namespace

// Failures are dropped on purpose by passing no error and ignoring the result: the indexes only
// speed up reading.
void ensureIndexes(ConnectionRegistry &registry, int connection, DataFile file, const TableNames &names)
{
    createMissing(registry, connection, indexStatements(schemaSql(file, names)), nullptr);
}

bool ensureAddedTables(ConnectionRegistry &registry, int connection, const TableNames &names)
{
    const QStringList statements = splitSqlScript(schemaSql(DataFile::Calc, names));
    bool ok = true;
    // Each table gets a transaction of its own, so that a failure with one still leaves the other
    // to be tried. A table already there is skipped together with its indexes.
    for (const QString &table : {names.tbNaklLines, names.tbStock}) {
        registry.select(QString::number(connection));
        if (registry.tableExists(table))
            continue;
        const QString quoted = quoteName(table);
        try {
            Transaction transaction(registry, connection);
            // Picks from the whole script what concerns this table: EXISTS "NaklLines" ( finds its
            // CREATE TABLE and ON "NaklLines" ( its indexes. The quotes and the bracket keep
            // longer names and mere mentions from matching.
            for (const QString &stmt : statements)
                if (stmt.contains(QStringLiteral("EXISTS ") + quoted + QStringLiteral(" (")) ||
                    stmt.contains(QStringLiteral(" ON ") + quoted + QStringLiteral(" (")))
                    registry.execute(stmt);
            transaction.commit();
        } catch (const EngineError &) {
            ok = false;
        }
    }
    return ok;
}

// Tries the cheapest way first: a copy made earlier, then indexes in the file itself, and the copy
// into memory only when the file refused to be written and the caller allows it.
DishBaseAccess prepareDishBase(ConnectionRegistry &registry, int connection, const QString &table, bool copyIntoMemory)
{
    const QSqlDatabase db = QSqlDatabase::database(registry.sqlConnectionName(connection), false);
    const QList<IndexStatement> statements = indexStatements(dishBaseSql(table));
    if (schemaNames(db, QStringLiteral("table"), true).contains(table.toCaseFolded()))
        return DishBaseAccess::InMemory; // copied before
    QSqlError error;
    // No failure also covers a table that is missing, hence the second look before answering
    // Indexed.
    if (createMissing(registry, connection, statements, &error))
        return schemaNames(db, QStringLiteral("table")).contains(table.toCaseFolded()) ? DishBaseAccess::Indexed
                                                                                       : DishBaseAccess::AsIs;
    // A collection that cannot be written is read into memory instead.
    if (!copyIntoMemory || !cannotWrite(error))
        return DishBaseAccess::AsIs;
    return copyDishBaseIntoMemory(registry, connection, table) ? DishBaseAccess::InMemory : DishBaseAccess::AsIs;
}

bool copyDishBaseIntoMemory(ConnectionRegistry &registry, int connection, const QString &table)
{
    const QSqlDatabase db = QSqlDatabase::database(registry.sqlConnectionName(connection), false);
    registry.finishReading(connection);
    QSqlQuery q(db);
    const QString quoted = quoteName(table);
    // A table made from a SELECT numbers its rows from 1 in the order they arrive, so ORDER BY
    // rowid keeps the stored order, though not the numbers: rows 1, 2 and 5 become 1, 2 and 3. The
    // main. prefix names the file's table as the source.
    if (!q.exec(QStringLiteral("CREATE TEMP TABLE ") + quoted + QStringLiteral(" AS SELECT * FROM main.") + quoted +
                QStringLiteral(" ORDER BY rowid")))
        return false;
    bool ok = true;
    for (const IndexStatement &s : indexStatements(dishBaseSql(table))) {
        QString sql = s.sql;
        // An index must be in the same schema as its table, and the schema is written before the
        // index name, right after the 27 characters of the prefix: ... EXISTS temp."ix_...".
        sql.insert(kCreateIndex.size(), QStringLiteral("temp."));
        if (!q.exec(sql)) {
            ok = false;
            break;
        }
    }
    // A copy without all its indexes must go, as it would keep hiding the file's table from later
    // queries.
    if (!ok)
        q.exec(QStringLiteral("DROP TABLE temp.") + quoted);
    // Statements prepared before read the file's table: the main schema's version does not show the copy.
    registry.forgetStatements(connection);
    return ok;
}

void ensureDishBaseIndexes(ConnectionRegistry &registry, int connection, const QString &catalogueTable)
{
    const QSqlDatabase db = QSqlDatabase::database(registry.sqlConnectionName(connection), false);
    // The names are gathered first and the query ends with its block, so that the catalogue is no
    // longer being read when the loop below creates indexes.
    QStringList tables;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT DISTINCT BD_Table FROM ") + quoteName(catalogueTable) +
                    QStringLiteral(" WHERE BD_Table IS NOT NULL AND BD_Table <> ''")))
            return; // a catalogue without its column: the recipe tree reports it when it is read
        while (q.next())
            tables << q.value(0).toString();
    }
    // With false, a base in a file that cannot be written is left as it is here instead of being
    // read into memory.
    for (const QString &t : std::as_const(tables))
        prepareDishBase(registry, connection, t, false);
}

namespace {
// Gives fewer than n bytes for a shorter file and none when it cannot be opened, so callers must
// allow for both.
QByteArray head(const QString &path, int n)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(n);
}
} // namespace

bool isSqliteFile(const QString &path)
{
    // The header is 15 characters and a zero byte; the explicit 16 keeps that zero in the
    // comparison. An empty file does not pass.
    return head(path, 16) == QByteArray("SQLite format 3\0", 16);
}

bool isJetFile(const QString &path)
{
    const QByteArray h = head(path, 32);
    // The format's name takes the 15 bytes from offset 4 on, that is bytes 4 to 18.
    return h.size() >= 20 &&
           (h.mid(4, 15) == QByteArray("Standard Jet DB") || h.mid(4, 15) == QByteArray("Standard ACE DB"));
}

QString serverSchema(DataFile file)
{
    switch (file) {
    case DataFile::Calc:
        return QStringLiteral("calc");
    case DataFile::Prod:
        return QStringLiteral("prod");
    case DataFile::Bl:
        return QStringLiteral("bl");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace data
