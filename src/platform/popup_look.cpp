/*
 * Builds a menu's style sheet from two switches and records both as dynamic properties on the
 * menu, where the two readers find them.
 */
#include "platform/popup_look.h"

#include <QMenu>

namespace platform {

namespace {
const char *const kOfficeXp = "officeXpStyle";
const char *const kGradient = "gradientHighlight";
} // namespace

void setPopupLook(QMenu *menu, bool officeXpStyle, bool gradientHighlight)
{
    QString css;
    if (officeXpStyle)
        css += QStringLiteral("QMenu { border: 1px solid #7a8a99; background: #fcfcfc; }"
                              "QMenu::item { padding: 3px 24px 3px 24px; }"
                              "QMenu::item:selected { border: 1px solid #316ac5; background: #c1d2ee; color: black; }");
    // Comes second so that, with both switches on, its background wins over the Office XP one for
    // the same selector, while that rule's border stays.
    if (gradientHighlight)
        css += QStringLiteral("QMenu::item:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                              "stop:0 #e3edfb, stop:1 #9fbbe8); color: black; }");
    menu->setStyleSheet(css);
    menu->setProperty(kOfficeXp, officeXpStyle);
    menu->setProperty(kGradient, gradientHighlight);
}

bool hasOfficeXpStyle(const QMenu *menu)
{
    // A menu never given a look lacks the property, which reads as false.
    return menu->property(kOfficeXp).toBool();
}

bool hasGradientHighlight(const QMenu *menu)
{
    return menu->property(kGradient).toBool();
}

} // namespace platform
