// The programs as a user runs them with a password in the connection text (a URI or key=value pairs): the
// text works, and the password is never printed, on stdout or stderr, whether the server takes it or not.
#include "pg_cluster.h"
#include "test_runner.h"

#include "data/schema.h"
#include "importer/to_server.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Placed unescaped in both forms of connection text, so it must hold no character special to
// either, and must be distinctive enough not to turn up in ordinary output.
const QString kPassword = QStringLiteral("S3cretPW");

// What one finished program left behind. `status` is its exit code, or -1 if it did not end
// normally, and all() joins both streams so that one search covers them.
struct Run {
    int status = -1;
    QString out;
    QString err;
    QString all() const { return out + QLatin1Char('\n') + err; }
};

// Counts on through the whole run because the cluster is shared and roles are not dropped between
// rows; a repeated name would clash.
int roleNumber = 0;

} // namespace

// Starts the real programs as child processes against a PostgreSQL cluster, with the password
// inside the connection text, and reads their exit code and output. init() prepares a data folder
// and a new role for each row; the test then makes a database, runs the program with the right
// password and again with a wrong one, and searches both streams for the passwords. The first run
// proves that the text really connects, without which a silent output would prove little.
class TestProgramPasswords : public QObject {
    Q_OBJECT

    testing::PgCluster *m_pg = nullptr;
    // Holds the data folder, the child's home and settings, and its output; resetting it deletes
    // them all.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_role;

    QString folder() const { return m_dir->path() + QStringLiteral("/NV_Bases"); }

    Run run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With PGPASSWORD gone, the client library cannot take a password from the environment, so
        // the connection text has to supply it. The display variables go so that the programs run
        // without a screen.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PGPASSWORD"})
            env.remove(QString::fromLatin1(name));
        // Settings and home point into the temporary folder, so the results do not depend on the
        // settings of whoever runs the tests.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("HOME"), m_dir->path());
        // Nothing here creates this file; naming it keeps the client library from looking for a
        // password file elsewhere.
        env.insert(QStringLiteral("PGPASSFILE"), m_dir->path() + QStringLiteral("/no-pgpass"));
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice()); // no terminal: a password is never asked
        // The arguments go over as a list with no shell between, so key=value text stays one
        // argument despite its spaces.
        p.start(program, arguments);
        Run r;
        // Two minutes at most. A program that hangs is killed, and the second wait lets it end
        // before its status is read.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
        // A killed or crashed program gives -1, which matches none of the codes the tests expect.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    // A database the role owns; `withBases`: the folder's bases moved onto it.
    QString database(bool withBases)
    {
        const QString db = m_pg->createDatabase();
        // The owner of a database may create schemas in it, which a plain role may not.
        m_pg->exec(QStringLiteral("postgres"), QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(db, m_role));
        if (withBases) {
            importer::ServerCopyReport report;
            // This connection does not name the test's role, so the grants below are what let that
            // role at the copied tables. A failed copy ends the whole test run through qFatal.
            if (!importer::copyToServer(folder(), m_pg->connectionString(db), {}, report))
                qFatal("%s", qPrintable(report.text()));
            // GRANT ON ALL TABLES reaches only tables that exist at that moment, so it has to come
            // after the copy.
            m_pg->exec(db, QStringLiteral("GRANT USAGE ON SCHEMA calc, prod, bl TO %1;\n"
                                          "GRANT ALL ON ALL TABLES IN SCHEMA calc, prod, bl TO %1;\n"
                                          "GRANT ALL ON ALL SEQUENCES IN SCHEMA calc, prod, bl TO %1")
                               .arg(m_role));
        }
        return db;
    }
    // The password is not percent-encoded; an "@", ":" or "/" in it would break the URI apart.
    QString uri(const QString &db, const QString &password) const
    {
        return QStringLiteral("postgresql://") + m_role + QLatin1Char(':') + password + QLatin1Char('@') +
               m_pg->host() + QLatin1Char(':') + QString::number(m_pg->port()) + QLatin1Char('/') + db;
    }
    // The same URI without the colon and password, as the program is expected to print it. It must
    // stay in step with uri(), since the tests look for this exact text.
    QString shownUri(const QString &db) const
    {
        return QStringLiteral("postgresql://") + m_role + QLatin1Char('@') + m_pg->host() + QLatin1Char(':') +
               QString::number(m_pg->port()) + QLatin1Char('/') + db;
    }
    // The value is not quoted, so the password may not contain a space. Without this tail, the
    // text is the form expected in messages.
    QString keyValue(const QString &db, const QString &password) const
    {
        return m_pg->connectionString(db, m_role) + QStringLiteral(" password=") + password;
    }
    // A failure prints the whole output. QVERIFY2 returns only from this helper, so the calling
    // test goes on, though already marked as failed.
    static void noPassword(const Run &r, const QString &password)
    {
        QVERIFY2(!r.all().contains(password), qPrintable(r.all()));
    }
    // Two programs times two forms of text make four rows.
    static void programs()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("form");
        for (const char *form : {"URI", "key=value"}) {
            QTest::addRow("norvena, %s", form) << QStringLiteral(NORVENA_PROGRAM) << QString::fromLatin1(form);
            QTest::addRow("norvena-batch, %s", form)
                << QStringLiteral(NORVENA_BATCH_PROGRAM) << QString::fromLatin1(form);
        }
    }

private slots:
    void init()
    {
        // Without a cluster the row is skipped with the reason given, not failed.
        m_pg = testing::PgCluster::shared();
        if (!m_pg)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        m_dir = std::make_unique<QTemporaryDir>();
        data::createDataFolder(folder(), QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, {});
        m_role = QStringLiteral("economist%1").arg(++roleNumber);
        m_pg->createRole(m_role, kPassword);
    }
    void cleanup() { m_dir.reset(); }

    void toServerWithAPasswordInTheText_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("URI") << QStringLiteral("URI");
        QTest::newRow("key=value") << QStringLiteral("key=value");
    }
    void toServerWithAPasswordInTheText()
    {
        QFETCH(QString, form);
        // Left empty, since the program under test does the copying itself.
        const QString db = database(false);
        const bool asUri = form == QLatin1String("URI");
        const QString shown = asUri ? shownUri(db) : m_pg->connectionString(db, m_role);
        // the right password: the data go over, and the report names the server without it
        const Run moved =
            run(QStringLiteral(NORVENA_PROGRAM),
                {QStringLiteral("--to-server"), asUri ? uri(db, kPassword) : keyValue(db, kPassword), folder()});
        QCOMPARE(moved.status, 0);
        QVERIFY2(moved.out.contains(QStringLiteral("Перенос данных из «") + folder() + QStringLiteral("» на сервер «") +
                                    shown + QStringLiteral("»")),
                 qPrintable(moved.all()));
        noPassword(moved, kPassword);
        // a wrong one: refused, naming the server, and neither password printed
        const QString wrong = QStringLiteral("Wr0ngPW");
        // The database already holds the data from the first run, which does not matter here: the
        // login is refused before any copying.
        const Run refused =
            run(QStringLiteral(NORVENA_PROGRAM),
                {QStringLiteral("--to-server"), asUri ? uri(db, wrong) : keyValue(db, wrong), folder()});
        QCOMPARE(refused.status, 1);
        // The whole error stream is compared, so even one extra line beside the refusal fails the
        // test.
        QCOMPARE(refused.err.trimmed(), QStringLiteral("Сервер баз данных «") + shown +
                                            QStringLiteral("» не принял имя пользователя или пароль."));
        noPassword(refused, wrong);
        noPassword(refused, kPassword);
    }

    void serverSwitchWithAPasswordInTheText_data() { programs(); }
    void serverSwitchWithAPasswordInTheText()
    {
        QFETCH(QString, program);
        QFETCH(QString, form);
        // Here the bases must already be on the server, because the program only opens them.
        const QString db = database(true);
        const bool asUri = form == QLatin1String("URI");
        const QString shown = asUri ? shownUri(db) : m_pg->connectionString(db, m_role);
        const QStringList command = {QStringLiteral("--cards"),
                                     QStringLiteral("--date"),
                                     QStringLiteral("22.12.2026"),
                                     QStringLiteral("--point"),
                                     QStringLiteral("Столовая"),
                                     QStringLiteral("--out"),
                                     m_dir->path() + QStringLiteral("/out")};
        // the right password: the bases open (the request itself then finds no such point of sale)
        const Run opened = run(
            program, QStringList{QStringLiteral("--server=") + (asUri ? uri(db, kPassword) : keyValue(db, kPassword))} +
                         command);
        // Code 2 and the message about an empty list come from the request itself, so they show
        // that the login worked and the bases were read. The new folder has no points of sale.
        QCOMPARE(opened.status, 2);
        QCOMPARE(opened.err.trimmed(),
                 QStringLiteral("Нет точки реализации \"Столовая\": список точек реализации пуст"));
        noPassword(opened, kPassword);
        // a wrong one: refused, naming the server without it
        const QString wrong = QStringLiteral("Wr0ngPW");
        const Run refused =
            run(program,
                QStringList{QStringLiteral("--server=") + (asUri ? uri(db, wrong) : keyValue(db, wrong))} + command);
        // Any failing code will do here, and the refusal may stand among other lines, unlike the
        // exact match in the copying test.
        QVERIFY(refused.status != 0);
        QVERIFY2(refused.err.contains(QStringLiteral("Сервер баз данных «") + shown +
                                      QStringLiteral("» не принял имя пользователя или пароль.")),
                 qPrintable(refused.all()));
        noPassword(refused, wrong);
        noPassword(refused, kPassword);
    }
};

NORVENA_TEST(TestProgramPasswords)
#include "test_program_passwords.moc"
