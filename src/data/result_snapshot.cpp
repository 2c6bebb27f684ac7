/*
 * Runs a query once, copies every row it returns into memory and serves the cursor from that copy.
 * openSnapshot() hands the query to Snapshot::open(), which fills the field names, the values and
 * the row count; nothing here changes them afterwards. Reading a value is then plain index
 * arithmetic, while findFirst() goes back to the engine to judge its criterion against the held
 * rows one at a time.
 */
#include "data/result_parts.h"

#include "data/connection_registry.h"
#include "data/engine.h"
#include "data/source_cache.h"
#include "data/sql_shape.h"
#include "platform/numbers.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>

namespace data {

using namespace detail;

namespace {

class Snapshot final : public Result {
public:
    static std::unique_ptr<Snapshot> open(ConnectionCache &cache, const QString &sql, const QVariantList &params)
    {
        // The constructor is private, hence new and not make_unique. shared_from_this() needs the
        // cache to be owned by a shared_ptr already.
        std::unique_ptr<Snapshot> s(new Snapshot(cache.shared_from_this()));
        Statement st = cache.acquire(sql);
        QSqlQuery &q = st.query();
        bindAll(q, params);
        execOrThrow(q);
        const QSqlRecord rec = q.record();
        std::vector<int> shown; // a table's hidden row identity is no field of the result
        // shown holds column numbers of the query, not field indexes: with the hidden column first
        // of three, it is {1, 2} for fields 0 and 1.
        for (int i = 0; i < rec.count(); ++i) {
            if (rec.fieldName(i) == QLatin1String(kHiddenRowColumn))
                continue;
            s->m_fields << rec.fieldName(i);
            shown.push_back(i);
        }
        while (q.next()) {
            for (int c : shown)
                assignPlain(s->m_values.emplace_back(), q.value(c));
            ++s->m_rows;
        }
        // An empty result starts before its beginning, any other on row 0.
        s->m_pos = s->m_rows > 0 ? 0 : kBof;
        return s;
    }

    // The search starts at row 0 whatever the current position and stops at the first hit; without
    // one the cursor ends at kEof.
    void findFirst(const QString &criterion, const QVariantList &params) override
    {
        cancelEdit();
        if (m_cache->engine().kind() == EngineKind::Postgres) {
            findFirstAsLiterals(criterion, params);
            return;
        }
        // The criterion is judged by the engine over each held row in turn.
        QStringList columns;
        for (const QString &f : std::as_const(m_fields))
            columns << QStringLiteral("? AS ") + quoteName(f);
        QSqlQuery q(m_cache->db());
        q.setForwardOnly(true);
        prepareOrThrow(q, QStringLiteral("SELECT 1 FROM (SELECT ") + columns.join(QStringLiteral(", ")) +
                              QStringLiteral(") WHERE (") + criterion + QLatin1Char(')'));
        // Placeholders count from the left and the row's values stand before the criterion: with 3
        // fields and 2 parameters, the values take 0 to 2 and the parameters 3 and 4.
        const int nc = int(m_fields.size());
        for (int i = 0; i < m_rows; ++i) {
            for (int c = 0; c < nc; ++c)
                q.bindValue(c, m_values[size_t(i) * size_t(nc) + size_t(c)]);
            bindAll(q, params, nc);
            execOrThrow(q);
            const bool hit = q.next();
            q.finish();
            if (hit) {
                m_pos = i;
                return;
            }
        }
        m_pos = kEof;
    }

protected:
    int rows() const override { return m_rows; }
    void eraseRow(int) override {}
    QVariant readValue(int row, int column) override
    {
        return m_values[size_t(row) * size_t(m_fields.size()) + size_t(column)];
    }

private:
    // The cache, not its connection or engine: a server session opened again replaces the connection.
    explicit Snapshot(std::shared_ptr<ConnectionCache> cache) : m_cache(std::move(cache)) {}

    // A server types a bound value by where it stands, so a held row is written as literals of their own
    // types (numbers as numbers, texts as texts) for the criterion to compare.
    void findFirstAsLiterals(const QString &criterion, const QVariantList &params)
    {
        // Each row makes a text of its own, so the statement is prepared again per row, and the
        // parameters bind from 0 because the row's values are already in the text.
        const int nc = int(m_fields.size());
        QSqlDriver *driver = m_cache->db().driver();
        for (int i = 0; i < m_rows; ++i) {
            QStringList columns;
            for (int c = 0; c < nc; ++c) {
                const QVariant &v = m_values[size_t(i) * size_t(nc) + size_t(c)];
                // An invalid value carries no type, so the field is given the text type; being
                // null, it is written as NULL.
                QSqlField f(m_fields[c], v.isValid() ? v.metaType() : QMetaType::fromType<QString>());
                f.setValue(v);
                columns << driver->formatValue(f) + QStringLiteral(" AS ") + quoteName(m_fields[c]);
            }
            QSqlQuery q(m_cache->db());
            q.setForwardOnly(false);
            prepareOrThrow(q, m_cache->engine().translate(
                                  QStringLiteral("SELECT 1 FROM (SELECT ") + columns.join(QStringLiteral(", ")) +
                                  QStringLiteral(") AS norvena_row_values WHERE (") + criterion + QLatin1Char(')')));
            bindAll(q, params);
            execOrThrow(q);
            if (q.next()) {
                m_pos = i;
                return;
            }
        }
        m_pos = kEof;
    }

    std::shared_ptr<ConnectionCache> m_cache;
    // Row after row in one vector: with 3 fields, row 2, column 1 is at 2 * 3 + 1 = 7.
    std::vector<QVariant> m_values;
    int m_rows = 0;
};

} // namespace

std::unique_ptr<Result> detail::openSnapshot(ConnectionCache &cache, const QString &sql, const QVariantList &params)
{
    return Snapshot::open(cache, sql, params);
}

} // namespace data
