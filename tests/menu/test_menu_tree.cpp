#include "dish_builder.h"
#include "menu/menu_error.h"
#include "menu/menu_tree.h"
#include "model/menu_model.h"
#include "platform/dialogs.h"
#include "test_runner.h"

#include <QTest>

using namespace menu;

namespace {

// Appends a dish to variant v the way adding does: a new slot with its lines, an entry naming it.
int addDish(model::MenuModel &m, int v, const QString &name, const QString &base, const QList<double> &costs,
            double sv = 0, const QString &out = QStringLiteral("200"))
{
    QList<testing::ProductLine> lines;
    for (double en : costs)
        lines.append(testing::ProductLine{0, QString(), QString(), 0, 0, en});
    return testing::addDish(m, v, {name, base, out, sv, QString()}, lines);
}

QStringList keysOf(const MenuTreeItems &t)
{
    QStringList keys;
    for (const MenuTreeItem &i : t.items)
        keys << i.key + QLatin1Char('<') + i.parentKey;
    return keys;
}

QStringList dishesOf(const model::MenuModel &m, int v)
{
    QStringList out;
    for (const model::DishEntry &e : m.variant(v).dishes)
        out << e.name + QLatin1Char('#') + QString::number(e.id);
    return out;
}

const QString kRecipes = QStringLiteral("Сборник рецептур");
const QString kDiet = QStringLiteral("Диетические блюда");

} // namespace

class TestMenuTree : public QObject {
    Q_OBJECT

private slots:
    void keysAndTexts()
    {
        platform::RecordingDialogs dialogs;
        QCOMPARE(variantKey(dialogs, 2), QStringLiteral("mmn0002"));
        QCOMPARE(groupKey(dialogs, 2, 1), QStringLiteral("smn00020001"));
        QCOMPARE(menuDishKey(dialogs, 2, 12), QStringLiteral("blu00020012"));
        QCOMPARE(menuDishText(QStringLiteral("Борщ"), 22, QStringLiteral("250")), QStringLiteral("Борщ [22,00] [250]"));
        QCOMPARE(menuDishText(QStringLiteral("Плов"), 1234.567, QStringLiteral("300")),
                 QStringLiteral("Плов [1234,57] [300]"));
    }

    void groupsInOrderOfFirstDish()
    {
        platform::RecordingDialogs dialogs;
        model::MenuModel m;
        m.reset({QStringLiteral("Основное"), QStringLiteral("Диетическое")});
        addDish(m, 1, QStringLiteral("Борщ"), kRecipes, {12.3, 7.7}, 10); // price 22.00
        addDish(m, 1, QStringLiteral("Каша"), kDiet, {5});
        addDish(m, 2, QStringLiteral("Щи"), kRecipes, {3});
        addDish(m, 1, QStringLiteral("Котлета"), kRecipes, {20}, 0, QStringLiteral("100"));
        const MenuTreeItems t = menuTreeItems(dialogs, m);
        QCOMPARE(keysOf(t), (QStringList{"mmn0001<", "smn00010001<mmn0001", "blu00010001<smn00010001",
                                         "smn00010002<mmn0001", "blu00010002<smn00010002", "blu00010004<smn00010001",
                                         "mmn0002<", "smn00020001<mmn0002", "blu00020003<smn00020001"}));
        QCOMPARE(t.items[0].text, QStringLiteral("Основное"));
        QCOMPARE(t.items[0].image, 24);
        QCOMPARE(t.items[1].text, kRecipes);
        QCOMPARE(t.items[1].image, 28);
        QCOMPARE(t.items[2].text, QStringLiteral("Борщ [22,00] [200]"));
        QCOMPARE(t.items[2].image, 23);
        QCOMPARE(t.items[3].text, kDiet);
        QCOMPARE(t.items[5].text, QStringLiteral("Котлета [20,00] [100]"));
        QCOMPARE(t.newestDishKey, QStringLiteral("blu00010004"));
        QVERIFY(dialogs.boxes.isEmpty());
    }

    void emptyMenuHasVariantsOnly()
    {
        platform::RecordingDialogs dialogs;
        model::MenuModel m;
        m.reset({QStringLiteral("Основное"), QStringLiteral("Банкет")});
        const MenuTreeItems t = menuTreeItems(dialogs, m);
        QCOMPARE(keysOf(t), (QStringList{"mmn0001<", "mmn0002<"}));
        QVERIFY(t.newestDishKey.isEmpty());
        const QList<MenuTreeItem> v = variantItems(dialogs, m.variantNames());
        QCOMPARE(v.size(), 2);
        QCOMPARE(v[1].text, QStringLiteral("Банкет"));
        QCOMPARE(v[1].image, -1);
    }

    void removingAMiddleDishClosesIdentifiersUp()
    {
        platform::RecordingDialogs dialogs;
        model::MenuModel m;
        m.reset({QStringLiteral("Основное"), QStringLiteral("Диетическое")});
        addDish(m, 1, QStringLiteral("Борщ"), kRecipes, {1});
        addDish(m, 1, QStringLiteral("Каша"), kDiet, {2});
        addDish(m, 2, QStringLiteral("Щи"), kRecipes, {3, 4});
        QVERIFY(m.removeDish(1, 2));
        QCOMPARE(dishesOf(m, 1), QStringList{QStringLiteral("Борщ#1")});
        QCOMPARE(dishesOf(m, 2), QStringList{QStringLiteral("Щи#2")});
        QCOMPARE(m.dishCount(), 2);
        QCOMPARE(m.lines(2)[0].dishName, QStringLiteral("Щи"));
        QCOMPARE(m.dishCost(2), 7.0);
        QCOMPARE(m.dishCost(1), 1.0);
        const MenuTreeItems t = menuTreeItems(dialogs, m);
        // The group of the removed dish is gone; Щи is keyed by its new identifier.
        QCOMPARE(keysOf(t), (QStringList{"mmn0001<", "smn00010001<mmn0001", "blu00010001<smn00010001", "mmn0002<",
                                         "smn00020001<mmn0002", "blu00020002<smn00020001"}));
        QCOMPARE(t.newestDishKey, QStringLiteral("blu00020002"));
    }

    void removingTheLastDish()
    {
        model::MenuModel m;
        m.reset({QStringLiteral("Основное")});
        addDish(m, 1, QStringLiteral("Борщ"), kRecipes, {1});
        addDish(m, 1, QStringLiteral("Каша"), kDiet, {2});
        QVERIFY(m.removeDish(1, 2));
        QCOMPARE(m.dishCount(), 1);
        QCOMPARE(dishesOf(m, 1), QStringList{QStringLiteral("Борщ#1")});
        QVERIFY(m.removeDish(1, 1));
        QVERIFY(m.isEmpty());
        QCOMPARE(m.variant(1).dishes.size(), 0);
        // The next dish takes identifier 1 again.
        QCOMPARE(addDish(m, 1, QStringLiteral("Щи"), kRecipes, {1}), 1);
    }

    void removingAnUnknownDish()
    {
        model::MenuModel m;
        m.reset({QStringLiteral("Основное"), QStringLiteral("основное")});
        addDish(m, 2, QStringLiteral("Борщ"), kRecipes, {1});
        QVERIFY(!m.removeDish(1, 1)); // the dish stands in the other variant
        QCOMPARE(dishesOf(m, 2), QStringList{QStringLiteral("Борщ#1")});
        QCOMPARE(m.dishCount(), 1);
    }

    void targetVariantFromAnyLevel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("grandparent");
        QTest::addColumn<int>("variant");
        QTest::newRow("variant") << "mmn0002"
                                 << ""
                                 << "" << 2;
        QTest::newRow("group") << "smn00020001"
                               << "mmn0002"
                               << "" << 2;
        QTest::newRow("dish") << "blu00020005"
                              << "smn00020001"
                              << "mmn0002" << 2;
        QTest::newRow("other") << "pro000100010001"
                               << "blu00010001"
                               << "bbl00010001" << 0;
    }
    void targetVariantFromAnyLevel()
    {
        QFETCH(QString, key);
        QFETCH(QString, parent);
        QFETCH(QString, grandparent);
        QFETCH(int, variant);
        QCOMPARE(targetVariant(key, parent, grandparent), variant);
    }

    void expandMemory()
    {
        ExpandState s;
        QCOMPARE(s.pairs().size(), size_t(1)); // one empty pair to begin with
        QVERIFY(!s.ShowExpandByKey(QStringLiteral("mmn0001")));
        s.record(QStringLiteral("mmn0001"), true);
        s.record(QStringLiteral("smn00010001"), true);
        s.record(QStringLiteral("mmn0001"), false);
        s.record(QStringLiteral("mmn0001"), true);
        QCOMPARE(s.pairs().size(), size_t(3));
        QCOMPARE(s.pairs()[1].second, QStringLiteral("True"));
        QVERIFY(s.ShowExpandByKey(QStringLiteral("mmn0001")));
        QVERIFY(s.ShowExpandByKey(QStringLiteral("smn00010001")));
        QVERIFY(!s.ShowExpandByKey(QStringLiteral("SMN00010001")));
        s.record(QStringLiteral("smn00010001"), false);
        QVERIFY(!s.ShowExpandByKey(QStringLiteral("smn00010001")));
        s.reset();
        QCOMPARE(s.pairs().size(), size_t(1));
        QVERIFY(!s.ShowExpandByKey(QStringLiteral("mmn0001")));
    }
};

NORVENA_TEST(TestMenuTree)
#include "test_menu_tree.moc"
