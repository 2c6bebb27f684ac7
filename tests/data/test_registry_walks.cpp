// The connection registry: walks over large results, and queries run again.
#include "registry_fixture.h"
#include "test_runner.h"

#include <QRandomGenerator>

class TestRegistryWalks : public RegistryTestBase {
    Q_OBJECT

private slots:
    // --- walks: rows streamed from the first record, pages elsewhere -------------------------------------------

    void editEveryRowDuringAWalk()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        const int n = reg().recordCount();
        for (int i = 0; i < n; ++i) {
            const double price = reg().field(QStringLiteral("Price")).toDouble();
            reg().edit();
            reg().setField(QStringLiteral("Price"), price * 2);
            reg().update();
            QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), price * 2);
            reg().moveNext();
        }
        reg().query(QStringLiteral("SELECT sum(Price) AS s FROM goods"));
        QCOMPARE(reg().field(QStringLiteral("s")).toDouble(), 165.0);
    }

    void walkAgainFromTheFirstRecord()
    {
        openThree();
        reg().query(QStringLiteral("SELECT * FROM goods WHERE Kol % 2 = ?"), {0});
        const QStringList first = walkNames();
        reg().moveFirst();
        QCOMPARE(walkNames(), first);
        QCOMPARE(first, (QStringList{"Продукт 2", "Продукт 4", "Продукт 6", "Продукт 8", "Продукт 10"}));
    }

    void partWalkThenDeleteAndJump()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().moveNext();
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 3);
        reg().deleteRecord();
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 4);
        QCOMPARE(reg().recordCount(), 9);
        reg().goTo(9, 1);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 10);
        reg().goTo(1, 1);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 1);
    }

    void statementDuringAWalkKeepsMembership()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 1);
        reg().execute(QStringLiteral("DELETE FROM goods WHERE ID = ?"), {3});
        reg().execute(QStringLiteral("INSERT INTO goods (Имя) VALUES (?)"), {QStringLiteral("позже")});
        QCOMPARE(reg().recordCount(), 10); // the result's rows were fixed before the statements ran
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 2);
        reg().moveNext();
        expectEngineError([&] { reg().field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        reg().moveLast();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 10);
    }

    void rowsWrittenBesideTheRegistryDuringAWalk()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 1);
        {
            QSqlQuery q(QSqlDatabase::database(reg().sqlConnectionName(1), false));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO goods (Имя) VALUES ('сбоку')")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM goods WHERE ID = 5")));
        }
        // Rows are read as they stream; the count given at the query holds at most.
        QStringList names;
        const int n = reg().recordCount();
        QCOMPARE(n, 10);
        for (int i = 0; i < n && !reg().atEnd(); ++i) {
            names << reg().field(QStringLiteral("Имя")).toString();
            reg().moveNext();
        }
        QVERIFY(!names.contains(QStringLiteral("Продукт 5")));
        QVERIFY(names.size() <= 10);
        QCOMPARE(names.first(), QStringLiteral("Продукт 1"));
        QVERIFY(reg().atEnd());
    }

    void transactionAndSchemaChangeDuringAWalk()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 1);
        {
            data::Transaction t(reg(), 1);
            reg().execute(QStringLiteral("UPDATE goods SET Kol = 0"));
        }
        reg().alterField(QStringLiteral("Code_Dish"), QStringLiteral("Menu"), 10, true);
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("Kol")).toInt(), 2);
        reg().query(QStringLiteral("Menu"));
        QVERIFY(reg().hasField(QStringLiteral("Code_Dish")));
    }

    void viewsAndTablesWithoutRowIdentitiesAreReadOnly_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("source");
        QTest::newRow("view") << QStringLiteral("CREATE VIEW cheap AS SELECT * FROM goods WHERE Price < 5;")
                              << QStringLiteral("cheap");
        QTest::newRow("view in sql") << QStringLiteral("CREATE VIEW cheap AS SELECT * FROM goods WHERE Price < 5;")
                                     << QStringLiteral("SELECT * FROM cheap ORDER BY ID");
        QTest::newRow("without rowid") << QStringLiteral("CREATE TABLE cheap (ID INTEGER PRIMARY KEY, Price DOUBLE) "
                                                         "WITHOUT ROWID;\nINSERT INTO cheap VALUES (1, 1.5), "
                                                         "(2, 3.0), (3, 4.5);")
                                       << QStringLiteral("cheap");
    }

    void viewsAndTablesWithoutRowIdentitiesAreReadOnly()
    {
        QFETCH(QString, script);
        QFETCH(QString, source);
        openThree();
        data::runSqlScript(reg().sqlConnectionName(1), script);
        reg().query(source);
        QVERIFY2(m_dialogs.boxes.isEmpty(), qPrintable(m_dialogs.texts().join(QLatin1Char('\n'))));
        QCOMPARE(reg().recordCount(), 3);
        reg().moveLast();
        QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), 4.5);
        expectEngineError([&] { reg().edit(); }, data::kReadOnly);
    }

    // Random moves, reads and changes against a plain list of the rows the result should show.
    void randomWalkAgreesWithAModel_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("stored order 1") << QStringLiteral("big") << 1u;
        QTest::newRow("stored order 2") << QStringLiteral("big") << 2u;
        QTest::newRow("stored order, where") << QStringLiteral("SELECT * FROM big WHERE ID > 0") << 3u;
        QTest::newRow("ordered") << QStringLiteral("SELECT * FROM big ORDER BY ID DESC") << 4u;
        QTest::newRow("scattered") << QStringLiteral("SELECT * FROM big ORDER BY (ID * 7919) % 601") << 5u;
    }

    void randomWalkAgreesWithAModel()
    {
        QFETCH(QString, source);
        QFETCH(quint32, seed);
        createDb(path(QStringLiteral("big.db")),
                 QStringLiteral("CREATE TABLE big (ID INTEGER PRIMARY KEY, a TEXT);\n"
                                "INSERT INTO big WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                "WHERE n < 600) SELECT n, 'r' || n FROM c;"));
        reg().open(QStringLiteral("big.db"), source);

        // The model: the texts in result order, the position (-1 before the first, size past the last)
        // and whether the current record was deleted.
        QStringList rows;
        {
            QSqlQuery q(QSqlDatabase::database(reg().sqlConnectionName(1), false));
            QString order = source.contains(QLatin1String("ORDER BY"))
                                ? source.mid(source.indexOf(QLatin1String("ORDER BY")))
                                : QStringLiteral("ORDER BY ID");
            QVERIFY(q.exec(QStringLiteral("SELECT a FROM big ") + order + QStringLiteral(", ID")));
            while (q.next())
                rows << q.value(0).toString();
        }
        int pos = 0;
        bool deleted = false;
        auto eof = [&] { return !deleted && (rows.isEmpty() || pos >= rows.size()); };
        auto current = [&] { return !deleted && pos >= 0 && pos < rows.size(); };
        auto settle = [&] {
            if (deleted) {
                rows.removeAt(pos);
                deleted = false;
            }
        };
        auto expectThrow = [&](const std::function<void()> &f) {
            bool thrown = false;
            try {
                f();
            } catch (const EngineError &) {
                thrown = true;
            }
            return thrown;
        };

        QRandomGenerator rng(seed);
        int added = 0;
        for (int step = 0; step < 3000; ++step) {
            const int op = int(rng.bounded(100));
            const QString where = QStringLiteral("step %1 op %2").arg(step).arg(op);
            if (op < 40) {
                const bool thrown = expectThrow([&] { reg().moveNext(); });
                if (deleted) {
                    settle();
                } else if (eof()) {
                    QVERIFY2(thrown, qPrintable(where));
                    continue;
                } else {
                    pos = pos < 0 ? 0 : pos + 1;
                }
                QVERIFY2(!thrown, qPrintable(where));
            } else if (op < 46) {
                const bool thrown = expectThrow([&] { reg().movePrevious(); });
                if (deleted) {
                    settle();
                    pos = pos - 1;
                } else if (pos < 0 || rows.isEmpty()) {
                    QVERIFY2(thrown, qPrintable(where));
                    continue;
                } else {
                    pos = pos >= rows.size() ? int(rows.size()) - 1 : pos - 1;
                }
                QVERIFY2(!thrown, qPrintable(where));
            } else if (op < 50) {
                reg().moveFirst();
                settle();
                pos = 0;
            } else if (op < 55) {
                settle();
                const int to = int(rng.bounded(int(rows.size()) + 2));
                const bool thrown = expectThrow([&] { reg().goTo(to, 1); });
                QCOMPARE(thrown, to < 1 || to > rows.size());
                if (!thrown)
                    pos = to - 1;
            } else if (op < 60) {
                const int by = int(rng.bounded(11)) - 5;
                if (by == 0 || deleted || (pos < 0 && by < 0) || (pos >= rows.size() && by > 0) || rows.isEmpty()) {
                    continue; // the edges are covered elsewhere
                }
                reg().goTo(by + 1, 0);
                pos = qBound(-1, pos + by, int(rows.size()));
            } else if (op < 68) {
                const bool thrown = expectThrow([&] { reg().deleteRecord(); });
                QCOMPARE(thrown, !current());
                if (!thrown)
                    deleted = true;
            } else if (op < 72) {
                const QString text = QStringLiteral("new %1").arg(++added);
                reg().addNew();
                reg().setField(QStringLiteral("a"), text);
                reg().update();
                rows << text;
            } else if (op < 78) {
                const bool thrown = expectThrow([&] { reg().edit(); });
                QCOMPARE(thrown, !current());
                if (!thrown) {
                    const QString text = QStringLiteral("edit %1").arg(step);
                    reg().setField(QStringLiteral("A"), text);
                    reg().update();
                    rows[pos] = text;
                }
            } else if (op < 82) {
                QCOMPARE(reg().position(), current() ? pos + 1 : (deleted ? pos + 1 : 0));
                if (reg().recordCount() != 0)
                    QCOMPARE(reg().recordCount(), int(rows.size()) - (deleted ? 1 : 0));
            } else {
                if (current()) {
                    QCOMPARE(reg().field(QStringLiteral("a")).toString(), rows[pos]);
                } else {
                    QVERIFY2(expectThrow([&] { reg().field(QStringLiteral("a")); }), qPrintable(where));
                }
            }
            if (pos >= rows.size() && !deleted)
                pos = int(rows.size());
        }
        // What the result showed is what the table holds.
        settle();
        reg().query(QStringLiteral("SELECT count(*) AS n FROM big"));
        QCOMPARE(reg().field(QStringLiteral("n")).toInt(), int(rows.size()));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // --- whether a query opened, and queries run again ---------------------------------------------------------

    void queryTellsWhetherItOpened_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("count");
        QTest::newRow("table") << QStringLiteral("units") << QVariantList{} << true << QStringList{} << 2;
        QTest::newRow("bound value") << QStringLiteral("SELECT * FROM goods WHERE Kol <= ?") << QVariantList{3} << true
                                     << QStringList{} << 3;
        QTest::newRow("empty result") << QStringLiteral("SELECT * FROM goods WHERE Kol > ?") << QVariantList{100}
                                      << true << QStringList{} << 0;
        QTest::newRow("join") << QStringLiteral("SELECT g.Имя, u.Pref FROM goods g, units u WHERE g.Kol = ?")
                              << QVariantList{1} << true << QStringList{} << 2;
        QTest::newRow("syntax error") << QStringLiteral("SELEC * FRM goods") << QVariantList{} << false
                                      << QStringList{QStringLiteral("near \"SELEC\": syntax error")} << 10;
        QTest::newRow("missing table") << QStringLiteral("SELECT * FROM Нет") << QVariantList{} << false
                                       << QStringList{QStringLiteral("no such table: Нет")} << 10;
        QTest::newRow("missing column") << QStringLiteral("SELECT Нет FROM goods") << QVariantList{} << false
                                        << QStringList{QStringLiteral("no such column: Нет")} << 10;
    }

    void queryTellsWhetherItOpened()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, params);
        QFETCH(bool, opened);
        QFETCH(QStringList, messages);
        QFETCH(int, count);
        openThree();
        QVERIFY(reg().query(QStringLiteral("goods")));
        m_dialogs.clear();
        QCOMPARE(reg().query(source, params), opened);
        QCOMPARE(m_dialogs.texts(), messages);
        QCOMPARE(reg().recordCount(), count);
    }

    // Results of about one page: read whole by the query, or counted and streamed.
    void resultsAroundOnePage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("where");
        for (int n : {1, 255, 256, 257, 600}) {
            QTest::addRow("%d rows", n) << n << QString();
            QTest::addRow("%d rows, where", n) << n << QStringLiteral(" WHERE ID % 2 = ?");
        }
    }

    void resultsAroundOnePage()
    {
        QFETCH(int, rows);
        QFETCH(QString, where);
        createDb(path(QStringLiteral("page.db")),
                 QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, a TEXT);\n"
                                "INSERT INTO t WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                "WHERE n < %1) SELECT n * 2, 'r' || (n * 2) FROM c;")
                     .arg(rows));
        reg().open(QStringLiteral("page.db"), QStringLiteral("t"));
        const QVariantList params = where.isEmpty() ? QVariantList{} : QVariantList{0};
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM t") + where, params));
        const int n = reg().recordCount();
        QCOMPARE(n, rows);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), (i + 1) * 2);
            QCOMPARE(reg().field(QStringLiteral("a")).toString(), QStringLiteral("r%1").arg((i + 1) * 2));
            reg().moveNext();
        }
        QVERIFY(reg().atEnd());
        QCOMPARE(reg().position(), 0);
        reg().goTo(n, 1);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), rows * 2);
        reg().moveFirst();
        reg().deleteRecord();
        reg().moveNext();
        QCOMPARE(reg().recordCount(), rows - 1);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void sameTextWithOtherValues()
    {
        openThree();
        const QString sql = QStringLiteral("SELECT Имя, Price FROM goods WHERE ID = ?");
        for (int id : {3, 3, 4, 11, 3}) {
            QVERIFY(reg().query(sql, {id}));
            if (id > 10) {
                QCOMPARE(reg().recordCount(), 0);
                continue;
            }
            QCOMPARE(reg().recordCount(), 1);
            QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт %1").arg(id));
            QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), id * 1.5);
        }
        // Another connection's query of the same text reads its own file.
        reg().select(QStringLiteral("2"));
        reg().execute(QStringLiteral("UPDATE goods SET Имя = ? WHERE ID = 3"), {QStringLiteral("другой файл")});
        QVERIFY(reg().query(sql, {3}));
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("другой файл"));
        reg().select(QStringLiteral("1"));
        QVERIFY(reg().query(sql, {3}));
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 3"));
    }

    // A text run before is run again as the table is now, whoever changed it.
    void repeatedTextAfterSchemaChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("column added") << QStringLiteral("ALTER TABLE units ADD COLUMN Extra TEXT;")
                                      << QStringList{QStringLiteral("ID"), QStringLiteral("Pref"),
                                                     QStringLiteral("Koef"), QStringLiteral("Extra")};
        QTest::newRow("table made anew")
            << QStringLiteral("DROP TABLE units;\nCREATE TABLE units (ID INTEGER PRIMARY KEY, Koef DOUBLE);\n"
                              "INSERT INTO units VALUES (1, 1), (2, 0.001);")
            << QStringList{QStringLiteral("ID"), QStringLiteral("Koef")};
        QTest::newRow("made a view") << QStringLiteral("ALTER TABLE units RENAME TO units_old;\n"
                                                       "CREATE VIEW units AS SELECT ID, Koef FROM units_old;")
                                     << QStringList{QStringLiteral("ID"), QStringLiteral("Koef")};
    }

    void repeatedTextAfterSchemaChange()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, fields);
        openThree();
        QVERIFY(reg().query(QStringLiteral("units")));
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM units WHERE ID = ?"), {2}));
        QVERIFY(reg().query(QStringLiteral("goods"))); // nothing holds the units table open
        data::runSqlScript(reg().sqlConnectionName(1), change);
        for (const QString &source : {QStringLiteral("units"), QStringLiteral("SELECT * FROM units WHERE ID = ?")}) {
            QVERIFY(reg().query(source, source == QLatin1String("units") ? QVariantList{} : QVariantList{2}));
            QCOMPARE(reg().fieldNames(), fields);
            reg().moveLast();
            QCOMPARE(reg().field(QStringLiteral("Koef")).toDouble(), 0.001);
        }
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // Values changed by another statement after the query and before the first read are read as they are now.
    void rowsChangedBesideTheRegistryBeforeTheFirstRead()
    {
        openThree();
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods WHERE Kol <= ?"), {3}));
        {
            QSqlQuery q(QSqlDatabase::database(reg().sqlConnectionName(1), false));
            QVERIFY(q.exec(QStringLiteral("UPDATE goods SET Имя = 'сбоку' WHERE ID = 1")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM goods WHERE ID = 2")));
        }
        QCOMPARE(reg().recordCount(), 3);
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("сбоку"));
        reg().moveNext();
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 3);
        // The count given at the query holds at most: the row that went away is no current record.
        reg().moveNext();
        expectEngineError([&] { reg().field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        reg().moveNext();
        QVERIFY(reg().atEnd());
    }

    // More texts than the connection keeps prepared: each still reads its own rows, the first one again too.
    void moreTextsThanAreKept()
    {
        openThree();
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < 300; ++k) {
                const QString sql = QStringLiteral("SELECT ID, Kol * %1 AS v FROM goods WHERE ID = ?").arg(k);
                QVERIFY(reg().query(sql, {k % 10 + 1}));
                QCOMPARE(reg().field(QStringLiteral("v")).toInt(), (k % 10 + 1) * k);
            }
        }
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // Statements kept for later hold nothing open: the tables they read can be changed and dropped.
    void keptStatementsHoldNoTable()
    {
        openThree();
        QVERIFY(reg().query(QStringLiteral("Menu")));
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM Menu WHERE ID > ?"), {0}));
        QVERIFY(reg().query(QStringLiteral("goods")));
        reg().alterField(QStringLiteral("Code_Dish"), QStringLiteral("Menu"), 10, true);
        {
            data::Transaction t(reg(), 1);
            reg().execute(QStringLiteral("INSERT INTO Menu (NameBl, Code_Dish) VALUES (?, ?)"),
                             {QStringLiteral("Щи"), QStringLiteral("12")});
            t.commit();
        }
        QVERIFY(reg().query(QStringLiteral("Menu")));
        QCOMPARE(reg().field(QStringLiteral("Code_Dish")).toString(), QStringLiteral("12"));
        QVERIFY(reg().query(QStringLiteral("goods")));
        reg().execute(QStringLiteral("DROP TABLE Menu"));
        m_dialogs.clear();
        QVERIFY(!reg().query(QStringLiteral("Menu")));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("no such table: Menu")});
        QCOMPARE(reg().recordCount(), 10);
    }
};

NORVENA_TEST(TestRegistryWalks)
#include "test_registry_walks.moc"
