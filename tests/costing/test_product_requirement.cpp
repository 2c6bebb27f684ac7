// The product requirement: its figures, every cell of both sheets, agreement with the costing card, the
// portions reader and a missing template.
#include "costing/costing_card.h"
#include "costing/product_requirement.h"
#include "menu/menu_storage.h"
#include "products/price_lookup.h"
#include "requirement_fixture.h"
#include "test_runner.h"

#include <QFileInfo>
#include <QTest>

using namespace costing;
using costingtest::errReport;
using costingtest::kDate;
using costingtest::KitchenFixture;
using platform::xlsx::BorderStyle;
using platform::xlsx::CellType;
using platform::xlsx::Workbook;

namespace {

// Checks the product requirement from the calculation to the written workbook.
// productRequirement() takes pairs of dish id and portions, turns the menu's dishes into one line
// per dish and product, and merges those into one row per product; exportRequirement() then writes
// both lists to two sheets. The expected figures are worked out by hand from the two dishes that
// addBoth() puts into the menu, and are also compared with the costing card. The remaining tests
// cover a menu loaded from storage, fallback units, the reader of typed portions, a missing
// template and file naming.
const QString kPotato = QStringLiteral("Картофель продовольственный");
const QString kOnion = QStringLiteral("Лук репчатый");
const QString kSalt = QStringLiteral("Соль поваренная");

// The same three values are expected in B2 to B4 of both sheets; the date and the last one also
// form the file name.
RequirementHeader header()
{
    return {kDate, QStringLiteral("Столовая"), QStringLiteral("Основное")};
}

// The type is checked first, so a number written where text belongs, such as a product code,
// fails. A failed QCOMPARE leaves only this helper: the calling test goes on, but is reported as
// failed.
void checkText(const Workbook &wb, int row, int column, const QString &text)
{
    QCOMPARE(wb.cell(row, column).type, CellType::Text);
    QCOMPARE(wb.cell(row, column).text, text);
}

// QCOMPARE compares doubles with a relative tolerance, so sums added in another order still match,
// while an expected 0 accepts only 0.
void checkNumber(const Workbook &wb, int row, int column, double value)
{
    QCOMPARE(wb.cell(row, column).type, CellType::Number);
    QCOMPARE(wb.cell(row, column).number, value);
}

} // namespace

// Tests that need a menu build their own KitchenFixture, so price rows changed in one test and
// files written by it do not reach the next.
class ProductRequirementTest : public QObject {
    Q_OBJECT

private slots:
    // With 0 portions the product rows are still written, with zero quantities and sums.
    void everyCell_data()
    {
        QTest::addColumn<int>("portions");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("100") << 100;
        QTest::newRow("250") << 250;
    }

    // Суп: potato 100 g (seasonal: 75 g net at 80 % in December gives 93.75 g), onion 20 g, salt 5 g (no price);
    // Рагу: potato 150 g (112.5 g net: 140.625 g), onion 30 g. Potato 0.04 a gram, onion 0.0396 at Столовая.
    void everyCell()
    {
        QFETCH(int, portions);
        KitchenFixture f;
        QVERIFY(f.addBoth());
        const double n = portions;
        const ProductRequirement r = productRequirement(f.ctx, f.ctx.menu, {{1, portions}, {2, portions}});

        // Soup has three lines and stew two. Potato and onion occur in both dishes, so five lines
        // make three products.
        QCOMPARE(int(r.products.size()), 3);
        QCOMPARE(int(r.lines.size()), 5);
        const QString path = f.shown(exportRequirement(f.ctx, header(), r));
        QVERIFY(f.dialogs.boxes.isEmpty());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Требование Основное 22.12.2026.xlsx"));
        Workbook wb = Workbook::open(path);
        QCOMPARE(wb.sheetCount(), 2);

        // First sheet: the header, one row per product in the order of first appearance, the total.
        QCOMPARE(wb.sheetName(), QStringLiteral("Требование"));
        checkText(wb, 1, 1, QStringLiteral("ТРЕБОВАНИЕ НА ПРОДУКТЫ"));
        checkText(wb, 2, 2, QStringLiteral("22.12.2026"));
        checkText(wb, 3, 2, QStringLiteral("Столовая"));
        checkText(wb, 4, 2, QStringLiteral("Основное"));
        checkText(wb, 6, 1, QStringLiteral("Код"));

        // A portion of each dish takes 3.75 + 5.625 = 9.375 of potato, so 100 portions come to
        // 937.5.
        const double potatoSum = 0.04 * 93.75 * n + 0.04 * 140.625 * n;
        const double onionSum = 0.0396 * 20 * n + 0.0396 * 30 * n;
        checkText(wb, 7, 1, QStringLiteral("1"));
        checkText(wb, 7, 2, kPotato);
        checkText(wb, 7, 3, QStringLiteral("кг"));
        // Grams become kilograms: for 100 portions 234.375 g * 100 * 0.001 = 23.4375 kg.
        checkNumber(wb, 7, 4, (93.75 * n + 140.625 * n) * 0.001);
        checkNumber(wb, 7, 5, 40); // the purchase price: the seasonal lines are priced on the mass issued
        // A reader multiplying the two cells must get the sum: 23.4375 * 40 = 937.5. This holds
        // only while quantity and price both refer to the gross mass.
        QCOMPARE(wb.cell(7, 4).number * wb.cell(7, 5).number, wb.cell(7, 6).number);
        checkNumber(wb, 7, 6, potatoSum);
        checkText(wb, 8, 1, QStringLiteral("2"));
        checkText(wb, 8, 2, kOnion);
        checkText(wb, 8, 3, QStringLiteral("кг"));
        checkNumber(wb, 8, 4, (20 * n + 30 * n) * 0.001);
        // The price follows the unit of the row: 0.0396 a gram is 39.6 a kilogram.
        checkNumber(wb, 8, 5, 39.6);
        checkNumber(wb, 8, 6, onionSum);
        checkText(wb, 9, 1, QStringLiteral("3"));
        checkText(wb, 9, 2, kSalt);
        checkText(wb, 9, 3, QStringLiteral("г")); // no price row: grams
        checkNumber(wb, 9, 4, 5 * n);
        // A product without a price gets a written 0, not an empty cell, and adds nothing to the
        // total.
        checkNumber(wb, 9, 5, 0);
        checkNumber(wb, 9, 6, 0);
        checkText(wb, 10, 2, QStringLiteral("Итого"));
        QVERIFY(wb.cell(10, 2).bold);
        // One portion of each dish costs 4.542 + 6.813 = 11.355, so 100 of each give 1135.5.
        checkNumber(wb, 10, 6, potatoSum + onionSum);
        QVERIFY(wb.cell(10, 6).bold);
        QCOMPARE(wb.cell(10, 1).type, CellType::Empty);
        // The quantity column has no total: its rows mix kilograms and grams.
        QCOMPARE(wb.cell(10, 4).type, CellType::Empty);
        QCOMPARE(wb.cell(11, 2).type, CellType::Empty);
        // The medium frame has to open at the first product row and close at the last, wherever
        // the number of products puts it.
        QCOMPARE(wb.cell(7, 1).borders.top, BorderStyle::Medium);
        QCOMPARE(wb.cell(9, 6).borders.bottom, BorderStyle::Medium);
        // Nothing may remain below the total row.
        QCOMPARE(wb.usedRange().lastRow, 10);

        // Second sheet: the same figures per dish.
        wb.selectSheet(2);
        QCOMPARE(wb.sheetName(), QStringLiteral("По блюдам"));
        checkText(wb, 2, 2, QStringLiteral("22.12.2026"));
        checkText(wb, 3, 2, QStringLiteral("Столовая"));
        checkText(wb, 4, 2, QStringLiteral("Основное"));
        // One expected row of the second sheet; the portions are left out because they are the
        // same in each.
        struct Row {
            QString dish, code, product, unit;
            double quantity, sum;
        };
        // Rows follow the dishes as requested and, inside a dish, the order of its products.
        // Potato and onion therefore appear twice here, not merged as on the first sheet.
        const QList<Row> rows = {
            {QStringLiteral("Суп"), QStringLiteral("1"), kPotato, QStringLiteral("кг"), 93.75 * n * 0.001, 3.75 * n},
            {QStringLiteral("Суп"), QStringLiteral("2"), kOnion, QStringLiteral("кг"), 20 * n * 0.001, 0.0396 * 20 * n},
            {QStringLiteral("Суп"), QStringLiteral("3"), kSalt, QStringLiteral("г"), 5 * n, 0},
            {QStringLiteral("Рагу"), QStringLiteral("1"), kPotato, QStringLiteral("кг"), 140.625 * n * 0.001,
             5.625 * n},
            {QStringLiteral("Рагу"), QStringLiteral("2"), kOnion, QStringLiteral("кг"), 30 * n * 0.001,
             0.0396 * 30 * n},
        };
        for (int i = 0; i < rows.size(); ++i) {
            // The data starts at row 7, so five lines fill rows 7 to 11 and the total stands in
            // row 12.
            const int row = 7 + i;
            checkText(wb, row, 1, rows[i].dish);
            checkNumber(wb, row, 2, portions);
            checkText(wb, row, 3, rows[i].code);
            checkText(wb, row, 4, rows[i].product);
            checkText(wb, row, 5, rows[i].unit);
            checkNumber(wb, row, 6, rows[i].quantity);
            checkNumber(wb, row, 7, rows[i].sum);
        }
        checkText(wb, 12, 1, QStringLiteral("Итого"));
        QVERIFY(wb.cell(12, 1).bold);
        checkNumber(wb, 12, 7, potatoSum + onionSum);
        QCOMPARE(wb.usedRange().lastRow, 12);
    }

    // For 100 portions of one dish the requirement's total is the card's total for 100 portions.
    void agreesWithTheCard()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        for (int id : {1, 2}) {
            const ProductRequirement r = productRequirement(f.ctx, f.ctx.menu, {{id, 100}});
            QVERIFY(f.shown(exportCostingCard(f.ctx, id, kDate, 0, QString())));
            const Workbook card = Workbook::open(f.written().last());
            // The card's total stands one row below the row that follows its products, so its
            // place depends on their number: row 11 for soup and row 10 for stew.
            const int lines = id == 1 ? 3 : 2;
            QCOMPARE(card.cell(7 + lines + 1, 1).text, QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"));
            // Both totals are rounded to hundredths before comparing, since the two calculations
            // may differ in the last bits of a double.
            QCOMPARE(qRound64(r.total * 100), qRound64(card.cell(7 + lines + 1, 12).number * 100));
            // Суп: 0.04 * 93.75 + 0.0396 * 20 = 4.542; Рагу: 0.04 * 140.625 + 0.0396 * 30 = 6.813.
            QCOMPARE(qRound64(r.total * 100), id == 1 ? 45420 : 68130);
        }
    }

    // The dishes of the whole menu or of one variant; a seasonal line's unit price is the product's price.
    void wholeMenuAndLoadedLines()
    {
        KitchenFixture f;
        // The last three arguments here are a quantity of 0, the variant and 1; only the variant
        // differs between the two calls.
        QVERIFY(menu::addDishToMenu(f.ctx, QStringLiteral("Суп"), costingtest::kBaseTable, 0, 1, 1) > 0);
        QVERIFY(menu::addDishToMenu(f.ctx, QStringLiteral("Рагу"), costingtest::kBaseTable, 0, 2, 1) > 0);
        const std::vector<MenuDish> all = menuDishes(f.ctx.menu);
        QCOMPARE(int(all.size()), 2);
        QCOMPARE(all[1].variant, 2);
        QCOMPARE(all[1].name, QStringLiteral("Рагу"));
        // A variant number narrows the list, while the call without one above returns the dishes
        // of both variants.
        QCOMPARE(int(menuDishes(f.ctx.menu, 2).size()), 1);
        // Dish ids run through the whole menu: the only dish of variant 2 has id 2, not 1.
        QCOMPARE(int(menuDishes(f.ctx.menu, 2).front().dishId), 2);

        const ProductRequirement r = productRequirement(f.ctx, f.ctx.menu, {{1, 10}});
        // Divided by the net mass, the same cost would give 3.75 / 75 * 1000 = 50 a kilogram. The
        // expected 40 shows that the gross mass of 93.75 g is used.
        QCOMPARE(r.products[0].unitPrice.value(), 40.0);
        QCOMPARE(r.products[0].quantity, 93.75 * 10 * 0.001);
    }

    // A stored menu loaded again: product codes come back as numbers, the seasonal line its stored gross mass
    // and cost; the figures are those of the menu as it was composed.
    void loadedMenu()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        QCOMPARE(menu::storeVariant(f.ctx, QStringLiteral("22.12.2026"), 1, 1), menu::StoreResult::Stored);
        // The menu is emptied after storing, so whatever is found below can only have come from
        // storage.
        f.ctx.menu.reset(f.ctx.menuVariants);
        QStringList names;
        QVERIFY(menu::loadStoredMenu(f.ctx, QStringLiteral("22.12.2026"), 1, names).has_value());
        const std::vector<MenuDish> dishes = menuDishes(f.ctx.menu, 1);
        QCOMPARE(int(dishes.size()), 2);
        // The ids are taken from the loaded menu, not assumed to be the ones given when the dishes
        // were first added.
        const ProductRequirement r =
            productRequirement(f.ctx, f.ctx.menu, {{dishes[0].dishId, 100}, {dishes[1].dishId, 100}});
        QCOMPARE(int(r.products.size()), 3);
        // Codes come back from storage as numbers, yet the requirement must show the plain text
        // "1", as for a freshly composed menu.
        QCOMPARE(r.products[0].code, QStringLiteral("1"));
        QCOMPARE(r.products[0].unit, QStringLiteral("кг"));
        QCOMPARE(r.products[0].quantity, (93.75 + 140.625) * 100 * 0.001);
        QCOMPARE(r.products[0].unitPrice.value(), 40.0);
        QCOMPARE(r.products[1].unitPrice.value(), 39.6);
        // In hundredths: 454.20 for the soup and 681.30 for the stew.
        QCOMPARE(qRound64(r.total * 100), 45420 + 68130);
    }

    // A unit that cannot be used must neither stop the calculation nor give a zero quantity: the
    // product is listed in grams at its price per gram.
    void unknownUnitsCountInGrams()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        // A price row naming a unit the units table lacks, and one whose unit has the coefficient 0.
        f.exec(1, QStringLiteral("UPDATE %1 SET EdI = 7 WHERE KodProd = 1")
                      .arg(data::quoteName(f.ctx.paths.tables.tbProdCalc)));
        f.exec(1, QStringLiteral("UPDATE %1 SET EdI = 2 WHERE KodProd = 2 AND ID_Sel = 1")
                      .arg(data::quoteName(f.ctx.paths.tables.tbProdCalc)));
        // The price rows were changed after the dishes were added, so the unit is read when the
        // requirement is calculated and not kept with the dish.
        const ProductRequirement r = productRequirement(f.ctx, f.ctx.menu, {{1, 2}});
        QCOMPARE(r.products[0].unit, QStringLiteral("г"));
        QCOMPARE(r.products[0].quantity, 93.75 * 2);
        // With grams as the unit, the price stays at 0.04 and is not multiplied up to a kilogram.
        QCOMPARE(r.products[0].unitPrice.value(), 0.04);
        QCOMPARE(r.products[1].unit, QStringLiteral("г"));
        QCOMPARE(r.products[1].quantity, 40.0);
    }

    // Two price rows: the price lookup prices the product 0, and it has no single purchase unit either.
    void twoPriceRowsCountInGrams()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        // Adds a second price row for the onion once both dishes are in the menu.
        f.price(2, 35, QVariant(), 1);
        // The stew is asked for first, so its lines come first, whatever the order in the menu.
        const ProductRequirement r = productRequirement(f.ctx, f.ctx.menu, {{2, 1}, {1, 1}});
        QCOMPARE(r.products[0].code, QStringLiteral("1"));
        QCOMPARE(r.products[0].unit, QStringLiteral("кг"));
        QCOMPARE(r.products[1].code, QStringLiteral("2"));
        QCOMPARE(r.products[1].unit, QStringLiteral("г"));
        // The quantities of both dishes are still merged: 30 g from the stew and 20 g from the
        // soup.
        QCOMPARE(r.products[1].quantity, 30.0 + 20.0);
        QCOMPARE(r.lines[0].dish, QStringLiteral("Рагу"));
        QCOMPARE(products::purchaseUnit(f.ctx, 1).name, QStringLiteral("кг"));
        QCOMPARE(products::purchaseUnit(f.ctx, 2).name, QStringLiteral("г"));
        QCOMPARE(products::purchaseUnit(f.ctx, 0).coefficient, 0.001); // code 0 is product 1
    }

    // Accepted are whole numbers from 0 to 1000000, however they are written; anything else has to
    // give an empty optional.
    void portions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: refused
        QTest::newRow("100") << "100" << 100;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("spaces") << " 250 " << 250;
        QTest::newRow("whole with a zero fraction") << "2,0" << 2;
        QTest::newRow("exponent, as the number reader takes it") << "1e3" << 1000;
        // Dropping the fraction would turn this into a valid 0, so the value has to be judged
        // before any conversion to a whole number.
        QTest::newRow("minus zero point five") << "-0,5" << -1;
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("fraction") << "1,5" << -1;
        QTest::newRow("point") << "1.5" << -1;
        QTest::newRow("empty") << "" << -1;
        // One above the upper limit.
        QTest::newRow("too many") << "1000001" << -1;
        // This does not fit a 32-bit int, so the limit must be tested before the value is
        // narrowed.
        QTest::newRow("huge") << "99999999999" << -1;
    }

    void portions()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        const std::optional<int> read = parsePortions(text);
        // 0 is a valid number of portions, so only the -1 of the table stands for a refusal.
        QCOMPARE(read.has_value(), value >= 0);
        if (read)
            QCOMPARE(*read, value);
    }

    // The message quotes the entry as typed, comma included, so that the user can find it in the
    // grid.
    void portionsMessageNamesTheEntry()
    {
        QCOMPARE(portionsMessage(QStringLiteral("1,5")),
                 QStringLiteral("Количество порций должно быть целым числом от 0 до 1000000: \"1,5\""));
    }

    void missingTemplate()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        f.removeTemplate(QStringLiteral("treb.xltx"));
        const ProductRequirement r = productRequirement(f.ctx, f.ctx.menu, {{1, 100}});
        // A failed export returns an empty path and reports the reason itself, in exactly one
        // message.
        QVERIFY(f.shown(exportRequirement(f.ctx, header(), r)).isEmpty());
        QCOMPARE(f.messages().size(), 1);
        QCOMPARE(f.messages()[0].text,
                 errReport(QStringLiteral("Нет шаблона требования: ") +
                               QDir::toNativeSeparators(f.templatesFolder() + QStringLiteral("/treb.xltx")),
                           QStringLiteral("frmMenu"), QStringLiteral("Preview_Requirement")));
        QVERIFY(f.written().isEmpty());
        // Even the output folder must stay empty: no half-written workbook may remain after the
        // failure.
        QVERIFY(QDir(f.outputFolder()).isEmpty());
    }

    // A second export under the same name gets " (2)" before the extension, and the first file
    // stays where it was.
    void neverOverwrites()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        const ProductRequirement r = productRequirement(f.ctx, f.ctx.menu, {{1, 100}});
        const QString first = f.shown(exportRequirement(f.ctx, header(), r));
        const QString second = f.shown(exportRequirement(f.ctx, header(), r));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Требование Основное 22.12.2026 (2).xlsx"));
        QVERIFY(QFileInfo::exists(first));
        // The name is built from the date and the variant's title alone. An empty second field
        // leaves no gap in it, and the extension is added elsewhere.
        QCOMPARE(requirementName({kDate, QString(), kWholeMenu}), QStringLiteral("Требование Всё меню 22.12.2026"));
    }
};

NORVENA_TEST(ProductRequirementTest)
NORVENA_SERVER_TEST(ProductRequirementTest)
#include "test_product_requirement.moc"
