// The dynaset: the row identities of one base table, pages of values, a stream for walks from the first
// record, and writes by row identity (the texts it runs are worked out in result_dynaset_plan.cpp). Over
// 600 lines for a reason: it is one class whose paging, streaming
// and write-through share one state (identities, pages, stream position, the pending edit), and splitting
// it would spread that state over files.
#include "data/result_parts.h"

#include "data/connection_registry.h"
#include "data/engine.h"
#include "data/engine_parts.h"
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

class Dynaset final : public Result {
public:
    static std::unique_ptr<Dynaset> open(const std::shared_ptr<ConnectionCache> &cache,
                                         const std::shared_ptr<const SourcePlan> &plan, const QVariantList &params);
    ~Dynaset() override { stopStream(); }
    QString baseTable() const override { return m_plan->shape.table; }
    void finishReading() override
    {
        stopStream();
        ensureIds(); // membership is fixed before anything else writes
        dropPages(); // and rows are read again after it has written
    }
    void sessionReplaced() override { stopStream(); }
    void addNew() override;
    void edit() override;
    void setField(const QString &name, const QVariant &value) override;
    void update() override;
    void remove() override;
    void findFirst(const QString &criterion, const QVariantList &params) override;

protected:
    int rows() const override { return m_idsComplete ? m_ids.size() : m_expected + int(m_added.size()); }
    void eraseRow(int index) override
    {
        forgetKnownRow();
        m_ids.erase(index);
        dropPages();
        if (m_streaming && index < m_streamIndex)
            --m_streamIndex;
        else if (m_streaming && index == m_streamIndex)
            stopStream(); // the streamed row is the erased one: go on from pages
    }
    QVariant readValue(int row, int column) override;
    QVariant streamed(int column)
    {
        QVariant v = m_stream.query().value(column + m_plan->streamOffset + m_streamShift);
        if (v.isNull())
            v = QVariant();
        return v;
    }
    void positionChanged() override
    {
        if (m_pos < 0)
            stopStream(); // a walk that ran off the end releases its statement
    }

private:
    Dynaset(const std::shared_ptr<ConnectionCache> &cache, const std::shared_ptr<const SourcePlan> &plan)
        : m_cache(cache), m_plan(plan)
    {
    }

    // A small result is read whole by the query itself: its rows land in the first page and its
    // count is known without a count of its own. A larger one is counted; a walk from the first
    // record then streams the rows through one forward-only statement, checked row by row against
    // the held identities. Anything else (a jump, a walk from the middle, a row that changed under
    // the stream) reads pages of rows with one query each; only the last two pages are kept.
    static constexpr int kStreamSkip = 16;
    struct Page {
        int start = -1;
        int count = 0;
        quint64 used = 0;
        std::vector<QVariant> values;
        std::vector<char> present;
    };
    bool readFirstPage();
    // The row the query stands on joins the first page.
    void takeFirstPageRow(QSqlQuery &q, int idColumn, int offset);
    // The first page holds the n rows taken so far (none: nothing is kept).
    void keepFirstPage(int n);
    // The drivers give integers as qlonglong (SQLite) or int (a server's integer column); reading them
    // directly skips a conversion per row.
    static qint64 rowId(const QVariant &v)
    {
        if (v.typeId() == QMetaType::LongLong)
            return *static_cast<const qlonglong *>(v.constData());
        if (v.typeId() == QMetaType::Int)
            return *static_cast<const int *>(v.constData());
        return v.toLongLong();
    }
    // The identity of the row the stream stands on: on a server connection straight from the driver's result.
    qint64 streamRowId(const QSqlQuery &q, int column) const
    {
        if (m_serverRows)
            if (const std::optional<qint64> id = serverRowInteger(q, column))
                return *id;
        return rowId(q.value(column));
    }
    void readOpening();
    void checkFirstPage();
    void loadIds(const QSet<qint64> &skip = {});
    void ensureIds();
    // The identities are all known: rows added meanwhile follow the query's own.
    void completeIds();
    // A row found by findFirst while the identities are not all known is read by its identity.
    QVariant readKnownRow(int column);
    void forgetKnownRow()
    {
        m_knownRow = -1;
        m_knownValues.clear();
    }
    bool findByQuery(const QString &criterion, const QVariantList &params);
    // Follow: the rest of a walk in stored order read row by row on a server connection (no other
    // statement may run meanwhile); Resume: the same in batches.
    enum class StreamText { Stream, Opening, Resume, Follow };
    // m_stream holds the statement of that text (prepared when it holds another); false when the engine
    // refuses the text.
    bool holdStream(StreamText text, const QString &sql);
    bool startStream();
    // Goes on with a walk in stored order past the rows read so far, from the row after the last one.
    bool resumeStream();
    bool advanceStream(int row);
    // Runs the resumed stream from the row after `after`.
    bool execResume(qint64 after);
    enum class Batch { None, Row, Failed };
    // The stream ran out: when it was a full batch of the resumed stream, the next batch (Row: the
    // stream stands on its first row).
    Batch nextBatch();
    void stopStream()
    {
        if (m_streamText == StreamText::Follow)
            m_cache->releaseOpenRead(this);
        if (m_streaming) {
            m_stream.query().finish();
            m_streaming = false;
        }
        m_streamIndex = -1;
    }
    void dropPages()
    {
        for (Page &p : m_pages)
            p.start = -1;
    }
    void loadPage(Page &page, int start);
    void refreshCachedRow(qint64 id);
    const std::vector<ColumnInfo> &columns() const { return m_plan->columns; }

    std::shared_ptr<ConnectionCache> m_cache;
    std::shared_ptr<const SourcePlan> m_plan;
    QVariantList m_params;
    RowIdList m_ids;
    bool m_idsComplete = true; // false: m_ids holds a prefix so far streamed, m_expected rows in all
    int m_expected = 0;
    std::vector<qint64> m_added; // rows added while the identities were not all known, in order
    bool m_hadAdds = false;      // rows were added through this result
    int m_knownRow = -1;         // a row whose identity is known beyond the identities held
    qint64 m_knownId = 0;
    std::vector<QVariant> m_knownValues;
    int m_streamShift = 0; // the stream's leading columns before the row identity layout (the count)
    StreamText m_streamText = StreamText::Stream; // which statement m_stream holds
    int m_batchRows = 0;                          // rows of the resumed stream's current batch read so far
    bool m_followEnded = false;                   // another statement ended a walk read row by row: go on in batches
    // The first page holds every row as the query read them, while no statement on the connection has
    // changed rows since (then they are read again as they are now, like a larger result's).
    bool m_firstPageFresh = false;
    qint64 m_firstPageChanges = -1;
    Page m_pages[2];
    quint64 m_clock = 0;
    Statement m_stream;
    bool m_streaming = false;
    int m_streamIndex = -1;
    Statement m_fetchRange;
    Statement m_fetchIn;
    Statement m_fetchOne;
    qint64 m_editId = 0;
    bool m_serverRows = false; // the connection is a server's: row identities are read from its driver
};

std::unique_ptr<Dynaset> Dynaset::open(const std::shared_ptr<ConnectionCache> &cache,
                                       const std::shared_ptr<const SourcePlan> &plan, const QVariantList &params)
{
    std::unique_ptr<Dynaset> d(new Dynaset(cache, plan));
    d->m_fields = plan->fields;
    d->m_params = params;
    d->m_serverRows = cache->engine().kind() == EngineKind::Postgres;
    if (!plan->openSql.isEmpty()) {
        d->readOpening();
    } else if (!plan->storedOrder) {
        d->loadIds();
    } else if (!d->readFirstPage()) {
        // More rows than a page: only the count now. A walk from the first record collects the
        // identities as it streams the rows; anything else that needs them reads them all first.
        Statement st = cache->acquire(plan->countSql);
        QSqlQuery &q = st.query();
        bindAll(q, params);
        execOrThrow(q);
        d->m_expected = q.next() ? q.value(0).toInt() : 0;
        d->m_idsComplete = d->m_expected == 0;
    }
    d->m_pos = d->m_ids.size() > 0 ? 0 : kBof;
    return d;
}

void Dynaset::takeFirstPageRow(QSqlQuery &q, int idColumn, int offset)
{
    Page &page = m_pages[0];
    m_ids.push_back(rowId(q.value(idColumn)));
    const int nc = int(m_fields.size());
    for (int c = 0; c < nc; ++c)
        assignPlain(page.values.emplace_back(), q.value(c + offset));
    page.present.push_back(1);
}

void Dynaset::keepFirstPage(int n)
{
    if (n == 0)
        return;
    Page &page = m_pages[0];
    page.start = 0;
    page.count = n;
    page.used = ++m_clock;
    m_firstPageFresh = true;
    m_firstPageChanges = m_cache->changes();
}

bool Dynaset::readFirstPage()
{
    m_stream = m_cache->acquire(m_plan->streamSql);
    m_streamShift = 0;
    m_streamText = StreamText::Stream;
    QSqlQuery &q = m_stream.query();
    bindAll(q, m_params);
    execOrThrow(q);
    const int offset = m_plan->streamOffset;
    const int idColumn = m_plan->streamIdColumn;
    Page &page = m_pages[0];
    int n = 0;
    bool more = false;
    while (q.next()) {
        if (n == kPageRows) {
            more = true;
            break;
        }
        takeFirstPageRow(q, idColumn, offset);
        ++n;
    }
    q.finish();
    if (more) {
        m_ids.clear();
        page.values.clear();
        page.present.clear();
        return false;
    }
    m_idsComplete = true;
    m_expected = n;
    keepFirstPage(n);
    return true;
}

void Dynaset::readOpening()
{
    // One statement counts the rows and reads them: the first page is kept, and when there are more
    // the statement stays open as the stream a walk from the first record goes on with.
    Statement st = m_cache->acquire(m_plan->openSql);
    QSqlQuery &q = st.query();
    bindAll(q, m_params);
    bindAll(q, m_params, int(m_params.size()));
    execOrThrow(q);
    const int offset = m_plan->streamOffset + 1;
    const int idColumn = m_plan->streamIdColumn + 1;
    int n = 0;
    int total = 0;
    while (n < kPageRows && (n < total || n == 0) && q.next()) {
        if (n == 0)
            total = q.value(0).toInt();
        takeFirstPageRow(q, idColumn, offset);
        ++n;
    }
    const bool more = n < total;
    m_expected = more ? total : n;
    m_idsComplete = !more;
    keepFirstPage(n);
    if (more && m_plan->resumeSql.isEmpty()) {
        // An order of its own: the walk goes on with this statement.
        m_stream = std::move(st);
        m_streamShift = 1;
        m_streamText = StreamText::Opening;
        m_streaming = true;
        m_streamIndex = n - 1;
    } else {
        // In stored order a walk past the first page goes on from the row after it (resumeStream), without
        // the count in every row.
        q.finish();
    }
}

void Dynaset::completeIds()
{
    m_idsComplete = true;
    for (qint64 id : m_added)
        m_ids.push_back(id);
    m_added.clear();
}

QVariant Dynaset::readKnownRow(int column)
{
    if (m_knownValues.empty()) {
        if (!m_fetchOne.isValid())
            m_fetchOne = m_cache->acquire(m_plan->fetchOneSql);
        QSqlQuery &q = m_fetchOne.query();
        q.bindValue(0, m_knownId);
        execOrThrow(q);
        if (!q.next()) {
            q.finish();
            throw noCurrentRecord(); // the row went away
        }
        const int nc = int(m_fields.size());
        m_knownValues.resize(size_t(nc));
        for (int c = 0; c < nc; ++c)
            assignPlain(m_knownValues[size_t(c)], q.value(c + 1));
        q.finish();
    }
    return m_knownValues[size_t(column)];
}

void Dynaset::checkFirstPage()
{
    if (!m_firstPageFresh)
        return;
    const qint64 now = m_cache->changes();
    if (now >= 0 && now == m_firstPageChanges)
        return;
    // Rows were written beside this result since the query: forget what it read and go on as a
    // larger result does, from the count the query gave.
    m_firstPageFresh = false;
    dropPages();
    stopStream();
    forgetKnownRow();
    m_ids.clear();
    m_idsComplete = m_expected == 0;
}

void Dynaset::loadIds(const QSet<qint64> &skip)
{
    Statement st = m_cache->acquire(m_plan->idsSql);
    QSqlQuery &q = st.query();
    bindAll(q, m_params);
    execOrThrow(q);
    while (q.next()) {
        const QVariant id = q.value(0);
        if (id.isNull() || !isIntegerType(id))
            throw EngineError(0, QStringLiteral("no row identities")); // a view: copy the rows instead
        if (skip.isEmpty() || !skip.contains(id.toLongLong()))
            m_ids.push_back(id.toLongLong());
    }
}

void Dynaset::ensureIds()
{
    checkFirstPage();
    m_firstPageFresh = false; // from here on the identities are fixed, as if read now
    if (m_idsComplete)
        return;
    stopStream();
    forgetKnownRow();
    m_ids.clear();
    // Rows this result added stand after the query's own, as when they were added.
    QSet<qint64> added;
    for (qint64 id : m_added)
        added.insert(id);
    loadIds(added);
    completeIds();
    if (m_pos >= rows())
        m_pos = kEof; // rows went away meanwhile
}

bool Dynaset::holdStream(StreamText text, const QString &sql)
{
    if (m_stream.isValid() && m_streamText == text)
        return true;
    try {
        m_stream = m_cache->acquire(sql);
    } catch (const EngineError &) {
        return false;
    }
    m_streamShift = 0;
    m_streamText = text;
    return true;
}

bool Dynaset::startStream()
{
    stopStream();
    if (!holdStream(StreamText::Stream, m_plan->streamSql))
        return false;
    QSqlQuery &q = m_stream.query();
    bindAll(q, m_params);
    if (!q.exec())
        return false;
    m_streaming = true;
    m_streamIndex = -1;
    return advanceStream(0);
}

bool Dynaset::resumeStream()
{
    if (m_plan->resumeSql.isEmpty())
        return false;
    stopStream();
    const bool follow = !m_plan->followSql.isEmpty() && !m_followEnded;
    const qint64 after = m_ids.at(m_ids.size() - 1);
    if (follow && m_params.isEmpty()) {
        // The driver reads a statement it has not prepared faster, row by row: the row identity goes into
        // the text as a number.
        m_stream = Statement();
        QSqlQuery &q = m_stream.query();
        q = QSqlQuery(m_cache->db());
        q.setForwardOnly(true);
        m_streamShift = 0;
        m_streamText = StreamText::Follow;
        if (!q.exec(m_cache->engine().translate(m_plan->followHead + QString::number(after) + m_plan->followTail)))
            return false;
    } else {
        if (!holdStream(follow ? StreamText::Follow : StreamText::Resume,
                        follow ? m_plan->followSql : m_plan->resumeSql))
            return false;
        // Row by row: the server sends the rows while they are read.
        m_stream.query().setForwardOnly(follow || m_cache->engine().streamsSideBySide());
        if (!execResume(after))
            return false;
    }
    if (follow) {
        m_cache->holdOpenRead(this, [this] {
            m_followEnded = true;
            stopStream();
        });
    }
    m_streaming = true;
    m_streamIndex = m_ids.size() - 1;
    return advanceStream(m_ids.size());
}

bool Dynaset::execResume(qint64 after)
{
    QSqlQuery &q = m_stream.query();
    bindAll(q, m_params);
    q.bindValue(int(m_params.size()), after);
    m_batchRows = 0;
    return q.exec();
}

Dynaset::Batch Dynaset::nextBatch()
{
    if (m_streamText != StreamText::Resume || m_plan->resumeBatch <= 0 || m_batchRows < m_plan->resumeBatch ||
        m_streamIndex < 0)
        return Batch::None;
    if (!execResume(m_ids.at(m_streamIndex)))
        return Batch::Failed;
    return m_stream.query().next() ? Batch::Row : Batch::None;
}

bool Dynaset::advanceStream(int row)
{
    QSqlQuery &q = m_stream.query();
    const int idColumn = m_plan->streamIdColumn + m_streamShift;
    while (m_streamIndex < row) {
        if (!q.next()) {
            // A read row by row that some other statement ended (the driver drops it): go on in batches.
            if (m_streamText == StreamText::Follow && q.lastError().isValid())
                m_followEnded = true;
            const Batch batch = m_followEnded && m_streamText == StreamText::Follow ? Batch::Failed : nextBatch();
            if (batch == Batch::Failed) {
                stopStream(); // the rows are read from pages instead
                return false;
            }
            if (batch == Batch::None) {
                if (!m_idsComplete && m_streamIndex + 1 == m_ids.size())
                    completeIds(); // fewer rows than counted: rows went away meanwhile
                stopStream();
                return false;
            }
        }
        ++m_batchRows;
        ++m_streamIndex;
        const qint64 id = streamRowId(q, idColumn);
        if (!m_idsComplete && m_streamIndex == m_ids.size() && !m_added.empty() &&
            std::find(m_added.begin(), m_added.end(), id) != m_added.end())
            completeIds(); // fewer rows of the query than counted: the rows added here follow
        if (m_streamIndex < m_ids.size()) {
            if (id != m_ids.at(m_streamIndex)) {
                stopStream();
                return false;
            }
        } else if (!m_idsComplete) {
            m_ids.push_back(id);
            if (m_ids.size() == m_expected)
                completeIds();
        } else {
            stopStream();
            return false;
        }
    }
    return true;
}

QVariant Dynaset::readValue(int row, int column)
{
    checkFirstPage();
    const int nc = int(m_fields.size());
    auto fromPage = [&](Page &p) {
        p.used = ++m_clock;
        const size_t k = size_t(row - p.start);
        if (!p.present[k])
            throw noCurrentRecord(); // the row went away
        return p.values[k * size_t(nc) + size_t(column)];
    };
    // A page first: the rows the opening statement read stay there while it streams on past them.
    for (Page &p : m_pages)
        if (p.start >= 0 && row >= p.start && row < p.start + p.count)
            return fromPage(p);
    if (m_streaming) {
        if (row == m_streamIndex || (row > m_streamIndex && row - m_streamIndex <= kStreamSkip && advanceStream(row))) {
            m_firstPageFresh = false; // the walk has gone past the rows read at the opening
            return streamed(column);
        }
        stopStream();
    }
    if (row == 0 && startStream())
        return streamed(column);
    if (!m_idsComplete && row > 0 && row == m_ids.size() && resumeStream()) {
        m_firstPageFresh = false;
        return streamed(column);
    }
    if (!m_idsComplete && row == m_knownRow)
        return readKnownRow(column);
    ensureIds();
    if (row >= rows())
        throw noCurrentRecord();
    Page &victim = m_pages[0].used <= m_pages[1].used ? m_pages[0] : m_pages[1];
    loadPage(victim, row - row % kPageRows);
    return fromPage(victim);
}

void Dynaset::loadPage(Page &page, int start)
{
    const int nc = int(m_fields.size());
    const int n = qMin(kPageRows, rows() - start);
    page.start = -1;
    page.values.assign(size_t(n) * size_t(nc), QVariant());
    page.present.assign(size_t(n), 0);

    bool ascending = true;
    for (int k = 1; k < n && ascending; ++k)
        ascending = m_ids.at(start + k) > m_ids.at(start + k - 1);
    const qint64 lo = m_ids.at(start);
    const qint64 hi = m_ids.at(start + n - 1);

    auto store = [&](QSqlQuery &q, int k) {
        for (int c = 0; c < nc; ++c)
            assignPlain(page.values[size_t(k) * size_t(nc) + size_t(c)], q.value(c + 1));
        page.present[size_t(k)] = 1;
    };

    if (ascending && hi - lo < qint64(4) * kPageRows) {
        // A run of rows stored together: one range scan, matched in order.
        if (!m_fetchRange.isValid())
            m_fetchRange = m_cache->acquire(m_plan->fetchRangeSql);
        QSqlQuery &q = m_fetchRange.query();
        q.bindValue(0, lo);
        q.bindValue(1, hi);
        execOrThrow(q);
        int k = 0;
        while (k < n && q.next()) {
            const qint64 id = q.value(0).toLongLong();
            while (k < n && m_ids.at(start + k) < id)
                ++k;
            if (k < n && m_ids.at(start + k) == id)
                store(q, k++);
        }
        q.finish();
    } else {
        if (!m_fetchIn.isValid())
            m_fetchIn = m_cache->acquire(m_plan->fetchInSql);
        QSqlQuery &q = m_fetchIn.query();
        QHash<qint64, int> slot;
        slot.reserve(n);
        for (int k = 0; k < kPageRows; ++k) {
            if (k < n) {
                slot.insert(m_ids.at(start + k), k);
                q.bindValue(k, m_ids.at(start + k));
            } else {
                q.bindValue(k, QVariant());
            }
        }
        execOrThrow(q);
        while (q.next()) {
            const auto it = slot.constFind(q.value(0).toLongLong());
            if (it != slot.constEnd())
                store(q, it.value());
        }
        q.finish();
    }
    page.start = start;
    page.count = n;
}

void Dynaset::refreshCachedRow(qint64 id)
{
    for (Page &p : m_pages) {
        if (p.start < 0)
            continue;
        for (int k = 0; k < p.count; ++k) {
            if (m_ids.at(p.start + k) != id)
                continue;
            const int nc = int(m_fields.size());
            if (!m_fetchOne.isValid())
                m_fetchOne = m_cache->acquire(m_plan->fetchOneSql);
            QSqlQuery &q = m_fetchOne.query();
            q.bindValue(0, id);
            execOrThrow(q);
            if (q.next()) {
                for (int c = 0; c < nc; ++c)
                    assignPlain(p.values[size_t(k) * size_t(nc) + size_t(c)], q.value(c + 1));
                p.present[size_t(k)] = 1;
            } else {
                p.present[size_t(k)] = 0;
            }
            q.finish();
            return;
        }
    }
}

void Dynaset::addNew()
{
    cancelEdit();
    m_mode = Mode::Adding;
}

void Dynaset::edit()
{
    cancelEdit();
    ensureIds();
    if (!hasCurrent() || m_fields.isEmpty())
        throw noCurrentRecord();
    readValue(m_pos, 0); // throws when the row went away
    m_mode = Mode::Editing;
    m_editId = m_ids.at(m_pos);
}

void Dynaset::setField(const QString &name, const QVariant &value)
{
    if (m_mode == Mode::None)
        throw EngineError(kUpdateWithoutEdit,
                          QStringLiteral("Запись не открыта для изменения: нет вызова AddNew или Edit."));
    const int idx = fieldIndex(name);
    if (idx < 0)
        throw unknownField(name);
    m_buffer.insert(idx, convertForColumn(m_fields[idx], columns()[size_t(idx)], value));
}

void Dynaset::update()
{
    if (m_mode == Mode::None)
        throw EngineError(kUpdateWithoutEdit,
                          QStringLiteral("Запись не открыта для изменения: нет вызова AddNew или Edit."));
    // A new row needs none of the identities: it goes after them, whether they are all known yet or not.
    if (m_mode == Mode::Adding) {
        checkFirstPage();
        m_firstPageFresh = false;
    } else {
        ensureIds();
    }
    const QString table = quoteName(m_plan->shape.table);
    if (m_mode == Mode::Adding) {
        QString sql = QStringLiteral("INSERT INTO ") + table;
        if (m_buffer.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList names, marks;
            for (auto it = m_buffer.constBegin(); it != m_buffer.constEnd(); ++it) {
                names << quoteName(m_fields[it.key()]);
                marks << QStringLiteral("?");
            }
            sql += QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                   marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        Engine &engine = m_cache->engine();
        const QString returning = engine.insertReturning(sql, m_plan->identity);
        Statement st = m_cache->acquire(returning);
        QSqlQuery &q = st.query();
        int i = 0;
        for (const QVariant &v : std::as_const(m_buffer))
            q.bindValue(i++, v);
        execOrThrow(q);
        engine.noteWrite();
        qint64 id;
        if (returning != sql) {
            if (!q.next())
                throw EngineError(0, QStringLiteral("Сервер не сообщил код новой записи."));
            id = q.value(0).toLongLong();
            q.finish();
        } else {
            id = q.lastInsertId().toLongLong();
        }
        if (m_idsComplete)
            m_ids.push_back(id);
        else
            m_added.push_back(id);
        m_hadAdds = true;
        engine.insertedWithKeys(sql);
        cancelEdit(); // the record current before AddNew is current again
        return;
    }
    if (m_buffer.isEmpty()) {
        cancelEdit();
        return;
    }
    QStringList sets;
    for (auto it = m_buffer.constBegin(); it != m_buffer.constEnd(); ++it)
        sets << quoteName(m_fields[it.key()]) + QStringLiteral(" = ?");
    Statement st =
        m_cache->acquire(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE ") + m_plan->identity + QStringLiteral(" = ?"));
    QSqlQuery &q = st.query();
    int i = 0;
    for (const QVariant &v : std::as_const(m_buffer))
        q.bindValue(i++, v);
    q.bindValue(i, m_editId);
    execOrThrow(q);
    m_cache->engine().noteWrite();
    const int affected = q.numRowsAffected();
    const qint64 id = m_editId;
    cancelEdit();
    if (m_streaming && m_streamIndex >= 0 && m_ids.at(m_streamIndex) == id)
        stopStream(); // the streamed copy of this row is stale now
    if (affected == 0)
        throw noCurrentRecord(); // deleted meanwhile by another statement
    refreshCachedRow(id);
}

void Dynaset::remove()
{
    cancelEdit();
    ensureIds();
    if (!hasCurrent())
        throw noCurrentRecord();
    const qint64 id = m_ids.at(m_pos);
    Statement st = m_cache->acquire(QStringLiteral("DELETE FROM ") + quoteName(m_plan->shape.table) +
                                    QStringLiteral(" WHERE ") + m_plan->identity + QStringLiteral(" = ?"));
    QSqlQuery &q = st.query();
    q.bindValue(0, id);
    execOrThrow(q);
    m_cache->engine().noteWrite();
    m_deletedPending = true;
    for (Page &p : m_pages)
        if (p.start >= 0 && m_pos >= p.start && m_pos < p.start + p.count)
            p.present[size_t(m_pos - p.start)] = 0;
}

bool Dynaset::findByQuery(const QString &criterion, const QVariantList &params)
{
    // The engine finds the first row of the result that meets the criterion; its place follows from the
    // identities held, or from a count of the rows before it.
    if (m_plan->firstHead.isEmpty() || m_hadAdds || m_deletedPending)
        return false;
    checkFirstPage();
    if (!m_idsComplete && !m_plan->storedOrder)
        ensureIds();
    m_firstPageFresh = false;
    QSqlQuery q(m_cache->db());
    q.setForwardOnly(m_cache->engine().streamsSideBySide());
    prepareOrThrow(q, m_cache->engine().translate(m_plan->firstHead + criterion + m_plan->firstTail));
    bindAll(q, m_params);
    bindAll(q, params, int(m_params.size()));
    execOrThrow(q);
    if (!q.next()) {
        placeAt(rows()); // not found: no current record
        return true;
    }
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    if (m_idsComplete) {
        int at = -1;
        if (m_plan->storedOrder) {
            // Stored order is the order of the identities.
            int lo = 0, hi = m_ids.size();
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (m_ids.at(mid) < id)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo < m_ids.size() && m_ids.at(lo) == id)
                at = lo;
        } else {
            for (int i = 0; i < m_ids.size() && at < 0; ++i)
                if (m_ids.at(i) == id)
                    at = i;
        }
        if (at < 0)
            return false; // a row that came in after the result was read: look the slow way
        placeAt(at);
        return true;
    }
    Statement st = m_cache->acquire(m_plan->beforeSql);
    QSqlQuery &before = st.query();
    bindAll(before, m_params);
    before.bindValue(int(m_params.size()), id);
    execOrThrow(before);
    const int at = before.next() ? before.value(0).toInt() : -1;
    before.finish();
    if (at < 0 || at >= m_expected)
        return false;
    if (at < m_ids.size() && m_ids.at(at) != id)
        return false;
    m_knownRow = at;
    m_knownId = id;
    m_knownValues.clear();
    placeAt(at);
    return true;
}

void Dynaset::findFirst(const QString &criterion, const QVariantList &params)
{
    cancelEdit();
    if (findByQuery(criterion, params))
        return;
    ensureIds();
    const SelectShape &shape = m_plan->shape;
    const QString &id = m_plan->identity;
    const QString sql = shape.selectList.trimmed() == QLatin1String("*")
                            ? QStringLiteral("SELECT ") + id + QStringLiteral(" FROM ") + shape.from +
                                  QStringLiteral(" WHERE (") + criterion + QLatin1Char(')')
                            : QStringLiteral("SELECT norvena_rowid FROM (SELECT ") + id +
                                  QStringLiteral(" AS norvena_rowid, ") + shape.selectList + QStringLiteral(" FROM ") +
                                  shape.from + QStringLiteral(") AS norvena_rows WHERE (") + criterion +
                                  QLatin1Char(')');
    Statement st = m_cache->acquire(sql);
    QSqlQuery &q = st.query();
    bindAll(q, params);
    execOrThrow(q);
    QSet<qint64> matches;
    while (q.next())
        matches.insert(q.value(0).toLongLong());
    settlePendingDelete();
    for (int i = 0; i < rows(); ++i) {
        if (matches.contains(m_ids.at(i))) {
            placeAt(i);
            return;
        }
    }
    placeAt(rows()); // not found: no current record
}

} // namespace

std::unique_ptr<Result> detail::openDynaset(const std::shared_ptr<ConnectionCache> &cache,
                                            const std::shared_ptr<const SourcePlan> &plan, const QVariantList &params)
{
    return Dynaset::open(cache, plan, params);
}

} // namespace data
