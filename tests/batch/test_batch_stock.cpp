// --stock: the stock on hand at a date written as «Остатки на дату» writes it, without a window.
#include "batch_fixture.h"
#include "deliveries/delivery_notes.h"
#include "deliveries/posting.h"
#include "deliveries/stock.h"
#include "test_runner.h"

#include <QTest>

using batchtest::Fixture;
using platform::xlsx::Workbook;

// Runs the stock commands from arguments to finished workbook and compares the cells with the
// stock data behind them. Each test builds its own Fixture, so deliveries and issues from one
// never reach another. A run returns its printed lines, its messages and a status, and the
// workbooks are reopened from the printed paths. Reports and issues end with status 0, a repeated
// issue included, while refused requests end with 2 and print no path.
class BatchStockTest : public QObject {
    Q_OBJECT
private slots:
    void theStockAtADate()
    {
        Fixture f;
        // The fixture doesn't bring this template by itself: aMissingTemplateWritesNothing leaves
        // this call out and expects the refusal.
        f.installTemplate(QStringLiteral("ostatki.xltx"));
        // Product 1 of the demo kitchen, 20 кг at 30 on 10.12.2026.
        const qint64 note = deliveries::createNote(f.ctx, 1, QStringLiteral("Н-1"), QDate(2026, 12, 10));
        deliveries::NoteLine l;
        l.product = 1;
        l.quantity = 20;
        l.unit = 1;
        l.price = 30;
        // The sum is set by hand to agree with 20 * 30, and F7 is compared with it below.
        l.sum = 600;
        // The line goes in before the note is posted, so the posting covers it.
        deliveries::addLine(f.ctx, note, l);
        deliveries::postNote(f.ctx, note, true);
        const batchtest::RunResult r = f.run({QStringLiteral("--stock"), QStringLiteral("--date"),
                                              QStringLiteral("22.12.2026"), QStringLiteral("--out"), f.batchFolder()});
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.size(), 1);
        // The printed path uses the platform's own separators, so the folder has to be converted
        // before the comparison.
        QVERIFY2(r.out[0].startsWith(QDir::toNativeSeparators(f.batchFolder())), qPrintable(r.out[0]));
        const Workbook wb = Workbook::open(r.out[0]);
        QCOMPARE(wb.cell(QStringLiteral("B2")).text, QStringLiteral("22.12.2026"));
        // Row 7 is the first product row: code, unit, quantity, price and sum of the one delivery.
        QCOMPARE(wb.cell(QStringLiteral("A7")).number, 1.0);
        QCOMPARE(wb.cell(QStringLiteral("C7")).text, QStringLiteral("кг"));
        QCOMPARE(wb.cell(QStringLiteral("D7")).number, 20.0);
        QCOMPARE(wb.cell(QStringLiteral("E7")).number, 30.0);
        QCOMPARE(wb.cell(QStringLiteral("F7")).number, 600.0);
        // Before the delivery there is nothing.
        const batchtest::RunResult before = f.run({QStringLiteral("--stock"), QStringLiteral("--date=09.12.2026"),
                                                   QStringLiteral("--out"), f.batchFolder() + QStringLiteral("/2")});
        QCOMPARE(before.status, 0);
        // With no stock the total moves up into row 7, where the first product would stand. The
        // report for 09.12 goes to a subfolder of its own, apart from the first one.
        QCOMPARE(Workbook::open(before.out.value(0)).cell(QStringLiteral("B7")).text, QStringLiteral("Итого"));
    }

    // --requirement --issue: the requirement's quantities leave the stock on the menu's date, once.
    void theRequirementIsIssued()
    {
        // No delivery is posted here, so the issue takes the stock below zero and each quantity
        // can be read straight off as a negative.
        Fixture f;
        f.storeDemoMenu();
        const QStringList request{QStringLiteral("--requirement"),
                                  QStringLiteral("10"),
                                  QStringLiteral("--issue"),
                                  QStringLiteral("--date"),
                                  batchtest::kDateText,
                                  QStringLiteral("--point"),
                                  batchtest::kPoint,
                                  QStringLiteral("--out"),
                                  f.batchFolder()};
        const batchtest::RunResult r = f.run(request);
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.status, 0);
        const Workbook wb = Workbook::open(r.out.value(0));
        // Every product of the requirement is issued: its stock is minus its quantity.
        const deliveries::StockReport stock = deliveries::stockOnDate(f.ctx, batchtest::kDate);
        QVERIFY(!stock.rows.isEmpty());
        // Counts the matches, so that a loop which found nothing can't pass for agreement.
        int checked = 0;
        for (int row = 7; row < 60; ++row) {
            const QString code = wb.cell(row, 1).text;
            // Rows without a code in the first column are not products and are passed over.
            if (code.isEmpty())
                continue;
            for (const deliveries::StockRow &s : stock.rows)
                if (QString::number(s.code) == code) {
                    // A requirement of 2.5 must leave a stock of -2.5, so the two add up to zero
                    // within rounding.
                    QVERIFY2(qAbs(s.quantity + wb.cell(row, 4).number) < 1e-6, qPrintable(s.name));
                    ++checked;
                }
        }
        // Every stock row must have met its requirement row. A product issued but not listed, or
        // listed below row 59, leaves the count short.
        QCOMPARE(checked, int(stock.rows.size()));
        // The issue is dated on the menu's day itself, so the day before still shows no stock at
        // all.
        QVERIFY(deliveries::stockOnDate(f.ctx, batchtest::kDate.addDays(-1)).rows.isEmpty());
        // Again: said, and not issued twice.
        const batchtest::RunResult again = f.run(request);
        // A repeat is reported among the messages but is no failure, so the status stays 0.
        QCOMPARE(again.status, 0);
        QCOMPARE(again.err, QStringList{QStringLiteral("Меню на 22.12.2026 для \"Столовая\" (Всё меню) уже списано со "
                                                       "склада; списание не заменено")});
        // A second issue would double the first row's negative quantity, so comparing that one row
        // is enough to show it.
        QCOMPARE(deliveries::stockOnDate(f.ctx, batchtest::kDate).rows.value(0).quantity, stock.rows.value(0).quantity);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("no date") << QStringList{QStringLiteral("--stock")}
                                 << QStringLiteral("Не указана дата остатков: --date дд.мм.гггг");
        QTest::newRow("with menu documents")
            << QStringList{QStringLiteral("--stock"), QStringLiteral("--cards"), QStringLiteral("--date"),
                           QStringLiteral("22.12.2026")}
            << QStringLiteral("Ключ --stock даётся без --cards, --ttk, --tk, --menu, --requirement и --recost");
        // Date and point are both given, which leaves --issue without --requirement as the only
        // thing to refuse.
        QTest::newRow("issue without a requirement")
            << QStringList{QStringLiteral("--cards"),    QStringLiteral("--issue"), QStringLiteral("--date"),
                           QStringLiteral("22.12.2026"), QStringLiteral("--point"), QStringLiteral("Столовая")}
            << QStringLiteral("Ключ --issue даётся с --requirement: списывается требование на продукты");
        // The text has the right shape but names no real day, so checking the pattern alone would
        // let it through.
        QTest::newRow("bad date") << QStringList{QStringLiteral("--stock"), QStringLiteral("--date"),
                                                 QStringLiteral("32.12.2026")}
                                  << QStringLiteral("Дата \"32.12.2026\" не в виде дд.мм.гггг (например 22.12.2026)");
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // The fixture has neither a stored menu nor the stock template, yet the expected messages
        // speak of the arguments: those are checked first.
        Fixture f;
        const batchtest::RunResult r = f.run(arguments);
        QCOMPARE(r.err, QStringList{error});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QStringList());
    }

    void aMissingTemplateWritesNothing()
    {
        Fixture f;
        const batchtest::RunResult r = f.run({QStringLiteral("--stock"), QStringLiteral("--date"),
                                              QStringLiteral("22.12.2026"), QStringLiteral("--out"), f.batchFolder()});
        QCOMPARE(r.err, QStringList{
                            QStringLiteral("Нет шаблона остатков: ") +
                            QDir::toNativeSeparators(f.ctx.paths.templatesFolder() + QStringLiteral("/ostatki.xltx"))});
        QCOMPARE(r.status, 2);
        // The output folder itself must not appear, so the template has to be looked for before
        // the folder is made.
        QVERIFY(!QFileInfo::exists(f.batchFolder()));
    }
};

NORVENA_TEST(BatchStockTest)
#include "test_batch_stock.moc"
