// A menu store that waits for another copy longer than the busy timeout, on files and on a server: the
// same message either way, and nothing of the variant written.
#include "data/connection_registry.h"
#include "helper/menu_store_shown.h"
#include "dish_builder.h"
#include "fixtures.h"
#include "menu/menu_storage.h"
#include "test_runner.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

const QString kDate = QStringLiteral("05.03.2008");

// Runs a statement that the server does not prepare (SET, LOCK) on connection 1 as it is.
bool unprepared(data::ConnectionRegistry &reg, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(reg.sqlConnectionName(1), false));
    if (q.exec(reg.engineSql(1, sql)))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// What the other copy holds while this one stores.
enum class Held {
    FileWriteLock, // a file's write transaction (BEGIN IMMEDIATE)
    MenuKey,       // a server: the key a store of the same menu takes first
    StoredRows,    // a server: the rows of the stored menu, locked by a write in progress
    MenuTable,     // a server: the whole menu table, locked against writers
};

// The other copy: its own connection to the same bases, holding the lock until it is destroyed.
class OtherCopy {
public:
    OtherCopy(testing::TestContext &t, Held held)
    {
        if (held == Held::FileWriteLock) {
            m_file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-copy"));
            m_file.setDatabaseName(t.ctx.paths.fullPath(t.ctx.paths.files.calc));
            QVERIFY(m_file.open());
            QSqlQuery lock(m_file);
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
            return;
        }
        m_server = std::make_unique<testing::TestContext>();
        m_server->openServer(t.ctx.paths.server);
        data::ConnectionRegistry &reg = m_server->ctx.registry;
        m_transaction = std::make_unique<data::Transaction>(reg, 1, data::Transaction::Kind::Write);
        reg.select(QStringLiteral("1"));
        switch (held) {
        case Held::MenuKey:
            // the key a store of that date, point of sale and variant takes
            reg.lockKey(1, QStringLiteral("menu\n%1\n1\nОсновное").arg(kDate));
            break;
        case Held::StoredRows:
            QVERIFY(reg.lockRow(QStringLiteral("Menu"), QStringLiteral("NameBl"), QStringLiteral("Старое блюдо"),
                                {QStringLiteral("NameBl")}));
            break;
        case Held::MenuTable:
            QVERIFY(unprepared(reg, QStringLiteral("LOCK TABLE Menu IN EXCLUSIVE MODE")));
            break;
        case Held::FileWriteLock:
            break;
        }
    }
    ~OtherCopy()
    {
        m_transaction.reset();
        m_server.reset();
        if (m_file.isValid()) {
            m_file.close();
            m_file = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other-copy"));
        }
    }

private:
    QSqlDatabase m_file;
    std::unique_ptr<testing::TestContext> m_server;
    std::unique_ptr<data::Transaction> m_transaction;
};

QStringList storedDishes(testing::TestContext &t)
{
    data::ConnectionRegistry &reg = t.ctx.registry;
    reg.select(QStringLiteral("1"));
    reg.requireQuery(QStringLiteral("SELECT NameBl FROM Menu ORDER BY ID"));
    QStringList names;
    reg.forEachRecord([&] { names << reg.field(QStringLiteral("NameBl")).toString(); });
    return names;
}

} // namespace

class TestStoreBusy : public QObject {
    Q_OBJECT

private slots:
    void aStoreThatWaitsTooLongIsReported_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("held");
        QTest::newRow("sqlite: the file's write lock") << QStringLiteral("sqlite") << int(Held::FileWriteLock);
        QTest::newRow("postgres: the menu's key") << QStringLiteral("postgres") << int(Held::MenuKey);
        QTest::newRow("postgres: the stored menu's rows") << QStringLiteral("postgres") << int(Held::StoredRows);
        QTest::newRow("postgres: the menu table") << QStringLiteral("postgres") << int(Held::MenuTable);
    }
    void aStoreThatWaitsTooLongIsReported()
    {
        QFETCH(QString, engine);
        QFETCH(int, held);
        testing::TestContext t;
        if (!t.openOn(engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        t.ctx.menuVariants = {QStringLiteral("Основное"), QStringLiteral("Диетическое")};
        t.ctx.menu.reset(t.ctx.menuVariants);
        t.exec(1,
               QStringLiteral("INSERT INTO Menu (Date, ID_Real, NameMenu, BaseName, NameBl, Out, Kol, KodProd, Price) "
                              "VALUES (?, 1, 'Основное', 'Сборник', 'Старое блюдо', 200, 0, 7, 1)"),
               {kDate});
        testing::MenuDish borsch;
        borsch.name = QStringLiteral("Борщ");
        borsch.base = QStringLiteral("Диетические блюда");
        testing::addDish(t.ctx.menu, 1, borsch,
                         {{1, QStringLiteral("Свекла"), QStringLiteral("Свекл"), 50, 40.5, 5},
                          {2, QStringLiteral("Капуста"), QStringLiteral("Капус"), 60, 50, 3}});
        // A short wait, so that the test does not sit out the program's own five seconds.
        QVERIFY(unprepared(t.ctx.registry, t.onServer() ? QStringLiteral("SET lock_timeout = 100")
                                                        : QStringLiteral("PRAGMA busy_timeout = 100")));
        {
            OtherCopy other(t, Held(held));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(testing::storeMenuShown(t.ctx, QDate(2008, 3, 5), [] { return 1; }), 0);
        }
        // (Where the store gets as far as the stored menu it asks first whether to replace it.)
        QStringList told;
        for (const platform::RecordingDialogs::Box &b : t.dialogs.boxes)
            if (b.icon != platform::Icon::Question)
                told << b.text;
        QCOMPARE(told, (QStringList{QStringLiteral("Меню \"Основное\" не сохранено.\nБаза занята другой "
                                                   "копией программы, повторите позже"),
                                    QStringLiteral("В меню: Диетическое\nнет рецептур")}));
        QCOMPARE(t.dialogs.boxes.at(t.dialogs.boxes.size() - 2).icon, platform::Icon::Critical);
        QCOMPARE(storedDishes(t), QStringList{QStringLiteral("Старое блюдо")});
        // Once the other copy is done, the same store goes through.
        t.dialogs.clear();
        t.dialogs.answers.enqueue(platform::Button::Yes);
        QCOMPARE(testing::storeMenuShown(t.ctx, QDate(2008, 3, 5), [] { return 1; }), 1);
        QCOMPARE(storedDishes(t), (QStringList{QStringLiteral("Борщ"), QStringLiteral("Борщ")}));
    }
};

NORVENA_TEST(TestStoreBusy)
#include "test_store_busy.moc"
