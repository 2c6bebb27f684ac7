// The engine of one schema of the kitchen's PostgreSQL database (the connection's search path): its tables
// and columns read from the catalogue and matched without regard to letter case, row identities, advisory
// locks, and key counters kept past keys given by an INSERT.
#include "data/engine_parts.h"

#include <QAbstractEventDispatcher>
#include <QHash>
#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

namespace data {

namespace {

// The name as stored: the exact spelling when it exists, else the one that differs only in case.
std::optional<QString> spellingIn(const QMultiHash<QString, QString> &names, const QString &name)
{
    const auto range = names.equal_range(name.toLower());
    std::optional<QString> any;
    for (auto it = range.first; it != range.second; ++it) {
        if (it.value() == name)
            return name;
        any = it.value();
    }
    return any;
}

QString pgDeclared(const QString &dataType, const QString &domain, const QVariant &length)
{
    if (domain == QLatin1String("norvena_date"))
        return QStringLiteral("DATE");
    const QString t = dataType.toLower();
    if (t == QLatin1String("integer"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("bigint"))
        return QStringLiteral("BIGINT");
    if (t == QLatin1String("smallint"))
        return QStringLiteral("SMALLINT");
    if (t == QLatin1String("double precision"))
        return QStringLiteral("DOUBLE");
    if (t == QLatin1String("real"))
        return QStringLiteral("REAL");
    if (t == QLatin1String("numeric"))
        return QStringLiteral("NUMERIC");
    if (t == QLatin1String("character varying") || t == QLatin1String("character"))
        return length.isNull() ? QStringLiteral("TEXT") : QStringLiteral("VARCHAR(%1)").arg(length.toInt());
    if (t == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    if (t == QLatin1String("date"))
        return QStringLiteral("DATE");
    if (t.startsWith(QLatin1String("timestamp")))
        return QStringLiteral("DATETIME");
    if (t == QLatin1String("boolean"))
        return QStringLiteral("BOOLEAN");
    return QStringLiteral("TEXT");
}

class PostgresEngine final : public Engine, private server::Names {
public:
    explicit PostgresEngine(const QSqlDatabase &db) : m_db(db)
    {
        // A command of the running program is what one turn of the event loop does (a nested loop, as a
        // question box runs, ends the turn): the loop is about to wait for the user again.
        if (QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance())
            QObject::connect(events, &QAbstractEventDispatcher::aboutToBlock, &m_turnWatch,
                             [this] { m_catalogueSeenThisTurn = false; });
    }

    EngineKind kind() const override { return EngineKind::Postgres; }

    QString translate(const QString &sql) override { return server::translate(sql, *this); }

    std::optional<TableInfo> baseTable(const QString &name) override
    {
        loadNames();
        const std::optional<QString> actual = resolveTable(name);
        if (!actual || !m_baseTables.contains(*actual))
            return std::nullopt;
        // read once while the schema stays as it is
        const auto known = m_tableInfo.constFind(*actual);
        if (known != m_tableInfo.constEnd())
            return known.value();
        TableInfo info = readTable(*actual);
        m_tableInfo.insert(*actual, info);
        return info;
    }

    TableInfo readTable(const QString &actual)
    {
        TableInfo t;
        t.name = actual;
        bool hidden = false;
        {
            QSqlQuery q =
                runPrepared(m_db,
                            QStringLiteral("SELECT column_name, data_type, domain_name, character_maximum_length "
                                           "FROM information_schema.columns WHERE table_schema = "
                                           "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                            {t.name});
            while (q.next()) {
                const QString column = q.value(0).toString();
                if (column == QLatin1String(kHiddenRowColumn)) {
                    hidden = true;
                    continue;
                }
                t.columns << column;
                t.declared.insert(column.toLower(),
                                  pgDeclared(q.value(1).toString(), q.value(2).toString(), q.value(3)));
            }
        }
        QSqlQuery q =
            runPrepared(m_db,
                        QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_index i "
                                       "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = "
                                       "ANY(i.indkey) WHERE i.indisprimary AND i.indrelid = "
                                       "(quote_ident(current_schema()) || '.' || quote_ident(?))::regclass"),
                        {t.name});
        QStringList key;
        QString keyType;
        while (q.next()) {
            key << q.value(0).toString();
            keyType = q.value(1).toString();
        }
        if (key.size() == 1 && keyType.contains(QLatin1String("int"))) {
            t.identityColumn = key.front();
            t.identity = server::quotedName(key.front());
        } else if (hidden) {
            t.identity = server::quotedName(QString::fromLatin1(kHiddenRowColumn));
        }
        return t;
    }

    bool tableExists(const QString &name) override
    {
        noteCatalogueOncePerCommand(); // a table another workstation made before this command exists
        loadNames();
        return resolveTable(name).has_value();
    }

    qint64 schemaVersion() override
    {
        noteCatalogueOncePerCommand();
        return m_version;
    }
    void schemaChanged() override
    {
        ++m_version;
        m_loaded = false;
        m_tableInfo.clear();
        m_keyedInserts.clear();
    }
    qint64 changes() const override { return m_writes; }
    void noteWrite() override { ++m_writes; }
    bool streamsSideBySide() const override { return false; }
    QString insertReturning(const QString &insert, const QString &identity) const override
    {
        return insert + QStringLiteral(" RETURNING ") + identity;
    }
    void lockKey(const QString &key) override
    {
        runPrepared(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"), {key});
    }

    void insertedWithKeys(const QString &insertSql) override
    {
        // most inserts leave the key to the server: decided once per text
        const auto known = m_keyedInserts.constFind(insertSql);
        if (known != m_keyedInserts.constEnd() && !known.value())
            return;
        if (known == m_keyedInserts.constEnd() && m_keyedInserts.size() > 512)
            m_keyedInserts.clear();
        static const QRegularExpression insert(
            QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\"(?:[^\"]|\"\")+\"|[\\w$]+)\\s*\\(([^)]*)\\)"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = insert.match(insertSql);
        if (!m.hasMatch()) {
            m_keyedInserts.insert(insertSql, false);
            return;
        }
        QString table = m.captured(1);
        if (table.startsWith(QLatin1Char('"')))
            table = table.mid(1, table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        const std::optional<TableInfo> t = baseTable(table);
        if (!t || t->identityColumn.isEmpty()) {
            m_keyedInserts.insert(insertSql, false);
            return;
        }
        bool named = false;
        for (QString c : m.captured(2).split(QLatin1Char(','))) {
            c = c.trimmed();
            if (c.startsWith(QLatin1Char('"')))
                c = c.mid(1, c.size() - 2);
            named = named || c.compare(t->identityColumn, Qt::CaseInsensitive) == 0;
        }
        m_keyedInserts.insert(insertSql, named);
        if (!named)
            return;
        const QString key = server::quotedName(t->identityColumn);
        const QString qualified = server::quotedName(t->name);
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(quote_ident(current_schema()) || '.' || "
                              "quote_ident('%1'), '%2'), GREATEST((SELECT max(%3) FROM %4), 1))")
                   .arg(QString(t->name).replace(QLatin1Char('\''), QStringLiteral("''")),
                        QString(t->identityColumn).replace(QLatin1Char('\''), QStringLiteral("''")), key, qualified));
    }

    void reconnected(const QSqlDatabase &db, std::vector<QSqlQuery> &stale) override
    {
        stale.push_back(std::move(m_stampQuery));
        m_stampQuery = QSqlQuery();
        m_stampPrepared = false;
        m_catalogueStamp.clear();
        m_catalogueSeenThisTurn = false;
        m_db = db;
        schemaChanged();
    }

private:
    // SQLite's rowid in a statement: the identity the base tables it names share ("ID" of a menu table
    // joined with itself); empty when they have none in common.
    QString identityOfTables(const QString &sql)
    {
        static const QRegularExpression name(QStringLiteral("\"((?:[^\"]|\"\")+)\"|([\\w$]+)"),
                                             QRegularExpression::UseUnicodePropertiesOption);
        QString identity;
        QSet<QString> seen;
        for (auto it = name.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            const QString word = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
            const std::optional<QString> table = resolveTable(word);
            if (!table || !m_baseTables.contains(*table) || seen.contains(*table))
                continue;
            seen.insert(*table);
            const std::optional<TableInfo> info = baseTable(*table);
            if (!info || info->identity.isEmpty() || (!identity.isEmpty() && identity != info->identity))
                return {};
            identity = info->identity;
        }
        return identity;
    }

    // Another workstation may change the schema at any time: every table, view and column is a row of the
    // catalogue, and every change of one writes a new version of its row (or adds or removes one). The
    // count of those rows and the sum of their row versions tell, at the cost of one small query, whether
    // what this connection has read of the schema still holds.
    // Once at the start of each command of the event loop; without a running loop (start-up, batch
    // commands, tests) every time.
    void noteCatalogueOncePerCommand()
    {
        const bool inCommand = QThread::currentThread()->loopLevel() > 0;
        if (inCommand && m_catalogueSeenThisTurn)
            return;
        noteCatalogue();
        m_catalogueSeenThisTurn = inCommand;
    }
    void noteCatalogue()
    {
        if (!m_stampPrepared) {
            m_stampQuery = QSqlQuery(m_db);
            m_stampPrepared = m_stampQuery.prepare(QStringLiteral(
                "SELECT count(*)::text || ':' || coalesce(sum(u.v::text::bigint), 0)::text FROM (SELECT c.xmin AS x, "
                "c.oid FROM pg_class c WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = "
                "current_schema()) AND c.relkind IN ('r', 'v', 'p', 'm', 'f')) t, LATERAL (SELECT t.x AS v UNION "
                "ALL SELECT a.xmin FROM pg_attribute a WHERE a.attrelid = t.oid AND a.attnum > 0) u"));
            if (!m_stampPrepared)
                return;
        }
        // A failed transaction refuses the query too: the statement that follows reports it.
        if (!m_stampQuery.exec() || !m_stampQuery.next())
            return;
        const QString stamp = m_stampQuery.value(0).toString();
        m_stampQuery.finish();
        if (stamp == m_catalogueStamp)
            return;
        const bool first = m_catalogueStamp.isEmpty();
        m_catalogueStamp = stamp;
        if (!first)
            schemaChanged();
    }

    std::optional<QString> spelling(const QString &name) override
    {
        loadNames();
        return spellingIn(m_names, name);
    }
    QString rowidOf(const QString &sql) override
    {
        loadNames();
        return identityOfTables(sql);
    }
    QString dateDomain() override
    {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT 1 FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE "
                              "t.typname = 'norvena_date' AND n.nspname = current_schema()"));
        if (!q.next())
            q.exec(QStringLiteral("CREATE DOMAIN norvena_date AS text"));
        return QStringLiteral("norvena_date");
    }

    void loadNames()
    {
        if (m_loaded)
            return;
        m_names.clear();
        m_tables.clear();
        m_baseTables.clear();
        QSqlQuery t = runPrepared(m_db, QStringLiteral("SELECT table_name, table_type FROM information_schema.tables "
                                                       "WHERE table_schema = current_schema()"));
        while (t.next()) {
            const QString name = t.value(0).toString();
            m_tables.insert(name.toLower(), name);
            m_names.insert(name.toLower(), name);
            if (t.value(1).toString() == QLatin1String("BASE TABLE"))
                m_baseTables.insert(name);
        }
        QSqlQuery c = runPrepared(m_db, QStringLiteral("SELECT DISTINCT column_name FROM information_schema.columns "
                                                       "WHERE table_schema = current_schema()"));
        while (c.next()) {
            const QString name = c.value(0).toString();
            m_names.insert(name.toLower(), name);
        }
        m_loaded = true;
    }

    std::optional<QString> resolveTable(const QString &name) const { return spellingIn(m_tables, name); }

    QSqlDatabase m_db;
    bool m_loaded = false;
    QMultiHash<QString, QString> m_names;  // lower case -> spelling, tables and columns
    QMultiHash<QString, QString> m_tables; // lower case -> spelling
    QSet<QString> m_baseTables;
    QHash<QString, TableInfo> m_tableInfo;
    QHash<QString, bool> m_keyedInserts; // insert text -> whether it gives the key column its value
    qint64 m_version = 1;
    QSqlQuery m_stampQuery; // the catalogue's stamp, prepared once
    bool m_stampPrepared = false;
    QString m_catalogueStamp; // as last seen; empty before the first look
    bool m_catalogueSeenThisTurn = false;
    QObject m_turnWatch; // ends the connection to the event dispatcher with the engine
    qint64 m_writes = 0;
};

} // namespace

std::unique_ptr<Engine> makePostgresEngine(const QSqlDatabase &db)
{
    return std::make_unique<PostgresEngine>(db);
}

} // namespace data
