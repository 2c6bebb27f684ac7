#include "data/connection_registry.h"

#include "data/engine.h"
#include "data/result.h"
#include "data/source_cache.h"
#include "platform/dialogs.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <dlfcn.h>

namespace data {

namespace {

const QString kNoConnection = QStringLiteral("Нет такого подключения к базе");
const QString kNoRecords = QStringLiteral("Текущая база (результат выполнения запроса) не содержит записей");

QAtomicInt g_registrySerial;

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

// The SQL type an engine type code stands for (the codes callers pass: 10 text, 0 the default).
bool sqlTypeFor(int code, QString &type)
{
    switch (code) {
    case 0:
        type.clear();
        return true;
    case 1:
        type = QStringLiteral("BOOLEAN");
        return true;
    case 2:
        type = QStringLiteral("TINYINT");
        return true;
    case 3:
        type = QStringLiteral("SMALLINT");
        return true;
    case 4:
        type = QStringLiteral("INTEGER");
        return true;
    case 5:
        type = QStringLiteral("DECIMAL");
        return true;
    case 6:
        type = QStringLiteral("REAL");
        return true;
    case 7:
        type = QStringLiteral("DOUBLE");
        return true;
    case 8:
        type = QStringLiteral("DATE");
        return true;
    case 10:
        type = QStringLiteral("TEXT");
        return true;
    case 11:
        type = QStringLiteral("BLOB");
        return true;
    case 12:
        type = QStringLiteral("TEXT");
        return true;
    default:
        return false;
    }
}

} // namespace

struct ConnectionRegistry::Entry {
    QString path;       // full path of the database file; empty for the entry BD_Init leaves
    QString slot;       // decimal text of the entry's own number; empty likewise
    QString connection; // Qt SQL connection name
    std::shared_ptr<ConnectionCache> cache;
    std::unique_ptr<Result> result; // released before the cache it borrows statements from

    void close()
    {
        result.reset();
        cache.reset();
        closeConnection(connection);
    }
};

ConnectionRegistry::ConnectionRegistry(platform::Dialogs &dialogs) : m_dialogs(dialogs)
{
    m_entries.push_back(std::make_unique<Entry>());
}

ConnectionRegistry::~ConnectionRegistry()
{
    for (auto &e : m_entries)
        e->close();
}

void ConnectionRegistry::setBaseFolder(const QString &folder)
{
    m_baseFolder = folder;
}

void ConnectionRegistry::BD_Init()
{
    for (auto &e : m_entries)
        e->close();
    m_entries.clear();
    m_entries.push_back(std::make_unique<Entry>());
    m_current.clear();
    m_currentValid = false;
}

ConnectionRegistry::Entry *ConnectionRegistry::currentEntry()
{
    // Every record operation looks the entry up; the answer only changes with m_current or the table.
    if (m_currentValid)
        return m_currentEntry;
    m_currentEntry = nullptr;
    for (auto &e : m_entries) {
        if (e->path == m_current) {
            m_currentEntry = e.get();
            break;
        }
    }
    m_currentValid = true;
    return m_currentEntry;
}

Result *ConnectionRegistry::currentResult()
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty() || !e->result) {
        BD_Error(kNoConnection);
        return nullptr;
    }
    return e->result.get();
}

void ConnectionRegistry::BD_Error(const QString &message)
{
    m_dialogs.message(message, platform::kAppTitle, platform::Icon::None, platform::Buttons::Ok);
}

std::optional<ConnectionRegistry::NewSlot> ConnectionRegistry::newSlot(const QString &path)
{
    const bool firstFree = m_entries.front()->path.isEmpty();
    if (!firstFree) {
        for (const auto &e : m_entries) {
            if (e->path == path) {
                BD_Error(QStringLiteral("К этой базе уже подключены"));
                return std::nullopt;
            }
        }
    }
    const int index = firstFree ? 1 : int(m_entries.size()) + 1;
    if (m_serial == 0)
        m_serial = g_registrySerial.fetchAndAddRelaxed(1) + 1;
    return NewSlot{index, QStringLiteral("norvena-%1-%2").arg(m_serial).arg(index), firstFree};
}

void ConnectionRegistry::BD_Open(const QString &fileName, const QString &recordSource)
{
    // Windows-form folders keep their own separator; real folders here are POSIX.
    QString base = m_baseFolder;
    const QChar sep =
        base.contains(QLatin1Char('\\')) && !base.contains(QLatin1Char('/')) ? QLatin1Char('\\') : QLatin1Char('/');
    while (base.size() > 1 && base.endsWith(sep))
        base.chop(1);
    const QString path = base.isEmpty() ? fileName : base + sep + fileName;

    if (!QFileInfo(path).isFile()) {
        BD_Error(QStringLiteral("Файл базы отсутствует в списке"));
        return;
    }
    const std::optional<NewSlot> slot = newSlot(path);
    if (!slot)
        return;
    const int index = slot->index;
    const QString name = slot->name;
    const bool firstFree = slot->firstFree;

    // A connection that fails while it opens is closed again, after its result and cache are gone.
    auto closeOnFailure = qScopeGuard([&name] { closeConnection(name); });
    std::shared_ptr<ConnectionCache> cache;
    std::unique_ptr<Result> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // mode=rw: never create a file that is not there.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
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
        cache = std::make_shared<ConnectionCache>(name);
        result = openRecordSource(cache, recordSource, {});
    }
    closeOnFailure.dismiss();

    registerEntry(path, index, name, std::move(cache), std::move(result), firstFree);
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

QString serverDisplayName(const QString &connection)
{
    static const QRegularExpression password(QStringLiteral("\\s*\\bpassword\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S*)"));
    QString shown = connection;
    shown.remove(password);
    return shown.trimmed();
}

ServerError serverErrorFor(const QString &connection, const QString &engineText)
{
    using Kind = ServerError::Kind;
    const QString server = QStringLiteral("«") + serverDisplayName(connection) + QStringLiteral("»");
    const QString t = engineText;
    auto has = [&](const char *what) { return t.contains(QLatin1String(what), Qt::CaseInsensitive); };
    if (has("no password supplied") || has("password is required"))
        return ServerError(Kind::NeedsPassword,
                           QStringLiteral("Сервер баз данных ") + server + QStringLiteral(" требует пароль."));
    if (has("password authentication failed") || has("authentication failed") || (has("role") && has("does not exist")))
        return ServerError(Kind::BadLogin, QStringLiteral("Сервер баз данных ") + server +
                                               QStringLiteral(" не принял имя пользователя или пароль."));
    if (has("database") && has("does not exist"))
        return ServerError(Kind::NoDatabase, QStringLiteral("На сервере баз данных ") + server +
                                                 QStringLiteral(" нет такой базы данных."));
    if (has("could not connect") || has("connection refused") || has("could not translate host name") ||
        has("timeout expired") || has("no route to host") || has("is the server running") ||
        has("network is unreachable") || has("connection to server"))
        return ServerError(Kind::Unreachable,
                           QStringLiteral("Нет связи с сервером баз данных ") + server +
                               QStringLiteral(". Проверьте, что сервер запущен и доступен по сети."));
    return ServerError(Kind::Other, QStringLiteral("Не удалось подключиться к серверу баз данных ") + server +
                                        QStringLiteral(": ") + t.trimmed());
}

void ConnectionRegistry::BD_OpenServer(const QString &schema, const QString &recordSource)
{
    const QString path = QStringLiteral("server:") + schema;
    const std::optional<NewSlot> slot = newSlot(path);
    if (!slot)
        return;
    const int index = slot->index;
    const QString name = slot->name;
    const bool firstFree = slot->firstFree;

    // A connection that fails while it opens is closed again, after its result and cache are gone.
    auto closeOnFailure = qScopeGuard([&name] { closeConnection(name); });
    std::shared_ptr<ConnectionCache> cache;
    std::unique_ptr<Result> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isValid())
            throw ServerError(ServerError::Kind::Other,
                              QStringLiteral("Нет драйвера PostgreSQL (пакет libqt6sql6-psql): базы на сервере "
                                             "недоступны."));
        // The whole string goes to libpq as it is; the password only when the user typed one (libpq reads
        // ~/.pgpass or PGPASSFILE itself).
        QString options = m_server.connection;
        if (!options.contains(QLatin1String("connect_timeout")))
            options += QStringLiteral(" connect_timeout=10");
        db.setConnectOptions(options);
        if (!m_server.password.isEmpty())
            db.setPassword(m_server.password);
        QString why;
        if (!openServerConnection(db, &why))
            throw serverErrorFor(m_server.connection, why);
        {
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = ?")))
                throw engineError(q.lastError());
            q.bindValue(0, schema);
            if (!q.exec())
                throw engineError(q.lastError());
            if (!q.next() || q.value(0).toInt() == 0)
                throw ServerError(ServerError::Kind::NoSchema,
                                  QStringLiteral("В базе данных сервера «") + serverDisplayName(m_server.connection) +
                                      QStringLiteral("» нет схемы «") + schema +
                                      QStringLiteral("». Перенесите в неё данные: norvena --to-server."));
            if (!q.exec(QStringLiteral("SET search_path TO ") + quoteName(schema)))
                throw engineError(q.lastError());
        }
        cache = std::make_shared<ConnectionCache>(name);
        result = openRecordSource(cache, recordSource, {});
    }
    closeOnFailure.dismiss();
    registerEntry(path, index, name, std::move(cache), std::move(result), firstFree);
}

void ConnectionRegistry::BD_Select(const QString &index)
{
    bool ok = false;
    const int n = index.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= int(m_entries.size()))
        m_current = m_entries[size_t(n - 1)]->path;
    else
        m_current = QString(QChar(0)) + index; // no path holds a NUL: operations report no connection
    m_currentValid = false;
}

bool ConnectionRegistry::BD_Query(const QString &recordSource, const QVariantList &params)
{
    return runQuery(recordSource, params);
}

void ConnectionRegistry::requireQuery(const QString &recordSource, const QVariantList &params)
{
    if (!BD_Query(recordSource, params))
        throw ReportedError(m_lastQueryError.first, m_lastQueryError.second);
}

bool ConnectionRegistry::runQuery(const QString &recordSource, const QVariantList &params)
{
    m_lastQueryError = {0, kNoConnection};
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty()) {
        BD_Error(kNoConnection);
        return false;
    }
    try {
        std::unique_ptr<Result> r = openRecordSource(e->cache, recordSource, params);
        e->result = std::move(r);
        Result *res = e->result.get();
        if (res->count() == 0) {
            m_lastPosition = -1;
            return true;
        }
        res->moveLast();
        res->moveFirst();
        m_lastPosition = res->absolutePosition();
        return true;
    } catch (const EngineError &err) {
        m_lastQueryError = {err.number(), err.description()};
        if (err.number() == kNoCurrentRecord)
            m_dialogs.message(kNoRecords, platform::kAppTitle, platform::Icon::None, platform::Buttons::Ok);
        else
            BD_Error(err.description());
        return false;
    }
}

QVariant ConnectionRegistry::BD_Field(const QString &name)
{
    Result *r = currentResult();
    if (!r)
        return {};
    return r->field(name);
}

void ConnectionRegistry::BD_SetField(const QString &name, const QVariant &value)
{
    if (Result *r = currentResult())
        r->setField(name, value);
}

void ConnectionRegistry::BD_AddNew()
{
    if (Result *r = currentResult())
        r->addNew();
}

void ConnectionRegistry::BD_Edit()
{
    if (Result *r = currentResult())
        r->edit();
}

void ConnectionRegistry::BD_Update()
{
    if (Result *r = currentResult())
        r->update();
}

void ConnectionRegistry::BD_Delete()
{
    if (Result *r = currentResult())
        r->remove();
}

void ConnectionRegistry::forEachRecord(const std::function<void()> &visit)
{
    const int n = BD_Count();
    for (int i = 0; i < n; ++i) {
        visit();
        if (i + 1 < n)
            BD_MoveNext();
    }
}

void ConnectionRegistry::BD_MoveFirst()
{
    Result *r = currentResult();
    if (!r)
        return;
    try {
        r->moveFirst();
    } catch (const EngineError &) {
        // an empty result simply has no current record
    }
    m_lastPosition = r->absolutePosition();
}

void ConnectionRegistry::BD_MoveNext()
{
    if (Result *r = currentResult()) {
        r->moveNext();
        m_lastPosition = r->absolutePosition();
    }
}

void ConnectionRegistry::BD_MovePrevious()
{
    if (Result *r = currentResult()) {
        r->movePrevious();
        m_lastPosition = r->absolutePosition();
    }
}

void ConnectionRegistry::BD_MoveLast()
{
    if (Result *r = currentResult()) {
        r->moveLast();
        m_lastPosition = r->absolutePosition();
    }
}

void ConnectionRegistry::BD_GoTo(int position, int mode)
{
    Result *r = currentResult();
    if (!r)
        return;
    if (mode == 1)
        r->setAbsolutePosition(position - 1);
    else
        r->move(position - 1);
}

void ConnectionRegistry::BD_FindFirst(const QString &criterion, const QVariantList &params)
{
    if (Result *r = currentResult())
        r->findFirst(criterion, params);
}

int ConnectionRegistry::BD_Count()
{
    if (m_lastPosition == -1)
        return 0;
    Result *r = currentResult();
    if (!r)
        return 0;
    try {
        m_lastPosition = r->absolutePosition();
        return r->count();
    } catch (const EngineError &err) {
        if (err.number() == kNoCurrentRecord) {
            m_dialogs.message(kNoRecords, platform::kAppTitle, platform::Icon::None, platform::Buttons::Ok);
            return -1;
        }
        BD_Error(err.description());
        return 0;
    }
}

int ConnectionRegistry::BD_Position()
{
    Result *r = currentResult();
    if (!r)
        return -1;
    try {
        m_lastPosition = r->absolutePosition();
        return m_lastPosition + 1;
    } catch (const EngineError &err) {
        if (err.number() != kNoCurrentRecord)
            BD_Error(err.description());
        return -1;
    }
}

void ConnectionRegistry::BD_AlterField(const QString &fieldName, const QString &tableName, int typeCode,
                                       bool allowZeroLength)
{
    QString type;
    if (!sqlTypeFor(typeCode, type))
        throw EngineError(kInvalidFieldType, QStringLiteral("Недопустимый тип данных поля."));
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty()) {
        BD_Error(kNoConnection);
        return;
    }
    if (e->result)
        e->result->finishReading();
    // The engine refuses to change a table that a result holds open.
    if (e->result && e->result->baseTable().compare(tableName, Qt::CaseInsensitive) == 0)
        throw EngineError(kTableInUse, QStringLiteral("Таблица «") + tableName +
                                           QStringLiteral("» используется: она открыта текущим результатом."));
    Engine &engine = e->cache->engine();
    const bool server = engine.kind() == EngineKind::Postgres;
    QString sql =
        QStringLiteral("ALTER TABLE ") + quoteName(tableName) + QStringLiteral(" ADD COLUMN ") + quoteName(fieldName);
    if (!type.isEmpty())
        sql += QLatin1Char(' ') + (server ? postgresType(type) : type);
    else if (server)
        sql += QStringLiteral(" text");
    if (!allowZeroLength && type == QLatin1String("TEXT"))
        sql += QStringLiteral(" CHECK (") + quoteName(fieldName) + QStringLiteral(" <> '')");
    QSqlQuery q(QSqlDatabase::database(e->connection, false));
    const bool ok = q.exec(engine.translate(sql));
    e->cache->schemaChanged();
    if (!ok)
        throw engineError(q.lastError());
}

bool ConnectionRegistry::flExist(const QString &fieldName)
{
    Entry *e = currentEntry();
    if (!e) {
        BD_Error(kNoConnection);
        return false;
    }
    if (e->slot.isEmpty()) {
        platform::Err_Report(m_dialogs, QStringLiteral("Ошибочная ссылка на базу!"),
                             QStringLiteral("Работа_с_ДБ_новая"), QStringLiteral("flExist"), 0);
        return false;
    }
    if (!e->result)
        return false;
    return e->result->fieldNames().contains(fieldName, Qt::CaseSensitive);
}

QString ConnectionRegistry::BD_BaseName(const QString &tableName)
{
    BD_Select(QStringLiteral("3"));
    if (!runQuery(QStringLiteral("SELECT * FROM ") + quoteName(m_catalogueTable), {}))
        return {};
    BD_MoveFirst();
    const int n = BD_Count();
    for (int i = 0; i < n; ++i) {
        const QVariant table = BD_Field(QStringLiteral("BD_Table"));
        if (!table.isNull() && table.toString() == tableName) {
            const QString name = BD_Field(QStringLiteral("BD_Name")).toString();
            finishReading(currentIndex()); // the walk stops here: do not keep the catalogue's statement open
            return name;
        }
        BD_MoveNext();
    }
    return {};
}

QStringList ConnectionRegistry::fieldNames()
{
    Result *r = currentResult();
    return r ? r->fieldNames() : QStringList();
}

bool ConnectionRegistry::BD_EOF()
{
    Result *r = currentResult();
    return r ? r->eof() : true;
}

bool ConnectionRegistry::BD_BOF()
{
    Result *r = currentResult();
    return r ? r->bof() : true;
}

int ConnectionRegistry::connectionCount() const
{
    int n = 0;
    for (const auto &e : m_entries)
        if (!e->slot.isEmpty())
            ++n;
    return n;
}

QString ConnectionRegistry::sqlConnectionName(int index) const
{
    if (index < 1 || index > int(m_entries.size()))
        return {};
    return m_entries[size_t(index - 1)]->connection;
}

int ConnectionRegistry::currentIndex() const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->path == m_current)
            return m_entries[i]->slot.isEmpty() ? 0 : int(i) + 1;
    return 0;
}

void ConnectionRegistry::BD_Execute(const QString &sql, const QVariantList &params)
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty()) {
        BD_Error(kNoConnection);
        return;
    }
    executeOn(*e, sql, params);
}

void ConnectionRegistry::execute(int index, const QString &sql, const QVariantList &params)
{
    if (index < 1 || index > int(m_entries.size()) || m_entries[size_t(index - 1)]->slot.isEmpty())
        throw EngineError(0, kNoConnection);
    executeOn(*m_entries[size_t(index - 1)], sql, params);
}

void ConnectionRegistry::executeOn(Entry &entry, const QString &sql, const QVariantList &params)
{
    Entry *e = &entry;
    if (e->result)
        e->result->finishReading();
    Engine &engine = e->cache->engine();
    const QString text = engine.translate(sql);
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    const bool schemaWork = ddl.match(sql).hasMatch();
    bool ok;
    QSqlError error;
    if (schemaWork && params.isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(e->connection, false));
        ok = q.exec(text); // a server does not prepare schema statements
        error = q.lastError();
    } else {
        // The connection keeps the prepared statement: a text run row after row (an insert per stored
        // line) is prepared once.
        Statement st = e->cache->acquire(sql);
        QSqlQuery &prepared = st.query();
        for (int i = 0; i < params.size(); ++i)
            prepared.bindValue(i, Engine::bindable(params[i]));
        ok = prepared.exec();
        error = prepared.lastError();
        prepared.finish();
    }
    engine.noteWrite();
    if (schemaWork)
        e->cache->schemaChanged();
    if (!ok)
        throw engineError(error);
    engine.insertedWithKeys(sql);
}

QString ConnectionRegistry::engineSql(int index, const QString &sql)
{
    if (index < 1 || index > int(m_entries.size()) || !m_entries[size_t(index - 1)]->cache)
        return sql;
    return m_entries[size_t(index - 1)]->cache->engine().translate(sql);
}

bool ConnectionRegistry::tableExists(const QString &tableName)
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty() || !e->cache) {
        BD_Error(kNoConnection);
        return false;
    }
    return e->cache->engine().tableExists(tableName);
}

QStringList ConnectionRegistry::columnNames(const QString &tableName)
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty() || !e->cache) {
        BD_Error(kNoConnection);
        return {};
    }
    const std::optional<TableInfo> t = e->cache->engine().baseTable(tableName);
    return t ? t->columns : QStringList();
}

bool ConnectionRegistry::isServer(int index) const
{
    if (index < 1 || index > int(m_entries.size()) || !m_entries[size_t(index - 1)]->cache)
        return false;
    return m_entries[size_t(index - 1)]->cache->engine().kind() == EngineKind::Postgres;
}

void ConnectionRegistry::lockKey(int index, const QString &key)
{
    if (index < 1 || index > int(m_entries.size()) || !m_entries[size_t(index - 1)]->cache)
        throw EngineError(0, kNoConnection);
    m_entries[size_t(index - 1)]->cache->engine().lockKey(key);
}

namespace {
QString rowKey(const QString &path, const QString &table, const QVariant &id)
{
    return path + QLatin1Char('\n') + table.toCaseFolded() + QLatin1Char('\n') + id.toString();
}

// The values in one text that compares equal exactly when the values do (a stored 5 and 5.0 alike).
QString valuesText(const QVariantList &values)
{
    QStringList parts;
    for (const QVariant &v : values) {
        if (v.isNull() || !v.isValid()) {
            parts << QStringLiteral("\x01");
            continue;
        }
        bool isNumber = false;
        const double d = v.typeId() == QMetaType::QString ? 0 : v.toDouble(&isNumber);
        parts << (isNumber ? QString::number(d, 'g', 17) : QLatin1Char('\x02') + v.toString());
    }
    return parts.join(QLatin1Char('\x1f'));
}
} // namespace

void ConnectionRegistry::noteRowRead(const QString &table, const QVariant &id, const QVariantList &values)
{
    m_rowsRead.insert(rowKey(m_current, table, id), valuesText(values));
}

void ConnectionRegistry::requireRowUnchanged(const QString &table, const QVariant &id, const QVariantList &values)
{
    const auto it = m_rowsRead.constFind(rowKey(m_current, table, id));
    if (it != m_rowsRead.constEnd() && *it != valuesText(values))
        throw EngineError(kRowChanged, rowChangedText());
}

void ConnectionRegistry::finishReading(int index)
{
    if (index >= 1 && index <= int(m_entries.size()) && m_entries[size_t(index - 1)]->result)
        m_entries[size_t(index - 1)]->result->finishReading();
}

void ConnectionRegistry::forgetStatements(int index)
{
    if (index >= 1 && index <= int(m_entries.size()) && m_entries[size_t(index - 1)]->cache)
        m_entries[size_t(index - 1)]->cache->forgetAll();
}

QList<std::pair<QString, QVariantList>> ConnectionRegistry::openingStatements(const QString &recordSource,
                                                                              const QVariantList &params)
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty() || !e->cache)
        throw EngineError(0, kNoConnection);
    return data::openingStatements(e->cache, recordSource, params);
}

// ---------------------------------------------------------------------------------------------------------------

Transaction::Transaction(ConnectionRegistry &registry, int connectionIndex, Kind kind)
    : m_registry(registry), m_index(connectionIndex), m_connection(registry.sqlConnectionName(connectionIndex))
{
    if (m_connection.isEmpty())
        throw EngineError(0, kNoConnection);
    m_registry.finishReading(m_index);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (kind == Kind::Write && db.driverName() == QLatin1String("QSQLITE")) {
        // The driver's commit and rollback end it as they end their own. A server takes its row locks as
        // it writes, and the callers' lockKey orders them.
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw engineError(begin.lastError());
    } else if (!db.transaction()) {
        throw engineError(db.lastError());
    }
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    try {
        m_registry.finishReading(m_index);
    } catch (...) {
        // the rollback below matters more than a result's open read
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.rollback();
}

void Transaction::commit()
{
    if (!m_active)
        throw EngineError(kNoTransaction, QStringLiteral("Транзакция не начата."));
    m_registry.finishReading(m_index);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.commit())
        throw engineError(db.lastError());
    m_active = false;
}

} // namespace data
