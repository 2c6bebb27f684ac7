/*
 * Opens one SQLite connection under a unique name for the life of an object, and takes it off Qt's
 * list when opening fails as well as on destruction.
 */
#include "data/scratch_connection.h"

#include "data/engine_error.h"

#include <QSqlError>
#include <QUuid>

namespace data {

ScratchConnection::ScratchConnection(const QString &path, const QString &namePrefix)
    : m_name(namePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        // The handle is emptied first, since Qt warns when a connection is removed while a handle
        // to it is alive.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw EngineError(error.nativeErrorCode().toInt(), error.text());
    }
}

ScratchConnection::~ScratchConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace data
