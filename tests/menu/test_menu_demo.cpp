/*
 * Carries one request through the menu window on the demo data, from opening to a dish in the
 * menu. The databases, variants and date are prepared first, because the window is built from that
 * context. Selecting in the recipe tree reads the next level, selecting in the menu tree names the
 * target, and adding joins the two. The outcome is checked in the menu model and in the tree, and
 * then a dish without products must leave both as they were.
 */
#include "menu/menu_window.h"
#include "menu_data.h"
#include "model/menu_model.h"
#include "test_runner.h"
#include "tree_nodes.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

using testing::Node;

// The road of a request on the demo kitchen: open the window, open a base, pick a dish, add it.
class TestMenuOnDemoData : public QObject {
    Q_OBJECT

private slots:
    void composeAMenu()
    {
        testing::TestContext d;
        d.openDatabases();
        d.loadDemoData();
        d.ctx.menuVariants = {QStringLiteral("Основное"), QStringLiteral("Диетическое")};
        // A fixed day keeps the result independent of when the test runs.
        d.ctx.today = [] { return QDate(2024, 3, 10); };

        menu::MenuWindow w(d.ctx);
        QVERIFY2(d.dialogs.boxes.isEmpty(), qPrintable(d.dialogs.texts().join(QLatin1Char('|'))));
        menu::TreeView *trvBl = w.recipeTree();
        menu::TreeView *trvMenu = w.menuTree();
        QCOMPARE(testing::recipeRoot(trvBl).childCount(), 2);

        const Node mains = testing::baseNode(trvBl, 2);
        testing::select(trvBl, mains);
        QVERIFY(mains.childCount() > 0);
        const Node cutlets = mains.childStartingWith(QStringLiteral("Котлеты рубленые из говядины     [150/50]"));
        QVERIFY(!cutlets.isNull());
        testing::select(trvBl, cutlets);
        QVERIFY(cutlets.childCount() > 0);

        testing::select(trvMenu, testing::variantNode(trvMenu, 1));
        w.addSelectedDish();
        // This is a reference into the menu and not a copy, so it shows the state after the add.
        const QList<model::DishEntry> &ration = d.ctx.menu.variant(1).dishes;
        QCOMPARE(ration.size(), 1);
        // The recipe's 150/50 is added up to 200, as no other output was entered.
        QCOMPARE(ration[0].output, QStringLiteral("200"));
        QVERIFY(d.ctx.menu.dishCost(1) > 0);
        const Node group = testing::variantNode(trvMenu, 1).child(0);
        QCOMPARE(group.text(), mains.text());
        const Node dish = group.child(0);
        // Only the name and the output are compared; the price between them depends on the demo
        // prices.
        QVERIFY(dish.text().startsWith(QStringLiteral("Котлеты рубленые из говядины [")));
        QVERIFY(dish.text().endsWith(QStringLiteral("] [200]")));
        QVERIFY(!w.findChild<QComboBox *>(QStringLiteral("cboReal"))->isEnabled());

        // The demo's drink without product rows is refused and changes nothing.
        d.dialogs.clear();
        const Node soups = testing::baseNode(trvBl, 1);
        testing::select(trvBl, soups);
        // The text searched for ends at the bracket, so the drink is found whatever its output is.
        testing::select(trvBl, soups.childStartingWith(QStringLiteral("Морс клюквенный     [")));
        QVERIFY(testing::selectedNode(trvBl).text().startsWith(QStringLiteral("Морс")));
        w.addSelectedDish();
        QCOMPARE(d.dialogs.texts(), QStringList{QStringLiteral("В блюде нет продуктов!\nДобавление невозможно")});
        QCOMPARE(d.ctx.menu.dishCount(), 1);
        // The dish added before is still selected, so the refused add had a valid target and moved
        // nothing.
        QCOMPARE(testing::selectedNode(trvMenu), testing::variantNode(trvMenu, 1).child(0).child(0));
    }
};

NORVENA_TEST(TestMenuOnDemoData)
NORVENA_SERVER_TEST(TestMenuOnDemoData)
#include "test_menu_demo.moc"
