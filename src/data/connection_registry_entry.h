#pragma once
// What the registry's source files share: one connection's entry and the texts every part shows.
// Not part of the registry's interface; only connection_registry*.cpp include it.
#include "data/connection_registry.h"
#include "data/result.h"
#include "data/source_cache.h"

#include <QString>
#include <memory>

namespace data {

inline const QString kNoConnection = QStringLiteral("Нет такого подключения к базе");

// Closes and forgets a Qt SQL connection; nothing when there is none of that name.
void closeConnection(const QString &name);

struct ConnectionRegistry::Entry {
    QString path;       // full path of the database file ("server:" + schema); empty for the entry BD_Init leaves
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

} // namespace data
