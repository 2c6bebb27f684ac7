// The technological cards of a stored menu written by the batch commands --ttk and --tk.
#include "batch_fixture.h"
#include "platform/xlsx/workbook.h"
#include "test_runner.h"

#include <QTest>

using batchtest::Fixture;

// Stores the demo menu, runs the card commands on it and checks which workbooks come out, in what
// number and with what figures. Each test has its own Fixture and reads the file names from the
// paths the run prints. One variant gives a short list compared in order, the whole menu a longer
// one compared after sorting, and a missing template must stop the run before the first file.
class BatchTechCardsTest : public QObject {
    Q_OBJECT

private slots:
    void cardsOfAVariant()
    {
        Fixture f;
        f.storeDemoMenu();
        const batchtest::RunResult r =
            f.run({QStringLiteral("--ttk"), QStringLiteral("--tk"), QStringLiteral("--date"), batchtest::kDateText,
                   QStringLiteral("--point"), batchtest::kPoint, QStringLiteral("--variant"),
                   QStringLiteral("Диетическое меню"), QStringLiteral("--out"), f.batchFolder()});
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        QStringList names;
        for (const QString &path : r.out)
            names << QFileInfo(path).fileName();
        // The variant holds a single dish, so each command gives one file. The order matters, as
        // the ТК is opened below by its place in the list.
        QCOMPARE(names,
                 QStringList({"ТТК Щи из свежей капусты 22.12.2026.xlsx", "ТК Щи из свежей капусты 22.12.2026.xlsx"}));
        const auto tk = platform::xlsx::Workbook::open(r.out.at(1));
        QCOMPARE(tk.cell("A7").text, QStringLiteral("Щи из свежей капусты"));
        QCOMPARE(tk.cell("E19").text, QStringLiteral("3000"));
        QCOMPARE(tk.cell("A27").text, QStringLiteral("4. Пищевая и энергетическая ценность"));
        // Protein of one portion of 300 g: the net masses of 250 g times 1,2 (72, 36, 12, 12, 6, 6 and 2,64 g)
        // times 1,8, 2,0, 1,3, 1,4, 4,8, 0 and 3,7 g per 100 g, less 6 %.
        QCOMPARE(tk.cell("B29").number, 2.5621392);
    }

    void cardsOfTheWholeMenu()
    {
        Fixture f;
        f.storeDemoMenu();
        const batchtest::RunResult r =
            f.run({QStringLiteral("--ttk"), QStringLiteral("--cards"), QStringLiteral("--date"), batchtest::kDateText,
                   QStringLiteral("--point"), batchtest::kPoint, QStringLiteral("--out"), f.batchFolder()});
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        QStringList names;
        for (const QString &path : r.out)
            names << QFileInfo(path).fileName();
        QStringList cards = names.filter(QStringLiteral("ТТК "));
        // Sorted, so that the comparison doesn't depend on the order in which the menu's dishes
        // are written.
        cards.sort();
        QCOMPARE(cards, QStringList({"ТТК Борщ 22.12.2026.xlsx", "ТТК Котлеты рубленые из говядины 22.12.2026.xlsx",
                                     "ТТК Чай с лимоном 22.12.2026.xlsx", "ТТК Щи из свежей капусты 22.12.2026.xlsx"}));
        // Four dishes with two commands make eight files: the four ТТК above and four costing
        // cards.
        QCOMPARE(names.size(), 8);
    }

    void refusedWithoutWritingAnything()
    {
        Fixture f;
        f.storeDemoMenu();
        // Only the --tk template goes. The --ttk cards could still be written, but the run must
        // refuse both rather than leave half the request done.
        f.removeTemplate(QStringLiteral("tk.xltx"));
        const batchtest::RunResult r =
            f.run({QStringLiteral("--ttk"), QStringLiteral("--tk"), QStringLiteral("--date"), batchtest::kDateText,
                   QStringLiteral("--point"), batchtest::kPoint, QStringLiteral("--out"), f.batchFolder()});
        QCOMPARE(r.err, QStringList{QStringLiteral("Нет шаблона ТК: %1/tk.xltx").arg(f.ctx.paths.templatesFolder())});
        QCOMPARE(r.status, 2);
        QVERIFY(!QFileInfo::exists(f.batchFolder()));
    }
};

NORVENA_TEST(BatchTechCardsTest)

#include "test_batch_techcards.moc"
