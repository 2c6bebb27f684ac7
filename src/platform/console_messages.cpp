/*
 * Answers every box without waiting: the text is flattened to one line and written to the stream,
 * and the caller gets the least committing button. message() takes the answer from safeAnswer()
 * before building the line, so the text names exactly what is returned. Both calls share the
 * message counter; only critical and warning boxes also raise the error counter.
 */
#include "platform/console_messages.h"

#include <QRegularExpression>

namespace platform {

QString ConsoleDialogs::oneLine(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    QStringList parts;
    // Splitting and trimming drops blank lines: "A\r\n\r\n B " becomes "A; B", and a text of
    // blanks becomes an empty string.
    for (const QString &part : text.split(breaks)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts.join(QStringLiteral("; "));
}

Button ConsoleDialogs::safeAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Button::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Button::Cancel;
    case Buttons::YesNo:
        return Button::No;
    case Buttons::AbortRetryIgnore:
        return Button::Abort;
    }
    return Button::Cancel;
}

namespace {
QString answerText(Button b)
{
    switch (b) {
    case Button::Cancel:
        return QStringLiteral("Отмена");
    case Button::No:
        return QStringLiteral("Нет");
    case Button::Abort:
        return QStringLiteral("Прервать");
    default:
        return QString();
    }
}
} // namespace

Button ConsoleDialogs::message(const QString &text, const QString &, Icon icon, Buttons buttons, Button)
{
    ++m_messages;
    if (icon == Icon::Critical || icon == Icon::Warning)
        ++m_errors;
    const Button answer = safeAnswer(buttons);
    QString line = oneLine(text);
    // A box with only OK decides nothing, so its line names no answer.
    if (buttons != Buttons::Ok)
        line += QStringLiteral(" (ответ без окна: %1)").arg(answerText(answer));
    m_stream << line << Qt::endl;
    return answer;
}

std::optional<QString> ConsoleDialogs::input(const QString &prompt, const QString &, const QString &)
{
    ++m_messages;
    m_stream << oneLine(prompt) << QStringLiteral(" (ответ без окна: отмена)") << Qt::endl;
    return std::nullopt;
}

} // namespace platform
