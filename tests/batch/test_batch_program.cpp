// The batch commands as a program: no display, the exit statuses, --help, and PDF through LibreOffice.
#include "batch_fixture.h"
#include "platform/office_pdf.h"
#include "test_runner.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using batchtest::Fixture;

namespace {

// Runs the built programs on a stored demo menu and checks what a caller sees: the exit status,
// the lines on stdout and stderr, and the files left in the output folder. A new fixture is made
// before each slot or data row, so files of one run do not count in the next. Several slots share
// one argument list for cards and menu, which they change by position or extend with --pdf. The
// PDF checks read the expected texts from the workbooks and look for them in the output of the
// poppler tools.
QStringList cardsAndMenu(const QString &out)
{
    // The order matters: index 5 is the value of --point, which errorStatusOfTheProgram replaces.
    return {QStringLiteral("--cards"), QStringLiteral("--menu"), QStringLiteral("--date"), batchtest::kDateText,
            QStringLiteral("--point"), batchtest::kPoint,        QStringLiteral("--out"),  out};
}

// The output of a helper program of poppler-utils; empty when it cannot run.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(tool), arguments);
    // waitForFinished is also false when the program did not start or runs longer than 60 seconds.
    // The empty text then fails the caller's search.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Texts on a PDF page are spaced as they are drawn: compare without the spaces.
QString squeezed(QString text)
{
    // Line breaks go too, so a dish name wrapped on the page still matches. The name searched for
    // must be squeezed the same way; a price like 12.50 has no spaces and needs nothing.
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

} // namespace

class BatchProgramTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        f->storeDemoMenu();
    }
    void cleanup() { f.reset(); }

    // Neither program needs a display: the commands run under QCoreApplication.
    void runsWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("norvena-batch, linked without QtWidgets") << QStringLiteral(NORVENA_BATCH_PROGRAM);
        QTest::newRow("norvena") << QStringLiteral(NORVENA_PROGRAM);
    }
    void runsWithoutADisplay()
    {
        QFETCH(QString, program);
        const batchtest::RunResult r = f->runProgram(program, cardsAndMenu(f->batchFolder()));
        // Compared before the status, so that a failing run reports its message and not just a
        // number.
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        // Four dish cards and two menu workbooks, one for each of the two variants.
        QCOMPARE(r.out.size(), 6);
        QStringList written;
        for (const QString &line : r.out) {
            QVERIFY2(QFileInfo(line).isFile(), qPrintable(line));
            written << QFileInfo(line).fileName();
        }
        // Both lists are sorted, because the order of printing need not be the order of the folder
        // listing.
        written.sort();
        QStringList inFolder = Fixture::filesIn(f->batchFolder());
        inFolder.sort();
        QCOMPARE(inFolder, written); // nothing else: no temporary file, no folder
    }

    void errorStatusOfTheProgram()
    {
        QStringList a = cardsAndMenu(f->batchFolder());
        // Replaces the value after --point with a name the stored data lacks. The request must be
        // refused with status 2 before the output folder is created.
        a[5] = QStringLiteral("Ресторан");
        const batchtest::RunResult r = f->runProgram(QStringLiteral(NORVENA_PROGRAM), a);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err.size(), 1);
        QVERIFY(r.err.at(0).startsWith(QStringLiteral("Нет точки реализации \"Ресторан\"")));
        QCOMPARE(r.out, QStringList());
        QVERIFY(!QFileInfo::exists(f->batchFolder()));
    }

    void helpListsTheCommandsWithAnExample()
    {
        for (const QString &program : {QStringLiteral(NORVENA_PROGRAM), QStringLiteral(NORVENA_BATCH_PROGRAM)}) {
            const batchtest::RunResult r = f->runProgram(program, {QStringLiteral("--help")});
            QCOMPARE(r.status, 0);
            // The lines are joined with line breaks, so a needle is found only when it stands
            // whole within one line of the help.
            const QString text = r.out.join(QLatin1Char('\n'));
            for (const QString &needle :
                 {QStringLiteral("--cards --date дд.мм.гггг --point ТОЧКА [--variant ВАРИАНТ] [--out ПАПКА]"),
                  QStringLiteral("--menu"), QStringLiteral("--requirement [ПОРЦИИ]"), QStringLiteral("--recost"),
                  QStringLiteral("--pdf"),
                  QStringLiteral("Пример: norvena --cards --menu --date 22.12.2026 --point Столовая --out ~/Карточки")})
                QVERIFY2(text.contains(needle), qPrintable(program + QStringLiteral(": ") + needle));
        }
    }

    // On a terminal a run of over 20 files shows a progress line, rewritten in place and cleared at the end;
    // the lines of the written files stay on stdout either way.
    void progressLine_data()
    {
        QTest::addColumn<int>("dishes");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("shown");
        // 21 and 20 lie on the two sides of the limit. The third row shows that the count alone is
        // not enough without a terminal.
        QTest::newRow("21 files on a terminal") << 21 << true << true;
        QTest::newRow("20 files on a terminal") << 20 << true << false;
        QTest::newRow("21 files into a log") << 21 << false << false;
    }
    void progressLine()
    {
        QFETCH(int, dishes);
        QFETCH(bool, terminal);
        QFETCH(bool, shown);
        f->storeLongMenu(dishes);
        // The date is 23.12.2026, not the 22.12.2026 of the demo menu that init stored, so the
        // long menu is the one read.
        const batchtest::RunResult r =
            f->run({QStringLiteral("--cards"), QStringLiteral("--date"), QStringLiteral("23.12.2026"),
                    QStringLiteral("--point"), batchtest::kPoint, QStringLiteral("--out"), f->batchFolder()},
                   terminal);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.size(), dishes);
        if (!shown) {
            QCOMPARE(r.errText, QString());
            return;
        }
        // The captured text keeps each rewritten state, so the steps from "Записано 1 из 21" to
        // "Записано 21 из 21" can all be found in it.
        for (int n = 1; n <= dishes; ++n)
            QVERIFY2(r.errText.contains(QStringLiteral("Записано %1 из %2").arg(n).arg(dishes)), qPrintable(r.errText));
        // The carriage return goes back to the start of the line and ESC[K erases to its end, so
        // no progress text stays on the terminal.
        QVERIFY(r.errText.endsWith(QStringLiteral("\r\033[K")));
        QVERIFY(!r.errText.contains(QLatin1Char('\n')));
    }

    // Without LibreOffice the workbooks are written all the same; the message says what to install.
    void pdfWithoutLibreOffice()
    {
        QStringList a = cardsAndMenu(f->batchFolder());
        a << QStringLiteral("--pdf");
        const batchtest::RunResult r =
            f->runProgram(QStringLiteral(NORVENA_BATCH_PROGRAM), a, QStringLiteral("/nonexistent"));
        QCOMPARE(r.err, QStringList{platform::libreOfficeMissingText()});
        // Status 3 differs from the 2 of a refused request: the six workbooks exist here, and just
        // the PDFs are lacking.
        QCOMPARE(r.status, 3);
        QCOMPARE(r.out.size(), 6);
        for (const QString &line : r.out)
            QVERIFY2(line.endsWith(QStringLiteral(".xlsx")) && QFileInfo(line).isFile(), qPrintable(line));
        QCOMPARE(Fixture::filesIn(f->batchFolder()).size(), 6);
    }

    // Each workbook gets its PDF beside it: one page a card, holding the dish name and the sale price.
    void pdfBesideEveryWorkbook()
    {
        // QSKIP leaves the slot, so a machine without the tool reports a skip instead of a
        // failure.
        if (platform::findLibreOffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: scripts/setup.sh installs libreoffice-calc-nogui");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed: scripts/setup.sh installs poppler-utils");
        QStringList a = cardsAndMenu(f->batchFolder());
        a << QStringLiteral("--pdf");
        const batchtest::RunResult r = f->runProgram(QStringLiteral(NORVENA_BATCH_PROGRAM), a);
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.size(), 12); // six workbooks, then their six PDFs
        for (int i = 0; i < 6; ++i) {
            const QString xlsx = r.out.at(i);
            const QString pdf = r.out.at(6 + i);
            QCOMPARE(QFileInfo(pdf).completeBaseName(), QFileInfo(xlsx).completeBaseName());
            QCOMPARE(QFileInfo(pdf).absolutePath(), QFileInfo(xlsx).absolutePath());
            QCOMPARE(QFileInfo(pdf).suffix(), QStringLiteral("pdf"));
        }
        for (int i = 0; i < 4; ++i) {
            const QString xlsx = r.out.at(i);
            const QString pdf = r.out.at(6 + i);
            const QString info = popplerOutput(QStringLiteral("pdfinfo"), {pdf});
            // The line break in the pattern keeps a count such as 12 from matching by its first
            // digit.
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
            const platform::xlsx::Workbook card = platform::xlsx::Workbook::open(xlsx);
            const QString text = squeezed(popplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
            QVERIFY2(text.contains(squeezed(card.cell(QStringLiteral("F4")).text)), qPrintable(text));
            // The sale price row: the label in column A, the figure in column L, shown with two decimals.
            int saleRow = 0;
            // Rows count from 1, so 0 can mean "not found yet". The loop looks at rows 8 to 39 and
            // stops at the first match.
            for (int row = 8; row < 40 && !saleRow; ++row)
                if (card.cell(row, 1).text == QStringLiteral("Продажная цена одного блюда"))
                    saleRow = row;
            QVERIFY(saleRow > 0);
            // QString::number writes a dot whatever the locale, while the printed page may have a
            // decimal comma, so both forms are accepted.
            const QString price = QString::number(card.cell(saleRow, 12).number, 'f', 2);
            QString comma = price;
            comma.replace(QLatin1Char('.'), QLatin1Char(','));
            QVERIFY2(text.contains(price) || text.contains(comma), qPrintable(price + QStringLiteral(" in ") + text));
        }
        QCOMPARE(Fixture::filesIn(f->batchFolder()).size(), 12);
    }
};

NORVENA_TEST(BatchProgramTest)
#include "test_batch_program.moc"
