#pragma once
// Rows sent to a server table in PostgreSQL's bulk format (COPY ... FROM STDIN) on the session of a Qt SQL
// connection: one statement for all the rows of a table instead of a statement a row.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace data {

class ServerCopy {
public:
    // Starts `copyStatement` ("COPY schema.table (columns) FROM STDIN") on the connection's session.
    // Throws EngineError with the server's words when it is refused or the connection is not a server's.
    ServerCopy(const QSqlDatabase &db, const QString &copyStatement);
    // Ends an unfinished copy, its rows refused: the transaction it ran in fails.
    ~ServerCopy();
    ServerCopy(const ServerCopy &) = delete;
    ServerCopy &operator=(const ServerCopy &) = delete;

    // The rows so far, each ended by '\n', in the text format (appendText / appendNull between the fields).
    QByteArray &buffer() { return m_buffer; }
    // One field's value as the text format writes it: backslash, newline, carriage return and tab escaped.
    static void appendText(QByteArray &to, const QByteArray &utf8);
    static void appendNull(QByteArray &to) { to.append("\\N"); }
    // Sends what the buffer holds once it holds enough; throws EngineError when the server has ended the copy.
    void flushSome()
    {
        if (m_buffer.size() >= kChunk)
            send();
    }

    struct Failure {
        QString message; // the server's own words
        int line = 0;    // the row it stopped at (1 = the first sent), 0 when it does not say
    };
    // Sends the rest and ends the copy: nullopt when the server took every row.
    std::optional<Failure> finish();

private:
    static constexpr qsizetype kChunk = 1 << 20;
    void send();
    Failure failure(const void *result) const;

    void *m_conn = nullptr; // the session's PGconn
    QByteArray m_buffer;
    bool m_open = false;
};

} // namespace data
