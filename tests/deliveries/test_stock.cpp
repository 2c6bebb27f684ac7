// Stock on hand at a date between movements, with the weighted purchase price and the value, and the
// workbooks of the deliveries: a note, the register of notes, the stock.
#include "data/connection_registry.h"
#include "deliveries/delivery_workbooks.h"
#include "deliveries/posting.h"
#include "deliveries/stock.h"
#include "deliveries/stock_documents.h"
#include "deliveries/stock_model.h"
#include "delivery_fixture.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "startup/action_guard.h"
#include "test_runner.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace deliveryfx;

namespace {
// Лук: 10 кг at 90 on 01.12, 5 кг at 120 on 10.12; Морковь 2000 г at 0,05 on 10.12; Картофель issued 500 г
// on 05.12 with nothing received.
void deliver(testing::TestContext &t)
{
    fill(t);
    // The two notes carry different dates on purpose, so a date between 01.12 and 10.12 sees the
    // first receipt of onions and not the second.
    deliveries::postNote(t.ctx, draft(t, kVegBase, QStringLiteral("1"), QDate(2026, 12, 1), {{kOnion, 10, kKg, 90}}),
                         false);
    deliveries::postNote(t.ctx,
                         draft(t, kButcher, QStringLiteral("2"), QDate(2026, 12, 10),
                               {{kOnion, 5, kKg, 120}, {kCarrot, 2000, kGram, 0.05}}),
                         false);
    // The issue goes straight into the stock table as a negative quantity, with a sum of 0. The
    // table name is put in through data::quoteName because SQL can bind values but not
    // identifiers; the values themselves are bound to the three placeholders.
    t.exec(1,
           QStringLiteral("INSERT INTO %1 (KodProd, Date, Kol, Summa, Kind) VALUES (?, ?, ?, 0, 2)")
               .arg(data::quoteName(t.ctx.paths.tables.tbStock)),
           {kPotato, QDate(2026, 12, 5), -500.0});
}

// Turns a report into one text per row, through StockModel and not from the report's fields, so
// the comparison covers the order of columns and the number formats as well as the figures. A
// blank cell still takes its place and reads as two spaces between the bars, as in "-500 |  |
// 0,00".
QStringList shown(const deliveries::StockReport &r)
{
    QStringList out;
    deliveries::StockModel model;
    model.setReport(r);
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(row, c).data().toString();
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

// The templates come from the build folder, so they have to be there before the workbook tests
// run. NORVENA_BINARY_DIR is a string literal that the compiler joins to the rest of the path.
QString builtTemplate(const QString &name)
{
    return QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/") + name;
}
} // namespace

// The class has Q_OBJECT in a source file, so the .moc file has to be included below it, at the
// end.
class StockTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls stockAtADate once for each row added here. The column names and types must
    // match its QFETCH lines, or the fetch fails when the test runs.
    void stockAtADate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("total");
        // A day before the first movement gives no rows and a total of 0, not rows with zero
        // quantities.
        QTest::newRow("before any") << QDate(2026, 11, 30) << QStringList() << 0.0;
        // The date asked for is the date of the note itself, so movements of that day are counted
        // in: 10 * 90 = 900.
        QTest::newRow("after the first") << QDate(2026, 12, 1)
                                         << QStringList{QStringLiteral("2 | Лук репчатый | кг | 10 | 90,00 | 900,00")}
                                         << 900.0;
        // The issue of 05.12 is now seen. Potatoes were never received, so the row has a negative
        // quantity, an empty price and a value of 0, and the total stays at 900. The rows stand in
        // the order of the names, not of the codes: 6 comes before 2.
        QTest::newRow("between") << QDate(2026, 12, 9)
                                 << QStringList{QStringLiteral("6 | Картофель | г | -500 |  | 0,00"),
                                                QStringLiteral("2 | Лук репчатый | кг | 10 | 90,00 | 900,00")}
                                 << 900.0;
        // (900 + 600) / 15 = 100 a kilogram.
        QTest::newRow("after both") << QDate(2026, 12, 31)
                                    << QStringList{QStringLiteral("6 | Картофель | г | -500 |  | 0,00"),
                                                   QStringLiteral("2 | Лук репчатый | кг | 15 | 100,00 | 1500,00"),
                                                   QStringLiteral("5 | Морковь столовая | г | 2000 | 0,05 | 100,00")}
                                    << 1600.0;
    }
    void stockAtADate()
    {
        QFETCH(QDate, date);
        QFETCH(QStringList, rows);
        QFETCH(double, total);
        // Each data row gets its own context and databases, so movements delivered for one row are
        // not added to those of the next.
        testing::TestContext t;
        t.openDatabases();
        deliver(t);
        const deliveries::StockReport r = deliveries::stockOnDate(t.ctx, date);
        // The texts are compared first and the total on its own after them, because the total is
        // not a row of the model. At 31.12 it is 0 + 1500 + 100 = 1600.
        QCOMPARE(shown(r), rows);
        QCOMPARE(r.total, total);
    }

    // The colour depends on the sign of the quantity: the potatoes at -500 are red, the onions at
    // 15 have no colour of their own.
    void shortStockIsRed()
    {
        testing::TestContext t;
        t.openDatabases();
        deliver(t);
        deliveries::StockModel model;
        model.setReport(deliveries::stockOnDate(t.ctx, QDate(2026, 12, 31)));
        // Makes sure that row 0 is the short product before its colour is checked, as the rows are
        // found by position here.
        QCOMPARE(model.index(0, deliveries::StockModel::Name).data().toString(), QStringLiteral("Картофель"));
        QCOMPARE(model.index(0, deliveries::StockModel::Quantity).data(Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(Qt::red));
        // An invalid variant for the foreground role leaves the view to draw the text in its usual
        // colour.
        QVERIFY(!model.index(1, deliveries::StockModel::Quantity).data(Qt::ForegroundRole).isValid());
    }

    // The stock is asked for the same later date before and after the cancelling, so the
    // difference comes from cancelPosting alone. The product's row disappears; it does not stay
    // with a quantity of 0.
    void cancellingTakesTheReceiptsAway()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 note = draft(t, kVegBase, QStringLiteral("1"), QDate(2026, 12, 1), {{kOnion, 10, kKg, 90}});
        deliveries::postNote(t.ctx, note, false);
        QCOMPARE(deliveries::stockOnDate(t.ctx, QDate(2026, 12, 31)).rows.size(), 1);
        deliveries::cancelPosting(t.ctx, note);
        QCOMPARE(deliveries::stockOnDate(t.ctx, QDate(2026, 12, 31)).rows.size(), 0);
    }

    // The sheet has its heading in rows 1 to 4, the column titles in row 6 and the products from
    // row 7 on. The total follows the last product, so its row depends on their number: three
    // products fill rows 7 to 9 and the total is in row 10.
    void theStockWorkbook()
    {
        testing::TestContext t;
        t.openDatabases();
        deliver(t);
        platform::xlsx::Workbook wb = platform::xlsx::Workbook::open(builtTemplate(QStringLiteral("ostatki.xltx")));
        // Two dates go in: the one the stock is for, shown in B2, and kToday, shown in B4. They
        // differ here, so a mix-up would be noticed.
        deliveries::writeStockWorkbook(wb, deliveries::stockOnDate(t.ctx, QDate(2026, 12, 31)), kToday);
        QCOMPARE(wb.cell(QStringLiteral("A1")).text, QStringLiteral("ОСТАТКИ ПРОДУКТОВ"));
        QCOMPARE(wb.cell(QStringLiteral("B2")).text, QStringLiteral("31.12.2026"));
        // The number of products in the report, written as text.
        QCOMPARE(wb.cell(QStringLiteral("B3")).text, QStringLiteral("3"));
        QCOMPARE(wb.cell(QStringLiteral("B4")).text, QStringLiteral("03.01.2027"));
        QCOMPARE(wb.cell(QStringLiteral("B6")).text, QStringLiteral("Продукт"));
        QCOMPARE(wb.cell(QStringLiteral("B7")).text, QStringLiteral("Картофель"));
        // Quantities, prices and values are checked as numbers, not as formatted text, so the
        // sheet can go on calculating with them.
        QCOMPARE(wb.cell(QStringLiteral("D7")).number, -500.0);
        // The part of a number format after the semicolon applies to negative values; it shows
        // them in red and has to spell out the minus sign itself.
        QCOMPARE(wb.cell(QStringLiteral("D7")).numberFormat, QStringLiteral("0.000;[Red]-0.000"));
        QCOMPARE(wb.cell(QStringLiteral("C8")).text, QStringLiteral("кг"));
        QCOMPARE(wb.cell(QStringLiteral("D8")).number, 15.0);
        QCOMPARE(wb.cell(QStringLiteral("E8")).number, 100.0);
        QCOMPARE(wb.cell(QStringLiteral("F8")).number, 1500.0);
        QCOMPARE(wb.cell(QStringLiteral("B10")).text, QStringLiteral("Итого"));
        QCOMPARE(wb.cell(QStringLiteral("F10")).number, 1600.0);
        QVERIFY(wb.cell(QStringLiteral("F10")).bold);
    }

    void theNoteAndRegisterWorkbooks()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 id = draft(t, kButcher, QStringLiteral("М-2"), QDate(2026, 12, 10),
                                {{kOnion, 5, kKg, 120}, {kCarrot, 2000, kGram, 0.05}});
        // The line is read back from the database before the change, so writeLine gets its stored
        // fields with just the VAT rate altered.
        deliveries::Note n = deliveries::readNote(t.ctx, id);
        n.lines[0].vat = 10;
        deliveries::writeLine(t.ctx, id, n.lines[0]);
        platform::xlsx::Workbook wb = platform::xlsx::Workbook::open(builtTemplate(QStringLiteral("nakl.xltx")));
        deliveries::writeNoteWorkbook(wb, deliveries::printedNote(t.ctx, id));
        QCOMPARE(wb.cell(QStringLiteral("A1")).text, QStringLiteral("ПРИХОДНАЯ НАКЛАДНАЯ № М-2"));
        QCOMPARE(wb.cell(QStringLiteral("B2")).text, QStringLiteral("Мясник"));
        QCOMPARE(wb.cell(QStringLiteral("B4")).text, QStringLiteral("10.12.2026"));
        QCOMPARE(wb.cell(QStringLiteral("B7")).text, QStringLiteral("Лук репчатый"));
        QCOMPARE(wb.cell(QStringLiteral("C7")).text, QStringLiteral("кг"));
        QCOMPARE(wb.cell(QStringLiteral("F7")).number, 600.0);
        // The VAT is contained in the sum and not added on top: 600 * 10 / 110 = 54.545, rounded
        // to 54.55. The sum in F7 stays at 5 * 120 = 600.
        QCOMPARE(wb.cell(QStringLiteral("H7")).number, 54.55);
        QCOMPARE(wb.cell(QStringLiteral("C8")).text, QStringLiteral("г"));
        QCOMPARE(wb.cell(QStringLiteral("F8")).number, 100.0);
        QCOMPARE(wb.cell(QStringLiteral("B9")).text, QStringLiteral("Итого"));
        // The total stands right below the two lines: 600 + 100 = 700. The VAT total equals that
        // of the onions, as the carrots add none.
        QCOMPARE(wb.cell(QStringLiteral("F9")).number, 700.0);
        QCOMPARE(wb.cell(QStringLiteral("H9")).number, 54.55);

        // This note is posted and the next one is left a draft, so the register has one row in
        // each state.
        deliveries::postNote(t.ctx, id, false);
        draft(t, kVegBase, QStringLiteral("Н-3"), QDate(2026, 12, 12), {{kOnion, 1, kKg, 100}});
        deliveries::NoteFilter filter;
        filter.from = QDate(2026, 12, 1);
        filter.to = QDate(2026, 12, 31);
        platform::xlsx::Workbook reg = platform::xlsx::Workbook::open(builtTemplate(QStringLiteral("reestr.xltx")));
        // The empty supplier name is what the heading shows as "все поставщики".
        deliveries::writeRegisterWorkbook(reg, filter, QString(), deliveries::listNotes(t.ctx, filter), kToday);
        QCOMPARE(reg.cell(QStringLiteral("B2")).text, QStringLiteral("с 01.12.2026 по 31.12.2026"));
        QCOMPARE(reg.cell(QStringLiteral("B3")).text, QStringLiteral("все поставщики"));
        QCOMPARE(reg.cell(QStringLiteral("B7")).text, QStringLiteral("М-2"));
        QCOMPARE(reg.cell(QStringLiteral("D7")).number, 700.0);
        QCOMPARE(reg.cell(QStringLiteral("E7")).text, QStringLiteral("проведена"));
        QCOMPARE(reg.cell(QStringLiteral("C8")).text, QStringLiteral("Овощебаза"));
        QCOMPARE(reg.cell(QStringLiteral("E8")).text, QStringLiteral("черновик"));
        // The register's total takes in drafts too: 700 of the posted note + 1 * 100 of the draft
        // = 800.
        QCOMPARE(reg.cell(QStringLiteral("D9")).number, 800.0);
    }

    // The %1 in a message stands for the template's full path, filled in by the test. Qt Test
    // makes a QString from a plain literal read as UTF-8, which is why the Russian texts can be
    // given without QStringLiteral.
    void aMissingTemplateIsReported_data()
    {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("message");
        QTest::newRow("note") << "nakl"
                              << "Нет шаблона накладной: %1\rfrmPostavka\rPreview_Nakl\rКод: 0";
        QTest::newRow("register") << "reestr"
                                  << "Нет шаблона реестра накладных: %1\rfrmNakl\rPreview_Reestr\rКод: 0";
        QTest::newRow("stock") << "ostatki"
                               << "Нет шаблона остатков: %1\rfrmOstatki\rPreview_Ostatki\rКод: 0";
        QTest::newRow("count") << "inventar"
                               << "Нет шаблона инвентаризации: %1\rfrmInvent\rPreview_Invent\rКод: 0";
    }

    void aMissingTemplateIsReported()
    {
        // Each workbook's report names the window and the command that writes it.
        QFETCH(QString, workbook);
        QFETCH(QString, message);
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        // The preview commands work through ctx.excel, so it is set before any of them is called.
        // Its folder lies inside the test's own directory.
        t.ctx.excel = std::make_shared<platform::xlsx::Spreadsheet>(t.dir.path() + QStringLiteral("/out"));
        costing::WrittenWorkbook written;
        if (workbook == QLatin1String("nakl"))
            written = deliveries::previewNote(
                t.ctx, draft(t, kVegBase, QStringLiteral("1"), QDate(2026, 12, 1), {{kOnion, 10, kKg, 90}}));
        else if (workbook == QLatin1String("reestr"))
            written = deliveries::previewRegister(t.ctx, {}, {});
        else if (workbook == QLatin1String("ostatki"))
            written = deliveries::previewStock(t.ctx, deliveries::stockOnDate(t.ctx, kToday));
        else
            written = deliveries::previewCountSheet(t.ctx, deliveries::countSheet(t.ctx, kToday));
        // A missing template leaves the path empty and adds to the problems. The preview does not
        // raise a dialog itself; showProblems puts the messages into t.dialogs, where the test
        // reads them.
        QVERIFY(written.path.isEmpty());
        startup::showProblems(t.dialogs, written.problems);
        // The path is expected with the platform's own separators, as the message shows it to the
        // user.
        QCOMPARE(t.dialogs.texts(), QStringList{message.arg(QDir::toNativeSeparators(
                                        t.ctx.paths.templatesFolder() + QLatin1Char('/') + workbook + ".xltx"))});
    }
};

NORVENA_TEST(StockTest)
NORVENA_SERVER_TEST(StockTest)
#include "test_stock.moc"
