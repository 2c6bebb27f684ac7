// Real Jet files converted to SQLite, compared value by value with mdb-export of the same file.
#include "import_helpers.h"
#include "importer/importer.h"
#include "locale_scope.h"
#include "test_runner.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace importtest;

namespace {

// Compares one SQLite value with the text mdb-export printed for it. The declared type of the
// SQLite column decides how: the two sides may write the same number, date or binary value
// differently.
bool sameValue(const QVariant &ours, const QString &theirs, const QString &declared)
{
    // An empty export field stands for null as well as for an empty text, so either is accepted.
    // Tests that care about the difference ask SQLite with typeof().
    if (theirs.isEmpty())
        return ours.isNull() || ours.toString().isEmpty();
    // Has to come before the conversions: a null converts to 0 and would otherwise count as equal
    // to an exported "0".
    if (ours.isNull())
        return false;
    const QString type = declared.toUpper();
    // The bytes are written as upper-case hex to match the form in which mdbExport() asks for
    // binary columns.
    if (type == QLatin1String("BLOB"))
        return ours.toByteArray().toHex().toUpper() == theirs.toLatin1();
    if (type == QLatin1String("INTEGER"))
        return ours.toLongLong() == theirs.toLongLong();
    if (type == QLatin1String("REAL")) {
        const double a = ours.toDouble(), b = theirs.toDouble();
        // The tolerance is absolute up to 1 and relative above it: for 0.15 it is 0.000001, for
        // 18.0 it is 0.000018. That allows for the digits lost when a value is printed as text.
        return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
    }
    if (type == QLatin1String("DATE") || type == QLatin1String("DATETIME")) {
        QString s = ours.toString();
        // Ten characters are a date without a time, such as "1994-11-16". The export always
        // carries a time, so midnight is added before comparing.
        if (s.size() == 10)
            s += QStringLiteral(" 00:00:00");
        return s == theirs;
    }
    // Other types, and columns whose declared type was not found, are compared as exact text.
    return ours.toString() == theirs;
}

// Makes a name usable as an SQL identifier whatever it contains: Order Details becomes "Order
// Details", and a quote inside a name is doubled. The parameter is taken by value because
// replace() changes it in place.
QString quoteId(QString s)
{
    return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Compares a table of the SQLite file with mdb-export of the Jet table, row by row and value by value.
// Tables whose key is an INTEGER PRIMARY KEY come out in key order, others in stored order.
// `skip` lists (row, column) pairs compared by the caller instead.
// mdb-export of a file that the tests never change, run once per table.
QList<QStringList> exportedOnce(const QString &jet, const QString &table)
{
    // Lives as long as the process and is never refreshed, so a file that a test writes or alters
    // must not be looked up here.
    static QHash<QString, QList<QStringList>> cache;
    // The line break keeps path and table apart, so two different pairs do not run together into
    // the same key.
    const QString id = jet + QLatin1Char('\n') + table;
    auto it = cache.constFind(id);
    if (it == cache.constEnd())
        it = cache.insert(id, mdbExport(jet, table));
    // Returned by value: the caller can remove the header or sort the rows without changing the
    // cached list.
    return *it;
}

// The checks in here return from this function only, so a caller that goes on afterwards has to
// ask QTest::currentTestFailed(). rowCount is written only once the row counts have been found
// equal.
void compareTable(const QString &jet, const SqliteLook &db, const QString &table, qint64 *rowCount = nullptr,
                  const QSet<QPair<int, QString>> &skip = {})
{
    QList<QStringList> exported = exportedOnce(jet, table);
    // An existing table without rows still exports its header, so an empty result means that the
    // export itself gave nothing.
    QVERIFY2(!exported.isEmpty(), qPrintable(table));
    const QStringList header = exported.takeFirst();
    const auto columns = db.columns(table);
    QCOMPARE(columns.size(), header.size());
    QStringList names;
    QHash<QString, QString> types;
    // The quoted names go into the SELECT in SQLite's column order, while the types are looked up
    // by the unquoted name from the export header. Values are later paired by position, so both
    // sides need the same column order.
    for (const auto &[name, type] : columns) {
        names << quoteId(name);
        types.insert(name, type);
    }
    QString key;
    // In a table_info row, index 1 is the name, 2 the declared type and 5 the position in the
    // primary key, counted from 1, with 0 for columns outside it.
    for (const QVariantList &r : db.rows(QStringLiteral("PRAGMA table_info(") + quoteId(table) + QLatin1Char(')')))
        if (r[5].toInt() == 1 && r[2].toString() == QLatin1String("INTEGER"))
            key = r[1].toString();
    if (!key.isEmpty()) {
        const int k = header.indexOf(key);
        // Keys are compared as numbers, since as text "10" would sort before "9". This puts the
        // export into the order in which SQLite returns rows of a table with an integer key.
        std::stable_sort(exported.begin(), exported.end(), [k](const QStringList &a, const QStringList &b) {
            return a[k].toLongLong() < b[k].toLongLong();
        });
    }
    // There is no ORDER BY: the comparison depends on SQLite scanning the table by rowid, which is
    // the key where there is an integer one and the order of insertion otherwise.
    const QList<QVariantList> ours = db.rows(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                                             QStringLiteral(" FROM ") + quoteId(table));
    // Checked before the loop, which uses the same row index on both lists.
    QCOMPARE(ours.size(), exported.size());
    if (rowCount)
        *rowCount = ours.size();
    for (int r = 0; r < ours.size(); ++r) {
        // A misread export line could have fewer fields than the header; this stops the test
        // before an index runs past its end.
        QCOMPARE(exported[r].size(), header.size());
        for (int c = 0; c < header.size(); ++c) {
            // Skipped rows are counted from 1, like the row number in the failure message: the
            // pair for row 2 belongs to r = 1.
            if (skip.contains({r + 1, header[c]}))
                continue;
            const QString type = types.value(header[c]);
            // Stops at the first difference. Both values are cut to 80 characters, which keeps
            // memo and picture columns from flooding the log.
            if (!sameValue(ours[r][c], exported[r][c], type))
                QFAIL(qPrintable(QStringLiteral("%1, row %2, column %3 (%4): ours '%5', mdb-export '%6'")
                                     .arg(table)
                                     .arg(r + 1)
                                     .arg(header[c], type, ours[r][c].toString().left(80), exported[r][c].left(80))));
        }
    }
}

// Finds the entry by the table's name in the old file, not by its new name. The pointer leads into
// f.tables and is valid only while that report is neither changed nor destroyed; it is null when
// the table was not reported.
const importer::TableReport *tableReport(const importer::FileReport &f, const QString &table)
{
    for (const importer::TableReport &t : f.tables)
        if (t.sourceTable == table)
            return &t;
    return nullptr;
}

// Replaces column names in a Jet 4 file by names of the same length (names are UTF-16 with a byte
// length in front, in the table definition and in the property lists).
QByteArray renameJet4Columns(QByteArray bytes, const QList<std::pair<QString, QString>> &names)
{
    for (const auto &[from, to] : names) {
        // Equal lengths keep every offset in the file valid, since nothing behind a name moves.
        Q_ASSERT(from.size() == to.size());
        QByteArray a(2, '\0'), b(2, '\0');
        // The length is counted in bytes, two per UTF-16 unit: "DateCol" has 7 letters, so the
        // prefix is 14 followed by 0. Only the low byte is set, which is enough for names of up to
        // 127 letters.
        a[0] = b[0] = char(from.size() * 2);
        a += QByteArray(reinterpret_cast<const char *>(from.utf16()), from.size() * 2);
        b += QByteArray(reinterpret_cast<const char *>(to.utf16()), to.size() * 2);
        // Searching with the length in front protects longer names. "DateTimeCol" ends in
        // "TimeCol", but the two bytes before that part are the letter "e" and not 14, so renaming
        // TimeCol leaves it alone.
        bytes.replace(a, b);
    }
    return bytes;
}

} // namespace

// initTestCase() converts nwind.mdb once, and the nwind tests read that file and its report. Tests
// that write, or that need another input, make their own files in the same folder, so their names
// must differ from each other and between data rows.
class JetImportTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_nwind; // nwind.mdb converted once, shared by the read-only tests
    // Filled together with m_nwind. It lets later tests compare what the import reported with what
    // is really in the file.
    importer::FileReport m_nwindReport;

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the test functions of the whole class, including those
        // that could do without mdb-export.
        if (!haveMdbTools())
            QSKIP("mdbtools (mdb-export) is not installed");
        QVERIFY(m_dir.isValid());
        m_nwind = m_dir.filePath("nwind.sqlite");
        QString error;
        // No data file kind is given, so the tables are converted as they are, without the
        // designed ones being added. nwindHasEveryTable() depends on this when it expects exactly
        // the old tables.
        QVERIFY2(importer::importJetFile(jetFixture("nwind.mdb"), m_nwind, std::nullopt, {}, m_nwindReport, &error),
                 qPrintable(error));
    }

    void nwindHasEveryTable()
    {
        const SqliteLook db(m_nwind);
        QStringList expected = mdbTables(jetFixture("nwind.mdb"));
        // The fixed count makes sure that mdb-tables delivered something; two empty lists would
        // otherwise compare as equal.
        QCOMPARE(expected.size(), 9);
        // Compares the order as well as the names: the tables are created in the order in which
        // mdb-tables lists them.
        QCOMPARE(db.tables(), expected);
        QVERIFY(db.tables().contains(QStringLiteral("Umsätze")));
        QCOMPARE(m_nwindReport.format, QString("JET3"));
    }

    void nwindValueByValue_data()
    {
        QTest::addColumn<QString>("table");
        // Without the tool there are no table names to build rows from, so the function ends
        // before trying to start it.
        if (!haveMdbTools())
            return;
        for (const QString &t : mdbTables(jetFixture("nwind.mdb")))
            QTest::newRow(t.toUtf8().constData()) << t;
    }
    void nwindValueByValue()
    {
        QFETCH(QString, table);
        const SqliteLook db(m_nwind);
        qint64 rows = -1;
        compareTable(jetFixture("nwind.mdb"), db, table, &rows);
        // compareTable() may have returned early, leaving rows at -1. Going on would add a
        // misleading failure about the report.
        if (QTest::currentTestFailed())
            return;
        const importer::TableReport *t = tableReport(m_nwindReport, table);
        QVERIFY(t);
        QCOMPARE(t->rowsRead, rows);
        QCOMPARE(t->rowsWritten, rows);
    }

    void nwindSampleValues()
    {
        // The expected values are written out here, so these checks do not depend on mdb-export or
        // on the tolerance in sameValue().
        const SqliteLook db(m_nwind);
        QCOMPARE(db.value("SELECT count(*) FROM \"Order Details\"").toInt(), 2155);
        QCOMPARE(db.value("SELECT count(*) FROM \"Umsätze\"").toInt(), 830);
        // Non-ASCII text, dates, currency and a null in one order.
        const QList<QVariantList> order = db.rows(
            "SELECT ShipAddress, OrderDate, Freight, ShipRegion, CustomerID FROM Orders WHERE OrderID=?", {10330});
        // Ensures that the row exists before order[0] is used below.
        QCOMPARE(order.size(), 1);
        QCOMPARE(order[0][0].toString(), QString("Carrera 52 con Ave. Bolívar #65-98 Llano Largo"));
        QCOMPARE(order[0][1].toString(), QString("1994-11-16 00:00:00"));
        QCOMPARE(order[0][2].toDouble(), 12.75);
        QCOMPARE(db.value("SELECT ShipRegion FROM Orders WHERE OrderID=?", {10331}).isNull(), true);
        // sameValue() cannot tell a null from an empty text, so the storage class settles it: a
        // null must remain a null.
        QCOMPARE(db.value("SELECT typeof(ShipRegion) FROM Orders WHERE OrderID=?", {10331}).toString(),
                 QString("null"));
        QCOMPARE(db.value("SELECT typeof(Freight) FROM Orders WHERE OrderID=?", {10330}).toString(), QString("real"));
        // QCOMPARE compares doubles with a small relative tolerance, so 9.8, which has no exact
        // binary form, can be written as a plain literal.
        QCOMPARE(db.value("SELECT UnitPrice FROM \"Order Details\" WHERE OrderID=10248 AND ProductID=42").toDouble(),
                 9.8);
        QCOMPARE(db.value("SELECT UnitPrice FROM Products WHERE ProductName=?", {"Chai"}).toDouble(), 18.0);
        // Booleans are 1 and 0.
        QCOMPARE(db.value("SELECT Discontinued FROM Products WHERE ProductID=5").toInt(), 1);
        QCOMPARE(db.value("SELECT Discontinued FROM Products WHERE ProductID=1").toInt(), 0);
        // Memo with line breaks, pictures as BLOBs.
        QVERIFY(db.value("SELECT Notes FROM Employees WHERE EmployeeID=1").toString().size() > 100);
        QCOMPARE(db.value("SELECT typeof(Picture) FROM Categories WHERE CategoryID=1").toString(), QString("blob"));
        QVERIFY(db.value("SELECT length(Picture) FROM Categories WHERE CategoryID=1").toInt() > 10000);
        // The German table's own letters survive in its texts too.
        QVERIFY(db.value("SELECT count(*) FROM Customers WHERE City=?", {"München"}).toInt() >= 1);
    }

    // Autonumber columns keep their values and go on being assigned by the database.
    void nwindAutonumberContinues()
    {
        // The test inserts a row, so it works on a copy; m_nwind has to stay unchanged for the
        // tests that count its rows.
        const QString copy = m_dir.filePath("autonumber.sqlite");
        QVERIFY(QFile::copy(m_nwind, copy));
        {
            // The inner block destroys the query and the database handle before removeDatabase()
            // is called. Qt warns that the connection is still in use if either of them is alive
            // at that point.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "autonumber");
            db.setDatabaseName(copy);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT sql FROM sqlite_master WHERE name='Shippers'"));
            QVERIFY(q.next());
            // The stored CREATE statement is checked because AUTOINCREMENT does not appear among
            // the column data that columns() returns.
            QVERIFY2(q.value(0).toString().contains("\"ShipperID\" INTEGER PRIMARY KEY AUTOINCREMENT"),
                     qPrintable(q.value(0).toString()));
            QVERIFY(q.exec("SELECT max(ShipperID) FROM Shippers"));
            QVERIFY(q.next());
            const int max = q.value(0).toInt();
            QVERIFY(q.prepare("INSERT INTO Shippers (CompanyName) VALUES (?)"));
            q.addBindValue("Новый перевозчик");
            QVERIFY(q.exec());
            // The insert names no ShipperID, so the database has to choose it: one above the
            // highest imported value, not a number that starts again from 1.
            QCOMPARE(q.lastInsertId().toInt(), max + 1);
            db.close();
        }
        QSqlDatabase::removeDatabase("autonumber");
    }

    // Orders are stored out of key order in the file; the report says that they now follow the key.
    void nwindReportsKeyOrder()
    {
        const importer::TableReport *t = tableReport(m_nwindReport, "Orders");
        QVERIFY(t);
        QVERIFY(t->notes.contains("в старом файле строки шли не по возрастанию «OrderID»; в новой базе они идут по "
                                  "«OrderID»"));
        const importer::TableReport *details = tableReport(m_nwindReport, "Order Details");
        QVERIFY(details);
        // Nothing was reordered in this table, so the report must not carry a remark about it.
        QVERIFY(details->notes.isEmpty());
        // A table without an autonumber key keeps the stored order.
        const SqliteLook db(m_nwind);
        const QList<QStringList> exported = mdbExport(jetFixture("nwind.mdb"), "Order Details");
        const QList<QVariantList> first = db.rows("SELECT OrderID, ProductID FROM \"Order Details\" LIMIT 3");
        for (int i = 0; i < 3; ++i) {
            // Row 0 of the export is the header, so SQLite row i matches export row i + 1.
            QCOMPARE(first[i][0].toString(), exported[i + 1][0]);
            QCOMPARE(first[i][1].toString(), exported[i + 1][1]);
        }
    }

    // The singles and currency values of Order Details (Discount 0.15, UnitPrice 14.4) under each
    // locale: the import never goes through the C library's number reader.
    void orderDetailsInEachLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        // The Russian locale writes a decimal comma. A C library reader working under it would
        // stop at the point in "0.15" and return 0.
        for (const char *loc : {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"})
            QTest::addRow("%s", loc) << QByteArray(loc);
    }
    void orderDetailsInEachLocale()
    {
        QFETCH(QByteArray, locale);
        // Has to stand before the import, so that the conversion below runs under the locale of
        // this row.
        NORVENA_IN_LOCALE(locale.constData());
        // The rows share one temporary folder, so the locale is part of the file name.
        const QString out = m_dir.filePath(QStringLiteral("nwind-%1.sqlite").arg(QString::fromLatin1(locale)));
        importer::FileReport report;
        QString error;
        QVERIFY2(importer::importJetFile(jetFixture("nwind.mdb"), out, std::nullopt, {}, report, &error),
                 qPrintable(error));
        const SqliteLook db(out);
        // The reference comes from a process started with LC_ALL set to C.UTF-8, so the locale
        // under test affects the import and not the values it is measured against.
        compareTable(jetFixture("nwind.mdb"), db, QStringLiteral("Order Details"), nullptr);
        // A range is used because 0.15 stored as a single is not exactly 0.15 once widened to a
        // double. Had the discounts been read as 0, no row would fall inside it.
        const QList<QVariantList> discounted =
            db.rows("SELECT COUNT(*) FROM \"Order Details\" WHERE Discount > 0.149 AND Discount < 0.151");
        QVERIFY(discounted[0][0].toInt() > 0);
    }

    void datesJet4()
    {
        const QString out = m_dir.filePath("dates.sqlite");
        importer::FileReport report;
        QString error;
        QVERIFY2(importer::importJetFile(jetFixture("dates.mdb"), out, std::nullopt, {}, report, &error),
                 qPrintable(error));
        QCOMPARE(report.format, QString("JET4"));
        const SqliteLook db(out);
        QCOMPARE(db.tables(), QStringList{"DateTest"});
        // mdb-export cannot show dates before 1900 or in year 9999; those are checked below.
        QSet<QPair<int, QString>> skip;
        // Three rows times three columns give nine skipped values. The rows are counted from 1, so
        // they are rows[1] to rows[3] in the checks below.
        for (int row : {2, 3, 4})
            for (const char *c : {"DateTimeCol", "DateCol", "TimeCol"})
                skip.insert({row, QString::fromLatin1(c)});
        compareTable(jetFixture("dates.mdb"), db, "DateTest", nullptr, skip);
        if (QTest::currentTestFailed())
            return;
        // The explicit order ties the list index to the record: rows[0] has the lowest IDCol.
        const QList<QVariantList> rows = db.rows("SELECT DateTimeCol, DateCol, TimeCol FROM DateTest ORDER BY IDCol");
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0][0].toString(), QString("2021-12-02 00:00:00"));
        QCOMPARE(rows[1][0].toString(), QString("9999-01-01 00:00:00"));
        QCOMPARE(rows[2][0].toString(), QString("1898-01-01 00:00:00"));
        QCOMPARE(rows[2][1].toString(), QString("1899-01-01 00:00:00"));
        QCOMPARE(rows[2][2].toString(), QString("1900-01-01 00:00:00"));
        // The year is padded to four digits. Without the leading zero, the text would no longer
        // sort in date order.
        QCOMPARE(rows[3][0].toString(), QString("0632-01-01 00:00:00"));
        QCOMPARE(rows[3][1].toString(), QString("0633-01-01 00:00:00"));
        QCOMPARE(rows[3][2].toString(), QString("0634-01-01 00:00:00"));
        // The line break inside the field has to survive as both characters, carriage return and
        // line feed.
        QCOMPARE(db.value("SELECT LongTextCol FROM DateTest WHERE IDCol=6").toString(),
                 QString("New line\r\nin field"));
    }

    // A table the design knows gets the designed table and column names; a date going into a text
    // column takes the form dd.mm.yyyy, columns the design does not know stay as they are.
    void designedTableFromJet4()
    {
        QFile in(jetFixture("dates.mdb"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString jet = m_dir.filePath("products.mdb");
        QFile out(jet);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Each new name has 7 letters like the one it replaces. They match designed columns except
        // for the case of their letters, which is what the import is expected to correct.
        out.write(renameJet4Columns(in.readAll(), {{"DateCol", "СПИСОК1"}, {"TimeCol", "потери1"}}));
        // Closing writes out the buffered bytes; the import opens the file by its path and would
        // otherwise see an incomplete copy.
        out.close();

        data::TableNames names;
        // Differs from the "DateTest" of the file in case only, so the table has to be matched
        // without regard to case and then take this spelling.
        names.tbProd = "DATETEST";
        const QString sqlite = m_dir.filePath("db011.sqlite");
        importer::FileReport report;
        QString error;
        QVERIFY2(importer::importJetFile(jet, sqlite, data::DataFile::Prod, names, report, &error), qPrintable(error));
        QCOMPARE(report.tables.size(), 1);
        const importer::TableReport &t = report.tables[0];
        QCOMPARE(t.sourceTable, QString("DateTest"));
        QCOMPARE(t.targetTable, QString("DATETEST"));
        QCOMPARE(t.rowsRead, 6);
        QCOMPARE(t.rowsWritten, 6);
        const QList<std::pair<QString, QString>> renamed = {{"СПИСОК1", "Список1"}, {"потери1", "Потери1"}};
        // Only renamed columns are listed. IDCol, which the design does not know and which keeps
        // its name, must not appear.
        QCOMPARE(t.renamedColumns, renamed);
        QVERIFY(t.notes.contains("столбца «Код» в старой таблице нет: в новой он пуст"));
        // A date in a number column cannot be a number: kept as text and reported with its row.
        QVERIFY2(t.notes.contains("строка 3, столбец «Потери1»: дата 1900-01-01 00:00:00 в числовом столбце; записана "
                                  "текстом"),
                 qPrintable(t.notes.join('\n')));

        const SqliteLook db(sqlite);
        // Nutrition is not in the old file: with the data file kind given as Prod, the designed
        // tables are created even where there is nothing to fill them.
        QCOMPARE(db.tables(), (QStringList{"DATETEST", "Nutrition"}));
        const auto columns = db.columns("DATETEST");
        // The designed columns come first, even one the old table lacks. Columns known only to the
        // old table are kept with the types derived from it.
        QCOMPARE(columns.first(), (std::pair<QString, QString>{"Код", "INTEGER"}));
        QVERIFY(columns.contains(std::pair<QString, QString>{"Список1", "TEXT"}));
        QVERIFY(columns.contains(std::pair<QString, QString>{"IDCol", "INTEGER"}));
        QVERIFY(columns.contains(std::pair<QString, QString>{"DateTimeCol", "DATETIME"}));
        // The index name contains the configured table name, so it shows that the setting also
        // reaches the indexes.
        QVERIFY(
            !db.value("SELECT name FROM sqlite_master WHERE type='index' AND name=?", {"ix_DATETEST_Код"}).isNull());
        const QList<QVariantList> rows = db.rows("SELECT IDCol, Список1, Потери1, DateTimeCol, Код FROM DATETEST");
        QCOMPARE(rows.size(), 6);
        // The date was 2021-12-02 in the old file; going into a text column it is turned round to
        // day, month, year.
        QCOMPARE(rows[0][1].toString(), QString("02.12.2021"));
        QCOMPARE(rows[2][1].toString(), QString("01.01.1899"));
        // The same value that the note about row 3 describes: it stays in its full date form and
        // is neither dropped nor turned into a number.
        QCOMPARE(rows[2][2].toString(), QString("1900-01-01 00:00:00"));
        QCOMPARE(rows[0][3].toString(), QString("2021-12-02 00:00:00"));
        QVERIFY(rows[0][4].isNull());

        // Only a whole ImportReport can be turned into text here, so the single file report is
        // wrapped in one.
        const QString text = [&] {
            importer::ImportReport r;
            r.files << report;
            return r.text();
        }();
        // One string with its line breaks, so the three lines must follow each other directly,
        // each rename indented below its table.
        QVERIFY2(text.contains("  Таблица «DateTest» -> «DATETEST»: прочитано строк 6, записано 6\n"
                               "    столбец «СПИСОК1» переименован в «Список1»\n"
                               "    столбец «потери1» переименован в «Потери1»\n"),
                 qPrintable(text));
    }

    // A file cut short (an interrupted copy) is refused, naming the file and what could not be read, or,
    // when everything the catalogue lists lies before the cut, converted whole: never converted with tables,
    // rows or values missing.
    void truncatedFile_data()
    {
        QTest::addColumn<qint64>("cut");
        if (!haveMdbTools())
            return;
        const qint64 size = QFileInfo(jetFixture("nwind.mdb")).size();
        // Cuts close to the start of the file, most of them at multiples of 2048; 20000 and 30000
        // fall inside a page.
        QList<qint64> cuts = {10240, 12288, 16384, 20000, 24576, 30000, 36864, 40960, 49152, 57344};
        for (qint64 c = 65536; c < size; c += 61440)
            cuts << c;
        // Fourteen steps of 2048 bytes with two cuts each: one on the page boundary and one 1000
        // bytes into the page, so both a missing and a partly present page are tried.
        for (qint64 c = 1712128; c < 1740800; c += 2048) // where the last table's pages end
            cuts << c << c + 1000;
        // The smallest losses: one full page and a single byte at the end.
        cuts << size - 2048 << size - 1;
        for (qint64 c : std::as_const(cuts))
            QTest::newRow(QByteArray::number(c).constData()) << c;
    }
    void truncatedFile()
    {
        QFETCH(qint64, cut);
        QFile in(jetFixture("nwind.mdb"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString jet = m_dir.filePath(QStringLiteral("cut%1.mdb").arg(cut));
        QFile out(jet);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.read(cut));
        out.close();
        const QString sqlite = m_dir.filePath(QStringLiteral("cut%1.sqlite").arg(cut));
        importer::FileReport report;
        QString error;
        // Either outcome is allowed for a given cut, but each has its own conditions. A refusal
        // has to name the file and the reason and leave no output, and the test ends there.
        if (!importer::importJetFile(jet, sqlite, std::nullopt, {}, report, &error)) {
            QVERIFY2(error.startsWith(QStringLiteral("Файл «") + jet + QStringLiteral("»")), qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("обрезан")) || error.contains(QStringLiteral("не читается")),
                     qPrintable(error));
            QVERIFY(!QFile::exists(sqlite));
            return;
        }
        const SqliteLook db(sqlite);
        const QStringList tables = mdbTables(jetFixture("nwind.mdb"));
        // After a success, the table list and the values are compared with the undamaged fixture,
        // not with the cut copy, so that rows lost in the cut cannot go unnoticed.
        QCOMPARE(report.tables.size(), tables.size());
        for (const QString &t : tables) {
            compareTable(jetFixture("nwind.mdb"), db, t);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // What libmdb says while it reads goes into the reason of a refusal, not to stderr.
    void libmdbWarningsInTheReason()
    {
        QFile in(jetFixture("nwind.mdb"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString jet = m_dir.filePath(QStringLiteral("cut-warnings.mdb"));
        QFile out(jet);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // 40960 is also one of the cuts in truncatedFile(), where either outcome would pass. Here
        // the import has to refuse the file, because the reason is what is examined.
        out.write(in.read(40960));
        out.close();
        importer::FileReport report;
        QString error;
        QVERIFY(!importer::importJetFile(jet, m_dir.filePath("cut-warnings.sqlite"), std::nullopt, {}, report, &error));
        QVERIFY2(error.contains(QStringLiteral("(libmdb: ")), qPrintable(error));
    }

    void damagedJetFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // 2155 is the number of rows in Order Details, so the damage costs two of them. The import
        // has to notice by comparing the rows it read with the count kept in the file.
        QTest::newRow("rows lost") << 0 << "прочитано строк: 2153 из 2155, файл повреждён";
        QTest::newRow("header only") << 1 << "повреждён или не является базой Jet/Access (не читается список таблиц)";
    }
    void damagedJetFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFile in(jetFixture("nwind.mdb"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        if (kind == 0) {
            // Changes 341 bytes, the last at offset 2992460. The loop does not look at the size,
            // so the fixture has to be longer than that.
            for (qsizetype i = 300000; i < 3000000; i += 7919)
                bytes[i] = char((i * 31) & 0xff);
        } else {
            // Leaves the first 2048 bytes: the file can still be recognised as Jet, but there is
            // no catalogue to read.
            bytes.truncate(2048);
        }
        const QString jet = m_dir.filePath(QStringLiteral("damaged%1.mdb").arg(kind));
        QFile out(jet);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const QString sqlite = m_dir.filePath(QStringLiteral("damaged%1.sqlite").arg(kind));
        importer::FileReport report;
        QString error;
        QVERIFY(!importer::importJetFile(jet, sqlite, std::nullopt, {}, report, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!QFile::exists(sqlite));
        // A journal left behind would show that the transaction was abandoned rather than rolled
        // back before the output was removed.
        QVERIFY(!QFile::exists(sqlite + "-journal"));
    }
};

// As the class is defined in this .cpp file, its generated .moc has to be included after it.
NORVENA_TEST(JetImportTest)
#include "test_jet_import.moc"
