#include "platform/calendar_language.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>

namespace platform {

namespace {

class RussianCalendars : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A date box makes its calendar when it first opens it; it is polished before it shows.
        if (event->type() == QEvent::Polish)
            if (auto *calendar = qobject_cast<QCalendarWidget *>(watched);
                calendar && calendar->locale().language() != QLocale::Russian)
                calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        return false;
    }
};

} // namespace

void installRussianCalendars()
{
    // The filter is known by its name: the class has no meta-object of its own to be found by.
    const QString name = QStringLiteral("russianCalendars");
    if (!qApp || qApp->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new RussianCalendars(qApp);
    filter->setObjectName(name);
    qApp->installEventFilter(filter);
}

} // namespace platform
