/*
 * Creates and runs throwaway PostgreSQL servers for tests. The two static accessors each make one
 * attempt at start(), which finds the binaries, chooses the system account, builds the data
 * folder, writes the access rules, starts the server and launches a watcher. Commands that must
 * run as the cluster's owner are built by asOwner() and carried out by run(), while SQL goes
 * through Qt's driver in exec(). The folder, port and superuser that start() settles are used by
 * the other methods, so nothing else works before it has succeeded.
 */
#include "pg_cluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing {

namespace {

// The outcome of one start attempt. With `tried` set and `cluster` empty, later calls get nullptr
// at once instead of repeating a failed start.
struct Started {
    std::unique_ptr<PgCluster> cluster;
    QString why;
    bool tried = false;
};
Started g_shared;
Started g_russian;

// Returns the first folder holding both initdb and pg_ctl as executables, or an empty string. The
// folder pg_config names is tried before the versioned ones.
QString findBinaries()
{
    QStringList candidates;
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    if (config.waitForFinished(5000) && config.exitCode() == 0)
        candidates << QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
    const QDir lib(QStringLiteral("/usr/lib/postgresql"));
    // Reversed name order tries newer servers first: with 15 and 17 present, 17 comes before 15.
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &v : versions)
        candidates << lib.filePath(v + QStringLiteral("/bin"));
    for (const QString &c : candidates)
        if (QFileInfo(c + QStringLiteral("/initdb")).isExecutable() &&
            QFileInfo(c + QStringLiteral("/pg_ctl")).isExecutable())
            return c;
    return {};
}

// Lets the kernel choose an unused port by binding to port 0, then reads the choice back; returns
// 0 on failure. The port is free again once the socket closes, so another process may take it
// before the server does.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int port = 0;
    socklen_t len = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

QString quoteShell(const QString &s)
{
    QString inner = s;
    // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
    // quote added and the quoting reopened: it's becomes 'it'\''s'.
    inner.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace

PgCluster *PgCluster::shared()
{
    if (!g_shared.tried) {
        g_shared.tried = true;
        std::unique_ptr<PgCluster> c(new PgCluster(QStringLiteral("C")));
        if (c->start(g_shared.why)) {
            g_shared.cluster = std::move(c);
            // Runs while the QCoreApplication is being destroyed; the reset calls the destructor,
            // which stops the server and removes its folder.
            qAddPostRoutine([] { g_shared.cluster.reset(); });
        }
    }
    return g_shared.cluster.get();
}

PgCluster *PgCluster::russian()
{
    if (!g_russian.tried) {
        g_russian.tried = true;
        std::unique_ptr<PgCluster> c(new PgCluster(QStringLiteral("ru_RU.UTF-8")));
        if (c->start(g_russian.why)) {
            g_russian.cluster = std::move(c);
            qAddPostRoutine([] { g_russian.cluster.reset(); });
        }
    }
    return g_russian.cluster.get();
}

// The shared cluster's reason comes first; the Russian one's shows only when the shared one has
// none. Empty when neither attempt has failed.
QString PgCluster::skipReason()
{
    return g_shared.why.isEmpty() ? g_russian.why : g_shared.why;
}

QStringList PgCluster::asOwner(const QString &program, const QStringList &args) const
{
    if (!m_asPostgres)
        return QStringList{program} + args;
    return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
                       QStringLiteral("--"), program} +
           args;
}

namespace {
// Runs a command to its end and puts its output and error text together in `output`. True only for
// a normal exit with code 0; `command` must hold at least the program.
bool run(const QStringList &command, QString &output, int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        output = QStringLiteral("timed out: ") + command.join(QLatin1Char(' '));
        return false;
    }
    output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

// Fills `why` on each failing return. The caller then drops the object, and its destructor removes
// whatever folder was already made.
bool PgCluster::start(QString &why)
{
    m_bin = findBinaries();
    if (m_bin.isEmpty()) {
        why = QStringLiteral("PostgreSQL server binaries (initdb, pg_ctl) are not installed; "
                             "scripts/setup.sh installs the Debian package postgresql");
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        why = QStringLiteral("Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql)");
        return false;
    }
    m_asPostgres = ::geteuid() == 0;
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (m_asPostgres) {
        const passwd *pw = ::getpwnam("postgres");
        if (!pw) {
            why = QStringLiteral("running as root and there is no system user \"postgres\" to own a cluster");
            return false;
        }
        uid = pw->pw_uid;
        gid = pw->pw_gid;
        m_superuser = QStringLiteral("postgres");
    } else {
        const passwd *pw = ::getpwuid(uid);
        m_superuser = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("postgres");
    }

    // mkdtemp overwrites the X's in place, so the template must be a writable buffer, and the
    // finished path is read back from it.
    QByteArray templ = QDir::tempPath().toLocal8Bit() + "/norvena-pg-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        why = QStringLiteral("no temporary folder for a cluster");
        return false;
    }
    m_folder = QString::fromLocal8Bit(templ);
    // mkdtemp makes a folder only its creator may enter; under root the postgres account could not
    // use it without this change of owner.
    if (::chown(templ.constData(), uid, gid) != 0) {
        why = QStringLiteral("cannot give the cluster folder to its owner");
        QDir(m_folder).removeRecursively();
        return false;
    }
    const QString dataDir = m_folder + QStringLiteral("/data");
    QString out;
    if (!run(asOwner(m_bin + QStringLiteral("/initdb"),
                     {QStringLiteral("-D"), dataDir, QStringLiteral("-U"), m_superuser, QStringLiteral("-E"),
                      QStringLiteral("UTF8"), QStringLiteral("--locale=") + m_locale, QStringLiteral("--auth=trust")}),
             out)) {
        why = QStringLiteral("initdb failed: ") + out.trimmed();
        QDir(m_folder).removeRecursively();
        return false;
    }
    // Every role but the superuser gives a password over TCP, as on a kitchen's server.
    {
        // PostgreSQL applies the first line that matches, so the superuser's trust line must stand
        // above the password line for everyone.
        QString hba = QStringLiteral("local all all trust\n"
                                     "host all %1 127.0.0.1/32 trust\n"
                                     "host all all 127.0.0.1/32 scram-sha-256\n")
                          .arg(m_superuser);
        QString tmp = m_folder + QStringLiteral("/pg_hba.conf");
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly) || f.write(hba.toUtf8()) < 0) {
            why = QStringLiteral("cannot write pg_hba.conf");
            return false;
        }
        f.close();
        QString o;
        // Copied under the owner's account, and before the first start, because the server reads
        // its access rules at launch.
        run(asOwner(QStringLiteral("cp"), {tmp, dataDir + QStringLiteral("/pg_hba.conf")}), o);
    }
    // Another process may grab the port between freePort() and the server's own bind, so each of
    // up to five attempts asks for a new one.
    for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
        m_port = freePort();
        m_running = startServer(out);
    }
    if (!m_running) {
        why = QStringLiteral("pg_ctl start failed: ") + out.trimmed();
        QDir(m_folder).removeRecursively();
        return false;
    }
    // Should this program die without running its exit routines, the watcher stops the server.
    QStringList stopWords;
    // Each word is quoted separately, so a path with spaces stays one argument in the watcher's
    // shell command.
    for (const QString &w :
         asOwner(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), dataDir, QStringLiteral("-m"),
                                                     QStringLiteral("immediate"), QStringLiteral("stop")}))
        stopWords << quoteShell(w);
    const QString stopCmd = stopWords.join(QLatin1Char(' '));
    QProcess watcher;
    watcher.setProgram(QStringLiteral("sh"));
    // Checks once a second whether this process still exists. After an orderly stop() the data
    // folder is gone and the watcher just ends; otherwise it stops the server and deletes the
    // folder.
    watcher.setArguments({QStringLiteral("-c"), QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; "
                                                               "if [ -d %2 ]; then %3; rm -rf %4; fi")
                                                    .arg(::getpid())
                                                    .arg(quoteShell(dataDir), stopCmd, quoteShell(m_folder))});
    // The watcher outlives this program; holding its output streams open would keep whoever reads
    // them waiting for their end.
    watcher.setStandardInputFile(QProcess::nullDevice());
    watcher.setStandardOutputFile(QProcess::nullDevice());
    watcher.setStandardErrorFile(QProcess::nullDevice());
    watcher.startDetached();
    return true;
}

PgCluster::~PgCluster()
{
    stop();
}

bool PgCluster::pgCtl(const QStringList &args, QString &out)
{
    return run(asOwner(m_bin + QStringLiteral("/pg_ctl"),
                       QStringList{QStringLiteral("-D"), m_folder + QStringLiteral("/data")} + args),
               out);
}

bool PgCluster::startAgain()
{
    QString out;
    return startServer(out);
}

// Uses the stored port and folder, so a restarted server keeps its address. Durability is switched
// off for speed, since the data is thrown away anyway.
bool PgCluster::startServer(QString &out)
{
    // pg_ctl hands these options to a shell, hence the quoted folder.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                           "-c synchronous_commit=off -c full_page_writes=off -c max_connections=60")
                                .arg(m_port)
                                .arg(quoteShell(m_folder));
    // pg_ctl gives up after 60 seconds, before the 120-second limit of run(), so its own message
    // reaches the caller.
    return pgCtl({QStringLiteral("-l"), m_folder + QStringLiteral("/log"), QStringLiteral("-o"), options,
                  QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
                 out);
}

// Leaves m_running set, so stop() still attempts a shutdown and cleans up if startAgain() is never
// called.
bool PgCluster::stopForNow()
{
    QString out;
    return pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")}, out);
}

bool PgCluster::restart()
{
    return stopForNow() && startAgain();
}

void PgCluster::stop()
{
    if (m_running) {
        QString out;
        run(asOwner(m_bin + QStringLiteral("/pg_ctl"),
                    {QStringLiteral("-D"), m_folder + QStringLiteral("/data"), QStringLiteral("-m"),
                     QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")}),
            out);
        m_running = false;
    }
    // An empty path means the current directory to QDir, so without this check a cluster with no
    // folder would delete the working directory.
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
}

QString PgCluster::connectionString(const QString &database, const QString &user) const
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(host())
        .arg(m_port)
        .arg(database, user.isEmpty() ? m_superuser : user);
}

QString PgCluster::createDatabase()
{
    // Process number plus a counter, such as t812_1 and then t812_2; the leading letter lets the
    // name stand unquoted in SQL.
    const QString name = QStringLiteral("t%1_%2").arg(::getpid()).arg(++m_databases);
    exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ") + name);
    return name;
}

void PgCluster::exec(const QString &database, const QString &script) const
{
    // A fresh connection name for each call, so that it cannot replace a connection a test has
    // open.
    const QString name = QStringLiteral("pg-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host());
        db.setPort(m_port);
        db.setDatabaseName(database);
        db.setUserName(m_superuser);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // Splits only where a semicolon ends a line, so one inside a line stays in its
            // statement. The first failure ends the script; statements already committed stay in
            // effect.
            for (const QString &statement : script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
                if (statement.trimmed().isEmpty())
                    continue;
                if (!q.exec(statement)) {
                    error = q.lastError().text() + QStringLiteral(": ") + statement;
                    break;
                }
            }
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection being removed, hence the inner
    // block. The error is thrown only afterwards, so a failure does not leave the connection
    // registered.
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

void PgCluster::createRole(const QString &role, const QString &password) const
{
    QString pw = password;
    // Doubles single quotes for the SQL literal: o'k becomes o''k.
    pw.replace(QLatin1Char('\''), QStringLiteral("''"));
    exec(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(role, pw));
}

} // namespace testing
