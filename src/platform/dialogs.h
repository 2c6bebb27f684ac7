#pragma once
// Message and input boxes. Every box the program shows goes through this interface,
// so that tests can record exact texts and answer from a queue.
#include <QList>
#include <QQueue>
#include <QString>
#include <optional>

class QTranslator;

namespace platform {

enum class Icon { None, Information, Question, Warning, Critical };

enum class Button { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, Retry = 16, Abort = 32, Ignore = 64 };

// Combinations offered by message boxes.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// The title boxes carry when their caller gives none.
inline const QString kAppTitle = QStringLiteral("Калькуляция");

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a message box and returns the button pressed.
    virtual Button message(const QString &text, const QString &title = kAppTitle, Icon icon = Icon::None,
                           Buttons buttons = Buttons::Ok, Button defaultButton = Button::None) = 0;
    // Shows an input box; std::nullopt when the user cancels.
    virtual std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // An input box whose text is not shown as typed (a password); std::nullopt when the user cancels.
    virtual std::optional<QString> secret(const QString &prompt, const QString &title)
    {
        return input(prompt, title, QString());
    }

    // Shorthand for an informational box with only OK.
    void info(const QString &text, const QString &title = kAppTitle) { message(text, title, Icon::None, Buttons::Ok); }
};

// The one report that names where a failure happened: a critical box titled "Норвена" whose four
// lines are the message, the module, the procedure and "Код: " + number.
void reportError(Dialogs &dialogs, const QString &message, const QString &module, const QString &procedure, int number);

// Qt's own texts in Russian, so that standard buttons read "Да", "Нет", "Отмена". The translator belongs to
// the application; nullptr when the translation is not installed on this machine.
QTranslator *installRussianQtTexts();

// Records every box and answers from queues; used by tests.
class RecordingDialogs : public Dialogs {
public:
    struct Box {
        enum Kind { Message, Input } kind = Message;
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        QString defaultText;
    };
    QList<Box> boxes;
    QQueue<Button> answers;                // for message(); empty -> the default, else the first button
    QQueue<std::optional<QString>> inputs; // for input(); empty -> cancelled

    Button message(const QString &text, const QString &title, Icon icon, Buttons buttons,
                   Button defaultButton) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;

    // Texts of all message boxes shown so far.
    QStringList texts() const;
    const Box &last() const { return boxes.last(); }
    void clear()
    {
        boxes.clear();
        answers.clear();
        inputs.clear();
    }
};

} // namespace platform
