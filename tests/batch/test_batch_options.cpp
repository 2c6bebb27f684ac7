// The batch command line read into its options: both spellings of a value, the last of a repeated option,
// and the data-folder and server switches handed on to the start-up sequence as it reads them.
#include "batch/batch_options.h"
#include "test_runner.h"

#include <QTest>

using batch::parseBatchOptions;

// Checks how argument lists turn into batch options, and how a batch request is told from an
// ordinary start. One test passes a long list through parseBatchOptions and compares the result
// field by field, another covers the optional figure of --requirement, and isBatchCommand runs
// once for each row of its data method. The tests share no state: arguments go in as plain lists
// and each result is held in a local.
class BatchOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void read()
    {
        // --date comes twice, first joined with 01.12.2026 and then apart with 22.12.2026, so one
        // list tests both spellings and which of the two wins.
        const auto parsed = parseBatchOptions(
            {QStringLiteral("--cards"), QStringLiteral("--date=01.12.2026"), QStringLiteral("--point"),
             QStringLiteral("Кафе «Встреча»"), QStringLiteral("--date"), QStringLiteral("22.12.2026"),
             QStringLiteral("--requirement"), QStringLiteral("250"), QStringLiteral("--pdf"),
             QStringLiteral("--variant=Основное меню"), QStringLiteral("--out"), QStringLiteral("/tmp/карточки"),
             QStringLiteral("--dir"), QStringLiteral("/srv/NV_Bases"), QStringLiteral("/DIR:D:\\Data"),
             QStringLiteral("--server=host=db dbname=kitchen"), QStringLiteral("--menu")});
        // A failed check leaves the test here with the parser's own message, so the dereference
        // below is reached only when there are options.
        QVERIFY2(parsed.options, qPrintable(parsed.error));
        const batch::BatchOptions &o = *parsed.options;
        QVERIFY(o.cards && o.menu && o.requirement && o.pdf && !o.recost);
        QCOMPARE(o.portions, 250);
        QCOMPARE(o.dateText, QStringLiteral("22.12.2026"));
        QCOMPARE(o.date, QDate(2026, 12, 22));
        QCOMPARE(o.point, QStringLiteral("Кафе «Встреча»"));
        QCOMPARE(o.variant, QStringLiteral("Основное меню"));
        QCOMPARE(o.out, QStringLiteral("/tmp/карточки"));
        // The separate --dir and its folder come back joined by "=", while /DIR: passes through
        // unchanged. The --server value has "=" signs of its own and must arrive whole. The order
        // is that of the command line.
        QCOMPARE(o.startupArguments,
                 (QStringList{QStringLiteral("--dir=/srv/NV_Bases"), QStringLiteral("/DIR:D:\\Data"),
                              QStringLiteral("--server=host=db dbname=kitchen")}));
    }

    // --requirement without a figure: 100 portions, and the next switch is not taken for one.
    void requirementWithoutPortions()
    {
        const auto parsed =
            parseBatchOptions({QStringLiteral("--requirement"), QStringLiteral("--date"), QStringLiteral("22.12.2026"),
                               QStringLiteral("--point"), QStringLiteral("Столовая")});
        QVERIFY2(parsed.options, qPrintable(parsed.error));
        QVERIFY(parsed.options->requirement);
        QCOMPARE(parsed.options->portions, 100);
        QVERIFY(!parsed.options->cards);
    }

    void isBatchCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("batch");
        QTest::newRow("window") << QStringList{QStringLiteral("--dir=/srv/NV_Bases")} << false;
        // --import is a command too, but not one of the batch commands.
        QTest::newRow("import") << QStringList{QStringLiteral("--import"), QStringLiteral("a"), QStringLiteral("b")}
                                << false;
        // The command counts wherever it stands, here after a start-up switch.
        QTest::newRow("cards") << QStringList{QStringLiteral("--dir=x"), QStringLiteral("--cards")} << true;
        QTest::newRow("requirement=") << QStringList{QStringLiteral("--requirement=150")} << true;
        QTest::newRow("recost") << QStringList{QStringLiteral("--recost")} << true;
        QTest::newRow("pdf") << QStringList{QStringLiteral("--pdf")} << true;
        // A request without its command still belongs to the batch commands, which say what is missing.
        QTest::newRow("date, no command")
            << QStringList{QStringLiteral("--dir=x"), QStringLiteral("--date"), QStringLiteral("22.12.2026")} << true;
        QTest::newRow("point=") << QStringList{QStringLiteral("--point=Столовая")} << true;
        QTest::newRow("variant") << QStringList{QStringLiteral("--variant"), QStringLiteral("Основное меню")} << true;
        QTest::newRow("out") << QStringList{QStringLiteral("--out=/tmp/x")} << true;
    }
    void isBatchCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, batch);
        // The local bool doesn't hide the namespace here, because a name before "::" is looked up
        // only among namespaces, types and templates.
        QCOMPARE(batch::isBatchCommand(arguments), batch);
    }
};

NORVENA_TEST(BatchOptionsTest)
#include "test_batch_options.moc"
