// The price correction of a dish: the typed sale price sets its extra markup.
#include "costing/costing_card.h"
#include "costing/menu_export.h"
#include "costing/menu_window_commands.h"
#include "costing/price_correction.h"
#include "costing/workbook_helpers.h"
#include "costing_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace costing;
using costingtest::errReport;
using costingtest::Fixture;
using costingtest::kDate;

// Checks how a typed sale price becomes a dish's extra markup, computed as price / cost * 100 -
// 100. Each test builds its own Fixture, puts dishes into its menu model, queues an answer where
// one is wanted, and calls correctPrice() on the fixture's context. The outcome is then read from
// three places: the returned result, the recorded dialog boxes and the entry left in the menu. The
// answer has to be queued before the call, because correctPrice() takes it from the queue while it
// runs.
class PriceCorrectionTest : public QObject {
    Q_OBJECT

    static model::DishEntry &entry(Fixture &f, int variant, int position)
    {
        // Positions count from 1 and the list from 0. The reference leads into the live menu, so a
        // later read sees what correctPrice() wrote.
        return f.ctx.menu.variant(variant).dishes[position - 1];
    }

private slots:
    // Cost 40, no markup, answer 45: markup 12,5; the card and the menu show it.
    void forty_to_fortyFive()
    {
        Fixture f;
        // The tea takes the first position, so the borsch is second and a change to the wrong dish
        // would show.
        f.addDish(1, QStringLiteral("Чай"), {{QStringLiteral("Чай"), 0.002, 1}});
        const int id = f.addBorsch(1);
        f.dialogs.inputs.enqueue(QStringLiteral("45"));
        QCOMPARE(correctPrice(f.ctx, 1, 2), CorrectionResult::Changed);
        QCOMPARE(f.dialogs.boxes.size(), 1);
        const auto &box = f.dialogs.boxes[0];
        QCOMPARE(box.kind, platform::RecordingDialogs::Box::Input);
        QCOMPARE(box.text, QStringLiteral("Введите стоимость готового изделия:"));
        QCOMPARE(box.title, QStringLiteral("Корректировка цены"));
        QCOMPARE(box.defaultText, QStringLiteral("40,00"));
        // 45 / 40 * 100 - 100 = 12.5.
        QCOMPARE(entry(f, 1, 2).extraMarkup, 12.5);
        QCOMPARE(entry(f, 1, 1).extraMarkup, 0.0);

        QCOMPARE(formatFixed2(model::MenuModel::salePrice(entry(f, 1, 2).extraMarkup, f.ctx.menu.dishCost(id))),
                 QStringLiteral("45,00"));
        f.dialogs.clear();
        QCOMPARE(writeCostingCards(f.ctx, 1, 2, kDate), 1);
        const platform::xlsx::Workbook card = f.writtenWorkbook(0);
        QCOMPARE(card.cell("A12").text, QStringLiteral("Наценка (12,5%):"));
        // L12 holds the markup for 100 dishes: 12.5 % of 40 is 5, times 100 is 500. L13 below it
        // is the price of one dish.
        QCOMPARE(card.cell("L12").number, 500.0);
        QCOMPARE(card.cell("L13").number, 45.0);

        // Each command starts its own stand-in, so the menu is its first file.
        QCOMPARE(f.shown(exportMenu(f.ctx, kDate)), 1);
        QCOMPARE(f.written().size(), 1);
        QCOMPARE(f.writtenWorkbook(0).cell(12, 10).text, QStringLiteral("45,00"));
    }

    // Answers and what becomes of the markup (cost 50, markup 10 before: current price 55).
    void answers_data()
    {
        QTest::addColumn<QVariant>("answer"); // invalid: Cancel
        // The enum travels as an int and is cast back for the comparison, so the column needs no
        // metatype for CorrectionResult.
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("markup");
        QTest::addColumn<QString>("message");
        // 45 / 50 * 100 - 100 = -10: a price below cost is accepted and gives a negative markup.
        QTest::newRow("45: markup -10") << QVariant(QStringLiteral("45")) << int(CorrectionResult::Changed) << -10.0
                                        << "";
        QTest::newRow("decimal comma") << QVariant(QStringLiteral("57,5")) << int(CorrectionResult::Changed) << 15.0
                                       << "";
        // Confirming the current price still counts as Changed, although the markup stays 10.
        QTest::newRow("same price") << QVariant(QStringLiteral("55,00")) << int(CorrectionResult::Changed) << 10.0
                                    << "";
        QTest::newRow("letters") << QVariant(QStringLiteral("сорок")) << int(CorrectionResult::NotANumber) << 10.0
                                 << errReport(QStringLiteral("Цена может быть указана только числом!"));
        // The text overflows a double to infinity, which is refused as not being a number at all.
        QTest::newRow("infinite") << QVariant(QStringLiteral("1e999")) << int(CorrectionResult::NotANumber) << 10.0
                                  << errReport(QStringLiteral("Цена может быть указана только числом!"));
        QTest::newRow("decimal point") << QVariant(QStringLiteral("57.5")) << int(CorrectionResult::Changed) << 15.0
                                       << "";
        // U+2212 is read as a minus sign, so the text is the number -5 and fails as a price, not
        // as a number.
        QTest::newRow("Unicode minus") << QVariant(QStringLiteral("−5")) << int(CorrectionResult::NotAPrice) << 10.0
                                       << errReport(QStringLiteral("Цена должна быть больше нуля!"));
        QTest::newRow("negative") << QVariant(QStringLiteral("-5")) << int(CorrectionResult::NotAPrice) << 10.0
                                  << errReport(QStringLiteral("Цена должна быть больше нуля!"));
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << int(CorrectionResult::NotAPrice) << 10.0
                              << errReport(QStringLiteral("Цена должна быть больше нуля!"));
        // The typed number is finite, but its markup would be about 2e308, above the largest
        // double of about 1.8e308.
        QTest::newRow("1e308") << QVariant(QStringLiteral("1e308")) << int(CorrectionResult::NotAPrice) << 10.0
                               << errReport(QStringLiteral("Цена слишком велика!"));
        QTest::newRow("minus alone") << QVariant(QStringLiteral("−")) << int(CorrectionResult::NotANumber) << 10.0
                                     << errReport(QStringLiteral("Цена может быть указана только числом!"));
        // The grouping space is skipped: 1234.5 / 50 * 100 - 100 = 2369.
        QTest::newRow("grouped") << QVariant(QStringLiteral("1 234,5")) << int(CorrectionResult::Changed)
                                 << (1234.5 / 50 * 100 - 100) << "";
        // A QVariant holding an empty string is still valid, so this row queues an empty answer,
        // unlike the next one. Both end as Cancelled.
        QTest::newRow("empty") << QVariant(QString()) << int(CorrectionResult::Cancelled) << 10.0 << "";
        QTest::newRow("cancel") << QVariant() << int(CorrectionResult::Cancelled) << 10.0 << "";
    }
    void answers()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, result);
        QFETCH(double, markup);
        QFETCH(QString, message);
        Fixture f;
        // The last number of each ingredient is its cost in the dish: 20 + 30 = 50, and the markup
        // of 10 % makes the current price 55.
        f.addDish(1, QStringLiteral("Суп"), {{QStringLiteral("Вода"), 0.3, 20}, {QStringLiteral("Мясо"), 0.1, 30}}, 10);
        if (answer.isValid())
            f.dialogs.inputs.enqueue(answer.toString());
        else
            f.dialogs.inputs.enqueue(std::nullopt);
        QCOMPARE(int(correctPrice(f.ctx, 1, 1)), result);
        // The prompt is filled before the answer is read, so each row expects the same default.
        QCOMPARE(f.dialogs.boxes[0].defaultText, QStringLiteral("55,00"));
        // The markup comes out of a division, so it is compared within a tolerance.
        QVERIFY(qAbs(entry(f, 1, 1).extraMarkup - markup) < 1e-9);
        QStringList texts;
        // messages() leaves out the input box, so an accepted or cancelled answer must give an
        // empty list here.
        for (const auto &box : f.messages())
            texts << box.text;
        QCOMPARE(texts, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A dish that costs nothing: no markup reaches a price; told so, no input box, nothing changes.
    void zeroCost()
    {
        Fixture f;
        // The markup starts at 7, not 0, so that an unwanted reset would be noticed.
        f.addDish(1, QStringLiteral("Вода"), {{QStringLiteral("Вода"), 0.2, 0}}, 7);
        // This answer must stay unused: the single box recorded below is a message, not an input.
        f.dialogs.inputs.enqueue(QStringLiteral("10"));
        QCOMPARE(correctPrice(f.ctx, 1, 1), CorrectionResult::ZeroCost);
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].kind, platform::RecordingDialogs::Box::Message);
        QCOMPARE(f.dialogs.boxes[0].text, QStringLiteral("Стоимость сырьевого набора блюда равна нулю.\n"
                                                         "Цену нельзя получить наценкой, она не изменена."));
        QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("Корректировка цены"));
        QCOMPARE(entry(f, 1, 1).extraMarkup, 7.0);

        // The typed-price entry point refuses the same way.
        model::DishEntry &dish = entry(f, 1, 1);
        QCOMPARE(applyTypedPrice(dish, 0, QStringLiteral("10")).result, CorrectionResult::ZeroCost);
        QCOMPARE(dish.extraMarkup, 7.0);
        // With a cost of 0 the formula would divide by zero, so the function returns an empty
        // optional.
        QVERIFY(!markupForPrice(10, 0).has_value());
    }

    // A dish that is not in the variant named, or a variant the menu does not have.
    void entryNotFound_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("dish");
        // Dish 1 exists, but in variant 1: a dish is looked up within the variant named.
        QTest::newRow("another variant") << 2 << 1;
        QTest::newRow("unknown dish") << 1 << 2;
        QTest::newRow("unknown variant") << 3 << 1;
    }
    void entryNotFound()
    {
        QFETCH(int, variant);
        QFETCH(int, dish);
        Fixture f;
        f.addBorsch(1);
        QCOMPARE(correctPrice(f.ctx, variant, dish), CorrectionResult::NotFound);
        // The list holds the error alone, so no price was asked for before the lookup failed.
        QCOMPARE(f.dialogs.texts(), QStringList{errReport(QStringLiteral("Рецептура не обнаружена в массиве!"))});
    }

    // 12.3 + 7.7 = 20, and 10 % more is 22, offered as "22,00". No answer is queued, which the
    // recording dialogs treat as Cancel.
    void defaultAnswerHasTwoDecimals()
    {
        Fixture f;
        f.addDish(1, QStringLiteral("Суп"), {{QStringLiteral("а"), 0.1, 12.3}, {QStringLiteral("б"), 0.1, 7.7}}, 10);
        QCOMPARE(correctPrice(f.ctx, 1, 1), CorrectionResult::Cancelled);
        QCOMPARE(f.dialogs.boxes[0].defaultText, QStringLiteral("22,00"));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included after the
// class definition.
NORVENA_TEST(PriceCorrectionTest)
NORVENA_SERVER_TEST(PriceCorrectionTest)
#include "test_price_correction.moc"
