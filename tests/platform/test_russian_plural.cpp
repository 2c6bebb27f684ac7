/*
 * Checks that countText writes the number followed by the noun form it requires, choosing among
 * the three forms passed for one, for two to four, and for many. Each data row pairs a number with
 * the full expected text.
 */
#include "platform/russian_plural.h"
#include "test_runner.h"

#include <QTest>

// The noun after a count takes the form a Russian reader expects.
class RussianPluralTest : public QObject {
    Q_OBJECT

private slots:
    void formAfterCount_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 блюд");
        QTest::newRow("1") << qint64(1) << QStringLiteral("1 блюдо");
        QTest::newRow("2") << qint64(2) << QStringLiteral("2 блюда");
        QTest::newRow("4") << qint64(4) << QStringLiteral("4 блюда");
        QTest::newRow("5") << qint64(5) << QStringLiteral("5 блюд");
        // From 11 to 14 the last digit does not decide: 11 takes "блюд", while 21 takes "блюдо".
        QTest::newRow("11") << qint64(11) << QStringLiteral("11 блюд");
        QTest::newRow("12") << qint64(12) << QStringLiteral("12 блюд");
        QTest::newRow("14") << qint64(14) << QStringLiteral("14 блюд");
        QTest::newRow("21") << qint64(21) << QStringLiteral("21 блюдо");
        QTest::newRow("22") << qint64(22) << QStringLiteral("22 блюда");
        QTest::newRow("25") << qint64(25) << QStringLiteral("25 блюд");
        QTest::newRow("101") << qint64(101) << QStringLiteral("101 блюдо");
        // The same exception goes by the last two digits, so 111 follows 11 although 101 follows
        // 1.
        QTest::newRow("111") << qint64(111) << QStringLiteral("111 блюд");
        QTest::newRow("1002") << qint64(1002) << QStringLiteral("1002 блюда");
        // The sign stays in the text but does not affect the form.
        QTest::newRow("-1") << qint64(-1) << QStringLiteral("-1 блюдо");
    }
    void formAfterCount()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(platform::countText(n, QStringLiteral("блюдо"), QStringLiteral("блюда"), QStringLiteral("блюд")),
                 text);
    }
};

NORVENA_TEST(RussianPluralTest)
#include "test_russian_plural.moc"
