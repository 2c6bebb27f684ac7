// Cell and range references and column names, as the cards and the settings give them.
#include "platform/xlsx/workbook.h"
#include "test_runner.h"

#include <QTest>

using platform::xlsx::Range;

// Two table-driven tests. One parses a reference into a Range and writes it back as an absolute
// address, so that different spellings end in one form; the other turns a column given as letters
// or digits into its number.
class CellReferencesTest : public QObject {
    Q_OBJECT

private slots:
    void cellReferences_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<QString>("address");
        // A single cell is a range whose corners coincide, and its address is written once,
        // without a colon.
        QTest::newRow("cell") << QStringLiteral("F4") << 4 << 6 << 4 << 6 << QStringLiteral("$F$4");
        QTest::newRow("absolute range") << QStringLiteral("$A$8:$L$10") << 8 << 1 << 10 << 12
                                        << QStringLiteral("$A$8:$L$10");
        // The corners are put in order: L10:A8 gives rows 8 to 10 and columns 1 to 12, the same as
        // $A$8:$L$10.
        QTest::newRow("reversed corners")
            << QStringLiteral("L10:A8") << 8 << 1 << 10 << 12 << QStringLiteral("$A$8:$L$10");
        QTest::newRow("lower case") << QStringLiteral("aa12") << 12 << 27 << 12 << 27 << QStringLiteral("$AA$12");
        // The far corner of an xlsx sheet: XFD is 24 * 676 + 6 * 26 + 4 = 16384.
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

    void columns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::newRow("letter") << QStringLiteral("J") << 10;
        QTest::newRow("number") << QStringLiteral("10") << 10;
        QTest::newRow("two letters") << QStringLiteral("AB") << 28;
        QTest::newRow("spaces") << QStringLiteral(" L ") << 12;
        // Zero means that the text names no column. Columns count from 1, so "0" is refused as
        // well, and so is a full cell reference such as J1.
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("mixed") << QStringLiteral("J1") << 0;
    }

    void columns()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        // Only a valid column is taken through its name and back, for instance 10 to J to 10; 0
        // has no name to convert.
        QCOMPARE(platform::xlsx::columnFromText(text), column);
        if (column)
            QCOMPARE(platform::xlsx::columnNumber(platform::xlsx::columnName(column)), column);
    }
};

NORVENA_TEST(CellReferencesTest)
#include "test_cell_references.moc"
