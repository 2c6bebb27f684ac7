/*
 * Shows modal Qt boxes and translates between the program's own button and icon enums and Qt's. A
 * message goes out through the two toQt overloads and its result comes back through fromQt, so
 * callers never handle Qt button codes. The two text prompts return an optional instead, with
 * nullopt standing for a dismissed box.
 */
#include "platform/qt_dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace platform {

namespace {
QMessageBox::StandardButtons toQt(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // Reached only by a value outside the cases above; the box then still has a button to close
    // it.
    return QMessageBox::Ok;
}

QMessageBox::StandardButton toQt(Button b)
{
    switch (b) {
    case Button::Ok:
        return QMessageBox::Ok;
    case Button::Cancel:
        return QMessageBox::Cancel;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    case Button::Retry:
        return QMessageBox::Retry;
    case Button::Abort:
        return QMessageBox::Abort;
    case Button::Ignore:
        return QMessageBox::Ignore;
    case Button::None:
        break;
    }
    return QMessageBox::NoButton;
}

Button fromQt(int b)
{
    switch (b) {
    case QMessageBox::Ok:
        return Button::Ok;
    case QMessageBox::Cancel:
        return Button::Cancel;
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    case QMessageBox::Retry:
        return Button::Retry;
    case QMessageBox::Abort:
        return Button::Abort;
    case QMessageBox::Ignore:
        return Button::Ignore;
    // A code with no counterpart in Button counts as Cancel, so it is never taken for consent.
    default:
        return Button::Cancel;
    }
}

} // namespace

Button QtDialogs::message(const QString &text, const QString &title, Icon icon, Buttons buttons, Button defaultButton)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    // The stored texts separate lines with carriage returns.
    QString shown = text;
    // The pair must be replaced first: turning lone "\r" into "\n" first would make "a\r\nb" into
    // "a\n\nb", with an extra blank line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // The buttons must exist before the default is chosen, since setDefaultButton looks the button
    // up among those already added and ignores one that is absent.
    box.setStandardButtons(toQt(buttons));
    // With None, Qt picks the default button itself.
    if (defaultButton != Button::None)
        box.setDefaultButton(toQt(defaultButton));
    return fromQt(box.exec());
}

std::optional<QString> QtDialogs::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    QString value = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Only ok tells a cancelled box from an empty answer: confirming an empty field returns an
    // engaged, empty string.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> QtDialogs::secret(const QString &prompt, const QString &title)
{
    bool ok = false;
    // The typed characters are masked and the field starts empty; cancelling gives nullopt, as in
    // input().
    QString value = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace platform
