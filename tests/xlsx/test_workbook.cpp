/*
 * Checks that the built templates hold the cells and formats the exports count on, and that edits
 * survive saving. The tests open a template, read or change cells by reference or by row and
 * column counted from 1, and mostly look at the result in a workbook opened again from the saved
 * file, because only that shows what was really stored. Edits and reads go to the currently
 * selected sheet, so the order of selectSheet() calls matters.
 */
#include "platform/xlsx/workbook.h"
#include "test_runner.h"
#ifndef Q_MOC_RUN // moc reads the raw string literals there wrongly
#include "workbook_fixture.h"
#endif

#include <QTest>

using platform::xlsx::BorderStyle;
using platform::xlsx::CellInfo;
using platform::xlsx::CellType;
using platform::xlsx::Workbook;
using platform::xlsx::XlsxError;
using xlsxtest::builtTemplate;
using xlsxtest::readPart;

// No workbook is shared between tests: each opens the template it needs, so they can run alone or
// in any order.
class TestWorkbook : public xlsxtest::WorkbookFixture {
    Q_OBJECT

private slots:
    void builtCalcTemplateHoldsTheCardHeadings()
    {
        const Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        QCOMPARE(wb.sheetName(), QStringLiteral("Калькуляция"));
        // The space after the number sign belongs to the template's text and is compared too.
        QCOMPARE(wb.cell("A3").text, QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № "));
        QVERIFY(wb.cell("A3").bold);
        QCOMPARE(wb.cell("A7").text, QStringLiteral("№"));
        QCOMPARE(wb.cell("B7").text, QStringLiteral("Наименование продукта"));
        QCOMPARE(wb.cell("I7").text, QStringLiteral("Норма"));
        QCOMPARE(wb.cell("J7").text, QStringLiteral("Цена"));
        QCOMPARE(wb.cell("L7").text, QStringLiteral("Сумма"));
        QVERIFY(wb.cell("I7").bold);
        QCOMPARE(wb.cell("B7").borders.top, BorderStyle::Thin);
        // The cells the card writes are empty, and the line columns carry their number formats.
        for (const char *ref : {"D1", "D2", "F4", "M4", "C5", "E5", "H5", "A8", "B8", "I8", "J8", "L8"})
            QCOMPARE(wb.cell(QString::fromLatin1(ref)).type, CellType::Empty);
        // Formats are read from cells that are still empty, so they come from the template and not
        // from a written value. With "0.000" a norm of 0.05 shows as 0.050.
        QCOMPARE(wb.cell("I8").numberFormat, QStringLiteral("0.000"));
        QCOMPARE(wb.cell("J8").numberFormat, QStringLiteral("0.00"));
        // Far below the first line, to show that the format is not limited to row 8.
        QCOMPARE(wb.cell("L30").numberFormat, QStringLiteral("0.00"));
        QCOMPARE(wb.cell("B8").numberFormat, QStringLiteral("General"));
    }

    void builtMenuTemplateHoldsTheHeadings()
    {
        const Workbook wb = Workbook::open(builtTemplate(QStringLiteral("menucalc.xltx")));
        QCOMPARE(wb.sheetName(), QStringLiteral("Меню"));
        QCOMPARE(wb.cell("A3").text, QStringLiteral("МЕНЮ"));
        QCOMPARE(wb.cell(9, 1).text, QStringLiteral("№"));
        QCOMPARE(wb.cell(9, 2).text, QStringLiteral("Наименование блюда"));
        QCOMPARE(wb.cell(9, 9).text, QStringLiteral("Выход"));
        QCOMPARE(wb.cell(9, 10).text, QStringLiteral("Цена"));
        // The headings in row 9 are the last thing in the template, so row 10 is the first free
        // line.
        QCOMPARE(wb.usedRange().lastRow, 9);
        QCOMPARE(wb.cell(10, 2).type, CellType::Empty);
    }

    // The requirement template has two sheets; each is edited on its own and both are saved.
    void secondSheetEditedAndSaved()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("treb.xltx")));
        QCOMPARE(wb.sheetCount(), 2);
        QCOMPARE(wb.currentSheet(), 1);
        QCOMPARE(wb.sheetName(), QStringLiteral("Требование"));
        wb.setText(7, 2, QStringLiteral("на первом"));
        wb.selectSheet(2);
        QCOMPARE(wb.sheetName(), QStringLiteral("По блюдам"));
        QCOMPARE(wb.cell(6, 1).text, QStringLiteral("Блюдо"));
        // The same address was filled on the first sheet just before, so an edit that leaked
        // across sheets would show here.
        QCOMPARE(wb.cell(7, 2).type, CellType::Empty);
        wb.setNumber(7, 6, 1.25);
        wb.setBold(7, 6);
        // Neither writing the number nor making it bold may drop the format the cell had.
        QCOMPARE(wb.cell(7, 6).numberFormat, QStringLiteral("0.000")); // the column's format
        wb.selectSheet(1);
        QCOMPARE(wb.cell(7, 2).text, QStringLiteral("на первом"));
        wb.save(path(QStringLiteral("two.xlsx")));

        Workbook back = Workbook::open(path(QStringLiteral("two.xlsx")));
        // Read without selecting a sheet: the reopened workbook starts on the first one.
        QCOMPARE(back.cell(7, 2).text, QStringLiteral("на первом"));
        QCOMPARE(back.cell(7, 6).type, CellType::Empty);
        back.selectSheet(2);
        QCOMPARE(back.cell(7, 6).number, 1.25);
        QVERIFY(back.cell(7, 6).bold);
        // The number in F7 is the only edit on this sheet, so it accounts for row 7, while column
        // G comes from the template. The range stored in the sheet part must agree with this.
        QCOMPARE(back.usedRange().lastRow, 7);
        QVERIFY(readPart(back.toBytes(), QStringLiteral("xl/worksheets/sheet2.xml")).contains("ref=\"A1:G7\""));
    }

    void sheetOutsideTheWorkbook()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("menucalc.xltx")));
        QCOMPARE(wb.sheetCount(), 1);
        // The values just outside the valid range, which is 1 to 1 for a workbook with one sheet.
        for (int n : {0, 2}) {
            try {
                wb.selectSheet(n);
                QFAIL("no error");
            } catch (const XlsxError &e) {
                QCOMPARE(e.kind(), XlsxError::Kind::NoWorksheet);
            }
        }
        // A refused selection leaves the current sheet as it was.
        QCOMPARE(wb.currentSheet(), 1);
    }

    void valuesRoundTrip_data()
    {
        // `kind` picks the setter, while `type`, `expected` and `formula` describe the cell after
        // saving and reopening.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<CellType>("type");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("formula");

        const QString number = QStringLiteral("number"), text = QStringLiteral("text"),
                      formula = QStringLiteral("formula"), value = QStringLiteral("value");
        QTest::newRow("decimal") << number << QVariant(0.125) << CellType::Number << QVariant(0.125) << QString();
        // About 55.0044: more decimals than the templates' formats show, so rounding to the
        // displayed value would be noticed.
        QTest::newRow("unrounded") << number << QVariant(50.004 * 1.1) << CellType::Number << QVariant(50.004 * 1.1)
                                   << QString();
        QTest::newRow("negative") << number << QVariant(-3.0) << CellType::Number << QVariant(-3.0) << QString();
        // Beyond the range of a 64-bit integer, which ends near 9.2e18, so the number must not
        // pass through one.
        QTest::newRow("large") << number << QVariant(1e20) << CellType::Number << QVariant(1e20) << QString();
        QTest::newRow("zero") << number << QVariant(-0.0) << CellType::Number << QVariant(0.0) << QString();
        QTest::newRow("cyrillic with quotes and ampersands")
            << text << QVariant(QStringLiteral("Соус \"Тартар\" & <огурцы> 'солёные'")) << CellType::Text
            << QVariant(QStringLiteral("Соус \"Тартар\" & <огурцы> 'солёные'")) << QString();
        QTest::newRow("spaces kept") << text << QVariant(QStringLiteral("  150/50  ")) << CellType::Text
                                     << QVariant(QStringLiteral("  150/50  ")) << QString();
        QTest::newRow("line break") << text << QVariant(QStringLiteral("строка 1\nстрока 2")) << CellType::Text
                                    << QVariant(QStringLiteral("строка 1\nстрока 2")) << QString();
        // XML 1.0 cannot carry this control character, and a parser turns a bare carriage return
        // into a newline, so both need an escaped form in the file.
        QTest::newRow("control characters") << text << QVariant(QStringLiteral("a\x01b\rc")) << CellType::Text
                                            << QVariant(QStringLiteral("a\x01b\rc")) << QString();
        // In a workbook _x0041_ is the escaped form of "A". Text that merely looks like it must
        // come back as typed and not as "код A".
        QTest::newRow("escape look-alike") << text << QVariant(QStringLiteral("код _x0041_")) << CellType::Text
                                           << QVariant(QStringLiteral("код _x0041_")) << QString();
        // setText() stores the text as it is; only the formula and value rows treat a leading
        // equals sign as a formula.
        QTest::newRow("text that looks like a formula") << text << QVariant(QStringLiteral("=1+1")) << CellType::Text
                                                        << QVariant(QStringLiteral("=1+1")) << QString();
        QTest::newRow("digits as text") << text << QVariant(QStringLiteral("05")) << CellType::Text
                                        << QVariant(QStringLiteral("05")) << QString();
        // The formula is stored without a calculated result, so the cell reads as empty although
        // its formula is set.
        QTest::newRow("formula") << formula << QVariant(QStringLiteral("=2*3")) << CellType::Empty << QVariant()
                                 << QStringLiteral("=2*3");
        QTest::newRow("formula without equals") << formula << QVariant(QStringLiteral("SUM(A1:A2)")) << CellType::Empty
                                                << QVariant() << QStringLiteral("=SUM(A1:A2)");
        // A formula that is just a quoted text has a result known without calculating, so it is
        // stored along with the formula and the cell reads as text.
        QTest::newRow("text formula keeps its result")
            << formula << QVariant(QStringLiteral("=\"150/50\"")) << CellType::Text
            << QVariant(QStringLiteral("150/50")) << QStringLiteral("=\"150/50\"");
        // Inside a formula's text two quotes stand for one, so the result has single quotes around
        // Б&Р while the formula keeps them doubled.
        QTest::newRow("text formula with doubled quote")
            << formula << QVariant(QStringLiteral("=\"Соус \"\"Б&Р\"\"\"")) << CellType::Text
            << QVariant(QStringLiteral("Соус \"Б&Р\"")) << QStringLiteral("=\"Соус \"\"Б&Р\"\"\"");
        // An integer goes in and a double comes back, as cells hold a single kind of number.
        QTest::newRow("value: number") << value << QVariant(7) << CellType::Number << QVariant(7.0) << QString();
        QTest::newRow("value: text") << value << QVariant(QStringLiteral("марта")) << CellType::Text
                                     << QVariant(QStringLiteral("марта")) << QString();
        QTest::newRow("value: formula") << value << QVariant(QStringLiteral("=\"2/1\"")) << CellType::Text
                                        << QVariant(QStringLiteral("2/1")) << QStringLiteral("=\"2/1\"");
        // B9 held text before this, so an empty cell here means a null value removes what was
        // there.
        QTest::newRow("value: null clears") << value << QVariant() << CellType::Empty << QVariant() << QString();
    }

    void valuesRoundTrip()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, input);
        QFETCH(CellType, type);
        QFETCH(QVariant, expected);
        QFETCH(QString, formula);

        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setText("B9", QStringLiteral("старое")); // written first, so every kind also replaces a value
        if (kind == QLatin1String("number")) {
            wb.setNumber("B9", input.toDouble());
        } else if (kind == QLatin1String("text")) {
            // Row 9, column 2 is B9. The branches address the same cell in different ways, and the
            // last one uses absolute markers, which must make no difference.
            wb.setText(9, 2, input.toString());
        } else if (kind == QLatin1String("formula")) {
            wb.setFormula("B9", input.toString());
        } else {
            wb.setValue("$B$9", input);
        }
        const Workbook back = reopen(wb, path(QStringLiteral("round.xlsx")));
        const CellInfo c = back.cell("B9");
        QCOMPARE(c.type, type);
        QCOMPARE(c.formula, formula);
        // Numbers are compared as doubles, which gives them QCOMPARE's small tolerance. For the
        // rest value() is compared, and an empty cell must give an invalid variant.
        if (type == CellType::Number)
            QCOMPARE(c.number, expected.toDouble());
        else
            QCOMPARE(c.value(), expected);
    }
};

NORVENA_TEST(TestWorkbook)
#include "test_workbook.moc"
