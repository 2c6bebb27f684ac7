// The dialogs of a run without a window: one line a box on the stream, the answer that changes nothing.
#include "platform/console_messages.h"
#include "test_runner.h"

#include <QTest>

using platform::Button;
using platform::Buttons;
using platform::ConsoleDialogs;
using platform::Icon;

// Test data columns carry their values inside QVariant, so these types are made known to the
// meta-type system. The declarations must stand at global scope, ahead of the first addColumn or
// QFETCH that uses them.
Q_DECLARE_METATYPE(platform::Buttons)
Q_DECLARE_METATYPE(platform::Button)
Q_DECLARE_METATYPE(platform::Icon)

class ConsoleMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void oneLinePerBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QString>("line");
        QTest::addColumn<Button>("answer");
        QTest::addColumn<int>("errors");
        QTest::newRow("information") << QStringLiteral("В меню: Банкетное меню\nнет рецептур") << Icon::Information
                                     << Buttons::Ok << QStringLiteral("В меню: Банкетное меню; нет рецептур")
                                     << Button::Ok << 0;
        // Bare carriage returns split the text just as "\n" does in the row above, and the pieces
        // are joined with "; ". Critical raises the error count to 1, while Information leaves it
        // at 0.
        QTest::newRow("error report") << QStringLiteral("Нет шаблона калькуляции\rfrmMenu\rPreview_Calc\rКод: 0")
                                      << Icon::Critical << Buttons::Ok
                                      << QStringLiteral("Нет шаблона калькуляции; frmMenu; Preview_Calc; Код: 0")
                                      << Button::Ok << 1;
        // "\r\n\r\n" gives empty pieces, which are dropped, and the spaces around the second word
        // are trimmed, so two pieces remain. A Warning counts as an error too.
        QTest::newRow("empty lines left out") << QStringLiteral("Ошибка\r\n\r\n  второе  ") << Icon::Warning
                                              << Buttons::Ok << QStringLiteral("Ошибка; второе") << Button::Ok << 1;
        // With more than one button to choose from, the assumed answer is added in brackets at the
        // end of the line. The full stop of the second piece stays, hence ".;" in the expected
        // text.
        QTest::newRow("yes/no") << QStringLiteral("Основное меню на 22.12.2026\n уже существует в базе.\n Удалить его?")
                                << Icon::Question << Buttons::YesNo
                                << QStringLiteral("Основное меню на 22.12.2026; уже существует в базе.; Удалить его? "
                                                  "(ответ без окна: Нет)")
                                << Button::No << 0;
        // No and Cancel are both on offer here, and Cancel wins because it leaves everything as it
        // was.
        QTest::newRow("yes/no/cancel") << QStringLiteral("Сохранить?") << Icon::Question << Buttons::YesNoCancel
                                       << QStringLiteral("Сохранить? (ответ без окна: Отмена)") << Button::Cancel << 0;
        QTest::newRow("ok/cancel") << QStringLiteral("Продолжить?") << Icon::None << Buttons::OkCancel
                                   << QStringLiteral("Продолжить? (ответ без окна: Отмена)") << Button::Cancel << 0;
        QTest::newRow("retry/cancel") << QStringLiteral("Повторить?") << Icon::Warning << Buttons::RetryCancel
                                      << QStringLiteral("Повторить? (ответ без окна: Отмена)") << Button::Cancel << 1;
        // This set has neither No nor Cancel, so the answer is Abort.
        QTest::newRow("abort/retry/ignore") << QStringLiteral("Сбой") << Icon::Critical << Buttons::AbortRetryIgnore
                                            << QStringLiteral("Сбой (ответ без окна: Прервать)") << Button::Abort << 1;
    }
    void oneLinePerBox()
    {
        QFETCH(QString, text);
        QFETCH(Icon, icon);
        QFETCH(Buttons, buttons);
        QFETCH(QString, line);
        QFETCH(Button, answer);
        QFETCH(int, errors);
        QString written;
        QTextStream stream(&written);
        ConsoleDialogs dialogs(stream);
        // Button::Yes is handed over as the default in every row, yet no row expects it back: the
        // default must not decide the answer. The title is passed as well but has no place in the
        // expected line.
        QCOMPARE(dialogs.message(text, QStringLiteral("Меню"), icon, buttons, Button::Yes), answer);
        stream.flush();
        // Comparing the whole string, with its single newline, also proves that no second line was
        // written.
        QCOMPARE(written, line + QLatin1Char('\n'));
        QCOMPARE(dialogs.messageCount(), 1);
        QCOMPARE(dialogs.errorCount(), errors);
    }

    void inputIsCancelled()
    {
        QString written;
        QTextStream stream(&written);
        ConsoleDialogs dialogs(stream);
        // The suggested text must not come back as if the user had accepted it. An empty optional
        // means cancelled, which differs from an optional holding an empty string.
        QCOMPARE(dialogs.input(QStringLiteral("Новое имя:"), QStringLiteral("Меню"), QStringLiteral("А")),
                 std::optional<QString>());
        stream.flush();
        QCOMPARE(written, QStringLiteral("Новое имя: (ответ без окна: отмена)\n"));
    }
};

NORVENA_TEST(ConsoleMessagesTest)
#include "test_console_messages.moc"
