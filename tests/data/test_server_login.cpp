// Logging in to the server: the connection text in either of libpq's forms, a refusal told by what the
// server and libpq report rather than by their words (the same on a server that speaks Russian), and a
// password never shown in any message.
#include "pg_cluster.h"
#include "registry_notices.h"
#include "test_runner.h"

#include "data/connection_registry.h"
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>
#include <QUrl>

using data::ConnectionRegistry;
using data::ServerError;

namespace {

const QString kPassword = QStringLiteral("S3cret'PW\\;x y@z:/?");
int roleNumber = 0;

testing::PgCluster *clusterOf(const QString &name)
{
    return name == QLatin1String("ru") ? testing::PgCluster::russian() : testing::PgCluster::shared();
}

// A database with the schema calc holding dt104, and a role with kPassword that may read it (or not).
struct Kitchen {
    testing::PgCluster *pg = nullptr;
    QString database;
    QString role;

    explicit Kitchen(testing::PgCluster *cluster, bool rights = true) : pg(cluster)
    {
        database = pg->createDatabase();
        role = QStringLiteral("cook%1").arg(++roleNumber);
        pg->createRole(role, kPassword);
        pg->exec(database, QStringLiteral("CREATE SCHEMA calc;\nCREATE TABLE calc.dt104 (\"ID\" integer PRIMARY KEY, "
                                          "l1 text);\nINSERT INTO calc.dt104 VALUES (1, 'Накладная')"));
        if (rights)
            pg->exec(database,
                     QStringLiteral("GRANT USAGE ON SCHEMA calc TO %1;\nGRANT SELECT ON calc.dt104 TO %1").arg(role));
    }
    QString keyValue(const QString &user = {}) const { return pg->connectionString(database, user); }
    QString uri(const QString &password) const
    {
        return QStringLiteral("postgresql://") + role + QLatin1Char(':') +
               QString::fromLatin1(QUrl::toPercentEncoding(password)) + QLatin1Char('@') + pg->host() +
               QLatin1Char(':') + QString::number(pg->port()) + QLatin1Char('/') + database;
    }
};

// Opens calc through a registry; the refusal, or nullopt when it opened.
std::optional<ServerError> openCalc(const QString &connection, const QString &typed = {})
{
    platform::RecordingDialogs dialogs;
    ConnectionRegistry reg(testing::shownOn(dialogs));
    reg.init();
    reg.setServer({connection, typed});
    try {
        reg.openServer(QStringLiteral("calc"), QStringLiteral("dt104"));
    } catch (const ServerError &e) {
        return e;
    }
    if (reg.connectionCount() != 1 || reg.field(QStringLiteral("l1")).toString() != QStringLiteral("Накладная"))
        qFatal("calc opened but dt104 not read");
    return std::nullopt;
}

// libpq gets no password but what the test gives.
struct NoPasswordFile {
    NoPasswordFile()
    {
        qunsetenv("PGPASSWORD");
        qputenv("PGPASSFILE", "/nonexistent/pgpass");
    }
    ~NoPasswordFile() { qunsetenv("PGPASSFILE"); }
};

} // namespace

class TestServerLogin : public QObject {
    Q_OBJECT

    static void clusters()
    {
        QTest::addColumn<QString>("cluster");
        QTest::newRow("C") << QStringLiteral("C");
        QTest::newRow("ru") << QStringLiteral("ru");
    }

private slots:
    // What the tests below rely on: the second cluster answers in Russian.
    void theRussianClusterSpeaksRussian()
    {
        testing::PgCluster *pg = testing::PgCluster::russian();
        if (!pg)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        const NoPasswordFile noFile;
        const Kitchen k(pg);
        QString text;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("ru-probe"));
            db.setConnectOptions(k.keyValue(k.role));
            db.setPassword(QStringLiteral("не тот"));
            QVERIFY(!db.open());
            text = db.lastError().databaseText();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ru-probe"));
        QVERIFY2(text.contains(QStringLiteral("пароль")) || text.contains(QStringLiteral("подлинности")),
                 qPrintable(text));
    }

    void refusalsAreToldByWhatTheServerReports_data()
    {
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<QString>("what");
        for (const char *cluster : {"C", "ru"})
            for (const char *what : {"wrong password", "no password", "unknown role", "missing database",
                                     "no rights to the schema", "unreachable"})
                QTest::addRow("%s, %s", cluster, what) << QString::fromLatin1(cluster) << QString::fromLatin1(what);
    }
    void refusalsAreToldByWhatTheServerReports()
    {
        QFETCH(QString, cluster);
        QFETCH(QString, what);
        testing::PgCluster *pg = clusterOf(cluster);
        if (!pg)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        const NoPasswordFile noFile;
        const Kitchen k(pg, what != QLatin1String("no rights to the schema"));
        QString connection = k.keyValue(k.role);
        QString typed = kPassword;
        ServerError::Kind kind = ServerError::Kind::BadLogin;
        QString message;
        const QString server = QStringLiteral("«") + connection + QStringLiteral("»");
        if (what == QLatin1String("wrong password")) {
            typed = QStringLiteral("борщ");
            message = QStringLiteral("Сервер баз данных ") + server +
                      QStringLiteral(" не принял имя пользователя или пароль.");
        } else if (what == QLatin1String("no password")) {
            typed.clear();
            kind = ServerError::Kind::NeedsPassword;
            message = QStringLiteral("Сервер баз данных ") + server + QStringLiteral(" требует пароль.");
        } else if (what == QLatin1String("unknown role")) {
            connection = k.keyValue(QStringLiteral("nobody_here"));
            message = QStringLiteral("Сервер баз данных «") + connection +
                      QStringLiteral("» не принял имя пользователя или пароль.");
        } else if (what == QLatin1String("missing database")) {
            connection = pg->connectionString(QStringLiteral("no_such_kitchen"));
            kind = ServerError::Kind::NoDatabase;
            message =
                QStringLiteral("На сервере баз данных «") + connection + QStringLiteral("» нет такой базы данных.");
        } else if (what == QLatin1String("no rights to the schema")) {
            kind = ServerError::Kind::NoRights;
            message = QStringLiteral("Пользователю «") + k.role + QStringLiteral("» сервера баз данных ") + server +
                      QStringLiteral(" нет доступа к схеме «calc» (таблица «dt104»): попросите администратора сервера "
                                     "дать ему права на неё.");
        } else {
            connection = QStringLiteral("host=127.0.0.1 port=1 dbname=kitchen user=ivanova");
            kind = ServerError::Kind::Unreachable;
            message = QStringLiteral("Нет связи с сервером баз данных «") + connection +
                      QStringLiteral("». Проверьте, что сервер запущен и доступен по сети.");
        }
        const std::optional<ServerError> refused = openCalc(connection, typed);
        QVERIFY(refused.has_value());
        QCOMPARE(refused->description(), message);
        QCOMPARE(int(refused->kind()), int(kind));
    }

    void theConnectionTextMayBeAUri_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("password in the user information") << QStringLiteral("userinfo");
        QTest::newRow("password as a parameter") << QStringLiteral("parameter");
        QTest::newRow("password typed") << QStringLiteral("typed");
        QTest::newRow("key=value, password quoted") << QStringLiteral("key=value");
    }
    void theConnectionTextMayBeAUri()
    {
        QFETCH(QString, form);
        NORVENA_REQUIRE_PG(pg);
        const NoPasswordFile noFile;
        const Kitchen k(pg);
        QString connection;
        QString typed;
        if (form == QLatin1String("userinfo")) {
            connection = k.uri(kPassword);
        } else if (form == QLatin1String("parameter")) {
            connection = QStringLiteral("postgresql://") + pg->host() + QLatin1Char(':') + QString::number(pg->port()) +
                         QLatin1Char('/') + k.database + QStringLiteral("?user=") + k.role +
                         QStringLiteral("&password=") + QString::fromLatin1(QUrl::toPercentEncoding(kPassword));
        } else if (form == QLatin1String("typed")) {
            connection =
                QStringLiteral("postgresql://%1@%2:%3/%4").arg(k.role, pg->host()).arg(pg->port()).arg(k.database);
            typed = kPassword;
        } else {
            QString quoted = kPassword;
            quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
            connection = k.keyValue(k.role) + QStringLiteral(" password = '") + quoted + QLatin1Char('\'');
        }
        const std::optional<ServerError> refused = openCalc(connection, typed);
        QVERIFY2(!refused, refused ? qPrintable(refused->description()) : "");
        // and a wrong password in the same form is refused naming the server without any password
        QString wrong = connection;
        if (form == QLatin1String("typed"))
            typed = QStringLiteral("S3cretXX");
        else
            wrong.replace(QStringLiteral("S3cret"), QStringLiteral("S3cretXX"));
        const std::optional<ServerError> bad = openCalc(wrong, typed);
        QVERIFY(bad.has_value());
        QCOMPARE(int(bad->kind()), int(ServerError::Kind::BadLogin));
        QVERIFY2(!bad->description().contains(QStringLiteral("S3cret")), qPrintable(bad->description()));
        QVERIFY(bad->description().contains(k.role));
    }

    void aPasswordIsNeverShown_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("key=value") << "host=db dbname=kf user=economist password=S3cretPW"
                                   << "host=db dbname=kf user=economist";
        QTest::newRow("password first, spaces around =") << "password = S3cretPW host=db dbname=kf"
                                                         << "host=db dbname=kf";
        QTest::newRow("quoted, with spaces and quotes") << "host=db password='S3cret \\' PW' dbname=kf"
                                                        << "host=db dbname=kf";
        QTest::newRow("quote never closed") << "host=db password='S3cret PW"
                                            << "host=db …";
        QTest::newRow("no = after a word") << "host=db S3cretPW"
                                           << "host=db …";
        QTest::newRow("URI") << "postgresql://economist:S3cretPW@db/kf"
                             << "postgresql://economist@db/kf";
        QTest::newRow("URI, hosts and port") << "postgres://economist:S3cretPW@db1:5433,db2/kf?sslmode=require"
                                             << "postgres://economist@db1:5433,db2/kf?sslmode=require";
        QTest::newRow("URI, parameter") << "postgresql://db/kf?user=economist&password=S3cretPW&sslmode=disable"
                                        << "postgresql://db/kf?user=economist&sslmode=disable";
        QTest::newRow("URI, @ in the password") << "postgresql://economist:S3c@retPW@db/kf"
                                                << "postgresql://economist@db/kf";
        QTest::newRow("URI, user only") << "postgresql://economist@db/kf"
                                        << "postgresql://economist@db/kf";
    }
    void aPasswordIsNeverShown()
    {
        QFETCH(QString, connection);
        QFETCH(QString, shown);
        QCOMPARE(data::serverDisplayName(connection), shown);
    }

    // A text libpq cannot read is said so, naming it without the password, whatever libpq quoted of it.
    void anUnreadableTextIsNamedWithoutItsPassword_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("URI, bad escape in the password") << "postgresql://economist:S3cret%zzPW@db/kf"
                                                         << "postgresql://economist@db/kf";
        QTest::newRow("password without =") << "host=db dbname=kf password S3cretPW"
                                            << "host=db dbname=kf …";
        QTest::newRow("unknown option") << "host=db passwort=S3cretPW"
                                        << "host=db passwort=…";
    }
    void anUnreadableTextIsNamedWithoutItsPassword()
    {
        QFETCH(QString, connection);
        QFETCH(QString, shown);
        const std::optional<ServerError> refused = openCalc(connection);
        QVERIFY(refused.has_value());
        QVERIFY2(refused->description().startsWith(QStringLiteral("Строка подключения к серверу баз данных «") + shown +
                                                   QStringLiteral("» не читается:\n")),
                 qPrintable(refused->description()));
        if (!shown.contains(QStringLiteral("S3cret")))
            QVERIFY2(!refused->description().contains(QStringLiteral("S3cret")), qPrintable(refused->description()));
    }
};

NORVENA_TEST(TestServerLogin)
#include "test_server_login.moc"
