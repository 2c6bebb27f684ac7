// The storekeeper's server role as the README grants it: posts and cancels delivery notes (new products and
// suppliers among them), issues and counts stock, and cannot change a markup.
#include "data/connection_registry.h"
#include "deliveries/delivery_notes.h"
#include "deliveries/posting.h"
#include "deliveries/stock.h"
#include "deliveries/stock_documents.h"
#include "fixtures.h"
#include "pg_cluster.h"
#include "products/price_list.h"
#include "products/product_card.h"
#include "test_runner.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The README's statements for the roles, the storekeeper's password filled in.
QStringList readmeStatements()
{
    // The statements are read from the README itself and not from a copy, so a change of the
    // grants described there is what this test runs with.
    QFile f(QStringLiteral(NORVENA_SOURCE_DIR "/README.md"));
    // An empty list means the statements could not be had; Kitchen then leaves ok false and the
    // tests are skipped.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype roles = text.indexOf(QStringLiteral("Roles for a kitchen"));
    const qsizetype start = text.indexOf(QStringLiteral("```sql\n"), roles);
    // The opening fence with its line break is 7 characters long, 3 + 3 + 1. The search for the
    // closing fence starts after them, or it would find the opening one again.
    const qsizetype end = text.indexOf(QStringLiteral("```"), start + 7);
    // The three positions are checked together, after the searches, since a failed search gives -1
    // and the later ones still run.
    if (roles < 0 || start < 0 || end < 0)
        return {};
    QString sql = text.mid(start + 7, end - start - 7);
    // The password must be the one Kitchen hands to setServer below.
    sql.replace(QStringLiteral("ROLE storekeeper LOGIN PASSWORD '...'"),
                QStringLiteral("ROLE storekeeper LOGIN PASSWORD 's'"));
    QStringList statements;
    // Each line is taken as a whole statement, so a statement in the README must not run over
    // several lines. The closing semicolon is cut off because Kitchen puts one between the
    // statements when it joins them.
    for (const QString &line : sql.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("--")))
            statements << line.trimmed().chopped(line.trimmed().endsWith(QLatin1Char(';')) ? 1 : 0);
    return statements;
}

// One server database seen through two users: admin makes the tables and the rows and reads the
// results, storekeeper has just the rights that the README grants. The constructor does not throw
// when a step is not possible; it returns early and leaves ok false, so a test has to look at ok
// before anything else.
struct Kitchen {
    testing::TestContext admin;
    testing::TestContext storekeeper;
    bool ok = false;
    Kitchen()
    {
        testing::PgCluster *pg = testing::PgCluster::shared();
        if (!pg || !admin.openServerDatabases())
            return;
        admin.exec(1, QStringLiteral("INSERT INTO dt101 (ID, l1) VALUES (1, 'Овощебаза')"));
        // With 0.001 of the unit to a gram, the 2000 issued further on are 2 kg.
        admin.exec(1, QStringLiteral("INSERT INTO dt105 (ID, Pref, Koef) VALUES (1, 'кг', 0.001)"));
        admin.exec(1, QStringLiteral("INSERT INTO dt103 (ID, l1) VALUES (1, 'Столовая')"));
        // The price row the tests follow: product 7 from supplier 1 at a price of 50 with a markup
        // of 10. Posting changes the price and cancelling has to bring 50 back.
        admin.exec(1, QStringLiteral("INSERT INTO dt102 (KodProd, ID_Sel, Price, Kol, Nac, Date, EdI) VALUES "
                                     "(7, 1, 50, 3, 10, '2026-11-01', 1)"));
        // A second row for the same product in the same table, with ID_Real in place of ID_Sel.
        // This is why the queries ask for ID_Sel > 0.
        admin.exec(1,
                   QStringLiteral("INSERT INTO dt102 (KodProd, ID_Real, Nac, Date) VALUES (7, 1, 25, '2026-11-01')"));
        admin.exec(2, QStringLiteral("INSERT INTO dt010 (Код, Имя, Имя2, Out) VALUES (7, 'Лук', 'Лук репчатый', 100)"));
        const QString connection = admin.ctx.paths.server;
        // Takes what follows "dbname=" up to the next blank, so the grants are run in the very
        // database admin has just filled.
        const QString db = connection.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
        QStringList statements = readmeStatements();
        static bool rolesMade = false; // roles are the cluster's: made once, granted in each database
        // PostgreSQL refuses to create a role that exists already. The flag is static, so a second
        // Kitchen in the same run drops the CREATE ROLE lines and keeps the grants for its new
        // database.
        if (rolesMade)
            statements.erase(
                std::remove_if(statements.begin(), statements.end(),
                               [](const QString &s) { return s.startsWith(QLatin1String("CREATE ROLE")); }),
                statements.end());
        rolesMade = true;
        if (statements.isEmpty())
            return;
        pg->exec(db, statements.join(QStringLiteral(";\n")));
        QString as = connection;
        // Only the user changes in the connection string; the server and the database stay those
        // of admin.
        as.replace(QRegularExpression(QStringLiteral("user=\\S+")), QStringLiteral("user=storekeeper"));
        // A fixed today keeps the results independent of the day on which the test runs.
        storekeeper.ctx.today = [] { return QDate(2027, 1, 3); };
        storekeeper.ctx.paths.server = as;
        storekeeper.ctx.registry.setServer({as, QStringLiteral("s")});
        storekeeper.ctx.registry.init();
        storekeeper.ctx.registry.openServer(QStringLiteral("calc"), storekeeper.ctx.paths.tables.tbNakl);
        storekeeper.ctx.registry.openServer(QStringLiteral("prod"), storekeeper.ctx.paths.tables.tbProd);
        // Both databases must have opened under the storekeeper's role; one alone is not enough
        // for the tests.
        ok = storekeeper.ctx.registry.connectionCount() == 2;
    }
    QVariant value(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(admin.ctx.registry.sqlConnectionName(1)));
        q.exec(admin.ctx.registry.engineSql(1, sql));
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
    }
};

// Makes a draft with a single line and returns its id; posting is left to the caller. Unit 1 is
// the кг row inserted by Kitchen.
qint64 note(startup::AppContext &ctx, qint32 supplier, qint32 product, double quantity, double price)
{
    const qint64 id = deliveries::createNote(ctx, supplier, QStringLiteral("С-1"), QDate(2026, 12, 20));
    deliveries::NoteLine l;
    l.product = product;
    l.quantity = quantity;
    l.unit = 1;
    l.price = price;
    l.sum = deliveries::lineSum(quantity, price);
    deliveries::addLine(ctx, id, l);
    return id;
}

} // namespace

class StorekeeperTest : public QObject {
    Q_OBJECT
private slots:
    void theStorekeeperPostsDeliveries()
    {
        Kitchen k;
        // Without a server, or without the statements, there is nothing to try, so the test is
        // skipped and does not fail.
        if (!k.ok)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        startup::AppContext &ctx = k.storekeeper.ctx;
        // A product with its price row: the row takes the delivery, its markup stays.
        const qint64 onion = note(ctx, 1, 7, 10, 45);
        deliveries::postNote(ctx, onion, true);
        // The price moves from 50 to the note's 45, while the markup of 10 is left alone, as the
        // role may not write it.
        QCOMPARE(k.value(QStringLiteral("SELECT Price FROM dt102 WHERE KodProd = 7 AND ID_Sel > 0")).toDouble(), 45.0);
        QCOMPARE(k.value(QStringLiteral("SELECT Nac FROM dt102 WHERE KodProd = 7 AND ID_Sel > 0")).toDouble(), 10.0);
        // A new supplier and a new product from the note, posted and cancelled.
        const qint32 supplier = deliveries::addSupplier(ctx, QStringLiteral("Хлебозавод"));
        products::ProductCursor cursor(ctx);
        const qint32 bread = cursor.addProduct(QStringLiteral("Хлеб"), QStringLiteral("Хлеб пшеничный"));
        const qint64 first = note(ctx, supplier, bread, 2, 60);
        deliveries::postNote(ctx, first, true);
        QCOMPARE(
            k.value(QStringLiteral("SELECT Price FROM dt102 WHERE KodProd = %1 AND ID_Sel > 0").arg(bread)).toDouble(),
            60.0);
        QCOMPARE(deliveries::cancelPosting(ctx, first), QStringList());
        // The bread had no price row before the note; posting made one, and cancelling removes it
        // instead of leaving it behind with an old price.
        QCOMPARE(
            k.value(QStringLiteral("SELECT COUNT(*) FROM dt102 WHERE KodProd = %1 AND ID_Sel > 0").arg(bread)).toInt(),
            0);
        // The onions did have a row, so it stays and takes back the price of 50 it had before
        // posting.
        deliveries::cancelPosting(ctx, onion);
        QCOMPARE(k.value(QStringLiteral("SELECT Price FROM dt102 WHERE KodProd = 7 AND ID_Sel > 0")).toDouble(), 50.0);
        // Issues and counts.
        deliveries::postNote(ctx, onion, true);
        // 2000 grams of the 10 kg received leave 8 kg in the book; the sum is 2 * 45 = 90.
        deliveries::postIssue(ctx, QDate(2026, 12, 21), 1, 0, {{7, 2000, 90}});
        deliveries::CountSheet sheet = deliveries::countSheet(ctx, QDate(2026, 12, 22));
        // The bread is not on the sheet, because cancelling its note left none in stock.
        QCOMPARE(sheet.lines.size(), 1);
        sheet.lines[0].counted = 7.5;
        // 7.5 against a book quantity of 8 is one difference, -0.5.
        QCOMPARE(deliveries::postCount(ctx, sheet), 1);
        // value(0) gives a default row when the list is empty, so a missing product fails the
        // comparison and does not stop the program.
        QCOMPARE(deliveries::stockOnDate(ctx, QDate(2026, 12, 22)).rows.value(0).quantity, 7.5);
    }

    void theStorekeeperCannotChangeAMarkup()
    {
        Kitchen k;
        if (!k.ok)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        startup::AppContext &ctx = k.storekeeper.ctx;
        const QList<products::PriceRow> rows = products::readPriceRows(ctx, 7);
        // Product 7 has two rows in dt102, and one of them comes back here. Reading is allowed to
        // the role; it is the writing below that must fail.
        QCOMPARE(rows.size(), 1);
        try {
            products::writePriceField(ctx, rows[0].id, products::PriceField::Markup, 99.0);
            QFAIL("the storekeeper changed a markup");
        } catch (const data::EngineError &e) {
            // The number is checked and not just that something was thrown, so a lost connection
            // or a wrong statement does not pass for a refusal.
            QCOMPARE(e.number(), data::kNoPermission);
            QCOMPARE(e.description(), QStringLiteral("Недостаточно прав для изменения таблицы «dt102»: пользователю "
                                                     "сервера это не разрешено."));
        }
        // Read as admin afterwards: both markups, 10 and 25, are as Kitchen inserted them, so
        // nothing was written before the refusal.
        QCOMPARE(k.value(QStringLiteral("SELECT Nac FROM dt102 WHERE KodProd = 7 AND ID_Sel > 0")).toDouble(), 10.0);
        QCOMPARE(k.value(QStringLiteral("SELECT Nac FROM dt102 WHERE ID_Real = 1")).toDouble(), 25.0);
    }
};

NORVENA_TEST(StorekeeperTest)
#include "test_storekeeper.moc"
