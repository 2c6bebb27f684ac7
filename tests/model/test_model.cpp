/*
 * Exercises MenuModel as an in-memory object: a menu is a list of named variants holding dishes,
 * and the product lines of a dish are looked up by its identifier alone. Each test makes its own
 * model and calls reset before adding dishes, because addDish takes a variant number that counts
 * from 1 in the order of the names given to reset. Small builders fill in just the fields a test
 * needs, and two flattening helpers turn the model into "id:text" strings, so one comparison
 * checks identifiers, order and content together.
 */
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

#include <cstring>

using model::DishEntry;
using model::DishLine;
using model::MenuModel;
using model::ModelError;

namespace {

// Fields not set here keep the defaults of DishLine; the product may be left out where only the
// cost matters.
DishLine line(double cost, const QString &product = QString())
{
    DishLine l;
    l.fullName = product;
    l.cost = cost;
    return l;
}

DishEntry entry(const QString &name)
{
    DishEntry e;
    e.name = name;
    return e;
}

// The variant must exist, since variant() throws ModelError for an unknown number.
QStringList namesOf(const MenuModel &m, int variant)
{
    QStringList names;
    for (const DishEntry &d : m.variant(variant).dishes)
        names << QStringLiteral("%1:%2").arg(d.id).arg(d.name);
    return names;
}

// Every dish with the product of its first line, so that moved lines show.
QStringList linesOf(const MenuModel &m)
{
    QStringList out;
    // Identifiers run from 1 to dishCount() without gaps, so counting reaches the dishes of all
    // variants. value(0) gives a default line with an empty name when a dish has no lines.
    for (int id = 1; id <= m.dishCount(); ++id)
        out << QStringLiteral("%1:%2").arg(id).arg(m.lines(id).value(0).fullName);
    return out;
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data only supplies rows to
// the slot it is named after.
class MenuModelTest : public QObject {
    Q_OBJECT

private slots:
    void resetNamesTheVariants()
    {
        MenuModel m;
        QCOMPARE(m.variantCount(), 0);
        QVERIFY(m.isEmpty());
        m.reset({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")});
        m.addDish(1, entry(QStringLiteral("Борщ")), {line(1)});
        // The same names again, now with a dish present: reset must drop the dish, not just rename
        // the variants.
        m.reset({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")});
        QCOMPARE(m.variantNames(), (QStringList{"Основное меню", "Диетическое меню"}));
        QCOMPARE(m.variantCount(), 2);
        QVERIFY(m.variant(1).dishes.isEmpty());
        QVERIFY(m.variant(2).dishes.isEmpty());
        QCOMPARE(m.dishCount(), 0);
        QVERIFY(m.isEmpty());
        QCOMPARE(m.variantName(2), QStringLiteral("Диетическое меню"));
        // A number past the last variant gives an empty name here, whereas variant() throws.
        QCOMPARE(m.variantName(3), QString());
    }

    // Identifiers run over all variants: the first dish of an empty menu is 1, the second 2, whatever variant.
    void identifiersRunOverAllVariants()
    {
        MenuModel m;
        m.reset({QStringLiteral("A"), QStringLiteral("B")});
        QCOMPARE(m.addDish(2, entry(QStringLiteral("Борщ")), {line(1, QStringLiteral("Свекла"))}), 1);
        QCOMPARE(m.addDish(1, entry(QStringLiteral("Щи")), {line(2, QStringLiteral("Капуста"))}), 2);
        QCOMPARE(m.addDish(2, entry(QStringLiteral("Чай")), {line(3, QStringLiteral("Чай"))}), 3);
        QCOMPARE(namesOf(m, 1), QStringList{"2:Щи"});
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(namesOf(m, 2), (QStringList{"1:Борщ", "3:Чай"}));
        QCOMPARE(linesOf(m), (QStringList{"1:Свекла", "2:Капуста", "3:Чай"}));
        QCOMPARE(m.dish(2, 3)->name, QStringLiteral("Чай"));
        QVERIFY(!m.dish(1, 3)); // not in that variant
        // An unknown variant gives an empty result too, although dish 1 exists in variant 2.
        QVERIFY(!m.dish(3, 1));
    }

    void unknownVariantChangesNothing_data()
    {
        // With two variants the valid numbers are 1 and 2, so the rows lie just below, just above
        // and under zero.
        QTest::addColumn<int>("variant");
        QTest::newRow("0") << 0;
        QTest::newRow("3") << 3;
        QTest::newRow("-1") << -1;
    }
    void unknownVariantChangesNothing()
    {
        QFETCH(int, variant);
        MenuModel m;
        m.reset({QStringLiteral("A"), QStringLiteral("B")});
        m.addDish(1, entry(QStringLiteral("Борщ")), {line(1)});
        try {
            m.addDish(variant, entry(QStringLiteral("Щи")), {line(2)});
            // Reached only if addDish accepted the number.
            QFAIL("no error");
        } catch (const ModelError &e) {
            QCOMPARE(e.message(), QStringLiteral("Нет варианта меню с номером %1 (вариантов: 2)").arg(variant));
        }
        QVERIFY_THROWS_EXCEPTION(ModelError, m.variant(variant));
        QCOMPARE(m.dishCount(), 1);
        QCOMPARE(namesOf(m, 1), QStringList{"1:Борщ"});
        // removeDish answers an unknown variant with false instead of an exception. Dish 1 does
        // exist, so the variant is the only thing wrong in the call.
        QVERIFY(!m.removeDish(variant, 1));
        QCOMPARE(m.dishCount(), 1);
    }

    // Removing dish 2 of three (3 in variant 2): dish 3 becomes 2 and keeps its own lines.
    void removingClosesTheIdentifiersUp()
    {
        MenuModel m;
        m.reset({QStringLiteral("A"), QStringLiteral("B")});
        m.addDish(1, entry(QStringLiteral("Борщ")), {line(1, QStringLiteral("Свекла"))});
        m.addDish(1, entry(QStringLiteral("Щи")), {line(2, QStringLiteral("Капуста"))});
        m.addDish(2, entry(QStringLiteral("Чай")), {line(3, QStringLiteral("Чай"))});
        QVERIFY(m.removeDish(1, 2));
        QCOMPARE(namesOf(m, 1), QStringList{"1:Борщ"});
        QCOMPARE(namesOf(m, 2), QStringList{"2:Чай"});
        QCOMPARE(linesOf(m), (QStringList{"1:Свекла", "2:Чай"}));
        // Lines are found by identifier, so they have to move along with the dish: 3.0 is the cost
        // of Чай, while 2.0 would mean that the lines of the removed Щи had stayed at 2.
        QCOMPARE(m.dishCost(2), 3.0);
        // A dish that is not in the variant named: nothing changes.
        QVERIFY(!m.removeDish(1, 2));
        QCOMPARE(linesOf(m), (QStringList{"1:Свекла", "2:Чай"}));
        // The last dish, then the only one: the menu is empty and the next dish is 1 again.
        QVERIFY(m.removeDish(2, 2));
        QVERIFY(m.removeDish(1, 1));
        QVERIFY(m.isEmpty());
        QCOMPARE(m.addDish(2, entry(QStringLiteral("Щи")), {line(2)}), 1);
    }

    void dishCostSumsTheLines_data()
    {
        QTest::addColumn<QList<double>>("costs");
        QTest::addColumn<int>("dish");
        QTest::addColumn<double>("expected");
        // These fractions are exact in binary, so the sum is exactly 4.0.
        QTest::newRow("three lines") << QList<double>{1.25, 2.5, 0.25} << 1 << 4.0;
        QTest::newRow("no lines") << QList<double>{} << 1 << 0.0;
        QTest::newRow("beyond the menu") << QList<double>{1.0} << 2 << 0.0;
        QTest::newRow("zero identifier") << QList<double>{1.0} << 0 << 0.0;
    }
    void dishCostSumsTheLines()
    {
        QFETCH(QList<double>, costs);
        QFETCH(int, dish);
        QFETCH(double, expected);
        MenuModel m;
        m.reset({QStringLiteral("A")});
        QList<DishLine> lines;
        for (double c : costs)
            lines << line(c);
        m.addDish(1, entry(QStringLiteral("Борщ")), lines);
        QCOMPARE(m.dishCost(dish), expected);
        // The menu holds dish 1 only; any other identifier reads as an empty list, which is why
        // its cost is 0.
        QVERIFY(m.lines(dish).size() == (dish == 1 ? costs.size() : 0));
    }

    void unknownDishLinesCannotBeChanged()
    {
        MenuModel m;
        m.reset({QStringLiteral("A")});
        QVERIFY(m.lines(1).isEmpty());
        // Reading the lines of an unknown dish gives an empty list, but asking to change them
        // throws, as there is nothing for the change to land in.
        QVERIFY_THROWS_EXCEPTION(ModelError, m.editableLines(1));
        m.addDish(1, entry(QStringLiteral("Борщ")), {line(5)});
        // The edit goes through to the model, and dishCost follows it from 5 to 7.
        m.editableLines(1)[0].cost = 7;
        QCOMPARE(m.dishCost(1), 7.0);
    }

    // A line keeps the exact figures it was given.
    void linesKeepTheirFigures()
    {
        MenuModel m;
        m.reset({QStringLiteral("A")});
        DishLine l;
        l.productCode = 17;
        l.gross = 0.1 + 0.2; // not representable exactly: any rounding would show
        l.net = 35.5;
        l.cost = 1.0 / 3.0;
        m.addDish(1, entry(QStringLiteral("Сок")), {l});
        const DishLine &back = m.lines(1).first();
        // Compared byte by byte, because QCOMPARE treats nearly equal doubles as equal and would
        // let a small rounding pass.
        QVERIFY(std::memcmp(&l.gross, &back.gross, sizeof l.gross) == 0);
        QVERIFY(std::memcmp(&l.cost, &back.cost, sizeof l.cost) == 0);
        QCOMPARE(back.productCode, 17);
        QCOMPARE(back.net, 35.5);
    }

    void salePriceAddsTheExtraMarkup()
    {
        QCOMPARE(MenuModel::salePrice(0, 40), 40.0);
        // The markup is a percentage and comes first: 25 % on 40 gives 50, and -10 % on 50 gives
        // 45.
        QCOMPARE(MenuModel::salePrice(25, 40), 50.0);
        QCOMPARE(MenuModel::salePrice(-10, 50), 45.0);
        MenuModel m;
        m.reset({QStringLiteral("A")});
        DishEntry d = entry(QStringLiteral("Суп"));
        d.extraMarkup = 10;
        m.addDish(1, d, {line(12.3), line(7.7)});
        // The lines sum to 20 and the dish's 10 % makes 22. Comparing the text with two decimals
        // leaves out any binary remainder of 12.3 + 7.7.
        QCOMPARE(QString::number(m.salePrice(m.variant(1).dishes.first()), 'f', 2), QStringLiteral("22.00"));
    }

    void variantByNameIgnoresLetterCase()
    {
        MenuModel m;
        // The third name equals the first except for letter case, so the lookup below also shows
        // that the first match wins.
        m.reset({QStringLiteral("Основное"), QStringLiteral("Диетическое"), QStringLiteral("ОСНОВНОЕ")});
        QCOMPARE(m.variantNumber(QStringLiteral("основное")), 1);
        QCOMPARE(m.variantNumber(QStringLiteral("диетическое")), 2);
        QCOMPARE(m.variantNumber(QStringLiteral("Банкет")), -1);
    }

    void copyIsIndependent()
    {
        MenuModel m;
        m.reset({QStringLiteral("A")});
        m.addDish(1, entry(QStringLiteral("Борщ")), {line(5)});
        // Both kinds of data are then changed in the copy, a line's cost and a dish's name, since
        // they are reached by separate calls and either could end up shared with the original.
        MenuModel copy = m;
        copy.editableLines(1)[0].cost = 7;
        copy.variant(1).dishes[0].name = QStringLiteral("Щи");
        QCOMPARE(m.dishCost(1), 5.0);
        QCOMPARE(m.variant(1).dishes[0].name, QStringLiteral("Борщ"));
        QCOMPARE(copy.dishCost(1), 7.0);
    }
};

// The include after this pulls in the moc output, which a Q_OBJECT class defined in a .cpp file
// needs.
NORVENA_TEST(MenuModelTest)
#include "test_model.moc"
