#pragma once
// What one connection remembers between queries so that a repeated record source costs one statement:
// prepared statements by SQL text (bounded, the least recently used go first), the plan worked out for
// each record source, all forgotten when the database's schema changes.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class ConnectionCache;
class Engine;
struct SourcePlan; // how a record source is read; defined with the results

// A prepared statement taken out of the cache; it goes back, reset, when this is destroyed or released.
class Statement {
public:
    Statement() = default;
    ~Statement() { release(); }
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // False once the connection it was prepared on has been replaced (a server session opened again).
    bool isValid() const;
    QSqlQuery &query()
    {
        if (!m_query)
            m_query.emplace(); // a statement of no cache's: the caller gives it its query
        return *m_query;
    }
    void release();

private:
    friend class ConnectionCache;
    std::shared_ptr<ConnectionCache> m_cache;
    QString m_sql;
    // Empty until used: a default-made query looks the default connection up, a cost on every lookup.
    std::optional<QSqlQuery> m_query;
    quint64 m_generation = 0;
    quint64 m_session = 0;
};

class ConnectionCache : public std::enable_shared_from_this<ConnectionCache> {
public:
    static constexpr int kMaxIdleStatements = 48;
    static constexpr int kMaxPlans = 256;

    explicit ConnectionCache(const QString &connectionName);
    // Moves onto the Qt SQL connection of that name in place of the one it had, whose session broke: the
    // statements prepared there are dropped, the engine reads the schema again on the new session, and the
    // old connection is closed and removed. Its statements still held (by results) are never run again:
    // they are no longer valid, and they are freed without a word to any server.
    void reconnect(const QString &connectionName);
    quint64 session() const { return m_session; }
    // Closes and removes the connection, its statements freed as its engine needs; nothing is usable after.
    void close();
    ~ConnectionCache();
    ConnectionCache(const ConnectionCache &) = delete;
    ConnectionCache &operator=(const ConnectionCache &) = delete;

    const QSqlDatabase &db() const { return m_db; }
    // Where this connection's engine differs from the other's.
    Engine &engine() const { return *m_engine; }
    // Forgets statements and plans when the schema changed since the last call (another statement, another
    // program or a schema change of our own may have added a column that a cached "SELECT *" would miss).
    // Inside a transaction on a file it asks once: the file's lock keeps every other copy from changing
    // the schema until the transaction ends.
    void checkSchema();
    // A transaction began / ended on the connection.
    void transactionBegan();
    void transactionEnded();
    // Our own statement changed the schema: names and plans are read again.
    void schemaChanged();
    // A prepared, forward-only statement for the text. Throws EngineError when the engine refuses it.
    Statement acquire(const QString &sql);
    // A statement kept for lookups by its text, run again and again within and across commands: prepared
    // once, never handed out, finished by its caller after each use (nothing else runs between). Forgotten
    // as the idle statements are. Throws EngineError when the engine refuses the text.
    struct Lookup {
        QSqlQuery query;
        std::optional<std::vector<int>> fieldColumns; // the columns that are fields, once known
    };
    std::shared_ptr<Lookup> lookup(const QString &sql);
    // Drops every idle statement (before the connection closes).
    void clear();
    // Forgets statements and plans now: after a change the schema version does not show (a temporary table
    // that hides a table of the file).
    void forgetAll();
    // Rows changed on this connection by any statement so far (the engine's running total); a held
    // copy of rows is still current while it has not moved. -1 when the engine does not tell.
    qint64 changes() const;

    // A result reading its rows one by one from a server that cannot keep two reads open side by side:
    // before any other statement of ours runs on the connection, `yield` ends that read (the result goes
    // on another way). One at a time; a second replaces the first, after ending it.
    void holdOpenRead(const void *owner, std::function<void()> yield);
    void releaseOpenRead(const void *owner);
    // Ends the open read, if any.
    void yieldOpenRead();

    std::shared_ptr<SourcePlan> plan(const QString &source) const { return m_plans.value(source); }
    void storePlan(const QString &source, std::shared_ptr<SourcePlan> plan);

    int idleStatements() const { return int(m_idle.size()); }

    // What a caller worked out from the schema (whether a table has its indexes), kept under a key of its own
    // until the schema changes or the statements are forgotten, as the plans are.
    std::optional<int> note(const QString &key) const
    {
        const auto it = m_notes.constFind(key);
        return it == m_notes.constEnd() ? std::nullopt : std::optional<int>(*it);
    }
    void setNote(const QString &key, int value) { m_notes.insert(key, value); }

    // What a caller worked out from the rows of a file (the dates of its stored menus), kept under a key of
    // its own while no copy writes to the file: the file's data version (another copy's commits) and this
    // connection's changes are the same as when it was noted. dataNote reads the version; a server keeps
    // none (nullopt always).
    std::optional<QVariant> dataNote(const QString &key);
    void setDataNote(const QString &key, const QVariant &value);

private:
    friend class Statement;
    // The text prepared on the connection, as acquire prepares it.
    QSqlQuery prepare(const QString &sql);
    void giveBack(const QString &sql, QSqlQuery &&query, quint64 generation);
    static void removeConnection(const QString &name);

    struct Idle {
        QString sql;
        QSqlQuery query;
    };
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<Engine> m_engine;
    quint64 m_session = 1;
    qint64 m_schemaVersion = -1;
    bool m_inTransaction = false; // on a file: the schema cannot change under it
    bool m_schemaHeld = false;    // checked inside the transaction: it stays as it was until the end
    quint64 m_generation = 1;
    std::list<Idle> m_idle; // front: most recently given back
    QMultiHash<QString, std::list<Idle>::iterator> m_bySql;
    QHash<QString, std::shared_ptr<SourcePlan>> m_plans;
    QHash<QString, int> m_notes;
    QHash<QString, QVariant> m_dataNotes;
    qint64 m_dataVersion = -1; // of the file when the data notes were checked last
    qint64 m_dataChanges = -1;
    QHash<QString, std::shared_ptr<Lookup>> m_lookups;
    const void *m_openReadOwner = nullptr;
    std::function<void()> m_yieldOpenRead;
};

} // namespace data
