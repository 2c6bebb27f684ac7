// The figures of a costing card, computed from the product lines and the costing parameters.
#include "costing/costing_figures.h"
#include "costing_fixture.h"
#include "data/connection_registry.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

#include <cmath>

using namespace costing;
using costingtest::Fixture;

// Most tests here build a dish with Fixture, read the parameters, look up the recalculation unit
// and hand both to computeCostingFigures. QCOMPARE on doubles is a fuzzy comparison, so the
// expected values may be written as formulas, but a comparison with 0.0 still has to hold exactly.
class CostingFiguresTest : public QObject {
    Q_OBJECT

    static CostingFigures figuresOf(Fixture &f, int id, double sv, const QString &code = QString())
    {
        // The settings are read afresh on each call, so a test must store its settings before it
        // calls this. The problems of the reading are dropped here; a test that cares about them
        // reads the parameters itself.
        const CostingParamsReading params = readCostingParams(f.ctx.settings);
        const UnitRecalc unit = lookupUnitRecalc(f.ctx, params.params);
        return computeCostingFigures(f.ctx.menu.lines(id), params.params, unit, costingtest::kDate, sv, code);
    }

private slots:
    // No costing setting stored: kilograms, norm = gross mass * 100 / 1000, unit price = cost / gross mass * 1000,
    // the sum starts at 0.
    void threeLinesWithoutMarkup()
    {
        Fixture f;
        const int id = f.addBorsch(1, 0, QStringLiteral("17"));
        // Read separately from figuresOf, because the defaults and the empty problem list are not
        // visible in the finished figures.
        const CostingParamsReading params = readCostingParams(f.ctx.settings);
        QVERIFY(params.problems.isEmpty());
        QCOMPARE(params.params.priceCoefficient, 1.0);
        QCOMPARE(params.params.normCoefficient, 1.0);
        QCOMPARE(params.params.startSum, 0);
        // With kilograms set, the norm is divided by 1000 and the unit price multiplied by 1000,
        // although both coefficients stay 1.
        QVERIFY(params.params.kilograms);
        QVERIFY(!params.params.recalcWanted());

        const CostingFigures c = figuresOf(f, id, 0, QStringLiteral("17"));
        QCOMPARE(c.dishName, QStringLiteral("Борщ"));
        QCOMPARE(c.dishCode, QStringLiteral("17"));
        QCOMPARE(c.date, costingtest::kDate);
        QCOMPARE(int(c.lines.size()), 3);
        QCOMPARE(c.lines[0].number, 1);
        QCOMPARE(c.lines[2].number, 3);
        QCOMPARE(c.lines[1].name, QStringLiteral("Капуста"));
        QCOMPARE(c.unit, QStringLiteral("кг"));
        QCOMPARE(c.lines[0].norm, 0.05 * 100 / 1000);
        QCOMPARE(*c.lines[0].unitPrice, 10 / 0.05 * 1000);
        QCOMPARE(*c.lines[2].unitPrice, 22 / 0.08 * 1000);
        // The line cost is for one dish and sum100 is for a hundred: 8 * 100 = 800. In the same
        // way the raw sum 10 + 8 + 22 = 40 becomes 4000 in total100.
        QCOMPARE(c.lines[1].sum100, 800.0);
        QCOMPARE(c.rawSum, 40.0);
        QCOMPARE(c.total100, 4000.0);
        QVERIFY(!c.hasMarkup());
        QCOMPARE(c.markupAmount, 0.0);
        // The sale price is for one dish, not for a hundred, so without markup it equals rawSum.
        QCOMPARE(c.salePrice, 40.0);
        QCOMPARE(c.output, QStringLiteral("250"));
    }

    void markupTwelveAndAHalf()
    {
        Fixture f;
        const int id = f.addBorsch(1, 12.5);
        // The 12.5 goes both to the fixture's dish and to the calculation, yet it counts once:
        // 4000 * 12.5 / 100 = 500 for a hundred dishes, and 40 * 1.125 = 45 for one. Adding the
        // two would give 25 percent and a price of 50.
        const CostingFigures c = figuresOf(f, id, 12.5);
        QVERIFY(c.hasMarkup());
        QCOMPARE(c.total100, 4000.0);
        QCOMPARE(c.markupPercent, 12.5);
        QCOMPARE(c.markupAmount, 500.0);
        QCOMPARE(c.salePrice, 45.0);
    }

    // Stored parameters and what they do to the first line (gross 0,05, cost 10) and the sum. Without a stored
    // coefficient the card states kilograms; with one, the coefficients as stored (a bad one counts as 1).
    void parameters_data()
    {
        QTest::addColumn<QStringList>("settings"); // key, value, key, value ...
        QTest::addColumn<double>("norm");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("rawSum");
        QTest::addColumn<QStringList>("problemKeys");

        QTest::newRow("empty dKoefPrice: kilograms")
            << QStringList{"dKoefPrice", ""} << 0.005 << 200000.0 << 40.0 << QStringList();
        // One stored coefficient switches off the kilograms for both figures: the norm becomes
        // 0.05 * 100 = 5 and the price 10 / 0.05 * 1.5 = 300. The text uses a decimal comma.
        QTest::newRow("dKoefPrice 1,5") << QStringList{"dKoefPrice", "1,5"} << 5.0 << 300.0 << 40.0 << QStringList();
        // The norm is divided by its coefficient, 5 / 2 = 2.5, while the price is multiplied by
        // its own, which is 1 here.
        QTest::newRow("dKoefNorm 2") << QStringList{"dKoefNorm", "2"} << 2.5 << 200.0 << 40.0 << QStringList();
        // dSumm is no coefficient, so the kilograms stay. It is the value the sum starts from: 5 +
        // 40 = 45.
        QTest::newRow("dSumm 5") << QStringList{"dSumm", "5"} << 0.005 << 200000.0 << 45.0 << QStringList();
        // The start sum is a whole number, rounded before the line costs are added; without
        // rounding the result would be 44.6.
        QTest::newRow("dSumm 4,6 rounds to 5")
            << QStringList{"dSumm", "4,6"} << 0.005 << 200000.0 << 45.0 << QStringList();
        // Unit 0 means that no unit is chosen. The switch alone then changes nothing, and this is
        // not reported as a problem.
        QTest::newRow("recalculation with unit 0")
            << QStringList{"bReCalcPrice", "1", "lCodeReCalc", "0"} << 0.005 << 200000.0 << 40.0 << QStringList();
        // A zero here would be a divisor, so it is refused and 1 is used. The key still counts as
        // stored, which is why the result is 5 and 200 and not the kilogram figures 0.005 and
        // 200000.
        QTest::newRow("dKoefNorm 0") << QStringList{"dKoefNorm", "0"} << 5.0 << 200.0 << 40.0
                                     << QStringList{"Calc\\dKoefNorm"};
        QTest::newRow("dKoefPrice 0") << QStringList{"dKoefPrice", "0"} << 5.0 << 200.0 << 40.0
                                      << QStringList{"Calc\\dKoefPrice"};
        QTest::newRow("dKoefPrice letters")
            << QStringList{"dKoefPrice", "abc"} << 5.0 << 200.0 << 40.0 << QStringList{"Calc\\dKoefPrice"};
        // Infinity has to be refused like a text that is no number: dividing by it would give a
        // norm of 0 without any sign of an error.
        QTest::newRow("dKoefNorm inf") << QStringList{"dKoefNorm", "inf"} << 5.0 << 200.0 << 40.0
                                       << QStringList{"Calc\\dKoefNorm"};
        // A bad start sum falls back to 0 and leaves the kilograms alone, unlike a bad
        // coefficient.
        QTest::newRow("dSumm letters") << QStringList{"dSumm", "много"} << 0.005 << 200000.0 << 40.0
                                       << QStringList{"Calc\\dSumm"};
        // A unit code that is no number leaves the price as it is without recalculation, but it is
        // reported, unlike unit 0.
        QTest::newRow("lCodeReCalc letters") << QStringList{"bReCalcPrice", "1", "lCodeReCalc", "кг"} << 0.005
                                             << 200000.0 << 40.0 << QStringList{"Calc\\lCodeReCalc"};
        // The keys are compared as a list, so their order matters too: the norm coefficient is
        // reported before the start sum.
        QTest::newRow("two bad keys") << QStringList{"dKoefNorm", "x", "dSumm", "y"} << 5.0 << 200.0 << 40.0
                                      << QStringList{"Calc\\dKoefNorm", "Calc\\dSumm"};
    }
    void parameters()
    {
        QFETCH(QStringList, settings);
        QFETCH(double, norm);
        QFETCH(double, price);
        QFETCH(double, rawSum);
        QFETCH(QStringList, problemKeys);
        Fixture f;
        // Settings come as key and value pairs and must all be stored before readCostingParams
        // runs below.
        for (int i = 0; i + 1 < settings.size(); i += 2)
            f.setCalc(settings[i], settings[i + 1]);
        const int id = f.addBorsch();

        const CostingParamsReading params = readCostingParams(f.ctx.settings);
        QStringList keys;
        for (const SettingProblem &p : params.problems) {
            keys << p.key;
            // The message names the key and says what is used instead.
            QVERIFY2(p.message.contains(p.key), qPrintable(p.message));
            QVERIFY2(p.message.contains(QStringLiteral("Используется значение по умолчанию")), qPrintable(p.message));
        }
        QCOMPARE(keys, problemKeys);

        const CostingFigures c = figuresOf(f, id, 0);
        QCOMPARE(c.lines[0].norm, norm);
        // QVERIFY leaves the test function when it fails, so the optional is not dereferenced
        // without a value on the next line.
        QVERIFY(c.lines[0].unitPrice.has_value());
        QCOMPARE(*c.lines[0].unitPrice, price);
        QCOMPARE(c.rawSum, rawSum);
        // With a markup of 0 the sale price repeats the raw sum, the start sum included.
        QCOMPARE(c.salePrice, rawSum);
    }

    void problemMessageText()
    {
        // The full text is fixed here, with the stored value in quotes and the default on a second
        // line; the table test above looks only for the key and one phrase.
        Fixture f;
        f.setCalc(QStringLiteral("dKoefNorm"), QStringLiteral("abc"));
        const CostingParamsReading params = readCostingParams(f.ctx.settings);
        QCOMPARE(params.problems.size(), 1);
        QCOMPARE(params.problems[0].message, QStringLiteral("Неверное значение настройки Calc\\dKoefNorm: \"abc\"\n"
                                                            "Используется значение по умолчанию: 1"));
    }

    // A line without gross mass has no unit price; nothing else about the card suffers.
    void grossMassZero()
    {
        Fixture f;
        const int id = f.addDish(1, QStringLiteral("Салат"),
                                 {{QStringLiteral("Соль"), 0, 0.5}, {QStringLiteral("Огурец"), 0.1, 6}});
        const CostingFigures c = figuresOf(f, id, 10);
        // Cost divided by a gross mass of 0 has no finite result, so the price is left out. The
        // cost still counts: 0.5 * 100 = 50 in the line, 0.5 + 6 = 6.5 in the sum, and 6.5 * 1.1 =
        // 7.15 with the markup.
        QVERIFY(!c.lines[0].unitPrice.has_value());
        QCOMPARE(c.lines[0].norm, 0.0);
        QCOMPARE(c.lines[0].sum100, 50.0);
        QCOMPARE(*c.lines[1].unitPrice, 60000.0);
        QCOMPARE(c.rawSum, 6.5);
        QVERIFY(std::isfinite(c.salePrice));
        QCOMPARE(c.salePrice, 7.15);
    }

    // The unit recalculation: p / Koef * kP when exactly one unit has the chosen ID.
    void unitRecalculation_data()
    {
        QTest::addColumn<QString>("unitCode");
        QTest::addColumn<QString>("switchText");
        QTest::addColumn<QString>("priceCoefficient");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("price"); // of line 1; -1: no price

        // The recalculation starts from the price without the kilogram factor: 10 / 0.05 = 200,
        // then 200 / 1000 = 0.2. Starting from 200000 would give 200.
        QTest::newRow("Koef 1000") << "3"
                                   << "1"
                                   << "" << int(UnitRecalc::Kind::Apply) << 0.2;
        // The price coefficient enters once in the unit price and again in the recalculation: 200
        // * 2 = 400, then 400 / 1000 * 2 = 0.8.
        QTest::newRow("kP applied twice") << "3"
                                          << "1"
                                          << "2" << int(UnitRecalc::Kind::Apply) << 0.8;
        QTest::newRow("switch off: kilograms") << "3"
                                               << "0"
                                               << "" << int(UnitRecalc::Kind::Off) << 200000.0;
        // A missing unit counts as no recalculation, whereas a unit that exists with an unusable
        // Koef takes the price away.
        QTest::newRow("no such unit: kilograms") << "9"
                                                 << "1"
                                                 << "" << int(UnitRecalc::Kind::Off) << 200000.0;
        QTest::newRow("Koef 0") << "4"
                                << "1"
                                << "" << int(UnitRecalc::Kind::Unusable) << -1.0;
        QTest::newRow("Koef empty") << "5"
                                    << "1"
                                    << "" << int(UnitRecalc::Kind::Unusable) << -1.0;
    }
    void unitRecalculation()
    {
        QFETCH(QString, unitCode);
        QFETCH(QString, switchText);
        QFETCH(QString, priceCoefficient);
        QFETCH(int, kind);
        QFETCH(double, price);
        Fixture f;
        const QString units = data::quoteName(f.ctx.paths.tables.tbEDI);
        f.exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (3, 'т', 1000)").arg(units));
        f.exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (4, 'x', 0)").arg(units));
        // NULL and 0 are stored differently but must both end as Unusable, since neither can be
        // divided by.
        f.exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (5, 'y', NULL)").arg(units));
        f.setCalc(QStringLiteral("bReCalcPrice"), switchText);
        f.setCalc(QStringLiteral("lCodeReCalc"), unitCode);
        f.setCalc(QStringLiteral("dKoefPrice"), priceCoefficient);
        const int id = f.addBorsch();

        const CostingParamsReading params = readCostingParams(f.ctx.settings);
        // The steps of figuresOf are written out here because the test also checks the kind of the
        // looked-up unit.
        const UnitRecalc unit = lookupUnitRecalc(f.ctx, params.params);
        QCOMPARE(int(unit.kind), kind);
        const CostingFigures c =
            computeCostingFigures(f.ctx.menu.lines(id), params.params, unit, costingtest::kDate, 0, QString());
        // Goes over all the lines, so a division by a zero Koef cannot slip through as infinity in
        // a line that is not compared below.
        for (const CostingLine &line : c.lines) {
            QVERIFY(std::isfinite(line.norm));
            QVERIFY(std::isfinite(line.sum100));
            if (line.unitPrice)
                QVERIFY(std::isfinite(*line.unitPrice));
        }
        if (price < 0) {
            QVERIFY(!c.lines[0].unitPrice.has_value());
        } else {
            QVERIFY(c.lines[0].unitPrice.has_value());
            QCOMPARE(*c.lines[0].unitPrice, price);
        }
        QCOMPARE(c.total100, 4000.0); // line costs are never recalculated
    }

    // A dish keeps its own lines whatever its position in the ration.
    void linesOfTheDishIdentifier()
    {
        Fixture f;
        f.addBorsch(1);
        // Only this dish may be counted. Its single line costs 3; the borsch added before it would
        // give 40 and the tea added after it 1.
        const int second = f.addDish(2, QStringLiteral("Каша"), {{QStringLiteral("Крупа"), 0.06, 3}});
        f.addDish(1, QStringLiteral("Чай"), {{QStringLiteral("Чай"), 0.002, 1}});
        const CostingFigures c = figuresOf(f, second, 0);
        QCOMPARE(c.dishName, QStringLiteral("Каша"));
        QCOMPARE(int(c.lines.size()), 1);
        QCOMPARE(c.rawSum, 3.0);
    }
};

NORVENA_TEST(CostingFiguresTest)
NORVENA_SERVER_TEST(CostingFiguresTest)
#include "test_costing_figures.moc"
