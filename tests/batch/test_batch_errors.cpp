// What a batch command refuses: one line on stderr naming what is wrong, exit status 2, no file written,
// and no folder left behind. A failure while writing removes what the run wrote (exit status 1).
#include "batch_fixture.h"
#include "test_runner.h"

#include <QTest>

using batchtest::Fixture;

namespace {
// A command that would succeed on the fixture's stored menu. The rows below change one part of it
// or append to it, so that the refusal comes from that part.
QStringList args(const QString &date = batchtest::kDateText, const QString &point = batchtest::kPoint)
{
    return {QStringLiteral("--cards"), QStringLiteral("--date"), date, QStringLiteral("--point"), point};
}
} // namespace

class BatchErrorsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    // Qt Test calls this before every data row, so a template removed or broken in one test is
    // back in place for the next.
    void init()
    {
        f = std::make_unique<Fixture>();
        f->storeDemoMenu();
    }
    void cleanup() { f.reset(); }

    // Each row pairs a command line with the one message expected for it; refused() adds the
    // output folder.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString date = batchtest::kDateText;
        const QString point = batchtest::kPoint;
        QTest::newRow("unknown point") << args(date, QStringLiteral("Ресторан"))
                                       << QStringLiteral("Нет точки реализации \"Ресторан\"; есть: \"Столовая\", "
                                                         "\"Кафе «Встреча»\", \"Буфет\"");
        QTest::newRow("two-digit year") << args(QStringLiteral("22.12.26"))
                                        << QStringLiteral(
                                               "Дата \"22.12.26\" не в виде дд.мм.гггг (например 22.12.2026)");
        QTest::newRow("ISO date") << args(QStringLiteral("2026-12-22"))
                                  << QStringLiteral("Дата \"2026-12-22\" не в виде дд.мм.гггг (например 22.12.2026)");
        // The form is right but the day does not exist, and the message is the same as for a wrong
        // form.
        QTest::newRow("no such day") << args(QStringLiteral("31.02.2026"))
                                     << QStringLiteral(
                                            "Дата \"31.02.2026\" не в виде дд.мм.гггг (например 22.12.2026)");
        // The demo menu is stored for 22.12.2026, so the date is valid and the point exists, but
        // there is nothing to print.
        QTest::newRow("no menu that day") << args(QStringLiteral("23.12.2026"))
                                          << QStringLiteral("Нет сохранённого меню на 23.12.2026 для \"Столовая\"");
        // "Буфет" is among the points listed in the first row, so this is not an unknown point:
        // the menu was stored for "Столовая".
        QTest::newRow("menu of another point") << args(date, QStringLiteral("Буфет"))
                                               << QStringLiteral("Нет сохранённого меню на 22.12.2026 для \"Буфет\"");
        // The fixture configures three variants but stores the first two, and the message lists
        // those two. "Банкет" is also the beginning of the third configured name, which does not
        // make it a match.
        QTest::newRow("unknown variant")
            << (args() << QStringLiteral("--variant") << QStringLiteral("Банкет"))
            << QStringLiteral("В меню на 22.12.2026 для \"Столовая\" нет варианта \"Банкет\"; есть: \"Основное меню\", "
                              "\"Диетическое меню\"");
        QTest::newRow("no date") << QStringList{QStringLiteral("--cards"), QStringLiteral("--point"), point}
                                 << QStringLiteral("Не указана дата меню: --date дд.мм.гггг");
        // refused() appends --out, so --date is followed by another switch here and not by the end
        // of the line. The expected message means that the switch is not taken for the date.
        QTest::newRow("date without value")
            << QStringList{QStringLiteral("--cards"), QStringLiteral("--point"), point, QStringLiteral("--date")}
            << QStringLiteral("Ключ --date без значения");
        QTest::newRow("no point") << QStringList{QStringLiteral("--cards"), QStringLiteral("--date"), date}
                                  << QStringLiteral("Не указана точка реализации: --point НАЗВАНИЕ");
        // The command in front of the unknown switch is complete, yet nothing of it may be carried
        // out.
        QTest::newRow("unknown switch") << (args() << QStringLiteral("--cardz"))
                                        << QStringLiteral(
                                               "Неизвестный ключ \"--cardz\" (список ключей: norvena --help)");
        // The switch --pdf does not count as a task, so date and point alone are not enough to
        // start a run.
        QTest::newRow("pdf alone") << QStringList{QStringLiteral("--pdf"), QStringLiteral("--date"), date,
                                                  QStringLiteral("--point"), point}
                                   << QStringLiteral("Не сказано, что сделать: укажите --cards, --ttk, --tk, --menu, "
                                                     "--requirement, --recost или --stock");
        QTest::newRow("portions not a number")
            << (args() << QStringLiteral("--requirement") << QStringLiteral("abc"))
            << QStringLiteral("Количество порций должно быть целым числом от 0 до 1000000: \"abc\"");
        // A whole number, but below the lower limit of 0. The value is joined with "=" here, while
        // the neighbouring rows pass it as a separate argument.
        QTest::newRow("portions negative")
            << (args() << QStringLiteral("--requirement=-1"))
            << QStringLiteral("Количество порций должно быть целым числом от 0 до 1000000: \"-1\"");
        QTest::newRow("portions fraction")
            << (args() << QStringLiteral("--requirement") << QStringLiteral("1,5"))
            << QStringLiteral("Количество порций должно быть целым числом от 0 до 1000000: \"1,5\"");
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // No row names a data folder, so run() adds the fixture's own with --dir.
        const batchtest::RunResult r = f->run(arguments << QStringLiteral("--out") << f->batchFolder());
        QCOMPARE(r.err, QStringList{message});
        QCOMPARE(r.out, QStringList());
        QCOMPARE(r.status, 2);
        // Neither the folder given with --out nor the one stored in the settings as Dir_Output may
        // have been created.
        QVERIFY(!QFileInfo::exists(f->batchFolder()));
        QVERIFY(!QFileInfo::exists(f->windowFolder()));
    }

    void missingTemplate_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("what");
        QTest::newRow("cards") << QStringLiteral("--cards") << QStringLiteral("calc.xltx")
                               << QStringLiteral("калькуляции");
        QTest::newRow("menu") << QStringLiteral("--menu") << QStringLiteral("menucalc.xltx") << QStringLiteral("меню");
        QTest::newRow("ttk") << QStringLiteral("--ttk") << QStringLiteral("ttk.xltx") << QStringLiteral("ТТК");
        QTest::newRow("tk") << QStringLiteral("--tk") << QStringLiteral("tk.xltx") << QStringLiteral("ТК");
    }
    void missingTemplate()
    {
        QFETCH(QString, command);
        QFETCH(QString, templateName);
        QFETCH(QString, what);
        f->removeTemplate(templateName);
        // All four documents are requested in every row, though one template is missing. The other
        // three could be written, so the absent folder shows that the templates are checked before
        // anything is produced.
        const batchtest::RunResult r =
            f->run({QStringLiteral("--cards"), QStringLiteral("--ttk"), QStringLiteral("--tk"),
                    QStringLiteral("--menu"), QStringLiteral("--date"), batchtest::kDateText, QStringLiteral("--point"),
                    batchtest::kPoint, QStringLiteral("--out"), f->batchFolder()});
        // One message is expected, naming the document and the full path of its template.
        QCOMPARE(r.err,
                 QStringList{
                     QStringLiteral("Нет шаблона %1: %2/%3").arg(what, f->ctx.paths.templatesFolder(), templateName)});
        QCOMPARE(r.status, 2);
        QVERIFY(!QFileInfo::exists(f->batchFolder()));
        Q_UNUSED(command);
    }

    // A folder that cannot be made (a file stands in its way), and one inside a folder that cannot be.
    void outputFolderNotWritable_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("a file") << QStringLiteral("занято");
        QTest::newRow("below a file") << QStringLiteral("занято/карточки/декабрь");
    }
    void outputFolderNotWritable()
    {
        QFETCH(QString, relative);
        // An empty file takes the name, so no folder can be made there or below it. In the second
        // row the blocked part is the first of three path levels.
        QFile blocker(f->dir.filePath(QStringLiteral("занято")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = f->dir.filePath(relative);
        const batchtest::RunResult r = f->run(args() << QStringLiteral("--out") << folder);
        // The message names the folder as it was requested, not the part of the path that is in
        // the way.
        QCOMPARE(r.err, QStringList{QStringLiteral("В папку %1 нельзя записать файлы").arg(folder)});
        QCOMPARE(r.status, 2);
        // The file in the way must still be a file of length 0: neither replaced by a folder nor
        // written to.
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
        QCOMPARE(QFileInfo(blocker.fileName()).size(), 0);
    }

    // The data folder of --dir without its bases: the start-up report, on one line.
    void dataFolderWithoutBases()
    {
        QTemporaryDir empty;
        QStringList a = args();
        // run() adds its own --dir unless the arguments contain one, so the empty folder given
        // here is the one used.
        a << QStringLiteral("--out") << f->batchFolder() << QStringLiteral("--dir") << empty.path();
        const batchtest::RunResult r = f->run(a);
        QCOMPARE(r.err, (QStringList{QStringLiteral("Нет полного комплекта баз; Start_UP; Main; Код: 0"),
                                     QStringLiteral("Папка данных: ") + empty.path()}));
        QCOMPARE(r.status, 2);
        QVERIFY(!QFileInfo::exists(f->batchFolder()));
    }

    // A template that cannot be opened fails every card: the run removes what it wrote and the folder it made.
    void failureWhileWritingLeavesNothing()
    {
        f->removeTemplate(QStringLiteral("menucalc.xltx"));
        // The file exists under the right name but is no workbook. Its absence would be refused
        // with status 2, as in missingTemplate; this way the failure comes during writing and
        // gives status 1.
        QFile broken(f->ctx.paths.templatesFolder() + QStringLiteral("/menucalc.xltx"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a workbook");
        broken.close();
        // The cards use another template, which is intact, so they are written before the menu
        // fails. The output path has two levels that do not exist yet, and the check below on the
        // upper one shows that both are removed again.
        const batchtest::RunResult r =
            f->run({QStringLiteral("--cards"), QStringLiteral("--menu"), QStringLiteral("--date"), batchtest::kDateText,
                    QStringLiteral("--point"), batchtest::kPoint, QStringLiteral("--out"),
                    f->batchFolder() + QStringLiteral("/декабрь")});
        QCOMPARE(r.status, 1);
        // Three dishes of variant 1 and one of variant 2 make four cards.
        QCOMPARE(r.out.size(), 4); // the four cards were written, then taken back
        // The lines on stdout are the paths of the cards, and they stay in the output although the
        // files are gone.
        for (const QString &card : r.out)
            QVERIFY2(!QFileInfo::exists(card), qPrintable(card));
        QVERIFY(!QFileInfo::exists(f->batchFolder()));
        // At least one line gives the cause, and the summary comes last.
        QVERIFY(r.err.size() >= 2);
        QCOMPARE(r.err.last(), QStringLiteral("Не все документы записаны; записанные удалены, ничего не оставлено"));
    }
};

NORVENA_TEST(BatchErrorsTest)
#include "test_batch_errors.moc"
