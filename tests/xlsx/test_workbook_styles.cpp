// Fonts, borders and number formats: written over the template's own styles, shared, never one per cell.
#include "platform/xlsx/workbook.h"
#include "test_runner.h"
#ifndef Q_MOC_RUN // moc reads the raw string literals there wrongly
#include "workbook_fixture.h"
#endif

#include <QTest>

using platform::xlsx::BorderStyle;
using platform::xlsx::CellBorders;
using platform::xlsx::CellType;
using platform::xlsx::Workbook;
using xlsxtest::builtTemplate;
using xlsxtest::readPart;

// Checks that values, fonts, borders and number formats are laid over the styles a cell already
// has, and that equal results share one entry in the style tables. Most slots open the built
// calc.xltx, apply changes, save and reopen through reopen(), and read the styles back from the
// new workbook. The counts of formats, fonts and borders are taken as differences from the
// template, so they hold only while the formats already in that template stay as the slots expect.
class WorkbookStylesTest : public xlsxtest::WorkbookFixture {
    Q_OBJECT

private slots:
    void writingKeepsTheCellStyle()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        const int formats = wb.cellFormatCount();
        wb.setText("A3", QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № 12"));
        wb.setNumber("I8", 0.25);
        // Row 8, column 10 is J8, the cell read back below.
        wb.setNumber(8, 10, 12.5);
        const Workbook back = reopen(wb, path(QStringLiteral("keep.xlsx")));
        QCOMPARE(back.cell("A3").text, QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № 12"));
        QVERIFY(back.cell("A3").bold);
        QCOMPARE(back.cell("I8").numberFormat, QStringLiteral("0.000"));
        QCOMPARE(back.cell("J8").numberFormat, QStringLiteral("0.00"));
        QCOMPARE(back.cell("J8").number, 12.5);
        // Writing values alone must not add a cell format.
        QCOMPARE(back.cellFormatCount(), formats);
        // The headings around are untouched.
        QCOMPARE(back.cell("B7").text, QStringLiteral("Наименование продукта"));
    }

    void emptyTextClearsTheValueButNotTheStyle()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setText("M4", QStringLiteral("123"));
        // M4 is filled and then cleared, while A3 loses text that came with the template; both
        // have to end up empty with their style kept.
        wb.setText("M4", QString());
        wb.setText("A3", QString());
        const Workbook back = reopen(wb, path(QStringLiteral("clear.xlsx")));
        QCOMPARE(back.cell("M4").type, CellType::Empty);
        QCOMPARE(back.cell("A3").type, CellType::Empty);
        QVERIFY(back.cell("A3").bold);
        QCOMPARE(back.cell("M4").borders.bottom, BorderStyle::Thin);
    }

    void boldAndItalic()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setText(11, 1, QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"));
        wb.setBold(11, 1);
        wb.setNumber("L11", 40);
        wb.setBold("L11");
        wb.setText("B15", QStringLiteral("Зав. производством"));
        wb.setBold("B15");
        wb.setItalic("B15");
        // E21 is the last cell of this range and F21 lies just outside it; the checks below look
        // at both.
        wb.setBold("C20:E21");
        // Italic is set and taken off again on B22, so the flag must work in both directions.
        wb.setItalic(22, 2);
        wb.setItalic(22, 2, false);
        const Workbook back = reopen(wb, path(QStringLiteral("fonts.xlsx")));
        QVERIFY(back.cell("A11").bold);
        QVERIFY(!back.cell("A11").italic);
        QVERIFY(back.cell("L11").bold);
        QCOMPARE(back.cell("L11").numberFormat, QStringLiteral("0.00")); // bold on top of the column format
        QVERIFY(back.cell("B15").bold);
        QVERIFY(back.cell("B15").italic);
        QVERIFY(back.cell("E21").bold);
        QVERIFY(!back.cell("F21").bold);
        QVERIFY(!back.cell("B22").italic);
        // B16 lies directly under the styled B15 and must not pick up its font.
        QVERIFY(!back.cell("B16").bold);
    }

    void stylesAreShared()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        // Starting counts; every check below is relative to them.
        const int formats = wb.cellFormatCount(), fonts = wb.fontCount(), borders = wb.borderCount();
        for (int row = 20; row < 120; ++row) {
            wb.setText(row, 2, QStringLiteral("строка %1").arg(row));
            wb.setBold(row, 2);
        }
        // A hundred cells of one column with the same change need a single new format.
        QCOMPARE(wb.cellFormatCount(), formats + 1);
        QVERIFY(wb.fontCount() <= fonts + 1);
        QCOMPARE(wb.fontCount(), fonts); // the template already has bold Arial 10: it is reused
        for (int row = 20; row < 120; ++row)
            wb.setItalic(row, 2);
        // Italic over bold is a second format and needs one new font, bold italic. The bold-only
        // format stays in the table though these cells no longer use it, hence + 2 and not + 1.
        QCOMPARE(wb.cellFormatCount(), formats + 2);
        QCOMPARE(wb.fontCount(), fonts + 1);
        // Two column formats under bold give two formats, not one per cell.
        wb.setBold("I20:J119");
        QCOMPARE(wb.cellFormatCount(), formats + 4);
        // The outline gives 4 corners and 4 sides, 8 combinations. With the inner rules each of
        // them gains thin lines and the middle cells add a ninth, so 8 + 9 = 17.
        wb.borderOutline("A20:L119");
        wb.borderInside("A20:L119");
        // 8 edge combinations of the outline, 9 with the inner rules: never one per cell.
        QCOMPARE(wb.borderCount(), borders + 17);
        const int afterRules = wb.cellFormatCount();
        // The ceiling is formats + 72, while the range holds 100 rows by 12 columns, 1200 cells.
        QVERIFY(afterRules <= formats + 4 + 4 * 17);
        // Saving and reopening adds nothing; the same operations again add nothing either.
        Workbook back = reopen(wb, path(QStringLiteral("shared.xlsx")));
        QCOMPARE(back.cellFormatCount(), afterRules);
        back.setBold("B20:B119");
        // Drawing the outline again must leave the thin inner rules alone; wiping them would
        // create other combinations and raise the count.
        back.borderOutline("A20:L119");
        QCOMPARE(back.cellFormatCount(), afterRules);
        QCOMPARE(back.fontCount(), fonts + 1);
    }

    void bordersOverARange()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        // Dollar signs are accepted in a range, and the next line passes the same area as a parsed
        // Range.
        wb.borderOutline("$A$8:$L$10");
        wb.borderInside(platform::xlsx::parseRange(QStringLiteral("A8:L10")));
        const Workbook back = reopen(wb, path(QStringLiteral("borders.xlsx")));
        // The top left corner: medium on its two outer sides, thin below from the inner rules. Its
        // right side stays bare because borderInside draws lines between rows only, not between
        // columns.
        const CellBorders a8 = back.cell("A8").borders;
        QCOMPARE(a8.left, BorderStyle::Medium);
        QCOMPARE(a8.top, BorderStyle::Medium);
        QCOMPARE(a8.bottom, BorderStyle::Thin);
        QCOMPARE(a8.right, BorderStyle::None);
        // B9 touches no side of the range, so it has only the thin lines above and below.
        const CellBorders b9 = back.cell("B9").borders;
        QCOMPARE(b9.left, BorderStyle::None);
        QCOMPARE(b9.top, BorderStyle::Thin);
        QCOMPARE(b9.bottom, BorderStyle::Thin);
        const CellBorders l10 = back.cell("L10").borders;
        QCOMPARE(l10.right, BorderStyle::Medium);
        QCOMPARE(l10.bottom, BorderStyle::Medium);
        QCOMPARE(l10.top, BorderStyle::Thin);
        QCOMPARE(back.cell("L8").borders.right, BorderStyle::Medium);
        // M8 and A11 touch the range from outside. The shared edge is recorded in the cell within
        // the range, and the neighbours stay as they were.
        QCOMPARE(back.cell("M8").borders.left, BorderStyle::None);
        QCOMPARE(back.cell("A11").borders.top, BorderStyle::None);
        QCOMPARE(back.cell("I9").numberFormat, QStringLiteral("0.000")); // rules keep the column format
    }

    void oneRowRangeHasNoInsideRules()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.borderOutline("A8:L8");
        // Taken after the outline, so that only the effect of borderInside is measured.
        const int formats = wb.cellFormatCount();
        const QByteArray before = wb.toBytes();
        // Lines go between rows, and one row has no neighbour inside the range, so the call must
        // change neither the sheet nor the format count.
        wb.borderInside("A8:L8");
        QCOMPARE(wb.cellFormatCount(), formats);
        QCOMPARE(readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml")),
                 readPart(before, QStringLiteral("xl/worksheets/sheet1.xml")));
        const CellBorders c = wb.cell("C8").borders;
        // A single row is both the first and the last of its range, so it gets the medium line
        // above and below.
        QCOMPARE(c.top, BorderStyle::Medium);
        QCOMPARE(c.bottom, BorderStyle::Medium);
        QCOMPARE(c.left, BorderStyle::None);
    }

    void numberFormats()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setNumber("B20", 1.5);
        wb.setNumberFormat("B20", QStringLiteral("0.000"));
        // B21 to B24 hold no value: a format must be kept on empty cells as well.
        wb.setNumberFormat("B21", QStringLiteral("#,##0.00"));
        wb.setNumberFormat("B22:B23", QStringLiteral("0.0000"));
        wb.setNumberFormat(24, 2, QStringLiteral("0.0000"));
        const QByteArray styles = readPart(wb.toBytes(), QStringLiteral("xl/styles.xml"));
        // The second entry is "0.0000", shared by B22, B23 and B24 although it was set by two
        // separate calls.
        QCOMPARE(styles.count("<numFmt "), 2); // "0.000" was already there, "#,##0.00" is built in
        const Workbook back = reopen(wb, path(QStringLiteral("formats.xlsx")));
        QCOMPARE(back.cell("B20").numberFormat, QStringLiteral("0.000"));
        QCOMPARE(back.cell("B20").number, 1.5);
        QCOMPARE(back.cell("B21").numberFormat, QStringLiteral("#,##0.00"));
        QCOMPARE(back.cell("B23").numberFormat, QStringLiteral("0.0000"));
        QCOMPARE(back.cell("B24").numberFormat, QStringLiteral("0.0000"));
    }
};

NORVENA_TEST(WorkbookStylesTest)
#include "test_workbook_styles.moc"
