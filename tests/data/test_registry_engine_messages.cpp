// What the user is told when an engine refuses: a text with a NUL character refused by field the same way on
// both engines; a read-only or full file, a server role without rights, said in the program's words with the
// base and the table, the engine's text below; a server's text never carrying the driver's own statements.
#include "pg_cluster.h"
#include "registry_notices.h"
#include "test_runner.h"

#include "data/connection_registry.h"
#include "importer/to_server.h"
#include "platform/dialogs.h"
#include "script_db.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using data::ConnectionRegistry;
using data::EngineError;
using platform::RecordingDialogs;

namespace {

// Ten goods, from «Продукт 1» with Kol 1 to «Продукт 10» with Kol 10; Имя2 stays NULL. The table
// secret is there to be denied to a server role.
const char *const kGoods = R"SQL(
CREATE TABLE goods (ID INTEGER PRIMARY KEY AUTOINCREMENT, Имя TEXT, Имя2 TEXT, Kol INTEGER);
CREATE TABLE secret (ID INTEGER PRIMARY KEY AUTOINCREMENT, l1 TEXT);
INSERT INTO goods (Имя, Kol) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10)
    SELECT 'Продукт ' || n, n FROM c;
)SQL";

const char *const kCatalogue = R"SQL(
CREATE TABLE Base_ID (ID INTEGER PRIMARY KEY AUTOINCREMENT, BD_Name TEXT, BD_Table TEXT);
)SQL";

// A QString keeps its own length, so the NUL stays inside the text: six characters, with the code
// 0 third.
const QString kNul = QStringLiteral("Ов") + QChar(0) + QStringLiteral("ощи");

// The whole expected message for a field, so that the tests compare the full text and not a part
// of it.
QString nulRefused(const QString &field)
{
    return QStringLiteral("Текст для поля «") + field +
           QStringLiteral("» содержит нулевой символ (код 0), база такой текст не принимает. Уберите этот символ.");
}

// Roles belong to the whole PostgreSQL cluster and not to one database, so a fresh database does
// not free a role name. The counter gives each run its own: reader1, then reader2.
int roleNumber = 0;

} // namespace

// Every data row gets a new folder and a new registry from init(); open() then fills the folder,
// copies it to a server if the row asks for one, and opens three connections. Refusals arrive in
// two ways: execute(), setField() and update() throw EngineError, while query() returns false and
// shows a box that m_dialogs records.
class TestRegistryEngineMessages : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingDialogs m_dialogs;
    std::unique_ptr<ConnectionRegistry> m_reg;
    // Not owned here. It is null until open() meets a server row, so only code that runs after
    // that point may use it.
    testing::PgCluster *m_pg = nullptr;
    QString m_database;
    ConnectionRegistry &reg() { return *m_reg; }

    // The column must be called "engine", since open() fetches it by that name from the current
    // row.
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
        QTest::newRow("postgres in Russian") << QStringLiteral("postgres-ru");
    }

    static void fileOnly()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
    }

    QString base() const { return m_dir->path() + QStringLiteral("/NV_Bases/DB"); }

    // Connections 1 and 2 (goods) and 3 (catalogue) on the engine of the data row, as `user` on a server
    // (empty: the superuser). False: no cluster here.
    bool open(const QString &user = {}, const std::function<void(const QString &db)> &before = {})
    {
        QFETCH(QString, engine);
        QDir().mkpath(base());
        // The files are made for the server rows as well, because copyToServer reads its tables
        // from them.
        testing::createDb(base() + QStringLiteral("/db101.mdb"), QString::fromUtf8(kGoods));
        testing::createDb(base() + QStringLiteral("/db011.MDB"), QString::fromUtf8(kGoods));
        testing::createDb(base() + QStringLiteral("/bl_base.mdb"), QString::fromUtf8(kCatalogue));
        m_reg->setBaseFolder(base());
        if (engine == QLatin1String("sqlite")) {
            // The order of opening gives the connection numbers that the tests rely on; the server
            // branch keeps the same order with calc, prod and bl.
            reg().open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
            reg().open(QStringLiteral("db011.MDB"), QStringLiteral("goods"));
            reg().open(QStringLiteral("bl_base.mdb"), QStringLiteral("Base_ID"));
        } else {
            m_pg =
                engine == QLatin1String("postgres-ru") ? testing::PgCluster::russian() : testing::PgCluster::shared();
            // Without a cluster the result is false, which OPEN_OR_SKIP turns into a skipped test.
            if (!m_pg)
                return false;
            m_database = m_pg->createDatabase();
            importer::ServerCopyReport report;
            // A failed copy stops the whole run; returning false here would look like a missing
            // cluster and be skipped quietly.
            if (!importer::copyToServer(m_dir->path() + QStringLiteral("/NV_Bases"), m_pg->connectionString(m_database),
                                        {}, report))
                qFatal("%s", qPrintable(report.text()));
            // Called after the copy, when the tables to grant rights on exist, and before the
            // registry connects, when the role must already be there.
            if (before)
                before(m_database);
            reg().setServer({m_pg->connectionString(m_database, user), QStringLiteral("пароль")});
            reg().openServer(QStringLiteral("calc"), QStringLiteral("goods"));
            reg().openServer(QStringLiteral("prod"), QStringLiteral("goods"));
            reg().openServer(QStringLiteral("bl"), QStringLiteral("Base_ID"));
        }
        reg().select(QStringLiteral("1"));
        return reg().connectionCount() == 3;
    }
    // Counts the goods with this name in either column, or gives -1 when the registry refuses the
    // query.
    int goodsNamed(const QString &name)
    {
        reg().select(QStringLiteral("1"));
        if (!reg().query(QStringLiteral("SELECT count(*) AS n FROM goods WHERE Имя = ? OR Имя2 = ?"), {name, name}))
            return -1;
        return reg().field(QStringLiteral("n")).toInt();
    }
    // A statement on connection 1 beside the registry.
    void onTheFile(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(reg().sqlConnectionName(1), false));
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    QString file() const { return QDir::toNativeSeparators(base() + QStringLiteral("/db101.mdb")); }

// A macro and not a function, because QSKIP returns from the function it stands in and has to
// leave the test itself.
#define OPEN_OR_SKIP(...)                                                                                              \
    if (!open(__VA_ARGS__))                                                                                            \
        QSKIP(qPrintable(testing::PgCluster::skipReason()));

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dialogs.clear();
        m_reg = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogs));
        m_reg->init();
    }
    void cleanup()
    {
        // The registry goes first, as its connections are to files in the folder that the next
        // line deletes.
        m_reg.reset();
        m_dir.reset();
    }

    void aTextWithANulIsRefusedByField_data()
    {
        engines();
    }
    void aTextWithANulIsRefusedByField()
    {
        OPEN_OR_SKIP();
        // Runs one write and expects it to throw with the NUL error number and the message for the
        // given field.
        auto refused = [](const std::function<void()> &write, const QString &field) {
            try {
                write();
                QFAIL("a text with a NUL character was written");
            } catch (const EngineError &e) {
                QCOMPARE(e.number(), data::kTextWithNul);
                QCOMPARE(e.description(), nulRefused(field));
            }
        };
        QVERIFY(reg().query(QStringLiteral("goods")));
        reg().edit();
        // The refusal comes from setField itself; update() is not needed to bring it out.
        refused([&] { reg().setField(QStringLiteral("Имя2"), kNul); }, QStringLiteral("Имя2"));
        reg().addNew();
        refused([&] { reg().setField(QStringLiteral("Имя"), kNul); }, QStringLiteral("Имя"));
        refused(
            [&] {
                // The field is found from the column list: the second value belongs to the second
                // column named, Имя, though the table itself has Имя before Kol.
                reg().execute(QStringLiteral("INSERT INTO goods (Kol, Имя) VALUES (?, ?)"), {11, kNul});
            },
            QStringLiteral("Имя"));
        refused(
            [&] {
                // Here the field comes from the SET part, where the first placeholder belongs to
                // Имя2 and the second to ID.
                reg().execute(QStringLiteral("UPDATE goods SET Имя2 = ? WHERE ID = ?"), {kNul, 2});
            },
            QStringLiteral("Имя2"));
        // a condition with one is refused too, as the registry refuses a query: said once, nothing read
        QVERIFY(!reg().query(QStringLiteral("SELECT * FROM goods WHERE Имя = ?"), {kNul}));
        QCOMPARE(m_dialogs.texts(), QStringList{nulRefused(QStringLiteral("Имя"))});
        // This query carries the NUL too and is refused in turn, hence -1 and not 0; the boxes are
        // cleared after it for the last check.
        QCOMPARE(goodsNamed(kNul), -1);
        m_dialogs.clear();
        QVERIFY(reg().query(QStringLiteral("SELECT count(*) AS n FROM goods")));
        // Still the ten goods of the start: none of the refused writes left a row.
        QCOMPARE(reg().field(QStringLiteral("n")).toInt(), 10);
        // the same text without the NUL goes in
        reg().execute(QStringLiteral("INSERT INTO goods (Kol, Имя) VALUES (?, ?)"), {11, QStringLiteral("Овощи")});
        QCOMPARE(goodsNamed(QStringLiteral("Овощи")), 1);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void aReadOnlyFileIsSaidSo_data()
    {
        fileOnly();
    }
    void aReadOnlyFileIsSaidSo()
    {
        // SQLite needs no cluster, so a false from open() is a failure here and not a reason to
        // skip.
        QVERIFY(open());
        // as a file the system lets the program read only (even root is held to it this way)
        onTheFile(QStringLiteral("PRAGMA query_only = 1"));
        const QString said = QStringLiteral("Файл базы «") + file() +
                             QStringLiteral("» доступен только для чтения: изменение таблицы «goods» не записано.\n"
                                            "attempt to write a readonly database");
        try {
            reg().execute(QStringLiteral("UPDATE goods SET Kol = 0 WHERE ID = ?"), {3});
            QFAIL("written");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), data::kReadOnly);
            QCOMPARE(e.description(), said);
        }
        // Reading still works under query_only, so the record can be loaded and edited; this is
        // the second way to write, beside a plain statement.
        QVERIFY(reg().query(QStringLiteral("goods")));
        reg().edit();
        reg().setField(QStringLiteral("Kol"), 0);
        try {
            // Unlike the NUL, which setField refuses, the read-only state shows only when update()
            // sends the record to the file.
            reg().update();
            QFAIL("written");
        } catch (const EngineError &e) {
            QCOMPARE(e.description(), said);
        }
    }

    void aFullFileIsSaidSo_data()
    {
        fileOnly();
    }
    void aFullFileIsSaidSo()
    {
        QVERIFY(open());
        // the file may not grow: as a full disk leaves it
        QSqlQuery pages(QSqlDatabase::database(reg().sqlConnectionName(1), false));
        QVERIFY(pages.exec(QStringLiteral("PRAGMA page_count")) && pages.next());
        // The limit is set to the present size, so any write that needs one more page fails.
        onTheFile(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt()));
        try {
            // The text must not fit into free room in the existing pages: 200000 bytes take about
            // 49 pages of 4096 bytes.
            reg().execute(QStringLiteral("INSERT INTO goods (Имя) VALUES (?)"), {QString(200000, QLatin1Char('x'))});
            QFAIL("written");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), data::kDiskFull);
            QCOMPARE(e.description(), QStringLiteral("Не хватает места на диске для файла базы «") + file() +
                                          QStringLiteral("»: изменение таблицы «goods» не записано.\n"
                                                         "database or disk is full"));
        }
    }

    // A role that may read the schema but not a table, or not write it: said so with the table.
    void aRoleWithoutRightsIsToldWhatItMayNotDo_data()
    {
        // Server rows only, as SQLite has no roles.
        QTest::addColumn<QString>("engine");
        QTest::newRow("postgres") << QStringLiteral("postgres");
        QTest::newRow("postgres in Russian") << QStringLiteral("postgres-ru");
    }
    void aRoleWithoutRightsIsToldWhatItMayNotDo()
    {
        const QString role = QStringLiteral("reader%1").arg(++roleNumber);
        // The callback may use m_pg because open() sets it before calling back.
        OPEN_OR_SKIP(role, [&](const QString &db) {
            m_pg->createRole(role, QStringLiteral("пароль"));
            // The REVOKE has to follow the GRANT on all tables, which would otherwise give the
            // right back. No right to write is granted at all, so the UPDATE below is refused
            // while goods can still be read.
            m_pg->exec(db, QStringLiteral("GRANT USAGE ON SCHEMA calc, prod, bl TO %1;\n"
                                          "GRANT SELECT ON ALL TABLES IN SCHEMA calc, prod, bl TO %1;\n"
                                          "REVOKE SELECT ON calc.secret FROM %1")
                               .arg(role));
        });
        // Shows that the role reaches the schema and reads goods, so the refusals below come from
        // the missing rights alone.
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {1}));
        try {
            reg().execute(QStringLiteral("UPDATE goods SET Kol = 0 WHERE ID = ?"), {1});
            QFAIL("written");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), data::kNoPermission);
            QCOMPARE(e.description(), QStringLiteral("Недостаточно прав для изменения таблицы «goods»: пользователю "
                                                     "сервера это не разрешено."));
        }
        // The table secret lies in the schema of connection 1, the one selected, and is the only
        // table there whose SELECT was revoked.
        QVERIFY(!reg().query(QStringLiteral("SELECT * FROM secret WHERE ID = ?"), {1}));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Недостаточно прав для чтения таблицы «secret»: "
                                                               "пользователю сервера это не разрешено.")});
    }

    // The server's own sentence, never the statement the driver made of the query.
    void aServerErrorCarriesNoStatementOfTheDriver_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("postgres") << QStringLiteral("postgres");
        QTest::newRow("postgres in Russian") << QStringLiteral("postgres-ru");
    }
    void aServerErrorCarriesNoStatementOfTheDriver()
    {
        OPEN_OR_SKIP();
        QVERIFY(!reg().query(QStringLiteral("SELECT * FROM goods WHERE Нет_такого = ?"), {1}));
        try {
            reg().execute(QStringLiteral("UPDATE goods SET Нет_такого = ? WHERE ID = ?"), {0, 1});
            QFAIL("ran");
        } catch (const EngineError &e) {
            // The thrown text is put into a box as well, so the loop below checks the query's
            // message and the statement's message alike.
            reg().reportError(e.description());
        }
        QCOMPARE(m_dialogs.boxes.size(), 2);
        for (const QString &text : m_dialogs.texts()) {
            // PostgreSQL folds unquoted names to lower case, but a Cyrillic capital may stay as it
            // is, so both spellings are accepted.
            QVERIFY2(text.contains(QStringLiteral("нет_такого")) || text.contains(QStringLiteral("Нет_такого")),
                     qPrintable(text));
            // Traces of the prepared statement, the server's pointer to a place in it in both
            // languages with its caret, and the SQLSTATE code of an undefined column.
            for (const char *internal : {"qpsqlpstmt", "PREPARE", "EXECUTE", "LINE 1", "СТРОКА 1", "^", "(42703)"})
                QVERIFY2(!text.contains(QLatin1String(internal)), qPrintable(text));
        }
    }
};

NORVENA_TEST(TestRegistryEngineMessages)
#include "test_registry_engine_messages.moc"
