#include "menu/frm_menu.h"
#include "menu_data.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

using platform::TreeNode;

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
        d.ctx.today = [] { return QDate(2024, 3, 10); };

        menu::frmMenu w(d.ctx);
        QVERIFY2(d.dialogs.boxes.isEmpty(), qPrintable(d.dialogs.texts().join(QLatin1Char('|'))));
        platform::KeyedTree *trvBl = w.recipeTree();
        platform::KeyedTree *trvMenu = w.menuTree();
        QCOMPARE(trvBl->firstNode().childCount(), 2);

        const TreeNode mains = trvBl->node(QStringLiteral("bbl00010002"));
        trvBl->setSelectedNode(mains);
        QVERIFY(mains.childCount() > 0);
        TreeNode cutlets;
        for (int i = 0; i < mains.childCount(); ++i)
            if (mains.child(i).text() == QStringLiteral("Котлеты рубленые из говядины     [150/50]"))
                cutlets = mains.child(i);
        QVERIFY(!cutlets.isNull());
        trvBl->setSelectedNode(cutlets);
        QVERIFY(cutlets.childCount() > 0);

        trvMenu->setSelectedNode(trvMenu->node(QStringLiteral("mmn0001")));
        w.cmdAdd_Click();
        const QList<model::DishEntry> &ration = d.ctx.menu.variant(1).dishes;
        QCOMPARE(ration.size(), 1);
        QCOMPARE(ration[0].output, QStringLiteral("200"));
        QVERIFY(d.ctx.menu.dishCost(1) > 0);
        const TreeNode dish = trvMenu->node(QStringLiteral("blu00010001"));
        QVERIFY(dish.text().startsWith(QStringLiteral("Котлеты рубленые из говядины [")));
        QVERIFY(dish.text().endsWith(QStringLiteral("] [200]")));
        QCOMPARE(trvMenu->node(QStringLiteral("smn00010001")).text(), mains.text());
        QVERIFY(!w.findChild<QComboBox *>(QStringLiteral("cboReal"))->isEnabled());

        // The demo's drink without product rows is refused and changes nothing.
        d.dialogs.clear();
        const TreeNode soups = trvBl->node(QStringLiteral("bbl00010001"));
        trvBl->setSelectedNode(soups);
        for (int i = 0; i < soups.childCount(); ++i)
            if (soups.child(i).text().startsWith(QStringLiteral("Морс клюквенный     [")))
                trvBl->setSelectedNode(soups.child(i));
        QVERIFY(trvBl->selectedNode().text().startsWith(QStringLiteral("Морс")));
        w.cmdAdd_Click();
        QCOMPARE(d.dialogs.texts(), QStringList{QStringLiteral("В блюде нет продуктов!\nДобавление невозможно")});
        QCOMPARE(d.ctx.menu.dishCount(), 1);
        QCOMPARE(trvMenu->selectedNode(), trvMenu->node(QStringLiteral("blu00010001")));
    }
};

NORVENA_TEST(TestMenuOnDemoData)
NORVENA_SERVER_TEST(TestMenuOnDemoData)
#include "test_menu_demo.moc"
