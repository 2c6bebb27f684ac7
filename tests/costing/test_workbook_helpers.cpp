// Number patterns, the text formula, template lookup and the output folder.
#include "costing/workbook_helpers.h"
#include "costing_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace costing;

// These tests pin exact strings, because the helpers' results end up in workbook cells and file
// paths.
class WorkbookHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void fixed2_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("55.0044") << 55.0044 << "55,00";
        QTest::newRow("45") << 45.0 << "45,00";
        QTest::newRow("thousands") << 12345.678 << "12345,68";
        QTest::newRow("negative") << -3.5 << "-3,50";
        // A negative value that rounds to zero loses its sign, so no "-0,00" appears.
        QTest::newRow("minus zero") << -0.001 << "0,00";
    }
    void fixed2()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatFixed2(value), text);
    }

    // At most two decimals are kept, trailing zeros and a zero before the comma are dropped, but
    // the comma itself stays: 10 gives "10," and 0.5 gives ",5". Rounding comes first, so 1.999
    // gives "2,".
    void hash2_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.5") << 12.5 << "12,5";
        QTest::newRow("10") << 10.0 << "10,";
        QTest::newRow("0.5") << 0.5 << ",5";
        QTest::newRow("33.333") << 33.333 << "33,33";
        QTest::newRow("-10") << -10.0 << "-10,";
        QTest::newRow("-0.25") << -0.25 << "-,25";
        QTest::newRow("1.999") << 1.999 << "2,";
        QTest::newRow("thousands") << 1500.0 << "1500,";
    }
    void hash2()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatHash2(value), text);
    }

    // The text becomes a string constant in a formula, where an inner quote must be doubled: a"b
    // turns into ="a""b".
    void textFormulaDoublesQuotes()
    {
        QCOMPARE(textFormula(QStringLiteral("150/50")), QStringLiteral("=\"150/50\""));
        QCOMPARE(textFormula(QStringLiteral("a\"b")), QStringLiteral("=\"a\"\"b\""));
        QCOMPARE(textFormula(QString()), QStringLiteral("=\"\""));
    }

    // A text a formula's string cannot hold is written as plain text.
    void longOutputAsText()
    {
        platform::xlsx::Workbook wb =
            platform::xlsx::Workbook::open(costingtest::builtTemplate(QStringLiteral("calc.xltx")));
        // Excel allows at most 255 characters in a formula's string constant, so 300 is over the
        // limit.
        const QString longText(300, QLatin1Char('x'));
        setTextFormula(wb, 20, 9, longText);
        QCOMPARE(wb.cell(20, 9).formula, QString());
        QCOMPARE(wb.cell(20, 9).text, longText);
        // A short text of digits still goes in as a formula, which keeps it a string instead of a
        // number.
        setTextFormula(wb, 21, 9, QStringLiteral("200"));
        QCOMPARE(wb.cell(21, 9).formula, QStringLiteral("=\"200\""));
    }

    void outputFolderSetting()
    {
        costingtest::Fixture f;
        QCOMPARE(outputFolder(f.ctx.settings), f.outputFolder());
        // With the setting blank, the folder falls back to the default one.
        f.setSetting(QStringLiteral("Documents"), QStringLiteral("Dir_Output"), QString());
        QCOMPARE(outputFolder(f.ctx.settings), platform::xlsx::defaultOutputFolder());
        QVERIFY(outputFolder(f.ctx.settings).endsWith(QStringLiteral("/Норвена")));
    }

    void templateLookup()
    {
        costingtest::Fixture f;
        // The name is given without its extension; the lookup finds the .xltx file. A missing
        // template is reported through the state and not by an exception.
        TemplateFile t = findTemplate(f.templatesFolder(), QStringLiteral("calc"));
        QCOMPARE(t.state, TemplateFile::State::Found);
        QVERIFY(t.path.endsWith(QStringLiteral("/calc.xltx")));
        f.removeTemplate(QStringLiteral("calc.xltx"));
        QCOMPARE(findTemplate(f.templatesFolder(), QStringLiteral("calc")).state, TemplateFile::State::Missing);
    }
};

NORVENA_TEST(WorkbookHelpersTest)
#include "test_workbook_helpers.moc"
