/*
 * Selects the whole content of the text entry that has the keyboard focus; with no focus or
 * another widget, the casts give null and nothing happens.
 */
#include "startup/helpers_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace startup {

void selectAllText()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setSelection(0, int(line->text().size()));
    else if (auto *edit = qobject_cast<QTextEdit *>(w))
        edit->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        plain->selectAll();
}

} // namespace startup
