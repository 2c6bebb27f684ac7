/*
 * Loads rows into a PostgreSQL table with COPY, speaking libpq directly on the session that Qt's
 * driver holds. The constructor starts the copy, rows gather in m_buffer as escaped text, send()
 * passes them on, and finish() ends the copy and reports the first failure. Until the copy is
 * ended the session takes no other statement, so a destructor reached without finish() aborts it.
 */
#include "data/server_copy.h"

#include "data/engine_error.h"
#include "data/libpq.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QVariant>
#include <cstring>

namespace data {

namespace {

// Only reached on a server's connection, whose driver has loaded the library.
const pq::Api *library()
{
    return pq::api();
}

// The driver gives its handle as a variant holding the pointer, so constData() is the address of
// that pointer and is dereferenced once. The type name is checked first; another driver's handle
// gives null. The session stays the driver's.
PGconn *sessionOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const char *type = handle.metaType().name();
    if (!type || (std::strcmp(type, "PGconn*") != 0 && std::strcmp(type, "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

QString connectionText(PGconn *conn)
{
    const pq::Api *pq = library();
    return QString::fromUtf8(pq->PQerrorMessage(conn)).trimmed();
}

} // namespace

ServerCopy::ServerCopy(const QSqlDatabase &db, const QString &copyStatement)
{
    PGconn *conn = sessionOf(db);
    const pq::Api *pq = library();
    if (!conn || !pq)
        throw EngineError(0, QStringLiteral("нет подключения к серверу баз данных"));
    // Set before anything can fail, because failure() reads the connection's text through it.
    m_conn = conn;
    PGresult *res = pq->PQexec(conn, copyStatement.toUtf8().constData());
    const ExecStatusType status = pq->PQresultStatus(res);
    if (status != PGRES_COPY_IN) {
        // The message lives in the result, so it is read before PQclear(). The remaining results
        // are taken here because no destructor runs after a throwing constructor.
        const Failure f = failure(res);
        pq->PQclear(res);
        while (PGresult *more = pq->PQgetResult(conn))
            pq->PQclear(more);
        throw EngineError(0, f.message);
    }
    pq->PQclear(res);
    m_open = true;
    m_buffer.reserve(kChunk + kChunk / 4);
}

ServerCopy::~ServerCopy()
{
    if (!m_open)
        return;
    const pq::Api *pq = library();
    PGconn *conn = static_cast<PGconn *>(m_conn);
    // Ending with a message makes the server fail the COPY, so none of its rows are kept.
    pq->PQputCopyEnd(conn, "копирование прервано");
    while (PGresult *res = pq->PQgetResult(conn))
        pq->PQclear(res);
}

// Escapes what COPY's text format reserves: a, tab, b becomes a, backslash, t, b. Stretches
// between such characters are appended whole. Going byte by byte suits UTF-8, whose multi-byte
// characters contain no ASCII bytes.
void ServerCopy::appendText(QByteArray &to, const QByteArray &utf8)
{
    const char *p = utf8.constData();
    const char *end = p + utf8.size();
    const char *run = p;
    for (; p < end; ++p) {
        const char c = *p;
        const char *escape = c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : nullptr;
        if (!escape)
            continue;
        to.append(run, p - run);
        to.append(escape, 2);
        run = p + 1;
    }
    to.append(run, end - run);
}

void ServerCopy::send()
{
    if (m_buffer.isEmpty())
        return;
    const pq::Api *pq = library();
    PGconn *conn = static_cast<PGconn *>(m_conn);
    if (pq->PQputCopyData(conn, m_buffer.constData(), int(m_buffer.size())) != 1) {
        // The server ended the copy (it refused a row): its words come with finish().
        m_buffer.clear();
        return;
    }
    m_buffer.clear();
}

// Sends the rest of the buffer first, then clears m_open so that the destructor does not end the
// copy again. No value means success.
std::optional<ServerCopy::Failure> ServerCopy::finish()
{
    const pq::Api *pq = library();
    PGconn *conn = static_cast<PGconn *>(m_conn);
    send();
    m_open = false;
    if (pq->PQputCopyEnd(conn, nullptr) != 1) {
        Failure f{connectionText(conn), 0};
        while (PGresult *res = pq->PQgetResult(conn))
            pq->PQclear(res);
        return f;
    }
    std::optional<Failure> failed;
    // Only the first failure is kept, but results are read until null, which frees the session for
    // its next statement.
    while (PGresult *res = pq->PQgetResult(conn)) {
        if (!failed && pq->PQresultStatus(res) != PGRES_COMMAND_OK)
            failed = failure(res);
        pq->PQclear(res);
    }
    return failed;
}

ServerCopy::Failure ServerCopy::failure(const void *result) const
{
    const pq::Api *pq = library();
    const PGresult *res = static_cast<const PGresult *>(result);
    Failure f;
    const char *primary = res ? pq->PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    f.message = primary ? QString::fromUtf8(primary).trimmed() : connectionText(static_cast<PGconn *>(m_conn));
    if (const char *context = res ? pq->PQresultErrorField(res, PG_DIAG_CONTEXT) : nullptr) {
        // "COPY goods, line 3, column Price: ..." (in the server's language: the number after the table)
        static const QRegularExpression line(QStringLiteral("^COPY [^,]+, [^0-9]*([0-9]+)"));
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(context));
        if (m.hasMatch())
            f.line = m.captured(1).toInt();
    }
    return f;
}

} // namespace data
