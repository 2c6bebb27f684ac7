/*
 * Checks the conversions between keys, texts, settings and numbers, and the guard that turns their
 * failures into a message box. The conversions throw on input they cannot read: ConversionError
 * for keys and sums, SettingTypeError for a setting. guarded() runs an action, catches what it
 * throws, shows the text and returns false, so the rest of the action is skipped. Most checks are
 * tables of input and expected result; selecting text is the exception and needs a real window
 * with the focus.
 */
#include "data/engine_error.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "startup/action_guard.h"
#include "startup/helpers.h"
#include "startup/helpers_window.h"
#include "startup/keys.h"
#include "startup/settings_store.h"
#include "test_runner.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace startup;

// The keys used here are a prefix of three letters followed by groups of four digits: blu00120005
// is blu, 0012 and 0005. fourDigits() writes such a group, and firstKeyGroup(), lastKeyGroup() and
// keyIndex() read one back as a number.
class KeysTest : public QObject {
    Q_OBJECT
private slots:
    // Covers both ends of the range that fits: 0 is padded to 0000, and 9999 fills the four places
    // with no padding.
    void pad4_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("key");
        QTest::newRow("0") << 0 << "0000";
        QTest::newRow("7") << 7 << "0007";
        QTest::newRow("42") << 42 << "0042";
        QTest::newRow("123") << 123 << "0123";
        QTest::newRow("9999") << 9999 << "9999";
    }
    void pad4()
    {
        QFETCH(int, n);
        QFETCH(QString, key);
        QCOMPARE(fourDigits(n), key);
    }

    // A number of more than four digits is refused; the action that formats it ends with the message.
    void pad4TooLongShowsTheMessage()
    {
        platform::RecordingDialogs dialogs;
        // A marker that must survive. The throw comes before the assignment, so key keeps this
        // text and no cut-off group can reach the caller.
        QString key = QStringLiteral("(none)");
        QVERIFY(!startup::guarded(dialogs, [&] { key = fourDigits(10000); }));
        QCOMPARE(key, QStringLiteral("(none)"));
        QCOMPARE(dialogs.boxes.size(), 1);
        // The line break in the message is a bare carriage return, and the comparison includes it.
        QCOMPARE(dialogs.last().text, QStringLiteral("Невозможно обработать данное число: 10000\rДлина больше 4"));
        QCOMPARE(dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(dialogs.last().icon, platform::Icon::Critical);
        QCOMPARE(dialogs.last().buttons, platform::Buttons::Ok);
    }

    // In pro000100020003 the first group gives 1 and the last 3, and the middle one is passed
    // over. With a single group, as in mmn0003, both functions read the same four digits. An empty
    // key gives 0 from both and is not an error.
    void first4AndLast4_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("two groups") << "blu00120005" << 12 << 5;
        QTest::newRow("one group") << "mmn0003" << 3 << 3;
        QTest::newRow("three groups") << "pro000100020003" << 1 << 3;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("9999") << "bbl9999" << 9999 << 9999;
    }
    void first4AndLast4()
    {
        QFETCH(QString, key);
        QFETCH(int, first);
        QFETCH(int, last);
        // The casts keep both sides of QCOMPARE the same type, whatever integer type the functions
        // return.
        QCOMPARE(int(firstKeyGroup(key)), first);
        QCOMPARE(int(lastKeyGroup(key)), last);
    }

    // The key 0 has no prefix and no group, yet it is taken as zero, while other short keys such
    // as ab are refused below.
    void first4OfZeroKeyIsZero() { QCOMPARE(int(firstKeyGroup(QStringLiteral("0"))), 0); }

    // The two flags are separate because each function looks just at its own group: bluabcd0005
    // fails for the first group, but its last group still reads as 5.
    void badKeysThrow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("firstThrows");
        QTest::addColumn<bool>("lastThrows");
        QTest::newRow("prefix only") << "mbl" << true << true;
        QTest::newRow("short") << "ab" << true << true;
        QTest::newRow("letters in first group") << "bluabcd0005" << true << false;
        QTest::newRow("letters in last group") << "blu0012abcd" << false << true;
    }
    void badKeysThrow()
    {
        QFETCH(QString, key);
        QFETCH(bool, firstThrows);
        QFETCH(bool, lastThrows);
        // Caught by hand because a row may expect a throw or none, and because the message has to
        // be compared too. The flag is reset before the second function is tried.
        bool threw = false;
        try {
            firstKeyGroup(key);
        } catch (const ConversionError &e) {
            threw = true;
            // The message quotes the whole key and not just the group that failed.
            QCOMPARE(e.message(), QStringLiteral("Неверный ключ: \"%1\"").arg(key));
        }
        QCOMPARE(threw, firstThrows);
        threw = false;
        try {
            lastKeyGroup(key);
        } catch (const ConversionError &) {
            threw = true;
        }
        QCOMPARE(threw, lastThrows);
    }

    // keyIndex() reads the first group as firstKeyGroup() does, 12 from blu00120005, but throws on
    // the empty key and on 0, where firstKeyGroup() gives zero.
    void findexHasNoSpecialCases()
    {
        QCOMPARE(keyIndex(QStringLiteral("blu00120005")), 12);
        QCOMPARE(keyIndex(QStringLiteral("mmn0100")), 100);
        QVERIFY_THROWS_EXCEPTION(ConversionError, keyIndex(QString()));
        QVERIFY_THROWS_EXCEPTION(ConversionError, keyIndex(QStringLiteral("0")));
    }
};

// The helpers differ in how they meet bad input. monthName() answers with an empty text and
// isDigitKey() with false, while sumOfParts() and globalMarkup() throw and name what they could
// not read.
class HelpersTest : public QObject {
    Q_OBJECT
private slots:
    void sumParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("sum");
        QTest::newRow("slash") << "150/50" << 200.0;
        QTest::newRow("single") << "250" << 250.0;
        // One backslash between the numbers once C++ has read the literal: 100 + 20 + 5 = 125.
        // Both slashes separate parts and may be mixed in one text.
        QTest::newRow("backslash") << "100\\20\\5" << 125.0;
        QTest::newRow("mixed") << "150/50\\25" << 225.0;
        // The comma is the decimal sign and does not separate parts: 12,5 + 7,5 = 20.
        QTest::newRow("comma decimals") << "12,5/7,5" << 20.0;
        QTest::newRow("spaces") << " 150 / 50 " << 200.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void sumParts()
    {
        QFETCH(QString, text);
        QFETCH(double, sum);
        QCOMPARE(sumOfParts(text), sum);
    }

    // An empty text sums to 0 in the table above, but an empty part between or after separators is
    // an error. So is a text of spaces, and the message quotes it with its spaces untrimmed.
    void sumPartsBadPart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::newRow("letters") << "150/abc"
                                 << "abc";
        QTest::newRow("empty part") << "150//50"
                                    << "";
        QTest::newRow("trailing separator") << "150/"
                                            << "";
        QTest::newRow("spaces only") << "   "
                                     << "   ";
    }
    void sumPartsBadPart()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        try {
            sumOfParts(text);
            // QFAIL returns from the test, so a text that is summed without an error cannot pass
            // unnoticed.
            QFAIL("no error");
        } catch (const ConversionError &e) {
            QCOMPARE(e.message(), QStringLiteral("Неверное число \"%1\" в тексте \"%2\"").arg(part, text));
        }
    }

    // The month comes as a QVariant, so a number and a text such as 01 are both read. Whatever is
    // not a whole month from 1 to 12 gives an empty name instead of an error.
    void monthName_data()
    {
        QTest::addColumn<QVariant>("month");
        QTest::addColumn<bool>("capitalise");
        QTest::addColumn<bool>("genitive");
        QTest::addColumn<QString>("name");
        QTest::newRow("3 genitive") << QVariant(3) << false << true << "марта";
        QTest::newRow("3 capital nominative") << QVariant(3) << true << false << "Март";
        QTest::newRow("1") << QVariant(1) << false << false << "январь";
        QTest::newRow("12 genitive capital") << QVariant(12) << true << true << "Декабря";
        QTest::newRow("text 01") << QVariant(QStringLiteral("01")) << false << true << "января";
        QTest::newRow("text 11") << QVariant(QStringLiteral("11")) << false << false << "ноябрь";
        QTest::newRow("8 genitive") << QVariant(8) << false << true << "августа";
        QTest::newRow("13") << QVariant(13) << false << true << "";
        QTest::newRow("0") << QVariant(0) << true << false << "";
        QTest::newRow("text") << QVariant(QStringLiteral("март")) << false << false << "";
        // Neither rounded nor cut: turning 2.5 into 2 would give февраль here.
        QTest::newRow("fraction") << QVariant(2.5) << false << false << "";
        QTest::newRow("nothing") << QVariant() << false << false << "";
    }
    void monthName()
    {
        QFETCH(QVariant, month);
        QFETCH(bool, capitalise);
        QFETCH(bool, genitive);
        QFETCH(QString, name);
        QCOMPARE(startup::monthName(month, capitalise, genitive), name);
    }

    void monthNamesAll()
    {
        const QStringList genitive{"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                   "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
        const QStringList nominative{"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                     "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
        for (int m = 1; m <= 12; ++m) {
            // Months count from 1 and the lists from 0, hence m - 1.
            QCOMPARE(startup::monthName(m, false, true), genitive[m - 1]);
            QCOMPARE(startup::monthName(m, false, false), nominative[m - 1]);
        }
    }

    // Takes the character code of a key. Digits and the comma pass, the full stop and the minus do
    // not, and of the control codes listed 8, 13 and 26 pass while 27 is refused.
    void digitKey_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("backspace") << 8 << true;
        QTest::newRow("enter") << 13 << true;
        QTest::newRow("26") << 26 << true;
        QTest::newRow("escape") << 27 << false;
        QTest::newRow("0") << int('0') << true;
        QTest::newRow("5") << int('5') << true;
        QTest::newRow("9") << int('9') << true;
        QTest::newRow("comma") << int(',') << true;
        QTest::newRow("full stop") << int('.') << false;
        QTest::newRow("minus") << int('-') << false;
        QTest::newRow("space") << int(' ') << false;
        QTest::newRow("latin a") << int('a') << false;
        // The letter's code is 0x0431, and its low byte, 0x31, is the digit 1. A check that cut
        // the code to one byte would let the letter through.
        QTest::newRow("cyrillic") << int(QChar(u'б').unicode()) << false;
    }
    void digitKey()
    {
        QFETCH(int, code);
        QFETCH(bool, accepted);
        QCOMPARE(isDigitKey(code), accepted);
    }

    // Tells a setting that was not written from one written as empty; both must give a markup of
    // 0.
    void globalMarkup_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: not stored
        QTest::addColumn<double>("markup");
        QTest::newRow("absent") << QVariant() << 0.0;
        // A QVariant holding a null QString still counts as valid, so the test writes this one as
        // an empty value, unlike the row before.
        QTest::newRow("empty") << QVariant(QString()) << 0.0;
        QTest::newRow("whole") << QVariant(QStringLiteral("5")) << 5.0;
        QTest::newRow("decimal comma") << QVariant(QStringLiteral("12,5")) << 12.5;
        QTest::newRow("negative") << QVariant(QStringLiteral("-3")) << -3.0;
    }
    void globalMarkup()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, markup);
        platform::MemorySettingsBackend backend;
        if (stored.isValid())
            backend.setValue(QStringLiteral("Calc"), QStringLiteral("GlobalNac"), stored.toString());
        SettingsStore settings(backend);
        QCOMPARE(startup::globalMarkup(settings), markup);
    }

    // A text that is no number must not pass as a markup of 0, as an empty one does. The error
    // names section and key, so the user can find the setting.
    void globalMarkupNotANumberNamesTheSetting()
    {
        platform::MemorySettingsBackend backend;
        backend.setValue(QStringLiteral("Calc"), QStringLiteral("GlobalNac"), QStringLiteral("пять"));
        SettingsStore settings(backend);
        try {
            startup::globalMarkup(settings);
            QFAIL("no error");
        } catch (const SettingTypeError &e) {
            QCOMPARE(e.message(), QStringLiteral("Неверное значение настройки Calc\\GlobalNac: \"пять\""));
        }
    }

    // selectAllText() takes no argument and works on the control with the focus. Each kind of text
    // box is tried in turn, and then a button, which has no text to select.
    void selectAllText()
    {
        // The controls are children of this window on the stack and are deleted with it, so
        // nothing else may delete them.
        QWidget window;
        auto *line = new QLineEdit(QStringLiteral("12,5"), &window);
        auto *text = new QTextEdit(&window);
        text->setPlainText(QStringLiteral("первая\nвторая"));
        auto *plain = new QPlainTextEdit(QStringLiteral("строка"), &window);
        auto *button = new QPushButton(QStringLiteral("OK"), &window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(line), static_cast<QWidget *>(text), static_cast<QWidget *>(plain),
                           static_cast<QWidget *>(button)})
            layout->addWidget(w);
        window.show();
        // A control gets the keyboard focus once its window is active, so the test waits for that
        // before setting any.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        line->setFocus();
        // The cursor is put in the middle so that a selection running from the cursor would miss
        // the first two characters.
        line->setCursorPosition(2);
        // The focus may arrive a little after setFocus(), so this check retries until it does or
        // time runs out.
        QTRY_COMPARE(QApplication::focusWidget(), line);
        startup::selectAllText();
        QCOMPARE(line->selectedText(), QStringLiteral("12,5"));
        QCOMPARE(line->selectionStart(), 0);

        text->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), text);
        startup::selectAllText();
        // QTextCursor returns a paragraph break as U+2029 and not as a newline, though the text
        // was set with one.
        QCOMPARE(text->textCursor().selectedText(), QStringLiteral("первая\u2029вторая"));

        plain->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), plain);
        startup::selectAllText();
        QCOMPARE(plain->textCursor().selectedText(), QStringLiteral("строка"));

        // Another control is left alone, and so are the text boxes that lost the focus.
        line->deselect();
        // The line edit's selection from the first step was cleared just before. If it is selected
        // again afterwards, the call reached a control without the focus.
        button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button);
        startup::selectAllText();
        QVERIFY(!line->hasSelectedText());
    }
};

// Checks guarded() from both sides: an action that finishes returns true with no box, and one that
// throws returns false with exactly one.
class ActionGuardTest : public QObject {
    Q_OBJECT
private slots:
    void successShowsNothing()
    {
        platform::RecordingDialogs dialogs;
        bool ran = false;
        QVERIFY(guarded(dialogs, [&] { ran = true; }));
        QVERIFY(ran);
        QVERIFY(dialogs.boxes.isEmpty());
    }

    // The kind picks what the action throws. The first three carry their own message, which must
    // be shown unchanged; the last is not an exception class at all and gets a general text.
    void errorsAreShownAndEndTheAction_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("engine") << 0 << "Нет текущей записи";
        QTest::newRow("setting") << 1 << "Неверное значение настройки Calc\\GlobalNac: \"x\"";
        QTest::newRow("conversion") << 2 << "Неверный ключ: \"abc\"";
        QTest::newRow("other") << 3 << "Непредвиденная ошибка";
    }
    void errorsAreShownAndEndTheAction()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        platform::RecordingDialogs dialogs;
        bool after = false;
        const bool ok = guarded(dialogs, [&] {
            // Cases 0 and 1 need no break because the throw leaves the switch.
            switch (kind) {
            case 0:
                throw data::EngineError(3021, QStringLiteral("Нет текущей записи"));
            case 1:
                throw SettingTypeError(QStringLiteral("Calc"), QStringLiteral("GlobalNac"), QStringLiteral("x"));
            case 2:
                // A real failure instead of a throw written here: abc has a prefix but no group.
                // If it did not throw, the break would lead to after = true and the test would
                // fail.
                firstKeyGroup(QStringLiteral("abc"));
                break;
            default:
                throw 42;
            }
            after = true;
        });
        QVERIFY(!ok);
        // Shows that the action ended at the throw and was not resumed after the box.
        QVERIFY(!after);
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.last().text, text);
        QCOMPARE(dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(dialogs.last().icon, platform::Icon::Critical);
    }
};

NORVENA_TEST(KeysTest)
NORVENA_TEST(HelpersTest)
NORVENA_TEST(ActionGuardTest)
#include "test_keys_helpers.moc"
