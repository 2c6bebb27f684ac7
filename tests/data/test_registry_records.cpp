// The connection registry: moves and positions, and record changes.
#include "registry_fixture.h"
#include "test_runner.h"

#include <QRandomGenerator>

// Drives the registry's current record through moves, jumps, adds, edits, deletes and searches,
// and checks what can be read afterwards. A test opens its data, runs a query, changes or moves
// the current record, then reads fields, counts and positions back, often after a fresh query that
// shows what was stored. Failing calls go through expectEngineError with the expected error
// number. Functions ending in _data supply rows for the test of the same name, which Qt Test runs
// once per row. The order of the checks matters, because position() and recordCount() also update
// the last position that lastPosition() reports.
class TestRegistryRecords : public RegistryTestBase {
    Q_OBJECT

private slots:
    // --- moves and positions ----------------------------------------------------------------------------------

    void moveNextPastLast()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().moveLast();
        // The last position counts from 0 and position() from 1, so the tenth row is 9 here and 10
        // on the next line. lastPosition() is read first to show that moveLast() itself set it.
        QCOMPARE(reg().lastPosition(), 9);
        QCOMPARE(reg().position(), 10);
        reg().moveNext();
        // The first step off the last row is allowed: it raises nothing and leaves no current
        // record, marked by -1.
        QCOMPARE(reg().lastPosition(), -1);
        QVERIFY(reg().atEnd());
        // With the last position at -1, position() and recordCount() both answer 0 although the
        // result still has ten rows. Code that needs the count must take it before walking off the
        // end.
        QCOMPARE(reg().position(), 0);
        QCOMPARE(reg().recordCount(), 0);
        // Once past the end, a further step forward is an error, as is reading a field.
        expectEngineError([&] { reg().moveNext(); }, data::kNoCurrentRecord);
        expectEngineError([&] { reg().field(QStringLiteral("Имя")); }, data::kNoCurrentRecord);
        // The way back from past the end leads to the last row, ID 10, not to the one before it.
        reg().movePrevious();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 10);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // The mirror of walking off the end: one step before the first row is quiet, a second one
    // raises, and moveNext() then lands on the first row, not on the second.
    void movePreviousBeforeFirst()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().movePrevious();
        QVERIFY(reg().atStart());
        QCOMPARE(reg().lastPosition(), -1);
        expectEngineError([&] { reg().field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        expectEngineError([&] { reg().movePrevious(); }, data::kNoCurrentRecord);
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 1);
    }

    // On an empty result the two jumps differ: moveFirst() does nothing and reports nothing, while
    // moveLast() raises kNoCurrentRecord. A caller may therefore start a loop with moveFirst()
    // without checking for rows.
    void moveFirstOnEmptyIsQuiet()
    {
        openThree();
        reg().query(QStringLiteral("empty"));
        reg().moveFirst();
        QCOMPARE(reg().lastPosition(), -1);
        expectEngineError([&] { reg().moveLast(); }, data::kNoCurrentRecord);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // The last position is shared between connections. The walk on one leaves -1, select() does
    // not reset it, and so the count on connection 2 is 0 until a new query there sets the last
    // position again.
    void selectAfterWalkPastEnd()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        QCOMPARE(walkNames().size(), 10);
        QCOMPARE(reg().lastPosition(), -1);
        reg().select(QStringLiteral("2"));
        QCOMPARE(reg().recordCount(), 0);
        reg().query(QStringLiteral("units"));
        QCOMPARE(reg().recordCount(), 2);
    }

    // The opposite mix: the query on connection 2 leaves last position 0, so after switching back
    // the count is not suppressed and comes from the ten rows of connection 1.
    void countAfterSelectAnswersFromLastPosition()
    {
        openThree();
        reg().select(QStringLiteral("2"));
        reg().query(QStringLiteral("units"));
        reg().select(QStringLiteral("1"));
        QCOMPARE(reg().recordCount(), 10); // connection 1's result; last position left by connection 2
        QCOMPARE(reg().lastPosition(), 0);
    }

    // Mode 1 takes the position as absolute. Modes 0 and 2 count from the current record, which
    // itself is number 1, so the target is current + position - 1.
    void goTo_data()
    {
        QTest::addColumn<int>("start"); // 1-based position reached first with mode 1, 0 = right after the query
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("id"); // 0: past the end
        // Right after a query the first row is current, so the relative target 1 + 5 - 1 equals
        // the absolute one in the next row.
        QTest::newRow("mode 0 right after query") << 0 << 5 << 0 << 5;
        QTest::newRow("mode 1 right after query") << 0 << 5 << 1 << 5;
        QTest::newRow("mode 1 from elsewhere") << 8 << 5 << 1 << 5;
        // Relative from row 3: 3 + 5 - 1 = 7.
        QTest::newRow("mode 0 moves from current") << 3 << 5 << 0 << 7;
        QTest::newRow("mode 0 position 1 stays") << 4 << 1 << 0 << 4;
        QTest::newRow("mode 2 behaves as 0") << 2 << 3 << 2 << 4;
        // The target 3 + 20 - 1 = 22 lies beyond ten rows. A relative jump too far ends past the
        // last row and raises no error.
        QTest::newRow("mode 0 beyond the end") << 3 << 20 << 0 << 0;
        // Zero and negative positions go back: 6 + (-2) - 1 = 3.
        QTest::newRow("mode 0 backwards") << 6 << -2 << 0 << 3;
    }

    void goTo()
    {
        QFETCH(int, start);
        QFETCH(int, position);
        QFETCH(int, mode);
        QFETCH(int, id);
        openThree();
        reg().query(QStringLiteral("goods"));
        // The starting row is reached with mode 1, so the start column does not depend on the
        // relative counting under test.
        if (start > 0)
            reg().goTo(start, 1);
        reg().goTo(position, mode);
        // This check has to come before the call of position() below, which would overwrite the
        // last position.
        QCOMPARE(reg().lastPosition(), 0); // goTo leaves it
        if (id == 0) {
            QVERIFY(reg().atEnd());
        } else {
            QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), id);
            // The IDs in goods run from 1 without gaps, so one column serves as both the expected
            // ID and the expected position.
            QCOMPARE(reg().position(), id);
        }
    }

    // An absolute jump is checked against 1 to 10. Just outside on either side it raises
    // kInvalidArgument and leaves the current record where it was, unlike a relative jump too far,
    // which ends past the last row.
    void goToOutOfRange()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        expectEngineError([&] { reg().goTo(11, 1); }, data::kInvalidArgument);
        expectEngineError([&] { reg().goTo(0, 1); }, data::kInvalidArgument);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 1);
    }

    // goTo() leaves the last position stale, still 0 from the query. Asking for position() or
    // recordCount() brings it up to date, counted from 0: row 7 gives 6 and row 3 gives 2.
    void positionUpdatesLastPosition()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().goTo(7, 1);
        QCOMPARE(reg().lastPosition(), 0);
        QCOMPARE(reg().position(), 7);
        QCOMPARE(reg().lastPosition(), 6);
        reg().goTo(3, 1);
        QCOMPARE(reg().recordCount(), 10);
        QCOMPARE(reg().lastPosition(), 2);
    }

    // --- record changes ---------------------------------------------------------------------------------------

    void addNewKeepsPreviousCurrent()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().goTo(3, 1);
        // From here until update(), field() and setField() work on the buffer of the new record,
        // while row 3 stays remembered as the current one.
        reg().addNew();
        QVERIFY(!reg().field(QStringLiteral("Имя")).isValid()); // the new, empty record
        // Field names match without regard to case, Cyrillic letters included. SQLite by itself
        // folds ASCII letters only, so this cannot be left to its own name comparison.
        reg().setField(QStringLiteral("имя"), QStringLiteral("Морковь"));
        reg().setField(QStringLiteral("Price"), 2.25);
        // Text is converted to the column's type when it is set: "7" comes back below as the
        // integer 7, not as a string.
        reg().setField(QStringLiteral("Kol"), QStringLiteral("7"));
        reg().update();
        // Still 0 from the query, since neither goTo() nor adding a record touches it.
        QCOMPARE(reg().lastPosition(), 0);
        // After update() the current record is row 3 again. The new one stands at the end of the
        // result and has to be moved to.
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 3);
        QCOMPARE(reg().recordCount(), 11);
        reg().moveLast();
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Морковь"));
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 11);
        QCOMPARE(reg().field(QStringLiteral("Kol")), QVariant(qlonglong(7)));
        // A fresh query by name shows that the record reached the table and not just the open
        // result.
        reg().query(QStringLiteral("SELECT * FROM goods WHERE Имя = ?"), {QStringLiteral("Морковь")});
        QCOMPARE(reg().recordCount(), 1);
        QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), 2.25);
    }

    // With no rows there is no previous record to return to, so update() leaves none current. The
    // added row is in the result all the same, and moveFirst() makes it current.
    void addNewOnEmptyResult()
    {
        openThree();
        reg().query(QStringLiteral("empty"));
        reg().addNew();
        reg().setField(QStringLiteral("x"), QStringLiteral("первая"));
        reg().update();
        QVERIFY(reg().atEnd() || reg().atStart()); // still no current record, as before AddNew
        reg().moveFirst();
        QCOMPARE(reg().field(QStringLiteral("x")).toString(), QStringLiteral("первая"));
        QCOMPARE(reg().recordCount(), 1);
    }

    void editUpdate()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().goTo(4, 1);
        reg().edit();
        // A decimal comma in text is accepted for a number field, so "12,5" becomes 12.5.
        reg().setField(QStringLiteral("Price"), QStringLiteral("12,5"));
        QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), 12.5); // the edit buffer
        // An invalid QVariant clears the field, which the last check sees as an invalid value
        // after a fresh read.
        reg().setField(QStringLiteral("Имя2"), QVariant());
        reg().setField(QStringLiteral("Date"), QDate(2024, 5, 12));
        reg().update();
        QCOMPARE(reg().field(QStringLiteral("Price")), QVariant(12.5));
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 4);
        reg().query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {4});
        QCOMPARE(reg().field(QStringLiteral("Price")), QVariant(12.5));
        QCOMPARE(reg().field(QStringLiteral("Date")).toDate(), QDate(2024, 5, 12));
        QVERIFY(!reg().field(QStringLiteral("Имя2")).isValid());
    }

    // A move silently discards an open edit. The stored name is read again after going forward and
    // back, and update() then fails because no edit is open any more.
    void editWithoutUpdateIsDroppedByAMove()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().edit();
        reg().setField(QStringLiteral("Имя"), QStringLiteral("Не сохранено"));
        reg().moveNext();
        reg().movePrevious();
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 1"));
        expectEngineError([&] { reg().update(); }, data::kUpdateWithoutEdit);
    }

    void setFieldErrors_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("number");
        QTest::newRow("outside edit") << false << QStringLiteral("Имя") << QVariant(QStringLiteral("x"))
                                      << data::kUpdateWithoutEdit;
        QTest::newRow("unknown field") << true << QStringLiteral("Цена") << QVariant(1) << data::kItemNotFound;
        QTest::newRow("text into a number")
            << true << QStringLiteral("Price") << QVariant(QStringLiteral("дорого")) << data::kConversionError;
        // Empty text is neither zero nor null for a number field: it is refused like any other
        // text that is not a number. To clear a field, pass an invalid QVariant.
        QTest::newRow("empty text into a number")
            << true << QStringLiteral("Kol") << QVariant(QString()) << data::kConversionError;
        // 70000 is above 65535, so no 16-bit integer can hold it. It is refused as an overflow
        // rather than cut down to its low bits.
        QTest::newRow("small integer overflow")
            << true << QStringLiteral("l72") << QVariant(70000) << data::kNumericOverflow;
        QTest::newRow("not a date") << true << QStringLiteral("Date") << QVariant(QStringLiteral("вчера"))
                                    << data::kConversionError;
    }

    void setFieldErrors()
    {
        QFETCH(bool, editing);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, number);
        openThree();
        reg().query(QStringLiteral("goods"));
        if (editing)
            reg().edit();
        expectEngineError([&] { reg().setField(field, value); }, number);
        // A refused value does not end the edit, so update() must still be possible here and must
        // not store anything of that value.
        if (editing)
            reg().update();
        reg().query(QStringLiteral("goods"));
        QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), 1.5); // nothing stored
    }

    // A deleted record leaves a gap at its place: nothing can be read or edited there, but both
    // neighbours are one step away. The count drops at once from 10 to 9.
    void deleteLeavesDeletedCurrent()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().goTo(3, 1);
        reg().deleteRecord();
        expectEngineError([&] { reg().field(QStringLiteral("Имя")); }, data::kNoCurrentRecord);
        expectEngineError([&] { reg().edit(); }, data::kNoCurrentRecord);
        QCOMPARE(reg().recordCount(), 9);
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 4);
        // Record 4 has moved up to position 3. moveNext() must not skip it by stepping on from the
        // old numbering.
        QCOMPARE(reg().position(), 3);
        reg().movePrevious();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 2);
        reg().query(QStringLiteral("goods"));
        QCOMPARE(reg().recordCount(), 9);
    }

    void deleteThenMovePreviousAndFirst()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().goTo(5, 1);
        reg().deleteRecord();
        // Going back from the gap left by record 5 reaches 4.
        reg().movePrevious();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 4);
        reg().moveLast();
        reg().deleteRecord();
        // When the deleted record was the last one there is nothing after the gap, so the step
        // forward ends past the end.
        reg().moveNext();
        QVERIFY(reg().atEnd());
        // The move to the first row is needed before counting, since past the end the count would
        // be 0 and not 10 - 2 = 8.
        reg().moveFirst();
        QCOMPARE(reg().recordCount(), 8);
    }

    void deleteAll_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("left");
        QTest::newRow("whole table") << QStringLiteral("goods") << 0;
        // Kol above 6 matches four of the ten rows, 7 to 10, so six are left in the table.
        QTest::newRow("some rows, reversed")
            << QStringLiteral("SELECT * FROM goods WHERE Kol > 6 ORDER BY Kol DESC") << 6;
    }

    void deleteAll()
    {
        QFETCH(QString, source);
        QFETCH(int, left);
        openThree();
        reg().query(source);
        // Taken once before the loop, because recordCount() goes down with each deletion and would
        // end the loop too early.
        const int n = reg().recordCount();
        for (int i = 0; i < n; ++i) {
            reg().deleteRecord();
            // The usual pattern for emptying a result. The step is required, since the deleted
            // record is no longer usable, and it skips nothing because it leads to the row
            // directly after the gap.
            reg().moveNext();
        }
        QVERIFY(reg().atEnd());
        reg().query(QStringLiteral("goods"));
        QCOMPARE(reg().recordCount(), left);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void snapshotIsReadOnly_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("first");
        QTest::newRow("comma join") << QStringLiteral("SELECT g.Имя, u.Pref FROM goods g, units u WHERE u.ID = 2 "
                                                      "AND g.Kol <= 3 ORDER BY g.ID")
                                    << 3 << QStringLiteral("pref") << QVariant(QStringLiteral("г"));
        // Of the Kol values 1 to 10 just 1 and 2 have a matching unit, which gives two rows.
        QTest::newRow("join") << QStringLiteral("SELECT * FROM goods JOIN units ON units.ID = goods.Kol") << 2
                              << QStringLiteral("Koef") << QVariant(1.0);
        // Integer division turns Kol 1 to 10 into 0, 1 and 2, hence three distinct rows starting
        // with 0. The column is asked for as "Q" although the alias is "q".
        QTest::newRow("distinct") << QStringLiteral("SELECT DISTINCT Kol / 4 AS q FROM goods ORDER BY 1") << 3
                                  << QStringLiteral("Q") << QVariant(qlonglong(0));
        QTest::newRow("aggregate") << QStringLiteral("SELECT Max(Price) AS m FROM goods") << 1 << QStringLiteral("m")
                                   << QVariant(15.0);
        // Ten consecutive Kol values split into five even and five odd, so the first group counts
        // 5 whichever of them comes first.
        QTest::newRow("group") << QStringLiteral("SELECT Kol % 2 AS odd, count(*) AS n FROM goods GROUP BY 1") << 2
                               << QStringLiteral("n") << QVariant(qlonglong(5));
        // The subselect yields 2 to 10, which rules out unit 2 and leaves unit 1.
        QTest::newRow("not in subselect")
            << QStringLiteral("SELECT * FROM units WHERE ID NOT IN (SELECT Kol FROM goods WHERE Kol > 1)") << 1
            << QStringLiteral("Pref") << QVariant(QStringLiteral("кг"));
    }

    void snapshotIsReadOnly()
    {
        QFETCH(QString, sql);
        QFETCH(int, count);
        QFETCH(QString, field);
        QFETCH(QVariant, first);
        openThree();
        reg().query(sql);
        QVERIFY2(m_dialogs.boxes.isEmpty(), qPrintable(m_dialogs.texts().join(QLatin1Char('\n'))));
        QCOMPARE(reg().recordCount(), count);
        QCOMPARE(reg().field(field), first);
        // Joins, DISTINCT and aggregates give rows that do not stand for one table row, so
        // changing them is refused. The outer SELECT of the NOT IN case reads a single table
        // without any of these and is left out of this check.
        if (!sql.contains(QLatin1String("NOT IN"))) {
            expectEngineError([&] { reg().edit(); }, data::kReadOnly);
            expectEngineError([&] { reg().addNew(); }, data::kReadOnly);
            expectEngineError([&] { reg().deleteRecord(); }, data::kReadOnly);
        }
        // Being read-only does not limit moves: the last row is reachable and its position equals
        // the count.
        reg().moveLast();
        QCOMPARE(reg().position(), count);
    }

    void findFirst_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("id"); // 0: not found
        QTest::newRow("number") << QStringLiteral("goods") << QStringLiteral("Kol > ?") << QVariantList{5} << 6;
        QTest::newRow("text literal") << QStringLiteral("goods") << QStringLiteral("Имя = 'Продукт 3'")
                                      << QVariantList{} << 3;
        // The underscore stands for exactly one character, so "Продукт 1" is too short and
        // "Продукт 10" is the match.
        QTest::newRow("like") << QStringLiteral("goods") << QStringLiteral("Имя LIKE ?")
                              << QVariantList{QStringLiteral("%т 1_")} << 10;
        // "First" means first in the result's order: with Kol descending, 4 is met before 3, 2 and
        // 1.
        QTest::newRow("in query order") << QStringLiteral("SELECT * FROM goods ORDER BY Kol DESC")
                                        << QStringLiteral("Kol < ?") << QVariantList{5} << 4;
        // The criterion may use an alias of the field list, here k for Kol.
        QTest::newRow("field list") << QStringLiteral("SELECT ID, Kol AS k FROM goods") << QStringLiteral("k = 8")
                                    << QVariantList{} << 8;
        // A row with Kol 7 exists in the table, but the result's own WHERE excludes it, so the
        // search must not find it.
        QTest::newRow("outside the result")
            << QStringLiteral("SELECT * FROM goods WHERE Kol < 5") << QStringLiteral("Kol = 7") << QVariantList{} << 0;
        QTest::newRow("not found") << QStringLiteral("goods") << QStringLiteral("Kol = ?") << QVariantList{42} << 0;
        QTest::newRow("snapshot") << QStringLiteral("SELECT DISTINCT ID, Kol FROM goods ORDER BY ID DESC")
                                  << QStringLiteral("Kol <= ?") << QVariantList{2} << 2;
    }

    void findFirst()
    {
        QFETCH(QString, source);
        QFETCH(QString, criterion);
        QFETCH(QVariantList, params);
        QFETCH(int, id);
        openThree();
        reg().query(source);
        // Starting from the last row shows that the search covers the result from its beginning
        // and not from the current record on. It also makes the last position 9, which a stray
        // reset would change.
        reg().moveLast();
        const int last = reg().lastPosition();
        reg().findFirst(criterion, params);
        QCOMPARE(reg().lastPosition(), last); // findFirst leaves it
        if (id) {
            QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), id);
        } else {
            // not found: no current record
            expectEngineError([&] { reg().field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        }
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // A criterion that cannot be evaluated is an error and keeps record 4 current, whereas a
    // search without a match leaves no current record. SQLite can be set up to read an unknown
    // name in double quotes as a string, which would turn this error into a plain "not found".
    void findFirstBadCriterion()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().goTo(4, 1);
        expectEngineError([&] { reg().findFirst(QStringLiteral("\"Нет\" = 1")); }, 1);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 4);
    }

    // A single-table SELECT stays writable with renamed fields, parameters and ORDER BY. ID is not
    // among the selected fields, so the update has to find its row without the caller supplying
    // the key.
    void orderedDynasetIsWritable()
    {
        openThree();
        reg().query(QStringLiteral("SELECT Имя AS N, Price FROM goods WHERE Kol BETWEEN ? AND ? ORDER BY N DESC"),
                       {2, 4});
        QCOMPARE(reg().recordCount(), 3);
        QCOMPARE(reg().field(QStringLiteral("n")).toString(), QStringLiteral("Продукт 4"));
        reg().edit();
        reg().setField(QStringLiteral("Price"), 99);
        reg().update();
        // The change shows in the open result without a new query, and the record keeps its place,
        // so the next one is still "Продукт 3".
        QCOMPARE(reg().field(QStringLiteral("price")).toDouble(), 99.0);
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("N")).toString(), QStringLiteral("Продукт 3"));
        reg().query(QStringLiteral("SELECT Price FROM goods WHERE ID = 4"));
        QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), 99.0);
    }

    void largeResultReadsEveryRow_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("stored order") << QString();
        QTest::newRow("reversed") << QStringLiteral(" ORDER BY ID DESC");
        // 7919 and 1000 share no factor, so IDs 1 to 1000 all get different sort values: 1 gives
        // 919, 2 gives 838, 3 gives 757. The order is scattered but has no ties.
        QTest::newRow("scattered") << QStringLiteral(" ORDER BY (ID * 7919) % 1000");
    }

    void largeResultReadsEveryRow()
    {
        QFETCH(QString, order);
        // Of IDs 1 to 1000 the ten multiples of 97 are removed, leaving 990 rows. With gaps in the
        // IDs, a position can no longer be mistaken for an ID.
        createDb(path(QStringLiteral("big.db")),
                 QStringLiteral("CREATE TABLE big (ID INTEGER PRIMARY KEY, a TEXT, b DOUBLE);\n"
                                "INSERT INTO big WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                "WHERE n < 1000) SELECT n, 'r' || n, n / 4.0 FROM c;\n"
                                "DELETE FROM big WHERE ID % 97 = 0;"));
        reg().open(QStringLiteral("big.db"), QStringLiteral("SELECT * FROM big") + order);
        const int n = reg().recordCount();
        QCOMPARE(n, 990);
        QList<int> ids;
        for (int i = 0; i < n; ++i) {
            const int id = reg().field(QStringLiteral("ID")).toInt();
            QCOMPARE(reg().field(QStringLiteral("a")).toString(), QStringLiteral("r%1").arg(id));
            QCOMPARE(reg().field(QStringLiteral("b")).toDouble(), id / 4.0);
            ids << id;
            reg().moveNext();
        }
        // 990 reads with 990 different IDs mean that no row was repeated or skipped where one
        // block of rows ends and the next begins.
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 990);
        // jumps back and forth, and an edit in the middle of a cached page
        reg().goTo(500, 1);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), ids[499]);
        reg().edit();
        reg().setField(QStringLiteral("a"), QStringLiteral("изменено"));
        reg().update();
        // Going far away and back makes sure the edited text is still there when the row is
        // visited again, not an older copy of it.
        reg().goTo(3, 1);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), ids[2]);
        reg().goTo(500, 1);
        QCOMPARE(reg().field(QStringLiteral("a")).toString(), QStringLiteral("изменено"));
        reg().goTo(990, 1);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), ids[989]);
    }

    void addNewToALargeResult_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("before"); // rows of the result before the add
        QTest::addColumn<int>("firstId");
        QTest::newRow("whole table") << QStringLiteral("big") << 990 << 1;
        // b is ID / 4, so b above 10 starts at ID 41. That leaves 960 IDs less the ten multiples
        // of 97, which is 950.
        QTest::newRow("where the new row does not meet")
            << QStringLiteral("SELECT * FROM big WHERE b > 10") << 950 << 41;
        QTest::newRow("ordered") << QStringLiteral("SELECT * FROM big ORDER BY ID DESC") << 990 << 1000;
    }

    // Rows added to a result are counted at once and stand after its rows, the current record stays,
    // whether the result has been walked or not.
    void addNewToALargeResult()
    {
        QFETCH(QString, source);
        QFETCH(int, before);
        QFETCH(int, firstId);
        openBig(source);
        QCOMPARE(reg().recordCount(), before);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), firstId);
        // Two records are added so that their order can be checked, and so that the second add
        // meets a result that already has an added row.
        for (const QString &name : {QStringLiteral("первая"), QStringLiteral("вторая")}) {
            reg().addNew();
            reg().setField(QStringLiteral("a"), name);
            // 1.5 does not meet the condition b > 10 of one source. The record must still join
            // that open result, since the condition is not applied again.
            reg().setField(QStringLiteral("b"), 1.5);
            reg().update();
            QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), firstId);
        }
        QCOMPARE(reg().recordCount(), before + 2);
        const QList<int> ids = walkIds();
        QCOMPARE(ids.size(), before + 2);
        QCOMPARE(ids.at(0), firstId);
        // The added rows come last even under ORDER BY ID DESC, where running the query again
        // would put 1002 first.
        QCOMPARE(ids.mid(before), (QList<int>{1001, 1002}));
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), before + 2);
        reg().moveLast();
        QCOMPARE(reg().field(QStringLiteral("a")).toString(), QStringLiteral("вторая"));
        reg().goTo(before + 1, 1);
        QCOMPARE(reg().field(QStringLiteral("a")).toString(), QStringLiteral("первая"));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void addNewInTheMiddleOfAWalk()
    {
        openBig(QStringLiteral("big"));
        QList<int> ids;
        for (int i = 0; i < 300; ++i) {
            ids << reg().field(QStringLiteral("ID")).toInt();
            reg().moveNext();
        }
        // 300 rows have been passed and the 301st is current. The add must not disturb this place,
        // or the walk would repeat or lose rows.
        reg().addNew();
        reg().setField(QStringLiteral("a"), QStringLiteral("новая"));
        reg().update();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 304); // 97, 194 and 291 are missing
        QCOMPARE(reg().recordCount(), 991);
        while (!reg().atEnd()) {
            ids << reg().field(QStringLiteral("ID")).toInt();
            reg().moveNext();
        }
        // 300 rows before the add, 690 after it and the new one make 991, and the new one is met
        // last.
        QCOMPARE(ids.size(), 991);
        QCOMPARE(ids.last(), 1001);
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 991);
    }

    void findFirstInALargeResult_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("sourceParams");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("id");       // 0: not found
        QTest::addColumn<int>("position"); // position of the found record
        QTest::addColumn<int>("nextId");
        const QVariantList none;
        const QString whole = QStringLiteral("big");
        const QString above = QStringLiteral("SELECT * FROM big WHERE b > ?");
        // Seven multiples of 97 lie below 700, so its position is 700 - 7 = 693.
        QTest::newRow("whole table") << whole << none << QStringLiteral("ID = ?") << QVariantList{700} << 700 << 693
                                     << 701;
        // b above 100 means ID above 400, and the first such name ending in 5 is r405. Four
        // multiples of 97 lie below it, hence position 401.
        QTest::newRow("first of several")
            << whole << none << QStringLiteral("b > ? AND a LIKE '%5'") << QVariantList{100} << 405 << 401 << 406;
        QTest::newRow("in the first page") << whole << none << QStringLiteral("ID = 3") << none << 3 << 3 << 4;
        // Source and criterion both have a parameter, and 10 and 900 must not change places. The
        // result starts at 41, and nine multiples of 97 lie below 900, so the position is 900 - 40
        // - 9 = 851.
        QTest::newRow("where and criterion")
            << above << QVariantList{10} << QStringLiteral("ID >= ?") << QVariantList{900} << 900 << 851 << 901;
        // Descending, the 501 IDs from 1000 to 500 come first, less five multiples of 97. That is
        // 496 rows before 499, so its position is 497.
        QTest::newRow("ordered") << QStringLiteral("SELECT * FROM big ORDER BY ID DESC") << none
                                 << QStringLiteral("ID < ?") << QVariantList{500} << 499 << 497 << 498;
        QTest::newRow("missing row") << whole << none << QStringLiteral("ID = ?") << QVariantList{194} << 0 << 0 << 0;
        QTest::newRow("outside the result")
            << above << QVariantList{10} << QStringLiteral("ID = 5") << none << 0 << 0 << 0;
    }

    // Finding a record in a result too large to hold its rows: the found record is current, at its place in
    // the result's order, and the walk goes on from there.
    void findFirstInALargeResult()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, sourceParams);
        QFETCH(QString, criterion);
        QFETCH(QVariantList, params);
        QFETCH(int, id);
        QFETCH(int, position);
        QFETCH(int, nextId);
        openBig(source, sourceParams);
        reg().findFirst(criterion, params);
        if (!id) {
            expectEngineError([&] { reg().field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
            return;
        }
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), id);
        QCOMPARE(reg().field(QStringLiteral("a")).toString(), QStringLiteral("r%1").arg(id));
        QCOMPARE(reg().position(), position);
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), nextId);
        // The first step back returns to the found record and the second goes to the one before
        // it, so the walk works in both directions from the found place.
        reg().movePrevious();
        reg().movePrevious();
        QCOMPARE(reg().position(), position - 1);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // A statement that deletes a row does not renumber the open result: jumping to place 2
    // succeeds, reading there raises, and the next step reaches record 3.
    void rowDeletedByAStatementIsNoCurrentRecord()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().execute(QStringLiteral("DELETE FROM goods WHERE ID = ?"), {2});
        reg().goTo(2, 1);
        expectEngineError([&] { reg().field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 3);
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled in the same file.
NORVENA_TEST(TestRegistryRecords)
#include "test_registry_records.moc"
