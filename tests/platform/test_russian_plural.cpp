// A count with its noun in the form Russian takes after it.
#include "platform/russian_plural.h"
#include "test_runner.h"

#include <QTest>

class RussianPluralTest : public QObject {
    Q_OBJECT

private slots:
    void dishes_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0 блюд";
        QTest::newRow("1") << 1 << "1 блюдо";
        QTest::newRow("2") << 2 << "2 блюда";
        QTest::newRow("4") << 4 << "4 блюда";
        QTest::newRow("5") << 5 << "5 блюд";
        QTest::newRow("11") << 11 << "11 блюд";
        QTest::newRow("12") << 12 << "12 блюд";
        QTest::newRow("14") << 14 << "14 блюд";
        QTest::newRow("21") << 21 << "21 блюдо";
        QTest::newRow("22") << 22 << "22 блюда";
        QTest::newRow("111") << 111 << "111 блюд";
        QTest::newRow("1001") << 1001 << "1001 блюдо";
    }
    void dishes()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(platform::dishCountText(n), text);
    }

    void otherNouns()
    {
        const auto files = [](int n) {
            return platform::countText(n, QStringLiteral("файл"), QStringLiteral("файла"), QStringLiteral("файлов"));
        };
        QCOMPARE(files(1), QStringLiteral("1 файл"));
        QCOMPARE(files(3), QStringLiteral("3 файла"));
        QCOMPARE(files(9), QStringLiteral("9 файлов"));
        QCOMPARE(files(13), QStringLiteral("13 файлов"));
    }
};

NORVENA_TEST(RussianPluralTest)
#include "test_russian_plural.moc"
