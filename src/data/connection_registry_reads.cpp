// The read transaction a command's reads of a file share. Each statement SQLite runs on its own takes and
// drops the file's shared lock (and reads the file's header again); inside one transaction the lock is
// taken once, and the schema, which no other copy can change while the lock is held, is checked once.
// The files keep the rollback journal: a held shared lock keeps other workstations' writers from
// committing, so the transaction never outlasts the turn of the event loop that began it.
#include "data/connection_registry.h"
#include "data/connection_registry_entry.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace data {

namespace {

// A command that reads for longer than this lets other copies' writers in between its reads.
constexpr qint64 kLongestHoldMs = 200;

} // namespace

std::vector<ConnectionRegistry *> &registriesOfThread()
{
    thread_local std::vector<ConnectionRegistry *> registries;
    return registries;
}

void ConnectionRegistry::beforeWrite(Entry &e) noexcept
{
    endRead(e);
    if (e.server())
        return;
    for (ConnectionRegistry *other : registriesOfThread())
        if (other != this)
            for (auto &o : other->m_entries)
                if (o->readHeld && o->path == e.path)
                    other->endRead(*o);
}

void ConnectionRegistry::holdRead(Entry &e)
{
    if (e.readHeld) {
        if (!e.heldFor.hasExpired(kLongestHoldMs))
            return;
        endRead(e);
    }
    if (e.server() || !e.cache || e.transactions > 0 || !m_turnWatch)
        return;
    QThread *thread = QThread::currentThread();
    if (thread->loopLevel() == 0 || m_turnWatch->thread() != thread)
        return; // nothing would end it: no turn of a loop to wait for
    if (!m_watchingTurns) {
        QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance(thread);
        if (!events)
            return;
        QObject::connect(events, &QAbstractEventDispatcher::aboutToBlock, m_turnWatch.get(), [this] { endReads(); });
        m_watchingTurns = true;
    }
    QSqlDriver *driver = e.cache->db().driver();
    if (!driver || !driver->beginTransaction())
        return; // the reads go on one by one, as without a loop
    e.readHeld = true;
    e.heldFor.start();
    e.cache->transactionBegan();
    endReadsSoon();
}

void ConnectionRegistry::endReadsSoon()
{
    if (m_endPosted)
        return;
    m_endPosted = true;
    QMetaObject::invokeMethod(
        m_turnWatch.get(), [this] { endReads(); }, Qt::QueuedConnection);
}

void ConnectionRegistry::endRead(Entry &e) noexcept
{
    if (!e.readHeld)
        return;
    e.readHeld = false;
    try {
        // a walk that streams its rows holds the statement open: it goes on from its own copy
        if (e.result)
            e.result->finishReading();
    } catch (...) {
        // the lock must go in any case
    }
    e.cache->transactionEnded();
    QSqlDriver *driver = e.cache->db().driver();
    if (driver && !driver->commitTransaction())
        driver->rollbackTransaction();
}

void ConnectionRegistry::endReads()
{
    m_endPosted = false;
    for (auto &e : m_entries)
        endRead(*e);
}

bool ConnectionRegistry::holdsRead(int index) const
{
    const Entry *e = entryAt(index);
    return e && e->readHeld;
}

} // namespace data
