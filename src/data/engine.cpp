#include "data/engine.h"

#include "data/connection_registry.h"
#include "data/result.h"
#include "data/sql_shape.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <dlfcn.h>

namespace data {

QVariant Engine::bindable(const QVariant &v)
{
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

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw engineError(q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    execOrThrow(q);
    return q;
}

// ---------------------------------------------------------------------------------------------------------------
// SQLite: the callers' dialect is its own.

using TotalChanges = int (*)(void *);

TotalChanges totalChangesFunction()
{
    // The driver links the system library; the entry point is looked up there so that no SQLite headers
    // are needed at build time.
    static const TotalChanges f = [] {
        void *lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<TotalChanges>(dlsym(lib, "sqlite3_total_changes")) : nullptr;
    }();
    return f;
}

// The schema version is asked before every record source is opened: straight from the engine it costs the
// engine's own work only, not a Qt query's.
struct SchemaCalls {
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

constexpr int kSqliteRow = 100;

class SqliteEngine final : public Engine {
public:
    explicit SqliteEngine(const QSqlDatabase &db) : m_db(db), m_schemaQuery(db)
    {
        const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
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
        if (m_schemaStatement)
            schemaCalls().finalize(m_schemaStatement);
    }

    EngineKind kind() const override { return EngineKind::Sqlite; }
    QString translate(const QString &sql) override { return sql; }

    std::optional<TableInfo> baseTable(const QString &name) override
    {
        TableInfo t;
        {
            QSqlQuery q = prepared(
                m_db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                {name});
            if (!q.next())
                return std::nullopt;
            t.name = q.value(0).toString();
        }
        QSqlQuery q = prepared(m_db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {t.name});
        int keyColumns = 0;
        QString rowidAlias; // an INTEGER PRIMARY KEY column is the row identity itself
        while (q.next()) {
            const QString column = q.value(0).toString();
            t.columns << column;
            t.declared.insert(column.toLower(), q.value(1).toString());
            if (q.value(2).toInt() > 0) {
                ++keyColumns;
                if (q.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    rowidAlias = column;
            }
        }
        t.identity = QStringLiteral("rowid");
        if (keyColumns == 1)
            t.identityColumn = rowidAlias;
        return t;
    }

    bool tableExists(const QString &name) override
    {
        QSqlQuery q = prepared(m_db,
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

// ---------------------------------------------------------------------------------------------------------------
// PostgreSQL: one schema of the kitchen's database (the connection's search path). Names are matched
// without regard to letter case, as the design matches column names, and spelt as the tables have them.

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
// Reads a double-quoted name whose opening quote is just before `i` ("" stands for one quote);
// leaves `i` after the closing quote.
QString readQuotedName(const QString &sql, qsizetype &i)
{
    const qsizetype n = sql.size();
    QString name;
    while (i < n) {
        if (sql[i] == QLatin1Char('"')) {
            if (i + 1 < n && sql[i + 1] == QLatin1Char('"')) {
                name += QLatin1Char('"');
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        name += sql[i++];
    }
    return name;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

const QSet<QString> &keywords()
{
    static const QSet<QString> k = [] {
        QSet<QString> s;
        for (const char *w :
             {"select", "from",    "where",    "and",    "or",     "not",      "in",     "is",     "null",    "like",
              "order",  "by",      "group",    "having", "as",     "on",       "join",   "inner",  "left",    "right",
              "outer",  "cross",   "distinct", "limit",  "offset", "insert",   "into",   "values", "update",  "set",
              "delete", "create",  "table",    "index",  "alter",  "add",      "column", "drop",   "between", "case",
              "when",   "then",    "else",     "end",    "asc",    "desc",     "union",  "all",    "exists",  "true",
              "false",  "default", "primary",  "key",    "using",  "returning"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return k;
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

class PostgresEngine final : public Engine {
public:
    explicit PostgresEngine(const QSqlDatabase &db) : m_db(db) {}

    EngineKind kind() const override { return EngineKind::Postgres; }

    QString translate(const QString &sql) override
    {
        static const QRegularExpression createTable(
            QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(IF\\s+NOT\\s+EXISTS\\s+)?"),
            QRegularExpression::CaseInsensitiveOption);
        const auto create = createTable.match(sql);
        if (create.hasMatch())
            return translateCreateTable(sql, create.capturedEnd());
        loadNames();
        QString out;
        out.reserve(sql.size() + 32);
        const qsizetype n = sql.size();
        qsizetype i = 0;
        std::optional<QString> rowidOfStatement;
        QString previousWord;
        while (i < n) {
            const QChar c = sql[i];
            if (c == QLatin1Char('\'')) {
                const qsizetype start = i++;
                while (i < n) {
                    if (sql[i] == QLatin1Char('\'')) {
                        if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) {
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    ++i;
                }
                out += QStringView(sql).mid(start, i - start);
            } else if (c == QLatin1Char('"')) {
                ++i;
                const QString name = readQuotedName(sql, i);
                out += quoted(resolve(name).value_or(name));
            } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
                const qsizetype start = i;
                while (i < n && sql[i] != QLatin1Char('\n'))
                    ++i;
                out += QStringView(sql).mid(start, i - start);
            } else if (c.isDigit()) {
                const qsizetype start = i;
                while (i < n && (isWordChar(sql[i]) || sql[i] == QLatin1Char('.')))
                    ++i;
                out += QStringView(sql).mid(start, i - start);
            } else if (isWordStart(c)) {
                const qsizetype start = i;
                while (i < n && isWordChar(sql[i]))
                    ++i;
                const QString word = sql.mid(start, i - start);
                const QString lower = word.toLower();
                qsizetype next = i;
                while (next < n && sql[next].isSpace())
                    ++next;
                // "INSERT INTO t (a, b)", "CREATE INDEX i ON t (a)": a name, not a call
                const bool call = next < n && sql[next] == QLatin1Char('(') && previousWord != QLatin1String("into") &&
                                  previousWord != QLatin1String("on") && previousWord != QLatin1String("table");
                previousWord = lower;
                if (lower == QLatin1String("like")) {
                    out += QStringLiteral("ILIKE");
                } else if (lower == QLatin1String("collate")) {
                    // SQLite's NOCASE collation: PostgreSQL compares as it stores
                    qsizetype k = next;
                    while (k < n && isWordChar(sql[k]))
                        ++k;
                    if (sql.mid(next, k - next).compare(QLatin1String("nocase"), Qt::CaseInsensitive) == 0)
                        i = k;
                    else
                        out += word;
                } else if (lower == QLatin1String("rowid")) {
                    if (!rowidOfStatement)
                        rowidOfStatement = identityOfTables(sql);
                    out += rowidOfStatement->isEmpty() ? word : *rowidOfStatement;
                } else if (!call && !keywords().contains(lower)) {
                    const std::optional<QString> actual = resolve(word);
                    out += actual ? quoted(*actual) : word;
                } else {
                    out += word;
                }
            } else {
                out += c;
                ++i;
            }
        }
        return out;
    }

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
                prepared(m_db,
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
        QSqlQuery q = prepared(m_db,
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
            t.identity = quoted(key.front());
        } else if (hidden) {
            t.identity = quoted(QString::fromLatin1(kHiddenRowColumn));
        }
        return t;
    }

    bool tableExists(const QString &name) override
    {
        loadNames();
        return resolveTable(name).has_value();
    }

    qint64 schemaVersion() override { return m_version; }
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
        prepared(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"), {key});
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
        const QString key = quoted(t->identityColumn);
        const QString qualified = quoted(t->name);
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(quote_ident(current_schema()) || '.' || "
                              "quote_ident('%1'), '%2'), GREATEST((SELECT max(%3) FROM %4), 1))")
                   .arg(QString(t->name).replace(QLatin1Char('\''), QStringLiteral("''")),
                        QString(t->identityColumn).replace(QLatin1Char('\''), QStringLiteral("''")), key, qualified));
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

    // CREATE TABLE in SQLite's words: names kept as written, SQLite's types in the server's, an INTEGER
    // PRIMARY KEY an identity, and a table without a key the hidden row identity.
    QString translateCreateTable(const QString &sql, qsizetype nameAt)
    {
        QString out = sql.left(nameAt);
        qsizetype i = nameAt;
        const qsizetype n = sql.size();
        auto readName = [&]() {
            QString name;
            if (i < n && sql[i] == QLatin1Char('"')) {
                ++i;
                name = readQuotedName(sql, i);
            } else {
                while (i < n && isWordChar(sql[i]))
                    name += sql[i++];
            }
            return name;
        };
        out += quoted(readName());
        const qsizetype open = sql.indexOf(QLatin1Char('('), i);
        const qsizetype close = sql.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open)
            return sql; // the server reports what it cannot read
        out += sql.mid(i, open + 1 - i);
        // Column definitions and table constraints, split at commas outside parentheses.
        QStringList parts;
        int depth = 0;
        qsizetype from = open + 1;
        for (qsizetype k = open + 1; k < close; ++k) {
            const QChar c = sql[k];
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            else if (c == QLatin1Char(',') && depth == 0) {
                parts << sql.mid(from, k - from);
                from = k + 1;
            }
        }
        parts << sql.mid(from, close - from);
        bool keyed = false;
        QStringList defs;
        static const QRegularExpression constraint(QStringLiteral("^\\s*(PRIMARY|UNIQUE|CHECK|FOREIGN|CONSTRAINT)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
        for (const QString &part : std::as_const(parts)) {
            if (part.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive))
                keyed = true;
            if (constraint.match(part).hasMatch()) {
                defs << part;
                continue;
            }
            const QString saved = part.trimmed();
            QString rest;
            QString name;
            {
                const QString &t = saved;
                qsizetype k = 0;
                if (k < t.size() && t[k] == QLatin1Char('"')) {
                    ++k;
                    while (k < t.size()) {
                        if (t[k] == QLatin1Char('"')) {
                            if (k + 1 < t.size() && t[k + 1] == QLatin1Char('"')) {
                                name += QLatin1Char('"');
                                k += 2;
                                continue;
                            }
                            ++k;
                            break;
                        }
                        name += t[k++];
                    }
                } else {
                    while (k < t.size() && isWordChar(t[k]))
                        name += t[k++];
                }
                rest = t.mid(k);
            }
            QString type = rest;
            static const QRegularExpression autoKey(
                QStringLiteral("^\\s*INTEGER\\s+PRIMARY\\s+KEY(\\s+AUTOINCREMENT)?"),
                QRegularExpression::CaseInsensitiveOption);
            const auto key = autoKey.match(type);
            if (key.hasMatch()) {
                type = QStringLiteral(" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY") +
                       type.mid(key.capturedEnd());
            } else {
                static const QRegularExpression firstWord(QStringLiteral("^\\s*([A-Za-z]+)(\\s*\\([^)]*\\))?"));
                const auto m = firstWord.match(type);
                if (m.hasMatch()) {
                    QString mapped = postgresType(m.captured(1) + m.captured(2));
                    if (mapped == QLatin1String("norvena_date"))
                        mapped = dateDomain();
                    type = QLatin1Char(' ') + mapped + type.mid(m.capturedEnd());
                } else if (type.trimmed().isEmpty()) {
                    type = QStringLiteral(" text");
                }
            }
            defs << QStringLiteral("\n    ") + quoted(name) + type;
        }
        if (!keyed)
            defs << QStringLiteral("\n    ") + quoted(QString::fromLatin1(kHiddenRowColumn)) +
                        QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
        out += defs.join(QLatin1Char(',')) + sql.mid(close);
        return out;
    }

    // The text domain that marks date columns; made in the schema when it is first needed.
    QString dateDomain()
    {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT 1 FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE "
                              "t.typname = 'norvena_date' AND n.nspname = current_schema()"));
        if (!q.next())
            q.exec(QStringLiteral("CREATE DOMAIN norvena_date AS text"));
        return QStringLiteral("norvena_date");
    }

    static QString quoted(const QString &name)
    {
        QString inner = name;
        inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + inner + QLatin1Char('"');
    }

    void loadNames()
    {
        if (m_loaded)
            return;
        m_names.clear();
        m_tables.clear();
        m_baseTables.clear();
        QSqlQuery t = prepared(m_db, QStringLiteral("SELECT table_name, table_type FROM information_schema.tables "
                                                    "WHERE table_schema = current_schema()"));
        while (t.next()) {
            const QString name = t.value(0).toString();
            m_tables.insert(name.toLower(), name);
            m_names.insert(name.toLower(), name);
            if (t.value(1).toString() == QLatin1String("BASE TABLE"))
                m_baseTables.insert(name);
        }
        QSqlQuery c = prepared(m_db, QStringLiteral("SELECT DISTINCT column_name FROM information_schema.columns "
                                                    "WHERE table_schema = current_schema()"));
        while (c.next()) {
            const QString name = c.value(0).toString();
            m_names.insert(name.toLower(), name);
        }
        m_loaded = true;
    }

    // The name as stored: the exact spelling when it exists, else the one that differs only in case.
    std::optional<QString> resolve(const QString &name) const
    {
        const auto range = m_names.equal_range(name.toLower());
        std::optional<QString> any;
        for (auto it = range.first; it != range.second; ++it) {
            if (it.value() == name)
                return name;
            any = it.value();
        }
        return any;
    }
    std::optional<QString> resolveTable(const QString &name) const
    {
        const auto range = m_tables.equal_range(name.toLower());
        std::optional<QString> any;
        for (auto it = range.first; it != range.second; ++it) {
            if (it.value() == name)
                return name;
            any = it.value();
        }
        return any;
    }

    QSqlDatabase m_db;
    bool m_loaded = false;
    QMultiHash<QString, QString> m_names;  // lower case -> spelling, tables and columns
    QMultiHash<QString, QString> m_tables; // lower case -> spelling
    QSet<QString> m_baseTables;
    QHash<QString, TableInfo> m_tableInfo;
    QHash<QString, bool> m_keyedInserts; // insert text -> whether it gives the key column its value
    qint64 m_version = 1;
    qint64 m_writes = 0;
};

} // namespace

bool openServerConnection(QSqlDatabase &db, QString *engineText)
{
    // libpq translates its own messages by LANGUAGE; the server's come in its own language.
    const QByteArray saved = qgetenv("LANGUAGE");
    const bool had = qEnvironmentVariableIsSet("LANGUAGE");
    qputenv("LANGUAGE", "en");
    const bool ok = db.open();
    if (had)
        qputenv("LANGUAGE", saved);
    else
        qunsetenv("LANGUAGE");
    if (!ok && engineText)
        *engineText = db.lastError().databaseText() + QLatin1Char(' ') + db.lastError().driverText();
    return ok;
}

std::unique_ptr<Engine> makeEngine(const QSqlDatabase &db)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        return std::make_unique<PostgresEngine>(db);
    return std::make_unique<SqliteEngine>(db);
}

QString postgresType(const QString &sqliteDeclared)
{
    const QString t = sqliteDeclared.toUpper().trimmed();
    if (t.isEmpty())
        return QStringLiteral("text");
    if (t.contains(QLatin1String("INT"))) {
        if (t.startsWith(QLatin1String("SMALLINT")) || t.startsWith(QLatin1String("TINYINT")))
            return QStringLiteral("smallint");
        if (t.startsWith(QLatin1String("BIGINT")))
            return QStringLiteral("bigint");
        return QStringLiteral("integer");
    }
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"))) {
        const qsizetype open = t.indexOf(QLatin1Char('('));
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
