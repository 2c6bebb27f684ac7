/*
 * Runs the SQLite side of the Engine interface and picks the engine for a connection by its driver
 * name. Statements with parameters go through runPrepared, which turns a failed prepare or exec
 * into a thrown engineError. Where it can, SqliteEngine also calls the SQLite library directly,
 * using the raw handle taken from Qt's driver and functions looked up at run time. Without them
 * the schema version comes from a Qt query and the change count is reported as unknown.
 * Separately, postgresType maps declared SQLite column types to PostgreSQL ones.
 */
#include "data/engine.h"
#include "data/engine_parts.h"

#include "data/result.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <dlfcn.h>

namespace data {

QVariant Engine::bindable(const QVariant &v)
{
    // The test is on the stored type, so an integer or a text such as "true" passes through
    // unchanged.
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool() ? 1 : 0);
    return v;
}

namespace {

void execOrThrow(QSqlQuery &q)
{
    if (!q.exec())
        throw engineError(q.lastError());
}

} // namespace

QSqlQuery runPrepared(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q(db);
    // Must be set before the statement runs; callers can then only step onward through the rows.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw engineError(q.lastError());
    // Placeholders are filled by position from 0, and values are bound as given: bindable() is not
    // applied here.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    execOrThrow(q);
    // The query stands before its first row, so callers need next() before reading a value.
    return q;
}

namespace {

// ---------------------------------------------------------------------------------------------------------------
// SQLite: the callers' dialect is its own.

using TotalChanges = int (*)(void *);

TotalChanges totalChangesFunction()
{
    // The driver links the system library; the entry point is looked up there so that no SQLite headers
    // are needed at build time.
    static const TotalChanges f = [] {
        // RTLD_NOLOAD returns the library only if the process already has it. Loading a second
        // copy here would mean passing it handles that belong to another one.
        void *lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<TotalChanges>(dlsym(lib, "sqlite3_total_changes")) : nullptr;
    }();
    // The first answer is kept for the life of the process, a null included.
    return f;
}

// The schema version is asked before every record source is opened: straight from the engine it costs the
// engine's own work only, not a Qt query's.
struct SchemaCalls {
    // Plain void pointers stand for sqlite3 * and sqlite3_stmt *. The compiler cannot check these
    // signatures against the library, so they must match its C interface exactly.
    int (*prepare)(void *, const char *, int, void **, const char **) = nullptr;
    int (*step)(void *) = nullptr;
    qint64 (*columnInt64)(void *, int) = nullptr;
    int (*reset)(void *) = nullptr;
    int (*finalize)(void *) = nullptr;
    bool usable() const { return prepare && step && columnInt64 && reset && finalize; }
};

const SchemaCalls &schemaCalls()
{
    static const SchemaCalls calls = [] {
        SchemaCalls c;
        void *lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        // All pointers stay null, usable() is false and the engine keeps to its Qt query.
        if (!lib)
            return c;
        c.prepare = reinterpret_cast<decltype(c.prepare)>(dlsym(lib, "sqlite3_prepare_v2"));
        c.step = reinterpret_cast<decltype(c.step)>(dlsym(lib, "sqlite3_step"));
        c.columnInt64 = reinterpret_cast<decltype(c.columnInt64)>(dlsym(lib, "sqlite3_column_int64"));
        c.reset = reinterpret_cast<decltype(c.reset)>(dlsym(lib, "sqlite3_reset"));
        c.finalize = reinterpret_cast<decltype(c.finalize)>(dlsym(lib, "sqlite3_finalize"));
        return c;
    }();
    return calls;
}

// SQLite's SQLITE_ROW: a step that produced a row.
constexpr int kSqliteRow = 100;

class SqliteEngine final : public Engine {
public:
    explicit SqliteEngine(const QSqlDatabase &db) : m_db(db), m_schemaQuery(db)
    {
        const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
        // The type name is checked before the cast because the variant holds the pointer itself:
        // constData() gives its address, hence the one dereference.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<void *const *>(handle.constData());
        m_schemaQuery.setForwardOnly(true);
        m_schemaQuery.prepare(QStringLiteral("PRAGMA schema_version"));
        const SchemaCalls &calls = schemaCalls();
        if (m_handle && calls.usable() &&
            calls.prepare(m_handle, "PRAGMA schema_version", -1, &m_schemaStatement, nullptr) != 0)
            m_schemaStatement = nullptr;
    }
    ~SqliteEngine() override
    {
        // Runs before the members are destroyed, so m_db still refers to the connection while the
        // statement is freed.
        if (m_schemaStatement)
            schemaCalls().finalize(m_schemaStatement);
    }

    EngineKind kind() const override { return EngineKind::Sqlite; }
    QString translate(const QString &sql) override { return sql; }

    std::optional<TableInfo> baseTable(const QString &name) override
    {
        TableInfo t;
        {
            QSqlQuery q = runPrepared(
                m_db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                {name});
            if (!q.next())
                return std::nullopt;
            // The match ignored letter case; from here on the stored spelling is used.
            t.name = q.value(0).toString();
        }
        QSqlQuery q = runPrepared(m_db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {t.name});
        int keyColumns = 0;
        QString rowidAlias; // an INTEGER PRIMARY KEY column is the row identity itself
        while (q.next()) {
            const QString column = q.value(0).toString();
            t.columns << column;
            t.declared.insert(column.toLower(), q.value(1).toString());
            // pk is the column's place in the primary key counted from 1, and 0 outside it.
            if (q.value(2).toInt() > 0) {
                ++keyColumns;
                if (q.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    rowidAlias = column;
            }
        }
        t.identity = QStringLiteral("rowid");
        // With a key over two columns, pk gives 1 and 2, keyColumns ends at 2 and identityColumn
        // stays empty, even if one of them is INTEGER.
        if (keyColumns == 1)
            t.identityColumn = rowidAlias;
        return t;
    }

    bool tableExists(const QString &name) override
    {
        QSqlQuery q =
            runPrepared(m_db,
                        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND "
                                       "name = ? COLLATE NOCASE"),
                        {name});
        return q.next() && q.value(0).toInt() > 0;
    }

    qint64 schemaVersion() override
    {
        qint64 version = -1;
        if (m_schemaStatement) {
            const SchemaCalls &calls = schemaCalls();
            if (calls.step(m_schemaStatement) == kSqliteRow)
                version = calls.columnInt64(m_schemaStatement, 0);
            calls.reset(m_schemaStatement);
            return version;
        }
        if (m_schemaQuery.exec() && m_schemaQuery.next())
            version = m_schemaQuery.value(0).toLongLong();
        m_schemaQuery.finish();
        return version;
    }
    // Nothing to drop: the version and table details are asked of the database on each call.
    void schemaChanged() override {}

    qint64 changes() const override
    {
        const TotalChanges f = totalChangesFunction();
        return f && m_handle ? qint64(f(m_handle)) : -1;
    }

    bool streamsSideBySide() const override { return true; }
    QString insertReturning(const QString &insert, const QString &) const override { return insert; }
    void lockKey(const QString &) override {}

private:
    QSqlDatabase m_db;
    QSqlQuery m_schemaQuery;
    void *m_handle = nullptr;
    void *m_schemaStatement = nullptr; // the same pragma prepared by the engine itself, when it can be
};

} // namespace

std::unique_ptr<Engine> makeEngine(const QSqlDatabase &db)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        return makePostgresEngine(db);
    // Every driver name other than QPSQL ends up here.
    return std::make_unique<SqliteEngine>(db);
}

QString postgresType(const QString &sqliteDeclared)
{
    const QString t = sqliteDeclared.toUpper().trimmed();
    if (t.isEmpty())
        return QStringLiteral("text");
    // Tested first, so any name containing INT is an integer: "int(11)" gives integer, "BIGINT"
    // gives bigint.
    if (t.contains(QLatin1String("INT"))) {
        if (t.startsWith(QLatin1String("SMALLINT")) || t.startsWith(QLatin1String("TINYINT")))
            return QStringLiteral("smallint");
        if (t.startsWith(QLatin1String("BIGINT")))
            return QStringLiteral("bigint");
        return QStringLiteral("integer");
    }
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"))) {
        const qsizetype open = t.indexOf(QLatin1Char('('));
        // The length is carried over from the bracket on: "varchar(40)" gives varchar(40), while
        // "NVARCHAR(40)" and a bare "VARCHAR" give text.
        if (t.startsWith(QLatin1String("VARCHAR")) && open > 0)
            return QStringLiteral("varchar") + t.mid(open);
        return QStringLiteral("text");
    }
    if (t.contains(QLatin1String("BLOB")))
        return QStringLiteral("bytea");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return QStringLiteral("double precision");
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return QStringLiteral("norvena_date");
    if (t.contains(QLatin1String("BOOL")))
        return QStringLiteral("smallint");
    // NUMERIC, DECIMAL, CURRENCY: exact decimals
    return QStringLiteral("numeric");
}

} // namespace data
