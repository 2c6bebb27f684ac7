/*
 * Holds the parts of the dialog layer that need no window: the error report sent through whatever
 * Dialogs it is given, the loading of Qt's translation, and the recording dialogs, which log each
 * box before choosing its answer.
 */
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

void reportError(Dialogs &dialogs, const QString &message, const QString &module, const QString &procedure, int number)
{
    // The four parts are separated by carriage returns, not line feeds, so a comparison with the
    // exact text must use the same character.
    const QString text = message + QLatin1Char('\r') + module + QLatin1Char('\r') + procedure + QLatin1Char('\r') +
                         QStringLiteral("Код: ") + QString::number(number);
    dialogs.message(text, QStringLiteral("Норвена"), Icon::Critical, Buttons::Ok);
}

QTranslator *installRussianQtTexts()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator already belongs to the application, so without this delete a failed load
        // would leave it there until exit.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

namespace {
Button firstButton(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Button::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Button::Yes;
    case Buttons::RetryCancel:
        return Button::Retry;
    case Buttons::AbortRetryIgnore:
        return Button::Abort;
    }
    return Button::Ok;
}
} // namespace

Button RecordingDialogs::message(const QString &text, const QString &title, Icon icon, Buttons buttons,
                                 Button defaultButton)
{
    boxes.append(Box{Box::Message, text, title, icon, buttons, {}});
    // Queued answers come first and are not checked against the buttons offered. With an empty
    // queue and no default, a YesNo box returns Yes.
    if (!answers.isEmpty())
        return answers.dequeue();
    return defaultButton != Button::None ? defaultButton : firstButton(buttons);
}

std::optional<QString> RecordingDialogs::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    boxes.append(Box{Box::Input, prompt, title, Icon::None, Buttons::OkCancel, defaultText});
    // A queued nullopt plays a cancel, the same result as an empty queue.
    if (!inputs.isEmpty())
        return inputs.dequeue();
    return std::nullopt;
}

QStringList RecordingDialogs::texts() const
{
    QStringList out;
    for (const Box &b : boxes)
        out << b.text;
    return out;
}

} // namespace platform
