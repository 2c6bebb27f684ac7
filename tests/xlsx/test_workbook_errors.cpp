// Files that cannot be opened, cells and numbers that cannot be written, saves that cannot be made.
#include "platform/xlsx/workbook.h"
#include "test_runner.h"
#ifndef Q_MOC_RUN // moc reads the raw string literals there wrongly
#include "workbook_fixture.h"
#endif

#include <QDir>
#include <QFile>
#include <QTest>
#include <limits>

using platform::xlsx::Workbook;
using platform::xlsx::XlsxError;
using xlsxtest::builtTemplate;
using xlsxtest::kWorkbook;
using xlsxtest::minimalTemplate;
using xlsxtest::Parts;
using xlsxtest::readPart;
using xlsxtest::writeZip;

// Drives Workbook into its failure paths and checks what the caller gets: the kind of XlsxError,
// its message, and a sheet or folder left as it was. openErrors and badReferencesAndValues are
// table-driven: Qt Test runs each once per row of the _data slot with the same name. The first
// turns its content column into a file and opens it, the second makes calls that must be refused
// and compares the sheet before and after. The last two slots save to a path that cannot be
// created and over a file that already exists.
class WorkbookErrorsTest : public xlsxtest::WorkbookFixture {
    Q_OBJECT

private slots:
    void openErrors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<XlsxError::Kind>("kind");
        QTest::addColumn<QString>("message");

        // A null QByteArray tells openErrors to write no file, so the path stays absent.
        QTest::newRow("missing") << QStringLiteral("нет.xltx") << QByteArray() << XlsxError::Kind::TemplateMissing
                                 << QStringLiteral("Шаблон не найден: %1");
        QTest::newRow("not a zip") << QStringLiteral("text.xltx") << QByteArray("это не книга")
                                   << XlsxError::Kind::NotZip
                                   << QStringLiteral("Шаблон повреждён: %1 — это не книга .xlsx или .xltx");
        // QByteArray("") is empty but not null, so openErrors does create this file, with zero
        // bytes. Writing QByteArray() here would turn the row into a second "missing" case.
        QTest::newRow("empty file") << QStringLiteral("empty.xltx") << QByteArray("") << XlsxError::Kind::NotZip
                                    << QStringLiteral("Шаблон повреждён: %1 — это не книга .xlsx или .xltx");
        // The length is explicit: 8 escaped bytes and the 4 characters of " old" make 12. The
        // space also ends the last hex escape, which would otherwise take in any hex digit that
        // followed it.
        QTest::newRow("legacy binary") << QStringLiteral("calc.xlt")
                                       << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 old", 12)
                                       << XlsxError::Kind::LegacyFormat
                                       << QStringLiteral(
                                              "Шаблон %1 сохранён в старом формате Excel 97–2003. "
                                              "Откройте его в табличном редакторе и сохраните как шаблон .xltx");
        // Contents that start with "zip:" are keywords, not file bytes: openErrors matches them
        // whole and builds the package itself. A new keyword needs its own branch there, or its
        // text is written to the file as it stands.
        QTest::newRow("zip without worksheet")
            << QStringLiteral("noworksheet.xltx") << QByteArray("zip:plain") << XlsxError::Kind::NoWorksheet
            << QStringLiteral("В шаблоне нет листа: %1");
        QTest::newRow("workbook without sheets")
            << QStringLiteral("nosheets.xltx") << QByteArray("zip:nosheets") << XlsxError::Kind::NoWorksheet
            << QStringLiteral("В шаблоне нет листа: %1");
        // The row expects the message to name the damaged part as well as the file.
        QTest::newRow("broken sheet xml")
            << QStringLiteral("broken.xltx") << QByteArray("zip:broken") << XlsxError::Kind::Damaged
            << QStringLiteral("Шаблон повреждён: %1 — испорчена часть xl/worksheets/sheet1.xml");
    }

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
            // Takes the only sheet entry out of the workbook part. The raw string must match the
            // text in kWorkbook exactly: replace() changes nothing when it finds no match, and the
            // package would then open normally. The indexes 2 and 4 depend on the order in which
            // minimalTemplate lists its parts.
            parts[2].second = QByteArray(kWorkbook).replace(R"(<sheet name="Лист1" sheetId="1" r:id="rId1"/>)", "");
            QVERIFY(writeZip(p, parts));
        } else if (content == "zip:broken") {
            Parts parts = minimalTemplate();
            // The row and sheetData elements are left unclosed, so the XML is not well-formed
            // although the zip around it is.
            parts[4].second = "<worksheet><sheetData><row></worksheet>";
            QVERIFY(writeZip(p, parts));
        } else if (!content.isNull()) {
            // The file object ends with this block, which closes it and flushes the bytes before
            // Workbook::open reads the path.
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        try {
            Workbook::open(p);
            // Reached only if open() did not throw; without it a template accepted by mistake
            // would pass the test.
            QFAIL("no exception");
        } catch (const XlsxError &e) {
            QCOMPARE(e.kind(), kind);
            // The expected text holds %1 for the path, and the path is shown with the separators
            // of the platform.
            QCOMPARE(e.message(), message.arg(QDir::toNativeSeparators(p)));
            QCOMPARE(QString::fromUtf8(e.what()), e.message());
        }
    }

    void badReferencesAndValues_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("digits first") << QStringLiteral("1A") << 1.0
                                      << QStringLiteral("Неверная ссылка на ячейку: «1A»");
        QTest::newRow("empty") << QString() << 1.0 << QStringLiteral("Неверная ссылка на ячейку: «»");
        QTest::newRow("row zero") << QStringLiteral("A0") << 1.0 << QStringLiteral("Неверная ссылка на ячейку: «A0»");
        // Column XFE is 24*676 + 6*26 + 5 = 16385, one past the 16384 columns (A to XFD) of an
        // .xlsx sheet.
        QTest::newRow("past last column")
            << QStringLiteral("XFE1") << 1.0 << QStringLiteral("Неверная ссылка на ячейку: «XFE1»");
        // The letter here is the Cyrillic А, which looks the same as the Latin A. Retyping it in
        // the Latin layout makes the reference valid and the row fail.
        QTest::newRow("cyrillic letter") << QStringLiteral("А1") << 1.0
                                         << QStringLiteral("Неверная ссылка на ячейку: «А1»");
        // From here on the references are valid and the value is what must be refused; the message
        // then names the cell.
        QTest::newRow("not a number") << QStringLiteral("B8") << std::numeric_limits<double>::quiet_NaN()
                                      << QStringLiteral("Недопустимое число для ячейки B8");
        QTest::newRow("infinity") << QStringLiteral("L11") << std::numeric_limits<double>::infinity()
                                  << QStringLiteral("Недопустимое число для ячейки L11");
    }

    void badReferencesAndValues()
    {
        QFETCH(QString, reference);
        QFETCH(double, value);
        QFETCH(QString, message);
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        // Taken before the refused call, so the comparison below shows that the failure left no
        // half-written cell in the sheet.
        const QByteArray before = wb.toBytes();
        try {
            wb.setNumber(reference, value);
            QFAIL("no exception");
        } catch (const XlsxError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(readPart(wb.toBytes(), QStringLiteral("xl/worksheets/sheet1.xml")),
                 readPart(before, QStringLiteral("xl/worksheets/sheet1.xml")));
        // Rows and columns count from 1, so row 0 is refused, and so is the first column past
        // kMaxColumns.
        QVERIFY_THROWS_EXCEPTION(XlsxError, wb.setText(0, 1, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(XlsxError, wb.setBold(1, platform::xlsx::kMaxColumns + 1));
    }

    void failedSaveLeavesNothing()
    {
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setText("F4", QStringLiteral("Борщ"));
        QDir().mkpath(path(QStringLiteral("out")));
        // An ordinary file takes the name that the target path uses as a folder, so nothing can be
        // created below it.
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
        // Hidden entries are listed too, so a temporary file left behind by the failed save would
        // show up beside the blocker.
        QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("файл")});
    }

    void saveReplacesAnExistingFileWhole()
    {
        const QString target = path(QStringLiteral("replace.xlsx"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Filler that is not a zip. If the save kept a tail of it, the x bytes would lie at the
        // end of the file, where the zip format has its end record.
        old.write(QByteArray(100000, 'x'));
        old.close();
        Workbook wb = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        wb.setText("F4", QStringLiteral("Борщ"));
        wb.save(target);
        QCOMPARE(Workbook::open(target).cell("F4").text, QStringLiteral("Борщ"));
        // Exactly one name may start with "replace": a temporary or backup copy named after the
        // target would raise the count.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("replace*")}, QDir::Files | QDir::Hidden).size(), 1);
    }
};

NORVENA_TEST(WorkbookErrorsTest)
#include "test_workbook_errors.moc"
