// The saved package: a normal workbook made from a template, whatever parts and prefixes the template has.
#include "platform/xlsx/workbook.h"
#include "test_runner.h"
#ifndef Q_MOC_RUN // moc reads the raw string literals there wrongly
#include "workbook_fixture.h"
#endif

#include <QTest>

using platform::xlsx::BorderStyle;
using platform::xlsx::Range;
using platform::xlsx::Workbook;
using xlsxtest::minimalTemplate;
using xlsxtest::Parts;
using xlsxtest::readPart;

// Saves workbooks made from small templates and inspects the raw parts of the package, then
// usually reopens the file to see that the reader agrees. The slots cover the change from template
// to workbook, styles added where there were none, a prefixed sheet, shared formulas, and the
// order of rows and cells. Several comparisons are byte for byte, so a change in how the XML is
// written breaks them even when its meaning stays the same.
class WorkbookPackageTest : public xlsxtest::WorkbookFixture {
    Q_OBJECT

private slots:
    void savedTemplateIsANormalWorkbook()
    {
        // A1 holds a formula with its stored result, so the test can see that both survive a write
        // to another cell.
        const QString tpl =
            makeTemplate(QStringLiteral("chain.xltx"),
                         minimalTemplate(R"(<row r="1"><c r="A1"><f>1+1</f><v>2</v></c></row>)", true, true));
        Workbook wb = Workbook::open(tpl);
        wb.setNumber("B1", 5);
        const QByteArray bytes = wb.toBytes();
        const QByteArray types = readPart(bytes, QStringLiteral("[Content_Types].xml"));
        QVERIFY(types.contains("spreadsheetml.sheet.main+xml"));
        // The content type must change along with the file name: a package still declared as a
        // template does not match the .xlsx extension.
        QVERIFY(!types.contains("template.main"));
        // The calculation chain has to go from three places together: the content types, the part
        // itself and the workbook relationships. A reference left without its part would make the
        // package inconsistent.
        QVERIFY(!types.contains("calcChain"));
        QVERIFY(readPart(bytes, QStringLiteral("xl/calcChain.xml")).isNull());
        QVERIFY(!readPart(bytes, QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
        // Asks the spreadsheet program to recalculate all formulas when it loads the file, since
        // stored results may no longer fit the new numbers.
        QVERIFY(readPart(bytes, QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
        const QByteArray sheet = readPart(bytes, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The template only has A1; writing B1 has to widen the recorded range.
        QVERIFY(sheet.contains("<dimension ref=\"A1:B1\"/>"));
        // The template's formula and its result survive.
        const QString out = path(QStringLiteral("chain.xlsx"));
        wb.save(out);
        const Workbook back = Workbook::open(out);
        // The sheet stores "1+1" without an equals sign; cell() gives the formula with one in
        // front.
        QCOMPARE(back.cell("A1").formula, QStringLiteral("=1+1"));
        QCOMPARE(back.cell("A1").number, 2.0);
        QCOMPARE(back.cell("B1").number, 5.0);
    }

    void templateWithoutStylesGetsThem()
    {
        const QString tpl = makeTemplate(QStringLiteral("nostyles.xltx"), minimalTemplate({}, false));
        Workbook wb = Workbook::open(tpl);
        wb.setText("A1", QStringLiteral("Итог"));
        wb.setBold("A1");
        wb.borderOutline("A1:B2");
        const QByteArray bytes = wb.toBytes();
        // A new styles part must be both declared in the content types and linked from the
        // workbook, or a reader will not find it.
        QVERIFY(readPart(bytes, QStringLiteral("[Content_Types].xml")).contains("/xl/styles.xml"));
        QVERIFY(readPart(bytes, QStringLiteral("xl/_rels/workbook.xml.rels")).contains("styles.xml"));
        const Workbook back = reopen(wb, path(QStringLiteral("nostyles.xlsx")));
        QVERIFY(back.cell("A1").bold);
        // B2 is the bottom right corner of A1:B2, so its right edge belongs to the outline, which
        // is medium when no style is given.
        QCOMPARE(back.cell("B2").borders.right, BorderStyle::Medium);
    }

    void prefixedElementsAreUnderstood()
    {
        Parts parts = minimalTemplate();
        // Only the prefix x is bound to the spreadsheet namespace and there is no default one, so
        // an element written without the prefix would belong to no namespace.
        parts[4].second = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                          R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                          R"(<x:sheetData><x:row r="2"><x:c r="B2" t="inlineStr"><x:is><x:t>Привет</x:t></x:is></x:c>)"
                          R"(</x:row></x:sheetData></x:worksheet>)";
        Workbook wb = Workbook::open(makeTemplate(QStringLiteral("prefixed.xlsx"), parts));
        QCOMPARE(wb.cell("B2").text, QStringLiteral("Привет"));
        // A2 must go in front of the existing B2, and C1 needs a new row in front of row 2.
        wb.setNumber("A2", 1);
        wb.setNumber("C1", 2);
        const QByteArray sheet = readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains("<x:row r=\"1\"><x:c r=\"C1\"><x:v>2</x:v></x:c></x:row>"));
        QVERIFY(sheet.contains("<x:c r=\"A2\"><x:v>1</x:v></x:c><x:c r=\"B2\""));
        const Workbook back = reopen(wb, path(QStringLiteral("prefixed-out.xlsx")));
        QCOMPARE(back.cell("A2").number, 1.0);
        QCOMPARE(back.cell("B2").text, QStringLiteral("Привет"));
    }

    void overwritingASharedFormulaKeepsTheOthersAsValues()
    {
        // A1 holds the text of the shared formula for A1:A3, while A2 and A3 only refer to it by
        // si="0". Once A1 is overwritten they have nothing to refer to, so they must stay as their
        // stored results, 4 and 6.
        const QString tpl = makeTemplate(
            QStringLiteral("shared.xltx"),
            minimalTemplate(R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A3" si="0">B1*2</f><v>2</v></c>)"
                            R"(<c r="B1"><v>1</v></c></row>)"
                            R"(<row r="2"><c r="A2"><f t="shared" si="0"/><v>4</v></c><c r="B2"><v>2</v></c></row>)"
                            R"(<row r="3"><c r="A3"><f t="shared" si="0"/><v>6</v></c><c r="B3"><v>3</v></c></row>)"));
        Workbook wb = Workbook::open(tpl);
        wb.setNumber("A1", 5);
        const QByteArray sheet = readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml"));
        // No formula element may remain in any cell, not even an empty reference to the lost one.
        QVERIFY(!sheet.contains("<f"));
        const Workbook back = reopen(wb, path(QStringLiteral("shared.xlsx")));
        QCOMPARE(back.cell("A1").number, 5.0);
        QCOMPARE(back.cell("A2").number, 4.0);
        QCOMPARE(back.cell("A3").number, 6.0);
        QVERIFY(back.cell("A3").formula.isEmpty());
    }

    void cellsStayInOrder()
    {
        Workbook wb = Workbook::open(makeTemplate(QStringLiteral("order.xltx"), minimalTemplate()));
        // Written out of order on purpose, both by row and by column; the sheet format wants both
        // ascending.
        wb.setNumber("C3", 3);
        wb.setNumber("A3", 1);
        wb.setNumber("B3", 2);
        wb.setNumber("AA1", 27);
        wb.setNumber("A1", 0);
        const QByteArray sheet = readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml"));
        // Row 2 was never written, so no empty element stands for it.
        QVERIFY(sheet.contains("<sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c><c r=\"AA1\"><v>27</v></c></row>"
                               "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\"><v>2</v></c><c r=\"C3\"><v>3</v></c>"
                               "</row></sheetData>"));
        // The range is first row, first column, last row, last column. AA is column 26 + 1 = 27
        // and comes from row 1, while row 3 comes from C3, so the corner AA3 itself holds nothing.
        QCOMPARE(wb.usedRange(), (Range{1, 1, 3, 27}));
    }
};

NORVENA_TEST(WorkbookPackageTest)
#include "test_workbook_package.moc"
