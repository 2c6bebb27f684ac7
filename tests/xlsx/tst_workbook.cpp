/*
 * Exercises the workbook layer end to end: opens a template, edits cells, styles or borders,
 * writes the result, and checks either the reopened book or the raw XML parts inside it. Qt Test
 * runs the private slots one by one, and a slot with a twin ending in _data runs once per row of
 * that table. Tests that need a workbook open their own, so what they share is the temporary
 * directory, where a reused file name is simply overwritten. Templates come from two sources: the
 * built ones, whose headings and column formats are expected as literals here, and tiny ones
 * zipped from parts for cases the built ones lack. Failures are expected as XlsxError with an
 * exact kind or Russian message, so rewording a message or moving a template cell means changing
 * this code too.
 */
#include "platform/xlsx/workbook.h"
#include "test_runner.h"
#ifndef Q_MOC_RUN // moc reads the raw string literals there wrongly
#include "xlsx_test_util.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

using platform::xlsx::BorderStyle;
using platform::xlsx::CellBorders;
using platform::xlsx::CellInfo;
using platform::xlsx::CellType;
using platform::xlsx::Range;
using platform::xlsx::Workbook;
using platform::xlsx::XlsxError;
using xlsxtest::builtTemplate;
using xlsxtest::kWorkbook;
using xlsxtest::minimalTemplate;
using xlsxtest::Parts;
using xlsxtest::readPart;
using xlsxtest::writeZip;

// Data table columns carry these enums inside QVariant, so addColumn and QFETCH need them known as
// Qt metatypes.
Q_DECLARE_METATYPE(platform::xlsx::CellType)
Q_DECLARE_METATYPE(platform::xlsx::XlsxError::Kind)

class TestWorkbook : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // The directory lives as long as the test object and is deleted with it. Names are shared
    // between tests: shared.xlsx, for instance, is written by two of them, which works because
    // each saves before it reads.
    QString path(const QString &name) const { return dir_.filePath(name); }

    // Zips the given parts into the temporary directory and returns the full path, ready for
    // Workbook::open.
    QString makeTemplate(const QString &name, const Parts &parts)
    {
        // A failed write aborts the whole run through qFatal, because QVERIFY leaves the function
        // with a bare return and cannot be used where a value is returned.
        const QString p = path(name);
        if (!writeZip(p, parts))
            qFatal("cannot write test zip");
        return p;
    }

    // Passes the book through a real file, so the checks that follow see what was serialized and
    // parsed again rather than the state still held in memory. An earlier file of the same name is
    // replaced.
    static Workbook reopen(const Workbook &wb, const QString &file)
    {
        wb.save(file);
        return Workbook::open(file);
    }

private slots:
    // Pins the places the calculation card depends on. Other tests here rely on the same template:
    // A3 being bold, the number formats of columns I, J and L, and the thin border under M4.
    void builtCalcTemplateHoldsTheCardHeadings()
    {
        const Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        QCOMPARE(wb.sheetName(), QStringLiteral("Калькуляция"));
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
        // I8 was just found empty, so a format is reported for a cell without a value too. L30
        // lies far below the first line row, so a format set on row 8 alone would not satisfy the
        // check.
        QCOMPARE(wb.cell("I8").numberFormat, QStringLiteral("0.000"));
        QCOMPARE(wb.cell("J8").numberFormat, QStringLiteral("0.00"));
        QCOMPARE(wb.cell("L30").numberFormat, QStringLiteral("0.00"));
        QCOMPARE(wb.cell("B8").numberFormat, QStringLiteral("General"));
    }

    // The two-number overloads take row first, then column: cell(9, 2) is B9. A last used row of 9
    // means nothing sits below the headings, so row 10 is where dish lines can start.
    void builtMenuTemplateHoldsTheHeadings()
    {
        const Workbook wb = Workbook::open(builtTemplate(QStringLiteral("menucalc.xltx")));
        QCOMPARE(wb.sheetName(), QStringLiteral("Меню"));
        QCOMPARE(wb.cell("A3").text, QStringLiteral("МЕНЮ"));
        QCOMPARE(wb.cell(9, 1).text, QStringLiteral("№"));
        QCOMPARE(wb.cell(9, 2).text, QStringLiteral("Наименование блюда"));
        QCOMPARE(wb.cell(9, 9).text, QStringLiteral("Выход"));
        QCOMPARE(wb.cell(9, 10).text, QStringLiteral("Цена"));
        QCOMPARE(wb.usedRange().lastRow, 9);
        QCOMPARE(wb.cell(10, 2).type, CellType::Empty);
    }

    // The requirement template has two sheets; each is edited on its own and both are saved.
    void secondSheetEditedAndSaved()
    {
        // Sheets are numbered from 1 and the first is current after opening. Reads and writes go
        // to the current sheet, so the order of selectSheet calls decides where each value lands.
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("treb.xltx")));
        QCOMPARE(wb.sheetCount(), 2);
        QCOMPARE(wb.currentSheet(), 1);
        QCOMPARE(wb.sheetName(), QStringLiteral("Требование"));
        wb.setText(7, 2, QStringLiteral("на первом"));
        wb.selectSheet(2);
        QCOMPARE(wb.sheetName(), QStringLiteral("По блюдам"));
        QCOMPARE(wb.cell(6, 1).text, QStringLiteral("Блюдо"));
        // B7 was filled on the first sheet a moment ago; finding it empty here shows that the edit
        // did not leak across.
        QCOMPARE(wb.cell(7, 2).type, CellType::Empty);
        wb.setNumber(7, 6, 1.25);
        wb.setBold(7, 6);
        QCOMPARE(wb.cell(7, 6).numberFormat, QStringLiteral("0.000")); // the column's format
        // Going back must still find the unsaved text: switching sheets may not drop pending
        // edits.
        wb.selectSheet(1);
        QCOMPARE(wb.cell(7, 2).text, QStringLiteral("на первом"));
        wb.save(path(QStringLiteral("two.xlsx")));

        // A reopened book starts on sheet 1 again whatever was selected when it was saved, so the
        // second sheet has to be selected before F7 can be read.
        Workbook back = Workbook::open(path(QStringLiteral("two.xlsx")));
        QCOMPARE(back.cell(7, 2).text, QStringLiteral("на первом"));
        QCOMPARE(back.cell(7, 6).type, CellType::Empty);
        back.selectSheet(2);
        QCOMPARE(back.cell(7, 6).number, 1.25);
        QVERIFY(back.cell(7, 6).bold);
        QCOMPARE(back.usedRange().lastRow, 7);
        // The stored dimension must grow with the edit. Row 7 comes from the number written to F7;
        // column G comes from the template, since nothing is written to G here.
        QVERIFY(readPart(back.toBytes(), QStringLiteral("xl/worksheets/sheet2.xml")).contains("ref=\"A1:G7\""));
    }

    // Tries the numbers on both sides of the valid range of a one-sheet book, 0 and 2. A refused
    // selection must leave the current sheet as it was, which the last check confirms.
    void sheetOutsideTheWorkbook()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("menucalc.xltx")));
        QCOMPARE(wb.sheetCount(), 1);
        for (int n : {0, 2}) {
            try {
                // If no exception comes, QFAIL records the failure instead of raising an
                // XlsxError, so the handler below cannot mistake it for the expected error.
                wb.selectSheet(n);
                QFAIL("no error");
            } catch (const XlsxError &e) {
                QCOMPARE(e.kind(), XlsxError::Kind::NoWorksheet);
            }
        }
        QCOMPARE(wb.currentSheet(), 1);
    }

    // The kind column picks the setter, input is what it receives, and type, expected and formula
    // are what the cell must report after saving and reopening. An empty formula means the cell
    // must hold a plain value.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<CellType>("type");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("formula");

        const QString number = QStringLiteral("number"), text = QStringLiteral("text"),
                      formula = QStringLiteral("formula"), value = QStringLiteral("value");
        QTest::newRow("decimal") << number << QVariant(0.125) << CellType::Number << QVariant(0.125) << QString();
        // The product is about 55.0044, so rounding to the two decimals of a price format on the
        // way to the file would give 55 and fail.
        QTest::newRow("unrounded") << number << QVariant(50.004 * 1.1) << CellType::Number << QVariant(50.004 * 1.1)
                                   << QString();
        QTest::newRow("negative") << number << QVariant(-3.0) << CellType::Number << QVariant(-3.0) << QString();
        QTest::newRow("large") << number << QVariant(1e20) << CellType::Number << QVariant(1e20) << QString();
        // Negative zero compares equal to zero, so this row shows that the value stays a number
        // and does not turn into an empty cell; it says nothing about the sign.
        QTest::newRow("zero") << number << QVariant(-0.0) << CellType::Number << QVariant(0.0) << QString();
        // Quotes, ampersands and angle brackets have a meaning in XML and must be escaped on
        // writing and restored on reading.
        QTest::newRow("cyrillic with quotes and ampersands")
            << text << QVariant(QStringLiteral("Соус \"Тартар\" & <огурцы> 'солёные'")) << CellType::Text
            << QVariant(QStringLiteral("Соус \"Тартар\" & <огурцы> 'солёные'")) << QString();
        // Outer spaces count as content and may not be trimmed at either end of the round trip.
        QTest::newRow("spaces kept") << text << QVariant(QStringLiteral("  150/50  ")) << CellType::Text
                                     << QVariant(QStringLiteral("  150/50  ")) << QString();
        QTest::newRow("line break") << text << QVariant(QStringLiteral("строка 1\nстрока 2")) << CellType::Text
                                    << QVariant(QStringLiteral("строка 1\nстрока 2")) << QString();
        // The hex escape takes in the b that follows it, so the text is a, U+001B, a carriage
        // return and c. XML 1.0 cannot hold U+001B at all, and a parser turns a bare carriage
        // return into a line feed, so both have to be stored in escaped form.
        QTest::newRow("control characters") << text << QVariant(QStringLiteral("a\x01b\rc")) << CellType::Text
                                            << QVariant(QStringLiteral("a\x01b\rc")) << QString();
        // In this file format _x0041_ is itself an escape for the letter A. Unless its underscore
        // is escaped on writing, the text would come back as "код A".
        QTest::newRow("escape look-alike") << text << QVariant(QStringLiteral("код _x0041_")) << CellType::Text
                                           << QVariant(QStringLiteral("код _x0041_")) << QString();
        // Text given to setText stays text even with a leading equals sign. Compare the "value:
        // formula" row below, where setValue does treat such a string as a formula.
        QTest::newRow("text that looks like a formula") << text << QVariant(QStringLiteral("=1+1")) << CellType::Text
                                                        << QVariant(QStringLiteral("=1+1")) << QString();
        // The type must stay Text; as a number, 05 would lose its leading zero.
        QTest::newRow("digits as text") << text << QVariant(QStringLiteral("05")) << CellType::Text
                                        << QVariant(QStringLiteral("05")) << QString();
        // Formulas are not calculated here: 2*3 has no stored result, so the type reads Empty
        // while the formula itself is kept.
        QTest::newRow("formula") << formula << QVariant(QStringLiteral("=2*3")) << CellType::Empty << QVariant()
                                 << QStringLiteral("=2*3");
        // The equals sign is optional on input, but the formula is always reported with it.
        QTest::newRow("formula without equals") << formula << QVariant(QStringLiteral("SUM(A1:A2)")) << CellType::Empty
                                                << QVariant() << QStringLiteral("=SUM(A1:A2)");
        // A formula that is a single quoted string has a result that can be read straight off it,
        // so the cell reports Text 150/50 along with the formula.
        QTest::newRow("text formula keeps its result")
            << formula << QVariant(QStringLiteral("=\"150/50\"")) << CellType::Text
            << QVariant(QStringLiteral("150/50")) << QStringLiteral("=\"150/50\"");
        // A doubled quote inside the literal stands for one quote in the result, while the formula
        // keeps both.
        QTest::newRow("text formula with doubled quote")
            << formula << QVariant(QStringLiteral("=\"Соус \"\"Б&Р\"\"\"")) << CellType::Text
            << QVariant(QStringLiteral("Соус \"Б&Р\"")) << QStringLiteral("=\"Соус \"\"Б&Р\"\"\"");
        // setValue chooses by the content of the variant: an integer 7 becomes the number 7.0, a
        // plain string becomes text, a string starting with an equals sign becomes a formula, and
        // a null variant clears the cell.
        QTest::newRow("value: number") << value << QVariant(7) << CellType::Number << QVariant(7.0) << QString();
        QTest::newRow("value: text") << value << QVariant(QStringLiteral("марта")) << CellType::Text
                                     << QVariant(QStringLiteral("марта")) << QString();
        QTest::newRow("value: formula") << value << QVariant(QStringLiteral("=\"2/1\"")) << CellType::Text
                                        << QVariant(QStringLiteral("2/1")) << QStringLiteral("=\"2/1\"");
        QTest::newRow("value: null clears") << value << QVariant() << CellType::Empty << QVariant() << QString();
    }

    // Writes one value to B9 through the setter named by the row, then compares the cell read back
    // from the saved file.
    void valuesRoundTrip()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, input);
        QFETCH(CellType, type);
        QFETCH(QVariant, expected);
        QFETCH(QString, formula);

        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setText("B9", QStringLiteral("старое")); // written first, so every kind also replaces a value
        // The branches spell the same cell in three ways, B9, row 9 column 2 and $B$9, so the
        // addressing forms are covered along with the setters.
        if (kind == QLatin1String("number")) {
            wb.setNumber("B9", input.toDouble());
        } else if (kind == QLatin1String("text")) {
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
        // Numbers are compared as doubles, which QCOMPARE does with a small relative tolerance.
        // Other rows compare the whole variant, so a cleared cell must give back an invalid one.
        if (type == CellType::Number)
            QCOMPARE(c.number, expected.toDouble());
        else
            QCOMPARE(c.value(), expected);
    }

    // Fills styled cells and expects their look to survive. The format count must not move either:
    // writing a value may not add a style, even where the cell takes its format from the column.
    void writingKeepsTheCellStyle()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        const int formats = wb.cellFormatCount();
        wb.setText("A3", QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № 12"));
        wb.setNumber("I8", 0.25);
        wb.setNumber(8, 10, 12.5);
        const Workbook back = reopen(wb, path(QStringLiteral("keep.xlsx")));
        QCOMPARE(back.cell("A3").text, QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № 12"));
        QVERIFY(back.cell("A3").bold);
        QCOMPARE(back.cell("I8").numberFormat, QStringLiteral("0.000"));
        QCOMPARE(back.cell("J8").numberFormat, QStringLiteral("0.00"));
        QCOMPARE(back.cell("J8").number, 12.5);
        QCOMPARE(back.cellFormatCount(), formats);
        // The headings around are untouched.
        QCOMPARE(back.cell("B7").text, QStringLiteral("Наименование продукта"));
    }

    // Empty text is the way to clear a cell. M4 is first filled and then cleared, A3 loses its
    // template heading, and both must end up Empty while keeping border and bold.
    void emptyTextClearsTheValueButNotTheStyle()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setText("M4", QStringLiteral("123"));
        wb.setText("M4", QString());
        wb.setText("A3", QString());
        const Workbook back = reopen(wb, path(QStringLiteral("clear.xlsx")));
        QCOMPARE(back.cell("M4").type, CellType::Empty);
        QCOMPARE(back.cell("A3").type, CellType::Empty);
        QVERIFY(back.cell("A3").bold);
        QCOMPARE(back.cell("M4").borders.bottom, BorderStyle::Thin);
    }

    // Style calls add to what the cell already has: B15 ends up both bold and italic, and L11
    // keeps the number format of its column under the bold.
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
        // E21 is the far corner of this range and F21 the first cell beyond it; the checks below
        // look at both to catch an edge that is off by one.
        wb.setBold("C20:E21");
        // Italic switched on and off again must leave B22 upright, so the flag has to be removable
        // as well as addable.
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
        QVERIFY(!back.cell("B16").bold);
    }

    // Guards against style tables that grow with the number of cells. Counts are taken before the
    // edits, and the checks state exactly how many entries each step may add, so the order of the
    // steps matters.
    void stylesAreShared()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        const int formats = wb.cellFormatCount(), fonts = wb.fontCount(), borders = wb.borderCount();
        for (int row = 20; row < 120; ++row) {
            wb.setText(row, 2, QStringLiteral("строка %1").arg(row));
            wb.setBold(row, 2);
        }
        // One hundred bold cells in column B share a single new format.
        QCOMPARE(wb.cellFormatCount(), formats + 1);
        QVERIFY(wb.fontCount() <= fonts + 1);
        QCOMPARE(wb.fontCount(), fonts); // the template already has bold Arial 10: it is reused
        for (int row = 20; row < 120; ++row)
            wb.setItalic(row, 2);
        // Adding italic to the bold cells gives one more format and one new font, bold italic. The
        // plain bold format stays in the table, which is why the count is 2 and not 1.
        QCOMPARE(wb.cellFormatCount(), formats + 2);
        QCOMPARE(wb.fontCount(), fonts + 1);
        // Two column formats under bold give two formats, not one per cell.
        wb.setBold("I20:J119");
        QCOMPARE(wb.cellFormatCount(), formats + 4);
        // The outline alone gives four corners and four sides, 8 borders, as inner cells get none.
        // With the inner rules there are three kinds of row (top, middle, bottom) times three
        // kinds of column (left, middle, right), 9 more. The first 8 remain in the table, hence
        // 17.
        wb.borderOutline("A20:L119");
        wb.borderInside("A20:L119");
        // 8 edge combinations of the outline, 9 with the inner rules: never one per cell.
        QCOMPARE(wb.borderCount(), borders + 17);
        // The ceiling of 4 + 4 * 17 = 72 new formats is deliberately loose; it has to stay far
        // below the 1200 cells in the range.
        const int afterRules = wb.cellFormatCount();
        QVERIFY(afterRules <= formats + 4 + 4 * 17);
        // Saving and reopening adds nothing; the same operations again add nothing either.
        Workbook back = reopen(wb, path(QStringLiteral("shared.xlsx")));
        // Reading the file back must recognize the stored formats as the ones it would create
        // itself. Repeating bold and outline on cells that already have them then finds existing
        // entries and adds none.
        QCOMPARE(back.cellFormatCount(), afterRules);
        back.setBold("B20:B119");
        back.borderOutline("A20:L119");
        QCOMPARE(back.cellFormatCount(), afterRules);
        QCOMPARE(back.fontCount(), fonts + 1);
    }

    // The outline is medium and runs around the range; the inside rules are thin and run between
    // rows, never between columns. That is why A8 has no right border and B9 no left one.
    void bordersOverARange()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        // The outline is drawn first and the inner rules must leave it alone: A8 keeps its medium
        // top and gains a thin bottom. The second call also covers the overload that takes a
        // parsed Range.
        wb.borderOutline("$A$8:$L$10");
        wb.borderInside(platform::xlsx::parseRange(QStringLiteral("A8:L10")));
        const Workbook back = reopen(wb, path(QStringLiteral("borders.xlsx")));
        const CellBorders a8 = back.cell("A8").borders;
        QCOMPARE(a8.left, BorderStyle::Medium);
        QCOMPARE(a8.top, BorderStyle::Medium);
        QCOMPARE(a8.bottom, BorderStyle::Thin);
        QCOMPARE(a8.right, BorderStyle::None);
        // B9 is in the middle row, so it has a rule on both sides: the line between two rows is
        // recorded in the cell above and in the cell below it.
        const CellBorders b9 = back.cell("B9").borders;
        QCOMPARE(b9.left, BorderStyle::None);
        QCOMPARE(b9.top, BorderStyle::Thin);
        QCOMPARE(b9.bottom, BorderStyle::Thin);
        const CellBorders l10 = back.cell("L10").borders;
        QCOMPARE(l10.right, BorderStyle::Medium);
        QCOMPARE(l10.bottom, BorderStyle::Medium);
        QCOMPARE(l10.top, BorderStyle::Thin);
        // M8 and A11 touch the range from outside. The shared edge belongs to the cells in the
        // range, so the neighbours must stay without borders.
        QCOMPARE(back.cell("L8").borders.right, BorderStyle::Medium);
        QCOMPARE(back.cell("M8").borders.left, BorderStyle::None);
        QCOMPARE(back.cell("A11").borders.top, BorderStyle::None);
        QCOMPARE(back.cell("I9").numberFormat, QStringLiteral("0.000")); // rules keep the column format
    }

    // With a single row there is no gap between rows to rule, so the call must change nothing: no
    // new format, and a sheet part identical byte for byte. C8 keeps the medium edges of the
    // outline at top and bottom.
    void oneRowRangeHasNoInsideRules()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.borderOutline("A8:L8");
        const int formats = wb.cellFormatCount();
        const QByteArray before = wb.toBytes();
        wb.borderInside("A8:L8");
        QCOMPARE(wb.cellFormatCount(), formats);
        QCOMPARE(readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml")),
                 readPart(before, QStringLiteral("xl/worksheets/sheet1.xml")));
        const CellBorders c = wb.cell("C8").borders;
        QCOMPARE(c.top, BorderStyle::Medium);
        QCOMPARE(c.bottom, BorderStyle::Medium);
        QCOMPARE(c.left, BorderStyle::None);
    }

    // Sets formats on a cell that has a value, on an empty cell, on a range and by row and column,
    // then reads them back from the saved file.
    void numberFormats()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setNumber("B20", 1.5);
        wb.setNumberFormat("B20", QStringLiteral("0.000"));
        wb.setNumberFormat("B21", QStringLiteral("#,##0.00"));
        wb.setNumberFormat("B22:B23", QStringLiteral("0.0000"));
        wb.setNumberFormat(24, 2, QStringLiteral("0.0000"));
        const QByteArray styles = readPart(wb.toBytes(), QStringLiteral("xl/styles.xml"));
        // The two entries are 0.000 from the template and the new 0.0000, which the range B22:B23
        // and the cell B24 must share. The space after the tag name keeps the enclosing numFmts
        // element out of the count.
        QCOMPARE(styles.count("<numFmt "), 2); // "0.000" was already there, "#,##0.00" is built in
        const Workbook back = reopen(wb, path(QStringLiteral("formats.xlsx")));
        QCOMPARE(back.cell("B20").numberFormat, QStringLiteral("0.000"));
        QCOMPARE(back.cell("B20").number, 1.5);
        QCOMPARE(back.cell("B21").numberFormat, QStringLiteral("#,##0.00"));
        QCOMPARE(back.cell("B23").numberFormat, QStringLiteral("0.0000"));
        QCOMPARE(back.cell("B24").numberFormat, QStringLiteral("0.0000"));
    }

    // A book opened from a template has to be saved with the content type of an ordinary workbook.
    // The calculation chain goes too, since it lists formula cells and would become stale after
    // edits.
    void savedTemplateIsANormalWorkbook()
    {
        const QString tpl =
            makeTemplate(QStringLiteral("chain.xltx"),
                         minimalTemplate(R"(<row r="1"><c r="A1"><f>1+1</f><v>2</v></c></row>)", true, true));
        Workbook wb = Workbook::open(tpl);
        wb.setNumber("B1", 5);
        const QByteArray bytes = wb.toBytes();
        const QByteArray types = readPart(bytes, QStringLiteral("[Content_Types].xml"));
        QVERIFY(types.contains("spreadsheetml.sheet.main+xml"));
        QVERIFY(!types.contains("template.main"));
        // The chain must vanish from three places together: the content types, the package and the
        // workbook relationships. An entry left in one of them would refer to a part that is gone.
        QVERIFY(!types.contains("calcChain"));
        QVERIFY(readPart(bytes, QStringLiteral("xl/calcChain.xml")).isNull());
        QVERIFY(!readPart(bytes, QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
        // This flag tells the spreadsheet program to recalculate when it opens the file, which
        // gives formulas saved without a result their values.
        QVERIFY(readPart(bytes, QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
        const QByteArray sheet = readPart(bytes, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The template had A1 alone; writing B1 must widen the dimension to both cells.
        QVERIFY(sheet.contains("<dimension ref=\"A1:B1\"/>"));
        // The template's formula and its result survive.
        const QString out = path(QStringLiteral("chain.xlsx"));
        wb.save(out);
        const Workbook back = Workbook::open(out);
        QCOMPARE(back.cell("A1").formula, QStringLiteral("=1+1"));
        QCOMPARE(back.cell("A1").number, 2.0);
        QCOMPARE(back.cell("B1").number, 5.0);
    }

    // Bold and borders need a styles part, and this template is expected to have none. It must be
    // created on demand and also registered in the content types and the relationships, or a
    // reader would not find it.
    void templateWithoutStylesGetsThem()
    {
        const QString tpl = makeTemplate(QStringLiteral("nostyles.xltx"), minimalTemplate({}, false));
        Workbook wb = Workbook::open(tpl);
        wb.setText("A1", QStringLiteral("Итог"));
        wb.setBold("A1");
        wb.borderOutline("A1:B2");
        const QByteArray bytes = wb.toBytes();
        QVERIFY(readPart(bytes, QStringLiteral("[Content_Types].xml")).contains("/xl/styles.xml"));
        QVERIFY(readPart(bytes, QStringLiteral("xl/_rels/workbook.xml.rels")).contains("styles.xml"));
        const Workbook back = reopen(wb, path(QStringLiteral("nostyles.xlsx")));
        QVERIFY(back.cell("A1").bold);
        QCOMPARE(back.cell("B2").borders.right, BorderStyle::Medium);
    }

    // Element names must be matched by namespace and not by literal tag, because a file may bind
    // the spreadsheet namespace to a prefix such as x.
    void prefixedElementsAreUnderstood()
    {
        Parts parts = minimalTemplate();
        // Parts are replaced by position: index 4 is the first worksheet and, in openErrors, index
        // 2 is the workbook part. Reordering minimalTemplate would break these tests.
        parts[4].second = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                          R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                          R"(<x:sheetData><x:row r="2"><x:c r="B2" t="inlineStr"><x:is><x:t>Привет</x:t></x:is></x:c>)"
                          R"(</x:row></x:sheetData></x:worksheet>)";
        Workbook wb = Workbook::open(makeTemplate(QStringLiteral("prefixed.xlsx"), parts));
        QCOMPARE(wb.cell("B2").text, QStringLiteral("Привет"));
        wb.setNumber("A2", 1);
        // C1 needs a new row, which must be placed before the existing row 2, just as A2 must go
        // before B2. New elements have to take the x prefix as well; without it they would fall
        // outside the spreadsheet namespace.
        wb.setNumber("C1", 2);
        const QByteArray sheet = readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains("<x:row r=\"1\"><x:c r=\"C1\"><x:v>2</x:v></x:c></x:row>"));
        QVERIFY(sheet.contains("<x:c r=\"A2\"><x:v>1</x:v></x:c><x:c r=\"B2\""));
        const Workbook back = reopen(wb, path(QStringLiteral("prefixed-out.xlsx")));
        QCOMPARE(back.cell("A2").number, 1.0);
        QCOMPARE(back.cell("B2").text, QStringLiteral("Привет"));
    }

    // In a shared formula only the first cell holds the text, here B1*2 in A1; A2 and A3 refer to
    // it by the index si. Overwriting A1 takes the text away from them, so they must fall back to
    // their stored results, 4 and 6.
    void overwritingASharedFormulaKeepsTheOthersAsValues()
    {
        const QString tpl = makeTemplate(
            QStringLiteral("shared.xltx"),
            minimalTemplate(R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A3" si="0">B1*2</f><v>2</v></c>)"
                            R"(<c r="B1"><v>1</v></c></row>)"
                            R"(<row r="2"><c r="A2"><f t="shared" si="0"/><v>4</v></c><c r="B2"><v>2</v></c></row>)"
                            R"(<row r="3"><c r="A3"><f t="shared" si="0"/><v>6</v></c><c r="B3"><v>3</v></c></row>)"));
        Workbook wb = Workbook::open(tpl);
        wb.setNumber("A1", 5);
        const QByteArray sheet = readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml"));
        // No formula element may remain at all: a reference to index 0 without its master would
        // have nothing to resolve to.
        QVERIFY(!sheet.contains("<f"));
        const Workbook back = reopen(wb, path(QStringLiteral("shared.xlsx")));
        QCOMPARE(back.cell("A1").number, 5.0);
        QCOMPARE(back.cell("A2").number, 4.0);
        QCOMPARE(back.cell("A3").number, 6.0);
        QVERIFY(back.cell("A3").formula.isEmpty());
    }

    // Writes the cells out of order on purpose, row 3 before row 1 and C before A. The XML must
    // still come out with rows ascending and cells ascending within a row, and row 2, never
    // written, must not appear.
    void cellsStayInOrder()
    {
        Workbook wb = Workbook::open(makeTemplate(QStringLiteral("order.xltx"), minimalTemplate()));
        wb.setNumber("C3", 3);
        wb.setNumber("A3", 1);
        wb.setNumber("B3", 2);
        wb.setNumber("AA1", 27);
        wb.setNumber("A1", 0);
        const QByteArray sheet = readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains("<sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c><c r=\"AA1\"><v>27</v></c></row>"
                               "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\"><v>2</v></c><c r=\"C3\"><v>3</v></c>"
                               "</row></sheetData>"));
        // The used range is a bounding box: its last row comes from row 3 and its last column, 27,
        // from AA1, though no single cell lies at that corner.
        QCOMPARE(wb.usedRange(), (Range{1, 1, 3, 27}));
    }

    // The content column says how to prepare the file. A null array means that no file is created,
    // strings starting with zip: select a package built in openErrors, and anything else is
    // written as raw bytes. In the message, %1 stands for the path.
    void openErrors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<XlsxError::Kind>("kind");
        QTest::addColumn<QString>("message");

        QTest::newRow("missing") << QStringLiteral("нет.xltx") << QByteArray() << XlsxError::Kind::TemplateMissing
                                 << QStringLiteral("Шаблон не найден: %1");
        QTest::newRow("not a zip") << QStringLiteral("text.xltx") << QByteArray("это не книга")
                                   << XlsxError::Kind::NotZip
                                   << QStringLiteral("Шаблон повреждён: %1 — это не книга .xlsx или .xltx");
        // The array here is empty but not null, so a file of zero bytes does get created. With a
        // default-constructed array this row would test a missing file instead.
        QTest::newRow("empty file") << QStringLiteral("empty.xltx") << QByteArray("") << XlsxError::Kind::NotZip
                                    << QStringLiteral("Шаблон повреждён: %1 — это не книга .xlsx или .xltx");
        // The length 12 covers the eight escaped bytes and the four characters after them. The
        // expected kind differs from NotZip so that the user can be told how to convert the file.
        QTest::newRow("legacy binary") << QStringLiteral("calc.xlt")
                                       << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 old", 12)
                                       << XlsxError::Kind::LegacyFormat
                                       << QStringLiteral(
                                              "Шаблон %1 сохранён в старом формате Excel 97–2003. "
                                              "Откройте его в табличном редакторе и сохраните как шаблон .xltx");
        // A readable archive that contains no workbook counts as having no sheet, not as a bad
        // archive.
        QTest::newRow("zip without worksheet")
            << QStringLiteral("noworksheet.xltx") << QByteArray("zip:plain") << XlsxError::Kind::NoWorksheet
            << QStringLiteral("В шаблоне нет листа: %1");
        QTest::newRow("workbook without sheets")
            << QStringLiteral("nosheets.xltx") << QByteArray("zip:nosheets") << XlsxError::Kind::NoWorksheet
            << QStringLiteral("В шаблоне нет листа: %1");
        // The XML is cut off inside a row element. The message must name the part that could not
        // be parsed, not just the file.
        QTest::newRow("broken sheet xml")
            << QStringLiteral("broken.xltx") << QByteArray("zip:broken") << XlsxError::Kind::Damaged
            << QStringLiteral("Шаблон повреждён: %1 — испорчена часть xl/worksheets/sheet1.xml");
    }

    // Prepares the file as its row demands, then checks the kind, the full message with the native
    // path, and that what() gives the same message in UTF-8.
    void openErrors()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(XlsxError::Kind, kind);
        QFETCH(QString, message);

        const QString p = path(file);
        if (content == "zip:plain") {
            QVERIFY(writeZip(p, {{QStringLiteral("readme.txt"), "привет"}}));
        } else if (content == "zip:nosheets") {
            Parts parts = minimalTemplate();
            // Works on a copy of the workbook part and removes its one sheet element. The text
            // must match kWorkbook exactly: if it does not, nothing is removed, the book opens and
            // the row fails.
            parts[2].second = QByteArray(kWorkbook).replace(R"(<sheet name="Лист1" sheetId="1" r:id="rId1"/>)", "");
            QVERIFY(writeZip(p, parts));
        } else if (content == "zip:broken") {
            Parts parts = minimalTemplate();
            parts[4].second = "<worksheet><sheetData><row></worksheet>";
            QVERIFY(writeZip(p, parts));
        } else if (!content.isNull()) {
            // The file object goes out of scope at the end of this block, which flushes and closes
            // it before the book is opened below.
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        try {
            Workbook::open(p);
            QFAIL("no exception");
        } catch (const XlsxError &e) {
            QCOMPARE(e.kind(), kind);
            QCOMPARE(e.message(), message.arg(QDir::toNativeSeparators(p)));
            QCOMPARE(QString::fromUtf8(e.what()), e.message());
        }
    }

    // The first five rows pair a wrong reference with the harmless value 1.0; the last two pair a
    // valid reference with a value that no cell can store, and there the message names the cell.
    void badReferencesAndValues_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("digits first") << QStringLiteral("1A") << 1.0
                                      << QStringLiteral("Неверная ссылка на ячейку: «1A»");
        QTest::newRow("empty") << QString() << 1.0 << QStringLiteral("Неверная ссылка на ячейку: «»");
        QTest::newRow("row zero") << QStringLiteral("A0") << 1.0 << QStringLiteral("Неверная ссылка на ячейку: «A0»");
        // The last column is XFD, 24 * 676 + 6 * 26 + 4 = 16384, so XFE is the first one beyond
        // it.
        QTest::newRow("past last column")
            << QStringLiteral("XFE1") << 1.0 << QStringLiteral("Неверная ссылка на ячейку: «XFE1»");
        // The first letter is the Cyrillic А, which looks the same as the Latin one but is not a
        // column name. Retyping it in Latin would turn this into a valid reference.
        QTest::newRow("cyrillic letter") << QStringLiteral("А1") << 1.0
                                         << QStringLiteral("Неверная ссылка на ячейку: «А1»");
        QTest::newRow("not a number") << QStringLiteral("B8") << std::numeric_limits<double>::quiet_NaN()
                                      << QStringLiteral("Недопустимое число для ячейки B8");
        QTest::newRow("infinity") << QStringLiteral("L11") << std::numeric_limits<double>::infinity()
                                  << QStringLiteral("Недопустимое число для ячейки L11");
    }

    // A rejected write must leave the sheet exactly as it was, so the sheet part is captured first
    // and compared after the exception.
    void badReferencesAndValues()
    {
        QFETCH(QString, reference);
        QFETCH(double, value);
        QFETCH(QString, message);
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        const QByteArray before = wb.toBytes();
        try {
            wb.setNumber(reference, value);
            QFAIL("no exception");
        } catch (const XlsxError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml")),
                 readPart(before, QStringLiteral("xl/worksheets/sheet1.xml")));
        // The overloads that take numbers need the same range checks as text references: row 0 is
        // below the first row, and the other call goes one column past the limit.
        QVERIFY_THROWS_EXCEPTION(XlsxError, wb.setText(0, 1, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(XlsxError, wb.setBold(1, platform::xlsx::kMaxColumns + 1));
    }

    // Forces a write error without touching permissions: the parent of the target path is an
    // ordinary file, so nothing can be created beneath it.
    void failedSaveLeavesNothing()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setText("F4", QStringLiteral("Борщ"));
        QDir().mkpath(path(QStringLiteral("out")));
        QFile blocker(path(QStringLiteral("out/файл")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString target = path(QStringLiteral("out/файл/Калькуляция.xlsx")); // a folder that is a file
        try {
            wb.save(target);
            QFAIL("no exception");
        } catch (const XlsxError &e) {
            QCOMPARE(e.kind(), XlsxError::Kind::WriteFailed);
            QCOMPARE(e.message(), QStringLiteral("Не удалось записать файл %1: нет доступа к папке или папка не "
                                                 "существует")
                                      .arg(QDir::toNativeSeparators(target)));
        }
        // Hidden entries are listed too, so that a temporary file left over from the attempt would
        // show up beside the blocker.
        QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("файл")});
    }

    // Fills the target with 100000 bytes that are no workbook; reading F4 back then shows that the
    // new content has taken their place.
    void saveReplacesAnExistingFileWhole()
    {
        const QString target = path(QStringLiteral("replace.xlsx"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setText("F4", QStringLiteral("Борщ"));
        wb.save(target);
        QCOMPARE(Workbook::open(target).cell("F4").text, QStringLiteral("Борщ"));
        // Exactly one name may match, so a temporary file left under a similar name fails the
        // test. Other tests must therefore not write files whose names begin with replace into
        // this directory.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("replace*")}, QDir::Files | QDir::Hidden).size(), 1);
    }

    // Expected numbers are given as first row, first column, last row, last column, counted from
    // 1, so F4 is 4, 6, 4, 6. Corners in reverse order are sorted, lower case is accepted, and the
    // address comes back absolute, shortened to one reference for a single cell.
    void cellReferences_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<QString>("address");
        QTest::newRow("cell") << QStringLiteral("F4") << 4 << 6 << 4 << 6 << QStringLiteral("$F$4");
        QTest::newRow("absolute range") << QStringLiteral("$A$8:$L$10") << 8 << 1 << 10 << 12
                                        << QStringLiteral("$A$8:$L$10");
        QTest::newRow("reversed corners")
            << QStringLiteral("L10:A8") << 8 << 1 << 10 << 12 << QStringLiteral("$A$8:$L$10");
        QTest::newRow("lower case") << QStringLiteral("aa12") << 12 << 27 << 12 << 27 << QStringLiteral("$AA$12");
        // The largest cell the format allows, row 1048576 in column 16384, has to be accepted; the
        // XFE1 row above covers the first column that is refused.
        QTest::newRow("last cell") << QStringLiteral("XFD1048576") << 1048576 << 16384 << 1048576 << 16384
                                   << QStringLiteral("$XFD$1048576");
    }

    void cellReferences()
    {
        QFETCH(QString, reference);
        QFETCH(int, firstRow);
        QFETCH(int, firstColumn);
        QFETCH(int, lastRow);
        QFETCH(int, lastColumn);
        QFETCH(QString, address);
        const Range r = platform::xlsx::parseRange(reference);
        QCOMPARE(r, (Range{firstRow, firstColumn, lastRow, lastColumn}));
        QCOMPARE(platform::xlsx::rangeAddress(r), address);
    }

    // A column may be given by letters or by number: AB is 1 * 26 + 2 = 28 and 10 means the same
    // as J. Spaces around it are ignored, and 0 is the answer for text that names no column,
    // including a full cell reference such as J1.
    void columns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::newRow("letter") << QStringLiteral("J") << 10;
        QTest::newRow("number") << QStringLiteral("10") << 10;
        QTest::newRow("two letters") << QStringLiteral("AB") << 28;
        QTest::newRow("spaces") << QStringLiteral(" L ") << 12;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("mixed") << QStringLiteral("J1") << 0;
    }

    void columns()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QCOMPARE(platform::xlsx::columnFromText(text), column);
        // The way back through columnName is tried for real columns alone, as 0 marks the lack of
        // one and has no letters.
        if (column)
            QCOMPARE(platform::xlsx::columnNumber(platform::xlsx::columnName(column)), column);
    }
};

// The class with Q_OBJECT is defined in a source file and not a header, so its generated moc code
// has to be included here, after the class.
NORVENA_TEST(TestWorkbook)
#include "tst_workbook.moc"
