#include "data/source_cache.h"

#include "data/engine.h"
#include "data/result.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

namespace data {

namespace {

// PostgreSQL's undefined table and undefined column.
bool isUnknownName(const QSqlError &e)
{
    return e.nativeErrorCode() == QLatin1String("42P01") || e.nativeErrorCode() == QLatin1String("42703");
}

} // namespace

bool Statement::isValid() const
{
    return m_cache && m_session == m_cache->session();
}

Statement::Statement(Statement &&other) noexcept
    : m_cache(std::move(other.m_cache)), m_sql(std::move(other.m_sql)), m_query(std::move(other.m_query)),
      m_generation(other.m_generation), m_session(other.m_session)
{
    other.m_cache.reset();
    other.m_query.reset();
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        release();
        m_cache = std::move(other.m_cache);
        m_sql = std::move(other.m_sql);
        m_query = std::move(other.m_query);
        m_generation = other.m_generation;
        m_session = other.m_session;
        other.m_cache.reset();
        other.m_query.reset();
    }
    return *this;
}

void Statement::release()
{
    if (m_cache && m_query) {
        std::shared_ptr<ConnectionCache> cache = std::move(m_cache);
        cache->giveBack(m_sql, std::move(*m_query), m_generation);
    }
    m_cache.reset();
    m_query.reset();
    m_sql.clear();
}

ConnectionCache::ConnectionCache(const QString &connectionName)
    : m_name(connectionName), m_db(QSqlDatabase::database(connectionName, false)), m_engine(makeEngine(m_db))
{
}

void ConnectionCache::reconnect(const QString &connectionName)
{
    yieldOpenRead();
    // Everything prepared on the old session goes only after its driver: a statement freed while the driver
    // lives would ask the dead session to forget it.
    std::list<Idle> stale = std::move(m_idle);
    QHash<QString, std::shared_ptr<Lookup>> staleLookups = std::move(m_lookups);
    m_lookups.clear();
    m_idle.clear();
    m_bySql.clear();
    m_plans.clear();
    m_notes.clear();
    m_dataNotes.clear();
    std::vector<QSqlQuery> engineStale;
    const QString old = m_name;
    m_name = connectionName;
    m_db = QSqlDatabase::database(connectionName, false);
    m_engine->reconnected(m_db, engineStale);
    ++m_generation;
    ++m_session;
    m_schemaVersion = -1;
    m_inTransaction = m_schemaHeld = false;
    removeConnection(old);
}

void ConnectionCache::close()
{
    if (!m_engine)
        return;
    yieldOpenRead();
    if (m_engine->kind() == EngineKind::Postgres) {
        // A server forgets a session's statements with the session: they go after the driver, without a word
        // to a server that may no longer be there.
        std::list<Idle> stale = std::move(m_idle);
        QHash<QString, std::shared_ptr<Lookup>> staleLookups = std::move(m_lookups);
        m_lookups.clear();
        m_idle.clear();
        m_bySql.clear();
        m_plans.clear();
        m_notes.clear();
        m_dataNotes.clear();
        std::vector<QSqlQuery> engineStale;
        m_db = QSqlDatabase();
        m_engine->reconnected(m_db, engineStale);
        ++m_generation;
        ++m_session;
        removeConnection(m_name);
        m_engine.reset();
        return;
    }
    // A file's connection closes only once its statements are finalized.
    clear();
    m_engine.reset();
    m_db = QSqlDatabase();
    removeConnection(m_name);
}

void ConnectionCache::removeConnection(const QString &name)
{
    if (name.isEmpty() || !QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase gone = QSqlDatabase::database(name, false);
        gone.close();
    }
    QSqlDatabase::removeDatabase(name);
}

ConnectionCache::~ConnectionCache()
{
    clear();
}

void ConnectionCache::clear()
{
    yieldOpenRead();
    m_bySql.clear();
    m_idle.clear();
    m_plans.clear();
    m_notes.clear();
    m_dataNotes.clear();
    m_lookups.clear();
    ++m_generation;
}

void ConnectionCache::forgetAll()
{
    yieldOpenRead();
    m_bySql.clear();
    m_idle.clear();
    m_plans.clear();
    m_notes.clear();
    m_dataNotes.clear();
    m_lookups.clear();
    ++m_generation;
}

void ConnectionCache::holdOpenRead(const void *owner, std::function<void()> yield)
{
    if (m_openReadOwner && m_openReadOwner != owner)
        yieldOpenRead();
    m_openReadOwner = owner;
    m_yieldOpenRead = std::move(yield);
}

void ConnectionCache::releaseOpenRead(const void *owner)
{
    if (m_openReadOwner != owner)
        return;
    m_openReadOwner = nullptr;
    m_yieldOpenRead = nullptr;
}

void ConnectionCache::yieldOpenRead()
{
    if (!m_openReadOwner)
        return;
    const std::function<void()> yield = std::move(m_yieldOpenRead);
    m_openReadOwner = nullptr;
    m_yieldOpenRead = nullptr;
    yield();
}

void ConnectionCache::transactionBegan()
{
    m_inTransaction = m_engine && m_engine->kind() == EngineKind::Sqlite;
    m_schemaHeld = false;
}

void ConnectionCache::transactionEnded()
{
    m_inTransaction = false;
    m_schemaHeld = false;
}

void ConnectionCache::checkSchema()
{
    if (m_schemaHeld)
        return;
    yieldOpenRead(); // the engine may ask the server about the schema
    const qint64 version = m_engine->schemaVersion();
    // The version is read under the transaction's shared lock, which no writer of another copy passes.
    m_schemaHeld = m_inTransaction && version >= 0;
    if (version >= 0 && version == m_schemaVersion)
        return;
    // Unknown or changed: nothing remembered can be trusted.
    m_schemaVersion = version;
    m_bySql.clear();
    m_idle.clear();
    m_plans.clear();
    m_notes.clear();
    m_dataNotes.clear();
    m_lookups.clear();
    ++m_generation;
}

void ConnectionCache::schemaChanged()
{
    m_schemaHeld = false;
    m_engine->schemaChanged();
    checkSchema();
}

QSqlQuery ConnectionCache::prepare(const QString &sql)
{
    QSqlQuery q(m_db);
    // A server that cannot keep two statements reading side by side gets each result whole.
    q.setForwardOnly(m_engine->streamsSideBySide());
    if (!q.prepare(m_engine->translate(sql))) {
        // A name the engine does not know: the schema may have changed under us (another workstation,
        // or a table made since the names were read). Read the names again once.
        if (m_engine->kind() == EngineKind::Postgres && isUnknownName(q.lastError())) {
            const QSqlError first = q.lastError();
            m_engine->schemaChanged();
            checkSchema();
            q = QSqlQuery(m_db);
            q.setForwardOnly(false);
            if (!q.prepare(m_engine->translate(sql)))
                throw engineError(q.lastError());
        } else {
            throw engineError(q.lastError());
        }
    }
    return q;
}

Statement ConnectionCache::acquire(const QString &sql)
{
    yieldOpenRead();
    Statement s;
    const auto hit = m_bySql.find(sql);
    if (hit != m_bySql.end()) {
        const auto it = hit.value();
        s.m_query.emplace(std::move(it->query));
        m_idle.erase(it);
        m_bySql.erase(hit);
    } else {
        s.m_query.emplace(prepare(sql));
    }
    s.m_cache = shared_from_this();
    s.m_sql = sql;
    s.m_generation = m_generation;
    s.m_session = m_session;
    return s;
}

std::optional<QVariant> ConnectionCache::dataNote(const QString &key)
{
    if (m_engine->kind() != EngineKind::Sqlite)
        return std::nullopt;
    qint64 version = -1;
    {
        const std::shared_ptr<Lookup> l = lookup(QStringLiteral("PRAGMA data_version"));
        if (l->query.exec() && l->query.next())
            version = l->query.value(0).toLongLong();
        l->query.finish();
    }
    const qint64 changes = m_engine->changes();
    if (version < 0 || changes < 0 || version != m_dataVersion || changes != m_dataChanges) {
        m_dataNotes.clear();
        m_dataVersion = version;
        m_dataChanges = changes;
        return std::nullopt;
    }
    const auto it = m_dataNotes.constFind(key);
    return it == m_dataNotes.constEnd() ? std::nullopt : std::optional<QVariant>(*it);
}

void ConnectionCache::setDataNote(const QString &key, const QVariant &value)
{
    // Noted under the version dataNote read last: a write since makes the next dataNote forget it.
    if (m_dataVersion >= 0)
        m_dataNotes.insert(key, value);
}

std::shared_ptr<ConnectionCache::Lookup> ConnectionCache::lookup(const QString &sql)
{
    yieldOpenRead();
    if (const auto hit = m_lookups.constFind(sql); hit != m_lookups.constEnd())
        return *hit;
    auto made = std::make_shared<Lookup>(Lookup{prepare(sql), std::nullopt});
    if (m_lookups.size() >= kMaxIdleStatements)
        m_lookups.clear(); // texts that differ every time: the ones in use come back at once
    m_lookups.insert(sql, made);
    return made;
}

void ConnectionCache::giveBack(const QString &sql, QSqlQuery &&query, quint64 generation)
{
    if (generation != m_generation)
        return;     // prepared against a schema that has changed since
    query.finish(); // an idle statement holds no read open
    m_idle.push_front({sql, std::move(query)});
    m_bySql.insert(sql, m_idle.begin());
    if (int(m_idle.size()) <= kMaxIdleStatements)
        return;
    const auto last = std::prev(m_idle.end());
    for (auto it = m_bySql.find(last->sql); it != m_bySql.end() && it.key() == last->sql; ++it) {
        if (it.value() == last) {
            m_bySql.erase(it);
            break;
        }
    }
    m_idle.erase(last);
}

qint64 ConnectionCache::changes() const
{
    return m_engine->changes();
}

void ConnectionCache::storePlan(const QString &source, std::shared_ptr<SourcePlan> plan)
{
    if (m_plans.size() >= kMaxPlans)
        m_plans.clear(); // rare: texts that differ every time (values spliced by another tool's callers)
    m_plans.insert(source, std::move(plan));
}

} // namespace data
