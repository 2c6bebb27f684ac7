// How a single-table record source is read as a dynaset: the texts of its identities, count, pages,
// streams and searches, worked out once while the schema stays as it is.
#include "data/result_parts.h"

#include "data/connection_registry.h"
#include "data/engine.h"
#include "data/source_cache.h"
#include "data/sql_shape.h"

#include <QSqlRecord>

namespace data {

using namespace detail;

namespace detail {

// Works out how a single-table text is read as a dynaset. False when the table is not a base table
// (a view: its rows are copied instead); EngineError when the engine refuses a text it needs.
bool planDynaset(ConnectionCache &cache, SourcePlan &p)
{
    const SelectShape &shape = p.shape;
    const std::optional<TableInfo> table = cache.engine().baseTable(shape.table);
    if (!table || table->identity.isEmpty())
        return false;
    const QString &id = table->identity;
    p.identity = id;
    // The list as the engine reads it: a hidden identity column never shows among the fields.
    QString list = shape.selectList;
    if (cache.engine().kind() == EngineKind::Postgres && list.trimmed() == QLatin1String("*")) {
        QStringList names;
        for (const QString &c : table->columns)
            names << quoteName(c);
        list = names.join(QStringLiteral(", "));
    }

    // Row identities in the order the text asks for; without ORDER BY, the stored order.
    // The identity breaks ties, so that the identities and a stream of the rows come in one order.
    QString tail;
    if (!shape.where.isEmpty())
        tail += QStringLiteral(" WHERE ") + shape.where;
    tail += QStringLiteral(" ORDER BY ") + (shape.orderBy.isEmpty() ? id : shape.orderBy + QStringLiteral(", ") + id);
    if (!shape.limit.isEmpty())
        tail += QLatin1Char(' ') + shape.limit;
    p.tail = tail;
    p.storedOrder = shape.orderBy.isEmpty() && shape.limit.isEmpty();
    p.selectFrom = QStringLiteral("SELECT ") + id + QStringLiteral(", ") + list + QStringLiteral(" FROM ") + shape.from;
    p.countSql = QStringLiteral("SELECT count(*) FROM ") + shape.from +
                 (shape.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + shape.where);
    p.fetchOneSql = p.selectFrom + QStringLiteral(" WHERE ") + id + QStringLiteral(" = ?");
    p.fetchRangeSql = p.selectFrom + QStringLiteral(" WHERE ") + id + QStringLiteral(" BETWEEN ? AND ?");
    QString marks;
    for (int k = 0; k < kPageRows; ++k)
        marks += k ? QStringLiteral(",?") : QStringLiteral("?");
    p.fetchInSql = p.selectFrom + QStringLiteral(" WHERE ") + id + QStringLiteral(" IN (") + marks + QLatin1Char(')');

    {
        Statement st = cache.acquire(p.fetchOneSql);
        QSqlQuery &q = st.query();
        q.bindValue(0, QVariant());
        execOrThrow(q);
        const QSqlRecord rec = q.record();
        for (int i = 1; i < rec.count(); ++i)
            p.fields << rec.fieldName(i);
    }

    for (const QString &f : std::as_const(p.fields))
        p.columns.push_back(columnInfo(table->declared.value(f.toLower())));
    p.streamIdColumn = -1;
    if (!table->identityColumn.isEmpty() && shape.selectList.trimmed() == QLatin1String("*")) {
        // An INTEGER PRIMARY KEY column is SQLite's row identity itself, and a server table's key its own.
        p.streamSql = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + shape.from + tail;
        p.streamIdColumn = int(p.fields.indexOf(table->identityColumn));
        p.streamOffset = 0;
    }
    if (p.streamIdColumn < 0) {
        p.streamSql = p.selectFrom + tail;
        p.streamIdColumn = 0;
        p.streamOffset = 1;
    }

    p.idsSql = QStringLiteral("SELECT ") + id + QStringLiteral(" FROM ") + shape.from + tail;
    try {
        cache.acquire(p.idsSql);
    } catch (const EngineError &) {
        if (shape.orderBy.isEmpty())
            throw;
        // ORDER BY may name an alias or a position of the select list: keep the list.
        p.idsSql = p.selectFrom + tail;
        cache.acquire(p.idsSql);
    }

    // One statement opens the result: the count of its rows rides along as the first column (the engine
    // works it out once), so the rows are read by the same statement that counted them. A LIMIT would
    // need the count of a sub-select, and a placeholder in the select list would come before the
    // count's own: those keep a count of their own.
    if (shape.limit.isEmpty() && !shape.selectList.contains(QLatin1Char('?'))) {
        p.openSql = QStringLiteral("SELECT (") + p.countSql + QStringLiteral("), ") + p.streamSql.mid(7);
        try {
            cache.acquire(p.openSql);
        } catch (const EngineError &) {
            p.openSql.clear();
        }
    }
    const QString condition = shape.where.isEmpty()
                                  ? QStringLiteral(" WHERE ")
                                  : QStringLiteral(" WHERE (") + shape.where + QStringLiteral(") AND ");
    const QString order = shape.orderBy.isEmpty() ? id : shape.orderBy + QStringLiteral(", ") + id;
    if (shape.selectList.trimmed() == QLatin1String("*")) {
        p.firstHead =
            QStringLiteral("SELECT ") + id + QStringLiteral(" FROM ") + shape.from + condition + QLatin1Char('(');
        p.firstTail = QStringLiteral(") ORDER BY ") + order + QStringLiteral(" LIMIT 1");
    }
    p.beforeSql = QStringLiteral("SELECT count(*) FROM ") + shape.from + condition + id + QStringLiteral(" < ?");
    if (p.storedOrder) {
        const QString streamHead = p.streamOffset == 0
                                       ? QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + shape.from
                                       : p.selectFrom;
        p.resumeSql = streamHead + condition + id + QStringLiteral(" > ? ORDER BY ") + id;
        // A server that hands each result over whole would send every row twice: the opening statement
        // reads the first page only, and the walk goes on in batches.
        if (!cache.engine().streamsSideBySide()) {
            if (!p.openSql.isEmpty())
                p.openSql += QStringLiteral(" LIMIT %1").arg(kPageRows);
            p.followSql = p.resumeSql;
            p.followHead = streamHead + condition + id + QStringLiteral(" > ");
            p.followTail = QStringLiteral(" ORDER BY ") + id;
            p.resumeBatch = kStreamBatch;
            p.resumeSql += QStringLiteral(" LIMIT %1").arg(kStreamBatch);
        }
    }
    return true;
}

} // namespace detail

} // namespace data
