/*
 * Keeps a table of database connections and runs queries and record operations on the selected
 * one. select() turns a 1-based index into the path held in m_current, currentEntry() finds the
 * entry for it, and runQuery() leaves a Result there that the field, move and write methods then
 * work on. So the order is select, query, then record operations. runQuery() tells the user of an
 * EngineError through m_tell and returns false, whereas most record operations pass it to fail()
 * by way of onResult(). m_lastPosition is one value for the whole registry, not one per entry.
 */
#include "data/connection_registry.h"
#include "data/connection_registry_entry.h"

#include "data/engine.h"
#include "data/sql_shape.h"

#include <algorithm>

namespace data {

namespace {
const QString kNoRecords = QStringLiteral("Текущая база (результат выполнения запроса) не содержит записей");
} // namespace

ConnectionRegistry::ConnectionRegistry(NoticeHandler tell)
    : m_tell(std::move(tell)), m_turnWatch(std::make_unique<QObject>())
{
    // One entry exists from the start, so index 1 can be selected before a connection is opened.
    m_entries.push_back(std::make_unique<Entry>());
    registriesOfThread().push_back(this);
}

ConnectionRegistry::~ConnectionRegistry()
{
    // The list holds bare pointers, so this registry takes itself out before its entries are
    // closed and destroyed.
    std::vector<ConnectionRegistry *> &all = registriesOfThread();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    for (auto &e : m_entries)
        e->close();
}

void ConnectionRegistry::setBaseFolder(const QString &folder)
{
    m_baseFolder = folder;
}

void ConnectionRegistry::init()
{
    for (auto &e : m_entries)
        e->close();
    m_entries.clear();
    m_entries.push_back(std::make_unique<Entry>());
    m_current.clear();
    // m_currentEntry still points to an entry destroyed above; clearing the flag forces a new
    // lookup before it is used again.
    m_currentValid = false;
}

ConnectionRegistry::Entry *ConnectionRegistry::currentEntry()
{
    // Every record operation looks the entry up; the answer only changes with m_current or the table.
    if (m_currentValid)
        return m_currentEntry;
    // A failed lookup is remembered as well, as null. Code that changes m_current or m_entries
    // must therefore reset m_currentValid, or a newly added entry would not be found. With equal
    // paths the first entry wins.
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

// Null means the missing connection or missing result has already been reported, so callers just
// return a neutral value without a message of their own.
Result *ConnectionRegistry::currentResult()
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty() || !e->result) {
        reportError(kNoConnection);
        return nullptr;
    }
    return e->result.get();
}

void ConnectionRegistry::reportError(const QString &message)
{
    endReads(); // the message waits for the user
    if (m_tell)
        m_tell({message, QString(), QString()});
}

void ConnectionRegistry::select(const QString &index)
{
    // Blanks round the number are allowed: " 2 " selects the path of m_entries[1]. The choice is
    // kept as a path, not as a position, and a wrong index is not reported here but by the next
    // operation.
    bool ok = false;
    const int n = index.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= int(m_entries.size()))
        m_current = m_entries[size_t(n - 1)]->path;
    else
        m_current = QString(QChar(0)) + index; // no path holds a NUL: operations report no connection
    m_currentValid = false;
}

bool ConnectionRegistry::query(const QString &recordSource, const QVariantList &params)
{
    return runQuery(recordSource, params);
}

void ConnectionRegistry::requireQuery(const QString &recordSource, const QVariantList &params)
{
    // query() has already reported the failure by this point; the exception carries the stored
    // number and text to the caller.
    if (!query(recordSource, params))
        throw ReportedError(m_lastQueryError.first, m_lastQueryError.second);
}

bool ConnectionRegistry::runQuery(const QString &recordSource, const QVariantList &params)
{
    // Set in advance for the early return below. A successful query leaves it as it is, so it
    // means something only after a return of false.
    m_lastQueryError = {0, kNoConnection};
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty()) {
        reportError(kNoConnection);
        return false;
    }
    try {
        refuseNul(recordSource, params);
        holdRead(*e);
        // Only reads: on a server whose session broke meanwhile it runs again on a new one.
        std::unique_ptr<Result> r = onConnection(
            *e, Access::Read, Retry::Yes, [&] { return statementTable(recordSource); },
            [&] {
                // Opening and the walk to the last record and back form one unit inside
                // onConnection(), so an error during the walk is handled like one at opening. The
                // result is left on its first record.
                std::unique_ptr<Result> opened = openRecordSource(e->cache, recordSource, params);
                if (opened->count() > 0) {
                    opened->moveLast();
                    opened->moveFirst();
                }
                return opened;
            });
        // Reached only when opening succeeded; an exception above skips this line, and the new
        // result never replaces the old one half opened.
        e->result = std::move(r);
        Result *res = e->result.get();
        if (res->count() == 0) {
            // No records is still success. The -1 makes recordCount() answer 0 without asking the
            // result.
            m_lastPosition = -1;
            return true;
        }
        m_lastPosition = res->absolutePosition();
        return true;
    } catch (const EngineError &err) {
        m_lastQueryError = {err.number(), err.description()};
        if (err.number() == kNoCurrentRecord)
            reportError(kNoRecords);
        else
            reportError(err.description());
        return false;
    }
}

// Runs one record operation and hands an EngineError to fail() together with the kind of access
// and the table concerned. decltype(auto) passes on whatever op returns, so the same wrapper
// serves field(), which needs a value, and the moves, which return nothing. r must come from
// currentResult(): that guarantees the entry dereferenced in the handler.
template <class Op> decltype(auto) ConnectionRegistry::onResult(Result &r, bool writes, Op &&op)
{
    try {
        return op();
    } catch (const EngineError &error) {
        fail(*currentEntry(), error, writes ? Access::Write : Access::Read, r.baseTable());
    }
}

QVariant ConnectionRegistry::field(const QString &name)
{
    Result *r = currentResult();
    if (!r)
        return {};
    return onResult(*r, false, [&] { return r->field(name); });
}

void ConnectionRegistry::setField(const QString &name, const QVariant &value)
{
    if (Result *r = currentResult()) {
        refuseNul(value, name);
        r->setField(name, value);
    }
}

void ConnectionRegistry::addNew()
{
    if (Result *r = currentResult())
        onResult(*r, true, [&] { r->addNew(); });
}

void ConnectionRegistry::edit()
{
    if (Result *r = currentResult())
        onResult(*r, true, [&] { r->edit(); });
}

void ConnectionRegistry::update()
{
    if (Result *r = currentResult()) {
        // A server session found broken before the write is opened again: nothing has been sent yet.
        beforeWrite(*currentEntry());
        ensureConnected(*currentEntry());
        onResult(*r, true, [&] { r->update(); });
    }
}

void ConnectionRegistry::deleteRecord()
{
    if (Result *r = currentResult()) {
        // The same order as in update(): prepare, make sure of the connection, and only then
        // change data.
        beforeWrite(*currentEntry());
        ensureConnected(*currentEntry());
        onResult(*r, true, [&] { r->remove(); });
    }
}

void ConnectionRegistry::forEachRecord(const std::function<void()> &visit)
{
    // The count is read once, and the walk starts at the current record without rewinding, so call
    // this on a result that stands on its first record. visit() must leave the position and the
    // selected connection alone, because moveNext() acts on whatever is current then.
    const int n = recordCount();
    for (int i = 0; i < n; ++i) {
        visit();
        // No move follows the last visit: 3 records take 2 moves, and the result stays on the last
        // one. A count of 0 or -1 visits nothing.
        if (i + 1 < n)
            moveNext();
    }
}

void ConnectionRegistry::moveFirst()
{
    Result *r = currentResult();
    if (!r)
        return;
    try {
        r->moveFirst();
    } catch (const EngineError &error) {
        // an empty result simply has no current record; a broken server session is said
        if (connectionBroke(*currentEntry(), error))
            fail(*currentEntry(), error, Access::Read, r->baseTable());
    }
    // Also runs after an ignored error, so the stored position matches the result in that case
    // too.
    m_lastPosition = r->absolutePosition();
}

void ConnectionRegistry::moveNext()
{
    if (Result *r = currentResult()) {
        onResult(*r, false, [&] { r->moveNext(); });
        m_lastPosition = r->absolutePosition();
    }
}

void ConnectionRegistry::movePrevious()
{
    if (Result *r = currentResult()) {
        onResult(*r, false, [&] { r->movePrevious(); });
        m_lastPosition = r->absolutePosition();
    }
}

void ConnectionRegistry::moveLast()
{
    if (Result *r = currentResult()) {
        onResult(*r, false, [&] { r->moveLast(); });
        m_lastPosition = r->absolutePosition();
    }
}

void ConnectionRegistry::goTo(int position, int mode)
{
    Result *r = currentResult();
    if (!r)
        return;
    // In mode 1 the position is absolute and 1-based: 5 becomes the zero-based 4. In other modes
    // it is a relative step, also less one: 3 moves two records forward, 1 stays put and 0 goes
    // one back.
    onResult(*r, false, [&] {
        if (mode == 1)
            r->setAbsolutePosition(position - 1);
        else
            r->move(position - 1);
    });
}

void ConnectionRegistry::findFirst(const QString &criterion, const QVariantList &params)
{
    if (Result *r = currentResult()) {
        refuseNul(criterion, params);
        onResult(*r, false, [&] { r->findFirst(criterion, params); });
    }
}

int ConnectionRegistry::recordCount()
{
    // A stored -1 stands for no current record and ends the call before the result is touched.
    // Loops therefore take the count once, before moving, instead of asking again on each pass.
    if (m_lastPosition == -1)
        return 0;
    Result *r = currentResult();
    if (!r)
        return 0;
    try {
        m_lastPosition = r->absolutePosition();
        return r->count();
    } catch (const EngineError &err) {
        // Here -1 tells a missing current record from the 0 returned for an empty result or
        // another failure; a loop up to the count runs zero times for both.
        if (err.number() == kNoCurrentRecord) {
            reportError(kNoRecords);
            return -1;
        }
        // failure() supplies the error whose text is reported, so unlike the moves this method
        // answers with a value after an engine error.
        reportError(failure(*currentEntry(), err, Access::Read, r->baseTable()).description());
        return 0;
    }
}

int ConnectionRegistry::position()
{
    Result *r = currentResult();
    if (!r)
        return -1;
    try {
        m_lastPosition = r->absolutePosition();
        // 1-based: the result's 0 comes out as 1. A result that answers -1 gives 0, while an error
        // or a missing result gives -1.
        return m_lastPosition + 1;
    } catch (const EngineError &err) {
        // Having no current record is an ordinary answer here and stays silent; other errors are
        // reported.
        if (err.number() != kNoCurrentRecord)
            reportError(failure(*currentEntry(), err, Access::Read, r->baseTable()).description());
        return -1;
    }
}

bool ConnectionRegistry::hasField(const QString &fieldName)
{
    Entry *e = currentEntry();
    if (!e) {
        reportError(kNoConnection);
        return false;
    }
    if (e->slot.isEmpty()) {
        // Reads are ended before the notice for the same reason as in reportError(), which is not
        // used here because this notice fills its other two texts.
        endReads();
        if (m_tell)
            m_tell({QStringLiteral("Ошибочная ссылка на базу!"), QStringLiteral("Работа_с_ДБ_новая"),
                    QStringLiteral("flExist")});
        return false;
    }
    // A connection without a query result has no fields to look in; that is answered without a
    // notice.
    if (!e->result)
        return false;
    return e->result->fieldNames().contains(fieldName, Qt::CaseSensitive);
}

QString ConnectionRegistry::baseName(const QString &tableName)
{
    // Connection 3 stays selected afterwards and its previous result is replaced by the catalogue,
    // so a caller working on another connection must select it again.
    select(QStringLiteral("3"));
    if (!runQuery(QStringLiteral("SELECT * FROM ") + quoteName(m_catalogueTable), {}))
        return {};
    moveFirst();
    const int n = recordCount();
    for (int i = 0; i < n; ++i) {
        const QVariant table = field(QStringLiteral("BD_Table"));
        // The null test matters for an empty tableName: a null value turned into text is empty as
        // well and would match it.
        if (!table.isNull() && table.toString() == tableName) {
            // The name is copied out before the reading is finished on the next line.
            const QString name = field(QStringLiteral("BD_Name")).toString();
            currentEntry()->result->finishReading(); // the walk stops here: the catalogue's statement goes
            return name;
        }
        moveNext();
    }
    return {};
}

QStringList ConnectionRegistry::fieldNames()
{
    Result *r = currentResult();
    return r ? r->fieldNames() : QStringList();
}

bool ConnectionRegistry::atEnd()
{
    Result *r = currentResult();
    // Without a result the answer is true, so a loop that runs until the end stops at once.
    return r ? r->eof() : true;
}

bool ConnectionRegistry::atStart()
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

// Indexes are 1-based, and one outside the table gives an empty string. Unlike entryAt(), this
// does not ask whether the entry is open.
QString ConnectionRegistry::sqlConnectionName(int index) const
{
    if (index < 1 || index > int(m_entries.size()))
        return {};
    return m_entries[size_t(index - 1)]->connection;
}

// Returns an entry only when its slot is filled and its cache exists, which lets callers use
// e->cache after a single null check. It does not depend on the selected connection and reports
// nothing.
ConnectionRegistry::Entry *ConnectionRegistry::entryAt(int index) const
{
    if (index < 1 || index > int(m_entries.size()))
        return nullptr;
    Entry *e = m_entries[size_t(index - 1)].get();
    return e->slot.isEmpty() || !e->cache ? nullptr : e;
}

int ConnectionRegistry::currentIndex() const
{
    // Stops at the first entry with the selected path, as currentEntry() does, so both mean the
    // same one; 0 stands for no match or an empty slot.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->path == m_current)
            return m_entries[i]->slot.isEmpty() ? 0 : int(i) + 1;
    return 0;
}

QString ConnectionRegistry::engineSql(int index, const QString &sql)
{
    const Entry *e = entryAt(index);
    // Without an open connection at that index the statement comes back unchanged.
    return e ? e->cache->engine().translate(sql) : sql;
}

bool ConnectionRegistry::tableExists(const QString &tableName)
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty() || !e->cache) {
        reportError(kNoConnection);
        return false;
    }
    holdRead(*e);
    // Asking again changes nothing in the database, so a retry is allowed. There is no handler
    // here: an EngineError that remains goes to the caller.
    return onConnection(
        *e, Access::Read, Retry::Yes, [&] { return tableName; },
        [&] { return e->cache->engine().tableExists(tableName); });
}

QStringList ConnectionRegistry::columnNames(const QString &tableName)
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty() || !e->cache) {
        reportError(kNoConnection);
        return {};
    }
    holdRead(*e);
    return onConnection(
        *e, Access::Read, Retry::Yes, [&] { return tableName; },
        [&] {
            const std::optional<TableInfo> t = e->cache->engine().baseTable(tableName);
            // An unknown table gives an empty list without a notice; a missing connection gives
            // the same list but has been reported above.
            return t ? t->columns : QStringList();
        });
}

bool ConnectionRegistry::isServer(int index) const
{
    const Entry *e = entryAt(index);
    return e && e->cache->engine().kind() == EngineKind::Postgres;
}

void ConnectionRegistry::finishReading(int index)
{
    Entry *e = entryAt(index);
    // A held read is ended for the whole entry; otherwise just the result, if there is one,
    // finishes its own reading.
    if (e && e->readHeld)
        endRead(*e); // its result's read as well
    else if (e && e->result)
        e->result->finishReading();
}

void ConnectionRegistry::forgetStatements(int index)
{
    if (const Entry *e = entryAt(index))
        e->cache->forgetAll();
}

QList<std::pair<QString, QVariantList>> ConnectionRegistry::openingStatements(const QString &recordSource,
                                                                              const QVariantList &params)
{
    Entry *e = currentEntry();
    // This method throws instead of reporting, so the caller decides what the user is told.
    if (!e || e->slot.isEmpty() || !e->cache)
        throw EngineError(0, kNoConnection);
    // The data:: prefix is needed because the member of the same name hides the free function.
    return data::openingStatements(e->cache, recordSource, params);
}

} // namespace data
