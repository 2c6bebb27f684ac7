// Start-up with the bases on a PostgreSQL server: the setting Data\Server or --server=, the password from
// libpq's file or asked once and kept in memory only, and messages that name the server.
#include "data/schema.h"
#include "fixtures.h"
#include "importer/to_server.h"
#include "pg_cluster.h"
#include "startup/startup_sequence.h"
#include "test_runner.h"

#include <QDir>
#include <QFile>
#include <QTest>

using platform::Icon;
using startup::StartupDecision;

namespace {

// A server database holding the three bases of a fresh folder; returns its connection string.
QString serverWithBases(testing::PgCluster &pg, const QString &folder)
{
    // The folder is only the source of the copy. The tests open the bases through the returned
    // connection string and never point the program at this folder.
    data::createDataFolder(folder, QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, {});
    const QString connection = pg.connectionString(pg.createDatabase());
    importer::ServerCopyReport report;
    // A failed copy ends the whole test program with the report's text. QVERIFY cannot be used
    // here, since it leaves the function without a value and this one returns a string.
    if (!importer::copyToServer(folder, connection, {}, report))
        qFatal("%s", qPrintable(report.text()));
    return connection;
}

// The same database for a role that must give a password over TCP.
QString asRole(const QString &connection, const QString &role)
{
    QString c = connection;
    // Replaces everything from "user=" up to the next space, so "host=h user=a dbname=d" becomes
    // "host=h user=b dbname=d" for the role b. A string without "user=" comes back unchanged.
    c.replace(QRegularExpression(QStringLiteral("user=\\S+")), QStringLiteral("user=") + role);
    return c;
}

// Must run after the bases are copied: GRANT ... ON ALL TABLES covers the tables that exist at
// that moment, not later ones. USAGE on the schemas is needed as well, because rights on a table
// are of no use without it.
void grantAll(testing::PgCluster &pg, const QString &connection, const QString &role)
{
    // Cuts the database name out of the connection string: the text after "dbname=", then up to
    // the first space. "host=h dbname=t1 user=u" gives "t1", and it works as well when dbname
    // comes last.
    const QString db = connection.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
    pg.exec(db, QStringLiteral("GRANT USAGE ON SCHEMA calc, prod, bl TO %1;\n"
                               "GRANT ALL ON ALL TABLES IN SCHEMA calc, prod, bl TO %1;\n"
                               "GRANT ALL ON ALL SEQUENCES IN SCHEMA calc, prod, bl TO %1")
                    .arg(role));
}

// PostgreSQL roles belong to the whole server and not to one database, so a fresh database does
// not free a role name. The tests that create roles raise this counter first, which keeps the
// names apart across data rows.
int roleNumber = 0;

} // namespace

class TestStartupOnServer : public QObject {
    Q_OBJECT

private slots:
    void theSwitchOpensTheServersSchemas()
    {
        NORVENA_REQUIRE_PG(pg);
        testing::TestContext t;
        const QString connection = serverWithBases(*pg, t.dir.path() + QStringLiteral("/kitchen"));
        startup::ProcessFacts f;
        f.programFolder = t.dir.path(); // no data folder beside the program: the server needs none
        f.arguments = {QStringLiteral("--server=") + connection};
        const StartupDecision d = startup::Main(t.ctx, f);
        // Checked before the kind of decision, so that when start-up fails the log shows the texts
        // of the boxes and not just a wrong enum value.
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('\n'))));
        QCOMPARE(d.kind, StartupDecision::ShowMainWindow);
        QCOMPARE(t.ctx.registry.connectionCount(), 3);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(t.ctx.registry.isServer(i));
        QCOMPARE(t.ctx.menuVariants.size(), 3);
        // The query names the table without a schema, so selecting base 1 has to be enough for the
        // server to find it.
        t.ctx.registry.select(QStringLiteral("1"));
        QVERIFY(t.ctx.registry.query(QStringLiteral("Menu")));
        QVERIFY(t.ctx.registry.hasField(QStringLiteral("Code_Dish")));
        // the switch is for one run: nothing stored
        QVERIFY(!t.settings.values.contains(platform::MemorySettingsBackend::id(QStringLiteral("Data"),
                                                                                  QStringLiteral("Server"))));
    }

    void theSettingOpensTheServer()
    {
        NORVENA_REQUIRE_PG(pg);
        testing::TestContext t;
        const QString connection = serverWithBases(*pg, t.dir.path() + QStringLiteral("/kitchen"));
        // Stored before Main runs, and no arguments are given below, so the setting is the only
        // source of the connection string.
        t.settings.setValue(QStringLiteral("Data"), QStringLiteral("Server"), connection);
        startup::ProcessFacts f;
        f.programFolder = t.dir.path();
        QCOMPARE(startup::Main(t.ctx, f).kind, StartupDecision::ShowMainWindow);
        QVERIFY(t.ctx.registry.isServer(2));
    }

    void thePasswordIsAskedOnceAndKeptInMemoryOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("starts");
        // The "right" row must equal the password given to createRole below. Both passwords are
        // Cyrillic, so the typed text also has to reach the server in the right encoding.
        QTest::newRow("right") << QStringLiteral("щи-да-каша") << true;
        QTest::newRow("wrong") << QStringLiteral("борщ") << false;
    }
    void thePasswordIsAskedOnceAndKeptInMemoryOnly()
    {
        NORVENA_REQUIRE_PG(pg);
        QFETCH(QString, typed);
        QFETCH(bool, starts);
        testing::TestContext t;
        const QString admin = serverWithBases(*pg, t.dir.path() + QStringLiteral("/kitchen"));
        const QString role = QStringLiteral("ivanova%1").arg(++roleNumber);
        pg->createRole(role, QStringLiteral("щи-да-каша"));
        grantAll(*pg, admin, role);
        const QString connection = asRole(admin, role);
        // libpq takes a password from PGPASSWORD or from its password file without asking. The
        // variable is removed and PGPASSFILE names a file that does not exist, so a password set
        // up on the developer's machine cannot answer in place of the dialog.
        qunsetenv("PGPASSWORD");
        qputenv("PGPASSFILE", (t.dir.path() + QStringLiteral("/none")).toLocal8Bit());
        // The answer must be queued before Main, which asks for the password while it runs.
        t.dialogs.inputs.enqueue(typed);
        startup::ProcessFacts f;
        f.programFolder = t.dir.path();
        f.arguments = {QStringLiteral("--server=") + connection};
        const StartupDecision d = startup::Main(t.ctx, f);
        // One comparison serves both rows: the right password must open the main window, the wrong
        // one must lead to any other decision.
        QCOMPARE(d.kind == StartupDecision::ShowMainWindow, starts);
        QCOMPARE(t.dialogs.boxes.first().kind, platform::RecordingDialogs::Box::Input);
        QCOMPARE(t.dialogs.boxes.first().text,
                 QStringLiteral("Пароль для сервера баз данных «") + connection + QStringLiteral("»:"));
        // Counts the questions over the whole start-up, so a refused password must lead to the
        // error box and not to a second question.
        int asked = 0;
        for (const auto &b : std::as_const(t.dialogs.boxes))
            asked += b.kind == platform::RecordingDialogs::Box::Input ? 1 : 0;
        QCOMPARE(asked, 1);
        if (!starts) {
            QCOMPARE(t.dialogs.last().text, QStringLiteral("Сервер баз данных «") + connection +
                                                QStringLiteral("» не принял имя пользователя или пароль."));
            QCOMPARE(t.dialogs.last().icon, Icon::Critical);
        }
        for (const QString &v : std::as_const(t.settings.values))
            QVERIFY(!v.contains(typed));
        qunsetenv("PGPASSFILE");
    }

    void thePasswordFileNeedsNoQuestion()
    {
        NORVENA_REQUIRE_PG(pg);
        testing::TestContext t;
        const QString admin = serverWithBases(*pg, t.dir.path() + QStringLiteral("/kitchen"));
        const QString role = QStringLiteral("petrov%1").arg(++roleNumber);
        pg->createRole(role, QStringLiteral("s3cret"));
        grantAll(*pg, admin, role);
        const QString file = t.dir.path() + QStringLiteral("/pgpass");
        QFile pass(file);
        QVERIFY(pass.open(QIODevice::WriteOnly));
        pass.write(QStringLiteral("127.0.0.1:%1:*:%2:s3cret\n").arg(pg->port()).arg(role).toUtf8());
        pass.close();
        // On Unix, libpq ignores a password file that the group or others may access, and start-up
        // would then ask its question.
        pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PGPASSFILE", file.toLocal8Bit());
        startup::ProcessFacts f;
        f.programFolder = t.dir.path();
        f.arguments = {QStringLiteral("--server=") + asRole(admin, role)};
        const StartupDecision d = startup::Main(t.ctx, f);
        // Removed before the checks: a failed QCOMPARE leaves the function at once, and the
        // variable would stay set for the tests that follow.
        qunsetenv("PGPASSFILE");
        QCOMPARE(d.kind, StartupDecision::ShowMainWindow);
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    void serverProblemsStopStartUpNamingTheServer_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("unreachable") << QStringLiteral("unreachable");
        QTest::newRow("no database") << QStringLiteral("database");
        QTest::newRow("no bases") << QStringLiteral("schema");
    }
    void serverProblemsStopStartUpNamingTheServer()
    {
        NORVENA_REQUIRE_PG(pg);
        QFETCH(QString, what);
        testing::TestContext t;
        QString connection;
        QString message;
        if (what == QLatin1String("unreachable")) {
            // Port 1 on the local machine normally has no listener, so the connection is refused
            // at once instead of waiting for a timeout.
            connection = QStringLiteral("host=127.0.0.1 port=1 dbname=kitchen user=ivanova");
            message = QStringLiteral("Нет связи с сервером баз данных «") + connection +
                      QStringLiteral("». Проверьте, что сервер запущен и доступен по сети.");
        } else if (what == QLatin1String("database")) {
            connection = pg->connectionString(QStringLiteral("nosuchkitchen"));
            message = QStringLiteral("На сервере баз данных «") + connection + QStringLiteral("» нет такой базы данных.");
        } else {
            // The database exists but nothing was copied into it, so connecting succeeds and the
            // search for the schemas fails. The message names only calc, though the bases fill
            // three schemas.
            connection = pg->connectionString(pg->createDatabase());
            message = QStringLiteral("В базе данных сервера «") + connection +
                      QStringLiteral("» нет схемы «calc». Перенесите в неё данные: norvena --to-server.");
        }
        startup::ProcessFacts f;
        f.programFolder = t.dir.path();
        f.arguments = {QStringLiteral("--server=") + connection};
        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::Exit);
        // The texts are joined without a separator, so a second box with any text of its own would
        // break the comparison too.
        QCOMPARE(t.dialogs.texts().join(QString()), message);
        QCOMPARE(t.dialogs.last().icon, Icon::Critical);
    }
};

NORVENA_TEST(TestStartupOnServer)
#include "test_startup_server.moc"
