// A dish base as large as the biggest collections, in the menu window: opening reads the catalogue only, the
// base's dishes are read when it is first selected, and they are searched and added like any other.
#include "window_controls.h"
#include "menu/menu_window.h"
#include "menu_data.h"
#include "test_runner.h"
#include "tree_nodes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

using testing::Node;

// One slot runs the whole way, from opening through reading and searching to adding, once for each
// size. The sizes lie on both sides of the four-digit limit: 9999 is the last number that fits and
// 12345 needs a fifth digit.
class LargeBaseWindowTest : public QObject {
    Q_OBJECT

private slots:
    void largeBaseInTheWindow_data()
    {
        QTest::addColumn<int>("dishes");
        QTest::newRow("9999") << 9999;
        QTest::newRow("12345") << 12345;
    }
    void largeBaseInTheWindow()
    {
        QFETCH(int, dishes);
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Большой сборник"), QStringLiteral("bl_big"));
        // The recursive query creates all dishes in one statement, numbered from 1 up to the given
        // size.
        d.exec(3, QStringLiteral("INSERT INTO bl_big (l1, l2, l13, l15) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                                 "SELECT n + 1 FROM c WHERE n < %1) SELECT 'Блюдо ' || n, '200', '0', 'bld' FROM c")
                      .arg(dishes));
        // Only dish 777 gets a product, because a dish without products cannot be added. Its 50 at
        // a price of 0.1 make the 5,00 expected at the end.
        d.product(QStringLiteral("bl_big"), QStringLiteral("Блюдо 777"), 1, QStringLiteral("50"), QStringLiteral("40"),
                  QStringLiteral("Свёкла"));
        d.productRecord(1, QStringLiteral("Свёкла"));
        d.price(1, 0.1);
        d.pointOfSale(QStringLiteral("Столовая"));
        menu::MenuWindow w(d.ctx);
        w.resize(800, 500);
        w.show();
        // A widget can hold the focus only in the active window, and the search below needs it.
        QApplication::setActiveWindow(&w);
        menu::TreeView *trvBl = w.recipeTree();
        const Node base = testing::baseNode(trvBl, 1);
        QCOMPARE(base.childCount(), 0); // opening read the catalogue only

        testing::select(trvBl, base);
        QCOMPARE(base.childCount(), dishes);
        QVERIFY(!base.isExpanded());
        base.setExpanded(true);
        QCoreApplication::processEvents();
        QCOMPARE(base.child(0).text(), QStringLiteral("Блюдо 1     [200]"));
        // The dishes are sorted as text, so 9999 comes last in both sizes: "12345" sorts before it
        // by its first digit.
        QCOMPARE(base.child(dishes - 1).text(), QStringLiteral("Блюдо 9999     [200]"));

        // Found by typing, and added.
        trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return trvBl->hasFocus(); }));
        for (QChar c : QStringLiteral("блюдо 777")) {
            // The character travels as text with key code 0, so the search has to go by the text.
            // Typing in lower case also shows that case is ignored.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(trvBl, &press);
        }
        QCOMPARE(testing::selectedNode(trvBl).text(), QStringLiteral("Блюдо 777     [200]"));
        // Reaching a dish by typing reads its products just as a click would.
        QCOMPARE(testing::selectedNode(trvBl).childCount(), 1);
        testing::select(w.menuTree(), testing::variantNode(w.menuTree(), 1));
        w.addSelectedDish();
        QVERIFY2(d.dialogs.boxes.isEmpty(), qPrintable(d.dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(testing::selectedNode(w.menuTree()).text(), QStringLiteral("Блюдо 777 [5,00] [200]"));
    }
};

NORVENA_TEST(LargeBaseWindowTest)
NORVENA_SERVER_TEST(LargeBaseWindowTest)
#include "test_large_base_window.moc"
