#pragma once
// What the files of the results share; not for callers, who use data/result.h. result.cpp holds the cursor
// every result shares and the choice between the two kinds, result_conversion.cpp the column types and the
// conversion of values written to them, result_dynaset.cpp and result_snapshot.cpp the two kinds
// (result_dynaset_plan.cpp the texts a dynaset runs).
#include "data/result.h"
#include "data/sql_shape.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <limits>
#include <memory>
#include <vector>

namespace data {

class ConnectionCache;

// Rows a page of a dynaset holds; a result of at most this many rows is read whole by its query.
constexpr int kPageRows = 256;
// Rows one statement of a walk reads on a server that hands each result over whole, once a walk read
// row by row was ended by another statement: the walk goes on batch after batch from the last row read,
// so that no result is held whole in memory and the server starts at the right row of its index each time.
constexpr int kStreamBatch = 8192;

struct ColumnInfo {
    enum Affinity { None, Text, Integer, Real, Numeric } affinity = None;
    bool date = false;
    qint64 minInt = std::numeric_limits<qint64>::min();
    qint64 maxInt = std::numeric_limits<qint64>::max();
    int maxLength = -1;
};

// How a record source is read, worked out once per text while the schema stays as it is.
struct SourcePlan {
    QString sql; // the text as run
    SelectShape shape;
    bool dynaset = false;
    // Dynasets only.
    bool storedOrder = false; // no ORDER BY or LIMIT
    QString tail;             // WHERE, ORDER BY and LIMIT of the record source
    QString identity;         // the row identity's SQL expression (rowid, or a key column)
    QString selectFrom;       // SELECT <identity>, <list> FROM <from>
    QString idsSql;
    QString countSql;
    QString streamSql;
    QString openSql;     // the stream with the count of its rows as a first column; empty when not usable
    QString resumeSql;   // stored order: the stream from the row after a row identity on
    int resumeBatch = 0; // rows resumeSql reads at a time (a LIMIT of its own); 0: to the end
    // A server that hands each result over whole: resumeSql without the LIMIT, read row by row while no
    // other statement runs on the connection.
    QString followSql;
    QString followHead; // followSql up to the row identity, and after it: a text with the number spliced in
    QString followTail;
    // The first row in result order that meets a further condition: head + (condition) + tail; empty
    // when the result's fields are not the table's own.
    QString firstHead;
    QString firstTail;
    QString beforeSql; // how many rows of the result come before a row identity (stored order)
    QString fetchOneSql;
    QString fetchRangeSql;
    QString fetchInSql;
    int streamIdColumn = 0; // column of the stream that holds the row identity
    int streamOffset = 1;   // stream column of field 0
    QStringList fields;
    std::vector<ColumnInfo> columns;
};

namespace detail {

EngineError readOnly();
EngineError unknownField(const QString &name);
void bindAll(QSqlQuery &q, const QVariantList &params, int first = 0);
void prepareOrThrow(QSqlQuery &q, const QString &sql);
void execOrThrow(QSqlQuery &q);

// SQL NULL comes back from the driver as a typed null; callers expect a plain null.
inline void assignPlain(QVariant &to, QVariant &&from)
{
    to = std::move(from);
    if (to.isNull())
        to = QVariant();
}

// Column types and conversion (result_conversion.cpp).
ColumnInfo columnInfo(const QString &declared);
bool isNumberType(const QVariant &v);
bool isIntegerType(const QVariant &v);
QVariant convertForColumn(const QString &field, const ColumnInfo &c, const QVariant &value);

// The dynaset (result_dynaset.cpp; planDynaset in result_dynaset_plan.cpp). planDynaset: false when the
// table is not a base table; EngineError when the engine refuses a text it needs.
bool planDynaset(ConnectionCache &cache, SourcePlan &p);
std::unique_ptr<Result> openDynaset(const std::shared_ptr<ConnectionCache> &cache,
                                    const std::shared_ptr<const SourcePlan> &plan, const QVariantList &params);

// The snapshot (result_snapshot.cpp).
std::unique_ptr<Result> openSnapshot(ConnectionCache &cache, const QString &sql, const QVariantList &params);

} // namespace detail
} // namespace data
