// The menu export: one workbook per variant with dishes, grouped by dish base, read back from the files.
#include "costing/menu_export.h"
#include "costing_fixture.h"
#include "test_runner.h"

#include <QFileInfo>
#include <QTest>

using namespace costing;
using costingtest::errReport;
using costingtest::Fixture;
using costingtest::kDate;
using costingtest::kDiet;
using costingtest::kSbornik;
using platform::xlsx::CellType;
using platform::xlsx::Workbook;

// Runs exportMenu against a menu built in memory and compares what comes out: the number of
// workbooks, their names, single cells, and the message boxes shown on failure. Each test builds
// its own Fixture, so settings, template changes and dishes from one test don't reach the next.
// Layout, template and dishes have to be set before the export call, because the checks read the
// finished files. Most tests share the dishes of addACB, whose interleaved bases show grouping and
// numbering at once; the expected row numbers follow from that order.
class MenuExportTest : public QObject {
    Q_OBJECT

    // Dishes A and B from base X (Сборник рецептур) and C from base Y, in the ration order A, C, B.
    static void addACB(Fixture &f, int variant = 1)
    {
        // The last number of a product line is its cost within one portion, not a price per unit
        // of mass: А costs 10, not 0.1 * 10. The number after the product list is the extra markup
        // in percent.
        f.addDish(variant, QStringLiteral("Блюдо А"), {{QStringLiteral("п1"), 0.1, 10}}, 0, QString(), kSbornik,
                  QStringLiteral("150/50"));
        f.addDish(variant, QStringLiteral("Блюдо Ц"), {{QStringLiteral("п2"), 0.1, 20}}, 10, QString(), kDiet,
                  QStringLiteral("200"));
        // Two products, so that the price must be a sum: 12.3 + 7.7 = 20, and with 10 % markup
        // 22,00. Standing after Ц, this dish also makes the base of А come up a second time.
        f.addDish(variant, QStringLiteral("Блюдо Б"),
                  {{QStringLiteral("п3"), 0.1, 12.3}, {QStringLiteral("п4"), 0.1, 7.7}}, 10, QString(), kSbornik,
                  QStringLiteral("300"));
    }

private slots:
    void groupsAndNumbering()
    {
        Fixture f;
        addACB(f);
        QCOMPARE(f.shown(exportMenu(f.ctx, kDate)), 1);
        QVERIFY(f.dialogs.boxes.isEmpty());
        QCOMPARE(f.written().size(), 1);
        QCOMPARE(QFileInfo(f.written()[0]).fileName(), QStringLiteral("Меню Основное меню 22.12.2026.xlsx"));
        const Workbook wb = f.writtenWorkbook(0);

        // With the default layout the first row, 10, takes the heading of the first group, and its
        // dishes start one row below. The heading row has no number of its own.
        QCOMPARE(wb.cell(10, 2).text, kSbornik);
        QVERIFY(wb.cell(10, 2).bold);
        QCOMPARE(wb.cell(10, 1).type, CellType::Empty);

        // The number is a formula that yields text. Its first part is the count of dishes in the
        // group, its second the dish's place in the whole ration: А is 1st in a group of two,
        // hence 2/1.
        QCOMPARE(wb.cell(11, 1).formula, QStringLiteral("=\"2/1\""));
        QCOMPARE(wb.cell(11, 2).text, QStringLiteral("Блюдо А"));
        QVERIFY(!wb.cell(11, 2).bold);
        QCOMPARE(wb.cell(11, 9).text, QStringLiteral("150/50"));
        QCOMPARE(wb.cell(11, 9).type, CellType::Text);
        QCOMPARE(wb.cell(11, 10).text, QStringLiteral("10,00"));
        QCOMPARE(wb.cell(11, 10).type, CellType::Text);

        // Б is third in the ration but moves up to stand with its base. It keeps its ration place,
        // so the numbers run 2/1, 2/3, 1/2 down the sheet.
        QCOMPARE(wb.cell(12, 1).formula, QStringLiteral("=\"2/3\""));
        QCOMPARE(wb.cell(12, 2).text, QStringLiteral("Блюдо Б"));
        QCOMPARE(wb.cell(12, 9).text, QStringLiteral("300"));
        QCOMPARE(wb.cell(12, 10).text, QStringLiteral("22,00"));

        QCOMPARE(wb.cell(13, 2).text, kDiet);
        QVERIFY(wb.cell(13, 2).bold);

        QCOMPARE(wb.cell(14, 1).formula, QStringLiteral("=\"1/2\""));
        QCOMPARE(wb.cell(14, 2).text, QStringLiteral("Блюдо Ц"));
        QCOMPARE(wb.cell(14, 10).text, QStringLiteral("22,00"));
        // Nothing follows the last dish: no total and no further heading.
        QCOMPARE(wb.cell(15, 2).type, CellType::Empty);
        // The template's headings stay.
        QCOMPARE(wb.cell(9, 2).type, CellType::Text);
    }

    // The heading states the date in the template's form, the variant and the point of sale; the other
    // cells of the heading stay as the template has them.
    void headingStatesDateVariantAndPointOfSale_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("dateLine");
        // A day below 10 gets a leading zero, and the month is in the genitive, as Russian dates
        // are written.
        QTest::newRow("3 January") << QDate(2027, 1, 3) << QStringLiteral("на «03» января 2027 г.");
        QTest::newRow("22 December") << kDate << QStringLiteral("на «22» декабря 2026 г.");
        QTest::newRow("31 May") << QDate(2030, 5, 31) << QStringLiteral("на «31» мая 2030 г.");
    }
    void headingStatesDateVariantAndPointOfSale()
    {
        QFETCH(QDate, date);
        QFETCH(QString, dateLine);
        Fixture f;
        addACB(f, 1);
        addACB(f, 2);
        QCOMPARE(f.shown(exportMenu(f.ctx, date, QStringLiteral("Кафе «Встреча»"))), 2);
        const QStringList variants{QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")};
        for (int i = 0; i < 2; ++i) {
            const Workbook wb = f.writtenWorkbook(i);
            QCOMPARE(wb.cell("A3").text, QStringLiteral("МЕНЮ"));
            QCOMPARE(wb.cell("A4").text, dateLine);
            QCOMPARE(wb.cell("A6").text, QStringLiteral("Вариант меню: ") + variants.at(i));
            QCOMPARE(wb.cell("A7").text, QStringLiteral("Точка реализации: Кафе «Встреча»"));
            // Row 9 lies directly above the first row of dishes, so this catches an export that
            // starts a row too early.
            QCOMPARE(wb.cell("A9").text, QStringLiteral("№"));
            QCOMPARE(wb.cell(11, 2).text, QStringLiteral("Блюдо А"));
        }
    }

    // A template drawn otherwise: the date line found wherever it stands above the dishes, with its own
    // prefix and suffix; a line below the first row of dishes is not touched.
    void headingOfAnotherTemplate()
    {
        Fixture f;
        // The limit for the heading search moves with the first row: B8 is now above the dishes,
        // while A20 stays below it. The five rows of addACB fill 12 to 16 and don't reach A20
        // either, so its text can only change through the date search.
        f.ctx.paths.menuTemplate.firstRow = 12;
        Workbook tpl = Workbook::open(f.templatesFolder() + QStringLiteral("/menucalc.xltx"));
        tpl.setText("A4", QString());
        tpl.setText("C2", QStringLiteral("Меню на «__» __________ 20__ г. (обед)"));
        // With the variant label removed, the variant's name is not written at all; A6 has to stay
        // empty.
        tpl.setText("A6", QString());
        tpl.setText("B8", QStringLiteral("Точка реализации:"));
        tpl.setText("A20", QStringLiteral("на «____» ________________ 20____ г."));
        tpl.save(f.templatesFolder() + QStringLiteral("/menucalc.xltx"));
        addACB(f);
        QCOMPARE(f.shown(exportMenu(f.ctx, QDate(2027, 1, 3), QStringLiteral("Буфет"))), 1);
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(wb.cell("C2").text, QStringLiteral("Меню на «03» января 2027 г. (обед)"));
        QCOMPARE(wb.cell("A4").type, CellType::Empty);
        QCOMPARE(wb.cell("A6").type, CellType::Empty);
        QCOMPARE(wb.cell("B8").text, QStringLiteral("Точка реализации: Буфет"));
        QCOMPARE(wb.cell("A20").text, QStringLiteral("на «____» ________________ 20____ г."));
        QCOMPARE(wb.cell(13, 2).text, QStringLiteral("Блюдо А"));
    }

    // Switching the highlight off changes only the font: the headings keep their text and their
    // rows.
    void groupHeadingsNotBold()
    {
        Fixture f;
        f.ctx.paths.menuTemplate.highlightGroups = false;
        addACB(f);
        QCOMPARE(f.shown(exportMenu(f.ctx, kDate)), 1);
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(wb.cell(10, 2).text, kSbornik);
        QVERIFY(!wb.cell(10, 2).bold);
        QVERIFY(!wb.cell(13, 2).bold);
    }

    // The price is the sale price of one portion as text with two decimals.
    void priceText_data()
    {
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("markup");
        QTest::addColumn<QString>("price");
        // 50.004 * 1.1 = 55.0044, which is shown as 55,00.
        QTest::newRow("50,004 with 10") << 50.004 << 10.0 << "55,00";
        // A thousands separator, such as the space of Russian number formatting, would break this
        // row.
        QTest::newRow("no group separator") << 1234.5 << 0.0 << "1234,50";
        QTest::newRow("cost 0") << 0.0 << 0.0 << "0,00";
        // A negative markup is a discount: 50 * 0.9 = 45.
        QTest::newRow("markup -10") << 50.0 << -10.0 << "45,00";
    }
    void priceText()
    {
        QFETCH(double, cost);
        QFETCH(double, markup);
        QFETCH(QString, price);
        Fixture f;
        f.addDish(1, QStringLiteral("Суп"), {{QStringLiteral("Вода"), 0.3, cost}}, markup);
        QCOMPARE(f.shown(exportMenu(f.ctx, kDate)), 1);
        QCOMPARE(f.writtenWorkbook(0).cell(11, 10).text, price);
    }

    // Two variants with dishes: two workbooks, each from the first row; a variant without dishes: none.
    void oneWorkbookPerVariant()
    {
        Fixture f(
            {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"), QStringLiteral("Банкетное меню")});
        // Variant 3 is filled before variant 1, yet the files come in the order of the variants.
        // Variant 2 stays empty and is skipped without a gap in the list of files.
        f.addDish(3, QStringLiteral("Торт"), {{QStringLiteral("Мука"), 0.1, 5}});
        addACB(f, 1);
        QCOMPARE(f.shown(exportMenu(f.ctx, kDate)), 2);
        QCOMPARE(f.written().size(), 2);
        QCOMPARE(QFileInfo(f.written()[0]).fileName(), QStringLiteral("Меню Основное меню 22.12.2026.xlsx"));
        QCOMPARE(QFileInfo(f.written()[1]).fileName(), QStringLiteral("Меню Банкетное меню 22.12.2026.xlsx"));
        const Workbook second = f.writtenWorkbook(1);
        QCOMPARE(second.cell(10, 2).text, kSbornik);
        // The ration place is counted within the variant: Торт is 1/1 although variant 1 has three
        // dishes.
        QCOMPARE(second.cell(11, 1).formula, QStringLiteral("=\"1/1\""));
        QCOMPARE(second.cell(11, 2).text, QStringLiteral("Торт"));
        QCOMPARE(second.cell(12, 2).type, CellType::Empty);
    }

    // A layout moved by the "ШаблонМеню" values read at start-up.
    void storedLayout()
    {
        Fixture f;
        // In order: first row, then the columns of number, name, output and price, then the bold
        // headings. The group heading therefore lands in row 12, column 4, and А in row 13.
        f.ctx.paths.menuTemplate = {12, 3, 4, 6, 8, true};
        addACB(f);
        QCOMPARE(f.shown(exportMenu(f.ctx, kDate)), 1);
        const Workbook wb = f.writtenWorkbook(0);
        QCOMPARE(wb.cell(12, 4).text, kSbornik);
        QCOMPARE(wb.cell(13, 3).formula, QStringLiteral("=\"2/1\""));
        QCOMPARE(wb.cell(13, 6).text, QStringLiteral("150/50"));
        QCOMPARE(wb.cell(13, 8).text, QStringLiteral("10,00"));
    }

    // An empty menu is no error: no message and no file, but the context still has its excel
    // object, and it is visible.
    void noDishes()
    {
        Fixture f;
        QCOMPARE(f.shown(exportMenu(f.ctx, kDate)), 0);
        QVERIFY(f.dialogs.boxes.isEmpty());
        QVERIFY(f.ctx.excel);
        QVERIFY(f.ctx.excel->isVisible());
        QVERIFY(f.written().isEmpty());
    }

    // The menu template missing: told once, whatever the number of variants; no workbook.
    void missingTemplate()
    {
        Fixture f;
        f.removeTemplate(QStringLiteral("menucalc.xltx"));
        addACB(f, 1);
        addACB(f, 2);
        QCOMPARE(f.shown(exportMenu(f.ctx, kDate)), 0);
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].text, errReport(QStringLiteral("Нет шаблона меню"), QStringLiteral("frmMenu"),
                                                    QStringLiteral("Preview_Menu")));
        QVERIFY(f.written().isEmpty());
    }

    // A workbook that cannot be written: a message naming the file; the next variant goes on.
    void writeFailure()
    {
        Fixture f;
        // An ordinary file stands where the output folder should be, so no workbook can be created
        // beneath that path.
        const QString blocker = f.dir.path() + QStringLiteral("/файл");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.setSetting(QStringLiteral("Documents"), QStringLiteral("Dir_Output"), blocker);
        addACB(f, 1);
        addACB(f, 2);
        // Failed workbooks are not counted. The two boxes, one per variant, show that the first
        // failure did not end the loop.
        QCOMPARE(f.shown(exportMenu(f.ctx, kDate)), 0);
        QCOMPARE(f.dialogs.boxes.size(), 2);
        QVERIFY(f.dialogs.boxes[0].text.contains(QStringLiteral("Меню Основное меню 22.12.2026.xlsx")));
        QVERIFY(f.dialogs.boxes[1].text.contains(QStringLiteral("Меню Диетическое меню 22.12.2026.xlsx")));
    }

    // Order follows the first dish of each base, not the alphabet or the group size. The later Б
    // raises the count of the first group to 2 instead of opening a third one.
    void groupsInOrderOfFirstAppearance()
    {
        Fixture f;
        addACB(f);
        const QList<MenuGroup> groups = menuGroups(f.ctx.menu, 1);
        // QCOMPARE leaves the test on a mismatch, so the indexing below runs only when both groups
        // exist.
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].name, kSbornik);
        QCOMPARE(groups[0].count, 2);
        QCOMPARE(groups[1].name, kDiet);
        QCOMPARE(groups[1].count, 1);
        QVERIFY(menuGroups(f.ctx.menu, 2).isEmpty());
    }
};

// The moc include at the end has to stay below the class: a Q_OBJECT class defined in a .cpp file
// needs its generated code compiled in the same file, after the definition.
NORVENA_TEST(MenuExportTest)
NORVENA_SERVER_TEST(MenuExportTest)
#include "test_menu_export.moc"
