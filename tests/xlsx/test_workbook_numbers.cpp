// Numbers in workbook parts are machine text ("0.125"): written and read the same in every locale.
#include "locale_scope.h"
#include "platform/xlsx/workbook.h"
#include "test_runner.h"
#ifndef Q_MOC_RUN
#include "xlsx_test_util.h"
#endif

#include <QTemporaryDir>
#include <QTest>

using platform::xlsx::CellType;
using platform::xlsx::Workbook;

// Checks that numbers are stored with a decimal point and read back to the same value under
// Russian, C and US English locales. roundTrip writes a number, looks at the raw sheet XML and
// then reopens the file; readsMachineText starts from XML written by hand. Both get their template
// from templateWith, which puts the given rows into a minimal package in the temporary folder.
class WorkbookNumbersTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString templateWith(const QByteArray &sheetData)
    {
        const QString p = dir_.filePath(QStringLiteral("t%1.xltx").arg(++count_));
        // qFatal is used because QVERIFY returns without a value on failure, which does not
        // compile in a function that returns a QString.
        if (!xlsxtest::writeZip(p, xlsxtest::minimalTemplate(sheetData)))
            qFatal("cannot write test zip");
        return p;
    }
    // Numbers the templates t1.xltx, t2.xltx and so on, so that each call gets a file of its own.
    int count_ = 0;

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("stored");
        // Russian writes a decimal comma, so formatting through the locale would give "0,125"
        // there and break the sheet.
        for (const char *loc : {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"}) {
            QTest::addRow("%s 0.125", loc) << QByteArray(loc) << 0.125 << QByteArray("<v>0.125</v>");
            QTest::addRow("%s 55.0044", loc) << QByteArray(loc) << 55.0044 << QByteArray("<v>55.0044</v>");
            QTest::addRow("%s -1.5", loc) << QByteArray(loc) << -1.5 << QByteArray("<v>-1.5</v>");
        }
    }
    void roundTrip()
    {
        QFETCH(QByteArray, locale);
        QFETCH(double, value);
        QFETCH(QByteArray, stored);
        NORVENA_IN_LOCALE(locale.constData());
        Workbook wb = Workbook::open(templateWith({}));
        wb.setNumber(QStringLiteral("B2"), value);
        const QString file = dir_.filePath(QStringLiteral("round.xlsx"));
        wb.save(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The stored text is checked as well as the value: a writer and a reader that both used a
        // comma would agree with each other and still produce a wrong file.
        QVERIFY(xlsxtest::readPart(f.readAll(), QStringLiteral("xl/worksheets/sheet1.xml")).contains(stored));
        const Workbook back = Workbook::open(file);
        QCOMPARE(back.cell("B2").type, CellType::Number);
        QCOMPARE(back.cell("B2").number, value);
    }

    // A cell written by another program, read in each locale.
    void readsMachineText_data()
    {
        QTest::addColumn<QByteArray>("locale");
        for (const char *loc : {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"})
            QTest::addRow("%s", loc) << QByteArray(loc);
    }
    void readsMachineText()
    {
        QFETCH(QByteArray, locale);
        NORVENA_IN_LOCALE(locale.constData());
        // Three cases in one row: a plain fraction, an exponent (-1.5E-3 is -0.0015) and a decimal
        // comma. A parser that followed the Russian locale would take 12,5 for a number.
        const Workbook wb = Workbook::open(templateWith(
            R"(<row r="1"><c r="A1"><v>0.125</v></c><c r="B1"><v>-1.5E-3</v></c><c r="C1"><v>12,5</v></c></row>)"));
        QCOMPARE(wb.cell("A1").type, CellType::Number);
        QCOMPARE(wb.cell("A1").number, 0.125);
        QCOMPARE(wb.cell("B1").number, -0.0015);
        // Not a number in a number cell: kept as the text it holds, never read as a wrong figure.
        QCOMPARE(wb.cell("C1").type, CellType::Text);
        QCOMPARE(wb.cell("C1").text, QStringLiteral("12,5"));
    }
};

NORVENA_TEST(WorkbookNumbersTest)
#include "test_workbook_numbers.moc"
