// Two workstations posting notes of one product at once, over one data folder and over one server
// database: both receipts count, and the price row is the later delivery's whichever posts first.
#include "../products/two_processes.h"
#include "data/connection_registry.h"
#include "deliveries/delivery_error.h"
#include "deliveries/posting.h"
#include "delivery_fixture.h"
#include "test_runner.h"

#include <QTest>
#include <cstdio>

using namespace deliveryfx;

namespace {
// Up to 21 trials keep dateOf inside December, since the second role's day is 11 + trial.
constexpr int kTrials = 8;

// In trial 3 the first role delivers on 4 December and the second on 14 December. The second is
// ten days later in each trial, so its price is the expected one whichever process posts first.
QDate dateOf(const QString &role, int trial)
{
    return QDate(2026, 12, role == QLatin1String("first") ? 1 + trial : 11 + trial);
}

// Trial 3 gives 103 and 203. With kTrials below 100 no two notes share a price, so a printed price
// tells which note it came from.
double priceOf(const QString &role, int trial)
{
    return (role == QLatin1String("first") ? 100 : 200) + trial;
}

// "-worker post-delivery BASES MEETING ROLE": for each trial the process drafts its own note of Лук, meets
// the other, posts it and prints "posted" or what it was told; after meeting again it prints Лук's price row.
int postDelivery(const QStringList &args)
{
    if (args.size() != 3)
        return 2;
    const QString &bases = args[0];
    const QString &meeting = args[1];
    const QString &role = args[2];
    const QString other = role == QLatin1String("first") ? QStringLiteral("second") : QStringLiteral("first");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx(dialogs, settings);
    ctx.today = [] { return kToday; };
    if (!testing::openBases(ctx, bases, true))
        return 3;
    for (int trial = 0; trial < kTrials; ++trial) {
        const QString n = QString::number(trial);
        const qint64 note = deliveries::createNote(ctx, role == QLatin1String("first") ? kVegBase : kButcher, role + n,
                                                   dateOf(role, trial));
        deliveries::NoteLine l;
        l.product = kOnion;
        l.quantity = 1;
        l.unit = kKg;
        l.price = priceOf(role, trial);
        // Equal to the price because the quantity is 1.
        l.sum = l.price;
        deliveries::addLine(ctx, note, l);
        // Neither process posts until both notes are drafted, so the two postings start close
        // together. The trial number in the name keeps one trial's meeting apart from another's.
        if (!testing::meet(meeting, QStringLiteral("drafted") + n, role, other))
            return 4;
        QString outcome = QStringLiteral("posted");
        try {
            deliveries::postNote(ctx, note, false);
        } catch (const std::exception &e) {
            // A refused posting becomes the printed outcome and the loop goes on, so the other
            // process still finds its partner at the next meeting.
            outcome = QString::fromUtf8(e.what());
        }
        // The price row is read only once both postings have ended; read earlier, it could still
        // lack the later delivery.
        if (!testing::meet(meeting, QStringLiteral("posted") + n, role, other))
            return 4;
        const QList<products::PriceRow> rows = products::readPriceRows(ctx, kOnion);
        // Any row count other than one is printed in place of the price, so the comparison in the
        // test fails and shows the count.
        const QString price =
            rows.size() == 1 ? products::money(rows[0].price) : QStringLiteral("<%1 rows>").arg(rows.size());
        std::printf("%d %s | %s\n", trial, qPrintable(outcome), qPrintable(price));
        // Output to a pipe is buffered, so each line is pushed out at once.
        std::fflush(stdout);
        if (!testing::meet(meeting, QStringLiteral("next") + n, role, other))
            return 4;
    }
    return 0;
}
// The name has to match the one the test passes to runPair.
testing::WorkerRegistrar postDeliveryWorker("post-delivery", postDelivery);
} // namespace

class PostingTwoProcessesTest : public QObject {
    Q_OBJECT
private slots:
    void bothReceiptsCountAndTheLaterPriceStays_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }
    void bothReceiptsCountAndTheLaterPriceStays()
    {
        QFETCH(QString, engine);
        testing::TestContext t;
        if (!t.openOn(engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        fill(t);
        const QString bases = t.onServer() ? QStringLiteral("server:") + t.ctx.paths.server : t.ctx.paths.baseFolder();
        const testing::PairOutput said = testing::runPair(QStringLiteral("post-delivery"), {bases});
        QVERIFY(said.ok);
        // Both processes must report the same price: for trial 3 each prints "3 posted | 203,00".
        for (const QStringList &lines : said.lines) {
            QCOMPARE(lines.size(), kTrials);
            for (int trial = 0; trial < kTrials; ++trial)
                QCOMPARE(lines[trial], QStringLiteral("%1 posted | %2")
                                           .arg(trial)
                                           .arg(products::money(priceOf(QStringLiteral("second"), trial))));
        }
        // One stock row for each posted note, 16 for eight trials.
        QCOMPARE(count(t, t.ctx.paths.tables.tbStock, QStringLiteral("KodProd = ?"), {kOnion}), 2 * kTrials);
        // The last trial is 7, so the row left is the second role's at 207,00 of 18 December, with
        // the quantity of that one delivery.
        QCOMPARE(priceList(t, kOnion),
                 QStringList{QStringLiteral("Мясник | 1 | %1 | 10,00 | 2026-12-%2 | кг")
                                 .arg(products::money(priceOf(QStringLiteral("second"), kTrials - 1)))
                                 .arg(11 + kTrials - 1)});
    }
};

NORVENA_TEST(PostingTwoProcessesTest)
#include "test_posting_two_processes.moc"
