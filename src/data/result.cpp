#include "data/result.h"
#include "data/result_parts.h"

#include "platform/numbers.h"

#include "data/connection_registry.h"
#include "data/engine.h"
#include "data/source_cache.h"
#include "data/sql_shape.h"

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

EngineError noCurrentRecord()
{
    return EngineError(kNoCurrentRecord, QStringLiteral("Нет текущей записи."));
}

namespace {

// The server's message as the user may read it: the driver adds the statement it ran (its own prepared
// statement's name and text, on a "LINE n:" line of the server's language with a caret under it) and the
// SQLSTATE in brackets; only the server's sentences stay.
QString serverMessage(const QString &text)
{
    static const QRegularExpression echo(QStringLiteral("^\\S+ \\d+: "));
    static const QRegularExpression code(QStringLiteral("\\s*\\([0-9A-Z]{0,5}\\)\\s*$"));
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (echo.match(line).hasMatch() || line.contains(QLatin1String("qpsqlpstmt_")))
            break;
        kept << line;
    }
    QString out = kept.join(QLatin1Char('\n'));
    out.remove(code);
    return out.trimmed();
}

} // namespace

EngineError engineError(const QSqlError &error)
{
    const bool server = error.driverText().startsWith(QLatin1String("QPSQL"));
    // Errors the driver raises without a code of the engine's still came from the engine's side.
    const QString state = error.nativeErrorCode().isEmpty() ? QStringLiteral("-") : error.nativeErrorCode();
    if (state == QLatin1String("42501")) {
        // A server role without the right to write: say what was refused, in the program's words.
        static const QRegularExpression object(
            QStringLiteral("(?:table|relation|sequence|schema|таблице|отношению|последовательности|схеме) "
                           "\"?([^\"\\s]+)"));
        const auto m = object.match(error.databaseText());
        return EngineError(kNoPermission,
                           QStringLiteral("Недостаточно прав для изменения ") +
                               (m.hasMatch() ? QStringLiteral("таблицы «") + m.captured(1) + QStringLiteral("»")
                                             : QStringLiteral("базы")) +
                               QStringLiteral(": пользователю сервера это не разрешено."),
                           state);
    }
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (server)
        text = serverMessage(text);
    // SQLITE_BUSY and SQLITE_LOCKED with their extended codes: the busy timeout ran out. A server's
    // lock_not_available (its lock timeout ran out), deadlock_detected and serialization_failure are the
    // same for the user: another copy holds what this write needs.
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return EngineError(kDatabaseBusy, databaseBusyText(), state);
    const int code = state.toInt();
    if (code == 5 || code == 6 || code == 261 || code == 262 || code == 517 || code == 773)
        return EngineError(kDatabaseBusy, databaseBusyText(), state);
    if (text.isEmpty())
        text = noDescriptionText();
    return EngineError(code, text, state);
}

// ---------------------------------------------------------------------------------------------------------------
// RowIdList

void RowIdList::push_back(qint64 id)
{
    const size_t s = m_head + size_t(m_size);
    const size_t b = s >> kShift;
    if (b >= m_blocks.size()) {
        // Identities are written before they are read: no need to clear the block.
        const size_t capacity = m_blocks.empty() ? kFirstBlock : kBlock;
        m_blocks.push_back(std::make_unique_for_overwrite<qint64[]>(capacity));
        if (m_blocks.size() == 1)
            m_firstCapacity = capacity;
    } else if (b == 0 && s >= m_firstCapacity) {
        // s grows one at a time, so block 0 is full-sized before any later block exists.
        const size_t capacity = std::min(kBlock, m_firstCapacity * 8);
        auto bigger = std::make_unique_for_overwrite<qint64[]>(capacity);
        std::copy_n(m_blocks[0].get(), m_firstCapacity, bigger.get());
        m_blocks[0] = std::move(bigger);
        m_firstCapacity = capacity;
    }
    m_blocks[b][s & kMask] = id;
    ++m_size;
}

void RowIdList::erase(int i)
{
    if (i < m_size / 2) {
        for (int k = i; k > 0; --k)
            set(k, at(k - 1));
        ++m_head;
        if (m_head >= kBlock) {
            m_blocks.erase(m_blocks.begin());
            m_head -= kBlock;
            m_firstCapacity = kBlock;
        }
    } else {
        for (int k = i; k + 1 < m_size; ++k)
            set(k, at(k + 1));
    }
    --m_size;
}

// ---------------------------------------------------------------------------------------------------------------
// Result: DAO positioning. m_pos is a row index, kBof or kEof.

int Result::fieldIndex(const QString &name) const
{
    // Callers read the same few names row after row, mostly from literals: remember where they were.
    // A remembered name keeps its text alive, so the same text pointer means the same name.
    for (const NameHit &h : m_nameHits)
        if (h.index >= 0 && h.name.constData() == name.constData() && h.name.size() == name.size())
            return h.index;
    const int found = findField(name);
    if (found >= 0) {
        NameHit &slot = m_nameHits[m_nextHit++ % kNameHits];
        slot.name = name;
        slot.index = found;
    }
    return found;
}

int Result::findField(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == name)
            return i;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Result::bof() const
{
    if (m_deletedPending)
        return false;
    return count() == 0 || m_pos == kBof;
}

bool Result::eof() const
{
    if (m_deletedPending)
        return false;
    return count() == 0 || m_pos == kEof;
}

void Result::cancelEdit()
{
    m_mode = Mode::None;
    if (!m_buffer.isEmpty())
        m_buffer.clear();
}

void Result::settlePendingDelete()
{
    if (!m_deletedPending)
        return;
    m_deletedPending = false;
    eraseRow(m_pos);
}

void Result::placeAt(qint64 target)
{
    if (target < 0)
        m_pos = kBof;
    else if (target >= rows())
        m_pos = kEof;
    else
        m_pos = int(target);
    positionChanged();
}

void Result::moveFirst()
{
    cancelEdit();
    settlePendingDelete();
    if (rows() == 0) {
        placeAt(kBof);
        throw noCurrentRecord();
    }
    placeAt(0);
}

void Result::moveLast()
{
    cancelEdit();
    settlePendingDelete();
    if (rows() == 0) {
        placeAt(rows());
        throw noCurrentRecord();
    }
    placeAt(qint64(rows()) - 1);
}

void Result::moveNext()
{
    cancelEdit();
    if (m_deletedPending) {
        // The row after the deleted one slides into its place.
        settlePendingDelete();
        placeAt(m_pos);
        return;
    }
    if (m_pos == kEof || rows() == 0)
        throw noCurrentRecord();
    placeAt(m_pos == kBof ? 0 : qint64(m_pos) + 1);
}

void Result::movePrevious()
{
    cancelEdit();
    if (m_deletedPending) {
        const int p = m_pos;
        settlePendingDelete();
        placeAt(qint64(p) - 1);
        return;
    }
    if (m_pos == kBof || rows() == 0)
        throw noCurrentRecord();
    placeAt(m_pos == kEof ? qint64(rows()) - 1 : qint64(m_pos) - 1);
}

void Result::move(int n)
{
    cancelEdit();
    if (n == 0) {
        if (!hasCurrent())
            throw noCurrentRecord();
        return;
    }
    qint64 target;
    if (m_deletedPending) {
        const int p = m_pos;
        settlePendingDelete();
        target = n > 0 ? qint64(p) + n - 1 : qint64(p) + n;
    } else if (rows() == 0) {
        throw noCurrentRecord();
    } else if (m_pos == kBof) {
        if (n < 0)
            throw noCurrentRecord();
        target = qint64(n) - 1;
    } else if (m_pos == kEof) {
        if (n > 0)
            throw noCurrentRecord();
        target = qint64(rows()) + n;
    } else {
        target = qint64(m_pos) + n;
    }
    placeAt(target);
}

void Result::setAbsolutePosition(int position)
{
    cancelEdit();
    settlePendingDelete();
    if (position < 0 || position >= rows())
        throw EngineError(kInvalidArgument, QStringLiteral("Недопустимый аргумент."));
    placeAt(position);
}

QVariant Result::field(const QString &name)
{
    const int idx = fieldIndex(name);
    if (idx < 0)
        throw unknownField(name);
    if (m_mode != Mode::None) {
        const auto it = m_buffer.constFind(idx);
        if (it != m_buffer.constEnd())
            return it.value();
        if (m_mode == Mode::Adding)
            return QVariant();
    }
    if (!hasCurrent())
        throw noCurrentRecord();
    return readValue(m_pos, idx); // returned as it comes: no copy of the value on the way out
}

void Result::addNew()
{
    throw readOnly();
}
void Result::edit()
{
    throw readOnly();
}
void Result::setField(const QString &, const QVariant &)
{
    throw readOnly();
}
void Result::update()
{
    throw readOnly();
}
void Result::remove()
{
    throw readOnly();
}

namespace detail {

EngineError readOnly()
{
    return EngineError(kReadOnly,
                       QStringLiteral("Обновление невозможно: результат запроса доступен только для чтения."));
}

EngineError unknownField(const QString &name)
{
    return EngineError(kItemNotFound,
                       QStringLiteral("Элемент не найден в этой коллекции: поле «") + name + QStringLiteral("»."));
}

void bindAll(QSqlQuery &q, const QVariantList &params, int first)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(first + i, Engine::bindable(params[i]));
}

void prepareOrThrow(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        throw engineError(q.lastError());
}

void execOrThrow(QSqlQuery &q)
{
    if (!q.exec())
        throw engineError(q.lastError());
}

} // namespace detail

namespace {

std::shared_ptr<SourcePlan> planFor(const std::shared_ptr<ConnectionCache> &cache, const QString &source)
{
    cache->checkSchema();
    std::shared_ptr<SourcePlan> plan = cache->plan(source);
    if (!plan) {
        plan = std::make_shared<SourcePlan>();
        plan->sql = isBareTableName(source) ? QStringLiteral("SELECT * FROM ") + quoteName(source.trimmed()) : source;
        plan->shape = analyseSelect(plan->sql);
        bool keep = true;
        if (plan->shape.singleTable) {
            try {
                plan->dynaset = planDynaset(*cache, *plan);
            } catch (const EngineError &) {
                // A table without row identities, or a text the engine refuses: the snapshot below either
                // holds its rows or reports the engine's own error. Worked out again next time.
                plan->dynaset = false;
                keep = false;
            }
        }
        if (keep)
            cache->storePlan(source, plan);
    }
    return plan;
}

} // namespace

QList<std::pair<QString, QVariantList>> openingStatements(const std::shared_ptr<ConnectionCache> &cache,
                                                          const QString &source, const QVariantList &params)
{
    const std::shared_ptr<SourcePlan> plan = planFor(cache, source);
    if (!plan->dynaset)
        return {{plan->sql, params}};
    if (!plan->openSql.isEmpty())
        return {{plan->openSql, params + params}};
    if (!plan->storedOrder)
        return {{plan->idsSql, params}, {plan->streamSql, params}};
    return {{plan->streamSql, params}, {plan->countSql, params}};
}

std::unique_ptr<Result> openRecordSource(const std::shared_ptr<ConnectionCache> &cache, const QString &source,
                                         const QVariantList &params)
{
    const std::shared_ptr<SourcePlan> plan = planFor(cache, source);
    if (plan->dynaset) {
        try {
            return openDynaset(cache, plan, params);
        } catch (const EngineError &) {
            // A view's rows without identities, or values the engine refuses: the snapshot below either
            // holds its rows or reports the engine's own error for the text as given.
        }
    }
    return openSnapshot(*cache, plan->sql, params);
}

} // namespace data
