// Two processes of the program adding products to one product base at the same moments, over one data
// folder and over one server database: every new product gets a code of its own.
#include "data/connection_registry.h"
#include "fixtures.h"
#include "product_fixture.h"
#include "products/product_card.h"
#include "startup/app_context.h"
#include "test_runner.h"
#include "two_processes.h"

#include <QSet>
#include <QTest>
#include <cstdio>

namespace {

constexpr int kProducts = 20;

// "-worker add-products BASES MEETING ROLE": BASES is a data folder's base folder or "server:" + a
// connection string, MEETING a folder both processes see, ROLE first or second. Adds kProducts products
// named ROLE + number, meeting the other process before each, and prints each new product's code.
int addProducts(const QStringList &args)
{
    if (args.size() != 3)
        return 2;
    const QString &bases = args[0];
    const QString &meeting = args[1];
    const QString &role = args[2];
    const QString other = role == QLatin1String("first") ? QStringLiteral("second") : QStringLiteral("first");
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx(dialogs, settings);
    // The product base is connection 2, as the program opens it.
    if (!testing::openBases(ctx, bases, true))
        return 3;
    products::ProductCursor cursor(ctx);
    cursor.open();
    for (int i = 0; i < kProducts; ++i) {
        if (!testing::meet(meeting, QStringLiteral("add") + QString::number(i), role, other))
            return 4;
        const QString name = role + QString::number(i);
        std::printf("%d\n", int(cursor.addProduct(name, name)));
        std::fflush(stdout);
    }
    return dialogs.boxes.isEmpty() ? 0 : 5;
}
testing::WorkerRegistrar addProductsWorker("add-products", addProducts);

} // namespace

class ProductsAddedAtOnceTest : public QObject {
    Q_OBJECT
private slots:
    void everyProductGetsACodeOfItsOwn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }
    void everyProductGetsACodeOfItsOwn()
    {
        QFETCH(QString, engine);
        testing::TestContext t;
        if (!t.openOn(engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        const QString bases = t.onServer() ? QStringLiteral("server:") + t.ctx.paths.server : t.ctx.paths.baseFolder();
        const testing::PairOutput said = testing::runPair(QStringLiteral("add-products"), {bases});
        QVERIFY(said.ok);
        QSet<int> codes;
        for (const QStringList &lines : said.lines)
            for (const QString &line : lines)
                codes.insert(line.toInt());
        QCOMPARE(codes.size(), 2 * kProducts);
        // The base holds the new products, each under a code of its own.
        const QString table = data::quoteName(t.ctx.paths.tables.tbProd);
        QCOMPARE(productfx::value(t, 2, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 2 * kProducts);
        QCOMPARE(productfx::value(t, 2, QStringLiteral("SELECT count(DISTINCT Код) FROM %1").arg(table)).toInt(),
                 2 * kProducts);
        QCOMPARE(productfx::value(t, 2, QStringLiteral("SELECT max(Код) FROM %1").arg(table)).toInt(), 2 * kProducts);
    }
};

NORVENA_TEST(ProductsAddedAtOnceTest)
#include "test_products_added_at_once.moc"
