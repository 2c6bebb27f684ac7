// The machine and the user number readers and writers, in each locale.
#include "locale_scope.h"
#include "platform/numbers.h"
#include "test_runner.h"

#include <QTest>
#include <limits>

using platform::UserNumberError;

Q_DECLARE_METATYPE(platform::UserNumberError)

namespace {
const char *const kLocales[] = {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"};
}

class NumbersTest : public QObject {
    Q_OBJECT
private slots:
    void machineRead_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        for (const char *loc : kLocales) {
            QTest::addRow("%s 0.125", loc) << QByteArray(loc) << "0.125" << true << 0.125;
            QTest::addRow("%s -1.5", loc) << QByteArray(loc) << "-1.5" << true << -1.5;
            QTest::addRow("%s +2", loc) << QByteArray(loc) << "+2" << true << 2.0;
            QTest::addRow("%s 1e-3", loc) << QByteArray(loc) << "1e-3" << true << 0.001;
            QTest::addRow("%s comma", loc) << QByteArray(loc) << "0,125" << false << 0.0;
            QTest::addRow("%s inf", loc) << QByteArray(loc) << "inf" << false << 0.0;
            QTest::addRow("%s nan", loc) << QByteArray(loc) << "nan" << false << 0.0;
            QTest::addRow("%s 1e400", loc) << QByteArray(loc) << "1e400" << false << 0.0;
            QTest::addRow("%s empty", loc) << QByteArray(loc) << "" << false << 0.0;
            QTest::addRow("%s trailing", loc) << QByteArray(loc) << "1.5x" << false << 0.0;
        }
    }
    void machineRead()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        NORVENA_IN_LOCALE(locale.constData());
        const auto v = platform::readMachineNumber(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    void machineWrite_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        for (const char *loc : kLocales) {
            QTest::addRow("%s 0.125", loc) << QByteArray(loc) << 0.125 << "0.125";
            QTest::addRow("%s 55.0044", loc) << QByteArray(loc) << 55.0044 << "55.0044";
            QTest::addRow("%s -1.5", loc) << QByteArray(loc) << -1.5 << "-1.5";
            QTest::addRow("%s -0", loc) << QByteArray(loc) << -0.0 << "0";
        }
    }
    void machineWrite()
    {
        QFETCH(QByteArray, locale);
        QFETCH(double, value);
        QFETCH(QString, text);
        NORVENA_IN_LOCALE(locale.constData());
        QCOMPARE(platform::writeMachineNumberText(value), text);
        QCOMPARE(platform::readMachineNumber(text), std::optional<double>(value == 0 ? 0.0 : value));
    }

    // Singles as the Jet files hold them: the shortest decimal, not the binary fraction.
    void singles_data()
    {
        QTest::addColumn<QByteArray>("locale");
        for (const char *loc : kLocales)
            QTest::addRow("%s", loc) << QByteArray(loc);
    }
    void singles()
    {
        QFETCH(QByteArray, locale);
        NORVENA_IN_LOCALE(locale.constData());
        QCOMPARE(platform::singleAsDouble(0.15f), 0.15);
        QCOMPARE(platform::singleAsDouble(-0.05f), -0.05);
        QCOMPARE(platform::singleAsDouble(3.0f), 3.0);
    }
};

NORVENA_TEST(NumbersTest)
#include "test_numbers.moc"
