// The units a costing card states its norms and prices in, and the decimals it shows them with: a reader
// who multiplies Норма by Цена as printed gets Сумма to the kopeck.
#include "costing/costing_card.h"
#include "costing/costing_figures.h"
#include "costing_fixture.h"
#include "data/connection_registry.h"
#include "test_runner.h"

#include <QTest>

using namespace costing;
using costingtest::Fixture;
using costingtest::kDate;
using platform::xlsx::CellType;
using platform::xlsx::Workbook;

// Checks the heading texts, number formats and figures of a costing card for each way of choosing
// its units, then the function that picks the shown decimals. QtTest calls a slot's _data twin
// first and runs the slot once for each row, and each cardUnits run builds a new Fixture, so
// stored settings don't reach the next row. A run stores the row's settings, adds one fixed dish,
// exports its card and reads the saved file back. The sums stay the same in all units; only norm,
// price and decimals move against each other.
class CardUnitsTest : public QObject {
    Q_OBJECT

    // Свекла 50 g a portion at 39,60 a kilogram, Соль 3 g at 11,11, Говядина 75 g at 612,345: their costs for
    // one portion.
    static int addDish(Fixture &f)
    {
        // Gross mass is in grams for one portion and the cost is mass times the price of a gram.
        // The card is for 100 portions: beetroot costs 50 * 0.0396 = 1.98 a portion, so its sum is
        // 198.00.
        return f.addDish(1, QStringLiteral("Борщ"),
                         {{QStringLiteral("Свекла"), 50, 50 * 0.0396},
                          {QStringLiteral("Соль"), 3, 3 * 0.01111},
                          {QStringLiteral("Говядина"), 75, 75 * 0.612345}});
    }

    // Prints the number with the decimals its format asks for, so a wrong format and a wrong
    // figure both fail the comparison. The count is the format's length less "0.", so "0.000"
    // gives 3; it fits only formats of that shape.
    static QString shown(const platform::xlsx::CellInfo &cell)
    {
        return QString::number(cell.number, 'f', cell.numberFormat.size() - 2) + QLatin1Char('|') + cell.numberFormat;
    }

private slots:
    void cardUnits_data()
    {
        QTest::addColumn<QStringList>("settings"); // key, value, key, value ...
        QTest::addColumn<QString>("normHeading");
        QTest::addColumn<QString>("priceHeading");
        QTest::addColumn<QStringList>("norms");  // shown value | number format, lines 1 to 3
        QTest::addColumn<QStringList>("prices"); // the same
        QTest::newRow("nothing stored: kilograms")
            << QStringList() << QStringLiteral("Норма, кг") << QStringLiteral("Цена за 1 кг, руб.")
            << QStringList{"5.000|0.000", "0.300|0.000", "7.500|0.000"}
            << QStringList{"39.60|0.00", "11.11|0.00", "612.345|0.000"};
        // In grams the price needs more decimals: 300 * 0.011 prints 3.30, while 300 * 0.0111
        // gives the 3.33 of the sum.
        QTest::newRow("coefficients 1: grams")
            << QStringList{"dKoefNorm", "1", "dKoefPrice", "1"} << QStringLiteral("Норма, г")
            << QStringLiteral("Цена за 1 г, руб.") << QStringList{"5000.000|0.000", "300.000|0.000", "7500.000|0.000"}
            << QStringList{"0.0396|0.0000", "0.0111|0.0000", "0.612345|0.000000"};
        QTest::newRow("coefficients 1000: kilograms")
            << QStringList{"dKoefNorm", "1000", "dKoefPrice", "1000"} << QStringLiteral("Норма, кг")
            << QStringLiteral("Цена за 1 кг, руб.") << QStringList{"5.000|0.000", "0.300|0.000", "7.500|0.000"}
            << QStringList{"39.60|0.00", "11.11|0.00", "612.345|0.000"};
        // The norm in grams is divided by the coefficient and the price of a gram multiplied by
        // it: 5000 / 10 = 500 and 0.0396 * 10 = 0.396.
        QTest::newRow("other coefficients: no unit named")
            << QStringList{"dKoefNorm", "10", "dKoefPrice", "10"} << QStringLiteral("Норма") << QStringLiteral("Цена")
            << QStringList{"500.000|0.000", "30.000|0.000", "750.000|0.000"}
            << QStringList{"0.396|0.000", "0.111|0.000", "6.12345|0.00000"};
        QTest::newRow("recalculated into kilograms")
            << QStringList{"bReCalcPrice", "1", "lCodeReCalc", "1"} << QStringLiteral("Норма, кг")
            << QStringLiteral("Цена за 1 кг, руб.") << QStringList{"5.000|0.000", "0.300|0.000", "7.500|0.000"}
            << QStringList{"39.60|0.00", "11.11|0.00", "612.345|0.000"};
        // Koef works the other way round from the coefficients: 5000 * 0.1 = 500 and 0.0396 / 0.1
        // = 0.396. The heading takes the unit's name from Pref.
        QTest::newRow("recalculated into decagrams")
            << QStringList{"bReCalcPrice", "1", "lCodeReCalc", "2"} << QStringLiteral("Норма, дес")
            << QStringLiteral("Цена за 1 дес, руб.") << QStringList{"500.000|0.000", "30.000|0.000", "750.000|0.000"}
            << QStringList{"0.396|0.000", "0.111|0.000", "6.12345|0.00000"};
    }
    void cardUnits()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, normHeading);
        QFETCH(QString, priceHeading);
        QFETCH(QStringList, norms);
        QFETCH(QStringList, prices);
        Fixture f;
        // The units are there for every row, so the row with coefficients 10 also shows that a
        // unit of the same size in the table doesn't get into the heading.
        f.exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (1, 'кг', 0.001), (2, 'дес', 0.1)")
                      .arg(data::quoteName(f.ctx.paths.tables.tbEDI)));
        for (int i = 0; i + 1 < settings.size(); i += 2)
            f.setCalc(settings[i], settings[i + 1]);
        const int id = addDish(f);
        QCOMPARE(f.shown(exportCostingCard(f.ctx, id, kDate, 0, QString())), 1);
        QCOMPARE(f.dialogs.texts(), QStringList());
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(wb.cell("I7").text, normHeading);
        QCOMPARE(wb.cell("J7").text, priceHeading);
        QCOMPARE(wb.cell("L7").text, QStringLiteral("Сумма"));
        const QStringList sums{"198.00", "3.33", "4592.59"};
        for (int i = 0; i < 3; ++i) {
            const int row = 8 + i;
            QCOMPARE(shown(wb.cell(row, 9)), norms.at(i));
            QCOMPARE(shown(wb.cell(row, 10)), prices.at(i));
            QCOMPARE(QString::number(wb.cell(row, 12).number, 'f', 2), sums.at(i));
            // What a reader checks: the shown norm times the shown price is the shown sum.
            const double norm = norms.at(i).section(QLatin1Char('|'), 0, 0).toDouble();
            const double price = prices.at(i).section(QLatin1Char('|'), 0, 0).toDouble();
            QCOMPARE(QString::number(norm * price, 'f', 2), sums.at(i));
        }
    }

    // The fewest decimals that make the check hold; six each when none does.
    void shownDecimals_data()
    {
        QTest::addColumn<double>("norm");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("normDecimals");
        QTest::addColumn<int>("priceDecimals");
        QTest::newRow("even") << 5.0 << 39.6 << 3 << 2;
        QTest::newRow("price of three decimals") << 5.0 << 39.6123 << 3 << 3;
        // 3.3333 * 120 = 399.996 is shown as 400.00, but 3.333 * 120 gives 399.96, so the norm
        // needs its fourth decimal.
        QTest::newRow("norm of four decimals") << 3.3333 << 120.0 << 4 << 2;
        QTest::newRow("no gross mass") << 0.0 << 0.0 << 3 << 2;
    }
    void shownDecimals()
    {
        QFETCH(double, norm);
        QFETCH(double, price);
        QFETCH(int, normDecimals);
        QFETCH(int, priceDecimals);
        // The qualifier is needed: inside the class the plain name finds this slot and not the
        // function under test.
        const ShownDecimals d = costing::shownDecimals(norm, price, norm * price);
        QCOMPARE(d.norm, normDecimals);
        QCOMPARE(d.price, priceDecimals);
    }
};

NORVENA_TEST(CardUnitsTest)
#include "test_card_units.moc"
