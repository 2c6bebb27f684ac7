// The integer of a column read straight from the server driver's result, without the driver's conversion
// of the text to a QVariant: a walk reads the row identity of every row this way.
#include "data/engine_parts.h"
#include "data/libpq.h"

#include <QMetaType>
#include <QSqlResult>
#include <QVariant>
#include <cstring>
#include <limits>

namespace data {

std::optional<qint64> serverRowInteger(const QSqlQuery &q, int column)
{
    const QSqlResult *result = q.result();
    if (!result)
        return std::nullopt;
    const QVariant handle = result->handle();
    // The driver's result handle type is known by its name only (the struct's or the typedef's); its id is
    // remembered once seen.
    static int handleType = QMetaType::UnknownType;
    const int type = handle.metaType().id();
    if (type == QMetaType::UnknownType)
        return std::nullopt;
    if (type != handleType) {
        const char *name = handle.metaType().name();
        if (!name || (std::strcmp(name, "pg_result*") != 0 && std::strcmp(name, "PGresult*") != 0))
            return std::nullopt;
        handleType = type;
    }
    static const pq::Api *const pq = pq::api();
    const PGresult *res = *static_cast<PGresult *const *>(handle.constData());
    if (!pq)
        return std::nullopt;
    if (!res || column < 0 || column >= pq->PQnfields(res))
        return std::nullopt;
    // Read row by row, the result holds the current row alone; read whole, every row.
    const int rows = pq->PQntuples(res);
    const int row = rows == 1 ? 0 : q.at();
    if (row < 0 || row >= rows || pq->PQgetisnull(res, row, column) || pq->PQfformat(res, column) != 0)
        return std::nullopt;
    const Oid oid = pq->PQftype(res, column);
    if (oid != 20 && oid != 21 && oid != 23) // int8, int2, int4
        return std::nullopt;
    const char *s = pq->PQgetvalue(res, row, column);
    const bool negative = *s == '-';
    if (negative)
        ++s;
    if (!*s)
        return std::nullopt;
    quint64 n = 0;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9')
            return std::nullopt;
        const quint64 digit = quint64(*s - '0');
        if (n > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
            return std::nullopt;
        n = n * 10 + digit;
    }
    return negative ? -qint64(n) : qint64(n);
}

} // namespace data
