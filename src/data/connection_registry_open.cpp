// The registry's connections being opened: files through the SQLite driver, schemas of a PostgreSQL
// server through its own, both ending as one entry with its first record source.
#include "data/connection_registry.h"
#include "data/connection_registry_entry.h"

#include "data/engine.h"
#include "data/server_login.h"
#include "data/sql_shape.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <dlfcn.h>

namespace data {

namespace {

QAtomicInt g_registrySerial;

// How long a write waits for another copy's lock before it gives up (kDatabaseBusy): a file's write
// lock, a server's row or key lock alike.
constexpr int kBusyTimeoutMs = 5000;

// SQLite reads a double-quoted name that matches no column as a text literal, which would turn a
// misspelt column into a silently wrong value. Switching that off makes it a "no such column" error.
// The driver links the system library; its entry point is looked up there so that no SQLite headers
// are needed at build time.
struct sqlite3;
using DbConfig = int (*)(sqlite3 *, int, ...);
constexpr int kDbConfigDqsDml = 1013;
constexpr int kDbConfigDqsDdl = 1014;

bool disableDoubleQuotedStrings(const QSqlDatabase &db)
{
    static const DbConfig config = [] {
        void *lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<DbConfig>(dlsym(lib, "sqlite3_db_config")) : nullptr;
    }();
    const QVariant handle = db.driver()->handle();
    if (!config || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    if (!h)
        return false;
    int state = 1;
    config(h, kDbConfigDqsDml, 0, &state);
    const bool dml = state == 0;
    config(h, kDbConfigDqsDdl, 0, &state);
    return dml && state == 0;
}

// The engine's page cache and memory map, the one place they are set for every connection: the
// default 2 MB cache would read a base of tens of megabytes from the system again on every scan.
// Temporary tables and sorts stay in memory (a read-only dish base is copied there).
constexpr int kCacheKib = 64 * 1024;
constexpr qint64 kMmapBytes = qint64(256) * 1024 * 1024;

void sizePageCache(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKib));
    q.exec(QStringLiteral("PRAGMA mmap_size = %1").arg(kMmapBytes));
    q.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

// Opens a file's connection; throws EngineError when the file is no database.
void connectFile(const QString &name, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // mode=rw: never create a file that is not there.
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        throw engineError(db.lastError());
    {
        // The driver opens lazily: a damaged file shows itself only at the first read.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            throw engineError(probe.lastError());
    }
    if (!disableDoubleQuotedStrings(db))
        qWarning("SQLite: double-quoted texts could not be switched off for %s", qPrintable(path));
    sizePageCache(db);
}

// Opens a connection to one schema of the server; throws ServerError when the server cannot be reached,
// refuses the login, has no such schema or does not let the user read it (`firstTable`: the table the
// connection is opened for, which the message names).
void connectSchema(const QString &name, const ServerLogin &server, const QString &schema, const QString &firstTable)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isValid())
        throw ServerError(ServerError::Kind::Other,
                          QStringLiteral("Нет драйвера PostgreSQL (пакет libqt6sql6-psql): базы на сервере "
                                         "недоступны."));
    if (const std::optional<ServerError> refused = openServerConnection(db, server))
        throw *refused;
    const QString shown = QStringLiteral("«") + serverDisplayName(server.connection) + QStringLiteral("»");
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT has_schema_privilege(n.oid, 'USAGE'), current_user FROM pg_namespace n "
                                  "WHERE n.nspname = ?")))
        throw engineError(q.lastError());
    q.bindValue(0, schema);
    if (!q.exec())
        throw engineError(q.lastError());
    if (!q.next())
        throw ServerError(ServerError::Kind::NoSchema,
                          QStringLiteral("В базе данных сервера ") + shown + QStringLiteral(" нет схемы «") + schema +
                              QStringLiteral("». Перенесите в неё данные: norvena --to-server."));
    // Without the right to the schema its tables are not even found (the search path passes it over).
    if (!q.value(0).toBool())
        throw ServerError(
            ServerError::Kind::NoRights,
            QStringLiteral("Пользователю «") + q.value(1).toString() + QStringLiteral("» сервера баз данных ") + shown +
                QStringLiteral(" нет доступа к схеме «") + schema + QStringLiteral("»") +
                (firstTable.isEmpty() ? QString() : QStringLiteral(" (таблица «") + firstTable + QStringLiteral("»)")) +
                QStringLiteral(": попросите администратора сервера дать ему права на неё."));
    q.finish();
    if (!q.exec(QStringLiteral("SET search_path TO ") + quoteName(schema)))
        throw engineError(q.lastError());
    // A row or key another workstation holds is waited for as long as a file's write lock, then the
    // write gives up with the same busy error.
    if (!q.exec(QStringLiteral("SET lock_timeout = %1").arg(kBusyTimeoutMs)))
        throw engineError(q.lastError());
}

} // namespace

void closeConnection(const QString &name)
{
    if (name.isEmpty() || !QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

std::optional<ConnectionRegistry::NewSlot> ConnectionRegistry::newSlot(const QString &path)
{
    const bool firstFree = m_entries.front()->path.isEmpty();
    if (!firstFree) {
        for (const auto &e : m_entries) {
            if (e->path == path) {
                reportError(QStringLiteral("К этой базе уже подключены"));
                return std::nullopt;
            }
        }
    }
    const int index = firstFree ? 1 : int(m_entries.size()) + 1;
    if (m_serial == 0)
        m_serial = g_registrySerial.fetchAndAddRelaxed(1) + 1;
    return NewSlot{index, QStringLiteral("norvena-%1-%2").arg(m_serial).arg(index), firstFree};
}

void ConnectionRegistry::openEntry(const QString &path, const QString &recordSource,
                                   const std::function<void(const QString &name)> &connect)
{
    const std::optional<NewSlot> slot = newSlot(path);
    if (!slot)
        return;
    const QString name = slot->name;
    // A connection that fails while it opens is closed again, after its result and cache are gone.
    auto closeOnFailure = qScopeGuard([&name] { closeConnection(name); });
    std::shared_ptr<ConnectionCache> cache;
    std::unique_ptr<Result> result;
    connect(name);
    cache = std::make_shared<ConnectionCache>(name);
    try {
        result = openRecordSource(cache, recordSource, {});
    } catch (const EngineError &e) {
        throw refusedRead(e);
    }
    closeOnFailure.dismiss();
    registerEntry(path, slot->index, name, std::move(cache), std::move(result), slot->firstFree);
}

void ConnectionRegistry::open(const QString &fileName, const QString &recordSource)
{
    // Windows-form folders keep their own separator; real folders here are POSIX.
    QString base = m_baseFolder;
    const QChar sep =
        base.contains(QLatin1Char('\\')) && !base.contains(QLatin1Char('/')) ? QLatin1Char('\\') : QLatin1Char('/');
    while (base.size() > 1 && base.endsWith(sep))
        base.chop(1);
    const QString path = base.isEmpty() ? fileName : base + sep + fileName;

    if (!QFileInfo(path).isFile()) {
        reportError(QStringLiteral("Файл базы отсутствует в списке"));
        return;
    }
    openEntry(path, recordSource, [&path](const QString &name) { connectFile(name, path); });
}

void ConnectionRegistry::openServer(const QString &schema, const QString &recordSource)
{
    openEntry(QStringLiteral("server:") + schema, recordSource, [this, &schema, &recordSource](const QString &name) {
        connectSchema(name, m_server, schema, statementTable(recordSource));
    });
    if (Entry *e = currentEntry(); e && e->path == QStringLiteral("server:") + schema)
        e->schema = schema;
}

void ConnectionRegistry::reopen(Entry &e)
{
    const QString name = QStringLiteral("norvena-%1-%2-s%3").arg(m_serial).arg(e.slot).arg(++m_sessions);
    // The new session first: when the server does not answer, everything stays as it was.
    try {
        connectSchema(name, m_server, e.schema, QString());
    } catch (const EngineError &refused) {
        closeConnection(name);
        throw EngineError(kConnectionLost, refused.description());
    }
    // The result lets go of what it reads on the old session, then the cache moves onto the new one.
    if (e.result)
        e.result->sessionReplaced();
    e.cache->reconnect(name);
    e.connection = name;
}

void ConnectionRegistry::registerEntry(const QString &path, int index, const QString &name,
                                       std::shared_ptr<ConnectionCache> cache, std::unique_ptr<Result> result,
                                       bool firstFree)
{
    Entry *e;
    if (firstFree) {
        e = m_entries.front().get();
    } else {
        m_entries.push_back(std::make_unique<Entry>());
        e = m_entries.back().get();
    }
    e->path = path;
    e->slot = QString::number(index);
    e->connection = name;
    e->cache = std::move(cache);
    e->result = std::move(result);
    m_current = path;
    m_currentValid = false;

    Result *r = e->result.get();
    if (r->count() > 0) {
        r->moveFirst();
        r->moveLast();
        r->moveFirst();
    }
    m_lastPosition = r->absolutePosition();
}

} // namespace data
