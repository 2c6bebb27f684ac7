// Which record sources are read as the rows of one base table.
#include "test_runner.h"

#include "data/sql_shape.h"

#include <QTest>

// Checks how data::analyseSelect decides whether a statement reads the rows of one table, and what
// it takes out of such a statement. Each data row gives a text, the expected verdict and, for a
// single table, its name, WHERE text and ORDER BY text without the keywords. Joins, grouping,
// aggregates, unions and other forms expect a negative verdict, and their remaining columns are
// left empty because the test doesn't compare them. A separate test covers data::isBareTableName,
// which tells a plain table name from a statement.
class TestSqlShape : public QObject {
    Q_OBJECT

private slots:
    void shape_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("order");
        QTest::newRow("star") << "SELECT * FROM dt010" << true << "dt010"
                              << ""
                              << "";
        // The name comes back without its outer quotes and with inner doubled quotes made single,
        // while the condition keeps its placeholder.
        QTest::newRow("quoted") << "SELECT * FROM \"Меню \"\"А\"\"\" WHERE x = ?" << true << "Меню \"А\""
                                << "x = ?"
                                << "";
        // Keywords count in lower case too, and the alias p stays in the returned condition and
        // order.
        QTest::newRow("alias, order") << "select p.Имя, p.Код from dt010 as p where p.Код > 3 order by p.Имя desc"
                                      << true << "dt010"
                                      << "p.Код > 3"
                                      << "p.Имя desc";
        // FROM, WHERE and the comma inside the brackets or the quoted text must not be taken for
        // parts of the outer statement.
        QTest::newRow("subselect in where")
            << "SELECT * FROM t WHERE ID NOT IN (SELECT KodProd FROM u WHERE a = 'FROM x, y') ORDER BY 1" << true << "t"
            << "ID NOT IN (SELECT KodProd FROM u WHERE a = 'FROM x, y')"
            << "1";
        // Comments act as blanks and one closing semicolon is dropped, so the condition is just "a
        // = 1".
        QTest::newRow("comment and semicolon") << "SELECT * -- all\nFROM t /* here */ WHERE a = 1;" << true << "t"
                                               << "a = 1"
                                               << "";
        QTest::newRow("comma join") << "SELECT * FROM a, b WHERE a.x = b.x" << false << ""
                                    << ""
                                    << "";
        QTest::newRow("join") << "SELECT * FROM a LEFT JOIN b ON a.x = b.x" << false << ""
                              << ""
                              << "";
        QTest::newRow("distinct") << "SELECT DISTINCT x FROM a" << false << ""
                                  << ""
                                  << "";
        QTest::newRow("max") << "SELECT Max(ID) AS m FROM a" << false << ""
                             << ""
                             << "";
        QTest::newRow("count") << "SELECT count(*) FROM a" << false << ""
                               << ""
                               << "";
        QTest::newRow("group") << "SELECT x FROM a GROUP BY x" << false << ""
                               << ""
                               << "";
        QTest::newRow("union") << "SELECT x FROM a UNION SELECT x FROM b" << false << ""
                               << ""
                               << "";
        QTest::newRow("subquery in from") << "SELECT * FROM (SELECT * FROM a)" << false << ""
                                          << ""
                                          << "";
        // A placeholder in the select list rules the statement out, whereas the "quoted" row shows
        // one in WHERE is accepted.
        QTest::newRow("value in list") << "SELECT ?, x FROM a" << false << ""
                                       << ""
                                       << "";
        QTest::newRow("named parameter") << "SELECT * FROM a WHERE x = :x" << false << ""
                                         << ""
                                         << "";
        QTest::newRow("not a select") << "PRAGMA table_info(a)" << false << ""
                                      << ""
                                      << "";
        // Unlike the lone closing semicolon above, one followed by more text makes the verdict
        // negative.
        QTest::newRow("two statements") << "SELECT * FROM a; DELETE FROM a" << false << ""
                                        << ""
                                        << "";
    }

    void shape()
    {
        QFETCH(QString, sql);
        QFETCH(bool, single);
        QFETCH(QString, table);
        QFETCH(QString, where);
        QFETCH(QString, order);
        const data::SelectShape s = data::analyseSelect(sql);
        QCOMPARE(s.singleTable, single);
        // The parts are compared for a positive verdict only; what they hold otherwise is left
        // open.
        if (single) {
            QCOMPARE(s.table, table);
            QCOMPARE(s.where, where);
            QCOMPARE(s.orderBy, order);
        }
    }

    void bareTableName()
    {
        QVERIFY(data::isBareTableName(QStringLiteral("dt010")));
        // Blanks around the name don't matter.
        QVERIFY(data::isBareTableName(QStringLiteral(" Меню ")));
        QVERIFY(!data::isBareTableName(QStringLiteral("SELECT * FROM t")));
        QVERIFY(!data::isBareTableName(QString()));
    }
};

NORVENA_TEST(TestSqlShape)
#include "test_sql_shape.moc"
