/*
 * Checks the code that presents recipe bases, their dishes and the products of a dish as tree
 * nodes, and that searches those nodes by typed text. Keys and captions carry the data between
 * levels: the key of a base selects its dishes, and the key and caption of a dish, together with
 * those of its base, select its products. The database tests fill a MenuData object and hand its
 * ctx to the functions under test, while the others work on plain strings. Each slot builds its
 * own data, so the slots share no state and need no order.
 */
#include "menu/menu_error.h"
#include "menu/recipe_tree.h"
#include "menu_data.h"
#include "test_runner.h"

#include <QTest>

using namespace menu;

// Qt Test runs the private slots as tests and takes the rows of texts and masses from the slots of
// the same name ending in _data. Renaming one of a pair, or a column without its QFETCH, breaks
// the link only at run time.
class TestRecipeTree : public QObject {
    Q_OBJECT

private slots:
    // A key is a three-letter prefix followed by zero-padded groups of four digits. Base 3, dish
    // 12, product 2 gives pro + 0003 + 0012 + 0002. The base key has 0001 ahead of its own number,
    // but the dish key starts directly with the base number: bbl00010003 is the parent of
    // blu0003....
    void keys()
    {
        platform::RecordingDialogs dialogs;
        QCOMPARE(rootKey(dialogs), QStringLiteral("mbl0001"));
        QCOMPARE(baseKey(dialogs, 3), QStringLiteral("bbl00010003"));
        QCOMPARE(dishKey(dialogs, 3, 12), QStringLiteral("blu00030012"));
        QCOMPARE(productKey(dialogs, 3, 12, 2), QStringLiteral("pro000300120002"));
        // No box may exist at this point, so the one counted further down can only come from the
        // five-digit number.
        QVERIFY(dialogs.boxes.isEmpty());
        // A number of five digits leaves its group empty after the report.
        QCOMPARE(dishKey(dialogs, 1, 10000), QStringLiteral("blu0001"));
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.last().text, QStringLiteral("Невозможно обработать данное число: 10000\rДлина больше 4"));
    }

    // One key of each prefix must be recognised. A base key must not pass for a dish key, though
    // both begin with the same letter, and a null key is no product.
    void kindTests()
    {
        QVERIFY(isMBase(QStringLiteral("mbl0001")));
        QVERIFY(isBB(QStringLiteral("bbl00010002")));
        QVERIFY(isBl(QStringLiteral("blu00020001")));
        QVERIFY(isPro(QStringLiteral("pro000200010001")));
        QVERIFY(isMMenu(QStringLiteral("mmn0002")));
        QVERIFY(isSMenu(QStringLiteral("smn00020001")));
        QVERIFY(!isBl(QStringLiteral("bbl00010002")));
        QVERIFY(!isPro(QString()));
    }

    // The caption separates name and output by five spaces and an opening bracket. A caption
    // without that marker is all name and has no output. Null and empty strings compare equal
    // here, so the rows do not fix which of the two is returned.
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("output");
        QTest::newRow("dish") << QStringLiteral("Борщ     [250/10]") << QStringLiteral("Борщ")
                              << QStringLiteral("250/10");
        QTest::newRow("no marker") << QStringLiteral("Борщ") << QStringLiteral("Борщ") << QString();
        QTest::newRow("bracket in name") << QStringLiteral("Салат [летний]     [150]")
                                         << QStringLiteral("Салат [летний]") << QStringLiteral("летний");
        QTest::newRow("empty output") << QStringLiteral("Морс     []") << QStringLiteral("Морс") << QString();
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, output);
        QCOMPARE(dishNameOfText(text), name);
        QCOMPARE(outputOfText(text), output);
    }

    // The output of a dish goes into the brackets as it is, since it may be a text such as 250/10.
    // A product figure that reads as a number gets three decimals and a comma, so 40.5 becomes
    // 40,500, while a text such as "по вкусу" is kept unchanged.
    void nodeTexts()
    {
        QCOMPARE(dishNodeText(QStringLiteral("Борщ"), QStringLiteral("250/10")), QStringLiteral("Борщ     [250/10]"));
        QCOMPARE(productNodeText(QStringLiteral("Свекла"), QStringLiteral("40.5")),
                 QStringLiteral("Свекла     [40,500]"));
        QCOMPARE(productNodeText(QStringLiteral("Капуста"), QStringLiteral("50")),
                 QStringLiteral("Капуста     [50,000]"));
        QCOMPARE(productNodeText(QStringLiteral("Соль"), QStringLiteral("по вкусу")),
                 QStringLiteral("Соль     [по вкусу]"));
    }

    // Either decimal separator is accepted, but not both in one number, and spaces around the
    // number are ignored. Zero is a valid mass and must stay distinct from unreadable text. The
    // value in the invalid rows is only a filler that is never compared.
    void masses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << QStringLiteral("12.5") << true << 12.5;
        QTest::newRow("comma") << QStringLiteral("12,5") << true << 12.5;
        QTest::newRow("whole") << QStringLiteral(" 40 ") << true << 40.0;
        QTest::newRow("zero") << QStringLiteral("0") << true << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("text") << QStringLiteral("abc") << false << 0.0;
        QTest::newRow("two separators") << QStringLiteral("1,2.3") << false << 0.0;
    }
    void masses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto v = massValue(text);
        // bool(v) asks whether there is a value, not whether the mass differs from zero, so "0"
        // counts as valid. A mismatch returns from the slot here, before *v could be read from an
        // empty result.
        QCOMPARE(bool(v), valid);
        if (valid)
            QCOMPARE(*v, value);
    }

    // Bases are numbered from 1 in the order they were added, and that number is the last group of
    // the key. Number 2 therefore leads from bbl00010002 to the table bl_b, the same one that the
    // lookup by name finds.
    void catalogueGivesTheBases()
    {
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Сборник рецептур"), QStringLiteral("bl_a"));
        d.addDishBase(QStringLiteral("Диетические блюда"), QStringLiteral("bl_b"));
        const QList<TreeItem> items = baseItems(d.ctx);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].key, QStringLiteral("bbl00010001"));
        QCOMPARE(items[0].text, QStringLiteral("Сборник рецептур"));
        QCOMPARE(items[0].image, kImageBase);
        QCOMPARE(items[1].key, QStringLiteral("bbl00010002"));
        QCOMPARE(*baseTableAt(d.ctx, 2), QStringLiteral("bl_b"));
        // A number past the last base, like an unknown name below, yields an empty result; neither
        // miss opens a dialog.
        QVERIFY(!baseTableAt(d.ctx, 3));
        QCOMPARE(*baseTableByName(d.ctx, QStringLiteral("Диетические блюда")), QStringLiteral("bl_b"));
        QVERIFY(!baseTableByName(d.ctx, QStringLiteral("Нет такой")));
        QVERIFY(d.dialogs.boxes.isEmpty());
    }

    void emptyCatalogue()
    {
        testing::MenuData d;
        QVERIFY(baseItems(d.ctx).isEmpty());
        QVERIFY(d.dialogs.boxes.isEmpty());
    }

    // The dishes go in as Щи, Борщ, ёжики, Азу and must come out in alphabetical order. The number
    // in the key is the place after sorting: Щи, added first, ends up as blu00020004. A dish key
    // therefore holds only as long as the set of dishes stays the same.
    void dishesSortedAndNumbered()
    {
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Сборник рецептур"), QStringLiteral("bl_a"));
        d.addDishBase(QStringLiteral("Диетические блюда"), QStringLiteral("bl_b"));
        d.dish(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("250"));
        // A product line is stored beside the dishes but must not become a node of this level:
        // four dishes give four items.
        d.product(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("4"), QStringLiteral("75"),
                  QStringLiteral("60"), QStringLiteral("Капуста"));
        d.dish(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("250/10"));
        d.dish(QStringLiteral("bl_b"), QStringLiteral("ёжики"), QStringLiteral("100"));
        d.dish(QStringLiteral("bl_b"), QStringLiteral("Азу"), QStringLiteral("200"));
        const QList<TreeItem> items = dishItems(d.ctx, QStringLiteral("bbl00010002"));
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0].key, QStringLiteral("blu00020001"));
        QCOMPARE(items[0].text, QStringLiteral("Азу     [200]"));
        QCOMPARE(items[1].key, QStringLiteral("blu00020002"));
        QCOMPARE(items[1].text, QStringLiteral("Борщ     [250/10]"));
        // Letter case and ё do not push a name behind the others.
        QCOMPARE(items[2].text, QStringLiteral("ёжики     [100]"));
        QCOMPARE(items[3].key, QStringLiteral("blu00020004"));
        QCOMPARE(items[3].text, QStringLiteral("Щи     [250]"));
        QCOMPARE(items[3].image, kImageDish);
        // The other base has no dishes, which shows that the number in the base key chooses the
        // table that is read.
        QVERIFY(dishItems(d.ctx, QStringLiteral("bbl00010001")).isEmpty());
    }

    // Свекла is added before Капуста and must stay ahead of it, so products are not sorted by name
    // as dishes are. The line of Щи lies in the same table and must be filtered out by the dish
    // name.
    void productsInRecipeOrder()
    {
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Сборник рецептур"), QStringLiteral("bl_a"));
        d.addDishBase(QStringLiteral("Диетические блюда"), QStringLiteral("bl_b"));
        d.dish(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("250/10"));
        d.product(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("3"), QStringLiteral("50"),
                  QStringLiteral("40.5"), QStringLiteral("Свекла столовая"));
        d.product(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("4"), QStringLiteral("60"),
                  QStringLiteral("50"), QStringLiteral("Капуста белокочанная"));
        d.product(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("4"), QStringLiteral("60"),
                  QStringLiteral("50"), QStringLiteral("Капуста"));
        // The parent base comes first, then the dish, each as key and caption. The product keys
        // continue the numbers of the dish key: blu00020001 leads to pro000200010001 and
        // pro000200010002. The brackets show the fifth argument of product, 40.5, and not the 50
        // before it.
        const QList<TreeItem> items =
            productItems(d.ctx, QStringLiteral("bbl00010002"), QStringLiteral("Диетические блюда"),
                         QStringLiteral("blu00020001"), QStringLiteral("Борщ     [250/10]"));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].key, QStringLiteral("pro000200010001"));
        QCOMPARE(items[0].text, QStringLiteral("Свекла столовая     [40,500]"));
        QCOMPARE(items[0].image, kImageProduct);
        QCOMPARE(items[1].key, QStringLiteral("pro000200010002"));
        QCOMPARE(items[1].text, QStringLiteral("Капуста белокочанная     [50,000]"));
        // A parent that is not a base (a product's parent is a dish) finds nothing.
        QVERIFY(productItems(d.ctx, QStringLiteral("blu00020001"), QStringLiteral("Борщ     [250/10]"),
                             QStringLiteral("pro000200010001"), QStringLiteral("Свекла столовая     [40,500]"))
                    .isEmpty());
    }

    // A single quote ends an SQL string literal, so names containing one must reach the queries
    // bound or escaped. The key and caption of the dish are taken from the dishItems result, which
    // also tests cutting the name back out of the caption.
    void apostropheInDishName()
    {
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Кухня д'Артаньяна"), QStringLiteral("bl_a"));
        d.dish(QStringLiteral("bl_a"), QStringLiteral("Салат 'Оливье'"), QStringLiteral("150"));
        d.product(QStringLiteral("bl_a"), QStringLiteral("Салат 'Оливье'"), QStringLiteral("1"), QStringLiteral("30"),
                  QStringLiteral("25"), QStringLiteral("Картофель"));
        const QList<TreeItem> dishes = dishItems(d.ctx, QStringLiteral("bbl00010001"));
        QCOMPARE(dishes.size(), 1);
        const QList<TreeItem> items = productItems(d.ctx, QStringLiteral("bbl00010001"),
                                                   QStringLiteral("Кухня д'Артаньяна"), dishes[0].key, dishes[0].text);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].text, QStringLiteral("Картофель     [25,000]"));
        QVERIFY(d.dialogs.boxes.isEmpty());
    }

    void baseWithoutTableName()
    {
        testing::MenuData d;
        // The row is inserted directly because the test needs a catalogue entry whose table is
        // NULL.
        d.exec(3, QStringLiteral("INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Пустая', NULL)"));
        QVERIFY_THROWS_EXCEPTION(MenuError, dishItems(d.ctx, QStringLiteral("bbl00010001")));
        // The macro above only checks the type of the exception, so the call is repeated to read
        // its message. If nothing had been thrown, the macro would already have left the slot.
        try {
            dishItems(d.ctx, QStringLiteral("bbl00010001"));
        } catch (const MenuError &e) {
            QCOMPARE(e.message(), QStringLiteral("В каталоге баз блюд для базы \"Пустая\" не указана таблица"));
        }
    }

    // typeAhead edits the string in place: a letter is appended, character 8 (backspace) drops the
    // last one, and character 27 (escape) empties the string.
    void typedCharacters()
    {
        QString s;
        typeAhead(s, QChar(u'щ'));
        typeAhead(s, QChar(u'и'));
        QCOMPARE(s, QStringLiteral("щи"));
        typeAhead(s, QChar(8));
        QCOMPARE(s, QStringLiteral("щ"));
        typeAhead(s, QChar(8));
        typeAhead(s, QChar(8)); // nothing left to drop
        QCOMPARE(s, QString());
        typeAhead(s, QChar(u'д'));
        typeAhead(s, QChar(27));
        QCOMPARE(s, QString());
    }

    // The search enters the children only when both flags are true. If either is false, inChildren
    // stays false and the search starts at the position passed last: 3 for the closed dish, 1 for
    // the empty base.
    void scopes()
    {
        const SearchScope root = searchScope(QStringLiteral("mbl0001"), true, true, 0);
        QVERIFY(root.inChildren);
        QCOMPARE(root.start, 0);
        const SearchScope openBase = searchScope(QStringLiteral("bbl00010002"), true, true, 1);
        QVERIFY(openBase.inChildren);
        const SearchScope closedDish = searchScope(QStringLiteral("blu00020001"), true, false, 3);
        QVERIFY(!closedDish.inChildren);
        QCOMPARE(closedDish.start, 3);
        const SearchScope emptyBase = searchScope(QStringLiteral("bbl00010002"), false, true, 1);
        QVERIFY(!emptyBase.inChildren);
        QCOMPARE(emptyBase.start, 1);
        const SearchScope product = searchScope(QStringLiteral("pro000200010002"), false, false, 1);
        QVERIFY(!product.inChildren);
        QCOMPARE(product.start, 1);
    }

    // The text may occur anywhere in a caption and letter case is ignored, so "щ" is already found
    // in Борщ. findForward includes its start, and an empty text matches right there. findNearest
    // leaves the start out and moves by the given step: from 0 with step 1, "щ" gives 1, not 0.
    // Both return -1 when the list ends without a match.
    void searching()
    {
        const QStringList texts = {QStringLiteral("Борщ     [250/10]"), QStringLiteral("Щи     [250]"),
                                   QStringLiteral("Щавелевый суп     [250]")};
        QCOMPARE(findForward(texts, 0, QStringLiteral("щ")), 0); // the start itself matches
        QCOMPARE(findForward(texts, 0, QStringLiteral("ЩИ")), 1);
        QCOMPARE(findForward(texts, 2, QStringLiteral("щи")), -1); // no wrapping round
        QCOMPARE(findForward(texts, 1, QString()), 1);
        QCOMPARE(findNearest(texts, 0, 1, QStringLiteral("щ")), 1);
        QCOMPARE(findNearest(texts, 2, -1, QStringLiteral("борщ")), 0);
        QCOMPARE(findNearest(texts, 0, -1, QStringLiteral("щ")), -1);
        QCOMPARE(findNearest(texts, 1, 1, QStringLiteral("борщ")), -1);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, or its
// meta-object is missing at link time.
NORVENA_TEST(TestRecipeTree)
NORVENA_SERVER_TEST(TestRecipeTree)
#include "test_recipe_tree.moc"
