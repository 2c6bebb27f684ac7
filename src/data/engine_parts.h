#pragma once
// What the files of the engines share; not for callers, who use data/engine.h. engine.cpp holds the
// SQLite engine and the choice between the two, engine_postgres.cpp the server's engine (its catalogue,
// row identities and locks), server_sql.cpp the rewriting of the callers' SQL for the server.
#include "data/engine.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace data {

// A forward-only statement prepared, bound and run; throws EngineError with the engine's text.
QSqlQuery runPrepared(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {});

std::unique_ptr<Engine> makePostgresEngine(const QSqlDatabase &db);

// The integer in `column` of the row a statement on a server connection stands on, read from the driver's
// own result (server_row.cpp); nullopt when it cannot be read so (another driver, a null, not an integer).
std::optional<qint64> serverRowInteger(const QSqlQuery &q, int column);

namespace server {

// What rewriting needs to know of the schema.
class Names {
public:
    virtual ~Names() = default;
    // The stored spelling of a table or column name: the exact one when it exists, else one that differs
    // only in letter case; nullopt when the schema has no such name.
    virtual std::optional<QString> spelling(const QString &name) = 0;
    // What SQLite's rowid stands for in the statement: the identity the base tables it names share;
    // empty when they have none in common.
    virtual QString rowidOf(const QString &sql) = 0;
    // The text domain that marks date columns, made in the schema when it is first needed.
    virtual QString dateDomain() = 0;
};

// The statement in the server's words. Throws nothing; an unreadable text fails at prepare.
QString translate(const QString &sql, Names &names);

// "name" with inner quotes doubled (any name: the server reports one it cannot take).
QString quotedName(const QString &name);

// Reads a double-quoted name whose opening quote is just before `i` ("" stands for one quote); leaves `i`
// after the closing quote.
QString readQuotedName(const QString &sql, qsizetype &i);

} // namespace server
} // namespace data
