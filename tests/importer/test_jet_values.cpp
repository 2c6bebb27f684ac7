// Conversion of single Jet values and the fitting of stored column names to the designed ones.
#include "importer/jet_values.h"
#include "test_runner.h"

#include <QtTest>

using namespace importer;

// Table-driven checks of the functions that carry Jet data over: fitting column names, turning day
// counts into dates and money units into decimals, converting a value for a column kind, and
// reading a declared column type. For a slot with a `_data` partner, QtTest calls the partner
// first to fill the table, then runs the slot once per row, where QFETCH picks up the fields by
// column name. The money check has no table and loops over its amounts itself. The slots share no
// state, so they can run alone or in any order. The two metatype declarations let the enums be
// stored as table columns.
Q_DECLARE_METATYPE(importer::JetType)
Q_DECLARE_METATYPE(importer::TargetKind)

class JetValuesTest : public QObject {
    Q_OBJECT

private slots:
    // The rows only make sense beside the `designed` list in the slot below: a stored name that
    // differs from a designed one in letter case alone must come back in the designed spelling.
    void designedColumnName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cyrillic lower") << "имя2"
                                        << "Имя2";
        // The case folding has to cover Cyrillic too; ignoring case for Latin letters alone would
        // leave this name in capitals.
        QTest::newRow("cyrillic upper") << "ИМЯ2"
                                        << "Имя2";
        QTest::newRow("cyrillic exact") << "Имя2"
                                        << "Имя2";
        QTest::newRow("cyrillic short name") << "имя"
                                             << "Имя";
        QTest::newRow("cyrillic code") << "КОД"
                                       << "Код";
        // Both "Потери1" and "Потери12" are designed, so a match on the beginning of a name could
        // stop at the wrong one.
        QTest::newRow("slot twelve") << "потери12"
                                     << "Потери12";
        QTest::newRow("slot one is not slot ten") << "список1"
                                                  << "Список1";
        QTest::newRow("latin") << "l72"
                               << "l72";
        QTest::newRow("latin upper") << "L72"
                                     << "l72";
        QTest::newRow("mixed case id") << "id"
                                       << "ID";
        QTest::newRow("underscore") << "code_dish"
                                    << "Code_Dish";
        // No designed name fits, so the stored name must come back untouched rather than empty.
        QTest::newRow("unknown kept") << "Примечание"
                                      << "Примечание";
        QTest::newRow("unknown latin kept") << "Extra_Field"
                                            << "Extra_Field";
        // Only letter case is forgiven. The space makes this a different name from "Имя2", and it
        // is kept as stored.
        QTest::newRow("near miss kept") << "Имя 2"
                                        << "Имя 2";
    }
    void designedColumnName()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const QStringList designed = {"ID",      "Код",      "Имя",     "Имя2",     "l72",      "Out",
                                      "Список1", "Список10", "Потери1", "Потери12", "Code_Dish"};
        QCOMPARE(importer::designedColumnName(designed, stored), expected);
    }

    // Days are counted from 1899-12-30 and the fraction is the time of day, so 2.75 is two days
    // later at 0.75 * 24 = 18 hours.
    void jetDateTime_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("expected"); // empty: out of range
        QTest::newRow("day zero") << 0.0 << "1899-12-30 00:00:00";
        QTest::newRow("a date") << 44532.0 << "2021-12-02 00:00:00";
        QTest::newRow("with time") << 2.75 << "1900-01-01 18:00:00";
        // Times are rounded to whole seconds, not cut off: half a second past midnight becomes
        // 00:00:01.
        QTest::newRow("half a second rounds up") << (2.0 + 0.5 / 86400.0) << "1900-01-01 00:00:01";
        // Below zero the fraction still runs forward from midnight: -1.25 is day -1 (1899-12-29)
        // plus a quarter of a day, 06:00. Plain subtraction would give 1899-12-28 18:00.
        QTest::newRow("before 1900 with time") << -1.25 << "1899-12-29 06:00:00";
        QTest::newRow("before 1900") << -728.0 << "1898-01-01 00:00:00";
        // This is 23:59:59.9, which rounds to 24:00:00. The extra second has to carry into the
        // date, as no such time of day exists.
        QTest::newRow("rounds into next day") << (1.0 - 0.1 / 86400.0) << "1899-12-31 00:00:00";
        QTest::newRow("last Jet day") << 2958465.0 << "9999-12-31 00:00:00";
        QTest::newRow("first Jet day") << -657434.0 << "0100-01-01 00:00:00";
        // One day past the last accepted value, as the next row is one day before the first;
        // together the four rows pin both ends of the range.
        QTest::newRow("after 9999") << 2958466.0 << "";
        QTest::newRow("before 100") << -657435.0 << "";
    }
    void jetDateTime()
    {
        QFETCH(double, days);
        QFETCH(QString, expected);
        const std::optional<JetDateTime> dt = importer::jetDateTime(days);
        // An empty expectation means that no date may come back, and the return keeps the
        // dereferences below away from an empty optional.
        if (expected.isEmpty()) {
            QVERIFY(!dt);
            return;
        }
        QVERIFY(dt);
        // Comparing one joined text checks the date and the time together, to the second.
        QCOMPARE(dt->date.toString("yyyy-MM-dd") + ' ' + dt->time.toString("HH:mm:ss"), expected);
    }

    // Every currency amount up to 100 with four decimals keeps its decimal value exactly.
    void moneyKeepsFourDecimals()
    {
        // The argument counts ten-thousandths, so 123456 stands for 12.3456. QCOMPARE allows
        // doubles a tiny difference; the text comparison on the next line does not.
        QCOMPARE(moneyValue(123456), 12.3456);
        QCOMPARE(numberText(moneyValue(123456)), QString("12.3456"));
        // The step of 7 shares no factor with 10, so the loop still meets all 10000 possible
        // four-digit fractions on its way to 99.9999.
        for (qint64 units = 0; units <= 1000000; units += 7) {
            // The expected text is built from integers alone, so no floating-point rounding can
            // slip into it. The padding matters for small fractions: 7 units give "0.0007", not
            // "0.7".
            QString exact =
                QString::number(units / 10000) + '.' + QString::number(units % 10000).rightJustified(4, '0');
            // Zeros go first and then a bare point: 70 units go from "0.0070" to "0.007", and
            // 70000 from "7.0000" through "7." to "7". The point stops the loop, so zeros of the
            // whole part, as in "70", survive.
            while (exact.endsWith('0'))
                exact.chop(1);
            if (exact.endsWith('.'))
                exact.chop(1);
            QCOMPARE(numberText(moneyValue(units)), exact);
        }
        // Near the limit of 64 bits, neighbouring doubles lie 0.125 apart, so four decimals cannot
        // survive: .5807 becomes .625, and .6 is enough to name that double.
        QCOMPARE(numberText(moneyValue(-9223372036854775807LL)), QString("-922337203685477.6"));
    }

    // A row gives the value, its Jet type, the kind of the receiving column, the value to be
    // written and the remark for the user. An empty remark means that nothing had to be reported.
    void convertValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<JetType>("from");
        QTest::addColumn<TargetKind>("to");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("problem");
        const double day = 39512.0; // 05.03.2008
        QTest::newRow("null stays null") << QVariant() << JetType::Long << TargetKind::Integer << QVariant() << "";
        QTest::newRow("true is 1") << QVariant(true) << JetType::Bool << TargetKind::Integer << QVariant(1) << "";
        QTest::newRow("false is 0") << QVariant(false) << JetType::Bool << TargetKind::Integer << QVariant(0) << "";
        QTest::newRow("currency") << QVariant(moneyValue(123456)) << JetType::Money << TargetKind::Real
                                  << QVariant(12.3456) << "";
        QTest::newRow("currency as text")
            << QVariant(moneyValue(123456)) << JetType::Money << TargetKind::Text << QVariant("12.3456") << "";
        // The type of the expected value matters as well: with qlonglong here, the check below
        // refuses a result that is still a double.
        QTest::newRow("whole double in integer column")
            << QVariant(3.0) << JetType::Double << TargetKind::Integer << QVariant(qlonglong(3)) << "";
        // The fraction is neither rounded nor dropped; 2.5 is written as it is and the remark says
        // so.
        QTest::newRow("fraction in integer column")
            << QVariant(2.5) << JetType::Double << TargetKind::Integer << QVariant(2.5)
            << "дробное число 2.5 в столбце целых чисел; записано как есть";
        QTest::newRow("integer as text") << QVariant(qlonglong(42)) << JetType::Long << TargetKind::Text
                                         << QVariant("42") << "";
        QTest::newRow("date into text column is dd.mm.yyyy")
            << QVariant(day) << JetType::DateTime << TargetKind::Text << QVariant("05.03.2008") << "";
        // Half a day is noon. The time is kept in the text, but unlike a bare date this calls for
        // a remark.
        QTest::newRow("date with time into text column")
            << QVariant(day + 0.5) << JetType::DateTime << TargetKind::Text << QVariant("05.03.2008 12:00:00")
            << "дата со временем суток 05.03.2008 12:00:00; записано со временем, поиск по дате её не найдёт";
        QTest::newRow("date into DATE column")
            << QVariant(day) << JetType::DateTime << TargetKind::Date << QVariant("2008-03-05") << "";
        // A DATE column also keeps the time, here without a remark; a bare date in the row above
        // gets no time part.
        QTest::newRow("date with time into DATE column")
            << QVariant(day + 0.25) << JetType::DateTime << TargetKind::Date << QVariant("2008-03-05 06:00:00") << "";
        QTest::newRow("date into DATETIME column")
            << QVariant(day) << JetType::DateTime << TargetKind::DateTime << QVariant("2008-03-05 00:00:00") << "";
        // 9000000 lies beyond the last Jet day, 2958465, so the raw number is kept in place of a
        // date.
        QTest::newRow("date out of range")
            << QVariant(9.0e6) << JetType::DateTime << TargetKind::DateTime << QVariant(9.0e6)
            << "дата вне допустимого диапазона (число дней 9000000); записано число";
        QTest::newRow("text with comma into number column")
            << QVariant("12,5") << JetType::Text << TargetKind::Real << QVariant(12.5) << "";
        QTest::newRow("text with point into number column")
            << QVariant(" 12.5 ") << JetType::Text << TargetKind::Real << QVariant(12.5) << "";
        QTest::newRow("text not a number") << QVariant("кг") << JetType::Text << TargetKind::Real << QVariant("кг")
                                           << "«кг» не число; записано как текст";
        // Empty text becomes null in a number column, with a remark, while the next row keeps it
        // as an empty, non-null string in a text column.
        QTest::newRow("empty text into number column")
            << QVariant("") << JetType::Text << TargetKind::Integer << QVariant()
            << "пустой текст вместо числа; записано пустое значение";
        QTest::newRow("empty text stays empty")
            << QVariant("") << JetType::Text << TargetKind::Text << QVariant("") << "";
        QTest::newRow("text date into DATE column")
            << QVariant("05.03.2008") << JetType::Text << TargetKind::Date << QVariant("2008-03-05") << "";
        QTest::newRow("memo") << QVariant("Щи\r\nсуточные") << JetType::Memo << TargetKind::Text
                              << QVariant("Щи\r\nсуточные") << "";
        // The length is passed explicitly because the data begin with a zero byte, at which a
        // plain C string would end.
        QTest::newRow("binary") << QVariant(QByteArray("\x00\x01\xff", 3)) << JetType::Ole << TargetKind::Blob
                                << QVariant(QByteArray("\x00\x01\xff", 3)) << "";
        QTest::newRow("decimal") << QVariant("1234.5678") << JetType::Numeric << TargetKind::Real << QVariant(1234.5678)
                                 << "";
        // Twenty digits are more than a double can hold, so the remark shows the number before and
        // after rounding.
        QTest::newRow("decimal too long")
            << QVariant("1234567890.1234567890") << JetType::Numeric << TargetKind::Real
            << QVariant(1234567890.1234567890) << "число 1234567890.1234567890 округлено до 1234567890.1234567";
    }
    void convertValue()
    {
        QFETCH(QVariant, value);
        QFETCH(JetType, from);
        QFETCH(TargetKind, to);
        QFETCH(QVariant, expected);
        QFETCH(QString, problem);
        const Converted c = importer::convertValue(value, from, to);
        QCOMPARE(c.problem, problem);
        // Null has to match null before the types are compared; for two nulls there is nothing
        // further to check.
        QCOMPARE(c.value.isNull(), expected.isNull());
        if (expected.isNull())
            return;
        if (expected.userType() == QMetaType::Double) {
            QCOMPARE(c.value.userType(), int(QMetaType::Double));
            QCOMPARE(c.value.toDouble(), expected.toDouble());
        } else if (expected.userType() == QMetaType::QString) {
            QCOMPARE(c.value.userType(), int(QMetaType::QString));
            QCOMPARE(c.value.toString(), expected.toString());
        } else if (expected.userType() == QMetaType::QByteArray) {
            QCOMPARE(c.value.toByteArray(), expected.toByteArray());
        } else {
            // Whole numbers may arrive in different integer types, so the row only rules out text
            // and doubles and then compares as 64-bit.
            QVERIFY(c.value.userType() != QMetaType::QString && c.value.userType() != QMetaType::Double);
            QCOMPARE(c.value.toLongLong(), expected.toLongLong());
        }
    }

    void targetKind_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<TargetKind>("kind");
        QTest::newRow("INTEGER") << "INTEGER" << TargetKind::Integer;
        QTest::newRow("SMALLINT") << "SMALLINT" << TargetKind::Integer;
        QTest::newRow("TEXT") << "TEXT" << TargetKind::Text;
        QTest::newRow("DOUBLE") << "DOUBLE" << TargetKind::Real;
        QTest::newRow("REAL") << "REAL" << TargetKind::Real;
        QTest::newRow("DATE") << "DATE" << TargetKind::Date;
        QTest::newRow("DATETIME") << "DATETIME" << TargetKind::DateTime;
        QTest::newRow("BLOB") << "BLOB" << TargetKind::Blob;
        // A column declared without a type counts as Blob.
        QTest::newRow("none") << "" << TargetKind::Blob;
    }
    void targetKind()
    {
        QFETCH(QString, declared);
        QFETCH(TargetKind, kind);
        QCOMPARE(importer::targetKind(declared), kind);
    }
};

NORVENA_TEST(JetValuesTest)
#include "test_jet_values.moc"
