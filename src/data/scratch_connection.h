#pragma once
// A connection of its own on one SQLite file, for work beside the registry (making a file from the
// schema, writing an imported file).
#include <QSqlDatabase>
#include <QString>

namespace data {

class ScratchConnection {
public:
    // Opens (and so creates) the file under a connection name made of the prefix and a fresh UUID;
    // data::EngineError with the driver's text when it cannot be opened.
    ScratchConnection(const QString &path, const QString &namePrefix);
    // Closes the connection and removes it from Qt's list.
    ~ScratchConnection();
    ScratchConnection(const ScratchConnection &) = delete;
    ScratchConnection &operator=(const ScratchConnection &) = delete;

    const QString &name() const { return m_name; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

} // namespace data
