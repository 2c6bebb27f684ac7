// A filled card goes through a real spreadsheet program when one is installed: it must open the file
// and show the figures in the right cells.
#include "office_csv.h"
#include "platform/xlsx/workbook.h"
#include "test_runner.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using platform::xlsx::Workbook;

// The test fills the calculation template, saves it, has LibreOffice convert it to CSV and
// compares the fields by sheet position. Reading through another program checks the saved file
// itself, without relying on Workbook to read back what it wrote.
class TestOfficeOpen : public QObject {
    Q_OBJECT

    // Rows of the sheet as LibreOffice shows them, fields split at ";".
    static QList<QStringList> convertToCsv(const QString &xlsx, const QString &workDir)
    {
        // The first number of the filter options, 59, is the character code of the semicolon at
        // which csvFields splits below, so the two must change together.
        const QString csvDir = workDir + QStringLiteral("/csv");
        const QString error = testing::convertToCsv({xlsx}, csvDir, QStringLiteral("59,34,76,1"));
        if (!error.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        QList<QStringList> rows;
        // completeBaseName drops only the last suffix. The card's name has dots in its date, and
        // baseName would cut it at "Калькуляция Борщ 22", so the CSV would not be found.
        for (const QString &line :
             testing::csvLines(csvDir + QLatin1Char('/') + QFileInfo(xlsx).completeBaseName() + QStringLiteral(".csv")))
            rows << testing::csvFields(line, u';');
        return rows;
    }

    static QString field(const QList<QStringList> &rows, int row, int column)
    {
        // Row and column count from 1, as in the sheet. A position outside the CSV gives an empty
        // string, so a short row fails the comparison instead of reading past the list.
        if (row - 1 >= rows.size() || column - 1 >= rows.at(row - 1).size())
            return {};
        return rows.at(row - 1).at(column - 1);
    }

    // The decimal separator depends on the converter's locale; compare with a full stop.
    static QString number(QString shown) { return shown.replace(u',', u'.').remove(QChar(0xA0)).remove(u' '); }

private slots:
    void libreOfficeReadsAFilledCard()
    {
        if (testing::sofficeProgram().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QTemporaryDir dir;
        Workbook wb = Workbook::open(QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/calc.xltx"));
        // The quotes, the ampersand and the angle brackets in F4 are special in XML, which an xlsx
        // file is made of; they must come back unchanged.
        wb.setText("D1", QStringLiteral("ООО \"Ромашка & Ко\""));
        wb.setText("F4", QStringLiteral("Борщ <украинский>"));
        wb.setText("M4", QStringLiteral("112"));
        wb.setText("C5", QStringLiteral("22"));
        wb.setText("E5", QStringLiteral("декабря"));
        wb.setText("H5", QStringLiteral("2026 г."));
        const double norms[] = {0.1, 0.025, 0.0125};
        const double prices[] = {45.5, 120, 80};
        for (int i = 1; i <= 3; ++i) {
            // The products take rows 8 to 10, the same rows that the borders and the sum cover.
            // Column L gets norm * price * 100: 455, 300 and 100.
            const int r = 7 + i;
            wb.setNumber(r, 1, i);
            wb.setText(r, 2, QStringLiteral("Продукт %1").arg(i));
            wb.setNumber(r, 9, norms[i - 1]);
            wb.setNumber(r, 10, prices[i - 1]);
            wb.setNumber(QStringLiteral("L%1").arg(r), norms[i - 1] * prices[i - 1] * 100);
        }
        wb.borderOutline("A8:L10");
        wb.borderInside("A8:L10");
        wb.setText(11, 1, QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"));
        wb.setBold(11, 1);
        // Only the formula is set here. The 855.00 checked below, 455 + 300 + 100, shows that
        // LibreOffice evaluated it.
        wb.setFormula("L11", QStringLiteral("=SUM(L8:L10)"));
        wb.setText(13, 1, QStringLiteral("Выход в готовом виде"));
        // The formula yields a quoted text, so the cell must show 150/50 and not the quotient 3.
        wb.setFormula(13, 9, QStringLiteral("=\"150/50\""));
        wb.setText(15, 2, QStringLiteral("Зав. производством"));
        wb.setBold(15, 2);
        wb.setItalic(15, 2);
        const QString file = dir.filePath(QStringLiteral("Калькуляция Борщ 22.12.2026.xlsx"));
        wb.save(file);

        const QList<QStringList> rows = convertToCsv(file, dir.path());
        QVERIFY2(!rows.isEmpty(), "LibreOffice did not convert the workbook");
        QCOMPARE(field(rows, 1, 4), QStringLiteral("ООО \"Ромашка & Ко\""));
        // This heading and the one in row 7 are not written by the test: they come from the
        // template and show that filling the card kept them.
        QCOMPARE(field(rows, 3, 1).trimmed(), QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА №"));
        QCOMPARE(field(rows, 4, 6), QStringLiteral("Борщ <украинский>"));
        QCOMPARE(field(rows, 4, 13), QStringLiteral("112"));
        QCOMPARE(field(rows, 5, 5), QStringLiteral("декабря"));
        QCOMPARE(field(rows, 7, 2), QStringLiteral("Наименование продукта"));
        QCOMPARE(field(rows, 8, 1), QStringLiteral("1"));
        QCOMPARE(field(rows, 9, 2), QStringLiteral("Продукт 2"));
        QCOMPARE(number(field(rows, 9, 9)), QStringLiteral("0.025")); // three decimals from the template
        QCOMPARE(number(field(rows, 8, 10)), QStringLiteral("45.50"));
        QCOMPARE(number(field(rows, 10, 12)), QStringLiteral("100.00"));
        QCOMPARE(number(field(rows, 11, 12)), QStringLiteral("855.00")); // computed on load
        QCOMPARE(field(rows, 13, 9), QStringLiteral("150/50"));
        QCOMPARE(field(rows, 15, 2), QStringLiteral("Зав. производством"));
    }
};

NORVENA_TEST(TestOfficeOpen)
#include "test_office_open.moc"
