// Re-costing: a stored menu priced again after the product base changed, the new costs taken over, the
// workbook, and the dishes whose products have no price now.
#include "costing/costing_card.h"
#include "costing/menu_recost.h"
#include "menu/menu_storage.h"
#include "menu/menu_tree_model.h"
#include "products/price_lookup.h"
#include "requirement_fixture.h"
#include "test_runner.h"
#include "tree_nodes.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace costing;
using costingtest::errReport;
using costingtest::kDate;
using costingtest::KitchenFixture;
using platform::xlsx::CellType;
using platform::xlsx::Workbook;

namespace {

// The rows of the menu table as text, to see that nothing was written.
QStringList menuRows(KitchenFixture &f)
{
    // Passing false returns the connection as it stands without trying to open it, so the fixture
    // must already have it open.
    QSqlQuery q(QSqlDatabase::database(f.ctx.registry.sqlConnectionName(1), false));
    // A table name cannot be bound as a query value, so it is quoted and put into the text. ORDER
    // BY ID fixes the row order; without it two snapshots of an unchanged table could differ.
    q.exec(QStringLiteral("SELECT NameBl, KodProd, Price, Kol FROM %1 ORDER BY ID")
               .arg(data::quoteName(f.ctx.paths.tables.tbMenu)));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    return rows;
}

// Stores variant 1 (Суп and Рагу) for Столовая and loads it back into the context's menu.
void storeAndLoad(KitchenFixture &f)
{
    QVERIFY(f.addBoth());
    f.ctx.menu.variant(1).dishes[1].extraMarkup = 10; // Рагу sold at 10 % extra
    QCOMPARE(menu::storeVariant(f.ctx, QStringLiteral("22.12.2026"), 1, 1), menu::StoreResult::Stored);
    f.ctx.menu.reset(f.ctx.menuVariants);
    QStringList names;
    QVERIFY(menu::loadStoredMenu(f.ctx, QStringLiteral("22.12.2026"), 1, names).has_value());
}

} // namespace

class MenuRecostTest : public QObject {
    Q_OBJECT

private slots:
    void differencesOfALoadedMenu()
    {
        KitchenFixture f;
        storeAndLoad(f);
        f.changePrices();
        const QStringList stored = menuRows(f);

        const MenuRecost r = recostMenu(f.ctx, f.ctx.menu, 1);
        QCOMPARE(int(r.dishes.size()), 2);
        // Суп: potato 0.05 * 93.75 (the seasonal line's stored gross mass), onion 0.0495 * 20, salt none; it was
        // 0.04 * 93.75 + 0.0396 * 20 = 4.542.
        const RecostDish &soup = r.dishes[0];
        QCOMPARE(soup.dish.name, QStringLiteral("Суп"));
        QCOMPARE(soup.variantName, QStringLiteral("Основное"));
        QCOMPARE(soup.oldPrice, 4.542);
        QCOMPARE(soup.newCost, 0.05 * 93.75 + 0.0495 * 20);
        QCOMPARE(soup.newPrice, soup.newCost);
        QCOMPARE(soup.difference, soup.newPrice - 4.542);
        QCOMPARE(soup.percent.value(), soup.difference / 4.542 * 100);
        QCOMPARE(soup.unpriced, QStringList{QStringLiteral("Соль поваренная")});
        QCOMPARE(unpricedMark(soup), QStringLiteral("Нет цены: Соль поваренная"));
        // Рагу keeps its extra markup.
        const RecostDish &stew = r.dishes[1];
        QCOMPARE(stew.dish.extraMarkup, 10.0);
        QCOMPARE(stew.oldPrice, 1.1 * 6.813);
        QCOMPARE(stew.newPrice, (10 + 100.0) * (0.05 * 140.625 + 0.0495 * 30) / 100);
        QVERIFY(!stew.missingPrices());
        QCOMPARE(r.oldTotal, soup.oldPrice + stew.oldPrice);
        QCOMPARE(r.newTotal, soup.newPrice + stew.newPrice);
        QCOMPARE(r.percent.value(), (r.newTotal - r.oldTotal) / r.oldTotal * 100);
        QVERIFY(r.missingPrices());

        // Re-costing changes nothing by itself.
        QCOMPARE(f.ctx.menu.dishCost(1), 4.542);
        QCOMPARE(menuRows(f), stored);

        // «Применить»: the model takes the new costs; the tree and the card show them; the table is as stored.
        QCOMPARE(applyRecost(f.ctx.menu, r), 2);
        QCOMPARE(f.ctx.menu.dishCost(1), soup.newCost);
        menu::MenuTreeModel tree(f.ctx.menu);
        tree.rebuild();
        const QStringList texts = testing::allTexts(tree);
        QVERIFY2(texts.contains(menu::menuDishText(QStringLiteral("Суп"), soup.newPrice, QStringLiteral("250"))),
                 qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("Суп [5,68] [250]")));
        QVERIFY(texts.contains(QStringLiteral("Рагу [9,37] [200]")));
        QVERIFY(f.shown(exportCostingCard(f.ctx, 1, kDate, 0, QString())));
        const Workbook card = Workbook::open(f.written().last());
        QCOMPARE(card.cell(8, 12).number, 0.05 * 93.75 * 100);
        QCOMPARE(card.cell(9, 12).number, 0.0495 * 20 * 100);
        QCOMPARE(card.cell(11, 12).number, soup.newCost * 100);
        QCOMPARE(menuRows(f), stored);
    }

    // A dish just added is priced on the gross mass of its lines: re-costing it with unchanged prices changes
    // nothing, the seasonal product included.
    void freshMenuUnchangedPrices()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        const MenuRecost r = recostMenu(f.ctx, f.ctx.menu, 1);
        for (const RecostDish &d : r.dishes) {
            QCOMPARE(d.newPrice, d.oldPrice);
            QCOMPARE(d.difference, 0.0);
        }
        QCOMPARE(percentText(r.percent), QStringLiteral("0,00 %"));
        f.changePrices();
        const MenuRecost later = recostMenu(f.ctx, f.ctx.menu, 1);
        QCOMPARE(later.dishes[0].newCost, 0.05 * 93.75 + 0.0495 * 20);
    }

    // A price of 0 is a price; no price row, two, or a single row without a price is none: the re-costing marks
    // only the latter.
    void missingPricesAreTold()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        const products::PriceQuote potato = products::priceQuote(f.ctx, 0, 1, true, 1, true);
        QVERIFY(potato.priced);
        QCOMPARE(potato.value, 0.04);
        QCOMPARE(potato.unit.value(), 1);
        QVERIFY(!products::priceQuote(f.ctx, 0, 3, true, 1, true).priced);
        QCOMPARE(products::productPrice(f.ctx, 0, 1, true, 1, true), 0.04);

        const QString prices = data::quoteName(f.ctx.paths.tables.tbProdCalc);
        f.exec(1, QStringLiteral("UPDATE %1 SET Price = NULL WHERE KodProd = 1").arg(prices));
        f.price(2, 35, QVariant(), 1); // onion now has two price rows
        const products::PriceQuote free = products::priceQuote(f.ctx, 0, 1, true, 1, true);
        QVERIFY(free.priced);
        QCOMPARE(free.value, 0.0);
        QVERIFY(!products::priceQuote(f.ctx, 0, 2, true, 1, true).priced);

        const MenuRecost r = recostMenu(f.ctx, f.ctx.menu, 1);
        QCOMPARE(r.dishes[0].unpriced,
                 (QStringList{QStringLiteral("Картофель продовольственный"), QStringLiteral("Лук репчатый"),
                              QStringLiteral("Соль поваренная")}));
        QCOMPARE(r.dishes[1].unpriced,
                 (QStringList{QStringLiteral("Картофель продовольственный"), QStringLiteral("Лук репчатый")}));
        QCOMPARE(r.dishes[1].newPrice, 0.0);
        QCOMPARE(r.dishes[1].percent.value(), -100.0);
        QCOMPARE(unpricedMark(r.dishes[1]), QStringLiteral("Нет цены: Картофель продовольственный, Лук репчатый"));
    }

    // A single price row whose price is empty is marked like a missing row, in the table and in the workbook;
    // a price of 0 is a price.
    void emptyPriceIsNoPrice_data()
    {
        QTest::addColumn<QString>("price"); // what the potato's price row holds, as SQL
        QTest::addColumn<QString>("mark");  // Рагу's mark
        QTest::newRow("NULL") << QStringLiteral("NULL") << QStringLiteral("Нет цены: Картофель продовольственный");
        QTest::newRow("empty text") << QStringLiteral("''") << QStringLiteral("Нет цены: Картофель продовольственный");
        QTest::newRow("0") << QStringLiteral("0") << QString();
    }
    void emptyPriceIsNoPrice()
    {
        QFETCH(QString, price);
        QFETCH(QString, mark);
        KitchenFixture f;
        if (f.onServer() && price == QLatin1String("''"))
            QSKIP("a server keeps a number column's values numbers: no text can be stored in it");
        QVERIFY(f.addBoth());
        f.exec(1, QStringLiteral("UPDATE %1 SET Price = %2 WHERE KodProd = 1")
                      .arg(data::quoteName(f.ctx.paths.tables.tbProdCalc), price));
        const MenuRecost r = recostMenu(f.ctx, f.ctx.menu, 1);
        // Рагу: potato 0 (empty or 0), onion 0.0396 * 30 as before.
        QCOMPARE(r.dishes[1].newCost, 0.0396 * 30);
        QCOMPARE(unpricedMark(r.dishes[1]), mark);
        QCOMPARE(r.missingPrices(), true); // Суп's salt has no price row at all
        QCOMPARE(unpricedMark(r.dishes[0]), mark.isEmpty() ? QStringLiteral("Нет цены: Соль поваренная")
                                                           : mark + QStringLiteral(", Соль поваренная"));

        const QString path = f.shown(exportRecost(f.ctx, r, kDate, QStringLiteral("Столовая")));
        QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.texts().join(u'|')));
        const Workbook wb = Workbook::open(path);
        QCOMPARE(wb.cell(7, 8).text, unpricedMark(r.dishes[0]));
        QCOMPARE(wb.cell(8, 8).type, mark.isEmpty() ? CellType::Empty : CellType::Text);
        QCOMPARE(wb.cell(8, 8).text, mark);
    }

    void percentTexts()
    {
        QCOMPARE(percentText(12.5), QStringLiteral("+12,50 %"));
        QCOMPARE(percentText(-3.333), QStringLiteral("-3,33 %"));
        // With no percentage there is no text at all, not even a zero.
        QCOMPARE(percentText(std::nullopt), QString());
    }

    void workbookTable()
    {
        KitchenFixture f;
        storeAndLoad(f);
        f.changePrices();
        const MenuRecost r = recostMenu(f.ctx, f.ctx.menu, 1);
        const QString path = f.shown(exportRecost(f.ctx, r, kDate, QStringLiteral("Столовая")));
        QVERIFY(f.dialogs.boxes.isEmpty());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Переоценка 22.12.2026.xlsx"));
        const Workbook wb = Workbook::open(path);
        QCOMPARE(wb.cell(2, 2).text, QStringLiteral("22.12.2026"));
        QCOMPARE(wb.cell(3, 2).text, QStringLiteral("Столовая"));
        QCOMPARE(wb.cell(4, 2).text, QStringLiteral("22.12.2026"));
        for (int i = 0; i < 2; ++i) {
            const RecostDish &d = r.dishes[size_t(i)];
            const int row = 7 + i;
            QCOMPARE(wb.cell(row, 1).text, QStringLiteral("Основное"));
            QCOMPARE(wb.cell(row, 2).text, d.dish.name);
            QCOMPARE(wb.cell(row, 3).text, d.dish.output);
            QCOMPARE(wb.cell(row, 4).number, d.oldPrice);
            QCOMPARE(wb.cell(row, 5).number, d.newPrice);
            QCOMPARE(wb.cell(row, 6).number, d.difference);
            QCOMPARE(wb.cell(row, 7).number, *d.percent);
        }
        QCOMPARE(wb.cell(7, 8).text, QStringLiteral("Нет цены: Соль поваренная"));
        QCOMPARE(wb.cell(8, 8).type, CellType::Empty);
        QCOMPARE(wb.cell(9, 2).text, QStringLiteral("Итого по меню"));
        QVERIFY(wb.cell(9, 2).bold);
        QCOMPARE(wb.cell(9, 4).number, r.oldTotal);
        QCOMPARE(wb.cell(9, 5).number, r.newTotal);
        QCOMPARE(wb.cell(9, 6).number, r.difference);
        QCOMPARE(wb.cell(9, 7).number, *r.percent);
        QCOMPARE(wb.usedRange().lastRow, 9);
    }

    void missingRecostTemplate()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        f.removeTemplate(QStringLiteral("pereocenka.xltx"));
        QVERIFY(f.shown(exportRecost(f.ctx, recostMenu(f.ctx, f.ctx.menu, 1), kDate, QString())).isEmpty());
        QCOMPARE(f.messages().size(), 1);
        QCOMPARE(f.messages()[0].text,
                 errReport(QStringLiteral("Нет шаблона переоценки: ") +
                               QDir::toNativeSeparators(f.templatesFolder() + QStringLiteral("/pereocenka.xltx")),
                           QStringLiteral("frmMenu"), QStringLiteral("Preview_Recost")));
        QVERIFY(f.written().isEmpty());
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the meta-object code would be missing at link time.
NORVENA_TEST(MenuRecostTest)
NORVENA_SERVER_TEST(MenuRecostTest)
#include "test_menu_recost.moc"
