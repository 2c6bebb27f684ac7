// The kitchen's server roles as the README grants them: the economist edits prices, the cook reads the
// product base and stores menus; a refused write says so in the program's words and writes nothing.
#include "data/connection_registry.h"
#include "fixtures.h"
#include "menu/menu_storage.h"
#include "model/menu_model.h"
#include "pg_cluster.h"
#include "products/price_list.h"
#include "products/price_lookup.h"
#include "test_runner.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The GRANT statements of the README, with the passwords filled in.
QString readmeGrants()
{
    // The README comes from the source tree, whose path is compiled in, so the tests run the very
    // statements the documentation gives. Both early returns hand back an empty string, which
    // makes Kitchen stop with ok still false.
    QFile f(QStringLiteral(NORVENA_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype roles = text.indexOf(QStringLiteral("Roles for a kitchen"));
    const qsizetype start = text.indexOf(QStringLiteral("```sql\n"), roles);
    // The opening fence with its line break is 7 characters long, hence start + 7 here and below.
    // The three positions are checked together afterwards, before any of them is used to cut the
    // text.
    const qsizetype end = text.indexOf(QStringLiteral("```"), start + 7);
    if (roles < 0 || start < 0 || end < 0)
        return {};
    // With the opening fence at 100 and the closing one at 150, this takes 43 characters from
    // position 107: the SQL without either fence.
    QString sql = text.mid(start + 7, end - start - 7);
    // The role name is part of the pattern, so each role gets the password its tests hand to
    // openAs. The wording must match the README exactly; otherwise nothing is replaced and the
    // dots stay as the password.
    sql.replace(QStringLiteral("ROLE economist LOGIN PASSWORD '...'"), QStringLiteral("ROLE economist LOGIN PASSWORD 'e'"));
    sql.replace(QStringLiteral("ROLE cook LOGIN PASSWORD '...'"), QStringLiteral("ROLE cook LOGIN PASSWORD 'c'"));
    return sql;
}

// Swaps the login and keeps the rest: "dbname=k user=admin port=5" for the cook becomes "dbname=k
// user=cook port=5". The old value ends at the first blank, and a string without "user=" comes
// back unchanged.
QString asRole(const QString &connection, const QString &role)
{
    QString c = connection;
    c.replace(QRegularExpression(QStringLiteral("user=\\S+")), QStringLiteral("user=") + role);
    return c;
}

} // namespace

// Each test builds its own Kitchen as the administrator and acts through a second context logged
// in as one of the roles. What was stored is read back over the administrator's connection, so the
// role's own context has no say in the answer.
class TestServerRights : public QObject {
    Q_OBJECT

    // A kitchen database with one product, its price row and the two roles of the README.
    struct Kitchen {
        testing::TestContext admin;
        QString connection;
        // Set as the last step of the constructor, so an early return leaves it false and the test
        // skips.
        bool ok = false;
        Kitchen()
        {
            testing::PgCluster *pg = testing::PgCluster::shared();
            if (!pg || !admin.openServerDatabases())
                return;
            connection = admin.ctx.paths.server;
            admin.exec(1, QStringLiteral("INSERT INTO dt101 (l1) VALUES ('Поставщик')"));
            admin.exec(1, QStringLiteral("INSERT INTO dt105 (Pref, Koef) VALUES ('кг', 1)"));
            // Supplier 1 and unit 1 are meant to be the rows inserted just above without numbers,
            // so those two inserts come first. The price of 50 is what the tests later expect to
            // read or to find untouched.
            admin.exec(1, QStringLiteral("INSERT INTO dt102 (KodProd, ID_Sel, Price, Kol, EdI) VALUES (7, 1, 50, 3, 1)"));
            admin.exec(2, QStringLiteral("INSERT INTO dt010 (Код, Имя, Имя2) VALUES (7, 'Лук', 'Лук репчатый')"));
            // Cuts the database name out of the connection string: "host=h dbname=k1 user=u" gives
            // "k1 user=u" after the first section and "k1" after the second.
            const QString db = connection.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
            // roles are the cluster's: made once, granted in each database
            QString grants = readmeGrants();
            if (grants.isEmpty())
                return;
            // Static, because the roles outlive a single Kitchen: creating them again for the next
            // test would fail. Later Kitchens drop the CREATE ROLE lines and keep the grants,
            // which belong to the new database.
            static bool rolesMade = false;
            if (rolesMade) {
                QStringList kept;
                for (const QString &line : grants.split(QLatin1Char('\n')))
                    if (!line.startsWith(QLatin1String("CREATE ROLE")))
                        kept << line;
                grants = kept.join(QLatin1Char('\n'));
            }
            rolesMade = true;
            // Blank lines and SQL comments go, and a closing semicolon is cut so that the join can
            // put one between statements. The work is done line by line, so a README statement has
            // to fit on one line.
            QStringList statements;
            for (const QString &line : grants.split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("--")))
                    statements << line.trimmed().chopped(line.trimmed().endsWith(QLatin1Char(';')) ? 1 : 0);
            pg->exec(db, statements.join(QStringLiteral(";\n")));
            ok = true;
        }
        int priceRows() { return count(1, QStringLiteral("SELECT count(*) FROM dt102")); }
        // Gives -1 when the product has no price row, which no test expects as a price.
        double price()
        {
            QSqlQuery q(QSqlDatabase::database(admin.ctx.registry.sqlConnectionName(1)));
            q.exec(admin.ctx.registry.engineSql(1, QStringLiteral("SELECT Price FROM dt102 WHERE KodProd = 7")));
            return q.next() ? q.value(0).toDouble() : -1;
        }
        // Gives -1 when the query yields no row, so a failed count cannot pass for an empty table.
        int count(int connection, const QString &sql)
        {
            QSqlQuery q(QSqlDatabase::database(admin.ctx.registry.sqlConnectionName(connection)));
            q.exec(admin.ctx.registry.engineSql(connection, sql));
            return q.next() ? q.value(0).toInt() : -1;
        }
    };

    // Opens the Kitchen's databases in a fresh context under a role's login. Address, password and
    // catalogue table are set before init, and init runs before the three databases are opened.
    static void openAs(testing::TestContext &t, const QString &connection, const QString &role, const QString &pw)
    {
        t.ctx.paths.server = asRole(connection, role);
        t.ctx.registry.setServer({t.ctx.paths.server, pw});
        t.ctx.registry.setCatalogueTable(t.ctx.paths.tables.tableBlBases);
        t.ctx.registry.init();
        t.ctx.registry.openServer(QStringLiteral("calc"), t.ctx.paths.tables.tbNakl);
        t.ctx.registry.openServer(QStringLiteral("prod"), t.ctx.paths.tables.tbProd);
        t.ctx.registry.openServer(QStringLiteral("bl"), t.ctx.paths.tables.tableBlBases);
    }

    // Writes the price of product 7's delivery as the price list does.
    static bool writePrice(testing::TestContext &t, double price)
    {
        // Reading comes first, since the write needs the row's id. With no row to read the result
        // is false and no write is tried, so a refusal seen by the caller comes from a role that
        // could read the price.
        const QList<products::PriceRow> rows = products::readPriceRows(t.ctx, 7);
        return !rows.isEmpty() && products::writePriceField(t.ctx, rows.first().id, products::PriceField::Price, price);
    }

private slots:
    void theEconomistEditsPrices()
    {
        Kitchen k;
        if (!k.ok)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        testing::TestContext economist;
        openAs(economist, k.connection, QStringLiteral("economist"), QStringLiteral("e"));
        QVERIFY(writePrice(economist, 55.5));
        QCOMPARE(k.price(), 55.5);
    }

    void theCookReadsPricesAndStoresMenus()
    {
        Kitchen k;
        if (!k.ok)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        testing::TestContext cook;
        openAs(cook, k.connection, QStringLiteral("cook"), QStringLiteral("c"));
        // The 50 stored by the Kitchen, read under the cook's login: the product base is open to
        // the cook for reading.
        QCOMPARE(products::productPrice(cook.ctx, 0, 7, true, 0, true), 50.0);
        cook.ctx.menuVariants = {QStringLiteral("Основное")};
        cook.ctx.menu.reset(cook.ctx.menuVariants);
        model::MenuModel &m = cook.ctx.menu;
        model::DishLine line;
        line.productCode = 7;
        line.fullName = QStringLiteral("Лук репчатый");
        line.dishName = QStringLiteral("Суп");
        line.output = QStringLiteral("250");
        line.baseName = QStringLiteral("Сборник");
        line.cost = 2.5;
        model::DishEntry dish;
        dish.name = QStringLiteral("Суп");
        dish.output = QStringLiteral("250");
        // One dish with one line goes into variant 1, which is stored below; the administrator
        // must then find exactly one row in Menu.
        m.addDish(1, dish, {line});
        QCOMPARE(menu::storeVariant(cook.ctx, QStringLiteral("22.12.2026"), 1, 1), menu::StoreResult::Stored);
        QCOMPARE(k.count(1, QStringLiteral("SELECT count(*) FROM Menu")), 1);
    }

    void aRefusedWriteSaysSoAndWritesNothing()
    {
        Kitchen k;
        if (!k.ok)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        testing::TestContext cook;
        openAs(cook, k.connection, QStringLiteral("cook"), QStringLiteral("c"));
        const QString refused =
            QStringLiteral("Недостаточно прав для изменения таблицы «dt102»: пользователю сервера это не разрешено.");
        // The write has to throw. If it returns instead, whether true or false, QFAIL ends the
        // test.
        try {
            writePrice(cook, 99);
            QFAIL("the cook changed a price");
        } catch (const data::EngineError &e) {
            QCOMPARE(e.number(), data::kNoPermission);
            QCOMPARE(e.description(), refused);
        }
        QCOMPARE(k.price(), 50.0);
        // a new product: refused likewise, the products table as it was
        data::ConnectionRegistry &reg = cook.ctx.registry;
        // The steps up to the new record run outside the try block, because the cook may read
        // dt010 and filling a record writes nothing yet. The refusal is expected from update,
        // which sends the row to the server.
        reg.select(QStringLiteral("2"));
        QVERIFY(reg.query(QStringLiteral("dt010")));
        reg.addNew();
        reg.setField(QStringLiteral("Код"), 8);
        try {
            reg.update();
            QFAIL("the cook added a product");
        } catch (const data::EngineError &e) {
            QCOMPARE(e.description(), QStringLiteral("Недостаточно прав для изменения таблицы «dt010»: "
                                                     "пользователю сервера это не разрешено."));
        }
        // One product and one price row are what the Kitchen put in, so neither refused write left
        // a trace.
        QCOMPARE(k.count(2, QStringLiteral("SELECT count(*) FROM dt010")), 1);
        QCOMPARE(k.priceRows(), 1);
    }
};

NORVENA_TEST(TestServerRights)
#include "test_server_rights.moc"
