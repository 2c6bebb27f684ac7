// The two look switches of a popup menu.
#include "platform/popup_look.h"
#include "test_runner.h"

#include <QMenu>
#include <QTest>

class PopupLookTest : public QObject {
    Q_OBJECT

private slots:
    void lookSwitches()
    {
        QMenu menu;
        QVERIFY(menu.styleSheet().isEmpty());
        // The first switch is the Office XP style, the second the gradient highlight.
        platform::setPopupLook(&menu, true, false);
        QVERIFY(platform::hasOfficeXpStyle(&menu));
        QVERIFY(!platform::hasGradientHighlight(&menu));
        QVERIFY(!menu.styleSheet().isEmpty());
        const QString xp = menu.styleSheet();
        platform::setPopupLook(&menu, true, true);
        QVERIFY(platform::hasGradientHighlight(&menu));
        // The gradient part is appended: the sheet still begins with the XP text and has grown.
        QVERIFY(menu.styleSheet().startsWith(xp) && menu.styleSheet() != xp);
        platform::setPopupLook(&menu, false, false);
        QVERIFY(!platform::hasOfficeXpStyle(&menu));
        // The same menu is reused, so an empty sheet shows that a call replaces the earlier look.
        QVERIFY(menu.styleSheet().isEmpty());
    }
};

NORVENA_TEST(PopupLookTest)
#include "test_popup_look.moc"
