/*
 * Checks the helpers that name product tables and columns and turn raw field values into typed
 * ones. Most tests need no database: they pass bare values, or give the helpers a FieldReader that
 * looks columns up in a hash. The last test opens the databases, writes one product and reads it
 * back through the registry, so the same helpers also meet real fields. Its price, unit, supplier
 * and outlet queries need only run without a message box.
 */
#include "fixtures.h"
#include "products/product_tables.h"
#include "test_runner.h"

#include <QHash>
#include <QTest>

using namespace products;

namespace {
// A column missing from the hash comes back as an invalid QVariant, which the helpers treat like a
// NULL field. The tests therefore list just the columns they care about. The lambda holds its own
// copy of the hash, so the reader may outlive the argument.
FieldReader mapReader(const QHash<QString, QVariant> &values)
{
    return [values](const QString &column) { return values.value(column); };
}
} // namespace

class ProductTablesTest : public QObject {
    Q_OBJECT
private slots:
    // Slots count from 1 to 12 and their numbers are not padded. One function is tried just below
    // the range and the other just above it; both must throw, not build a column name.
    void slotColumnNames()
    {
        QCOMPARE(processingNameColumn(1), QStringLiteral("Список1"));
        QCOMPARE(processingNameColumn(12), QStringLiteral("Список12"));
        QCOMPARE(processingLossColumn(3), QStringLiteral("Потери3"));
        QCOMPARE(processingLossColumn(10), QStringLiteral("Потери10"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, processingNameColumn(0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, processingLossColumn(13));
    }

    void tableNamesFollowTheStartupValues()
    {
        testing::TestContext t;
        QCOMPARE(productsTable(t.ctx), QStringLiteral("dt010"));
        QCOMPARE(pricesTable(t.ctx), QStringLiteral("dt102"));
        QCOMPARE(pointsOfSaleTable(t.ctx), QStringLiteral("dt103"));
        QCOMPARE(invoicesTable(t.ctx), QStringLiteral("dt104"));
        QCOMPARE(unitsTable(t.ctx), QStringLiteral("dt105"));
        QCOMPARE(suppliersTable(t.ctx), QStringLiteral("dt101"));
        // The table name is looked up in the context at each call, so a changed setting shows in
        // the next call.
        t.ctx.paths.tables.tbProd = QStringLiteral("Продукты");
        QCOMPARE(productsTable(t.ctx), QStringLiteral("Продукты"));
        // A quote inside a name is doubled and the whole name is then quoted, so my "t" stays one
        // identifier.
        QCOMPARE(selectAllSql(QStringLiteral("my \"t\"")), QStringLiteral("SELECT * FROM \"my \"\"t\"\"\""));
    }

    // Names fill the slots from the first one on; slots past the end of the list stay absent and
    // read as null. An empty text ends the count just as null does, so a, b, c and "" give 3 in
    // use.
    void slotRules_data()
    {
        QTest::addColumn<QVariantList>("names"); // Список1 ..
        QTest::addColumn<int>("inUse");
        QTest::addColumn<bool>("standardOnly");
        QTest::newRow("all null") << QVariantList{} << 0 << true;
        QTest::newRow("first empty, rest null") << QVariantList{QString("")} << 0 << true;
        QTest::newRow("two variants") << QVariantList{QString("мытьё"), QString("чистка")} << 2 << false;
        QTest::newRow("three, then empty")
            << QVariantList{QString("a"), QString("b"), QString("c"), QString("")} << 3 << false;
        QTest::newRow("all twelve") << QVariantList(12, QString("x")) << 12 << false;
    }
    void slotRules()
    {
        QFETCH(QVariantList, names);
        QFETCH(int, inUse);
        QFETCH(bool, standardOnly);
        QHash<QString, QVariant> values;
        for (int i = 0; i < names.size(); ++i)
            values.insert(processingNameColumn(i + 1), names[i]);
        const ProcessingSlots s = readSlots(mapReader(values));
        QCOMPARE(slotsInUse(s), inUse);
        QCOMPARE(standardProcessingOnly(s), standardOnly);
    }

    // The month number picks the loss column of the same number. A stored zero, a NULL and an
    // absent column all mean no retention for that month, while the text "72,5" is read with its
    // decimal comma as 72.5.
    void seasonalAndRetention()
    {
        QVERIFY(isSeasonal(1));
        QVERIFY(!isSeasonal(0));
        QVERIFY(!isSeasonal(QVariant()));
        QHash<QString, QVariant> values{{processingLossColumn(3), 80.0},
                                        {processingLossColumn(4), 0.0},
                                        {processingLossColumn(5), QVariant()},
                                        {processingLossColumn(6), QStringLiteral("72,5")}};
        const auto reader = mapReader(values);
        QCOMPARE(monthRetention(reader, 3), std::optional<double>(80.0));
        QCOMPARE(monthRetention(reader, 4), std::nullopt);
        QCOMPARE(monthRetention(reader, 5), std::nullopt);
        QCOMPARE(monthRetention(reader, 6), std::optional<double>(72.5));
        QCOMPARE(monthRetention(reader, 7), std::nullopt);
    }

    void rowKinds()
    {
        QVERIFY(isPriceRow(3));
        QVERIFY(!isPriceRow(0));
        QVERIFY(!isPriceRow(QVariant()));
        QVERIFY(!isPriceRow(-1));
        QVERIFY(isMarkupRule(7));
        QVERIFY(!isMarkupRule(0));
        QVERIFY(!isMarkupRule(QVariant()));
    }

    // Null and empty text must come out as no value, which is different from a stored zero. The
    // number column is ignored in those two rows.
    void numberFields_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("number");
        QTest::newRow("null") << QVariant() << false << 0.0;
        QTest::newRow("empty text") << QVariant(QString("")) << false << 0.0;
        QTest::newRow("double") << QVariant(12.5) << true << 12.5;
        QTest::newRow("integer") << QVariant(7) << true << 7.0;
        QTest::newRow("comma text") << QVariant(QString("12,5")) << true << 12.5;
        QTest::newRow("point text") << QVariant(QString("12.5")) << true << 12.5;
    }
    void numberFields()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, present);
        QFETCH(double, number);
        const auto v = numberField(price::Price, value);
        QCOMPARE(v.has_value(), present);
        if (present)
            QCOMPARE(*v, number);
    }

    void numberFieldThatIsText()
    {
        // Catching by hand lets the test check the message, which must carry both the column name
        // and the offending text.
        try {
            numberField(prod::Out, QStringLiteral("много"));
            QFAIL("no error");
        } catch (const BadValueError &e) {
            QCOMPARE(e.message(), QStringLiteral("Неверное значение в поле Out: \"много\""));
        }
    }

    // The column constants name the schema's columns: a query built from them runs on the real tables.
    void columnsMatchTheTables()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(2,
               QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (5, 'Морковь', NULL, 1, 100, '', 80)")
                   .arg(data::quoteName(productsTable(t.ctx)), prod::Kod, prod::Name, prod::FullName, prod::Seasonal,
                        prod::Out, processingNameColumn(1), processingLossColumn(3)));
        auto &reg = t.ctx.registry;
        reg.select(kProdConnection);
        reg.query(selectAllSql(productsTable(t.ctx)));
        QCOMPARE(reg.recordCount(), 1);
        // The reader takes fields from the registry's current record, so the select and the query
        // above must come first.
        const FieldReader field = [&](const QString &c) { return reg.field(c); };
        QCOMPARE(field(prod::Name).toString(), QStringLiteral("Морковь"));
        QVERIFY(field(prod::FullName).isNull());
        QVERIFY(isSeasonal(field(prod::Seasonal)));
        QVERIFY(standardProcessingOnly(readSlots(field)));
        QCOMPARE(monthRetention(field, 3), std::optional<double>(80.0));
        QCOMPARE(monthRetention(field, 1), std::nullopt);

        reg.select(kCalcConnection);
        // The first arg call fills %1 to %9. Place markers have up to two digits, so %10 is left
        // whole for the second call.
        reg.query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10")
                         .arg(price::ID, price::KodProd, price::ID_Sel, price::ID_Real, price::Price, price::Kol,
                              price::Nac, price::Date, price::EdI)
                         .arg(data::quoteName(pricesTable(t.ctx))));
        reg.query(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                         .arg(unit::ID, unit::Pref, unit::Koef, data::quoteName(unitsTable(t.ctx))));
        reg.query(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                         .arg(supplier::ID, supplier::Name, supplier::Comment, data::quoteName(suppliersTable(t.ctx))));
        reg.query(QStringLiteral("SELECT %1, %2 FROM %3")
                         .arg(outlet::ID, outlet::Name, data::quoteName(pointsOfSaleTable(t.ctx))));
        QVERIFY(t.dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(ProductTablesTest)
NORVENA_SERVER_TEST(ProductTablesTest)
#include "test_product_tables.moc"
