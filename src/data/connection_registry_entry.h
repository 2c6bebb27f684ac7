#pragma once
// What the registry's source files share: one connection's entry and the texts every part shows.
// Not part of the registry's interface; only connection_registry*.cpp include it.
#include "data/connection_registry.h"
#include "data/result.h"
#include "data/source_cache.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QString>
#include <memory>
#include <vector>

namespace data {

inline const QString kNoConnection = QStringLiteral("Нет такого подключения к базе");

// The registries made on the calling thread, oldest first.
std::vector<ConnectionRegistry *> &registriesOfThread();

// Closes and forgets a Qt SQL connection; nothing when there is none of that name.
void closeConnection(const QString &name);

// The table a statement or record source works on (the first one it names); empty when it names none.
QString statementTable(const QString &sql);

// A server's refusal of a read, as the user is told it (the engine's words are the ones for a write).
EngineError refusedRead(const EngineError &error);

// Throws EngineError kTextWithNul when a text value holds a NUL character: neither engine keeps it as the
// same text (a server refuses it). `field` names what the value is for.
void refuseNul(const QVariant &value, const QString &field);
// The same for the values bound to a statement, each named by the column the statement gives it.
void refuseNul(const QString &sql, const QVariantList &params);

struct ConnectionRegistry::Entry {
    QString path;       // full path of the database file ("server:" + schema); empty for the entry init leaves
    QString slot;       // decimal text of the entry's own number; empty likewise
    QString connection; // Qt SQL connection name
    QString schema;     // the server's schema; empty for a file
    int transactions = 0; // open on the connection
    bool readHeld = false;  // inside the registry's read transaction of the current command
    QElapsedTimer heldFor;  // since that read transaction began
    std::shared_ptr<ConnectionCache> cache;
    std::unique_ptr<Result> result; // released before the cache it borrows statements from

    bool server() const { return !schema.isEmpty(); }
    void close()
    {
        result.reset();
        if (readHeld && cache && cache->db().driver())
            cache->db().driver()->commitTransaction();
        readHeld = false;
        if (cache)
            cache->close();
        cache.reset();
        closeConnection(connection);
    }
};

template <class Table, class Op>
decltype(auto) ConnectionRegistry::onConnection(Entry &e, Access access, Retry retry, Table &&table, Op &&op)
{
    ensureConnected(e);
    try {
        return op();
    } catch (const ReportedError &) {
        throw;
    } catch (const EngineError &error) {
        if (!connectionBroke(e, error))
            fail(e, error, access, table());
        afterLoss(e, access, retry);
    }
    try {
        return op();
    } catch (const ReportedError &) {
        throw;
    } catch (const EngineError &error) {
        throw described(e, error, access, table());
    }
}

} // namespace data
