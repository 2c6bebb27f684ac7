#pragma once
// Moving a kitchen's data folder onto a PostgreSQL server: the three SQLite bases (or an old Jet folder,
// through the import first) become the schemas calc, prod and bl of one empty database, every table,
// row and value, the ID counters continued and the indexes made.
#include "data/connection_registry.h"
#include "data/schema.h"
#include "importer/importer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTextStream;

namespace importer {

struct ServerCopyReport {
    QString from;
    QString to;                         // the server, as it may be shown (no password)
    std::optional<ImportReport> import; // when the folder held old Jet bases
    QList<FileReport> files;            // one per base: its tables with rows read and written
    QStringList notCopied;
    QString error;
    // Set when the server refused the login or could not be reached (error says so).
    std::optional<data::ServerError::Kind> loginFailure;

    bool ok() const { return error.isEmpty(); }
    QString text() const;
};

// Copies the data folder `folder` (its base subfolder) into the empty database `connection` names.
// One transaction: on failure nothing stays on the server. `password` is used when libpq's own
// sources (~/.pgpass, PGPASSFILE, PGPASSWORD) give none.
bool copyToServer(const QString &folder, const QString &connection, const QString &password, ServerCopyReport &report,
                  const ImportOptions &options = {});

// "--to-server CONNSTR FOLDER": nullopt when the arguments hold no such command.
std::optional<int> toServerCommandLine(const QStringList &args, QTextStream &out, QTextStream &err,
                                       const std::function<std::optional<QString>(const QString &)> &askPassword);

QString toServerHelpText();

} // namespace importer
