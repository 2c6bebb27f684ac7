#pragma once
// A private PostgreSQL cluster for the tests of one test program: made with initdb in a temporary folder,
// started with pg_ctl on a free port of 127.0.0.1 (its socket in that folder), stopped and removed when
// the program ends, and also when it dies: a watcher stops the server once the test program is gone.
// Run as root, the cluster belongs to the unprivileged system user "postgres" (initdb refuses root).
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>

namespace testing {

class PgCluster {
public:
    // The program's cluster, started on first use; nullptr when PostgreSQL cannot be run here
    // (skipReason() says why).
    static PgCluster *shared();
    // A second cluster made with the Russian locale: its server speaks Russian (lc_messages), as a Russian
    // kitchen's does. Started on first use; nullptr likewise.
    static PgCluster *russian();
    static QString skipReason();

    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    // The superuser, who connects without a password.
    QString superuser() const { return m_superuser; }
    // A libpq connection string without a password.
    QString connectionString(const QString &database, const QString &user = {}) const;
    // A new empty database with a name no other test used; returns its name.
    QString createDatabase();
    // Runs statements as the superuser on a database (';'-separated script at line ends). Throws
    // std::runtime_error with the server's text.
    void exec(const QString &database, const QString &script) const;
    // A role that logs in over TCP with a password (the cluster asks every role but the superuser for one).
    void createRole(const QString &role, const QString &password) const;
    // A folder the cluster's owner may read and write (for files the server itself reads or writes).
    QString folder() const { return m_folder; }
    // The server stopped (every session ended as a fast shutdown ends them) and started again on the same
    // port; false when it does not come back.
    bool restart();
    // The server stopped until startAgain(); sessions end as at a fast shutdown.
    bool stopForNow();
    bool startAgain();

private:
    explicit PgCluster(const QString &locale) : m_locale(locale) {}
    bool start(QString &why);
    bool pgCtl(const QStringList &args, QString &out);
    bool startServer(QString &out);
    void stop();
    QStringList asOwner(const QString &program, const QStringList &args) const;

    QString m_locale;
    QString m_bin;
    QString m_folder;
    QString m_superuser;
    bool m_asPostgres = false;
    int m_port = 0;
    bool m_running = false;
    int m_databases = 0;
};

} // namespace testing

// Skips the current test, with the reason, when no cluster can be started.
#define NORVENA_REQUIRE_PG(var)                                                                                        \
    testing::PgCluster *var = testing::PgCluster::shared();                                                            \
    if (!var)                                                                                                          \
        QSKIP(qPrintable(testing::PgCluster::skipReason()));
