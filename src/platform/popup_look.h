#pragma once
// The two look switches the windows keep in their settings for their popup menus: an Office XP look (a
// framed menu, the highlighted item framed) and a gradient highlight. Given to a QMenu as its style sheet;
// the menu keeps which switches it has on.
class QMenu;

namespace platform {

void setPopupLook(QMenu *menu, bool officeXpStyle, bool gradientHighlight);
bool hasOfficeXpStyle(const QMenu *menu);
bool hasGradientHighlight(const QMenu *menu);

} // namespace platform
