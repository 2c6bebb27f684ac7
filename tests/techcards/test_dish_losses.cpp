// A dish's own losses on cooking, kept with its texts, take the place of the settings' defaults in the
// nutrition its cards print; the losses it has not got stay the settings'.
#include "recipes/dish_texts.h"
#include "techcards/tech_card.h"
#include "techcards_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace techcards;
using techtest::Fixture;
using techtest::kDate;

namespace {

// The table that addDishBase ties to the fixture's recipe book below; the texts are stored under
// this name.
const QString kTable = QStringLiteral("bl_sb");
// Must equal the default name in Fixture::addDish, since the texts are stored under the dish's
// name and the card is made for the dish in the menu.
const QString kDish = QStringLiteral("Гуляш со свеклой");

// Raw sums of the three-product dish before any loss.
constexpr double kRawProtein = 11.8, kRawFat = 13.265, kRawCarbohydrates = 3.585;

} // namespace

class DishLossesTest : public QObject {
    Q_OBJECT

private slots:
    void theDishsOwnLosses_data()
    {
        // A null and 0.0 mean different things: null leaves the loss to the settings, while 0.0 is
        // a loss of the dish's own that takes nothing away.
        QTest::addColumn<QVariantList>("own"); // protein, fat, carbohydrates; null: none
        QTest::addColumn<double>("protein");
        QTest::addColumn<double>("fat");
        QTest::addColumn<double>("carbohydrates");
        const QVariant none;
        QTest::newRow("none: the settings'")
            << QVariantList{none, none, none} << techtest::kProtein << techtest::kFat << techtest::kCarbohydrates;
        // The two zeros must win over the defaults of 6 and 12 %, so protein stays 11.8 and fat
        // 13.265; carbohydrates fall to 3.585 * 0.5 = 1.7925.
        QTest::newRow("all three") << QVariantList{0.0, 0.0, 50.0} << kRawProtein << kRawFat << kRawCarbohydrates * 0.5;
        // Each loss is replaced separately: fat becomes 13.265 * 0.8 = 10.612, while protein still
        // loses the default 6 % and gives 11.092.
        QTest::newRow("only fat") << QVariantList{none, 20.0, none} << techtest::kProtein << kRawFat * 0.8
                                  << techtest::kCarbohydrates;
    }
    void theDishsOwnLosses()
    {
        QFETCH(QVariantList, own);
        QFETCH(double, protein);
        QFETCH(double, fat);
        QFETCH(double, carbohydrates);
        Fixture f;
        f.threeProducts();
        f.addDishBase(techtest::kSbornik, kTable);
        recipes::DishTexts texts;
        texts.technology = QStringLiteral("Свеклу отваривают.");
        const auto loss = [](const QVariant &v) {
            return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
        };
        texts.losses = {loss(own[0]), loss(own[1]), loss(own[2])};
        recipes::storeTexts(f.ctx, kTable, kDish, texts);
        // Reading the texts back first tells a fault in storing them from a fault in the card.
        QCOMPARE(recipes::readTexts(f.ctx, kTable, kDish), texts);
        f.addDish();

        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind::Tk, 1, 1, kDate); }), 1);
        const platform::xlsx::Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(wb.cell("A23").text, QStringLiteral("4. Пищевая и энергетическая ценность"));
        QCOMPARE(wb.cell("A25").text, QStringLiteral("На 1 порцию"));
        QCOMPARE(wb.cell("B25").number, protein);
        QCOMPARE(wb.cell("C25").number, fat);
        QCOMPARE(wb.cell("D25").number, carbohydrates);
        // Energy follows from the reduced values with the factors 4, 9 and 4, so a dish's own
        // losses change it too. With the defaults it is 162.4762 kcal.
        QCOMPARE(wb.cell("E25").number, 4 * protein + 9 * fat + 4 * carbohydrates);
        // The next row is per 100 g. The output 150/50 makes 200 g, hence half of the portion.
        QCOMPARE(wb.cell("B26").number, protein / 2);
    }

    // A semi-finished product leaves the kitchen uncooked: its losses are those of Documents\TTKk_prom, none
    // unless set there; a bad value there is told and its default used.
    void semiFinishedProducts_data()
    {
        QTest::addColumn<QString>("dish");
        QTest::addColumn<QString>("fatLoss"); // Documents\TTKk_prom\LossFat; empty: not set
        QTest::addColumn<double>("fat");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("a dish") << "Гуляш со свеклой"
                                << "" << techtest::kFat << QStringList();
        // The dish's name alone marks it as semi-finished. The rows cover the short form and the
        // full word in lower case.
        QTest::newRow("П/ф") << "П/ф гуляш"
                             << "" << kRawFat << QStringList();
        // The 5 % applies to the raw sum in place of the default 12 %: 13.265 * 0.95 = 12.60175.
        QTest::newRow("Полуфабрикат, set") << "полуфабрикат гуляша"
                                           << "5" << kRawFat * 0.95 << QStringList();
        QTest::newRow("a dish, the section set") << "Гуляш со свеклой"
                                                 << "5" << techtest::kFat << QStringList();
        // The default of this section is 0, so after the box the fat is the raw 13.265.
        QTest::newRow("bad value") << "П/ф гуляш"
                                   << "сто" << kRawFat
                                   << QStringList{"Неверное значение настройки Documents\\TTKk_prom\\LossFat: "
                                                  "\"сто\"\nИспользуется значение по умолчанию: 0"};
    }
    void semiFinishedProducts()
    {
        QFETCH(QString, dish);
        QFETCH(QString, fatLoss);
        QFETCH(double, fat);
        QFETCH(QStringList, boxes);
        Fixture f;
        f.threeProducts();
        // An empty column leaves the key out altogether rather than storing an empty text.
        if (!fatLoss.isEmpty())
            f.settings.setValue(QStringLiteral("Documents\\TTKk_prom"), QStringLiteral("LossFat"), fatLoss);
        f.addDish(1, dish);
        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind::Tk, 1, 1, kDate); }), 1);
        QCOMPARE(f.dialogs.texts(), boxes);
        const platform::xlsx::Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(wb.cell("A25").text, QStringLiteral("На 1 порцию"));
        QCOMPARE(wb.cell("C25").number, fat);
        // No row sets LossProtein, so only the kind of dish decides: 11.092 for an ordinary dish,
        // the raw 11.8 for a semi-finished one. The ordinary dishes in the table are those whose
        // names start with "Гуляш".
        QCOMPARE(wb.cell("B25").number, dish.startsWith(QStringLiteral("Гуляш")) ? techtest::kProtein : kRawProtein);
    }
};

NORVENA_TEST(DishLossesTest)
NORVENA_SERVER_TEST(DishLossesTest)

#include "test_dish_losses.moc"
