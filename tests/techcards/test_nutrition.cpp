// The nutrition of products as stored beside the products table, and the nutrition of a dish.
#include "techcards/dish_nutrition.h"
#include "techcards/tech_card.h"
#include "techcards_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace techcards;
using techtest::Fixture;

class NutritionTest : public QObject {
    Q_OBJECT

private slots:
    void storedValuesReadBack()
    {
        Fixture f;
        QVERIFY(!readNutrition(f.ctx, 3));
        f.nutrition(3, 1.5, 0.1, 8.8);
        f.nutrition(17, 0.8, 72.5, 1.3, 662);
        const auto beet = readNutrition(f.ctx, 3);
        QVERIFY(beet);
        // The missing energy is read back as missing and not as the computed number, so kcal()
        // works it out from the three values on each call.
        QCOMPARE(*beet, (Nutrition{1.5, 0.1, 8.8, std::nullopt}));
        // Energy not typed: 4 * 1.5 + 9 * 0.1 + 4 * 8.8.
        QCOMPARE(beet->kcal(), 42.1);
        // The typed energy wins over the computed one, which would be 4 * 0.8 + 9 * 72.5 + 4 * 1.3
        // = 660.9.
        QCOMPARE(readNutrition(f.ctx, 17)->kcal(), 662.0);
        QCOMPARE(readAllNutrition(f.ctx).size(), 2);

        // Stored again in place; none removes them.
        f.nutrition(3, 1.6, 0.1, 8.8);
        QCOMPARE(readNutrition(f.ctx, 3)->protein, 1.6);
        storeNutrition(f.ctx, 3, std::nullopt);
        QVERIFY(!readNutrition(f.ctx, 3));
        QCOMPARE(readAllNutrition(f.ctx).keys(), QList<int>({17}));
    }

    void badValuesAreRefused_data()
    {
        QTest::addColumn<double>("protein");
        QTest::addColumn<double>("fat");
        QTest::addColumn<double>("carbohydrates");
        // A double column cannot hold "no value", so -0.0 is used for it. It compares equal to 0,
        // and only its sign bit tells it apart; the test asks for both, because -5.0 has the sign
        // bit set as well.
        QTest::addColumn<double>("kcal");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative protein")
            << -1.0 << 0.0 << 0.0 << -0.0 << "Содержание белков не может быть отрицательным";
        QTest::newRow("negative fat") << 1.0 << -0.5 << 0.0 << -0.0 << "Содержание жиров не может быть отрицательным";
        QTest::newRow("negative carbohydrates")
            << 1.0 << 0.0 << -2.0 << -0.0 << "Содержание углеводов не может быть отрицательным";
        QTest::newRow("negative energy") << 1.0 << 0.0 << 2.0 << -5.0
                                         << "Содержание энергии не может быть отрицательным";
        // Each value is allowed alone; the sum of 110 g is what breaks the rule.
        QTest::newRow("over 100 g") << 40.0 << 40.0 << 30.0 << -0.0
                                    << "Белков, жиров и углеводов вместе больше 100 г на 100 г продукта";
        // 99 g of fat keeps within the 100 g limit, so only the typed 950 kcal can be the reason
        // for the refusal.
        QTest::newRow("over 900 kcal") << 0.0 << 99.0 << 0.0 << 950.0
                                       << "Энергетическая ценность больше 900 ккал на 100 г продукта";
    }
    void badValuesAreRefused()
    {
        QFETCH(double, protein);
        QFETCH(double, fat);
        QFETCH(double, carbohydrates);
        QFETCH(double, kcal);
        QFETCH(QString, message);
        Fixture f;
        // Good values are stored first, so the last check can show that a refused store leaves the
        // earlier record as it was.
        f.nutrition(5, 1.4, 0, 8.2);
        // kcal -0.0 in the table stands for "not typed"
        const std::optional<double> typed = std::signbit(kcal) && kcal == 0 ? std::nullopt : std::optional(kcal);
        try {
            storeNutrition(f.ctx, 5, Nutrition{protein, fat, carbohydrates, typed});
            QFAIL("not refused");
        } catch (const NutritionError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(*readNutrition(f.ctx, 5), (Nutrition{1.4, 0, 8.2, std::nullopt}));
    }

    // A product file made before the table: no product has values, and the first store makes it.
    void aFileWithoutTheTable()
    {
        Fixture f;
        // Base 2 holds the products, and the nutrition table lies beside them. Without it both
        // reads must give an empty result instead of an error.
        f.exec(2, QStringLiteral("DROP TABLE Nutrition"));
        QVERIFY(!readNutrition(f.ctx, 3));
        QVERIFY(readAllNutrition(f.ctx).isEmpty());
        f.nutrition(3, 1.5, 0.1, 8.8);
        QCOMPARE(readNutrition(f.ctx, 3)->carbohydrates, 8.8);
    }

    // Every product of the demo kitchen has its values, and they are plausible.
    void theDemoProductsHaveValues()
    {
        Fixture f;
        f.loadDemoData();
        // Read in full before base 2 is selected, so the loop below looks codes up in memory and
        // runs no other query while it walks the records.
        const QHash<int, Nutrition> all = readAllNutrition(f.ctx);
        f.ctx.registry.select(QStringLiteral("2"));
        f.ctx.registry.requireQuery(QStringLiteral("SELECT Код FROM dt010"));
        int products = 0;
        f.ctx.registry.forEachRecord([&] {
            ++products;
            const int code = f.ctx.registry.field(QStringLiteral("Код")).toInt();
            // Inside the lambda a failed check leaves only the lambda, so the walk goes on to the
            // next product.
            QVERIFY2(all.contains(code), qPrintable(QString::number(code)));
            QVERIFY(nutritionError(all.value(code)).isEmpty());
        });
        // Every product was found in the hash above, so equal counts also prove that no values are
        // stored for a code without a product. This relies on the codes being unique.
        QCOMPARE(all.size(), products);
        QCOMPARE(all.value(17), (Nutrition{0.8, 72.5, 1.3, 662}));
    }
};

class DishNutritionTest : public QObject {
    Q_OBJECT

private slots:
    void threeProductsWithLosses()
    {
        Fixture f;
        f.threeProducts();
        const int id = f.addDish();
        // Default-constructed losses are 6, 12 and 9 %, the ones the fixture's hand-computed
        // figures are based on.
        const DishNutrition d = dishNutrition(f.ctx.menu.lines(id), readAllNutrition(f.ctx), CookingLosses{});
        QVERIFY(d.missing.isEmpty());
        QVERIFY(d.portion && d.per100g);
        // Both parts of the output 150/50 count, and this sum is the divisor for the values per
        // 100 g.
        QCOMPARE(d.output, 200.0);
        QCOMPARE(d.portion->protein, techtest::kProtein);
        QCOMPARE(d.portion->fat, techtest::kFat);
        QCOMPARE(d.portion->carbohydrates, techtest::kCarbohydrates);
        // From the reduced values, not from the butter's typed 662 kcal.
        QCOMPARE(d.portion->kcal, techtest::kKcal);
        QCOMPARE(d.per100g->protein, techtest::kProtein / 2);
        QCOMPARE(d.per100g->kcal, techtest::kKcal / 2);
    }

    void lossesFromTheSettings_data()
    {
        QTest::addColumn<QString>("protein");
        QTest::addColumn<QString>("fat");
        QTest::addColumn<QString>("carbohydrates");
        QTest::addColumn<double>("expectedProtein");
        QTest::addColumn<double>("expectedFat");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("defaults") << QString() << QString() << QString() << 11.092 << 11.6732 << QStringList();
        // Zero is a valid loss and must not be taken for "not set": the raw sums 11.8 and 13.265
        // stay as they are.
        QTest::newRow("none") << "0"
                              << "0"
                              << "0" << 11.8 << 13.265 << QStringList();
        // A decimal comma is accepted: 10,5 % leaves 11.8 * 0.895 = 10.561 g of protein, and 20 %
        // leaves 10.612 g of fat.
        QTest::newRow("comma") << "10,5"
                               << "20"
                               << "0" << 11.8 * 0.895 << 13.265 * 0.8 << QStringList();
        // All three entries are refused for different reasons: no number, a loss of the whole 100
        // %, and a negative loss. Each falls back to its own default, so the results equal those
        // of the first row.
        QTest::newRow("not a number") << "много"
                                      << "100"
                                      << "-1" << 11.092 << 11.6732
                                      << QStringList({"Documents\\TTKk\\LossProtein", "Documents\\TTKk\\LossFat",
                                                      "Documents\\TTKk\\LossCarbohydrates"});
    }
    void lossesFromTheSettings()
    {
        QFETCH(QString, protein);
        QFETCH(QString, fat);
        QFETCH(QString, carbohydrates);
        QFETCH(double, expectedProtein);
        QFETCH(double, expectedFat);
        QFETCH(QStringList, problems);
        Fixture f;
        const QString section = QStringLiteral("Documents\\TTKk");
        // The protein column decides for all three keys, so a row must fill in either all of them
        // or none.
        if (!protein.isEmpty()) {
            f.settings.setValue(section, QStringLiteral("LossProtein"), protein);
            f.settings.setValue(section, QStringLiteral("LossFat"), fat);
            f.settings.setValue(section, QStringLiteral("LossCarbohydrates"), carbohydrates);
        }
        const CookingLossesReading r = readCookingLosses(f.ctx.settings);
        QStringList keys;
        for (const auto &p : r.problems)
            keys.append(p.key);
        // Compares the order too: the problems come as protein, fat, carbohydrates.
        QCOMPARE(keys, problems);
        // Only the last row has problems, so the message can be written out with that row's text
        // "много".
        if (!problems.isEmpty())
            QCOMPARE(r.problems[0].message,
                     QStringLiteral("Неверное значение настройки Documents\\TTKk\\LossProtein: \"много\"\n"
                                    "Используется значение по умолчанию: 6"));
        f.threeProducts();
        const int id = f.addDish();
        const DishNutrition d = dishNutrition(f.ctx.menu.lines(id), readAllNutrition(f.ctx), r.losses);
        QCOMPARE(d.portion->protein, expectedProtein);
        QCOMPARE(d.portion->fat, expectedFat);
    }

    // A product without values: the dish has no figures, and the product is named once.
    void aProductWithoutValues()
    {
        Fixture f;
        f.nutrition(11, 18.6, 16.0, 0);
        // Only the beef has values. Beet appears twice to show that it is named once, and the salt
        // has code 0 and no product name, so the name on its line must be used instead.
        const int id = testing::addDish(
            f.ctx.menu, 1, {QStringLiteral("Борщ"), techtest::kSbornik, QStringLiteral("250"), 0, QString()},
            {{3, QStringLiteral("Свекла столовая"), QStringLiteral("Свекла"), 50, 40, 0},
             {11, QStringLiteral("Говядина 1 категории"), QStringLiteral("Говядина"), 80, 60, 0},
             {0, QString(), QStringLiteral("Соль"), 2, 2, 0},
             {3, QStringLiteral("Свекла столовая"), QStringLiteral("Свекла"), 10, 8, 0}});
        const DishNutrition d = dishNutrition(f.ctx.menu.lines(id), readAllNutrition(f.ctx), CookingLosses{});
        // Beef alone would give a sum, but a partial figure would look like the dish's real one,
        // so both results stay empty.
        QVERIFY(!d.portion);
        QVERIFY(!d.per100g);
        // The names keep the order in which the lines first mention them.
        QCOMPARE(d.missing, QStringList({QStringLiteral("Свекла столовая"), QStringLiteral("Соль")}));
        QCOMPARE(missingNutritionText(d.missing),
                 QStringLiteral("нет данных о пищевой ценности: Свекла столовая, Соль"));
    }

    void outputs_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<double>("grams");
        QTest::addColumn<QString>("forTen");
        QTest::newRow("150/50") << "150/50" << 200.0 << "1500/500";
        // Both separators split the output, and the scaled text is put together with "/" whichever
        // was typed: 100\150 is 250 g and gives 1000/1500 for ten portions.
        QTest::newRow("backslash") << "100\\150" << 250.0 << "1000/1500";
        QTest::newRow("single") << "250" << 250.0 << "2500";
        // The comma is a decimal sign here and not a separator: 12.5 g times ten gives 125,
        // without a fraction.
        QTest::newRow("comma") << "12,5" << 12.5 << "125";
        QTest::newRow("empty") << "" << 0.0 << "";
        // A text that is no number counts as 0 g and gives an empty text for the portions, the
        // same as an empty output.
        QTest::newRow("not a number") << "порция" << 0.0 << "";
    }
    void outputs()
    {
        QFETCH(QString, output);
        QFETCH(double, grams);
        QFETCH(QString, forTen);
        QCOMPARE(outputGrams(output), grams);
        QCOMPARE(outputForPortions(output, 10), forTen);
    }
};

NORVENA_TEST(NutritionTest)
NORVENA_SERVER_TEST(NutritionTest)
NORVENA_TEST(DishNutritionTest)

#include "test_nutrition.moc"
