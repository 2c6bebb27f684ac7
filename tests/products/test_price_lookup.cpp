/*
 * Checks the price lookup and the unit coefficient against a small set of price, markup and unit
 * rows on connection 1. Most tests open a fresh context, fill those rows, save the global markup
 * if they need one and compare the returned figure. Data that is absent or ambiguous is expected
 * to give 0 or a neutral factor without a message, while a setting or price that cannot be read as
 * a number is expected to throw.
 */
#include "fixtures.h"
#include "products/price_lookup.h"
#include "products/product_tables.h"
#include "startup/settings_store.h"
#include "test_runner.h"

#include <QTest>

using products::productPrice;
using products::unitCoefficient;

namespace {

// Prices of a few products on connection 1, each row set built for one rule of the lookup.
void fillPrices(testing::TestContext &t)
{
    // Table names come from the context's paths, so the same rows serve whatever names are
    // configured.
    const QString prices = data::quoteName(t.ctx.paths.tables.tbProdCalc);
    const QString units = data::quoteName(t.ctx.paths.tables.tbEDI);
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (1, 'г', 0.001), (2, 'шт', NULL), (3, 'кг', 1)")
                  .arg(units));
    const QString row =
        QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, ID_Real, Price, Nac, EdI) VALUES (?, ?, ?, ?, ?, ?)")
            .arg(prices);
    // A default QVariant is bound as SQL NULL.
    const QVariant null;
    // Values follow the INSERT's column order: product, supplier, point of sale, price, markup,
    // unit. A row without a point of sale is a price row; a row with one holds only the markup for
    // that point.
    const QList<QVariantList> rows = {
        // worked example: price 50, own markup 10, unit 0,001; rule of point 7: 20
        {10, 1, null, 50, 10, 1},
        {10, null, 7, null, 20, null},
        // two suppliers
        {11, 1, null, 40, null, null},
        {11, 2, null, 60, null, null},
        // null own markup, null unit
        {12, 3, null, 30, null, null},
        // unit missing from the units table
        {13, 1, null, 20, null, 99},
        // unit whose Koef is null
        {14, 1, null, 80, null, 2},
        // no rule of its own; a rule of point 8 with a null markup
        {15, 1, null, 100, null, null},
        {15, 0, 8, null, null, null},
        // product 1 (asked for as code 0)
        {1, 4, null, 10, null, null},
        // only a markup rule, no price row
        {16, null, 7, null, 50, null},
        // two rules for the same point of sale
        {17, 1, null, 10, null, null},
        {17, null, 7, null, 20, null},
        {17, null, 7, null, 30, null},
        // a price row with no price
        {18, 1, null, null, 10, 1},
    };
    for (const QVariantList &r : rows)
        t.exec(1, row, r);
}

} // namespace

// Where a slot has a _data partner, Qt Test runs it once per data row, so the context is rebuilt
// for each.
class PriceLookupTest : public QObject {
    Q_OBJECT
private slots:
    // A sel of 0 asks for no particular supplier and a real of 0 for no point of sale. The flags
    // nac and edi switch on the product's own markup and the unit coefficient.
    void prodPrice_data()
    {
        QTest::addColumn<QString>("globalNac");
        QTest::addColumn<int>("sel");
        QTest::addColumn<int>("prod");
        QTest::addColumn<bool>("nac");
        QTest::addColumn<int>("real");
        QTest::addColumn<bool>("edi");
        QTest::addColumn<double>("expected");
        // The worked example, one markup at a time: 50 -> 55 -> 66 -> 0,066 -> 0,0693.
        QTest::newRow("purchase price") << "0" << 0 << 10 << false << 0 << false << 50.0;
        QTest::newRow("own markup") << "0" << 0 << 10 << true << 0 << false << 55.0;
        QTest::newRow("point of sale") << "0" << 0 << 10 << true << 7 << false << 66.0;
        QTest::newRow("unit") << "0" << 0 << 10 << true << 7 << true << 0.066;
        // 0.066 * 1.05 = 0.0693: the global markup applies on top of the others.
        QTest::newRow("global markup") << "5" << 0 << 10 << true << 7 << true << 0.0693;
        // 50 * 1.125 = 56.25; the setting may use a decimal comma.
        QTest::newRow("global markup with comma") << "12,5" << 0 << 10 << false << 0 << false << 56.25;
        QTest::newRow("empty global markup") << "" << 0 << 10 << false << 0 << false << 50.0;
        // Only the row's own 10 percent is dropped: 50 * 1.2 * 0.001 * 1.05 = 0.063. The point's
        // rule and the global markup still count.
        QTest::newRow("own markup off") << "5" << 0 << 10 << false << 7 << true << 0.063;
        // The rule row for point 7 has no supplier, yet its 20 percent still applies when a
        // supplier is given.
        QTest::newRow("supplier key of the row") << "5" << 1 << 10 << true << 7 << true << 0.0693;
        QTest::newRow("supplier key of no row") << "5" << 2 << 10 << true << 7 << true << 0.0;
        // Failure rows.
        QTest::newRow("two price rows") << "5" << 0 << 11 << true << 0 << true << 0.0;
        // Without a supplier the two prices of product 11 are ambiguous and give 0; a supplier key
        // narrows them to one row.
        QTest::newRow("two rows, first supplier") << "0" << 1 << 11 << true << 0 << true << 40.0;
        QTest::newRow("two rows, second supplier") << "0" << 2 << 11 << true << 0 << true << 60.0;
        QTest::newRow("null Nac") << "0" << 0 << 12 << true << 0 << true << 30.0;
        QTest::newRow("null unit") << "0" << 0 << 12 << true << 0 << true << 30.0;
        // Unit 99 has no row, so the factor is 1 and the price stays 20.
        QTest::newRow("missing unit") << "0" << 0 << 13 << true << 0 << true << 20.0;
        QTest::newRow("null Koef") << "0" << 0 << 14 << true << 0 << true << 80.0;
        // Point 7 has rules for other products, but product 15 has one only for point 8, so its
        // 100 is unchanged.
        QTest::newRow("rule of another product") << "0" << 0 << 15 << true << 7 << true << 100.0;
        QTest::newRow("rule with null Nac") << "0" << 0 << 15 << true << 8 << true << 100.0;
        QTest::newRow("no rule for the point") << "0" << 0 << 10 << true << 9 << false << 55.0;
        // With rules of 20 and 30 percent for the same point neither is applied: the result is 10,
        // not 12 or 13.
        QTest::newRow("two rules for the point") << "0" << 0 << 17 << true << 7 << true << 10.0;
        // A markup rule is not mistaken for a price row, so there is nothing to mark up.
        QTest::newRow("only a markup rule") << "5" << 0 << 16 << true << 7 << true << 0.0;
        QTest::newRow("no rows at all") << "5" << 0 << 99 << true << 7 << true << 0.0;
        QTest::newRow("null price") << "5" << 0 << 18 << true << 0 << true << 0.0;
        QTest::newRow("code 0 is product 1") << "0" << 0 << 0 << true << 0 << true << 10.0;
    }
    void prodPrice()
    {
        QFETCH(QString, globalNac);
        QFETCH(int, sel);
        QFETCH(int, prod);
        QFETCH(bool, nac);
        QFETCH(int, real);
        QFETCH(bool, edi);
        QFETCH(double, expected);
        testing::TestContext t;
        t.openDatabases();
        fillPrices(t);
        t.ctx.settings.save(QStringLiteral("Calc"), QStringLiteral("GlobalNac"), globalNac);
        const double price = productPrice(t.ctx, sel, prod, nac, real, edi);
        QCOMPARE(price, expected);
        // Even the cases that return 0 do so silently.
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    void workedExampleIsExact()
    {
        testing::TestContext t;
        t.openDatabases();
        fillPrices(t);
        t.ctx.settings.save(QStringLiteral("Calc"), QStringLiteral("GlobalNac"), QStringLiteral("5"));
        // The markups compound in this order, in full double precision.
        const double expected = (5 + 100.0) * (0.001 * ((100 + 20.0) * ((100 + 10.0) * 50.0 / 100) / 100)) / 100;
        QCOMPARE(productPrice(t.ctx, 0, 10, true, 7, true), expected);
        // Six significant digits hide the rounding noise of the binary product; the text expects a
        // default locale with a decimal comma.
        QCOMPARE(QLocale().toString(productPrice(t.ctx, 0, 10, true, 7, true), 'g', 6), QStringLiteral("0,0693"));
    }

    // Lookups one after another, each stopping at a different step (the point's rule, the unit, two price
    // rows), give each its own figure: none reads what the one before it left, whatever the caller had open.
    void lookupsInARowGiveEachItsOwnFigure()
    {
        testing::TestContext t;
        t.openDatabases();
        fillPrices(t);
        // Starts with another connection current, so the lookup has to switch to the price data
        // itself.
        t.ctx.registry.select(QStringLiteral("2"));
        // Product 10 gives 0.066 with the rule of point 7 and 50 * 1.1 * 0.001 = 0.055 without it.
        // Product 11 stops at its two prices with 0, and product 17 at its two rules with 10.
        const QList<std::pair<int, int>> asked = {{10, 7}, {10, 0}, {11, 0}, {10, 7}, {12, 7}, {11, 0}, {17, 7}};
        const QList<double> expected = {0.066, 0.055, 0.0, 0.066, 30.0, 0.0, 10.0};
        QList<double> given;
        for (const auto &[product, point] : asked)
            given << productPrice(t.ctx, 0, product, true, point, true);
        QCOMPARE(given.size(), expected.size());
        // Adding 1 to both sides makes the comparison usable around 0, where qFuzzyCompare alone
        // would accept nothing but an exact match.
        for (qsizetype i = 0; i < given.size(); ++i)
            QVERIFY2(qFuzzyCompare(given[i] + 1, expected[i] + 1),
                     qPrintable(QStringLiteral("lookup %1: %2, not %3").arg(i).arg(given[i]).arg(expected[i])));
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    void globalMarkupNotANumberIsReported()
    {
        testing::TestContext t;
        t.openDatabases();
        fillPrices(t);
        t.ctx.settings.save(QStringLiteral("Calc"), QStringLiteral("GlobalNac"), QStringLiteral("5%"));
        // Product 99 would otherwise give 0, so a bad setting must be reported even when there is
        // no price to apply it to.
        for (int prod : {10, 99}) { // whether the product has a price or not
            try {
                productPrice(t.ctx, 0, prod, true, 7, true);
                QFAIL("no error");
            } catch (const startup::SettingTypeError &e) {
                QCOMPARE(e.message(), QStringLiteral("Неверное значение настройки Calc\\GlobalNac: \"5%\""));
            }
        }
    }

    void priceThatIsNotANumberIsReported()
    {
        if (testing::fixtureEngine() == QLatin1String("postgres"))
            QSKIP("a server keeps a number column's values numbers: no text can be stored in it");
        testing::TestContext t;
        t.openDatabases();
        t.exec(1, QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price) VALUES (5, 1, 'пятьдесят')")
                      .arg(data::quoteName(t.ctx.paths.tables.tbProdCalc)));
        // Unlike a null price, which gives 0, text that is no number must throw and name the field
        // and its value.
        try {
            productPrice(t.ctx, 0, 5, true, 0, true);
            QFAIL("no error");
        } catch (const products::BadValueError &e) {
            QCOMPARE(e.message(), QStringLiteral("Неверное значение в поле Price: \"пятьдесят\""));
        }
    }

    void priceStoredAsTextReads()
    {
        if (testing::fixtureEngine() == QLatin1String("postgres"))
            QSKIP("a server keeps a number column's values numbers: no text can be stored in it");
        testing::TestContext t;
        t.openDatabases();
        t.exec(1, QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price, Nac) VALUES (5, 1, '12,5', '10')")
                      .arg(data::quoteName(t.ctx.paths.tables.tbProdCalc)));
        // 12.5 * 1.1 = 13.75: both texts are read as numbers, the price with its decimal comma.
        QCOMPARE(productPrice(t.ctx, 0, 5, true, 0, true), 13.75);
    }

    // A coefficient that is null or has no row falls back to 1, which leaves a price unchanged
    // when multiplied.
    void ediKoef_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("koef");
        QTest::newRow("gram") << 1 << 0.001;
        QTest::newRow("null Koef") << 2 << 1.0;
        QTest::newRow("kilogram") << 3 << 1.0;
        QTest::newRow("missing") << 42 << 1.0;
        QTest::newRow("zero") << 0 << 1.0;
    }
    void ediKoef()
    {
        QFETCH(int, unit);
        QFETCH(double, koef);
        testing::TestContext t;
        t.openDatabases();
        fillPrices(t);
        QCOMPARE(unitCoefficient(t.ctx, unit), koef);
        // The units are on connection 1, and the call leaves that connection current.
        QCOMPARE(t.ctx.registry.currentIndex(), 1);
    }

    void tableNamesComeFromTheSettings()
    {
        testing::TestContext t;
        // Set before the databases are opened, so that the tables exist under these names. The
        // space and the embedded quotes make the lookup fail unless it quotes the name properly.
        t.ctx.paths.tables.tbProdCalc = QStringLiteral("Цены \"2024\"");
        t.ctx.paths.tables.tbEDI = QStringLiteral("Единицы");
        t.openDatabases();
        t.exec(
            1,
            QStringLiteral("INSERT INTO %1 (ID, Koef) VALUES (1, 0.5)").arg(data::quoteName(t.ctx.paths.tables.tbEDI)));
        t.exec(1, QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price, EdI) VALUES (3, 2, 8, 1)")
                      .arg(data::quoteName(t.ctx.paths.tables.tbProdCalc)));
        // 8 * 0.5 = 4 needs both renamed tables: the price from one, the coefficient from the
        // other.
        QCOMPARE(productPrice(t.ctx, 0, 3, true, 0, true), 4.0);
    }
};

NORVENA_TEST(PriceLookupTest)
NORVENA_SERVER_TEST(PriceLookupTest)
#include "test_price_lookup.moc"
