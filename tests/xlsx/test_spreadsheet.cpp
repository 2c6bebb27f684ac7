/*
 * Tests how finished workbooks are queued, named, written to a folder and handed to the desktop's
 * program. Workbooks come from card() and enter the queue through add(); setVisible(true) or
 * flush() writes what is pending, and once the object is visible add() writes at once. Each test
 * gets a new temporary directory from init(), and the output folder below it does not exist until
 * something creates it. Environment variables belong to the whole process, so tests change them
 * through EnvGuard, which puts them back. DesktopOpeningTest swaps the desktop tools for shell
 * scripts on PATH and judges the result by the logs they leave.
 */
#include <sys/stat.h>
#include "platform/xlsx/spreadsheet.h"
#include "test_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using platform::xlsx::Spreadsheet;
using platform::xlsx::Workbook;
using platform::xlsx::WriteFailure;
using platform::xlsx::XlsxError;

namespace {

// The path is fixed at compile time by joining adjacent literals, so the macro must expand to a
// string literal and the built template must exist in that directory when the tests run.
QString calcTemplate() { return QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/calc.xltx"); }

// The dish goes into F4, the cell the tests read back to tell which workbook ended up in which
// file.
Workbook card(const QString &dish)
{
    Workbook wb = Workbook::open(calcTemplate());
    wb.setText("F4", dish);
    return wb;
}

// Sets or clears an environment variable for one scope.
class EnvGuard {
public:
    // A null value means the variable is unset for the scope. had_ is kept apart from old_ because
    // qgetenv gives an empty array both for an unset variable and for one set to nothing.
    EnvGuard(const char *name, const char *value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Runs on early exits too: a failing QVERIFY or QCOMPARE returns from the test function, and
    // the next test must still find the old environment.
    ~EnvGuard()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the guard; the callers pass
    // literals.
    const char *name_;
    bool had_;
    QByteArray old_;
};

} // namespace

// The private slots are the test functions. One ending in _data fills the rows for the slot of the
// same name without that ending, which then runs once per row.
class TestSpreadsheet : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Deliberately not created here: one test checks that the folder is still missing before the
    // first write, and another puts a plain file in its place.
    QString out() const { return dir_->filePath(QStringLiteral("Норвена")); }
    QStringList filesInOut() const
    {
        // Hidden files are listed so that a leftover temporary file with a leading dot would show
        // up in the comparison. Sorting by name makes the list independent of directory order.
        return QDir(out()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    // Qt Test calls this before every test function and data row. Replacing the pointer deletes
    // the previous directory with its contents, so no file name is taken by an earlier test.
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("card") << QStringLiteral("Калькуляция Борщ 22.12.2026")
                              << QStringLiteral("Калькуляция Борщ 22.12.2026");
        QTest::newRow("menu") << QStringLiteral("Меню Основное меню 22.12.2026")
                              << QStringLiteral("Меню Основное меню 22.12.2026");
        // Each forbidden character becomes its own underscore and runs are not merged: the six
        // characters after "соус" give six underscores.
        QTest::newRow("forbidden characters") << QStringLiteral("Калькуляция Салат \"Цезарь\" 1/2 порции: соус*?<>|\\")
                                              << QStringLiteral("Калькуляция Салат _Цезарь_ 1_2 порции_ соус______");
        // The final newline is replaced, not trimmed as white space, so the name ends in an
        // underscore.
        QTest::newRow("control characters") << QStringLiteral("Меню\tобед\n") << QStringLiteral("Меню_обед_");
        // Dots and spaces are mixed at the end, so stripping one kind just once would leave some
        // of the other.
        QTest::newRow("dots and spaces at the ends") << QStringLiteral("  Меню...  ") << QStringLiteral("Меню");
        QTest::newRow("nothing left") << QStringLiteral(" ... ") << QStringLiteral("Книга");
        QTest::newRow("empty") << QString() << QStringLiteral("Книга");
        // Windows reserves CON whatever its letter case; the lower-case row checks that the
        // comparison ignores case.
        QTest::newRow("device name") << QStringLiteral("con") << QStringLiteral("con_");
        // The letter takes two bytes in UTF-8, so 100 of them make 200 bytes. That leaves room for
        // " (2)" and ".xlsx" within the usual limit of 255 bytes per file name.
        QTest::newRow("long name") << QString(300, QChar(u'щ')) << QString(100, QChar(u'щ'));
    }

    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(platform::xlsx::safeFileName(name), file);
    }

    void visibleWritesEachWorkbookAtOnce()
    {
        Spreadsheet excel(out());
        QVERIFY(excel.add(card(QStringLiteral("Борщ")), QStringLiteral("Калькуляция Борщ 22.12.2026")).isEmpty());
        QCOMPARE(excel.pendingCount(), 1);
        QVERIFY(!QDir(out()).exists()); // nothing is written before the stand-in is visible
        QVERIFY(excel.setVisible(true).isEmpty());
        QCOMPARE(excel.pendingCount(), 0);
        const QString first = QDir(out()).filePath(QStringLiteral("Калькуляция Борщ 22.12.2026.xlsx"));
        QCOMPARE(excel.writtenFiles(), QStringList{first});
        QVERIFY(excel.add(card(QStringLiteral("Щи")), QStringLiteral("Калькуляция Щи 22.12.2026")).isEmpty());
        QCOMPARE(excel.pendingCount(), 0); // visible: written as soon as it is added
        QCOMPARE(excel.writtenFiles().size(), 2);
        // Reading both files back ties the order of writtenFiles() to the order of adding: index 0
        // is the first card, index 1 the second.
        QCOMPARE(Workbook::open(first).cell("F4").text, QStringLiteral("Борщ"));
        QCOMPARE(Workbook::open(excel.writtenFiles().at(1)).cell("F4").text, QStringLiteral("Щи"));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(filesInOut(), (QStringList{QStringLiteral("Калькуляция Борщ 22.12.2026.xlsx"),
                                            QStringLiteral("Калькуляция Щи 22.12.2026.xlsx")}));
    }

    // A written workbook is readable as the user's other files are, not private like a temporary file.
    void writtenFileTakesTheUsersMode()
    {
        // The expected bits depend on the process mask, so it is pinned: 0666 without 022 is 0644,
        // read and write for the owner and read for the rest. It is put back before the first
        // check, because a failing check returns and would leave the mask changed for later tests.
        const mode_t old = ::umask(022);
        Spreadsheet excel(out());
        excel.add(card(QStringLiteral("Борщ")), QStringLiteral("Калькуляция Борщ 22.12.2026"));
        excel.setVisible(true);
        ::umask(old);
        QCOMPARE(excel.writtenFiles().size(), 1);
        const QFile::Permissions p = QFileInfo(excel.writtenFiles().at(0)).permissions();
        QVERIFY(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
        QVERIFY(p.testFlag(QFileDevice::ReadGroup) && p.testFlag(QFileDevice::ReadOther));
        QVERIFY(!p.testFlag(QFileDevice::WriteOther));
    }

    void existingFilesAreNeverOverwritten()
    {
        QVERIFY(QDir().mkpath(out()));
        // The plain name is taken beforehand by a file that is no workbook, so any overwriting
        // would show in its bytes.
        QFile mine(QDir(out()).filePath(QStringLiteral("Калькуляция Борщ 22.12.2026.xlsx")));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("мой файл");
        mine.close();

        Spreadsheet excel(out());
        // All three wait in the queue under one name and differ in F4, so the names must be told
        // apart when they are written, not when they are added.
        for (int i = 0; i < 3; ++i)
            excel.add(card(QStringLiteral("Борщ %1").arg(i)), QStringLiteral("Калькуляция Борщ 22.12.2026"));
        QVERIFY(excel.setVisible(true).isEmpty());
        const QDir d(out());
        // Numbering starts at 2 because the existing file counts as the first: i = 0 gets (2), i =
        // 1 gets (3) and i = 2 gets (4).
        QCOMPARE(excel.writtenFiles(),
                 (QStringList{d.filePath(QStringLiteral("Калькуляция Борщ 22.12.2026 (2).xlsx")),
                              d.filePath(QStringLiteral("Калькуляция Борщ 22.12.2026 (3).xlsx")),
                              d.filePath(QStringLiteral("Калькуляция Борщ 22.12.2026 (4).xlsx"))}));
        QVERIFY(mine.open(QIODevice::ReadOnly));
        QCOMPARE(mine.readAll(), QByteArray("мой файл"));
        QCOMPARE(Workbook::open(excel.writtenFiles().at(2)).cell("F4").text, QStringLiteral("Борщ 2"));
        // One file from before plus three written.
        QCOMPARE(filesInOut().size(), 4); // no temporary files left
    }

    void flushWritesWithoutShowing()
    {
        Spreadsheet excel(out());
        excel.add(card(QStringLiteral("Борщ")), QStringLiteral("Калькуляция Борщ"));
        QVERIFY(excel.flush().isEmpty());
        QVERIFY(!excel.isVisible());
        QCOMPARE(excel.writtenFiles().size(), 1);
        // flush() empties the queue once and does not switch the object to writing at once, so
        // this card waits again.
        excel.add(card(QStringLiteral("Щи")), QStringLiteral("Калькуляция Щи"));
        QCOMPARE(excel.pendingCount(), 1);
    }

    void openingIsSwitchedOffByTheEnvironment()
    {
        // Shared by the blocks below and captured by reference. It must still be empty when the
        // second block starts, since the opener there decides by its size.
        QStringList opened;
        {
            EnvGuard env("NORVENA_NO_OPEN", "1");
            QVERIFY(Spreadsheet::openingDisabled());
            Spreadsheet excel(out());
            excel.setOpener([&](const QString &p) {
                opened << p;
                return true;
            });
            excel.add(card(QStringLiteral("Борщ")), QStringLiteral("Калькуляция Борщ"));
            excel.setVisible(true);
            QCOMPARE(excel.writtenFiles().size(), 1);
            QVERIFY(opened.isEmpty());
        }
        {
            // Unset explicitly, so the result does not depend on the environment the tests were
            // started in.
            EnvGuard env("NORVENA_NO_OPEN", nullptr);
            QVERIFY(!Spreadsheet::openingDisabled());
            Spreadsheet excel(out());
            excel.setOpener([&](const QString &p) {
                opened << p;
                // The path is appended first, so the size is 1 on the first call and 2 on the
                // second: the first file opens, the second reports failure.
                return opened.size() == 1;
            });
            excel.add(card(QStringLiteral("Щи")), QStringLiteral("Калькуляция Щи"));
            excel.add(card(QStringLiteral("Уха")), QStringLiteral("Калькуляция Уха"));
            const QList<WriteFailure> failures = excel.setVisible(true);
            // A file that could not be opened still counts as written. The failure list carries
            // only the opening problem, with a message that says the file was saved.
            QCOMPARE(opened, excel.writtenFiles());
            QCOMPARE(failures.size(), 1);
            QCOMPARE(failures.at(0).path, excel.writtenFiles().at(1));
            QCOMPARE(failures.at(0).message, QStringLiteral("Файл %1 сохранён, но открыть его не удалось")
                                                 .arg(QDir::toNativeSeparators(excel.writtenFiles().at(1))));
        }
        {
            // The value matters, not just the presence of the variable: "0" leaves opening
            // switched on.
            EnvGuard env("NORVENA_NO_OPEN", "0");
            QVERIFY(!Spreadsheet::openingDisabled());
        }
    }

    void aFailedFileDoesNotStopTheOthers()
    {
        // The output folder cannot be made: its place is taken by a file.
        QFile blocker(out());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Spreadsheet excel(out());
        excel.add(card(QStringLiteral("Борщ")), QStringLiteral("Калькуляция Борщ"));
        excel.add(card(QStringLiteral("Щи")), QStringLiteral("Калькуляция Щи"));
        const QList<WriteFailure> failures = excel.setVisible(true);
        // One failure per workbook, in the order of adding: the first did not end the loop over
        // the queue.
        QCOMPARE(failures.size(), 2);
        const QString borsch = QDir(out()).filePath(QStringLiteral("Калькуляция Борщ.xlsx"));
        QCOMPARE(failures.at(0).path, borsch);
        QCOMPARE(failures.at(0).message, QStringLiteral("Не удалось записать файл %1: не удалось создать папку %2")
                                             .arg(QDir::toNativeSeparators(borsch), QDir::toNativeSeparators(out())));
        QVERIFY(failures.at(1).message.contains(QStringLiteral("Калькуляция Щи.xlsx")));
        QCOMPARE(excel.failures().size(), 2);
        QVERIFY(excel.writtenFiles().isEmpty());
        // Failed workbooks leave the queue and are not tried again. That is why the next card, in
        // a usable folder, brings the number of written files to one and not three.
        QCOMPARE(excel.pendingCount(), 0);

        // The next card, with a usable folder, is written.
        excel.setOutputFolder(dir_->filePath(QStringLiteral("другая")));
        QVERIFY(excel.add(card(QStringLiteral("Уха")), QStringLiteral("Калькуляция Уха")).isEmpty());
        QCOMPARE(excel.writtenFiles().size(), 1);
        QVERIFY(QFileInfo::exists(excel.writtenFiles().at(0)));
    }

    void startReplacesAndRetriesOnce()
    {
        auto first = platform::xlsx::startSpreadsheet(out());
        QVERIFY(first);
        QCOMPARE(first->outputFolder(), out());
        QVERIFY(!first->isVisible());

        int calls = 0;
        // The first attempt throws and the second succeeds. The odd folder proves that the
        // factory's object is handed back as it is, not one built from out().
        auto flaky = platform::xlsx::startSpreadsheet(out(), [&]() -> std::unique_ptr<Spreadsheet> {
            if (++calls == 1)
                throw std::runtime_error("busy");
            return std::make_unique<Spreadsheet>(QStringLiteral("/x"));
        });
        QCOMPARE(calls, 2);
        QCOMPARE(flaky->outputFolder(), QStringLiteral("/x"));

        calls = 0;
        try {
            // A null result counts as a failed attempt just like an exception. After the second
            // one there is no exception to pass on, so the start error is raised instead.
            platform::xlsx::startSpreadsheet(out(), [&]() -> std::unique_ptr<Spreadsheet> {
                ++calls;
                return nullptr;
            });
            QFAIL("no exception");
        } catch (const XlsxError &e) {
            QCOMPARE(e.kind(), XlsxError::Kind::StartFailed);
            QCOMPARE(e.message(), QStringLiteral("Не удалось запустить табличный редактор"));
        }
        QCOMPARE(calls, 2);

        calls = 0;
        // When both attempts throw, the factory's own exception type reaches the caller instead of
        // StartFailed. The lambda does nothing but throw, so its return type must be spelled out;
        // deduced, it would be void.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 platform::xlsx::startSpreadsheet(out(), [&]() -> std::unique_ptr<Spreadsheet> {
                                     throw std::runtime_error(std::to_string(++calls));
                                 }));
        QCOMPARE(calls, 2);
    }

    void defaultFolderIsUnderDocuments()
    {
        QCOMPARE(platform::xlsx::defaultOutputFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Норвена"));
    }
};

// Opening a written workbook on a desktop that may have no program for it: the desktop's default for
// the file's type is asked first (a stand-in xdg-mime on PATH), and xdg-open is started only when there
// is one.
class DesktopOpeningTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString tools() const { return dir_->filePath(QStringLiteral("bin")); }
    QString log(const char *tool) const { return dir_->filePath(QString::fromLatin1(tool) + QStringLiteral(".log")); }
    // Gives an empty string when the tool has not run, since its log does not exist then.
    QString logged(const char *tool) const
    {
        QFile f(log(tool));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The interpreter is named by its full path, so the script starts even when PATH holds nothing
    // but this folder. A failing QVERIFY here returns from this helper only; the calling test goes
    // on.
    void tool(const char *name, const QString &body) const
    {
        QFile f(QDir(tools()).filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body + QLatin1Char('\n')).toUtf8());
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        // Created even if no script is put in it: the row without xdg-utils needs PATH to point at
        // an empty folder.
        QVERIFY(QDir().mkpath(tools()));
    }

    void openingTheWrittenWorkbook_data()
    {
        QTest::addColumn<bool>("xdgUtils");
        QTest::addColumn<QString>("defaultProgram"); // what xdg-mime says
        QTest::addColumn<QString>("message");        // %1: the file; empty: opened
        // Here xdg-mime runs but prints nothing, which means the desktop has no default program;
        // xdg-open is present and must still not be started.
        QTest::newRow("no program for workbooks")
            << true << QString()
            << QStringLiteral("Файл записан, но открыть его нечем: %1\nНет программы, которая открывает файлы .xlsx "
                              "(книги открывает LibreOffice Calc, пакет libreoffice-calc); откройте файл из его папки "
                              "сами.");
        QTest::newRow("a program for workbooks") << true << QStringLiteral("libreoffice-calc.desktop") << QString();
        QTest::newRow("no xdg-utils")
            << false << QString()
            << QStringLiteral("Файл записан, но открыть его нечем: %1\nНе найдена программа xdg-open, через которую "
                              "открываются файлы (пакет xdg-utils).");
    }
    void openingTheWrittenWorkbook()
    {
        QFETCH(bool, xdgUtils);
        QFETCH(QString, defaultProgram);
        QFETCH(QString, message);
        if (xdgUtils) {
            // The script logs its arguments on one line, then prints the program name without a
            // newline. printf is built into the usual shells, so it works with the narrowed PATH.
            tool(
                "xdg-mime",
                QStringLiteral("printf '%s\\n' \"$*\" >> '%1'\nprintf '%s' '%2'").arg(log("xdg-mime"), defaultProgram));
            tool("xdg-open", QStringLiteral("printf '%s\\n' \"$1\" >> '%1'").arg(log("xdg-open")));
        }
        EnvGuard noOpen("NORVENA_NO_OPEN", nullptr);
        EnvGuard path("PATH", tools().toLocal8Bit().constData());
        Spreadsheet excel(dir_->filePath(QStringLiteral("Норвена")));
        // C++ does not fix which side of the plus runs first. Either way the workbook is written
        // once: added first, it is written on showing; shown first, it is written on adding. The
        // sum holds the failures of both calls.
        const QList<WriteFailure> failures =
            excel.add(card(QStringLiteral("Борщ")), QStringLiteral("Калькуляция Борщ")) + excel.setVisible(true);
        QCOMPARE(excel.writtenFiles().size(), 1);
        const QString written = excel.writtenFiles().at(0);
        QVERIFY(QFileInfo::exists(written));
        if (xdgUtils)
            QCOMPARE(
                logged("xdg-mime"),
                QStringLiteral("query default application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\n"));
        if (message.isEmpty()) {
            QVERIFY(failures.isEmpty());
            // The script may still be running when setVisible() returns, so the log is polled
            // instead of read once.
            QTRY_COMPARE(logged("xdg-open"), QFileInfo(written).absoluteFilePath() + QLatin1Char('\n'));
        } else {
            QCOMPARE(failures.size(), 1);
            QCOMPARE(failures.at(0).path, written);
            QCOMPARE(failures.at(0).message, message.arg(QDir::toNativeSeparators(written)));
            QVERIFY(!QFileInfo::exists(log("xdg-open")));
        }
    }
};

// The .moc include below must follow both class definitions, because the code moc generates for
// them is compiled here.
NORVENA_TEST(TestSpreadsheet)
NORVENA_TEST(DesktopOpeningTest)
#include "test_spreadsheet.moc"
