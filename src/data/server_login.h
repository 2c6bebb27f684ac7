#pragma once
// Connections to the PostgreSQL server as libpq reads them: the connection text in either of its forms
// (key=value pairs or a postgresql:// URI) handed to the Qt driver, the reason a connection failed told by
// libpq's own status and the server's SQLSTATE (whatever language the server speaks), and whether an open
// connection still stands. How the text may be shown is serverDisplayName (connection_registry.h).
#include "data/connection_registry.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace data {

// Opens `db`, a QPSQL connection not yet open, for the login: the connection text as libpq reads it, the
// password the user typed (when there is one) before the text's own. nullopt when it opened; else why not,
// in the program's words with the server named and never a password.
std::optional<ServerError> openServerConnection(QSqlDatabase &db, const ServerLogin &login);

// Whether an open server connection still stands: reads what the server sent meanwhile, without waiting and
// without a statement, so that a session the server ended (its backend terminated, the server restarted) is
// seen before anything is sent on it.
bool serverConnectionAlive(const QSqlDatabase &db);

// A text about the connection (libpq's words on a text it cannot read) with every password the connection
// text holds, in any of its spellings, left out.
QString withoutPasswords(const QString &text, const QString &connection);

} // namespace data
