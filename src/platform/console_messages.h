#pragma once
// The dialogs of a program without a window: every box becomes one line on a text stream (stderr), and
// nothing waits for an answer. A question gets its safe answer (No, Cancel, Abort), which the line names.
#include "platform/dialogs.h"

#include <QTextStream>

namespace platform {

class ConsoleDialogs : public Dialogs {
public:
    explicit ConsoleDialogs(QTextStream &stream) : m_stream(stream) {}

    Button message(const QString &text, const QString &title, Icon icon, Buttons buttons,
                   Button defaultButton) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;

    // Boxes shown so far, and those of them with a warning or critical icon.
    int messageCount() const { return m_messages; }
    int errorCount() const { return m_errors; }

    // The box's text on one line: its lines joined by "; ", empty lines left out.
    static QString oneLine(const QString &text);
    // The answer a box without a user gets: the one that changes nothing.
    static Button safeAnswer(Buttons buttons);

private:
    QTextStream &m_stream;
    int m_messages = 0;
    int m_errors = 0;
};

} // namespace platform
