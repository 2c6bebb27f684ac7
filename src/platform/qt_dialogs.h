#pragma once
// The real message and input boxes of the windowed program (QMessageBox / QInputDialog).
#include "platform/dialogs.h"

class QWidget;

namespace platform {

// Real boxes on screen (QMessageBox / QInputDialog), parented to the given widget.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    Button message(const QString &text, const QString &title, Icon icon, Buttons buttons,
                   Button defaultButton) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> secret(const QString &prompt, const QString &title) override;

private:
    QWidget *m_parent;
};

} // namespace platform
