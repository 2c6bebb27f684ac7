// --requirement and --recost: the costing library's figures, written and printed as the menu's commands
// make them, for the stored menu as «Загрузить меню» loads it.
#include "batch_fixture.h"
#include "costing/menu_recost.h"
#include "costing/product_requirement.h"
#include "costing/workbook_helpers.h"
#include "platform/xlsx/spreadsheet.h"
#include "test_runner.h"

#include <QTest>

using batchtest::Fixture;
using platform::xlsx::Workbook;

namespace {

QStringList base(const QString &out)
{
    return {QStringLiteral("--date"), batchtest::kDateText,    QStringLiteral("--point"),
            batchtest::kPoint,        QStringLiteral("--out"), out};
}

// The row whose cell in the column holds the text; 0 when there is none.
int rowOf(const Workbook &wb, const QString &text, int column = 1)
{
    for (int r = 1; r < 200; ++r)
        if (wb.cell(r, column).text == text)
            return r;
    return 0;
}

} // namespace

class BatchRequirementTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    // The stored menu loaded into the fixture's own model, as the menu window loads it.
    void loadInFixture()
    {
        f->ctx.menu.reset(batchtest::kVariants);
        QStringList names;
        QVERIFY(menu::loadStoredMenu(f->ctx, batchtest::kDateText, 1, names).has_value());
    }

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        f->storeDemoMenu();
    }
    void cleanup() { f.reset(); }

    // The whole menu at 250 portions of every dish: the workbook the library writes for the same request.
    void requirementOfTheWholeMenu()
    {
        const batchtest::RunResult r =
            f->run(base(f->batchFolder()) << QStringLiteral("--requirement") << QStringLiteral("250"));
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.size(), 1);
        QCOMPARE(QFileInfo(r.out.at(0)).fileName(), QStringLiteral("Требование Всё меню 22.12.2026.xlsx"));

        loadInFixture();
        std::vector<costing::DishPortions> dishes;
        for (const costing::MenuDish &d : costing::menuDishes(f->ctx.menu))
            dishes.push_back({d.dishId, 250});
        QCOMPARE(int(dishes.size()), 4);
        const costing::ProductRequirement expected = costing::productRequirement(f->ctx, f->ctx.menu, dishes);
        const QString written =
            costing::exportRequirement(f->ctx, {batchtest::kDate, batchtest::kPoint, costing::kWholeMenu}, expected)
                .path;
        QVERIFY(!written.isEmpty());
        QString difference;
        QVERIFY2(batchtest::sameCells(written, r.out.at(0), difference), qPrintable(difference));

        const Workbook wb = Workbook::open(r.out.at(0));
        const int total = rowOf(wb, costing::requirementLayout::kTotal, costing::requirementLayout::kName);
        QVERIFY(total > costing::requirementLayout::kHeadingRow);
        QCOMPARE(wb.cell(total, costing::requirementLayout::kSum).number, expected.total);
        QCOMPARE(wb.cell(costing::requirementLayout::kVariantRow, costing::requirementLayout::kValueColumn).text,
                 costing::kWholeMenu);
    }

    // One variant at the default 100 portions agrees with its card's total for 100 portions.
    void requirementOfOneVariantAgreesWithItsCard()
    {
        const batchtest::RunResult r =
            f->run(base(f->batchFolder()) << QStringLiteral("--cards") << QStringLiteral("--requirement")
                                          << QStringLiteral("--variant") << QStringLiteral("Диетическое меню"));
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.size(), 2);
        QCOMPARE(QFileInfo(r.out.at(0)).fileName(), QStringLiteral("Калькуляция Щи из свежей капусты 22.12.2026.xlsx"));
        QCOMPARE(QFileInfo(r.out.at(1)).fileName(), QStringLiteral("Требование Диетическое меню 22.12.2026.xlsx"));
        const Workbook card = Workbook::open(r.out.at(0));
        const Workbook requirement = Workbook::open(r.out.at(1));
        const int cardTotal = rowOf(card, QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"));
        QVERIFY(cardTotal > 0);
        const int total = rowOf(requirement, costing::requirementLayout::kTotal, costing::requirementLayout::kName);
        QVERIFY(total > 0);
        QVERIFY(std::abs(requirement.cell(total, costing::requirementLayout::kSum).number -
                         card.cell(cardTotal, 12).number) < 0.005);
        QCOMPARE(
            requirement.cell(costing::requirementLayout::kVariantRow, costing::requirementLayout::kValueColumn).text,
            QStringLiteral("Диетическое меню"));
    }

    // A missing requirement template is refused before anything is written.
    void requirementWithoutItsTemplate()
    {
        f->removeTemplate(QStringLiteral("treb.xltx"));
        const batchtest::RunResult r =
            f->run(base(f->batchFolder()) << QStringLiteral("--cards") << QStringLiteral("--requirement"));
        QCOMPARE(
            r.err,
            QStringList{QStringLiteral("Нет шаблона требования: %1/treb.xltx").arg(f->ctx.paths.templatesFolder())});
        QCOMPARE(r.status, 2);
        QVERIFY(!QFileInfo::exists(f->batchFolder()));
    }

    // Beet bought dearer since the menu was stored: the run prints each dish's stored and new sale price,
    // writes the cards at the new prices and leaves the stored menu as it was.
    void recostBeforeTheCards()
    {
        f->exec(1, QStringLiteral("UPDATE dt102 SET Price = Price * 2 WHERE KodProd = 3"));
        loadInFixture();
        const double storedBorsch = model::MenuModel::salePrice(0, f->ctx.menu.dishCost(1));
        const costing::MenuRecost expected = costing::recostMenu(f->ctx, f->ctx.menu, 1);
        QCOMPARE(int(expected.dishes.size()), 4);

        const batchtest::RunResult r =
            f->run(base(f->batchFolder()) << QStringLiteral("--recost") << QStringLiteral("--cards"));
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.size(), 5 + 4);
        for (int i = 0; i < 4; ++i) {
            const costing::RecostDish &d = expected.dishes.at(i);
            QString line = QStringLiteral("%1 (%2): было %3, стало %4")
                               .arg(d.dish.name, d.variantName, costing::formatFixed2(d.oldPrice),
                                    costing::formatFixed2(d.newPrice));
            if (d.percent)
                line += QStringLiteral(", ") + costing::percentText(d.percent);
            QCOMPARE(r.out.at(i), line);
        }
        QVERIFY(expected.dishes.at(0).newPrice > expected.dishes.at(0).oldPrice); // Борщ has beet
        QCOMPARE(expected.dishes.at(0).oldPrice, storedBorsch);
        QVERIFY(r.out.at(4).startsWith(QStringLiteral("Итого по меню: было ")));

        const Workbook borsch = Workbook::open(r.out.at(5));
        QCOMPARE(borsch.cell(QStringLiteral("F4")).text, QStringLiteral("Борщ"));
        const int sale = rowOf(borsch, QStringLiteral("Продажная цена одного блюда"));
        QVERIFY(sale > 0);
        QVERIFY(std::abs(borsch.cell(sale, 12).number - expected.dishes.at(0).newPrice) < 1e-9);

        loadInFixture(); // the stored rows keep their costs
        QCOMPARE(model::MenuModel::salePrice(0, f->ctx.menu.dishCost(1)), storedBorsch);
    }

    // No price changed since the menu was stored: the stored menu re-costs to what it cost when it was composed,
    // to the cent, the seasonal products included. Борщ on 22 December for Столовая (no rules): beet
    // 0.0396 * 40 / 0.80, cabbage 0.0308 * 40 / 0.80, potatoes 0.0352 * 40 / 0.70, carrots 0.0418 * 10 / 0.80,
    // onion 0.0385 * 12, tomato paste 0.273 * 7.5, oil 0.162 * 5, sugar 0.078 * 2.5, greens 0.72 * 3 = 11.7284.
    void recostOfAnUnchangedStoredMenu()
    {
        // The menu as it was composed, before it was stored.
        f->ctx.menu.reset(batchtest::kVariants);
        QVERIFY(menu::addDishToMenu(f->ctx, QStringLiteral("Борщ"), QStringLiteral("bl_soups"), 0, 1, 1) > 0);
        QVERIFY(menu::addDishToMenu(f->ctx, QStringLiteral("Котлеты рубленые из говядины"), QStringLiteral("bl_mains"),
                                    0, 1, 1) > 0);
        QVERIFY(menu::addDishToMenu(f->ctx, QStringLiteral("Чай с лимоном"), QStringLiteral("bl_soups"), 0, 1, 1) > 0);
        QVERIFY(menu::addDishToMenu(f->ctx, QStringLiteral("Щи из свежей капусты"), QStringLiteral("bl_soups"), 300, 2,
                                    1) > 0);
        const QStringList names{QStringLiteral("Борщ"), QStringLiteral("Котлеты рубленые из говядины"),
                                QStringLiteral("Чай с лимоном"), QStringLiteral("Щи из свежей капусты")};
        QStringList expected;
        double total = 0;
        // A stored menu loads grouped by dish base: Борщ and Чай (soups) before the cutlets.
        for (int id : {1, 3, 2, 4}) {
            const double price = f->ctx.menu.dishCost(id);
            total += price;
            const QString shown = costing::formatFixed2(price);
            expected << QStringLiteral("%1 (%2): было %3, стало %3, 0,00 %")
                            .arg(names.at(id - 1), batchtest::kVariants.at(id == 4 ? 1 : 0), shown);
        }
        expected << QStringLiteral("Итого по меню: было %1, стало %1, 0,00 %").arg(costing::formatFixed2(total));
        QCOMPARE(expected.at(0), QStringLiteral("Борщ (Основное меню): было 11,73, стало 11,73, 0,00 %"));

        const batchtest::RunResult r = f->run(base(f->batchFolder()) << QStringLiteral("--recost"));
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, expected);
    }

    // A product without a price now, no price row or a row without a price: the dish is marked, not priced as
    // if it cost nothing.
    void recostMarksProductsWithoutAPrice_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("no price row") << QStringLiteral("DELETE FROM dt102 WHERE KodProd = 3");
        QTest::newRow("a row without a price") << QStringLiteral("UPDATE dt102 SET Price = NULL WHERE KodProd = 3");
    }
    void recostMarksProductsWithoutAPrice()
    {
        QFETCH(QString, change);
        f->exec(1, change);
        const batchtest::RunResult r = f->run(base(f->batchFolder()) << QStringLiteral("--recost"));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.size(), 5);
        QVERIFY2(r.out.at(0).startsWith(QStringLiteral("Борщ (Основное меню): было ")), qPrintable(r.out.at(0)));
        QVERIFY2(r.out.at(0).endsWith(QStringLiteral("; Нет цены: Свекла столовая")), qPrintable(r.out.at(0)));
        QVERIFY(!r.out.at(1).contains(QStringLiteral("Нет цены")));
    }

    // The menu workbook of one variant only.
    void menuOfOneVariant()
    {
        const batchtest::RunResult r =
            f->run(base(f->batchFolder())
                   << QStringLiteral("--menu") << QStringLiteral("--variant") << QStringLiteral("Основное меню"));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.size(), 1);
        QCOMPARE(QFileInfo(r.out.at(0)).fileName(), QStringLiteral("Меню Основное меню 22.12.2026.xlsx"));
        const Workbook wb = Workbook::open(r.out.at(0));
        QCOMPARE(wb.cell(11, 2).text, QStringLiteral("Борщ"));
    }

    // --recost alone prints the prices and writes nothing.
    void recostAlone()
    {
        const batchtest::RunResult r = f->run(base(f->batchFolder()) << QStringLiteral("--recost"));
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.size(), 5);
        QVERIFY(!QFileInfo::exists(f->batchFolder()));
    }
};

NORVENA_TEST(BatchRequirementTest)
#include "test_batch_requirement.moc"
