#pragma once
// The only way the program reaches its databases: a table of open database files (connections),
// each with one current result, and a current connection that record operations act on.
#include "data/engine_error.h"
#include "data/notice.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class Result; // a dynaset or snapshot; defined in the implementation
class ConnectionCache;
class Transaction;

// The PostgreSQL database that holds the three bases, one schema each: a libpq connection text, as key=value
// pairs ("host=server dbname=kitchen user=ivanova") or a URI ("postgresql://ivanova@server/kitchen"), and
// the password the user typed at start-up when neither the text nor ~/.pgpass or PGPASSFILE gives one.
// The password lives in memory only and is never shown.
struct ServerLogin {
    QString connection;
    QString password;
};

// A server connection that could not be made, in the program's words with the server named.
class ServerError : public EngineError {
public:
    enum class Kind { NeedsPassword, BadLogin, Unreachable, NoDatabase, NoSchema, NoRights, Other };
    ServerError(Kind kind, const QString &message) : EngineError(0, message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The connection text as it may be shown: the password left out wherever it stands (a password=... pair, the
// user information or a parameter of a URI), and all that follows a place where libpq stops reading.
QString serverDisplayName(const QString &connection);

class ConnectionRegistry {
public:
    // `tell` gets what a failed operation has to tell the user (see reportError).
    explicit ConnectionRegistry(NoticeHandler tell);
    ~ConnectionRegistry();
    ConnectionRegistry(const ConnectionRegistry &) = delete;
    ConnectionRegistry &operator=(const ConnectionRegistry &) = delete;

    // Folder that open resolves file names against: full path = base folder + separator + file name.
    void setBaseFolder(const QString &folder);
    QString baseFolder() const { return m_baseFolder; }
    // Table that baseName reads (setting Table_Bl_Bases).
    void setCatalogueTable(const QString &table) { m_catalogueTable = table; }

    // Bases on a PostgreSQL server instead of files (an empty connection string: files).
    void setServer(const ServerLogin &login) { m_server = login; }
    const ServerLogin &server() const { return m_server; }
    bool usesServer() const { return !m_server.connection.isEmpty(); }
    // Opens one schema of the server as the next connection, with its first record source, as open
    // opens a file. Throws ServerError when the server cannot be reached or refuses the login.
    void openServer(const QString &schema, const QString &recordSource);

    void init();
    // query for callers that read the result: a record source that fails to open (its message already
    // shown) throws ReportedError instead of leaving the previous result to be read.
    void requireQuery(const QString &recordSource, const QVariantList &params = {});
    // Record source: a table name or an SQL text (SQLite dialect, '?' placeholders bound from params).
    void open(const QString &fileName, const QString &recordSource);
    void select(const QString &index);
    // True when the record source was opened as the connection's result; false when it could not be
    // (the message has been shown, the previous result and the last position are as they were).
    bool query(const QString &recordSource, const QVariantList &params = {});

    // Field of the current record; name matched without regard to letter case. A null field gives a
    // null QVariant. No current record: EngineError 3021. Unknown field: EngineError.
    QVariant field(const QString &name);
    void setField(const QString &name, const QVariant &value);
    void addNew();
    void edit();
    void update();
    void deleteRecord();
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    void goTo(int position, int mode);
    // Criterion: an SQL condition over the result's fields, '?' placeholders bound from params.
    // When no record meets it there is no current record (reading a field is then EngineError 3021).
    void findFirst(const QString &criterion, const QVariantList &params = {});
    int recordCount();
    int position();
    // Hands `message` to the owner's notice handler as a plain message (the reads of the command end
    // first: what it shows may wait for the user).
    void reportError(const QString &message);
    void alterField(const QString &fieldName, const QString &tableName, int typeCode, bool allowZeroLength);
    bool hasField(const QString &fieldName);
    QString baseName(const QString &tableName);

    // Calls visit() on each of the recordCount records of the current result, from the current one on, moving
    // to the next between calls and never past the last (the record visited last stays current).
    void forEachRecord(const std::function<void()> &visit);

    // Field names of the current result, in order.
    QStringList fieldNames();
    // Whether the current result is past its end / before its start.
    bool atEnd();
    bool atStart();

    int lastPosition() const { return m_lastPosition; }
    QString currentPath() const { return m_current; }
    // Number of open connections (the free entry init leaves does not count).
    int connectionCount() const;
    // Qt SQL connection name of a slot (1-based), for transactions and schema work.
    QString sqlConnectionName(int index) const;
    // Index of the current connection, 0 when none.
    int currentIndex() const;

    // Runs a statement that returns no rows (INSERT, UPDATE, DELETE, CREATE) on the current
    // connection with bound values. Engine errors go to the caller.
    void execute(const QString &sql, const QVariantList &params = {});
    // A statement as the engine of connection `index` reads it (for tools and tests that run their own
    // statements on the connection beside the registry).
    QString engineSql(int index, const QString &sql);
    // The same on connection `index`, leaving the current connection as it is.
    void execute(int index, const QString &sql, const QVariantList &params = {});

    // Whether a table or view of that name exists on the current connection (letter case ignored).
    bool tableExists(const QString &tableName);
    // The columns of a base table of the current connection, from its definition (no row is read);
    // empty when there is no such table. Engine errors go to the caller.
    QStringList columnNames(const QString &tableName);
    // Whether a connection is one schema of a PostgreSQL server rather than a file.
    bool isServer(int index) const;
    // Inside a transaction on the connection: waits until no other workstation's transaction holds the
    // same key, and holds it until this one ends (nothing to do on a file, whose writer excludes others).
    void lockKey(int index, const QString &key);

    // Rows as a window last showed them, so that a write can tell when another copy has changed one
    // since: noteRowRead keeps the values of a row of the current connection (by table and row identity,
    // the values the write would overwrite); requireRowUnchanged compares the row's values now with them
    // and throws EngineError kRowChanged (rowChangedText()) when they differ. A row never noted passes.
    // Callers read the values and write inside one Transaction::Kind::Write, so nothing comes between.
    void noteRowRead(const QString &table, const QVariant &id, const QVariantList &values);
    void requireRowUnchanged(const QString &table, const QVariant &id, const QVariantList &values);
    // A row deleted here is read no more.
    void forgetRowRead(const QString &table, const QVariant &id);
    // Inside a Transaction::Kind::Write on the current connection: the row of `table` whose `keyColumn`
    // holds `key`, its `columns` as they are now, read as results read them (the current result stays as
    // it is); nullopt when there is no such row. No other copy writes the row before the transaction
    // ends: a file's write transaction excludes other writers, and a server's row is locked
    // (SELECT ... FOR UPDATE), waited for at most the lock timeout (then EngineError kDatabaseBusy).
    std::optional<QVariantList> lockRow(const QString &table, const QString &keyColumn, const QVariant &key,
                                        const QStringList &columns);
    // lockRow, then requireRowUnchanged with the values it read, which it gives. A row that is gone throws
    // EngineError kRowChanged with rowDeletedText(). When several rows hold the key, the one noted must be
    // among them as it was read.
    QVariantList requireRowAsRead(const QString &table, const QString &keyColumn, const QVariant &key,
                                  const QStringList &columns);

    // Reads of a file inside a command share one read transaction: while the program's event loop runs, the
    // first read of a file begins one, and it lasts until the next turn of the loop or until the loop waits
    // (a message on the screen, the user's next action), or until anything is written through the
    // connection, whichever comes first; one held longer than a moment ends at the next read. Without a
    // running loop (start-up, batch commands) each statement reads on its own, as on a server always.
    // endReads ends them all now (before the program waits on something outside the loop).
    void endReads();
    // Whether connection `index` is inside such a read transaction now.
    bool holdsRead(int index) const;

    // Ends any read a connection keeps open: its result's (a walk streams its rows through one open
    // statement; the result stays usable) and the command's read transaction. Transactions call it when
    // they begin and end; callers before the user is asked, or before the file is changed beside the
    // registry.
    void finishReading(int index);
    // Forgets a connection's prepared statements and query plans, after a schema change that the file's
    // own schema version does not show (a temporary table).
    void forgetStatements(int index);
    // The statements the connection runs to open a record source, as SQL texts with their bound values in
    // order; for checking how the engine plans them. Throws EngineError when the text is refused.
    QList<std::pair<QString, QVariantList>> openingStatements(const QString &recordSource,
                                                              const QVariantList &params = {});

private:
    friend class Transaction;
    struct Entry;
    enum class Access { Read, Write };
    enum class Retry { No, Yes };
    // Runs one operation on the connection of `e` (template in connection_registry_entry.h); `table()` gives
    // the table messages name, asked only when the operation fails. On a server a
    // connection found broken before it starts is opened again first (outside a transaction: nothing has
    // been sent on it); one that breaks while it runs is opened again and the operation run once more when
    // that is Retry::Yes (it only read), else the action ends saying what was not done. Other engine errors
    // end it told with the base and the table.
    template <class Table, class Op>
    decltype(auto) onConnection(Entry &e, Access access, Retry retry, Table &&table, Op &&op);
    // An operation of the current result: its engine errors told as onConnection tells them (writes: the
    // result's writes), nothing looked at before it starts.
    template <class Op> decltype(auto) onResult(Result &r, bool writes, Op &&op);
    // What a failed operation ends with, as onConnection tells it (the connection opened again when it broke).
    [[noreturn]] void fail(Entry &e, const EngineError &error, Access access, const QString &table);
    EngineError failure(Entry &e, const EngineError &error, Access access, const QString &table);
    // Whether the error came from a server connection that no longer stands.
    bool connectionBroke(const Entry &e, const EngineError &error) const;
    // The connection broke: inside a transaction its changes are lost (said); else it is opened again, and the
    // operation may run again when `retry`, else the action is told what was not done.
    void afterLoss(Entry &e, Access access, Retry retry);
    // A session that broke inside a transaction: its changes are gone.
    EngineError lostChanges(const Entry &e) const;
    void ensureConnected(Entry &e);
    // A new session of the entry's schema in place of the broken one; throws EngineError kConnectionLost with
    // the server's refusal when none can be made (everything stays as it was: the next action tries again).
    void reopen(Entry &e);
    EngineError described(const Entry &e, const EngineError &error, Access access, const QString &table) const;
    // The base as messages name it: the file's path, or the server.
    QString placeOf(const Entry &e) const;
    // Transaction's part: begins one on the connection (returns the Qt SQL connection it runs on), commits
    // it, or rolls it back (nothing when its connection has broken or been replaced since).
    QString beginTransaction(int index, bool writeLock);
    void commitTransaction(int index, const QString &connection);
    void rollbackTransaction(int index, const QString &connection) noexcept;

    // The read transaction of a file's connection: begun before a read when the rules above allow one, ended
    // before a write and when the turn ends.
    void holdRead(Entry &e);
    void endRead(Entry &e) noexcept;
    // Before a write through `e`: its read transaction ends, and so do those that other registries of this
    // thread hold on the same file (the write would wait for them, and nothing would end them meanwhile).
    void beforeWrite(Entry &e) noexcept;
    void endReadsSoon();

    Entry *currentEntry();
    // The open connection of slot `index` (1-based); nullptr when there is none.
    Entry *entryAt(int index) const;
    // The current connection's result; shows "Нет такого подключения к базе" and gives nullptr when none.
    Result *currentResult();
    bool runQuery(const QString &recordSource, const QVariantList &params);
    void executeOn(Entry &entry, const QString &sql, const QVariantList &params);
    void runStatement(Entry &entry, const QString &sql, const QVariantList &params);

    // The slot and Qt SQL connection name a new connection to `path` takes; nothing (reported) when the
    // registry is connected to it already.
    struct NewSlot {
        int index;
        QString name;
        bool firstFree;
    };
    std::optional<NewSlot> newSlot(const QString &path);
    // Every row lockRow would read for the key (each locked on a server), in the table's order.
    QList<QVariantList> lockRows(const QString &table, const QString &keyColumn, const QVariant &key,
                                 const QStringList &columns);
    QList<QVariantList> readRows(Entry &entry, const QString &table, const QString &keyColumn, const QVariant &key,
                                 const QStringList &columns);
    // Takes a new slot for `path`, runs connect(Qt SQL connection name) to open it and opens the record
    // source; a failure closes the connection again and leaves the registry as it was.
    void openEntry(const QString &path, const QString &recordSource,
                   const std::function<void(const QString &name)> &connect);
    void registerEntry(const QString &path, int index, const QString &name, std::shared_ptr<ConnectionCache> cache,
                       std::unique_ptr<Result> result, bool firstFree);

    NoticeHandler m_tell;
    ServerLogin m_server;
    QString m_baseFolder;
    QString m_catalogueTable = QStringLiteral("Base_ID");
    std::vector<std::unique_ptr<Entry>> m_entries;
    QString m_current;
    std::pair<int, QString> m_lastQueryError; // of the last record source that failed to open
    int m_lastPosition = 0;
    Entry *m_currentEntry = nullptr; // entry m_current names, while m_currentValid
    bool m_currentValid = false;
    int m_serial = 0;                     // distinguishes this registry's Qt SQL connection names from another's
    int m_sessions = 0;                   // server sessions opened again after theirs broke
    QHash<QString, QString> m_rowsRead;   // path, table and row identity -> the values as read
    std::unique_ptr<QObject> m_turnWatch; // the registry's side of the event loop's calls
    bool m_watchingTurns = false;
    bool m_endPosted = false;
};

// Quotes an identifier (table or column name) for SQLite: "name" with inner quotes doubled.
// Throws EngineError for an empty name or one holding a NUL character.
QString quoteName(const QString &name);

// Runs a block of writes on one connection atomically: commit() makes them stick; leaving the
// scope without commit() rolls them back.
class Transaction {
public:
    enum class Kind {
        Deferred, // takes the file's locks as its statements need them
        Write,    // takes the write lock at once (BEGIN IMMEDIATE): what it reads no other copy changes
                  // before it commits; another copy that holds the lock longer than the busy timeout
                  // makes it throw EngineError kDatabaseBusy
    };
    Transaction(ConnectionRegistry &registry, int connectionIndex, Kind kind = Kind::Deferred);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    ConnectionRegistry &m_registry;
    int m_index;
    QString m_connection;
    bool m_active = false;
};

} // namespace data
