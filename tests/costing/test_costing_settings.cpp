/*
 * Checks that what CostingSettings stores is what the costing later reads. The tests write through
 * CostingSettings or straight into the Calc settings, then compare the raw stored text with the
 * results of readCardLayout, readCostingParams, lookupUnitRecalc and globalMarkup. The formatting
 * and stepping of the markup are tested as plain functions, without a context. Tests that touch
 * the units table must call openDatabases before addUnit; the others need the settings alone.
 */
#include "costing/costing_card.h"
#include "costing/costing_figures.h"
#include "costing/costing_settings.h"
#include "fixtures.h"
#include "startup/helpers.h"
#include "test_runner.h"

#include <QTest>

namespace {

// The marker keeps a key that was never stored apart from one stored with an empty text, a
// difference the card texts depend on.
QString stored(testing::TestContext &t, const QString &key)
{
    return t.settings.value(QStringLiteral("Calc"), key).value_or(QStringLiteral("<absent>"));
}

// Needs open databases. The values are bound as parameters; only the table name, which cannot be
// bound, is put into the text, quoted.
void addUnit(testing::TestContext &t, int id, const QString &pref, double koef = 1)
{
    t.exec(1,
           QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (?, ?, ?)")
               .arg(data::quoteName(t.ctx.paths.tables.tbEDI)),
           {id, pref, koef});
}

} // namespace

// Every test makes its own context, so no stored setting carries over from one test or data row to
// the next.
class CostingSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void markupFormat_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // "<none>": not a number
        QTest::newRow("decimal comma") << "12,5"
                                       << "12,50";
        QTest::newRow("whole") << "7"
                               << "7,00";
        // 0.125 is exact in binary, so this row fixes how a tie is rounded: up to 0,13, where
        // rounding to even would give 0,12.
        QTest::newRow("rounded to two decimals") << "0,125"
                                                 << "0,13";
        QTest::newRow("empty is 0") << ""
                                    << "0,00";
        QTest::newRow("no group separator") << "10000"
                                            << "10000,00";
        QTest::newRow("leading comma") << ",5"
                                       << "0,50";
        // The whole text must be a number. It is not cut at the second comma and read as 1,2.
        QTest::newRow("two commas") << "1,2,3"
                                    << "<none>";
        QTest::newRow("letters") << "abc"
                                 << "<none>";
    }
    void markupFormat()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // A text that is no number comes back as an empty optional; the marker lets the table
        // state that case as a string.
        QCOMPARE(costing::formatMarkupText(typed).value_or(QStringLiteral("<none>")), shown);
    }

    // A step is 1 up or down, and a step that would cross a bound ends on it: 0.5 goes down to 0
    // and 9999.5 up to 10000.
    void markupSteps_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("result");
        QTest::newRow("up") << 12.5 << 1 << 13.5;
        QTest::newRow("down") << 12.5 << -1 << 11.5;
        QTest::newRow("down stops at 0") << 0.0 << -1 << 0.0;
        QTest::newRow("down below 1 reaches 0") << 0.5 << -1 << 0.0;
        QTest::newRow("up stops at 10000") << 10000.0 << 1 << 10000.0;
        QTest::newRow("up near the top reaches 10000") << 9999.5 << 1 << 10000.0;
        // A value already above the range is not pulled back to 10000. Up leaves it at 10500, and
        // down takes the normal step to 10499, although that is still out of range.
        QTest::newRow("above the range is not pushed further") << 10500.0 << 1 << 10500.0;
        QTest::newRow("above the range steps down") << 10500.0 << -1 << 10499.0;
    }
    void markupSteps()
    {
        QFETCH(double, value);
        QFETCH(int, direction);
        QFETCH(double, result);
        QCOMPARE(costing::stepMarkup(value, direction), result);
    }

    void cardTextsAreWhatTheCardReads_data()
    {
        QTest::addColumn<QString>("key");
        // The rows come from cardTextKeys, so a new key is tested without a change here, but it
        // also needs an entry in the byKey table of the test.
        for (const QString &key : costing::cardTextKeys())
            QTest::newRow(qPrintable(key)) << key;
    }
    void cardTextsAreWhatTheCardReads()
    {
        QFETCH(QString, key);
        testing::TestContext t;
        costing::CostingSettings s(t.ctx);
        // Maps each settings key to the layout field the card fills from it. A key without an
        // entry gives an empty string.
        const auto text = [&](const costing::CardLayout &l) {
            const QHash<QString, QString> byKey{{"summ100bl", l.total100Label}, {"sale1bl", l.salePriceLabel},
                                                {"out", l.outputLabel},         {"ZavTit", l.managerTitle},
                                                {"EconTit", l.economistTitle},  {"DirTit", l.directorTitle}};
            return byKey.value(key);
        };
        // Absent: both show the same default.
        QCOMPARE(s.cardText(key), text(costing::readCardLayout(t.ctx.settings).layout));
        // Rules out that the two sides agreed only because both were empty.
        QVERIFY(!s.cardText(key).isEmpty());
        s.storeText(key, QStringLiteral("Подпись"));
        QCOMPARE(stored(t, key), QStringLiteral("Подпись"));
        // The layout is read again after storing, which proves that the text reaches the card and
        // not just the settings.
        QCOMPARE(text(costing::readCardLayout(t.ctx.settings).layout), QStringLiteral("Подпись"));
        // An empty text is stored as such and the card writes an empty label.
        s.storeText(key, QString());
        // The key must be present with an empty text. If it were removed instead, the default
        // label would come back on the card.
        QCOMPARE(stored(t, key), QString());
        QCOMPARE(s.cardText(key), QString());
        QCOMPARE(text(costing::readCardLayout(t.ctx.settings).layout), QString());
    }

    void cardTextDefaults()
    {
        // The test above only shows that both readers agree; the wording of the defaults and the
        // order of the keys are fixed here.
        QCOMPARE(costing::cardTextKeys(), (QStringList{"summ100bl", "sale1bl", "out", "ZavTit", "EconTit", "DirTit"}));
        QCOMPARE(costing::cardTextDefault("summ100bl"), QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"));
        QCOMPARE(costing::cardTextDefault("sale1bl"), QStringLiteral("Продажная цена одного блюда"));
        QCOMPARE(costing::cardTextDefault("out"), QStringLiteral("Выход в готовом виде"));
        QCOMPARE(costing::cardTextDefault("ZavTit"), QStringLiteral("Зав. производством"));
        QCOMPARE(costing::cardTextDefault("EconTit"), QStringLiteral("Экономист по ценам"));
        QCOMPARE(costing::cardTextDefault("DirTit"), QStringLiteral("УТВЕРЖДАЮ: Директор"));
    }

    // The stored flag is the reverse of the check box: True means unchecked and False checked.
    // Absent counts as True, and other text, such as 0, as checked.
    void bruttoFlag_data()
    {
        QTest::addColumn<QString>("storedValue"); // "<absent>": nothing stored
        QTest::addColumn<bool>("checked");
        QTest::newRow("absent") << "<absent>" << false;
        QTest::newRow("True") << "True" << false;
        QTest::newRow("False") << "False" << true;
        QTest::newRow("any other text") << "0" << true;
    }
    void bruttoFlag()
    {
        QFETCH(QString, storedValue);
        QFETCH(bool, checked);
        testing::TestContext t;
        if (storedValue != QLatin1String("<absent>"))
            t.settings.setValue("Calc", "boolProcUseInBase", storedValue);
        costing::CostingSettings s(t.ctx);
        QCOMPARE(s.bruttoChecked(), checked);
        // Storing writes the reversed word, so a checked box must leave False behind. Writing the
        // value straight through would flip the box at the next reading.
        s.storeBrutto(true);
        QCOMPARE(stored(t, "boolProcUseInBase"), QStringLiteral("False"));
        s.storeBrutto(false);
        QCOMPARE(stored(t, "boolProcUseInBase"), QStringLiteral("True"));
    }

    void markupIsReadByTheGlobalMarkup()
    {
        testing::TestContext t;
        costing::CostingSettings s(t.ctx);
        QCOMPARE(s.markupBoxText(), QStringLiteral("0,00"));
        // The value is changed behind the existing object, so the box text must be read from the
        // settings at each call and not kept from construction.
        t.settings.setValue("Calc", "GlobalNac", "12,5");
        QCOMPARE(s.markupBoxText(), QStringLiteral("12,50"));
        // Both read the same key, one as text with two decimals and the other as the number 12.5.
        QCOMPARE(startup::globalMarkup(t.ctx.settings), 12.5);
        t.settings.setValue("Calc", "GlobalNac", "");
        QCOMPARE(s.markupBoxText(), QStringLiteral("0,00"));
        t.settings.setValue("Calc", "GlobalNac", "много");
        // A stored text that is no number throws here instead of counting as 0. storedMarkupText
        // returns it unparsed, so the bad value can still be read.
        QVERIFY_THROWS_EXCEPTION(startup::SettingTypeError, s.markupBoxText());
        QCOMPARE(s.storedMarkupText(), QStringLiteral("много"));
    }

    void recalcSwitchIsWhatTheCostingReads_data()
    {
        QTest::addColumn<QString>("storedValue");
        QTest::addColumn<bool>("on");
        QTest::newRow("absent") << "<absent>" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        // Anything stored other than 0 switches the recalculation on, even a word. Storing itself
        // writes 1 or 0, not True or False as the brutto flag does.
        QTest::newRow("other text") << "True" << true;
    }
    void recalcSwitchIsWhatTheCostingReads()
    {
        QFETCH(QString, storedValue);
        QFETCH(bool, on);
        testing::TestContext t;
        if (storedValue != QLatin1String("<absent>"))
            t.settings.setValue("Calc", "bReCalcPrice", storedValue);
        costing::CostingSettings s(t.ctx);
        QCOMPARE(s.recalcOn(), on);
        // The window and the costing read the switch separately, so both are checked against the
        // same stored text.
        QCOMPARE(costing::readCostingParams(t.ctx.settings).params.recalcSwitch, on);
        s.storeRecalc(true);
        QCOMPARE(stored(t, "bReCalcPrice"), QStringLiteral("1"));
        QVERIFY(costing::readCostingParams(t.ctx.settings).params.recalcSwitch);
        s.storeRecalc(false);
        QCOMPARE(stored(t, "bReCalcPrice"), QStringLiteral("0"));
        QVERIFY(!costing::readCostingParams(t.ctx.settings).params.recalcSwitch);
    }

    void recalcUnit()
    {
        testing::TestContext t;
        costing::CostingSettings s(t.ctx);
        QCOMPARE(s.recalcUnit(), 0);
        t.settings.setValue("Calc", "lCodeReCalc", "3");
        QCOMPARE(s.recalcUnit(), 3);
        t.settings.setValue("Calc", "lCodeReCalc", "кг");
        // Letters give 0, the same as no unit chosen, and nothing is thrown. It is
        // readCostingParams that reports such a code as a problem.
        QCOMPARE(s.recalcUnit(), 0);
    }

    void unitsInStoredOrder()
    {
        testing::TestContext t;
        t.openDatabases();
        addUnit(t, 5, "г");
        addUnit(t, 20, "кг");
        addUnit(t, 35, "л");
        costing::CostingSettings s(t.ctx);
        const QList<costing::UnitItem> units = s.units();
        QCOMPARE(units.size(), 3);
        QCOMPARE(units[0].id, 5);
        QCOMPARE(units[1].pref, QStringLiteral("кг"));
        QCOMPARE(units[2].id, 35);
        // Reading the units must leave the registry on index 1, which other code sharing it would
        // notice.
        QCOMPARE(t.ctx.registry.currentIndex(), 1);
    }

    void choosingAUnitStoresItsId()
    {
        testing::TestContext t;
        t.openDatabases();
        addUnit(t, 20, "кг");
        addUnit(t, 50, "г", 0.001);
        costing::CostingSettings s(t.ctx);
        // The index is a position in the displayed list, but the ID of the unit is stored:
        // position 1 is the second row, with ID 50.
        const costing::UnitChoice c = s.chooseUnit(1, {"кг", "г"});
        QCOMPARE(c.kind, costing::UnitChoice::Kind::Stored);
        QCOMPARE(c.id, 50);
        QCOMPARE(stored(t, "lCodeReCalc"), QStringLiteral("50"));
        // The costing finds that unit.
        s.storeRecalc(true);
        // The switch is turned on first, because the lookup gives Off without it whatever unit is
        // stored.
        const costing::CostingParams params = costing::readCostingParams(t.ctx.settings).params;
        QCOMPARE(params.recalcUnit, 50);
        const costing::UnitRecalc unit = costing::lookupUnitRecalc(t.ctx, params);
        QCOMPARE(unit.kind, costing::UnitRecalc::Kind::Apply);
        QCOMPARE(unit.coefficient, 0.001);
    }

    // The displayed list may be older than the table. In the first row the name at position 0
    // still matches, but 2 names stand against 3 units. In the second the counts are equal and
    // only the name at position 2 differs, so neither check is enough alone.
    void modifiedUnitsStoreNothing_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("listCount");
        QTest::newRow("a unit added") << QStringList{"кг", "г"} << 0 << 2;
        QTest::newRow("a unit replaced at that position") << QStringList{"кг", "г", "шт"} << 2 << 3;
    }
    void modifiedUnitsStoreNothing()
    {
        QFETCH(QStringList, list);
        QFETCH(int, index);
        QFETCH(int, listCount);
        testing::TestContext t;
        t.openDatabases();
        addUnit(t, 20, "кг");
        addUnit(t, 25, "г");
        addUnit(t, 27, "л");
        t.settings.setValue("Calc", "lCodeReCalc", "20");
        costing::CostingSettings s(t.ctx);
        const costing::UnitChoice c = s.chooseUnit(index, list);
        QCOMPARE(c.kind, costing::UnitChoice::Kind::Modified);
        QCOMPARE(c.tableCount, 3);
        QCOMPARE(c.listCount, listCount);
        // The earlier choice must survive a refused one.
        QCOMPARE(stored(t, "lCodeReCalc"), QStringLiteral("20"));
    }

    void noUnitsNothingHappens()
    {
        testing::TestContext t;
        t.openDatabases();
        costing::CostingSettings s(t.ctx);
        // An empty table has its own result, although one displayed name against no units would
        // also be a difference in count.
        QCOMPARE(s.chooseUnit(0, {"кг"}).kind, costing::UnitChoice::Kind::NoUnits);
        QCOMPARE(stored(t, "lCodeReCalc"), QStringLiteral("<absent>"));
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    void modifiedMessage()
    {
        // The two numbers at the end stand in the order of the arguments.
        QCOMPARE(costing::unitsModifiedMessage(6, 5),
                 QStringLiteral("База ед. измерений была модифицирована!\nПовторите действие\n6-5"));
    }
};

NORVENA_TEST(CostingSettingsTest)
#include "test_costing_settings.moc"
