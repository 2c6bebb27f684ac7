// A seasonal product from the dish base to paper: its line is costed on the month's gross mass, so the card's
// Норма x Цена is its Сумма, the requirement's quantity x price is its sum, the re-costing of unchanged prices
// changes nothing, and a stored menu loaded again gives the same figures as the menu it was composed as.
#include "costing/costing_card.h"
#include "costing/menu_recost.h"
#include "costing/product_requirement.h"
#include "costing_fixture.h"
#include "data/connection_registry.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

using namespace costing;
using platform::xlsx::Workbook;

namespace {

const QString kTable = QStringLiteral("bl_sezon");
const QDate kJanuary(2027, 1, 15);
const QString kDateText = QStringLiteral("15.01.2027");

// Пюре (output 250): potatoes 53,4 g gross, 40 g net, seasonal with a January retention of 67 %, bought at
// 34,50 a kilogram with 10 % of its own markup; onion 12 g gross, 10 g net at 30 a kilogram.
constexpr double kPotatoPrice = 34.5 * 1.1 * 0.001; // 0.03795 a gram, 37,95 a kilogram
constexpr double kPotatoGross = 40 / 0.67;          // 59,70149... g: what January's retention needs for 40 g net
constexpr double kOnionPrice = 0.03;
constexpr double kOnionGross = 12;
constexpr int kPortions = 500;

class SeasonalFixture : public costingtest::Fixture {
public:
    SeasonalFixture() : Fixture({QStringLiteral("Основное")})
    {
        ctx.today = [] { return kJanuary; };
        addDishBase(QStringLiteral("Сезонные блюда"), kTable);
        const QString prod = data::quoteName(ctx.paths.tables.tbProd);
        exec(2, QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Потери1, Потери12) VALUES (1, 'Картофель', "
                               "'Картофель продовольственный', 1, 67, 80)")
                    .arg(prod));
        exec(2, QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72) VALUES (2, 'Лук', 'Лук репчатый', 0)").arg(prod));
        exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (1, 'кг', 0.001)")
                    .arg(data::quoteName(ctx.paths.tables.tbEDI)));
        exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (1, 'Столовая')")
                    .arg(data::quoteName(ctx.paths.tables.tbReal)));
        const QString prices = data::quoteName(ctx.paths.tables.tbProdCalc);
        exec(1, QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price, Nac, EdI) VALUES (1, 1, 34.5, 10, 1), "
                               "(2, 1, 30, NULL, 1)")
                    .arg(prices));
        const QString bl = data::quoteName(kTable);
        exec(3,
             QStringLiteral("INSERT INTO %1 (l1, l2, l3, l13, l15) VALUES ('Пюре', '250', '7', '0', 'bld')").arg(bl));
        exec(3, QStringLiteral("INSERT INTO %1 (l1, l14, l15, l17, l18, l20, l21) VALUES "
                               "('Пюре', '1', 'pro', '53,4', '40', 'Картофель', 'Картофель продовольственный'), "
                               "('Пюре', '2', 'pro', '12', '10', 'Лук', 'Лук репчатый')")
                    .arg(bl));
    }

    // The dish as the user adds it; returns its identifier.
    int addPuree() { return menu::addDishToMenu(ctx, QStringLiteral("Пюре"), kTable, 0, 1, 1); }

    // Stores variant 1 and loads it back into the menu.
    void storeAndLoad()
    {
        QCOMPARE(menu::storeVariant(ctx, kDateText, 1, 1), menu::StoreResult::Stored);
        ctx.menu.reset(ctx.menuVariants);
        QStringList names;
        QVERIFY(menu::loadStoredMenu(ctx, kDateText, 1, names).has_value());
    }
};

// What a user reads of the dish: its card's lines and total, its requirement rows and its re-costing.
struct Figures {
    QList<QList<double>> cardLines; // Норма, Цена, Сумма of each line
    double cardTotal = 0;
    QList<QList<double>> requirement; // quantity, price, sum of each product
    double requirementTotal = 0;
    double oldPrice = 0, newPrice = 0;
};

Figures figuresOf(SeasonalFixture &f, int dishId)
{
    Figures r;
    if (!f.shown(exportCostingCard(f.ctx, dishId, kJanuary, 0, QString())))
        qFatal("no card written");
    const Workbook card = Workbook::open(f.written().last());
    for (int row = 8; row <= 9; ++row)
        r.cardLines.append({card.cell(row, 9).number, card.cell(row, 10).number, card.cell(row, 12).number});
    r.cardTotal = card.cell(10, 12).number;
    const ProductRequirement req = productRequirement(f.ctx, f.ctx.menu, {{dishId, kPortions}});
    for (const RequirementProduct &p : req.products)
        r.requirement.append({p.quantity, p.unitPrice.value_or(-1), p.sum});
    r.requirementTotal = req.total;
    const MenuRecost recost = recostMenu(f.ctx, f.ctx.menu, 1);
    r.oldPrice = recost.dishes.at(0).oldPrice;
    r.newPrice = recost.dishes.at(0).newPrice;
    return r;
}

qint64 cents(double value)
{
    return qRound64(value * 100);
}

} // namespace

class SeasonalCostingTest : public QObject {
    Q_OBJECT

private slots:
    // The line as it enters the menu: the month's gross mass and the cost on it.
    void theLineIsCostedOnTheMonthsGrossMass()
    {
        SeasonalFixture f;
        QCOMPARE(f.addPuree(), 1);
        QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.texts().join(u'|')));
        const model::DishLine &potato = f.ctx.menu.lines(1)[0];
        QCOMPARE(potato.gross, kPotatoGross);
        QCOMPARE(potato.net, 40.0);
        QCOMPARE(potato.cost, kPotatoPrice * kPotatoGross); // 2,2656... for one portion
        QCOMPARE(f.ctx.menu.lines(1)[1].cost, kOnionPrice * kOnionGross);
        QCOMPARE(f.ctx.menu.dishCost(1), kPotatoPrice * kPotatoGross + kOnionPrice * kOnionGross);
    }

    // Every figure of the card, the requirement and the re-costing, composed and after storing and loading;
    // the card in kilograms, in grams by its coefficients, or recalculated into kilograms as the costing settings
    // allow.
    void everyDocumentAgrees_data()
    {
        QTest::addColumn<QStringList>("settings"); // key, value, key, value ...
        QTest::addColumn<double>("cardUnit");      // grams in the card's unit
        QTest::newRow("per kilogram") << QStringList() << 1000.0;
        QTest::newRow("per gram") << QStringList{"dKoefNorm", "1", "dKoefPrice", "1"} << 1.0;
        QTest::newRow("recalculated into kilograms") << QStringList{"bReCalcPrice", "1", "lCodeReCalc", "1"} << 1000.0;
    }
    void everyDocumentAgrees()
    {
        QFETCH(QStringList, settings);
        QFETCH(double, cardUnit);
        SeasonalFixture f;
        for (int i = 0; i + 1 < settings.size(); i += 2)
            f.setCalc(settings[i], settings[i + 1]);
        QCOMPARE(f.addPuree(), 1);
        const Figures composed = figuresOf(f, 1);

        // The card: Норма for 100 portions, the product's own price, and Норма x Цена = Сумма on every line.
        QCOMPARE(composed.cardLines.size(), 2);
        QCOMPARE(composed.cardLines[0][0], kPotatoGross * 100 / cardUnit);     // 5970,149 g or 5,970 kg
        QCOMPARE(composed.cardLines[0][1], kPotatoPrice * cardUnit);           // 0,03795 or 37,95
        QCOMPARE(composed.cardLines[0][2], kPotatoPrice * kPotatoGross * 100); // 226,57
        QCOMPARE(composed.cardLines[1][0], 1200.0 / cardUnit);
        QCOMPARE(composed.cardLines[1][1], kOnionPrice * cardUnit);
        QCOMPARE(composed.cardLines[1][2], 36.0);
        for (const QList<double> &line : composed.cardLines)
            QCOMPARE(line[0] * line[1], line[2]);
        QCOMPARE(composed.cardTotal, (kPotatoPrice * kPotatoGross + 0.36) * 100);

        // The requirement for 500 portions: 29,851 kg x 37,95 = 1132,84.
        QCOMPARE(composed.requirement.size(), 2);
        QCOMPARE(composed.requirement[0][0], kPotatoGross * kPortions * 0.001);
        QCOMPARE(composed.requirement[0][1], 37.95);
        QCOMPARE(cents(composed.requirement[0][2]), Q_INT64_C(113284));
        QCOMPARE(composed.requirement[1][0], 6.0);
        QCOMPARE(composed.requirement[1][1], 30.0);
        QCOMPARE(composed.requirement[1][2], 180.0);
        for (const QList<double> &product : composed.requirement)
            QCOMPARE(product[0] * product[1], product[2]);
        QCOMPARE(cents(composed.requirementTotal), Q_INT64_C(131284));

        // The re-costing of unchanged prices changes nothing.
        QCOMPARE(composed.oldPrice, kPotatoPrice * kPotatoGross + 0.36);
        QCOMPARE(composed.newPrice, composed.oldPrice);

        // Stored and loaded again: the same figures, to the cent.
        f.storeAndLoad();
        const Figures loaded = figuresOf(f, 1);
        for (int i = 0; i < 2; ++i) {
            for (int c = 0; c < 3; ++c) {
                QCOMPARE(loaded.cardLines[i][c], composed.cardLines[i][c]);
                QCOMPARE(loaded.requirement[i][c], composed.requirement[i][c]);
            }
        }
        QCOMPARE(cents(loaded.cardTotal), cents(composed.cardTotal));
        QCOMPARE(cents(loaded.requirementTotal), cents(composed.requirementTotal));
        QCOMPARE(cents(loaded.oldPrice), cents(composed.oldPrice));
        QCOMPARE(cents(loaded.newPrice), cents(composed.newPrice));
        QCOMPARE(loaded.newPrice, loaded.oldPrice);
    }

    // Potatoes dearer since the menu was composed: the composed and the stored menu re-cost alike, on the
    // month's gross mass.
    void composedAndLoadedRecostAlike()
    {
        SeasonalFixture f;
        QCOMPARE(f.addPuree(), 1);
        f.exec(1, QStringLiteral("UPDATE %1 SET Price = 40 WHERE KodProd = 1")
                      .arg(data::quoteName(f.ctx.paths.tables.tbProdCalc)));
        const MenuRecost composed = recostMenu(f.ctx, f.ctx.menu, 1);
        const double expected = 40 * 1.1 * 0.001 * kPotatoGross + 0.36; // 2,9869 + 0,36
        QCOMPARE(composed.dishes.at(0).newPrice, expected);
        QCOMPARE(cents(composed.dishes.at(0).oldPrice), Q_INT64_C(263));
        f.exec(1, QStringLiteral("UPDATE %1 SET Price = 34.5 WHERE KodProd = 1")
                      .arg(data::quoteName(f.ctx.paths.tables.tbProdCalc)));
        f.storeAndLoad();
        f.exec(1, QStringLiteral("UPDATE %1 SET Price = 40 WHERE KodProd = 1")
                      .arg(data::quoteName(f.ctx.paths.tables.tbProdCalc)));
        const MenuRecost loaded = recostMenu(f.ctx, f.ctx.menu, 1);
        QCOMPARE(loaded.dishes.at(0).newPrice, expected);
        QCOMPARE(cents(loaded.dishes.at(0).oldPrice), cents(composed.dishes.at(0).oldPrice));
        QCOMPARE(percentText(loaded.dishes.at(0).percent), percentText(composed.dishes.at(0).percent));
    }
};

NORVENA_TEST(SeasonalCostingTest)
NORVENA_SERVER_TEST(SeasonalCostingTest)
#include "test_seasonal_costing.moc"
