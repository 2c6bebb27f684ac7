// The machine and the user number readers and writers, in each locale.
#include "locale_scope.h"
#include "platform/numbers.h"
#include "test_runner.h"

#include <QTest>
#include <limits>

using platform::UserNumberError;

// Registers the enum with Qt's meta-type system, through which addColumn<UserNumberError> and
// QFETCH carry it in the rows of userRead. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(platform::UserNumberError)

namespace {
// ru_RU writes a decimal comma, the other two a point. Code that followed the process locale would
// read or write differently between these rows, so running the same row under each name shows up
// such a dependence.
const char *const kLocales[] = {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"};
}

// Slots with a _data partner work in pairs: Qt runs the _data slot first to fill a table, then
// calls the slot of the same name once per row, and QFETCH takes the columns by name and exact
// type. A renamed or retyped column therefore has to change in both slots.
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
            // The machine form knows only the point: "0,125" is refused even under ru_RU, where
            // the comma is the decimal sign.
            QTest::addRow("%s comma", loc) << QByteArray(loc) << "0,125" << false << 0.0;
            QTest::addRow("%s inf", loc) << QByteArray(loc) << "inf" << false << 0.0;
            QTest::addRow("%s nan", loc) << QByteArray(loc) << "nan" << false << 0.0;
            // 1e400 lies beyond the largest double, about 1.8e308. It has to give no value rather
            // than infinity.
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
            // Negative zero loses its sign on writing: -0.0 becomes "0".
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
        // Optionals are compared with ==, so the round trip has to be exact, without the small
        // tolerance QCOMPARE grants plain doubles. For -0.0 the test value == 0 holds and 0.0 is
        // expected, as the text was "0".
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
        // 0.15f widened by a plain cast is about 0.150000006, which differs from 0.15 by far more
        // than QCOMPARE's tolerance for doubles, so a cast would fail here. 3.0f is exact in
        // binary and stays 3.
        QCOMPARE(platform::singleAsDouble(0.15f), 0.15);
        QCOMPARE(platform::singleAsDouble(-0.05f), -0.05);
        QCOMPARE(platform::singleAsDouble(3.0f), 3.0);
    }

    // What a person types, in each locale: the same value whatever the locale writes.
    void userRead_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<UserNumberError>("error");
        QTest::addColumn<double>("value");
        for (const char *loc : kLocales) {
            const QByteArray l(loc);
            // Comma and point are both taken as the decimal sign in each locale, one per number:
            // "1.234,5" and "1,2,3" further down are refused.
            QTest::addRow("%s 12,5", loc) << l << "12,5" << UserNumberError::None << 12.5;
            QTest::addRow("%s 12.5", loc) << l << "12.5" << UserNumberError::None << 12.5;
            QTest::addRow("%s -15", loc) << l << "-15" << UserNumberError::None << -15.0;
            QTest::addRow("%s Unicode minus", loc) << l << "−15,5" << UserNumberError::None << -15.5;
            QTest::addRow("%s +3", loc) << l << "+3" << UserNumberError::None << 3.0;
            // A space or no-break space may group the digits before the decimal sign. After it, as
            // in "1,2 5", a space makes the text no number.
            QTest::addRow("%s 1 234,5", loc) << l << "1 234,5" << UserNumberError::None << 1234.5;
            QTest::addRow("%s no-break space group", loc) << l << "1\u00a0234,5" << UserNumberError::None << 1234.5;
            QTest::addRow("%s spaces around", loc) << l << "  7 " << UserNumberError::None << 7.0;
            QTest::addRow("%s 12,", loc) << l << "12," << UserNumberError::None << 12.0;
            QTest::addRow("%s ,5", loc) << l << ",5" << UserNumberError::None << 0.5;
            QTest::addRow("%s -0", loc) << l << "-0" << UserNumberError::None << 0.0;
            QTest::addRow("%s exponent", loc) << l << "1e-05" << UserNumberError::None << 1e-5;
            QTest::addRow("%s abc", loc) << l << "abc" << UserNumberError::NotANumber << 0.0;
            QTest::addRow("%s empty", loc) << l << "" << UserNumberError::Empty << 0.0;
            QTest::addRow("%s blank", loc) << l << "   " << UserNumberError::Empty << 0.0;
            // 1e308 still fits a double, so TooLarge comes from a limit of the parser's own; the
            // next row shows that it goes by magnitude and that -1000000000000 is already past it.
            // 1e999 fits no double and counts as NotANumber instead.
            QTest::addRow("%s 1e308", loc) << l << "1e308" << UserNumberError::TooLarge << 0.0;
            QTest::addRow("%s -1e12", loc) << l << "-1000000000000" << UserNumberError::TooLarge << 0.0;
            QTest::addRow("%s 1e999", loc) << l << "1e999" << UserNumberError::NotANumber << 0.0;
            QTest::addRow("%s inf", loc) << l << "inf" << UserNumberError::NotANumber << 0.0;
            QTest::addRow("%s nan", loc) << l << "nan" << UserNumberError::NotANumber << 0.0;
            QTest::addRow("%s minus alone", loc) << l << "−" << UserNumberError::NotANumber << 0.0;
            QTest::addRow("%s two commas", loc) << l << "1,2,3" << UserNumberError::NotANumber << 0.0;
            QTest::addRow("%s comma and point", loc) << l << "1.234,5" << UserNumberError::NotANumber << 0.0;
            QTest::addRow("%s space in fraction", loc) << l << "1,2 5" << UserNumberError::NotANumber << 0.0;
            QTest::addRow("%s unit", loc) << l << "5 г" << UserNumberError::NotANumber << 0.0;
            QTest::addRow("%s minus inside", loc) << l << "5-1" << UserNumberError::NotANumber << 0.0;
        }
    }
    void userRead()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, typed);
        QFETCH(UserNumberError, error);
        QFETCH(double, value);
        NORVENA_IN_LOCALE(locale.constData());
        // parseUserNumber gives the reason for a refusal, readUserNumber only a value or nothing.
        // Both are run on the same text so that they cannot drift apart.
        const platform::UserNumber n = platform::parseUserNumber(typed);
        QCOMPARE(n.error, error);
        if (error == UserNumberError::None) {
            QCOMPARE(n.value, value);
            QCOMPARE(platform::readUserNumber(typed), std::optional<double>(value));
        } else {
            QVERIFY(!platform::readUserNumber(typed));
        }
    }

    // Shown in the locale's own form, without group separators, so that it can be typed back.
    void userWrite_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        // Two decimals round 13.912 to 13,91 or 13.91; -1, used below, asks for as many digits as
        // the value needs, so 0.15 gives 0,15 with no padding.
        QTest::newRow("ru 13.91") << QByteArray("ru_RU.UTF-8") << 13.912 << 2 << "13,91";
        QTest::newRow("C 13.91") << QByteArray("C.UTF-8") << 13.912 << 2 << "13.91";
        QTest::newRow("en 13.91") << QByteArray("en_US.UTF-8") << 13.912 << 2 << "13.91";
        QTest::newRow("ru shortest") << QByteArray("ru_RU.UTF-8") << 0.15 << -1 << "0,15";
        QTest::newRow("C shortest") << QByteArray("C.UTF-8") << 0.15 << -1 << "0.15";
        QTest::newRow("ru no groups") << QByteArray("ru_RU.UTF-8") << 1234567.5 << -1 << "1234567,5";
        QTest::newRow("en no groups") << QByteArray("en_US.UTF-8") << 1234567.5 << 2 << "1234567.50";
        // A shortest form in the style of printf's %g would give 1e+06 here; the digits have to be
        // written out.
        QTest::newRow("ru million") << QByteArray("ru_RU.UTF-8") << 1000000.0 << -1 << "1000000";
        QTest::newRow("ru negative") << QByteArray("ru_RU.UTF-8") << -15.0 << 2 << "-15,00";
        QTest::newRow("C -0") << QByteArray("C.UTF-8") << -0.0 << 2 << "0.00";
    }
    void userWrite()
    {
        QFETCH(QByteArray, locale);
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        NORVENA_IN_LOCALE(locale.constData());
        QCOMPARE(platform::writeUserNumber(value, decimals), text);
        // And it reads back (to the shown decimals).
        QVERIFY(platform::readUserNumber(text).has_value());
    }

    // Judges text while it is still being typed: true means it can still grow into a number, so
    // "", "-" and "12," pass. It is narrower than parseUserNumber, which takes "1e-05" and spaces
    // around a number, while "1e" and "12 " are refused here.
    void typingPrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("minus") << "-" << true;
        QTest::newRow("Unicode minus") << "−" << true;
        QTest::newRow("12,") << "12," << true;
        QTest::newRow("12.") << "12." << true;
        QTest::newRow("-0,5") << "-0,5" << true;
        QTest::newRow("second separator") << "12,5." << false;
        QTest::newRow("minus inside") << "12-" << false;
        QTest::newRow("space") << "12 " << false;
        QTest::newRow("letter") << "1a" << false;
        QTest::newRow("exponent") << "1e" << false;
    }
    void typingPrefix()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(platform::isUserNumberPrefix(text), ok);
    }
};

NORVENA_TEST(NumbersTest)
#include "test_numbers.moc"
