// The tables of the delivery notes and the stock: a new base has them, a base made before them gets them at
// start-up (files and server), the import of an old Jet file makes them, and a note's draft is written as
// typed and told when another workstation changed it meanwhile.
#include "../products/two_processes.h"
#include "data/connection_registry.h"
#include "data/schema.h"
#include "deliveries/delivery_error.h"
#include "deliveries/posting.h"
#include "delivery_fixture.h"
#include "importer/importer.h"
#include "startup/startup_sequence.h"
#include "test_runner.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace deliveryfx;

namespace {
// Answers false for a missing table, but also when the file cannot be opened or the query fails.
// The name is compared case-sensitively, so it must be spelled as in the CREATE TABLE statement.
bool fileHasTable(const QString &file, const QString &table)
{
    bool found = false;
    {
        // The connection has a name of its own, so it leaves the connections of a TestContext
        // alone. The inner block ends the life of db and the query before removeDatabase; Qt warns
        // that the connection is still in use if either outlives it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tables-check"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
            q.addBindValue(table);
            found = q.exec() && q.next() && q.value(0).toInt() == 1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tables-check"));
    return found;
}

// Turns a freshly made base into one from before the delivery notes. A failed QVERIFY leaves just
// this helper and not the calling test, so the caller checks for itself that the table is gone.
void dropTables(const QString &file)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tables-drop"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("DROP TABLE NaklLines")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE StockMoves")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tables-drop"));
}
} // namespace

// The class has no fields: a test that needs a base makes its own temporary folder or TestContext,
// so nothing passes from one test to the next through the object.
class DeliveryTablesTest : public QObject {
    Q_OBJECT
private slots:
    void aNewBaseHasThem()
    {
        QTemporaryDir dir;
        // Start-up is not run here, so the tables found below come from the creation of the folder
        // itself and not from the later step that adds them.
        data::createDataFolder(dir.path(), QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, {});
        const QString calc = dir.path() + QStringLiteral("/DB/db101.mdb");
        QVERIFY(fileHasTable(calc, QStringLiteral("NaklLines")));
        QVERIFY(fileHasTable(calc, QStringLiteral("StockMoves")));
        QVERIFY(fileHasTable(calc, QStringLiteral("dt104")));
    }

    void startUpAddsThemToAnOlderFolder()
    {
        testing::TestContext t;
        data::createDataFolder(t.dir.path() + QStringLiteral("/NV_Bases"), QStringLiteral("DB"),
                               QStringLiteral("Шаблоны"), {}, {});
        const QString calc = t.dir.path() + QStringLiteral("/NV_Bases/DB/db101.mdb");
        dropTables(calc);
        // Proves the starting state. Without it the checks after start-up could pass on tables
        // left from createDataFolder.
        QVERIFY(!fileHasTable(calc, QStringLiteral("NaklLines")));
        startup::ProcessFacts f;
        f.programFolder = t.dir.path();
        // Main learns just the program folder, so the base has to lie in NV_Bases under it. The
        // tables must be added without a question or message: the recorded dialogs stay empty.
        QCOMPARE(startup::Main(t.ctx, f).kind, startup::StartupDecision::ShowMainWindow);
        QCOMPARE(t.dialogs.texts(), QStringList());
        QVERIFY(fileHasTable(calc, QStringLiteral("NaklLines")));
        QVERIFY(fileHasTable(calc, QStringLiteral("StockMoves")));
        // And they work.
        fill(t);
        // Writing a line and reading it back shows that the added table has the columns the
        // delivery code uses, which a check by name cannot show.
        const qint64 note = draft(t, kVegBase, QStringLiteral("1"), QDate(2026, 12, 1), {{kCarrot, 1, kKg, 30}});
        QCOMPARE(deliveries::readNote(t.ctx, note).lines.size(), 1);
    }

    void startUpAddsThemOnAServer()
    {
        testing::TestContext t;
        if (!t.openServerDatabases())
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        t.exec(1, QStringLiteral("DROP TABLE \"NaklLines\""));
        t.exec(1, QStringLiteral("DROP TABLE \"StockMoves\""));
        // tableExists takes no connection number and asks about the selected one. The selection is
        // repeated after ensureAddedTables, so the result does not depend on what that call left
        // selected.
        t.ctx.registry.select(QStringLiteral("1"));
        QVERIFY(!t.ctx.registry.tableExists(QStringLiteral("NaklLines")));
        QVERIFY(data::ensureAddedTables(t.ctx.registry, 1, t.ctx.paths.tables));
        t.ctx.registry.select(QStringLiteral("1"));
        QVERIFY(t.ctx.registry.tableExists(QStringLiteral("NaklLines")));
        QVERIFY(t.ctx.registry.tableExists(QStringLiteral("StockMoves")));
        fill(t);
        const qint64 note = draft(t, kVegBase, QStringLiteral("1"), QDate(2026, 12, 1), {{kCarrot, 1, kKg, 30}});
        deliveries::postNote(t.ctx, note, false);
        // One posted line gives one row in the stock table.
        QCOMPARE(count(t, t.ctx.paths.tables.tbStock), 1);
    }

    void withoutThemTheCommandSaysSo()
    {
        testing::TestContext t;
        t.openDatabases();
        // StockMoves stays, so the message has to name the one table that is gone.
        t.exec(1, QStringLiteral("DROP TABLE NaklLines"));
        try {
            deliveries::listNotes(t.ctx, {});
            QFAIL("listed");
        } catch (const deliveries::DeliveryError &e) {
            QCOMPARE(e.message(), QStringLiteral("В базе нет таблицы \"NaklLines\": накладные и остатки недоступны. "
                                                 "Откройте папку данных с правом записи, чтобы программа её создала."));
        }
    }

    void theImportOfAnOldFileMakesThem()
    {
        QTemporaryDir dir;
        const QString out = dir.path() + QStringLiteral("/db101.mdb");
        importer::FileReport report;
        QString error;
        QVERIFY2(importer::importJetFile(QStringLiteral(NORVENA_JET_DATA_DIR "/dates.mdb"), out, data::DataFile::Calc,
                                         {}, report, &error),
                 qPrintable(error));
        QVERIFY(fileHasTable(out, QStringLiteral("NaklLines")));
        QVERIFY(fileHasTable(out, QStringLiteral("StockMoves")));
        // The old file never had them: the report does not call them missing.
        for (const QString &n : report.notes)
            QVERIFY2(!n.contains(QStringLiteral("NaklLines")) && !n.contains(QStringLiteral("StockMoves")),
                     qPrintable(n));
    }

    void aDraftIsWrittenAsTyped()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 id = deliveries::createNote(t.ctx, kVegBase, QStringLiteral("Н-1"), QDate(2026, 12, 1));
        deliveries::NoteLine l;
        l.product = kCarrot;
        l.quantity = 2.5;
        l.unit = kKg;
        l.price = 31.4;
        l.sum = 78.5;
        l.vat = 10;
        // The id given by addLine is put back into the struct, because the comparison with the
        // line read later covers the whole line.
        l.id = deliveries::addLine(t.ctx, id, l);
        deliveries::NoteLine second;
        second.id = deliveries::addLine(t.ctx, id, second); // an empty line is kept too
        deliveries::Note n = deliveries::readNote(t.ctx, id);
        QCOMPARE(n.lines.size(), 2);
        QCOMPARE(n.lines[0], l);
        QCOMPARE(n.lines[1], second);
        QCOMPARE(n.number, QStringLiteral("Н-1"));
        QCOMPARE(n.date, QDate(2026, 12, 1));
        QCOMPARE(n.supplier, kVegBase);
        n.number = QStringLiteral("Н-2");
        n.supplier = kButcher;
        deliveries::writeHeader(t.ctx, n);
        // Removing the empty line leaves the first one alone, so the note's sum is still 78.5, in
        // the note and in the list.
        deliveries::removeLine(t.ctx, id, second.id);
        const deliveries::Note again = deliveries::readNote(t.ctx, id);
        QCOMPARE(again.number, QStringLiteral("Н-2"));
        QCOMPARE(again.supplier, kButcher);
        QCOMPARE(again.lines.size(), 1);
        QCOMPARE(again.sum(), 78.5);
        const QList<deliveries::NoteSummary> list = deliveries::listNotes(t.ctx, {});
        QCOMPARE(list.size(), 1);
        // The list shows the name found by the new supplier id: 2 is Мясник in the fixture.
        QCOMPARE(list[0].supplierName, QStringLiteral("Мясник"));
        QCOMPARE(list[0].sum, 78.5);
        QVERIFY(!list[0].posted);
    }

    void sumAndPriceFollowEachOther_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("sum");
        QTest::newRow("whole") << 3.0 << 25.0 << 75.0;
        // 1.5 * 33.333 = 49.9995, which must become 50.00. The tolerance of QCOMPARE for doubles
        // is far too small to let the unrounded value pass.
        QTest::newRow("to the kopeck") << 1.5 << 33.333 << 50.0;
        QTest::newRow("grams") << 250.0 << 0.12 << 30.0;
    }
    void sumAndPriceFollowEachOther()
    {
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(double, sum);
        QCOMPARE(deliveries::lineSum(quantity, price), sum);
        // The way back compares sums, not prices: 50 / 1.5 is 33.3333…, not the typed 33.333, yet
        // it must give 50 again.
        QCOMPARE(deliveries::lineSum(quantity, deliveries::linePrice(quantity, sum)), sum);
        // A zero quantity gives the price 0 instead of a division by zero.
        QCOMPARE(deliveries::linePrice(0, sum), 0.0);
        // The tax is the part already inside the sum: 110 at 10 % holds 110 * 10 / 110 = 10. Added
        // on top it would be 11.
        QCOMPARE(deliveries::vatIncluded(110, 10), 10.0);
        QCOMPARE(deliveries::vatIncluded(120, 20), 20.0);
    }

    void aNoteChangedOnAnotherWorkstationIsTold()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 id = draft(t, kVegBase, QStringLiteral("Н-1"), QDate(2026, 12, 1), {{kCarrot, 1, kKg, 30}});
        // The other workstation: the same files through a registry of its own.
        platform::RecordingDialogs dialogs;
        // Declared before the context that is built on them, so they are destroyed after it.
        platform::MemorySettingsBackend settings;
        startup::AppContext other(dialogs, settings);
        QVERIFY(testing::openBases(other, t.ctx.paths.baseFolder(), true));
        // Both copies are read before either side writes; that makes mine out of date once theirs
        // is saved.
        deliveries::Note mine = deliveries::readNote(t.ctx, id);
        deliveries::Note theirs = deliveries::readNote(other, id);
        theirs.lines[0].quantity = 5;
        deliveries::writeLine(other, id, theirs.lines[0]);
        theirs.number = QStringLiteral("Н-9");
        deliveries::writeHeader(other, theirs);
        mine.lines[0].price = 40;
        // Turns the outcome into text, so a refusal and a success can be compared in the same way.
        // Exceptions other than EngineError pass through and fail the test.
        const auto says = [](const std::function<void()> &f) {
            try {
                f();
            } catch (const data::EngineError &e) {
                return e.description();
            }
            return QStringLiteral("<written>");
        };
        // The other side changed the quantity and this one the price. The write is refused all the
        // same, since the check concerns the row and not the single field.
        QCOMPARE(says([&] { deliveries::writeLine(t.ctx, id, mine.lines[0]); }), data::rowChangedText());
        QCOMPARE(says([&] { deliveries::writeHeader(t.ctx, mine); }), data::rowChangedText());
        // The refused write left nothing behind: the quantity is theirs, 5, and the price is still
        // the drafted 30, not 40.
        QCOMPARE(deliveries::readNote(t.ctx, id).lines[0].quantity, 5.0);
        QCOMPARE(deliveries::readNote(t.ctx, id).lines[0].price, 30.0);
        // Read again, it writes.
        mine = deliveries::readNote(t.ctx, id);
        mine.lines[0].price = 40;
        QCOMPARE(says([&] { deliveries::writeLine(t.ctx, id, mine.lines[0]); }), QStringLiteral("<written>"));
    }
};

NORVENA_TEST(DeliveryTablesTest)
#include "test_delivery_tables.moc"
