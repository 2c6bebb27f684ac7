/*
 * Checks how a dish from a dish base gets into the menu: its product lines are scaled to the
 * wanted output, corrected, priced for a point of sale, and then either the whole dish is taken or
 * the model stays as it was. Each test fills its own databases through MenuData, usually with
 * cutletBase first, adds dishes mostly through addDishShown, and then looks at the returned
 * identifier, the recorded dialog boxes and the model. Where a refusal must change nothing, the
 * text from describe is compared before and after. A slot with a matching _data slot runs once for
 * each of its rows.
 */
#include "helper/menu_store_shown.h"
#include "menu/add_dish.h"
#include "menu_data.h"
#include "model/menu_model.h"
#include "startup/settings_store.h"
#include "test_runner.h"

#include <QTest>

using namespace menu;
using platform::Icon;

namespace {

// kBase is the name the menu lines carry, kTable the table the dish is read from. Adding takes
// only the table, so the name has to be found from it.
const QString kBase = QStringLiteral("Сборник рецептур");
const QString kTable = QStringLiteral("bl_a");
const QString kCutlet = QStringLiteral("Котлета");

// Everything a test can tell about the model, in one text.
QString describe(const model::MenuModel &m)
{
    // Entries of the variants and line slots are written separately, so a slot left behind without
    // an entry still changes the text. Net masses and costs are not part of it; a test that cares
    // about them has to check them itself.
    QStringList out;
    for (int v = 1; v <= m.variantCount(); ++v)
        for (const model::DishEntry &e : m.variant(v).dishes)
            out << QStringLiteral("v%1:%2#%3/%4").arg(v).arg(e.name).arg(e.id).arg(e.output);
    // Slots are counted over all variants together, because the identifiers are shared: two dishes
    // in variant 1 and one in variant 2 give slots=3.
    out << QStringLiteral("slots=%1").arg(m.dishCount());
    for (int k = 1; k <= m.dishCount(); ++k)
        for (const model::DishLine &l : m.lines(k))
            out << QStringLiteral("%1:%2=%3").arg(k).arg(l.fullName).arg(l.gross);
    return out.join(QLatin1Char(' '));
}

} // namespace

// Every test makes its own MenuData, so the menu starts empty, identifiers start from 1 and the
// order of the tests does not matter.
class TestAddDish : public QObject {
    Q_OBJECT

    // A base with the dish Котлета 150/50 (beef 100/80, bread 20,5/20), priced 0.5 and 0.1 a gram,
    // two points of sale, and a rule of 20 % for beef at the second.
    void cutletBase(testing::MenuData &d)
    {
        // Masses are given as text with a decimal comma, so 20,5 must be parsed before it is
        // scaled. At point of sale 1, which has no rule, the whole dish costs 0.5 × 100 + 0.1 ×
        // 20.5 = 52.05. The helper stands above the private slots, so Qt Test does not run it as a
        // test.
        d.addDishBase(kBase, kTable);
        d.dish(kTable, kCutlet, QStringLiteral("150/50"), QStringLiteral("401"));
        d.product(kTable, kCutlet, QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("80"),
                  QStringLiteral("Говядина"), QStringLiteral("Говяд."));
        d.product(kTable, kCutlet, QStringLiteral("2"), QStringLiteral("20,5"), QStringLiteral("20"),
                  QStringLiteral("Хлеб пшеничный"));
        d.productRecord(1, QStringLiteral("Говядина"));
        d.productRecord(2, QStringLiteral("Хлеб пшеничный"));
        d.price(1, 0.5);
        d.price(2, 0.1);
        d.pointOfSale(QStringLiteral("Столовая"));
        d.pointOfSale(QStringLiteral("Кафе"));
        d.rule(1, 2, 20);
    }

private slots:
    void scaling_data()
    {
        QTest::addColumn<double>("newOut");
        QTest::addColumn<QString>("out");
        QTest::addColumn<double>("factor");
        // An output written in parts counts as their sum, 150 + 50 = 200, and a requested output
        // of 0 means the dish's own. The factor is the requested output over 200: 100 gives 0.5,
        // 250.5 gives 1.2525. The resulting output text uses a decimal comma.
        QTest::newRow("own output 150/50") << 0.0 << QStringLiteral("200") << 1.0;
        QTest::newRow("to 200") << 200.0 << QStringLiteral("200") << 1.0;
        QTest::newRow("to 100") << 100.0 << QStringLiteral("100") << 0.5;
        QTest::newRow("to 250,5") << 250.5 << QStringLiteral("250,5") << 250.5 / 200.0;
    }
    void scaling()
    {
        QFETCH(double, newOut);
        QFETCH(QString, out);
        QFETCH(double, factor);
        testing::MenuData d;
        cutletBase(d);
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, newOut, 1, 1, QStringLiteral("150/50")), 1);
        QVERIFY2(d.dialogs.boxes.isEmpty(), qPrintable(d.dialogs.texts().join(QLatin1Char('|'))));

        model::MenuModel &m = d.ctx.menu;
        QCOMPARE(m.variant(1).dishes.size(), 1);
        const model::DishEntry &entry = m.variant(1).dishes[0];
        QCOMPARE(entry.name, kCutlet);
        QCOMPARE(entry.output, out);
        QCOMPARE(entry.id, 1);
        QCOMPARE(entry.code, QStringLiteral("401"));
        QCOMPARE(entry.extraMarkup, 0.0);

        QCOMPARE(m.dishCount(), 1);
        const QList<model::DishLine> &lines = m.lines(1);
        QCOMPARE(lines.size(), 2);
        const model::DishLine &beef = lines[0];
        QCOMPARE(beef.productCode, 1);
        QCOMPARE(beef.fullName, QStringLiteral("Говядина"));
        QCOMPARE(beef.shortName, QStringLiteral("Говяд."));
        // QCOMPARE compares doubles with a small relative tolerance, so the expected products need
        // not be multiplied in the same order as in the code under test.
        QCOMPARE(beef.gross, 100 * factor);
        QCOMPARE(beef.net, 80 * factor);
        QCOMPARE(beef.dishName, kCutlet);
        QCOMPARE(beef.output, out);
        QCOMPARE(beef.baseName, kBase);
        // The cost follows the scaled gross mass, not the net one. At factor 0.5 beef costs 0.5 ×
        // 50 = 25 and bread 0.1 × 10.25 = 1.025, which makes 26.025 for the dish.
        QCOMPARE(beef.cost, 0.5 * 100 * factor);
        const model::DishLine &bread = lines[1];
        QCOMPARE(bread.gross, 20.5 * factor);
        QCOMPARE(bread.net, 20 * factor);
        QCOMPARE(bread.cost, 0.1 * 20.5 * factor);
        QCOMPARE(m.dishCost(1), 0.5 * 100 * factor + 0.1 * 20.5 * factor);
    }

    // One numbering serves all variants: adding to variants 1, 2 and 1 gives 1, 2 and 3. The same
    // dish added twice to a variant becomes two entries with lines of their own. In the expected
    // text #3 stands before #2 because describe goes variant by variant.
    void identifiersAcrossVariants()
    {
        testing::MenuData d;
        cutletBase(d);
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 0, 1, 1), 1);
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 0, 2, 1), 2);
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 100, 1, 1), 3);
        QCOMPARE(describe(d.ctx.menu),
                 QStringLiteral("v1:Котлета#1/200 v1:Котлета#3/100 v2:Котлета#2/200 slots=3 1:Говядина=100 "
                                "1:Хлеб пшеничный=20.5 2:Говядина=100 2:Хлеб пшеничный=20.5 3:Говядина=50 "
                                "3:Хлеб пшеничный=10.25"));
    }

    void dishWithoutProductsIsRefused()
    {
        testing::MenuData d;
        cutletBase(d);
        // The header row has a usable output, so the missing product rows are the only ground left
        // for the refusal.
        d.dish(kTable, QStringLiteral("Морс клюквенный"), QStringLiteral("200"));
        const QString empty = describe(d.ctx.menu);
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Морс клюквенный"), kTable, 0, 1, 1), 0);
        QCOMPARE(d.dialogs.boxes.size(), 1);
        QCOMPARE(d.dialogs.last().text, QStringLiteral("В блюде нет продуктов!\nДобавление невозможно"));
        QCOMPARE(d.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(d.dialogs.last().icon, Icon::None);
        QCOMPARE(describe(d.ctx.menu), empty);
        QVERIFY(d.ctx.menu.isEmpty());
        // The next dish still gets identifier 1.
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 0, 2, 1), 1);
        // A refusal with dishes in the menu gives no slot away either.
        const QString one = describe(d.ctx.menu);
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Морс клюквенный"), kTable, 0, 1, 1), 0);
        QCOMPARE(describe(d.ctx.menu), one);
        // One dish is held, so the next identifier is 2; a slot used up by the refusal would have
        // made it 3.
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 0, 1, 1), 2);
    }

    // Adding shows nothing itself: the refusal, or the point of sale that is not in the list, comes back to the
    // caller, who shows it.
    void problemsComeBackToTheCaller()
    {
        testing::MenuData d;
        cutletBase(d);
        d.dish(kTable, QStringLiteral("Морс клюквенный"), QStringLiteral("200"));
        // Called without the helper, so a recorded box could only come from the core itself; the
        // last line of the test checks that there is none.
        const menu::AddedDish refused = menu::addDishToMenu(d.ctx, QStringLiteral("Морс клюквенный"), kTable, 0, 1, 1);
        QCOMPARE(refused.id, 0);
        QCOMPARE(refused.problems, startup::Problems{startup::Problem::note(
                                       QStringLiteral("В блюде нет продуктов!\nДобавление невозможно"))});
        const menu::AddedDish added = menu::addDishToMenu(d.ctx, kCutlet, kTable, 0, 1, 1);
        QCOMPARE(added.id, 1);
        QVERIFY(added.problems.isEmpty());
        startup::Problems problems;
        // The list has two points of sale, so position 7 lies outside it. The function answers -1
        // and puts the message into the list it was given.
        QCOMPARE(menu::pointOfSaleAt(d.ctx, 7, problems), -1);
        QCOMPARE(problems, startup::Problems{startup::Problem::note(
                               QStringLiteral("Ошибка, точка реализации отсутствует в списке"))});
        QVERIFY(d.dialogs.boxes.isEmpty());
    }

    void missingHeader_data()
    {
        QTest::addColumn<QVariant>("out");
        // The invalid QVariant means that no header row is written at all; the second row writes a
        // header whose output is a null string. Both must end in the same refusal.
        QTest::newRow("no header row") << QVariant();
        QTest::newRow("empty output") << QVariant(QString());
    }
    void missingHeader()
    {
        QFETCH(QVariant, out);
        testing::MenuData d;
        cutletBase(d);
        if (out.isValid())
            d.dish(kTable, QStringLiteral("Плов"), out);
        // A product row is there in both cases, so the refusal for a dish without products cannot
        // be the one that appears.
        d.product(kTable, QStringLiteral("Плов"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("8"),
                  QStringLiteral("Говядина"));
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Плов"), kTable, 0, 1, 1), 0);
        QCOMPARE(d.dialogs.boxes.size(), 1);
        QCOMPARE(d.dialogs.last().text,
                 QStringLiteral("Ошибка в блюде.\nВозможно для данной рецептуры не указан выход"));
        QCOMPARE(d.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(d.dialogs.last().icon, Icon::None);
        QVERIFY(d.ctx.menu.isEmpty());
        QCOMPARE(d.ctx.menu.variant(1).dishes.size(), 0);
    }

    void outputFromTheTreeText()
    {
        testing::MenuData d;
        cutletBase(d);
        d.dish(kTable, QStringLiteral("Компот"), QStringLiteral("0"));
        d.product(kTable, QStringLiteral("Компот"), QStringLiteral("2"), QStringLiteral("50"), QStringLiteral("50"),
                  QStringLiteral("Хлеб пшеничный"));
        // The header's output is 0, so the output shown in the tree takes its place as the base:
        // 125 out of 250 is a factor of 0.5, and the gross mass of 50 becomes 25. No box appears,
        // since the output was found in the end.
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Компот"), kTable, 125, 1, 1, QStringLiteral("250")), 1);
        QVERIFY(d.dialogs.boxes.isEmpty());
        QCOMPARE(d.ctx.menu.variant(1).dishes[0].output, QStringLiteral("125"));
        QCOMPARE(d.ctx.menu.lines(1)[0].gross, 25.0);
    }

    void outputCannotBeFound_data()
    {
        QTest::addColumn<QString>("treeText"); // the output the tree shows for the dish
        // Zero, no text and text that is not a number are all useless as a base for scaling, and
        // each is refused in the same way.
        QTest::newRow("tree shows 0") << QStringLiteral("0");
        QTest::newRow("tree shows no output") << QString();
        QTest::newRow("tree shows text") << QStringLiteral("стакан");
    }
    void outputCannotBeFound()
    {
        QFETCH(QString, treeText);
        testing::MenuData d;
        cutletBase(d);
        d.dish(kTable, QStringLiteral("Компот"), QStringLiteral("0"));
        d.product(kTable, QStringLiteral("Компот"), QStringLiteral("2"), QStringLiteral("50"), QStringLiteral("50"),
                  QStringLiteral("Хлеб пшеничный"));
        // Neither the header nor the tree gives an output to scale from, so the dish is refused
        // even though its product row is good and no particular output was requested.
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Компот"), kTable, 0, 1, 1, treeText), 0);
        QCOMPARE(d.dialogs.boxes.size(), 1);
        // The parts of this message are separated by \r, unlike the \n of the other refusals, and
        // the comparison is exact.
        QCOMPARE(d.dialogs.last().text,
                 QStringLiteral("Невозможно определить выход данной рецептуры\rfrmMenu\rAdd_Bludo_To_Menu\rКод: 0"));
        QCOMPARE(d.dialogs.last().title, QStringLiteral("Норвена"));
        QCOMPARE(d.dialogs.last().icon, Icon::Critical);
        QVERIFY(d.ctx.menu.isEmpty());
    }

    void badValuesOfTheDishBase_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("fault");
        // Each row spoils one field of the second product, and the fault quotes the raw value. An
        // empty field is an error and not a zero, and digits followed by other text, as in "5 г",
        // are not cut down to the number. Plain literals may fill the QString columns because
        // QTestData converts them from UTF-8.
        QTest::newRow("gross not a number") << "3"
                                            << "много"
                                            << "5"
                                            << "масса брутто \"много\" не является числом";
        QTest::newRow("gross empty") << "3"
                                     << ""
                                     << "5"
                                     << "масса брутто \"\" не является числом";
        QTest::newRow("net not a number") << "3"
                                          << "5"
                                          << "5 г"
                                          << "масса нетто \"5 г\" не является числом";
        QTest::newRow("code not a number") << "3а"
                                           << "5"
                                           << "5"
                                           << "код продукта \"3а\" не является числом";
        QTest::newRow("code empty") << ""
                                    << "5"
                                    << "5"
                                    << "код продукта \"\" не является числом";
    }
    void badValuesOfTheDishBase()
    {
        QFETCH(QString, kod);
        QFETCH(QString, gross);
        QFETCH(QString, net);
        QFETCH(QString, fault);
        testing::MenuData d;
        cutletBase(d);
        // A good dish goes in first, so the final comparison also shows that dishes already in the
        // menu survive the refusal.
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 0, 1, 1), 1);
        // The first line would raise a gross-mass report; the bad line stops the dish before any report.
        d.dish(kTable, QStringLiteral("Пюре"), QStringLiteral("200"));
        d.product(kTable, QStringLiteral("Пюре"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("4"),
                  QStringLiteral("Хлеб пшеничный"));
        d.product(kTable, QStringLiteral("Пюре"), kod, gross, net, QStringLiteral("Картофель"));
        const QString before = describe(d.ctx.menu);
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Пюре"), kTable, 0, 1, 1), 0);
        // Exactly one box: the zero gross mass of the first product must not be reported for a
        // dish that is not added.
        QCOMPARE(d.dialogs.boxes.size(), 1);
        // The number in the message is the place of the product in the dish, not its code: the
        // spoiled line is the second one, while its code is 3 in the rows where the code is good.
        QCOMPARE(d.dialogs.last().text, QStringLiteral("Ошибка в блюде \"Пюре\", продукт 2 \"Картофель\":\n") + fault +
                                            QStringLiteral("\nДобавление невозможно"));
        QCOMPARE(d.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(d.dialogs.last().icon, Icon::Critical);
        QCOMPARE(describe(d.ctx.menu), before);
    }

    void headerOutputNotANumber()
    {
        testing::MenuData d;
        cutletBase(d);
        // The header is present and its output is not empty, so this is a different refusal from
        // the one in missingHeader: the message quotes the value, and names no product because the
        // fault is in the header.
        d.dish(kTable, QStringLiteral("Пюре"), QStringLiteral("порция"));
        d.product(kTable, QStringLiteral("Пюре"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("4"),
                  QStringLiteral("Хлеб пшеничный"));
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Пюре"), kTable, 0, 1, 1), 0);
        QCOMPARE(d.dialogs.texts(),
                 QStringList{QStringLiteral(
                     "Ошибка в блюде \"Пюре\":\nвыход \"порция\" не является числом\nДобавление невозможно")});
        QVERIFY(d.ctx.menu.isEmpty());
    }

    void zeroGrossMass_data()
    {
        QTest::addColumn<QString>("net");
        QTest::addColumn<double>("mass");
        QTest::addColumn<QStringList>("texts");
        const QString report = QStringLiteral("Для компонента:Лук репчатый\nзакладка по брутто равна нулю, калькуляция "
                                              "невозможна!\r\r\rКод: 0");
        // With a net mass of 35.5 the gross mass takes that value, a second box says so, and the
        // line costs 0.2 × 35.5 = 7.1. With a net mass of 0 there is nothing to take over: only
        // the report appears, and the line stays at mass 0 and cost 0.
        QTest::newRow("net 35,5") << QStringLiteral("35,5") << 35.5
                                  << QStringList{report, QStringLiteral("Масса брутто приравнена к массе нетто!")};
        QTest::newRow("net 0") << QStringLiteral("0") << 0.0 << QStringList{report};
    }
    void zeroGrossMass()
    {
        QFETCH(QString, net);
        QFETCH(double, mass);
        QFETCH(QStringList, texts);
        testing::MenuData d;
        cutletBase(d);
        d.dish(kTable, QStringLiteral("Зажарка"), QStringLiteral("100"));
        d.product(kTable, QStringLiteral("Зажарка"), QStringLiteral("5"), QStringLiteral("0"), net,
                  QStringLiteral("Лук репчатый"));
        d.productRecord(5, QStringLiteral("Лук репчатый"));
        d.price(5, 0.2);
        // A zero gross mass is reported but does not refuse the dish, although the text speaks of
        // an impossible calculation: identifier 1 is returned in both rows.
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Зажарка"), kTable, 0, 1, 1), 1);
        QCOMPARE(d.dialogs.texts(), texts);
        QCOMPARE(d.dialogs.boxes[0].title, QStringLiteral("Норвена"));
        QCOMPARE(d.dialogs.boxes[0].icon, Icon::Critical);
        // The second box exists only in the row where the net mass replaced the gross one, so
        // reading boxes[1] without this check would run past the list in the other.
        if (texts.size() > 1) {
            QCOMPARE(d.dialogs.boxes[1].title, QStringLiteral("Калькуляция"));
            QCOMPARE(d.dialogs.boxes[1].icon, Icon::Information);
        }
        const model::DishLine &line = d.ctx.menu.lines(1)[0];
        QCOMPARE(line.gross, mass);
        QCOMPARE(line.net, mass);
        QCOMPARE(line.cost, 0.2 * mass);
    }

    void seasonalCorrection_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QVariant>("retention");
        QTest::addColumn<double>("gross");
        QTest::addColumn<bool>("reported");
        // For a seasonal product the gross mass is worked out from the net mass and the retention
        // of the current month in per cent: 40 / 0.80 = 50 replaces the written 53.3. An empty or
        // zero retention cannot be divided by, so the written mass stays and a report appears.
        QTest::newRow("March 80") << 3 << QVariant(80.0) << 50.0 << false;
        QTest::newRow("March empty") << 3 << QVariant() << 53.3 << true;
        QTest::newRow("March 0") << 3 << QVariant(0.0) << 53.3 << true;
        QTest::newRow("retention of another month") << 4 << QVariant(80.0) << 53.3 << true;
    }
    void seasonalCorrection()
    {
        QFETCH(int, month);
        QFETCH(QVariant, retention);
        QFETCH(double, gross);
        QFETCH(bool, reported);
        testing::MenuData d;
        cutletBase(d);
        d.dish(kTable, QStringLiteral("Пюре"), QStringLiteral("200"));
        d.product(kTable, QStringLiteral("Пюре"), QStringLiteral("7"), QStringLiteral("53,3"), QStringLiteral("40"),
                  QStringLiteral("Картофель"));
        // The retention goes into the March column in every row; month only moves today. In April
        // the correction therefore finds no value, and the 80 stored for March must not be used
        // instead.
        d.productRecord(7, QStringLiteral("Картофель"), 1, 3, retention);
        d.price(7, 0.03);
        d.ctx.today = [month] { return QDate(2024, month, 15); };
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Пюре"), kTable, 0, 1, 1), 1);
        const model::DishLine &line = d.ctx.menu.lines(1)[0];
        QCOMPARE(line.gross, gross);
        QCOMPARE(line.net, 40.0);
        QCOMPARE(line.cost, 0.03 * gross); // the cost follows the gross mass the line is issued in
        // The report is a warning only: the dish was added with identifier 1 whether or not it
        // appears.
        if (reported) {
            QCOMPARE(d.dialogs.texts(), QStringList{QStringLiteral("Для продукта: Картофель\nИмеется нулевое значение "
                                                                   "выхода\rfrmMenu\rAdd_Bludo_To_Menu\rКод: 0")});
            QCOMPARE(d.dialogs.last().title, QStringLiteral("Норвена"));
        } else {
            QVERIFY(d.dialogs.boxes.isEmpty());
        }
    }

    void productNotInTheProductsTableIsNotSeasonal()
    {
        testing::MenuData d;
        cutletBase(d);
        d.dish(kTable, QStringLiteral("Пюре"), QStringLiteral("200"));
        // Code 99 has no record in the products table, so there is no seasonal flag to find. The
        // written gross mass of 53,3 stays, and no retention report is raised.
        d.product(kTable, QStringLiteral("Пюре"), QStringLiteral("99"), QStringLiteral("53,3"), QStringLiteral("40"),
                  QStringLiteral("Картофель"));
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Пюре"), kTable, 0, 1, 1), 1);
        QVERIFY(d.dialogs.boxes.isEmpty());
        const model::DishLine &line = d.ctx.menu.lines(1)[0];
        QCOMPARE(line.gross, 53.3);
        QCOMPARE(line.cost, 0.0); // no price row: the line costs nothing
    }

    void grossReportsComeBeforeRetentionReports()
    {
        testing::MenuData d;
        cutletBase(d);
        d.dish(kTable, QStringLiteral("Рагу"), QStringLiteral("200"));
        // The potato comes first but has only a retention report, while the onion after it has
        // both kinds. If the reports followed the lines one by one, the potato's would open the
        // list; the expected order needs the gross masses of the whole dish to be reported first.
        d.product(kTable, QStringLiteral("Рагу"), QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("8"),
                  QStringLiteral("Картофель"));
        d.product(kTable, QStringLiteral("Рагу"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("5"),
                  QStringLiteral("Лук репчатый"));
        // Both products are flagged seasonal with month left at 0, so productRecord writes no
        // retention and each of them raises a report.
        d.productRecord(7, QStringLiteral("Картофель"), 1);
        d.productRecord(5, QStringLiteral("Лук репчатый"), 1);
        d.ctx.today = [] { return QDate(2024, 3, 1); };
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Рагу"), kTable, 0, 1, 1), 1);
        const QStringList texts = d.dialogs.texts();
        // Two boxes for the onion's gross mass, then one retention report for each product in the
        // order of the lines.
        QCOMPARE(texts.size(), 4);
        QVERIFY(texts[0].startsWith(QStringLiteral("Для компонента:Лук репчатый\n")));
        QCOMPARE(texts[1], QStringLiteral("Масса брутто приравнена к массе нетто!"));
        QVERIFY(texts[2].startsWith(QStringLiteral("Для продукта: Картофель\n")));
        QVERIFY(texts[3].startsWith(QStringLiteral("Для продукта: Лук репчатый\n")));
    }

    void pointOfSaleRule()
    {
        testing::MenuData d;
        cutletBase(d);
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 0, 1, 1), 1); // no rule at Столовая
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 0, 1, 2), 2); // 20 % for beef at Кафе
        const double plain = d.ctx.menu.lines(1)[0].cost;
        const double marked = d.ctx.menu.lines(2)[0].cost;
        QCOMPARE(plain, 50.0);
        // The rule of 20 % raises beef from 50 to 60. Bread has no rule at Кафе, so the next check
        // expects the same 2.05 at both points of sale.
        QCOMPARE(marked, 1.2 * plain);
        QCOMPARE(d.ctx.menu.lines(2)[1].cost, d.ctx.menu.lines(1)[1].cost);
        // No point of sale (-1): no rule applies.
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 0, 1, -1), 3);
        // -1 is also what pointOfSaleAt returns for a position outside the list, so a dish added
        // after such a failure is priced without a rule.
        QCOMPARE(d.ctx.menu.lines(3)[0].cost, plain);
    }

    void pointOfSaleByPosition()
    {
        testing::MenuData d;
        d.pointOfSale(QStringLiteral("Старая"));
        d.pointOfSale(QStringLiteral("Столовая"));
        d.pointOfSale(QStringLiteral("Кафе"));
        // Removing the first row makes positions and identifiers differ: positions 1 and 2 now
        // hold identifiers 2 and 3, so a position returned as if it were an identifier would be
        // noticed. The table named here has to be the one pointOfSale() inserts into.
        d.exec(1, QStringLiteral("DELETE FROM dt103 WHERE l1 = 'Старая'"));
        QCOMPARE(testing::pointOfSaleShown(d.ctx, 1), 2);
        QCOMPARE(testing::pointOfSaleShown(d.ctx, 2), 3);
        QVERIFY(d.dialogs.boxes.isEmpty());
        // Positions count from 1, and two points of sale are left, so 0 and 3 are the nearest
        // positions outside the list on either side.
        for (int position : {0, 3}) {
            // Cleared on each pass, so that texts() holds only the box of the current position.
            d.dialogs.clear();
            QCOMPARE(testing::pointOfSaleShown(d.ctx, position), -1);
            QCOMPARE(d.dialogs.texts(), QStringList{QStringLiteral("Ошибка, точка реализации отсутствует в списке")});
            QCOMPARE(d.dialogs.last().title, QStringLiteral("Калькуляция"));
            QCOMPARE(d.dialogs.last().icon, Icon::None);
        }
    }

    void apostrophesInNames()
    {
        testing::MenuData d;
        // Apostrophes stand in the table name, the base name and the dish name, which reach SQL in
        // different ways: a table name cannot be bound as a parameter and must be quoted, while
        // the fixture binds the dish name as a value.
        const QString table = QStringLiteral("bl_o'k");
        d.addDishBase(QStringLiteral("Кухня д'Артаньяна"), table);
        d.dish(table, QStringLiteral("Салат 'Весна'"), QStringLiteral("150"));
        d.product(table, QStringLiteral("Салат 'Весна'"), QStringLiteral("1"), QStringLiteral("30"),
                  QStringLiteral("25"), QStringLiteral("Капуста"));
        d.productRecord(1, QStringLiteral("Капуста"));
        d.price(1, 0.1);
        QCOMPARE(testing::addDishShown(d.ctx, QStringLiteral("Салат 'Весна'"), table, 0, 1, -1), 1);
        QVERIFY(d.dialogs.boxes.isEmpty());
        QCOMPARE(d.ctx.menu.lines(1)[0].baseName, QStringLiteral("Кухня д'Артаньяна"));
        // 30 × 0.1 = 3: both the price and the lines were found in spite of the apostrophes.
        QCOMPARE(d.ctx.menu.lines(1)[0].cost, 3.0);
    }

    void pricingFailureLeavesTheModel()
    {
        testing::MenuData d;
        cutletBase(d);
        QCOMPARE(testing::addDishShown(d.ctx, kCutlet, kTable, 0, 1, 1), 1);
        const QString before = describe(d.ctx.menu);
        // Pricing reads this setting as a number, so text in it makes the call throw. Unlike a bad
        // value in the dish base, this does not come back as a problem with identifier 0; the
        // exception passes through the helper, and the model must still be unchanged.
        d.ctx.settings.saveAt(startup::section::Calc, QStringLiteral("GlobalNac"), QStringLiteral("много"));
        QVERIFY_THROWS_EXCEPTION(startup::SettingTypeError, testing::addDishShown(d.ctx, kCutlet, kTable, 0, 2, 1));
        QCOMPARE(describe(d.ctx.menu), before);
        // MenuData sets up two variants, so variant 3 does not exist. The setting is still spoiled
        // here, so getting ModelError and not SettingTypeError shows that the variant is checked
        // before the dish is priced.
        QVERIFY_THROWS_EXCEPTION(model::ModelError, testing::addDishShown(d.ctx, kCutlet, kTable, 0, 3, 1));
        QCOMPARE(describe(d.ctx.menu), before);
    }
};

// The .moc include below is needed because a class with Q_OBJECT is declared in a .cpp file, so
// its generated meta-object code has to be compiled together with it.
NORVENA_TEST(TestAddDish)
NORVENA_SERVER_TEST(TestAddDish)
#include "test_add_dish.moc"
