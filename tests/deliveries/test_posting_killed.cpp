// A workstation killed while it posts a note, its transaction begun and half of the note written: the note
// is still a draft, the price rows and the stock are as before, and the note posts whole afterwards. On a
// data folder and on a server.
#include "../products/two_processes.h"
#include "deliveries/posting.h"
#include "deliveries/stock.h"
#include "delivery_fixture.h"
#include "test_runner.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace deliveryfx;

namespace {

// "-worker post-and-stop BASES NOTE": posts the note; the posting stops inside its transaction (the
// environment names the mark it leaves there) until the test kills this process.
int postAndStop(const QStringList &args)
{
    if (args.size() != 2)
        return 2;
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx(dialogs, settings);
    ctx.today = [] { return kToday; };
    if (!testing::openBases(ctx, args[0], true))
        return 3;
    deliveries::postNote(ctx, args[1].toLongLong(), true);
    std::printf("posted without stopping\n");
    return 0;
}
testing::WorkerRegistrar postAndStopWorker("post-and-stop", postAndStop);

QStringList stockRows(testing::TestContext &t)
{
    QStringList out;
    for (const deliveries::StockRow &r : deliveries::stockOnDate(t.ctx, kToday).rows)
        out << QStringLiteral("%1 %2").arg(r.name).arg(r.quantity);
    return out;
}

} // namespace

class PostingKilledTest : public QObject {
    Q_OBJECT
private slots:
    void nothingIsHalfPosted_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }
    void nothingIsHalfPosted()
    {
        QFETCH(QString, engine);
        testing::TestContext t;
        if (!t.openOn(engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        fill(t);
        // Лук has a price row, Морковь none; the first line is written before the posting stops.
        const qint64 note = draft(t, kButcher, QStringLiteral("К-1"), QDate(2026, 12, 20),
                                  {{kOnion, 10, kKg, 95}, {kCarrot, 5, kKg, 20}});
        const QStringList onionBefore = priceList(t, kOnion);
        QCOMPARE(onionBefore, QStringList{QStringLiteral("Овощебаза | 15 | 100,00 | 10,00 | 2026-12-02 | кг")});

        QTemporaryDir marks;
        QVERIFY(marks.isValid());
        const QString stopped = marks.filePath(QStringLiteral("stopped"));
        QProcess worker;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NORVENA_POSTING_PAUSE"), stopped);
        worker.setProcessEnvironment(env);
        worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString bases = t.onServer() ? QStringLiteral("server:") + t.ctx.paths.server : t.ctx.paths.baseFolder();
        worker.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("-worker"), QStringLiteral("post-and-stop"), bases, QString::number(note)});
        QVERIFY(worker.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(stopped) && waited.elapsed() < 60000)
            if (worker.waitForFinished(5))
                break;
        QVERIFY2(QFile::exists(stopped), worker.readAllStandardOutput().constData());
        worker.kill(); // SIGKILL: nothing of the program runs after it
        QVERIFY(worker.waitForFinished(30000));
        QCOMPARE(worker.exitStatus(), QProcess::CrashExit);

        QVERIFY(!deliveries::readNote(t.ctx, note).posted);
        QCOMPARE(count(t, t.ctx.paths.tables.tbNaklLines, QStringLiteral("PostNo IS NOT NULL")), 0);
        QCOMPARE(count(t, t.ctx.paths.tables.tbStock), 0);
        QCOMPARE(priceList(t, kOnion), onionBefore);
        QCOMPARE(priceList(t, kCarrot), QStringList());
        QCOMPARE(stockRows(t), QStringList());

        // The note posts whole now.
        deliveries::postNote(t.ctx, note, true);
        QCOMPARE(priceList(t, kOnion), QStringList{QStringLiteral("Мясник | 10 | 95,00 | 10,00 | 2026-12-20 | кг")});
        QCOMPARE(priceList(t, kCarrot), QStringList{QStringLiteral("Мясник | 5 | 20,00 | 0,00 | 2026-12-20 | кг")});
        QCOMPARE(stockRows(t), (QStringList{QStringLiteral("Лук репчатый 10"), QStringLiteral("Морковь столовая 5")}));
    }
};

NORVENA_TEST(PostingKilledTest)
#include "test_posting_killed.moc"
