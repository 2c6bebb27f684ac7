// The server's connection text read as libpq reads it, shown without its password, handed to the Qt driver,
// and a failed connection told apart by libpq's status and the server's SQLSTATE.
#include "data/server_login.h"

#include "data/libpq.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <vector>

namespace data {

namespace {

// Without libpq (the package libpq5) no server can be reached.
const QString kNoLibrary = QStringLiteral("нет библиотеки PostgreSQL libpq (пакет libpq5)");

// Seconds a connection may take when the text does not say (libpq's connect_timeout).
constexpr int kConnectTimeoutSeconds = 10;

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

bool isPasswordKey(const QString &key)
{
    return key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
}

// Whether libpq knows the option: the value of one it does not know (a misspelt "password") is not shown.
bool isKnownKey(const QString &key)
{
    static const QSet<QString> known = [] {
        QSet<QString> keys;
        const pq::Api *pq = pq::api();
        if (PQconninfoOption *defaults = pq ? pq->PQconndefaults() : nullptr) {
            for (const PQconninfoOption *o = defaults; o->keyword; ++o)
                keys.insert(QString::fromUtf8(o->keyword));
            pq->PQconninfoFree(defaults);
        }
        return keys;
    }();
    return known.contains(key);
}

// libpq reads a URI only from its very start, in these two spellings.
qsizetype uriPrefixLength(const QString &text)
{
    for (const char *prefix : {"postgresql://", "postgres://"})
        if (text.startsWith(QLatin1String(prefix)))
            return qsizetype(std::strlen(prefix));
    return 0;
}

// One key=value pair of a connection text as libpq reads it, and where it stands (from its key to the end of
// its value). `broken`: libpq stops reading here (no "=", or a quote never closed); the pair runs to the end.
struct Pair {
    qsizetype from = 0;
    qsizetype to = 0;
    QString key;
    QString value;
    bool broken = false;
};

QList<Pair> keyValuePairs(const QString &s)
{
    QList<Pair> pairs;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isSpace(s[i]))
            ++i;
        if (i >= n)
            break;
        Pair p;
        p.from = i;
        while (i < n && s[i] != QLatin1Char('=') && !isSpace(s[i]))
            p.key += s[i++];
        while (i < n && isSpace(s[i]))
            ++i;
        if (i >= n || s[i] != QLatin1Char('=')) {
            p.broken = true;
            p.value = s.mid(p.from);
            p.to = n;
            pairs << p;
            break;
        }
        ++i;
        while (i < n && isSpace(s[i]))
            ++i;
        if (i < n && s[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                }
                if (s[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                p.value += s[i++];
            }
            p.broken = !closed;
        } else {
            while (i < n && !isSpace(s[i])) {
                if (s[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                p.value += s[i++];
            }
        }
        p.to = i;
        pairs << p;
        if (p.broken)
            break;
    }
    return pairs;
}

// The parts of a URI: "postgresql://" user [":" password] "@" hosts "/" database "?" parameters.
struct UriParts {
    QString prefix;
    QString user;     // as written, up to the password
    QString password; // as written (percent-encoded); empty when none
    bool hasUserInfo = false;
    QString rest;           // hosts and database, as written
    QStringList parameters; // key=value, as written
};

UriParts uriParts(const QString &text)
{
    UriParts u;
    const qsizetype prefix = uriPrefixLength(text);
    u.prefix = text.left(prefix);
    QString main = text.mid(prefix);
    const qsizetype question = main.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        u.parameters = main.mid(question + 1).split(QLatin1Char('&'));
        main = main.left(question);
    }
    const qsizetype slash = main.indexOf(QLatin1Char('/'));
    const QString authority = slash < 0 ? main : main.left(slash);
    // The last "@" before the database: a password that holds one unencoded is still all left out.
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        u.hasUserInfo = true;
        const QString info = authority.left(at);
        const qsizetype colon = info.indexOf(QLatin1Char(':'));
        u.user = colon < 0 ? info : info.left(colon);
        u.password = colon < 0 ? QString() : info.mid(colon + 1);
        u.rest = main.mid(at + 1);
    } else {
        u.rest = main;
    }
    return u;
}

QString parameterKey(const QString &parameter)
{
    return QUrl::fromPercentEncoding(parameter.section(QLatin1Char('='), 0, 0).toUtf8()).trimmed();
}

// Every spelling of every password the connection text holds: as written and as libpq reads it.
QStringList passwordsIn(const QString &connection)
{
    QStringList found;
    auto add = [&found](const QString &p) {
        if (!p.isEmpty() && !found.contains(p))
            found << p;
    };
    const QString text = connection.trimmed();
    if (uriPrefixLength(text) > 0) {
        const UriParts u = uriParts(text);
        add(u.password);
        add(QUrl::fromPercentEncoding(u.password.toUtf8()));
        for (const QString &p : u.parameters) {
            if (isPasswordKey(parameterKey(p))) {
                const QString value = p.section(QLatin1Char('='), 1);
                add(value);
                add(QUrl::fromPercentEncoding(value.toUtf8()));
            }
        }
    } else {
        for (const Pair &p : keyValuePairs(text)) {
            if (p.broken) {
                add(text.mid(p.from, p.to - p.from));
                add(p.value);
            } else if (isPasswordKey(p.key) || !isKnownKey(p.key)) {
                add(text.mid(p.from, p.to - p.from));
                add(p.value);
            }
        }
    }
    // Longer spellings first, so that a shorter one inside a longer one leaves nothing behind.
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return found;
}

struct Option {
    QString key;
    QString value;
};

// The options of the connection text as libpq reads it; nullopt with libpq's reason when it cannot.
std::optional<QList<Option>> connectionOptions(const QString &connection, QString *why)
{
    const pq::Api *pq = pq::api();
    if (!pq) {
        *why = kNoLibrary;
        return std::nullopt;
    }
    char *error = nullptr;
    PQconninfoOption *options = pq->PQconninfoParse(connection.toUtf8().constData(), &error);
    if (!options) {
        *why = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("недостаточно памяти");
        if (error)
            pq->PQfreemem(error);
        return std::nullopt;
    }
    QList<Option> list;
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            list << Option{QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)};
    pq->PQconninfoFree(options);
    return list;
}

QString quotedValue(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

int connectTimeout(const QList<Option> &options)
{
    for (const Option &o : options) {
        if (o.key == QLatin1String("connect_timeout")) {
            bool ok = false;
            const int seconds = o.value.trimmed().toInt(&ok);
            // libpq's own rule: 0 or less waits for ever, under 2 seconds is 2
            return ok ? (seconds <= 0 ? 0 : std::max(seconds, 2)) : kConnectTimeoutSeconds;
        }
    }
    return kConnectTimeoutSeconds;
}

// What the Qt driver is given: host, database, user, port and password through its own fields (it quotes
// them), every other option as a quoted pair of the connect options.
void configure(QSqlDatabase &db, const QList<Option> &options, const QString &typedPassword)
{
    QStringList rest;
    bool timeout = false;
    for (const Option &o : options) {
        if (o.key == QLatin1String("password")) {
            if (typedPassword.isEmpty())
                db.setPassword(o.value);
        } else if (o.key == QLatin1String("host")) {
            db.setHostName(o.value);
        } else if (o.key == QLatin1String("dbname")) {
            db.setDatabaseName(o.value);
        } else if (o.key == QLatin1String("user")) {
            db.setUserName(o.value);
        } else {
            bool number = false;
            const int port = o.key == QLatin1String("port") ? o.value.toInt(&number) : 0;
            if (number && port > 0) {
                db.setPort(port);
                continue;
            }
            timeout = timeout || o.key == QLatin1String("connect_timeout");
            rest << o.key + QLatin1Char('=') + quotedValue(o.value);
        }
    }
    if (!typedPassword.isEmpty())
        db.setPassword(typedPassword);
    if (!timeout)
        rest << QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds);
    db.setConnectOptions(rest.join(QLatin1Char(' ')));
}

// A connection made by libpq alone, so that its status and the SQLSTATE of the server's refusal can be read:
// the Qt driver keeps neither.
struct Attempt {
    bool connected = false;
    bool needsPassword = false;
    QString sqlState; // of the server's refusal; empty when the server never answered with one
    QString message;  // libpq's text, without the SQLSTATE
};

Attempt attempt(const QList<Option> &options, const QString &typedPassword)
{
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    for (const Option &o : options) {
        if (o.key == QLatin1String("password") && !typedPassword.isEmpty())
            continue;
        keys.push_back(o.key.toUtf8());
        values.push_back(o.value.toUtf8());
    }
    if (!typedPassword.isEmpty()) {
        keys.push_back(QByteArrayLiteral("password"));
        values.push_back(typedPassword.toUtf8());
    }
    std::vector<const char *> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);

    Attempt a;
    const pq::Api *pq = pq::api();
    if (!pq) {
        a.message = kNoLibrary;
        return a;
    }
    PGconn *conn = pq->PQconnectStartParams(k.data(), v.data(), 0);
    if (!conn) {
        a.message = QStringLiteral("недостаточно памяти");
        return a;
    }
    // Every message of the server then carries its SQLSTATE.
    pq->PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    const int seconds = connectTimeout(options);
    const QDeadlineTimer deadline = seconds > 0 ? QDeadlineTimer(qint64(seconds) * 1000) : QDeadlineTimer::Forever;
    PostgresPollingStatusType state =
        pq->PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    bool timedOut = false;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        pollfd p{};
        p.fd = pq->PQsocket(conn);
        p.events = state == PGRES_POLLING_READING ? POLLIN : POLLOUT;
        const qint64 left = deadline.remainingTime();
        if (p.fd < 0 || left == 0) {
            timedOut = p.fd >= 0;
            break;
        }
        const int ready = ::poll(&p, 1, left < 0 ? -1 : int(std::min<qint64>(left, 60000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue; // the deadline is looked at again
        state = pq->PQconnectPoll(conn);
    }
    a.connected = state == PGRES_POLLING_OK && pq->PQstatus(conn) == CONNECTION_OK;
    if (!a.connected) {
        a.needsPassword = pq->PQconnectionNeedsPassword(conn) != 0;
        QString text = QString::fromUtf8(pq->PQerrorMessage(conn));
        static const QRegularExpression coded(QStringLiteral(":  ([0-9A-Z]{5}): "));
        for (auto it = coded.globalMatch(text); it.hasNext();)
            a.sqlState = it.next().captured(1);
        text.replace(coded, QStringLiteral(":  "));
        if (timedOut)
            text += QStringLiteral("\ntimeout expired");
        a.message = text.trimmed();
    }
    pq->PQfinish(conn);
    return a;
}

ServerError refusal(const Attempt &a, const QString &connection)
{
    using Kind = ServerError::Kind;
    const QString server = QStringLiteral("«") + serverDisplayName(connection) + QStringLiteral("»");
    if (a.needsPassword)
        return ServerError(Kind::NeedsPassword,
                           QStringLiteral("Сервер баз данных ") + server + QStringLiteral(" требует пароль."));
    // invalid_password; invalid_authorization_specification (no such role, a role that may not log in, or
    // one the server's access rules refuse)
    if (a.sqlState == QLatin1String("28P01") || a.sqlState == QLatin1String("28000"))
        return ServerError(Kind::BadLogin, QStringLiteral("Сервер баз данных ") + server +
                                               QStringLiteral(" не принял имя пользователя или пароль."));
    if (a.sqlState == QLatin1String("3D000")) // invalid_catalog_name
        return ServerError(Kind::NoDatabase, QStringLiteral("На сервере баз данных ") + server +
                                                 QStringLiteral(" нет такой базы данных."));
    // The server never answered (no host, no route, refused, timed out), or is starting up or shutting down.
    if (a.sqlState.isEmpty() || a.sqlState == QLatin1String("57P03"))
        return ServerError(Kind::Unreachable,
                           QStringLiteral("Нет связи с сервером баз данных ") + server +
                               QStringLiteral(". Проверьте, что сервер запущен и доступен по сети."));
    return ServerError(Kind::Other, QStringLiteral("Не удалось подключиться к серверу баз данных ") + server +
                                        QStringLiteral(":\n") + withoutPasswords(a.message, connection));
}

PGconn *serverHandle(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    const char *name = handle.typeName();

    if (!name || (std::strcmp(name, "PGconn*") != 0 && std::strcmp(name, "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

QString serverDisplayName(const QString &connection)
{
    const QString text = connection.trimmed();
    if (uriPrefixLength(text) > 0) {
        const UriParts u = uriParts(text);
        QString shown = u.prefix;
        if (u.hasUserInfo)
            shown += u.user + QLatin1Char('@');
        shown += u.rest;
        QStringList kept;
        for (const QString &p : u.parameters)
            if (!isPasswordKey(parameterKey(p)))
                kept << p;
        if (!kept.isEmpty())
            shown += QLatin1Char('?') + kept.join(QLatin1Char('&'));
        return shown;
    }
    QString shown;
    auto append = [&shown](const QString &part) {
        if (part.isEmpty())
            return;
        if (!shown.isEmpty())
            shown += QLatin1Char(' ');
        shown += part;
    };
    qsizetype at = 0;
    for (const Pair &p : keyValuePairs(text)) {
        if (!p.broken && !isPasswordKey(p.key) && isKnownKey(p.key))
            continue;
        append(text.mid(at, p.from - at).trimmed());
        if (p.broken)
            append(QStringLiteral("…"));
        else if (!isPasswordKey(p.key))
            append(p.key + QStringLiteral("=…")); // an option libpq does not know: its value may be a password
        at = p.to;
    }
    append(text.mid(at).trimmed());
    return shown;
}

QString withoutPasswords(const QString &text, const QString &connection)
{
    QString out = text;
    for (const QString &p : passwordsIn(connection))
        out.replace(p, QStringLiteral("…"));
    return out;
}

std::optional<ServerError> openServerConnection(QSqlDatabase &db, const ServerLogin &login)
{
    QString why;
    const std::optional<QList<Option>> options = connectionOptions(login.connection, &why);
    if (!options)
        return ServerError(ServerError::Kind::Other, QStringLiteral("Строка подключения к серверу баз данных «") +
                                                         serverDisplayName(login.connection) +
                                                         QStringLiteral("» не читается:\n") +
                                                         withoutPasswords(why, login.connection));
    // libpq alone first: only it tells why a connection is refused. The driver then connects the same way.
    Attempt a = attempt(*options, login.password);
    if (!a.connected)
        return refusal(a, login.connection);
    configure(db, *options, login.password);
    if (db.open())
        return std::nullopt;
    // Refused in between (the server went away): told as libpq tells it now.
    const QString driverText = db.lastError().databaseText().trimmed();
    a = attempt(*options, login.password);
    if (!a.connected)
        return refusal(a, login.connection);
    return ServerError(ServerError::Kind::Other, QStringLiteral("Не удалось подключиться к серверу баз данных «") +
                                                     serverDisplayName(login.connection) + QStringLiteral("»:\n") +
                                                     withoutPasswords(driverText, login.connection));
}

bool serverConnectionAlive(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return false;
    PGconn *conn = serverHandle(db);
    const pq::Api *pq = pq::api();
    if (!conn || !pq)
        return true; // nothing to look at: the next statement tells
    // The first read takes what the server sent (its last words before it closed), the second sees the end.
    for (int i = 0; i < 2 && pq->PQstatus(conn) == CONNECTION_OK; ++i)
        if (!pq->PQconsumeInput(conn))
            break;
    return pq->PQstatus(conn) == CONNECTION_OK;
}

} // namespace data
