#pragma once
// The actions of the deliveries windows: each one the window's own (its key acts inside the window), its
// body run through the action guard, and found again by its object name.
#include "platform/dialogs.h"
#include "startup/action_guard.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <functional>

namespace deliveries {

inline QAction *addWindowAction(QWidget &window, QList<QAction *> &actions, platform::Dialogs &dialogs,
                                const QString &text, const QString &name, const QKeySequence &key,
                                std::function<void()> body)
{
    auto *a = new QAction(text, &window);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    window.addAction(a);
    QObject::connect(a, &QAction::triggered, &window,
                     [&dialogs, body = std::move(body)] { startup::guarded(dialogs, body); });
    actions << a;
    return a;
}

inline QAction *windowAction(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *a : actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

} // namespace deliveries
