#pragma once
// The one place where the two database engines differ. A connection is either an SQLite file (the
// embedded default of a single workstation) or one schema of a PostgreSQL database shared by several
// workstations. Callers write SQLite's dialect with unquoted or double-quoted names in any letter case;
// the engine of the connection turns it into what its server reads, and tells the results how rows are
// identified, which columns a table has and of what type.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace data {

enum class EngineKind { Sqlite, Postgres };

// The hidden row identity a PostgreSQL table gets when it has no integer key of its own: it keeps the
// stored order (SQLite's rowid order) through updates, and results never show it.
inline constexpr const char kHiddenRowColumn[] = "norvena_row";

// What a dynaset needs to know of its base table.
struct TableInfo {
    QString name;                     // as the engine spells it
    QHash<QString, QString> declared; // lower-case column name -> declared type in SQLite's words
    QStringList columns;              // visible columns, stored order
    QString identity;                 // SQL expression of the row identity; empty: none (read only)
    QString identityColumn;           // the column that is the identity when it is one ("ID"), else empty
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual EngineKind kind() const = 0;
    // The statement as this engine reads it. Throws nothing; an unreadable text fails at prepare.
    virtual QString translate(const QString &sql) = 0;
    // A base table of that name (letter case ignored); nullopt when there is none (a view, or missing).
    virtual std::optional<TableInfo> baseTable(const QString &name) = 0;
    // Whether a table or view of that name exists (letter case ignored).
    virtual bool tableExists(const QString &name) = 0;
    // Changes whenever the schema changed as far as this connection can tell; -1 unknown.
    virtual qint64 schemaVersion() = 0;
    // Something changed the schema (our own DDL, or a statement that named what is not there).
    virtual void schemaChanged() = 0;
    // Rows written through this connection so far; -1 when unknown.
    virtual qint64 changes() const = 0;
    virtual void noteWrite() {}
    // Whether a forward-only statement may stay open while other statements run on the connection.
    virtual bool streamsSideBySide() const = 0;
    // The text of an INSERT that also gives the new row's identity as its one result column, or the text
    // unchanged when the identity comes from the driver's last insert id.
    virtual QString insertReturning(const QString &insert, const QString &identity) const = 0;
    // Values as the engine binds them (booleans as 1/0, which is how the bases keep flags).
    static QVariant bindable(const QVariant &v);
    // Serialises writers of one key until the current transaction ends (two workstations storing the same
    // menu); nothing on SQLite, whose write transaction already excludes other writers.
    virtual void lockKey(const QString &key) = 0;
    // After an INSERT that gave the key column its value: new rows go on past it (SQLite's own rule; a
    // server's counter would otherwise hand out a key that is taken).
    virtual void insertedWithKeys(const QString &insertSql) { Q_UNUSED(insertSql); }
    // The connection's session broke and `db` is the one opened in its place: what the engine prepared on
    // the old one goes into `stale` (freed once the old driver is gone), and the schema is read again.
    virtual void reconnected(const QSqlDatabase &db, std::vector<QSqlQuery> &stale)
    {
        Q_UNUSED(db);
        Q_UNUSED(stale);
    }
};

// The engine of an open Qt SQL connection (QSQLITE or QPSQL).
std::unique_ptr<Engine> makeEngine(const QSqlDatabase &db);

// A condition over the columns of one table, in SQLite's words (as a partial index's WHERE is written), as
// the server reads it: rewritten as the server's engine rewrites the callers' statements (names spelt as the
// columns are, LIKE without regard to case), so that a query's condition and an index's stay the same.
QString serverCondition(const QString &condition, const QStringList &columns);

// Maps a declared type of an SQLite table onto the column type of a PostgreSQL table; the key column
// becomes an identity. Unknown types become text.
QString postgresType(const QString &sqliteDeclared);

} // namespace data
