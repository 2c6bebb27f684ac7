// One price edited by two processes of the program at once, over one data folder and over one server
// database: each reads the price row as its list shows it, then both write. The write that comes second
// is told «Запись изменена на другом рабочем месте. Обновите данные.» and writes nothing; the first one's
// value is what the base keeps.
#include "data/connection_registry.h"
#include "fixtures.h"
#include "product_fixture.h"
#include "products/price_list.h"
#include "products/product_grid.h"
#include "startup/app_context.h"
#include "test_runner.h"
#include "two_processes.h"

#include <QTest>
#include <cstdio>

namespace {

const QString kChanged = QStringLiteral("Запись изменена на другом рабочем месте. Обновите данные.");
constexpr int kTrials = 15;

// The value a process writes in a trial: it tells which process's write the base kept. Neither is the
// price the row holds before (the fixture's 100, or what an earlier trial kept), so each write changes it.
QString valueOf(const QString &role, int trial)
{
    return QString::number((role == QLatin1String("first") ? 1000 : 2000) + trial);
}

// "-worker edit-price BASES ORDER MEETING ROLE": BASES is a data folder's base folder or a server's
// connection string ("server:" + it), ORDER "ordered" (the second writes after the first has written) or
// "at-once", MEETING a folder both processes see, ROLE first or second. For each trial the process
// reads the list of product 2, meets the other, writes its own price into the one row and prints
// "stored" or the message it got; then meets the other again and prints the price the base holds.
int editPrice(const QStringList &args)
{
    if (args.size() != 4)
        return 2;
    const QString &bases = args[0];
    const bool ordered = args[1] == QLatin1String("ordered");
    const QString &meeting = args[2];
    const QString &role = args[3];
    const QString other = role == QLatin1String("first") ? QStringLiteral("second") : QStringLiteral("first");

    // The prices as the list shows them are the Russian user's, as in the test that reads them.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx(dialogs, settings);
    if (!testing::openBases(ctx, bases, false))
        return 3;

    for (int trial = 0; trial < kTrials; ++trial) {
        const QString n = QString::number(trial);
        const QList<products::PriceRow> rows = products::readPriceRows(ctx, 2);
        if (rows.size() != 1 || !testing::meet(meeting, QStringLiteral("read") + n, role, other))
            return 4;
        if (ordered && role == QLatin1String("second") &&
            !testing::meet(meeting, QStringLiteral("wrote") + n, role, other))
            return 4;
        QString outcome;
        try {
            outcome = products::writePriceField(ctx, rows.first().id, products::PriceField::Price,
                                                valueOf(role, trial).toDouble())
                          ? QStringLiteral("stored")
                          : dialogs.texts().join(QLatin1Char(' '));
        } catch (const data::EngineError &e) {
            outcome = e.description();
        }
        if (ordered && role == QLatin1String("first") &&
            !testing::meet(meeting, QStringLiteral("wrote") + n, role, other))
            return 4;
        if (!testing::meet(meeting, QStringLiteral("done") + n, role, other))
            return 4;
        const QList<products::PriceRow> now = products::readPriceRows(ctx, 2);
        std::printf("%d %s | %s\n", trial, qPrintable(outcome),
                    qPrintable(now.isEmpty() ? QString() : products::shownNumber(now.first().price)));
        std::fflush(stdout);
        if (!testing::meet(meeting, QStringLiteral("next") + n, role, other))
            return 4;
    }
    return 0;
}
testing::WorkerRegistrar editPriceWorker("edit-price", editPrice);

} // namespace

class PriceTwoProcessesTest : public QObject {
    Q_OBJECT
private slots:
    void theSecondWriteIsTold_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("order");
        for (const char *engine : {"sqlite", "postgres"})
            for (const char *order : {"ordered", "at-once"})
                QTest::addRow("%s, %s", engine, order) << QString::fromLatin1(engine) << QString::fromLatin1(order);
    }
    void theSecondWriteIsTold()
    {
        QFETCH(QString, engine);
        QFETCH(QString, order);
        testing::TestContext t;
        if (!t.openOn(engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        productfx::fill(t);
        const QString bases = t.onServer() ? QStringLiteral("server:") + t.ctx.paths.server : t.ctx.paths.baseFolder();
        const testing::PairOutput said = testing::runPair(QStringLiteral("edit-price"), {bases, order});
        QVERIFY(said.ok);
        const QStringList &a = said.lines[0];
        const QStringList &b = said.lines[1];
        QCOMPARE(a.size(), kTrials);
        QCOMPARE(b.size(), kTrials);
        for (int trial = 0; trial < kTrials; ++trial) {
            const QString n = QString::number(trial) + QLatin1Char(' ');
            QVERIFY2(a[trial].startsWith(n) && b[trial].startsWith(n), qPrintable(a[trial] + " / " + b[trial]));
            const QStringList firstSaid = a[trial].mid(n.size()).split(QStringLiteral(" | "));
            const QStringList secondSaid = b[trial].mid(n.size()).split(QStringLiteral(" | "));
            // One write went through, the other was told; both now read the value of the one that went through.
            const bool firstStored = firstSaid.value(0) == QLatin1String("stored");
            const QString told = firstStored ? secondSaid.value(0) : firstSaid.value(0);
            QVERIFY2(firstStored != (secondSaid.value(0) == QLatin1String("stored")),
                     qPrintable(a[trial] + " / " + b[trial]));
            QCOMPARE(told, kChanged);
            if (order == QLatin1String("ordered"))
                QVERIFY(firstStored);
            const QString kept = products::money(valueOf(firstStored ? "first" : "second", trial).toDouble());
            QCOMPARE(firstSaid.value(1), kept);
            QCOMPARE(secondSaid.value(1), kept);
        }
        const QString last = a.last().section(QStringLiteral(" | "), 1);
        QCOMPARE(products::money(productfx::priceField(t, 1, "Price").toDouble()), last);
        // Nothing else of the row or the table changed.
        QCOMPARE(productfx::priceField(t, 1, "Kol").toDouble(), 15.0);
        QCOMPARE(productfx::priceField(t, 1, "EdI").toInt(), 1);
        QCOMPARE(
            productfx::value(
                t, 1, QStringLiteral("SELECT count(*) FROM %1").arg(data::quoteName(t.ctx.paths.tables.tbProdCalc)))
                .toInt(),
            7);
    }
};

NORVENA_TEST(PriceTwoProcessesTest)
#include "test_price_two_processes.moc"
