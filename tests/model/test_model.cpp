/*
 * Checks the in-memory menu from a single product line, through the list that holds such lines, up
 * to the whole model. The model keeps two sets of these lists: Rations, one for each menu variant,
 * and Composition, numbered slots whose lines Dish_Cost adds up. Positions start at 1 throughout,
 * and access through a bad position or key throws CollectionError, whereas Dish_Cost answers 0 for
 * a dish number outside the slots. Lists and slots can be created by the first read, so several
 * tests look at object identity and at side effects of reading.
 */
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

#include <cstring>

using model::clsBludo;
using model::clsProds;
using model::colBludo;
using model::CollectionError;
using model::colRation;
using model::MenuModel;

// Exercises a clsProds on its own, outside any list: default values, exact storage and
// independence of the fields.
class ProductLineTest : public QObject {
    Q_OBJECT
private slots:
    // The line is const, so the getters must be callable without changing it. An unset Kod is an
    // invalid QVariant, which differs from both the number 0 and an empty text. The qint16 casts
    // give QCOMPARE two operands of one type.
    void freshLineIsEmpty()
    {
        const clsProds p;
        QVERIFY(p.ShortName().isEmpty());
        QVERIFY(p.FullName().isEmpty());
        QVERIFY(!p.Kod().isValid());
        QCOMPARE(p.Brutto(), 0.0);
        QCOMPARE(p.Netto(), 0.0);
        QCOMPARE(p.SV(), 0.0);
        QCOMPARE(p.En(), 0.0);
        QCOMPARE(p.c(), 0.0);
        QVERIFY(p.out().isEmpty());
        QVERIFY(p.ID().isEmpty());
        QVERIFY(p.ID_Price().isEmpty());
        QVERIFY(p.NameND().isEmpty());
        QCOMPARE(p.Num_In_Base(), qint16(0));
        QCOMPARE(p.Expand(), qint16(0));
    }

    void bruttoKeepsItsBits()
    {
        clsProds p;
        const double value = 0.1 + 0.2; // not representable exactly: any rounding would show
        p.setBrutto(value);
        const double back = p.Brutto();
        // QCOMPARE treats doubles as equal within a small tolerance, so a value rounded to 0.3
        // would pass it. Comparing the bytes also shows a difference in the last bit.
        QVERIFY(std::memcmp(&value, &back, sizeof value) == 0);
    }

    void kodHoldsNumberOrText()
    {
        clsProds p;
        p.setKod(QVariant(QStringLiteral("17")));
        QCOMPARE(p.Kod().toString(), QStringLiteral("17"));
        // toString would return "17" for the number 17 as well. Only the type shows that text
        // stays text and is not converted.
        QCOMPARE(p.Kod().typeId(), int(QMetaType::QString));
        QVariant number(42);
        p.setKod(number);
        number = 5; // the line keeps its own copy
        QCOMPARE(p.Kod(), QVariant(42));
    }

    // Brutto is deliberately left unset: it must still read 0.0 after Netto has become 35.5.
    void membersAreIndependent()
    {
        clsProds p;
        p.setShortName(QStringLiteral("Сок"));
        p.setFullName(QStringLiteral("Сок яблочный"));
        p.setNetto(35.5);
        p.setSV(12.5);
        p.setout(QStringLiteral("150/50"));
        p.setID(QStringLiteral("3"));
        p.setTN_Vid(7);
        QCOMPARE(p.ShortName(), QStringLiteral("Сок"));
        QCOMPARE(p.FullName(), QStringLiteral("Сок яблочный"));
        QCOMPARE(p.Netto(), 35.5);
        QCOMPARE(p.Brutto(), 0.0);
        QCOMPARE(p.SV(), 12.5);
        QCOMPARE(p.out(), QStringLiteral("150/50"));
        QCOMPARE(p.ID(), QStringLiteral("3"));
        QCOMPARE(p.TN_Vid(), qint16(7));
    }
};

// Covers the rules of the list: numbering, keys, errors and copying. The two static helpers give
// the tests a list of three named entries and read its names back in list order, so comparing
// names checks content and order at once.
class CollectionsTest : public QObject {
    Q_OBJECT

    static colBludo threeNamed()
    {
        colBludo list;
        for (const char *name : {"первое", "второе", "третье"})
            list.Add().clsProds().setShortName(QString::fromUtf8(name));
        return list;
    }
    static QStringList names(const colBludo &list)
    {
        QStringList out;
        for (const clsBludo &b : list)
            out << b.clsProds().ShortName();
        return out;
    }

private slots:
    void newListIsEmpty() { QCOMPARE(colBludo().Count(), 0); }

    void positionsStartAtOne()
    {
        // The positions are read as 2, 1, 3, so a result must not depend on which entry was read
        // before.
        colBludo list = threeNamed();
        QCOMPARE(list.Count(), 3);
        QCOMPARE(list.Item(2).clsProds().ShortName(), QStringLiteral("второе"));
        QCOMPARE(list.Item(1).clsProds().ShortName(), QStringLiteral("первое"));
        QCOMPARE(list.Item(3).clsProds().ShortName(), QStringLiteral("третье"));
    }

    // Later entries move down by one: after Remove(1), the old entry 2 answers to position 1. A
    // loop that removes entries while counting upwards would therefore skip the one after each
    // removal.
    void removeClosesTheGap()
    {
        colBludo list = threeNamed();
        list.Remove(1);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Item(1).clsProds().ShortName(), QStringLiteral("второе"));
        QCOMPARE(names(list), (QStringList{"второе", "третье"}));
    }

    void addReturnsTheEntryInTheList()
    {
        colBludo list;
        clsBludo &first = list.Add();
        first.clsProds().setEn(2.5);
        // The list must not move its existing entries when it grows. If it did, the reference held
        // in first would dangle, and the 3.5 written through it next would not arrive in Item(1).
        list.Add(); // the first reference stays valid
        first.clsProds().setEn(3.5);
        QCOMPARE(list.Item(1).clsProds().En(), 3.5);
    }

    // Repeated calls must hand out the same object, hence the comparison of addresses. With a new
    // list on each call, the entry added through one call would be lost and the count in the next
    // would be 0.
    void lineIsCreatedOnce()
    {
        clsBludo b;
        QCOMPARE(&b.clsProds(), &b.clsProds());
        colRation r;
        QCOMPARE(&r.colBludo(), &r.colBludo());
        r.colBludo().Add();
        QCOMPARE(r.colBludo().Count(), 1);
    }

    // Case is ignored for Cyrillic and Latin keys alike, in lookup, contains and Remove. Entries
    // with and without a key can be mixed, and positions count both: once Борщ is removed, the
    // entry without a key moves to position 1 and the old key is gone.
    void keysIgnoreLetterCase()
    {
        colBludo list;
        list.Add(QStringLiteral("Борщ")).clsProds().setEn(1);
        list.Add().clsProds().setEn(2);
        list.Add(QStringLiteral("Salad")).clsProds().setEn(3);
        QCOMPARE(list.Item(QStringLiteral("БОРЩ")).clsProds().En(), 1.0);
        QCOMPARE(list.Item(QStringLiteral("salad")).clsProds().En(), 3.0);
        QVERIFY(list.contains(QStringLiteral("борщ")));
        list.Remove(QStringLiteral("бОрЩ"));
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Item(1).clsProds().En(), 2.0);
        QVERIFY(!list.contains(QStringLiteral("Борщ")));
    }

    // A position error reports the number asked for and the current count, here 3. A key error
    // quotes the key as the caller wrote it, so adding "борщ" beside the stored "Борщ" names the
    // lower-case form.
    void badAccessThrowsAndKeepsTheList_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("item 0") << "item0"
                                << "В списке нет элемента с номером 0 (элементов: 3)";
        QTest::newRow("item 4") << "item4"
                                << "В списке нет элемента с номером 4 (элементов: 3)";
        QTest::newRow("item -1") << "item-1"
                                 << "В списке нет элемента с номером -1 (элементов: 3)";
        QTest::newRow("remove 0") << "remove0"
                                  << "В списке нет элемента с номером 0 (элементов: 3)";
        QTest::newRow("remove 4") << "remove4"
                                  << "В списке нет элемента с номером 4 (элементов: 3)";
        QTest::newRow("missing key") << "itemKey"
                                     << "В списке нет элемента с ключом \"суп\"";
        QTest::newRow("remove missing key") << "removeKey"
                                            << "В списке нет элемента с ключом \"суп\"";
        QTest::newRow("duplicate key") << "addDup"
                                       << "Элемент с ключом \"борщ\" уже есть в списке";
    }
    void badAccessThrowsAndKeepsTheList()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        colBludo list;
        list.Add(QStringLiteral("Борщ")).clsProds().setShortName(QStringLiteral("первое"));
        list.Add().clsProds().setShortName(QStringLiteral("второе"));
        list.Add().clsProds().setShortName(QStringLiteral("третье"));
        try {
            if (operation == "item0")
                list.Item(0);
            else if (operation == "item4")
                list.Item(4);
            else if (operation == "item-1")
                list.Item(-1);
            else if (operation == "remove0")
                list.Remove(0);
            else if (operation == "remove4")
                list.Remove(4);
            else if (operation == "itemKey")
                list.Item(QStringLiteral("суп"));
            else if (operation == "removeKey")
                list.Remove(QStringLiteral("суп"));
            else if (operation == "addDup")
                list.Add(QStringLiteral("борщ"));
            // Reached when the operation threw nothing, and also when a row names an operation
            // that no branch handles.
            QFAIL("no error");
        } catch (const CollectionError &e) {
            QCOMPARE(e.message(), message);
        }
        // An error must leave the list untouched: a refused Add may not leave a fourth entry
        // behind, and a refused Remove may not drop one.
        QCOMPARE(names(list), (QStringList{"первое", "второе", "третье"}));
    }

    // Position 1 is the first valid one only if there is an entry; on an empty list it is out of
    // range like any other.
    void emptyListHasNoFirstItem()
    {
        colBludo list;
        QVERIFY_THROWS_EXCEPTION(CollectionError, list.Item(1));
        QVERIFY_THROWS_EXCEPTION(CollectionError, list.Remove(1));
    }

    // Adding with an empty key equals adding without one. Such entries count and have positions,
    // but looking up the empty key throws even though two of them exist.
    void emptyKeyIsNoKey()
    {
        colBludo list;
        list.Add(QString());
        list.Add(QString()); // entries without a key never clash
        QCOMPARE(list.Count(), 2);
        QVERIFY_THROWS_EXCEPTION(CollectionError, list.Item(QString()));
    }

    // The copy must own its lines. If both lists shared them, the new name set through copy would
    // also appear in list.
    void copyIsDeep()
    {
        colBludo list = threeNamed();
        colBludo copy = list;
        copy.Item(1).clsProds().setShortName(QStringLiteral("другое"));
        QCOMPARE(list.Item(1).clsProds().ShortName(), QStringLiteral("первое"));
    }
};

// Tests the model as a whole. addLine appends a line that carries only a cost, set with setEn,
// because that is the figure Dish_Cost sums.
class MenuModelTest : public QObject {
    Q_OBJECT

    static void addLine(colBludo &dish, double en) { dish.Add().clsProds().setEn(en); }

private slots:
    // A new model already has one composition slot, without lines, but no rations until reset
    // supplies the variant names.
    void startsWithOneEmptySlot()
    {
        MenuModel m;
        QCOMPARE(m.compositionCount(), 1);
        QVERIFY(m.compositionIsSingleEmpty());
        QCOMPARE(m.rationCount(), 0);
        QVERIFY(m.MenuNames.isEmpty());
    }

    void resetSizesRationsToVariants()
    {
        MenuModel m;
        // The extra slot makes the effect of reset visible: two slots must shrink back to the
        // single empty one.
        m.appendComposition();
        m.reset({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")});
        QCOMPARE(m.MenuNames, (QStringList{"Основное меню", "Диетическое меню"}));
        QCOMPARE(m.rationCount(), 2);
        QCOMPARE(m.Rations(1).colBludo().Count(), 0);
        QCOMPARE(m.Rations(2).colBludo().Count(), 0);
        QCOMPARE(m.compositionCount(), 1);
        QVERIFY(m.compositionIsSingleEmpty());
    }

    // Ration n belongs to the nth name passed to reset. With two names, 0 and 3 lie just outside
    // the range on either side and throw.
    void rationsAreOneBased()
    {
        MenuModel m;
        m.reset({QStringLiteral("A"), QStringLiteral("B")});
        m.Rations(2).colBludo().Add().clsProds().setFullName(QStringLiteral("Борщ"));
        QCOMPARE(m.Rations(1).colBludo().Count(), 0);
        QCOMPARE(m.Rations(2).colBludo().Item(1).clsProds().FullName(), QStringLiteral("Борщ"));
        QVERIFY_THROWS_EXCEPTION(CollectionError, m.Rations(0));
        QVERIFY_THROWS_EXCEPTION(CollectionError, m.Rations(3));
    }

    // Resizing to 3 only makes room: slot 1 exists from the start, while slot 3 is not created
    // until Composition(3) reads it. compositionCreated just reports this and creates nothing
    // itself. Later reads must return the same object.
    void emptySlotIsCreatedOnRead()
    {
        MenuModel m;
        m.resizeComposition(3);
        QVERIFY(m.compositionCreated(1));
        QVERIFY(!m.compositionCreated(3));
        QCOMPARE(m.Composition(3).Count(), 0);
        QVERIFY(m.compositionCreated(3));
        QCOMPARE(&m.Composition(3), &m.Composition(3));
        QVERIFY_THROWS_EXCEPTION(CollectionError, m.Composition(0));
        QVERIFY_THROWS_EXCEPTION(CollectionError, m.Composition(4));
    }

    // appendComposition returns the number of the new slot, here 2 and then 3, and each slot gets
    // its own number as cost. Removing slot 2 moves slot 3 into its place, so Dish_Cost(2) becomes
    // 3. Dish numbers kept elsewhere must be lowered in the same way when they lie above the
    // removed one.
    void removeRenumbersLaterDishes()
    {
        MenuModel m;
        addLine(m.Composition(1), 1);
        addLine(m.Composition(m.appendComposition()), 2);
        addLine(m.Composition(m.appendComposition()), 3);
        m.removeComposition(2);
        QCOMPARE(m.compositionCount(), 2);
        QCOMPARE(m.Dish_Cost(2), 3.0);
        m.resetComposition();
        QVERIFY(m.compositionIsSingleEmpty());
    }

    // The costs 1.25 + 2.5 + 0.25 give 4.0. The model has a single slot, so dish 2 lies beyond it
    // and dish 0 before it; both cost 0, where Composition would throw for the same numbers.
    void dishCostSumsTheLines_data()
    {
        QTest::addColumn<QList<double>>("costs");
        QTest::addColumn<int>("dish");
        QTest::addColumn<double>("expected");
        QTest::newRow("three lines") << QList<double>{1.25, 2.5, 0.25} << 1 << 4.0;
        QTest::newRow("no lines") << QList<double>{} << 1 << 0.0;
        QTest::newRow("beyond the array") << QList<double>{1.0} << 2 << 0.0;
        QTest::newRow("zero identifier") << QList<double>{1.0} << 0 << 0.0;
    }
    void dishCostSumsTheLines()
    {
        QFETCH(QList<double>, costs);
        QFETCH(int, dish);
        QFETCH(double, expected);
        MenuModel m;
        for (double c : costs)
            addLine(m.Composition(1), c);
        QCOMPARE(m.Dish_Cost(dish), expected);
    }

    // Asking for the cost is not a pure read: a slot that was only reserved is created on the way,
    // as with Composition.
    void dishCostCreatesAnEmptySlot()
    {
        MenuModel m;
        m.resizeComposition(2);
        QVERIFY(!m.compositionCreated(2));
        QCOMPARE(m.Dish_Cost(2), 0.0);
        QVERIFY(m.compositionCreated(2));
    }

    // The first argument is a percentage added to the second: 40 + 40 * 25 / 100 = 50. A negative
    // one lowers the price, so -10 on 50 gives 45, and 0 leaves it unchanged.
    void salePriceAddsTheExtraMarkup()
    {
        QCOMPARE(MenuModel::salePrice(0, 40), 40.0);
        QCOMPARE(MenuModel::salePrice(25, 40), 50.0);
        QCOMPARE(MenuModel::salePrice(-10, 50), 45.0);
    }

    // Copying the model must also copy the lines inside its slots: the 7 written to the copy may
    // not change the cost of 5 in the original.
    void copyIsDeep()
    {
        MenuModel m;
        m.reset({QStringLiteral("A")});
        addLine(m.Composition(1), 5);
        MenuModel copy = m;
        copy.Composition(1).Item(1).clsProds().setEn(7);
        QCOMPARE(m.Dish_Cost(1), 5.0);
        QCOMPARE(copy.Dish_Cost(1), 7.0);
    }
};

// All three test classes are defined in this .cpp file, so the one moc include at the end has to
// follow them.
NORVENA_TEST(ProductLineTest)
NORVENA_TEST(CollectionsTest)
NORVENA_TEST(MenuModelTest)
#include "test_model.moc"
