/*
 * Checks a popup menu whose items are addressed by number. Each test builds a PopupMenu on a bare
 * QWidget, and those that need items add them with addItem, whose returned number is what trigger,
 * action and setEnabled take later. The menu is not opened on screen: trigger and hover are called
 * directly, and QSignalSpy records the signals they cause.
 */
#include "platform/popup_menu.h"
#include "test_runner.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

class PopupMenuTest : public QObject {
    Q_OBJECT
private slots:
    // Items, separators and sub-items share one numbering in the order they are added.
    void numbering()
    {
        QWidget owner;
        platform::PopupMenu p(&owner);
        QCOMPARE(p.addItem("&Сохранить", "Сохранить меню в базу"), 1);
        QCOMPARE(p.addItem("&Экспорт меню", "Экспорт меню"), 2);
        // The third argument is the number of the parent item: 2 puts this item and the next into
        // a submenu of item 2.
        QCOMPARE(p.addItem("&Excel", "в Excel", 2), 3);
        QCOMPARE(p.addItem("&Word", "в Word", 2, false), 4);
        // The text "-" makes a separator, which uses up number 5.
        QCOMPARE(p.addItem("-"), 5);
        QCOMPARE(p.addItem("Корректировка цены", {}, 0, false, "CorPrice"), 6);
        QCOMPARE(p.count(), 6);
        QVERIFY(p.isSeparator(5));
        QCOMPARE(p.numberOfKey("CorPrice"), 6);
        // Numbers start at 1, so 0 can stand for an unknown key.
        QCOMPARE(p.numberOfKey("none"), 0);
        QCOMPARE(p.helpText(3), QStringLiteral("в Excel"));
        QVERIFY(!p.isEnabled(4));
        QVERIFY(p.action(2)->menu()); // item 2 opens items 3 and 4
        QCOMPARE(p.action(2)->menu()->actions().size(), 2);
        // The top level holds items 1, 2, 5 and 6.
        QCOMPARE(p.menu()->actions().size(), 4);
    }

    void clicksReportNumbers()
    {
        QWidget owner;
        platform::PopupMenu p(&owner);
        p.addItem("A");
        p.addItem("B");
        p.addItem("B1", {}, 2);
        p.addItem("C", {}, 0, false);
        QSignalSpy spy(&p, &platform::PopupMenu::clicked);
        p.trigger(3);
        p.trigger(1);
        p.trigger(2); // opens a submenu: no command
        p.trigger(4); // disabled
        // Of four triggers only items 3 and 1 report, in the order of the calls.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), 3);
        QCOMPARE(spy.at(1).at(0).toInt(), 1);
        p.setEnabled(4, true);
        p.trigger(4);
        QCOMPARE(spy.size(), 3);
    }

    void helpTextOnHover()
    {
        QWidget owner;
        platform::PopupMenu p(&owner);
        p.addItem("&Очистить", "Очистить составленное меню");
        QSignalSpy spy(&p, &platform::PopupMenu::helpTextShown);
        p.action(1)->hover();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Очистить составленное меню"));
        QCOMPARE(p.action(1)->statusTip(), QStringLiteral("Очистить составленное меню"));
    }

    void lookSwitches()
    {
        QWidget owner;
        platform::PopupMenu p(&owner);
        QVERIFY(p.menu()->styleSheet().isEmpty());
        p.setOfficeXpStyle(true);
        QVERIFY(p.officeXpStyle());
        QVERIFY(!p.menu()->styleSheet().isEmpty());
        p.setOfficeXpStyle(false);
        QVERIFY(p.menu()->styleSheet().isEmpty());
    }
};

NORVENA_TEST(PopupMenuTest)
#include "test_popup_menu.moc"
