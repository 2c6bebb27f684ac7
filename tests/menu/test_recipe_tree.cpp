/*
 * Checks the recipe tree of dish bases, dishes and products: node texts, the reads from the
 * database, the model built on them and the searches over node texts. The slots that need stored
 * rows create a testing::MenuData, fill it and pass its ctx to the read functions or to a
 * RecipeTreeModel. The model is driven in a fixed order: reload() brings the root and the bases,
 * load() on a base its dishes, load() on a dish its products. The mass, scope and search slots
 * work on plain values and touch no database.
 */
#include "menu/menu_error.h"
#include "menu/recipe_tree.h"
#include "menu/recipe_tree_model.h"
#include "menu_data.h"
#include "test_runner.h"

#include <QTest>

using namespace menu;

class TestRecipeTree : public QObject {
    Q_OBJECT

private slots:
    // Name and value are joined by five spaces, with the value in square brackets. A numeric mass
    // is rewritten with a comma and three decimals, so "40.5" becomes 40,500; a dish's output such
    // as "250/10" is kept as it is.
    void nodeTexts()
    {
        QCOMPARE(dishNodeText(QStringLiteral("Борщ"), QStringLiteral("250/10")), QStringLiteral("Борщ     [250/10]"));
        QCOMPARE(productNodeText(QStringLiteral("Свекла"), QStringLiteral("40.5")),
                 QStringLiteral("Свекла     [40,500]"));
        QCOMPARE(productNodeText(QStringLiteral("Капуста"), QStringLiteral("50")),
                 QStringLiteral("Капуста     [50,000]"));
        // A mass that is not a number is shown unchanged instead of turning into 0,000.
        QCOMPARE(productNodeText(QStringLiteral("Соль"), QStringLiteral("по вкусу")),
                 QStringLiteral("Соль     [по вкусу]"));
    }

    void masses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Compared only when valid is true, so the 0.0 in the rejected rows is a filler.
        QTest::addColumn<double>("value");
        QTest::newRow("point") << QStringLiteral("12.5") << true << 12.5;
        QTest::newRow("comma") << QStringLiteral("12,5") << true << 12.5;
        QTest::newRow("whole") << QStringLiteral(" 40 ") << true << 40.0;
        // Zero is an accepted mass and must stay distinct from "no number", although both rows
        // carry 0.0.
        QTest::newRow("zero") << QStringLiteral("0") << true << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("text") << QStringLiteral("abc") << false << 0.0;
        // A comma or a point may serve as the decimal mark, but not both in one text.
        QTest::newRow("two separators") << QStringLiteral("1,2.3") << false << 0.0;
    }
    void masses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto v = massValue(text);
        // bool(v) asks whether there is a value, not whether it is non-zero: "0" has to give true
        // here.
        QCOMPARE(bool(v), valid);
        if (valid)
            QCOMPARE(*v, value);
    }

    void catalogueGivesTheBases()
    {
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Сборник рецептур"), QStringLiteral("bl_a"));
        d.addDishBase(QStringLiteral("Диетические блюда"), QStringLiteral("bl_b"));
        const QList<DishBase> bases = readCatalogue(d.ctx);
        QCOMPARE(bases.size(), 2);
        QCOMPARE(bases[0].name, QStringLiteral("Сборник рецептур"));
        QCOMPARE(bases[1].table, QStringLiteral("bl_b"));
        // Catalogue numbers count from 1 while the list counts from 0, so number 2 is bases[1].
        // With two bases, 0 and 3 lie just outside the range and give an empty result.
        QCOMPARE(baseAt(d.ctx, 2)->table, QStringLiteral("bl_b"));
        QVERIFY(!baseAt(d.ctx, 3));
        QVERIFY(!baseAt(d.ctx, 0));
        // The tree: the root, then one node per base in the catalogue's order, nothing under them yet.
        RecipeTreeModel tree(d.ctx);
        tree.reload();
        const QModelIndex root = tree.rootIndex();
        QCOMPARE(root.data().toString(), QStringLiteral("Основная база НВ"));
        QCOMPARE(root.data(RecipeTreeModel::ImageRole).toInt(), kImageRoot);
        QCOMPARE(tree.rowCount(root), 2);
        const QModelIndex base = tree.index(0, 0, root);
        QCOMPARE(base.data().toString(), QStringLiteral("Сборник рецептур"));
        QCOMPARE(base.data(RecipeTreeModel::ImageRole).toInt(), kImageBase);
        QCOMPARE(RecipeTreeModel::kind(base), RecipeNode::Base);
        // An unread base has no rows yet claims to have children, which lets a view offer to open
        // it. Once it has been read and found empty the claim is dropped, as
        // dishesSortedAndNumbered() checks.
        QCOMPARE(tree.rowCount(base), 0);
        QVERIFY(tree.hasChildren(base)); // not read yet
        QCOMPARE(*baseTableByName(d.ctx, QStringLiteral("Диетические блюда")), QStringLiteral("bl_b"));
        QVERIFY(!baseTableByName(d.ctx, QStringLiteral("Нет такой")));
        // The failed lookups above must come back as empty results without a message box to the
        // user.
        QVERIFY(d.dialogs.boxes.isEmpty());
    }

    void emptyCatalogue()
    {
        testing::MenuData d;
        QVERIFY(readCatalogue(d.ctx).isEmpty());
        RecipeTreeModel tree(d.ctx);
        tree.reload();
        // Without a parent, rowCount() counts the top level: the root stays even when there are no
        // bases to put under it.
        QCOMPARE(tree.rowCount(), 1);
        QCOMPARE(tree.rowCount(tree.rootIndex()), 0);
        QVERIFY(d.dialogs.boxes.isEmpty());
    }

    void dishesSortedAndNumbered()
    {
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Сборник рецептур"), QStringLiteral("bl_a"));
        d.addDishBase(QStringLiteral("Диетические блюда"), QStringLiteral("bl_b"));
        d.dish(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("250"));
        // Added under the same table name as the dishes; the four texts expected below show that a
        // product row is not listed as a dish.
        d.product(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("4"), QStringLiteral("75"),
                  QStringLiteral("60"), QStringLiteral("Капуста"));
        d.dish(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("250/10"));
        // By code point ё comes after the capitals А to Я, so a plain comparison would put this
        // name last, behind Щи. It is expected between Борщ and Щи.
        d.dish(QStringLiteral("bl_b"), QStringLiteral("ёжики"), QStringLiteral("100"));
        d.dish(QStringLiteral("bl_b"), QStringLiteral("Азу"), QStringLiteral("200"));
        RecipeTreeModel tree(d.ctx);
        tree.reload();
        // Row 1 is the second base, bl_b. Row 0 stays without dishes for the empty case further
        // down.
        const QModelIndex base = tree.index(1, 0, tree.rootIndex());
        tree.load(base);
        QStringList texts;
        for (int i = 0; i < tree.rowCount(base); ++i)
            texts << tree.index(i, 0, base).data().toString();
        // Letter case and ё do not push a name behind the others.
        QCOMPARE(texts, (QStringList{"Азу     [200]", "Борщ     [250/10]", "ёжики     [100]", "Щи     [250]"}));
        const QModelIndex borsch = tree.index(1, 0, base);
        QCOMPARE(borsch.data(RecipeTreeModel::ImageRole).toInt(), kImageDish);
        QCOMPARE(RecipeTreeModel::kind(borsch), RecipeNode::Dish);
        // The separate roles give the parts that the display text joins, so callers need not cut
        // "Борщ     [250/10]" apart.
        QCOMPARE(borsch.data(RecipeTreeModel::NameRole).toString(), QStringLiteral("Борщ"));
        QCOMPARE(borsch.data(RecipeTreeModel::OutputRole).toString(), QStringLiteral("250/10"));
        QCOMPARE(borsch.data(RecipeTreeModel::BaseNameRole).toString(), QStringLiteral("Диетические блюда"));
        // Read once: opening the base again adds nothing.
        tree.load(base);
        QCOMPARE(tree.rowCount(base), 4);
        // A base without dish rows has none, and is read again the next time.
        const QModelIndex empty = tree.index(0, 0, tree.rootIndex());
        tree.load(empty);
        QCOMPARE(tree.rowCount(empty), 0);
        QVERIFY(!tree.hasChildren(empty));
        // Added after the first load, so the row count can go from 0 to 1 only if the second load
        // reads the table again.
        d.dish(QStringLiteral("bl_a"), QStringLiteral("Каша"), QStringLiteral("200"));
        tree.load(empty);
        QCOMPARE(tree.rowCount(empty), 1);
        // The same base is row 0 in the tree but number 1 for baseDishes().
        QCOMPARE(baseDishes(d.ctx, 1).first().name, QStringLiteral("Каша"));
    }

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
        // Another dish's product in the same table: Борщ must still show two products, not three.
        d.product(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("4"), QStringLiteral("60"),
                  QStringLiteral("50"), QStringLiteral("Капуста"));
        d.dish(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("250"));
        RecipeTreeModel tree(d.ctx);
        tree.reload();
        const QModelIndex base = tree.index(1, 0, tree.rootIndex());
        tree.load(base);
        const QModelIndex borsch = tree.index(0, 0, base);
        tree.load(borsch);
        QCOMPARE(tree.rowCount(borsch), 2);
        const QModelIndex beet = tree.index(0, 0, borsch);
        // Of the two masses stored, 50 and 40.5, the node shows the second.
        QCOMPARE(beet.data().toString(), QStringLiteral("Свекла столовая     [40,500]"));
        QCOMPARE(beet.data(RecipeTreeModel::ImageRole).toInt(), kImageProduct);
        QCOMPARE(RecipeTreeModel::kind(beet), RecipeNode::Product);
        // By alphabet Капуста would precede Свекла. Products keep the order of the recipe, unlike
        // dishes, which are sorted by name.
        QCOMPARE(tree.index(1, 0, borsch).data().toString(), QStringLiteral("Капуста белокочанная     [50,000]"));
        // A product has nothing under it; reading it again adds nothing.
        tree.load(beet);
        QVERIFY(!tree.hasChildren(beet));
        tree.load(borsch);
        QCOMPARE(tree.rowCount(borsch), 2);
        // A base that is not in the catalogue has no products.
        QVERIFY(dishProducts(d.ctx, QStringLiteral("Борщ     [250/10]"), QStringLiteral("Борщ")).isEmpty());
    }

    void apostropheInDishName()
    {
        testing::MenuData d;
        // Both the base name and the dish name hold apostrophes, which would end a string literal
        // if they were pasted into SQL unescaped. The two names are the keys of the product lookup
        // below.
        d.addDishBase(QStringLiteral("Кухня д'Артаньяна"), QStringLiteral("bl_a"));
        d.dish(QStringLiteral("bl_a"), QStringLiteral("Салат 'Оливье'"), QStringLiteral("150"));
        d.product(QStringLiteral("bl_a"), QStringLiteral("Салат 'Оливье'"), QStringLiteral("1"), QStringLiteral("30"),
                  QStringLiteral("25"), QStringLiteral("Картофель"));
        const QList<DishRow> dishes = baseDishes(d.ctx, 1);
        QCOMPARE(dishes.size(), 1);
        const QList<ProductRow> items = dishProducts(d.ctx, QStringLiteral("Кухня д'Артаньяна"), dishes[0].name);
        QCOMPARE(items.size(), 1);
        QCOMPARE(productNodeText(items[0].fullName, items[0].netMass), QStringLiteral("Картофель     [25,000]"));
        QVERIFY(d.dialogs.boxes.isEmpty());
    }

    void baseWithoutTableName()
    {
        testing::MenuData d;
        // Written straight into Base_ID because the case needs a NULL in BD_Table.
        d.exec(3, QStringLiteral("INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Пустая', NULL)"));
        QVERIFY_THROWS_EXCEPTION(MenuError, baseDishes(d.ctx, 1));
        RecipeTreeModel tree(d.ctx);
        // A base without a table does not stop the catalogue from loading; the error comes when
        // that base is opened.
        tree.reload();
        const QModelIndex base = tree.index(0, 0, tree.rootIndex());
        QVERIFY_THROWS_EXCEPTION(MenuError, tree.load(base));
        // A load that throws must leave no half-read rows under the base.
        QCOMPARE(tree.rowCount(base), 0);
        // Called again to compare the message, since the macro above checks only the exception's
        // type.
        try {
            baseDishes(d.ctx, 1);
        } catch (const MenuError &e) {
            QCOMPARE(e.message(), QStringLiteral("В каталоге баз блюд для базы \"Пустая\" не указана таблица"));
        }
    }

    void typedCharacters()
    {
        QString s;
        typeAhead(s, QChar(u'щ'));
        typeAhead(s, QChar(u'и'));
        QCOMPARE(s, QStringLiteral("щи"));
        // Code 8 is backspace: it drops the last character, and on an empty text it does nothing.
        typeAhead(s, QChar(8));
        QCOMPARE(s, QStringLiteral("щ"));
        typeAhead(s, QChar(8));
        typeAhead(s, QChar(8)); // nothing left to drop
        QCOMPARE(s, QString());
        typeAhead(s, QChar(u'д'));
        // Code 27 is Escape, which clears the whole text at once.
        typeAhead(s, QChar(27));
        QCOMPARE(s, QString());
    }

    void scopes()
    {
        // Both flags must be true for the search to go into the node's children. Otherwise it
        // starts from the row passed in, as with the closed dish at 3 and the empty base at 1.
        const SearchScope root = searchScope(RecipeNode::Root, true, true, 0);
        QVERIFY(root.inChildren);
        QCOMPARE(root.start, 0);
        const SearchScope openBase = searchScope(RecipeNode::Base, true, true, 1);
        QVERIFY(openBase.inChildren);
        const SearchScope closedDish = searchScope(RecipeNode::Dish, true, false, 3);
        QVERIFY(!closedDish.inChildren);
        QCOMPARE(closedDish.start, 3);
        const SearchScope emptyBase = searchScope(RecipeNode::Base, false, true, 1);
        QVERIFY(!emptyBase.inChildren);
        QCOMPARE(emptyBase.start, 1);
        const SearchScope product = searchScope(RecipeNode::Product, false, false, 1);
        QVERIFY(!product.inChildren);
        QCOMPARE(product.start, 1);
    }

    void searching()
    {
        const QStringList texts = {QStringLiteral("Борщ     [250/10]"), QStringLiteral("Щи     [250]"),
                                   QStringLiteral("Щавелевый суп     [250]")};
        // The match is anywhere in the text and ignores case: "щ" is found at the end of Борщ.
        QCOMPARE(findForward(texts, 0, QStringLiteral("щ")), 0); // the start itself matches
        QCOMPARE(findForward(texts, 0, QStringLiteral("ЩИ")), 1);
        QCOMPARE(findForward(texts, 2, QStringLiteral("щи")), -1); // no wrapping round
        // An empty search text matches at once, so the position stays at the start.
        QCOMPARE(findForward(texts, 1, QString()), 1);
        // Unlike findForward(), findNearest() leaves out the start: Борщ at 0 also contains "щ",
        // yet the answer is 1. The third argument is the direction, and neither direction wraps
        // round.
        QCOMPARE(findNearest(texts, 0, 1, QStringLiteral("щ")), 1);
        QCOMPARE(findNearest(texts, 2, -1, QStringLiteral("борщ")), 0);
        QCOMPARE(findNearest(texts, 0, -1, QStringLiteral("щ")), -1);
        QCOMPARE(findNearest(texts, 1, 1, QStringLiteral("борщ")), -1);
    }

    // The type-ahead's match: a word of the name that begins with the text, else the text anywhere; round
    // from the top.
    void typedSearch_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("wordStart");
        QTest::addColumn<int>("inside");
        // "сол" begins Солянка at 1 but also lies inside Рассольник at 0, so the two modes give
        // different rows.
        QTest::newRow("start of the name") << 0 << "сол" << 1 << 0;
        QTest::newRow("start of a later word") << 0 << "ЛЕНИН" << 0 << 0;
        // The opening bracket counts as a word boundary. Сборная at 1 does not match because it
        // has "сборна".
        QTest::newRow("after a bracket") << 0 << "сборны" << 2 << 2;
        // Starting at 2 finds nothing there, so the search goes on from row 0, which findForward()
        // would not do.
        QTest::newRow("round from the top") << 2 << "расс" << 0 << 0;
        QTest::newRow("the start itself") << 1 << "сол" << 1 << 1;
        QTest::newRow("only inside") << 1 << "ольн" << -1 << 0;
        // The output in square brackets is left out of the word match, though the inside match
        // still sees it.
        QTest::newRow("the output is no word") << 0 << "250" << -1 << 0;
        QTest::newRow("nowhere") << 0 << "компот" << -1 << -1;
    }
    void typedSearch()
    {
        QFETCH(int, start);
        QFETCH(QString, typed);
        QFETCH(int, wordStart);
        QFETCH(int, inside);
        const QStringList texts = {QStringLiteral("Рассольник ленинградский     [250]"),
                                   QStringLiteral("Солянка сборная     [250]"),
                                   QStringLiteral("Салат (сборный)     [150]")};
        QCOMPARE(findTyped(texts, start, typed, TypedMatch::WordStart), wordStart);
        QCOMPARE(findTyped(texts, start, typed, TypedMatch::Inside), inside);
    }
};

// The .moc include must stay at the end, because the Q_OBJECT class is defined in this source file
// and not in a header.
NORVENA_TEST(TestRecipeTree)
NORVENA_SERVER_TEST(TestRecipeTree)
#include "test_recipe_tree.moc"
