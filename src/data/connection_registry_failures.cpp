// What the registry makes of a failed operation: a server connection that broke is opened again (the
// operation run once more where it only read, else the action told what was not done), and the engine's
// errors the user can act on are said in the program's words with the base and the table, the engine's
// own text below. Text with a NUL character is refused before it reaches either engine.
#include "data/connection_registry.h"
#include "data/connection_registry_entry.h"

#include "data/server_login.h"
#include "data/sql_shape.h"

#include <QDir>
#include <QSqlDatabase>

namespace data {

namespace {

QString quoted(const QString &s)
{
    return QStringLiteral("«") + s + QStringLiteral("»");
}

// An empty `field` gives the general wording («Текст содержит ...»); otherwise the column is named
// in quotes, so the user knows which input to correct.
QString nulText(const QString &field)
{
    return (field.isEmpty() ? QStringLiteral("Текст") : QStringLiteral("Текст для поля ") + quoted(field)) +
           QStringLiteral(" содержит нулевой символ (код 0), база такой текст не принимает. Уберите этот символ.");
}

// SQLite's primary result code of an error (its extended code less the extension), -1 when there is none.
int sqliteCode(const EngineError &error)
{
    // An engine code that is empty or not a decimal number leaves `ok` false and gives -1, which
    // matches none of the constants below.
    bool ok = false;
    const int code = error.engineCode().toInt(&ok);
    // The low byte is the primary code: 266 is 1 * 256 + 10, so it masks to 10 and is handled as a
    // disk error like a plain 10.
    return ok ? code & 0xff : -1;
}

// Primary codes as SQLite numbers them; compare them only with what sqliteCode returns, since an
// extended code would not match.
constexpr int kSqliteIoError = 10;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;

} // namespace

// Only kNoPermission is reworded. The replacement changes just the opening phrase, so whatever
// else the description says stays, and a text without that phrase comes back as it was. Number and
// engine code are kept for callers that test them.
EngineError refusedRead(const EngineError &error)
{
    if (error.number() != kNoPermission)
        return error;
    QString text = error.description();
    text.replace(QStringLiteral("Недостаточно прав для изменения"), QStringLiteral("Недостаточно прав для чтения"));
    return EngineError(kNoPermission, text, error.engineCode());
}

void refuseNul(const QVariant &value, const QString &field)
{
    // Only values held as QString are looked at; a null or a value of another type, such as a byte
    // array, passes.
    if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
        throw EngineError(kTextWithNul, nulText(field));
}

void refuseNul(const QString &sql, const QVariantList &params)
{
    QStringList columns;
    for (const QVariant &v : params) {
        if (v.typeId() != QMetaType::QString || !v.toString().contains(QChar(0)))
            continue;
        // The SQL is parsed for its columns only once an offending value turns up, so ordinary
        // statements don't pay for it.
        if (columns.isEmpty())
            columns = parameterColumns(sql);
        // The index comes from the address of `v` inside the list's storage, so the loop has to
        // iterate by reference; a copy of the element would give a meaningless offset.
        const qsizetype at = &v - params.constData();
        // A placeholder the parse gave no column for gets an empty name, hence the general
        // wording.
        refuseNul(v, at < columns.size() ? columns[at] : QString());
    }
}

QString ConnectionRegistry::placeOf(const Entry &e) const
{
    // For a server, `path` is only an internal key, so the connection text is shown instead, with
    // its password left out.
    return e.server() ? serverDisplayName(m_server.connection) : QDir::toNativeSeparators(e.path);
}

// Cases are tried from specific to general: codes with a wording of their own, then an error
// without text, then the error unchanged. The result may carry a different number (kReadOnly,
// kDiskFull, kBaseUnavailable), but the engine code is always passed on.
EngineError ConnectionRegistry::described(const Entry &e, const EngineError &error, Access access,
                                          const QString &table) const
{
    const QString place = quoted(placeOf(e));
    // The placeholder for a missing description counts as no text, so it is never appended under a
    // sentence.
    const QString engineText =
        error.description().trimmed() == noDescriptionText() ? QString() : error.description().trimmed();
    const QString change = table.isEmpty()
                               ? QStringLiteral("изменение не записано")
                               : QStringLiteral("изменение таблицы ") + quoted(table) + QStringLiteral(" не записано");
    auto told = [&](int number, const QString &sentence) {
        return EngineError(number, engineText.isEmpty() ? sentence : sentence + QLatin1Char('\n') + engineText,
                           error.engineCode());
    };
    if (!e.server()) {
        const int code = sqliteCode(error);
        // A file that can't be opened counts as read-only only during a write; on a read the same
        // code goes on to the general cases below.
        if (code == kSqliteReadOnly || (code == kSqliteCantOpen && access == Access::Write))
            return told(kReadOnly, QStringLiteral("Файл базы ") + place +
                                       QStringLiteral(" доступен только для чтения: ") + change + QLatin1Char('.'));
        if (code == kSqliteFull)
            return told(kDiskFull, QStringLiteral("Не хватает места на диске для файла базы ") + place +
                                       QStringLiteral(": ") + change + QLatin1Char('.'));
        if (code == kSqliteIoError)
            return told(
                kBaseUnavailable,
                QStringLiteral("Ошибка диска при работе с файлом базы ") + place +
                    (table.isEmpty() ? QString() : QStringLiteral(" (таблица ") + quoted(table) + QLatin1Char(')')) +
                    QLatin1Char('.'));
    } else {
        const QString &state = error.engineCode();
        if (state == QLatin1String("53100")) // disk_full
            return told(kDiskFull, QStringLiteral("На сервере баз данных ") + place +
                                       QStringLiteral(" не хватает места на диске: ") + change + QLatin1Char('.'));
        if (state == QLatin1String("25006")) // read_only_sql_transaction: a standby server
            return told(kReadOnly, QStringLiteral("Сервер баз данных ") + place +
                                       QStringLiteral(" сейчас принимает только чтение: ") + change + QLatin1Char('.'));
        // The engine's wording speaks of a change, which is right for a write; only a refused read
        // needs it altered.
        if (error.number() == kNoPermission && access == Access::Read) {
            QString text = error.description();
            text.replace(QStringLiteral("Недостаточно прав для изменения"),
                         QStringLiteral("Недостаточно прав для чтения"));
            return EngineError(kNoPermission, text, error.engineCode());
        }
    }
    if (engineText.isEmpty())
        return EngineError(
            error.number(),
            (e.server()
                 ? QStringLiteral("Сервер баз данных ") + place + QStringLiteral(" сообщил об ошибке без описания")
                 : QStringLiteral("База ") + place + QStringLiteral(" сообщила об ошибке без описания")) +
                (table.isEmpty() ? QString() : QStringLiteral(" (таблица ") + quoted(table) + QLatin1Char(')')) +
                QLatin1Char('.'),
            error.engineCode());
    return error;
}

// Liveness is asked last, and only after a server error that carries an engine code; a file's
// connection never counts as broken.
bool ConnectionRegistry::connectionBroke(const Entry &e, const EngineError &error) const
{
    // Errors of the registry's own (no current record, an unknown field ...) carry no engine code.
    return e.server() && e.cache && !error.engineCode().isEmpty() && !serverConnectionAlive(e.cache->db());
}

EngineError ConnectionRegistry::lostChanges(const Entry &e) const
{
    return EngineError(kConnectionLost, QStringLiteral("Связь с сервером баз данных ") + quoted(placeOf(e)) +
                                            QStringLiteral(" прервалась: изменения не записаны. Повторите действие."));
}

// Returns only when the connection was opened again outside a transaction and `retry` is Yes; in
// every other case it throws, so a caller that gets control back may run its operation again.
void ConnectionRegistry::afterLoss(Entry &e, Access access, Retry retry)
{
    const QString server = quoted(placeOf(e));
    // This comes before reopening: the transaction's earlier writes died with the session, and
    // carrying on in a new one would store only the later part of them.
    if (e.transactions > 0)
        throw lostChanges(e);
    reopen(e);
    if (retry == Retry::Yes)
        return;
    // The link may break after the server has applied the write but before its answer arrives, so
    // running it again could, for example, insert a row twice. The user is asked to check instead.
    if (access == Access::Write)
        throw EngineError(kConnectionLost,
                          QStringLiteral("Связь с сервером баз данных ") + server +
                              QStringLiteral(" прервалась во время записи: неизвестно, записано ли изменение. Связь "
                                             "восстановлена; проверьте данные и повторите действие."));
    throw EngineError(kConnectionLost, QStringLiteral("Связь с сервером баз данных ") + server +
                                           QStringLiteral(" прервалась и восстановлена, но действие не выполнено. "
                                                          "Повторите его."));
}

void ConnectionRegistry::ensureConnected(Entry &e)
{
    if (!e.server() || !e.cache || serverConnectionAlive(e.cache->db()))
        return;
    // With a transaction open afterLoss throws at its first check, so the reopening below is never
    // reached from here.
    if (e.transactions > 0)
        afterLoss(e, Access::Write, Retry::No);
    reopen(e); // nothing has been sent on the broken connection: the operation runs on the new one
}

void ConnectionRegistry::fail(Entry &e, const EngineError &error, Access access, const QString &table)
{
    // With Retry::No afterLoss always throws, so the line below runs only for an error on a
    // connection that still stands.
    if (connectionBroke(e, error))
        afterLoss(e, access, Retry::No);
    throw described(e, error, access, table);
}

// Gives the error that fail would throw, for callers that need it as a value. It has the same side
// effect: a broken server connection outside a transaction is opened again before this returns.
EngineError ConnectionRegistry::failure(Entry &e, const EngineError &error, Access access, const QString &table)
{
    try {
        fail(e, error, access, table);
    } catch (const EngineError &told) {
        return told;
    }
}

} // namespace data
