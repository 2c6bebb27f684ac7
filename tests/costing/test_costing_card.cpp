// Costing cards written from the costing template: cells read back from the files in the output folder.
#include "costing/costing_card.h"
#include "costing/workbook_helpers.h"
#include "costing_fixture.h"
#include "data/connection_registry.h"
#include "office_csv.h"
#include "test_runner.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace costing;
using costingtest::errReport;
using costingtest::Fixture;
using costingtest::kDate;
using platform::xlsx::BorderStyle;
using platform::xlsx::CellType;
using platform::xlsx::Workbook;

namespace {

// Exports costing cards from menus filled by hand and checks the saved workbooks cell by cell,
// along with the messages and the file names. Two routes are used: exportCostingCard makes one
// card and returns its problems, which f.shown turns into message boxes, while writeCostingCards
// and writeAllCostingCards fill the boxes themselves and return the number of cards. Files are
// read back by their order of writing, so index 0 is the first card of the fixture. Template and
// settings changes have to come before the export they are meant for.
QString text(const Workbook &wb, const QString &ref)
{
    return wb.cell(ref).text;
}
// Returns the cell's number even when the cell holds something else; the warning then names the
// cell, and it is the caller's comparison that fails. QVERIFY can't be used here because it
// returns without a value.
double number(const Workbook &wb, const QString &ref)
{
    const auto c = wb.cell(ref);
    if (c.type != CellType::Number)
        qWarning("%s is not a number", qPrintable(ref));
    return c.number;
}

} // namespace

// Each run builds its own Fixture, so templates, settings and menu start afresh. Dish identifiers
// count from 1 in the order of adding, across variants, and several tests pass them as plain
// numbers.
class CostingCardTest : public QObject {
    Q_OBJECT

private slots:
    // Default cell map, the three-line dish, without and with extra markup.
    void threeLineCard_data()
    {
        // The markup row exists only when there is a markup, and it pushes the sale price and
        // everything below it down by one row.
        QTest::addColumn<double>("markup");
        QTest::addColumn<int>("saleRow");
        QTest::newRow("without markup") << 0.0 << 12;
        QTest::newRow("markup 12,5") << 12.5 << 13;
    }
    // Layout checked from top to bottom: lines in rows 8 to 10, the total in row 11, the markup in
    // row 12 if there is one, then the sale price, the output, an empty row and three signatures.
    void threeLineCard()
    {
        QFETCH(double, markup);
        QFETCH(int, saleRow);
        Fixture f;
        const int id = f.addBorsch(1, markup);
        QVERIFY(f.shown(exportCostingCard(f.ctx, id, kDate, markup, QStringLiteral("17"))));
        QCOMPARE(f.dialogs.boxes.size(), 0);
        QCOMPARE(f.written().size(), 1);
        QCOMPARE(QFileInfo(f.written()[0]).fileName(), QStringLiteral("Калькуляция Борщ 22.12.2026.xlsx"));
        QCOMPARE(QFileInfo(f.written()[0]).absolutePath(), f.outputFolder());
        const Workbook wb = f.writtenWorkbook(0);

        QCOMPARE(text(wb, "F4"), QStringLiteral("Борщ"));
        // The title keeps its trailing space; the dish code goes into a cell of its own, M4, and
        // isn't joined to it.
        QCOMPARE(text(wb, "A3"), QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № "));
        QCOMPARE(text(wb, "M4"), QStringLiteral("17"));
        // By default the date is split over three cells, with the month in the genitive and the
        // year with its suffix.
        QCOMPARE(text(wb, "C5"), QStringLiteral("22"));
        QCOMPARE(text(wb, "E5"), QStringLiteral("декабря"));
        QCOMPARE(text(wb, "H5"), QStringLiteral("2026 г."));

        for (int i = 1; i <= 3; ++i) {
            const QString row = QString::number(7 + i);
            QCOMPARE(wb.cell("A" + row).type, CellType::Number);
            QCOMPARE(number(wb, "A" + row), double(i));
        }
        QCOMPARE(text(wb, "B8"), QStringLiteral("Свекла"));
        QCOMPARE(text(wb, "B9"), QStringLiteral("Капуста"));
        QCOMPARE(text(wb, "B10"), QStringLiteral("Говядина"));
        // Nothing stored: norms in kilograms, prices of one kilogram, as the heading says.
        QCOMPARE(text(wb, "I7"), QStringLiteral("Норма, кг"));
        QCOMPARE(text(wb, "J7"), QStringLiteral("Цена за 1 кг, руб."));
        // The norm is for 100 portions and turned from grams into kilograms: 0.05 * 100 / 1000 =
        // 0.005.
        QCOMPARE(number(wb, "I8"), 0.05 * 100 / 1000);
        QCOMPARE(number(wb, "I10"), 0.08 * 100 / 1000);
        // The price is worked back from the cost of a portion: 10 / 0.05 = 200 a gram, 200000 a
        // kilogram.
        QCOMPARE(number(wb, "J8"), 10 / 0.05 * 1000);
        QCOMPARE(number(wb, "J10"), 22 / 0.08 * 1000); // unrounded
        // Cost of one portion times 100 portions: 10 * 100.
        QCOMPARE(number(wb, "L8"), 1000.0);
        QCOMPARE(number(wb, "L9"), 800.0);
        QCOMPARE(number(wb, "L10"), 2200.0);
        // The template's column formats: norms with three decimals, prices and sums with two.
        QCOMPARE(wb.cell("I8").numberFormat, QStringLiteral("0.000"));
        QCOMPARE(wb.cell("J8").numberFormat, QStringLiteral("0.00"));
        QCOMPARE(wb.cell("L10").numberFormat, QStringLiteral("0.00"));

        // Medium outline round A8:L10, thin rules between its rows.
        QCOMPARE(wb.cell("A8").borders.left, BorderStyle::Medium);
        QCOMPARE(wb.cell("A8").borders.top, BorderStyle::Medium);
        QCOMPARE(wb.cell("F8").borders.top, BorderStyle::Medium);
        QCOMPARE(wb.cell("L9").borders.right, BorderStyle::Medium);
        QCOMPARE(wb.cell("L10").borders.bottom, BorderStyle::Medium);
        QCOMPARE(wb.cell("A10").borders.left, BorderStyle::Medium);
        // An inner rule is found on both cells that share the edge, but the outline only on the
        // cells inside it: M9 and A11, just outside, have no border on their side. E9 has no left
        // border because only horizontal rules are drawn within the block.
        QCOMPARE(wb.cell("E8").borders.bottom, BorderStyle::Thin);
        QCOMPARE(wb.cell("E9").borders.top, BorderStyle::Thin);
        QCOMPARE(wb.cell("E9").borders.left, BorderStyle::None);
        QCOMPARE(wb.cell("M9").borders.left, BorderStyle::None);
        QCOMPARE(wb.cell("A11").borders.top, BorderStyle::None);

        QCOMPARE(text(wb, "A11"), QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"));
        QVERIFY(wb.cell("A11").bold);
        QCOMPARE(number(wb, "L11"), 4000.0);
        QVERIFY(wb.cell("L11").bold);
        // The markup is taken from the total of the 100 portions: 12.5 % of 4000 is 500.
        if (markup != 0) {
            QCOMPARE(text(wb, "A12"), QStringLiteral("Наценка (12,5%):"));
            QVERIFY(wb.cell("A12").bold);
            QCOMPARE(number(wb, "L12"), 500.0);
            QVERIFY(wb.cell("L12").bold);
        }
        const QString sale = QString::number(saleRow);
        QCOMPARE(text(wb, "A" + sale), QStringLiteral("Продажная цена одного блюда"));
        QVERIFY(wb.cell("A" + sale).bold);
        // The sale price is for one dish again: (4000 + 500) / 100 = 45, or 4000 / 100 = 40
        // without markup.
        QCOMPARE(number(wb, "L" + sale), markup != 0 ? 45.0 : 40.0);
        QVERIFY(wb.cell("L" + sale).bold);

        const QString out = QString::number(saleRow + 1);
        QCOMPARE(text(wb, "A" + out), QStringLiteral("Выход в готовом виде"));
        QVERIFY(wb.cell("A" + out).bold);
        // The output is a formula that yields a string, so a value such as 150/50 is shown as
        // typed and not taken for a date or a division.
        QCOMPARE(wb.cell("I" + out).formula, QStringLiteral("=\"250\""));
        QVERIFY(wb.cell("I" + out).bold);
        // One row stays empty between the output and the signatures, and nothing follows the third
        // signature.
        QCOMPARE(wb.cell(saleRow + 2, 2).type, CellType::Empty);

        const QStringList signatures{QStringLiteral("Зав. производством"), QStringLiteral("Экономист по ценам"),
                                     QStringLiteral("УТВЕРЖДАЮ: Директор")};
        for (int i = 0; i < 3; ++i) {
            const auto c = wb.cell(saleRow + 3 + i, 2);
            QCOMPARE(c.text, signatures[i]);
            QVERIFY(c.bold);
            QVERIFY(c.italic);
        }
        QCOMPARE(wb.cell(saleRow + 6, 2).type, CellType::Empty);
        // Without markup no gap is left for it: the sale price comes right below the total in row
        // 11.
        if (markup == 0)
            QCOMPARE(wb.cell("A12").text, QStringLiteral("Продажная цена одного блюда"));
    }

    // "#.##" in a Russian locale: the separator is kept when no decimals follow.
    void markupLabel_data()
    {
        QTest::addColumn<double>("markup");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("amount");
        QTest::newRow("10") << 10.0 << "Наценка (10,%):" << 400.0;
        // A negative markup gets its row too, with a negative amount: -10 % of 4000 is -400.
        QTest::newRow("-10") << -10.0 << "Наценка (-10,%):" << -400.0;
        // The "#" before the separator drops a leading zero, so 0.5 is printed as ",5".
        QTest::newRow("0,5") << 0.5 << "Наценка (,5%):" << 20.0;
        // Only the label is rounded to two decimals. The amount uses the full markup: 4000 *
        // 33.333 / 100 = 1333.32, where 33.33 would give 1333.20.
        QTest::newRow("33,333") << 33.333 << "Наценка (33,33%):" << 40 * 33.333;
    }
    void markupLabel()
    {
        QFETCH(double, markup);
        QFETCH(QString, label);
        QFETCH(double, amount);
        Fixture f;
        QVERIFY(f.shown(exportCostingCard(f.ctx, f.addBorsch(1, markup), kDate, markup, QString())));
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(text(wb, "A12"), label);
        QCOMPARE(number(wb, "L12"), amount);
    }

    // sDay, sMonth and sYear on one cell: the whole date there, nothing else for the date.
    void allSameDateCell()
    {
        Fixture f;
        // The three keys have to name the same cell for the whole date to be written there.
        for (const char *key : {"sDay", "sMonth", "sYear"})
            f.setCalc(QString::fromLatin1(key), QStringLiteral("C5"));
        QVERIFY(f.shown(exportCostingCard(f.ctx, f.addBorsch(), kDate, 0, QString())));
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(text(wb, "C5"), QStringLiteral("22.12.2026"));
        // The date is stored as text and not as a date number, so it reads the same whatever the
        // cell's format.
        QCOMPARE(wb.cell("C5").type, CellType::Text);
        // The default month and year cells stay empty, since the keys no longer point to them.
        QCOMPARE(wb.cell("E5").type, CellType::Empty);
        QCOMPARE(wb.cell("H5").type, CellType::Empty);
    }

    // Name_Org / Name_Pop: written when set; an empty one leaves the template's cell as the template has it.
    void headerNames()
    {
        Fixture f;
        // The built template is only read; the changed one is saved over the fixture's own copy,
        // so other tests still start from the built one.
        Workbook tpl = Workbook::open(costingtest::builtTemplate(QStringLiteral("calc.xltx")));
        tpl.setText("D1", QStringLiteral("Из шаблона"));
        tpl.setText("D2", QStringLiteral("Столовая шаблона"));
        tpl.save(f.templatesFolder() + QStringLiteral("/calc.xltx"));
        f.setSetting(QStringLiteral("User"), QStringLiteral("Name_Pop"), QStringLiteral("Столовая № 5"));
        // The key is stored with an empty value here, which has to count as not set: D1 keeps the
        // template's text.
        f.setSetting(QStringLiteral("User"), QStringLiteral("Name_Org"), QString());
        QVERIFY(f.shown(exportCostingCard(f.ctx, f.addBorsch(), kDate, 0, QString())));
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(text(wb, "D1"), QStringLiteral("Из шаблона"));
        QCOMPARE(text(wb, "D2"), QStringLiteral("Столовая № 5"));

        f.setSetting(QStringLiteral("User"), QStringLiteral("Name_Org"), QStringLiteral("ООО \"Норд\""));
        // Identifier 1 is the dish added for the first export. The new Name_Org takes effect in
        // the same session, without a new context.
        QVERIFY(f.shown(exportCostingCard(f.ctx, 1, kDate, 0, QString())));
        // Same dish and same date give the same file name, so the second card gets a number and
        // the first file isn't overwritten.
        QCOMPARE(QFileInfo(f.written()[1]).fileName(), QStringLiteral("Калькуляция Борщ 22.12.2026 (2).xlsx"));
        QCOMPARE(text(f.writtenWorkbook(1), "D1"), QStringLiteral("ООО \"Норд\""));
    }

    // An empty dish code clears the template's cell.
    void emptyDishCodeClearsCell()
    {
        Fixture f;
        Workbook tpl = Workbook::open(costingtest::builtTemplate(QStringLiteral("calc.xltx")));
        // The old text is planted so that a cell merely left alone would be noticed; with an empty
        // M4 in the template the test would pass either way.
        tpl.setText("M4", QStringLiteral("старый"));
        tpl.save(f.templatesFolder() + QStringLiteral("/calc.xltx"));
        QVERIFY(f.shown(exportCostingCard(f.ctx, f.addBorsch(), kDate, 0, QString())));
        QCOMPARE(f.writtenWorkbook(0).cell("M4").type, CellType::Empty);
    }

    // With a single line, the top and bottom edges of the block belong to the same row. Both must
    // stay medium; a thin rule drawn at the row's edge would replace the outline.
    void oneLineDishHasNoInnerRules()
    {
        Fixture f;
        const int id = f.addDish(1, QStringLiteral("Чай"), {{QStringLiteral("Чай черный"), 0.002, 1.5}});
        QVERIFY(f.shown(exportCostingCard(f.ctx, id, kDate, 0, QString())));
        QCOMPARE(f.dialogs.boxes.size(), 0);
        const Workbook wb = f.writtenWorkbook(0);
        const auto a8 = wb.cell("A8");
        QCOMPARE(a8.borders.top, BorderStyle::Medium);
        QCOMPARE(a8.borders.bottom, BorderStyle::Medium);
        QCOMPARE(wb.cell("E8").borders.bottom, BorderStyle::Medium);
        QCOMPARE(wb.cell("L8").borders.right, BorderStyle::Medium);
        QCOMPARE(wb.cell("E9").borders.top, BorderStyle::None);
        // The total moves up to follow the only line: 1.5 * 100 = 150 in row 9.
        QCOMPARE(number(wb, "L9"), 150.0);
        QCOMPARE(text(wb, "B13"), QStringLiteral("Зав. производством"));
    }

    // The output is shown exactly as typed: a double quote is doubled inside the formula's string.
    void outputFormula_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("formula");
        QTest::newRow("masses") << "150/50"
                                << "=\"150/50\"";
        // Each quote inside the text becomes two. The last one is followed by the quote that
        // closes the string, which is why three stand at the end.
        QTest::newRow("double quote") << "200\"порц\""
                                      << "=\"200\"\"порц\"\"\"";
        // Without the doubling, the first quote would end the string and the rest would be
        // evaluated as part of the formula; here it all stays text.
        QTest::newRow("injection") << "1\"&HYPERLINK(\"x"
                                   << "=\"1\"\"&HYPERLINK(\"\"x\"";
    }
    void outputFormula()
    {
        QFETCH(QString, output);
        QFETCH(QString, formula);
        Fixture f;
        const int id = f.addDish(1, QStringLiteral("Суп"), {{QStringLiteral("Вода"), 0.3, 0.1}}, 0, QString(),
                                 costingtest::kSbornik, output);
        QVERIFY(f.shown(exportCostingCard(f.ctx, id, kDate, 0, QString())));
        QCOMPARE(f.writtenWorkbook(0).cell("I11").formula, formula); // one line: total 9, sale 10, output 11
    }

    // A line without gross mass: its price cell stays empty, every other cell holds a finite number.
    void grossMassZeroLeavesPriceEmpty()
    {
        // The price comes from dividing the cost by the gross mass, which has no result for a mass
        // of 0. The cost itself is known, so the line's sum is still written and counted.
        Fixture f;
        const int id = f.addDish(1, QStringLiteral("Салат"),
                                 {{QStringLiteral("Соль"), 0, 0.5}, {QStringLiteral("Огурец"), 0.1, 6}});
        QVERIFY(f.shown(exportCostingCard(f.ctx, id, kDate, 0, QString())));
        QCOMPARE(f.dialogs.boxes.size(), 0);
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(wb.cell("J8").type, CellType::Empty);
        QCOMPARE(number(wb, "I8"), 0.0);
        QCOMPARE(number(wb, "L8"), 50.0);
        QCOMPARE(number(wb, "J9"), 6 / 0.1 * 1000);
        // 0.5 * 100 + 6 * 100 = 650: the line without a price is part of the total.
        QCOMPARE(number(wb, "L10"), 650.0);
    }

    // A bad setting is reported once per command, naming the key; every card is made with the default.
    void badSettingReportedOncePerCommand()
    {
        Fixture f;
        f.setCalc(QStringLiteral("dKoefNorm"), QStringLiteral("два"));
        f.setCalc(QStringLiteral("lFSTr"), QStringLiteral("седьмая"));
        // Two dishes are needed to tell once per command from once per card: two bad keys must
        // give two boxes, not four.
        f.addBorsch(1);
        f.addBorsch(1);
        QCOMPARE(writeCostingCards(f.ctx, 1, 0, kDate), 2);
        QCOMPARE(f.dialogs.boxes.size(), 2);
        QCOMPARE(f.dialogs.boxes[0].text, QStringLiteral("Неверное значение настройки Calc\\dKoefNorm: \"два\"\n"
                                                         "Используется значение по умолчанию: 1"));
        QCOMPARE(f.dialogs.boxes[0].icon, platform::Icon::Warning);
        QCOMPARE(f.dialogs.boxes[1].text, QStringLiteral("Неверное значение настройки Calc\\lFSTr: \"седьмая\"\n"
                                                         "Используется значение по умолчанию: 7"));
        // An unreadable coefficient falls back to 1, unlike a missing one, which gives kilograms.
        // So the norm stays in grams on both cards: 0.05 * 100 / 1 = 5, not 0.005.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(number(f.writtenWorkbook(i), "I8"), 5.0);
    }

    // An unusable unit coefficient: one message naming the unit, price cells empty, the card still made.
    void unusableUnitCoefficient()
    {
        Fixture f;
        // Recalculation divides the price of a gram by Koef, so a Koef of 0 leaves no price to
        // show.
        f.exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (4, 'x', 0)")
                      .arg(data::quoteName(f.ctx.paths.tables.tbEDI)));
        f.setCalc(QStringLiteral("bReCalcPrice"), QStringLiteral("1"));
        f.setCalc(QStringLiteral("lCodeReCalc"), QStringLiteral("4"));
        f.addBorsch(1);
        f.addBorsch(1);
        QCOMPARE(writeCostingCards(f.ctx, 1, 0, kDate), 2);
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QVERIFY(f.dialogs.boxes[0].text.contains(QStringLiteral("с кодом 4")));
        // The second card is read, to show that it too goes without prices although the message
        // came only once.
        const Workbook wb = f.writtenWorkbook(1);
        QCOMPARE(wb.cell("J8").type, CellType::Empty);
        // The sums don't depend on the unit: 1000 + 800 + 2200 = 4000 as usual.
        QCOMPARE(number(wb, "L11"), 4000.0);
    }

    // A cell map moved by the settings.
    void storedCellMap()
    {
        Fixture f;
        // lFSTr is the heading's row, and the lines begin one below it: 20 puts them in rows 21 to
        // 23 and the total in row 24, just as the default 7 gives 8.
        f.setCalc(QStringLiteral("lFSTr"), QStringLiteral("20"));
        // A column may be stored as a number or as a letter: 11 is column K, and lSumm takes "M".
        f.setCalc(QStringLiteral("lPrice"), QStringLiteral("11"));
        f.setCalc(QStringLiteral("lSumm"), QStringLiteral("M"));
        // An absolute reference with dollar signs is accepted and means plain B4.
        f.setCalc(QStringLiteral("sNameCard"), QStringLiteral("$B$4"));
        f.setCalc(QStringLiteral("sTitle"), QStringLiteral("КАРТОЧКА"));
        QVERIFY(f.shown(exportCostingCard(f.ctx, f.addBorsch(), kDate, 0, QString())));
        QCOMPARE(f.dialogs.boxes.size(), 0);
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(text(wb, "B4"), QStringLiteral("Борщ"));
        QCOMPARE(text(wb, "A3"), QStringLiteral("КАРТОЧКА"));
        QCOMPARE(number(wb, "A21"), 1.0);
        QCOMPARE(number(wb, "K21"), 10 / 0.05 * 1000);
        QCOMPARE(number(wb, "M23"), 2200.0);
        QCOMPARE(number(wb, "M24"), 4000.0);
        // The outline follows the sum column, so its right edge moves from L to M.
        QCOMPARE(wb.cell("M21").borders.right, BorderStyle::Medium);
    }

    // The costing template missing with the all-dishes command over four dishes: four messages, no workbook.
    void missingTemplateFourMessages()
    {
        Fixture f;
        f.removeTemplate(QStringLiteral("calc.xltx"));
        f.addBorsch(1);
        f.addBorsch(1);
        f.addBorsch(2);
        f.addBorsch(2);
        QCOMPARE(writeAllCostingCards(f.ctx, kDate), 0);
        // Unlike a bad setting, a missing template is reported for each card, here four times over
        // two variants.
        QCOMPARE(f.dialogs.boxes.size(), 4);
        for (const auto &box : f.dialogs.boxes) {
            QCOMPARE(box.text, errReport(QStringLiteral("Нет шаблона калькуляции"), QStringLiteral("frmMenu"),
                                         QStringLiteral("Preview_Calc")));
            QCOMPARE(box.title, QStringLiteral("Норвена"));
            QCOMPARE(box.icon, platform::Icon::Critical);
        }
        QVERIFY(f.written().isEmpty());
        // The command may leave the output folder unmade or empty; either is fine as long as no
        // file is in it.
        QVERIFY(!QFileInfo::exists(f.outputFolder()) || QDir(f.outputFolder()).isEmpty());
    }

    // calc.xlt is used when it is a zip package; in the old binary form it is refused with a clear request.
    void oldTemplateName()
    {
        Fixture f;
        f.removeTemplate(QStringLiteral("calc.xltx"));
        // The same package under the old name: the content decides whether it can be used, not the
        // extension. calc.xltx has to be removed first, or the fallback would not be reached.
        QVERIFY(QFile::copy(costingtest::builtTemplate(QStringLiteral("calc.xltx")),
                            f.templatesFolder() + QStringLiteral("/calc.xlt")));
        QVERIFY(f.shown(exportCostingCard(f.ctx, f.addBorsch(), kDate, 0, QString())));
        QCOMPARE(text(f.writtenWorkbook(0), "F4"), QStringLiteral("Борщ"));

        QFile::remove(f.templatesFolder() + QStringLiteral("/calc.xlt"));
        QFile legacy(f.templatesFolder() + QStringLiteral("/calc.xlt"));
        QVERIFY(legacy.open(QIODevice::WriteOnly));
        // The eight leading bytes padded to 512 are enough to have the file refused; it needs no
        // sheet content.
        legacy.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
        legacy.close();
        QVERIFY(!f.shown(exportCostingCard(f.ctx, 1, kDate, 0, QString())));
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QVERIFY(f.dialogs.boxes[0].text.contains(QStringLiteral("старом двоичном формате")));
        // The message also names the file the user has to supply.
        QVERIFY(f.dialogs.boxes[0].text.contains(QStringLiteral("calc.xltx")));
        // Still only the card from the first export: the refused template left no file behind.
        QCOMPARE(f.written().size(), 1);
    }

    // A template that is not a workbook: the engine's message, no card.
    void damagedTemplate()
    {
        Fixture f;
        QFile broken(f.templatesFolder() + QStringLiteral("/calc.xltx"));
        // Truncating matters: the fixture has already put a working template here, and its
        // remaining bytes must not follow the new text.
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a workbook");
        broken.close();
        QVERIFY(!f.shown(exportCostingCard(f.ctx, f.addBorsch(), kDate, 0, QString())));
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QVERIFY(f.dialogs.boxes[0].text.contains(QStringLiteral("calc.xltx")));
        QVERIFY(f.written().isEmpty());
    }

    // The output folder cannot be made: one message naming the file for each card; the next dish goes on.
    void writeFailureNamesTheFileAndGoesOn()
    {
        Fixture f;
        // An ordinary file stands where a parent folder is needed, so the folder below it can't be
        // created whatever rights the user running the tests has.
        const QString blocker = f.dir.path() + QStringLiteral("/файл");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.setSetting(QStringLiteral("Documents"), QStringLiteral("Dir_Output"), blocker + QStringLiteral("/out"));
        f.addBorsch(1);
        f.addDish(1, QStringLiteral("Каша"), {{QStringLiteral("Крупа"), 0.06, 3}});
        QCOMPARE(writeCostingCards(f.ctx, 1, 0, kDate), 0);
        // The second box shows that a failed write doesn't end the command: the next dish is tried
        // and reported under its own file name.
        QCOMPARE(f.dialogs.boxes.size(), 2);
        QVERIFY(f.dialogs.boxes[0].text.contains(QStringLiteral("Калькуляция Борщ 22.12.2026.xlsx")));
        QVERIFY(f.dialogs.boxes[1].text.contains(QStringLiteral("Калькуляция Каша 22.12.2026.xlsx")));
        QCOMPARE(f.dialogs.boxes[1].icon, platform::Icon::Critical);
    }

    // The dish-node command: one card, the entry's dish code, found by identifier whatever its position.
    void dishNode()
    {
        Fixture f;
        f.addBorsch(1, 0, QStringLiteral("11"));
        f.addDish(2, QStringLiteral("Каша"), {{QStringLiteral("Крупа"), 0.06, 3}}, 0, QStringLiteral("22"));
        f.addDish(1, QStringLiteral("Чай"), {{QStringLiteral("Чай"), 0.002, 1}}, 0, QStringLiteral("33"));
        // Identifier 3 is only the second dish of variant 1, because the one in variant 2 took
        // number 2. Looking it up by position would miss it.
        QCOMPARE(writeCostingCards(f.ctx, 1, 3, kDate), 1);
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(text(wb, "F4"), QStringLiteral("Чай"));
        QCOMPARE(text(wb, "M4"), QStringLiteral("33"));
        QCOMPARE(f.dialogs.boxes.size(), 0);
    }

    // Dish 0 stands for the whole variant. Its dishes are written in the order of adding, each
    // with its own code and markup, and the dish of variant 2 is left out.
    void variantNode()
    {
        Fixture f;
        f.addBorsch(1, 0, QStringLiteral("11"));
        f.addDish(2, QStringLiteral("Каша"), {{QStringLiteral("Крупа"), 0.06, 3}}, 0, QStringLiteral("22"));
        f.addDish(1, QStringLiteral("Чай"), {{QStringLiteral("Чай"), 0.002, 1}}, 5, QStringLiteral("33"));
        QCOMPARE(writeCostingCards(f.ctx, 1, 0, kDate), 2);
        QCOMPARE(text(f.writtenWorkbook(0), "F4"), QStringLiteral("Борщ"));
        QCOMPARE(text(f.writtenWorkbook(0), "M4"), QStringLiteral("11"));
        QCOMPARE(text(f.writtenWorkbook(1), "F4"), QStringLiteral("Чай"));
        QCOMPARE(text(f.writtenWorkbook(1), "M4"), QStringLiteral("33"));
        // One line puts the total in row 9 and so the markup in row 10. The 5 % comes from the
        // menu entry, as the command takes no markup.
        QCOMPARE(text(f.writtenWorkbook(1), "A10"), QStringLiteral("Наценка (5,%):"));
    }

    // A variant without dishes: the stand-in is started, no card, no message.
    void emptyVariantNode()
    {
        Fixture f;
        f.addBorsch(1);
        QVERIFY(!f.ctx.excel);
        QCOMPARE(writeCostingCards(f.ctx, 2, 0, kDate), 0);
        QVERIFY(f.ctx.excel);
        QVERIFY(f.dialogs.boxes.isEmpty());
        QVERIFY(f.written().isEmpty());
    }

    // A dish or variant the menu does not have: no card; only a dish that is not there is reported.
    void unknownDishesAndVariants_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("dish");
        QTest::addColumn<QString>("message");
        // With dish 0 no particular dish is asked for, so a variant that isn't there is just an
        // empty set and passes without a message.
        QTest::newRow("no such variant") << 3 << 0 << "";
        QTest::newRow("variant 0") << 0 << 0 << "";
        QTest::newRow("unknown dish") << 1 << 9 << errReport(QStringLiteral("Рецептура не обнаружена в массиве!"));
        // Dish 1 exists, but in variant 1: the search is confined to the given variant, so this
        // counts as not found.
        QTest::newRow("dish of another variant")
            << 2 << 1 << errReport(QStringLiteral("Рецептура не обнаружена в массиве!"));
    }
    void unknownDishesAndVariants()
    {
        QFETCH(int, variant);
        QFETCH(int, dish);
        QFETCH(QString, message);
        Fixture f;
        f.addBorsch(1);
        QCOMPARE(writeCostingCards(f.ctx, variant, dish, kDate), 0);
        QVERIFY(f.written().isEmpty());
        if (message.isEmpty()) {
            QVERIFY(f.dialogs.boxes.isEmpty());
        } else {
            QCOMPARE(f.dialogs.boxes.size(), 1);
            QCOMPARE(f.dialogs.boxes[0].text, message);
        }
    }

    // The all-dishes command: every dish of every variant in tree order, always without the dish code.
    void allDishes()
    {
        Fixture f;
        // Added first but to variant 2, so it has to come out last: the order follows the variants
        // and not the identifiers.
        f.addBorsch(2, 0, QStringLiteral("11"));
        f.addDish(1, QStringLiteral("Каша"), {{QStringLiteral("Крупа"), 0.06, 3}}, 0, QStringLiteral("22"));
        f.addDish(1, QStringLiteral("Чай"), {{QStringLiteral("Чай"), 0.002, 1}}, 0, QStringLiteral("33"),
                  costingtest::kDiet);
        QCOMPARE(writeAllCostingCards(f.ctx, kDate), 3);
        const QStringList names{QStringLiteral("Каша"), QStringLiteral("Чай"), QStringLiteral("Борщ")};
        for (int i = 0; i < 3; ++i) {
            const Workbook wb = f.writtenWorkbook(i);
            QCOMPARE(text(wb, "F4"), names[i]);
            // All three dishes have a code, so the empty cell shows that this command withholds
            // it.
            QCOMPARE(wb.cell("M4").type, CellType::Empty);
        }
    }

    // A card converted by LibreOffice Calc: the file opens and shows the figures where they belong.
    void opensInLibreOffice()
    {
        if (testing::sofficeProgram().isEmpty())
            QSKIP("LibreOffice is not installed");
        Fixture f;
        const int id = f.addDish(1, QStringLiteral("Борщ"),
                                 {{QStringLiteral("Свекла"), 0.05, 10},
                                  {QStringLiteral("Капуста"), 0.04, 8},
                                  {QStringLiteral("Говядина"), 0.08, 22}},
                                 12.5, QStringLiteral("17"), costingtest::kSbornik, QStringLiteral("150/50\"x\""));
        QVERIFY(f.shown(exportCostingCard(f.ctx, id, kDate, 12.5, QStringLiteral("17"))));
        QTemporaryDir outDir;
        // An ASCII name: the converter is picky about it.
        const QString card = outDir.path() + QStringLiteral("/card.xlsx");
        QVERIFY(QFile::copy(f.written()[0], card));
        // Returns an empty string on success and otherwise the reason, which QVERIFY2 prints.
        const QString converted = testing::convertToCsv({card}, outDir.path(), QStringLiteral("9,34,76"));
        QVERIFY2(converted.isEmpty(), qPrintable(converted));
        const QStringList rows = testing::csvLines(outDir.path() + QStringLiteral("/card.csv"));
        // Takes row and column from 1, as in the sheet. value() gives an empty string beyond the
        // end, so a short file fails the comparison instead of stopping the run.
        auto cellOf = [&](int row, int column) {
            // A plain split is enough: the cells checked hold no tab and no quote.
            return rows.value(row - 1).split(QLatin1Char('\t')).value(column - 1);
        };
        QCOMPARE(cellOf(4, 6), QStringLiteral("Борщ"));
        QCOMPARE(cellOf(8, 1), QStringLiteral("1"));
        QCOMPARE(cellOf(8, 2), QStringLiteral("Свекла"));
        // The converted file holds the figures as displayed: 0.005 is the norm with three decimals
        // and 200000.00 the price with two, which checks the formats as well.
        QCOMPARE(cellOf(8, 9), QStringLiteral("0.005"));
        QCOMPARE(cellOf(8, 10), QStringLiteral("200000.00"));
        QCOMPARE(cellOf(10, 12), QStringLiteral("2200.00"));
        QCOMPARE(cellOf(11, 12), QStringLiteral("4000.00"));
        QCOMPARE(cellOf(12, 12), QStringLiteral("500.00"));
        QCOMPARE(cellOf(13, 12), QStringLiteral("45.00"));
        // Index 13 is sheet row 14, the output below the sale price in row 13. LibreOffice has
        // evaluated the formula to 150/50"x", and the export puts it in quotes and doubles those
        // inside.
        QVERIFY2(rows.value(13).contains(QStringLiteral("\"150/50\"\"x\"\"\"")), qPrintable(rows.value(13)));
    }
};

NORVENA_TEST(CostingCardTest)
NORVENA_SERVER_TEST(CostingCardTest)
#include "test_costing_card.moc"
