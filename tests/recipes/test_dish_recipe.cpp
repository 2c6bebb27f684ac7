// Dishes of an own base: written in the design's layout, read back for the editor, reordered, renamed
// and deleted; every fault of an entry refused with its message and nothing written.
#include "menu/recipe_tree.h"
#include "recipes/dish_recipe.h"
#include "recipes/dish_texts.h"
#include "recipes/own_bases.h"
#include "recipes/recipe_error.h"
#include "recipes_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace recipes;
using recipesfx::Kitchen;
using recipesfx::line;

namespace {

// Turns a refusal into text, so one comparison checks both that the action threw and what it said.
// An action that returns normally gives "(not refused)", which matches no expected message. Only
// RecipeError is caught; another exception leaves the helper and is not counted as a refusal.
QString refusal(const std::function<void()> &action)
{
    try {
        action();
    } catch (const RecipeError &e) {
        return e.message();
    }
    return QStringLiteral("(not refused)");
}

// Flattens a draft to one string per line, in the draft's order, so a wrong order fails as surely
// as a wrong value. The masses are the draft's own strings, not numbers, which is why the decimal
// separator shows. The code is filled in first; the four texts then go in together, so a "%"
// inside a name is not taken for a placeholder.
QStringList describedLines(const DishDraft &d)
{
    QStringList out;
    for (const LineDraft &l : d.lines)
        out << QStringLiteral("%1|%2|%3|%4|%5").arg(l.productCode).arg(l.shortName, l.fullName, l.gross, l.net);
    return out;
}

// The table createBase gives the first own base of a fresh kitchen. It is fixed here, so ownBase
// must stay the only maker of bases in these tests, or the name would point at another one.
const QString kOwn = QStringLiteral("bl_own_1");

} // namespace

// The tests that store dishes build a Kitchen each, and check the raw table rows as well as what
// the functions return: a fault made alike in writing and reading would cancel out in a round
// trip, but not in the rows.
class DishRecipeTest : public QObject {
    Q_OBJECT

    void ownBase(Kitchen &k)
    {
        // The collection comes first and the own base after it. The tests below count on that when
        // they ask menu::baseDishes for base 1, the collection, and base 2, the own one.
        k.standard();
        createBase(k.ctx, QStringLiteral("Свои блюда"));
    }

private slots:
    void aDishIsWrittenAsTheDesignLaysItOut()
    {
        Kitchen k;
        ownBase(k);
        DishDraft d = recipesfx::cutletDraft(QStringLiteral("  Котлета   домашняя "));
        // A fourth line typed untidily: blanks around the number, and a decimal comma in one mass
        // but a point in the other. Both are stored as 0.3, and both are read back as 0,3.
        d.lines.append(line(4, QStringLiteral(" 0,3 "), QStringLiteral("0.3")));
        storeDish(k.ctx, kOwn, QString(), d);
        // One row for the dish itself, with its output, code and the mark "bld", then one row per
        // product. A product row starts with its place in the dish and its product code; the two
        // are equal here only because the draft lists products 1 to 4 in order. The dish's name is
        // repeated in each row, so a rename has to reach them all.
        QCOMPARE(k.dishBaseRows(kOwn),
                 QStringList({QStringLiteral("Котлета домашняя|150/50|401|0|-|bld|-|-|-|-"),
                              QStringLiteral("Котлета домашняя|-|-|1|1|pro1|100|80|Говяд.|Говядина"),
                              QStringLiteral("Котлета домашняя|-|-|2|2|pro2|20.5|20|Хлеб|Хлеб пшеничный"),
                              QStringLiteral("Котлета домашняя|-|-|3|3|pro3|12.5|10|Лук|Лук репчатый"),
                              // A product without a full name is named by its short name.
                              QStringLiteral("Котлета домашняя|-|-|4|4|pro4|0.3|0.3|Соль|Соль")}));
        const QList<DishSummary> dishes = listDishes(k.ctx, kOwn);
        // Five rows were written but one dish is listed: product rows do not count as dishes.
        QCOMPARE(dishes.size(), 1);
        QCOMPARE(dishes[0].name, QStringLiteral("Котлета домашняя"));
        QCOMPARE(dishes[0].output, QStringLiteral("150/50"));
        QCOMPARE(dishes[0].code, QStringLiteral("401"));
        const std::optional<DishDraft> back = readDish(k.ctx, kOwn, QStringLiteral("Котлета домашняя"));
        // Has to stand before the lines that dereference back: a failed QVERIFY leaves the test,
        // while reading an empty optional is undefined.
        QVERIFY(back);
        QCOMPARE(back->name, QStringLiteral("Котлета домашняя"));
        QCOMPARE(back->code, QStringLiteral("401"));
        QCOMPARE(back->output, QStringLiteral("150/50"));
        // Masses in the user's number format.
        QCOMPARE(
            describedLines(*back),
            QStringList({QStringLiteral("1|Говяд.|Говядина|100|80"), QStringLiteral("2|Хлеб|Хлеб пшеничный|20,5|20"),
                         QStringLiteral("3|Лук|Лук репчатый|12,5|10"), QStringLiteral("4|Соль|Соль|0,3|0,3")}));
        QVERIFY(k.dialogs.boxes.isEmpty());
    }

    // Blanks around the parts go and a backslash becomes "/", but the decimal separator stays as
    // typed: "12,5/10" keeps its comma. Masses differ, since they are stored with a point and
    // shown with a comma.
    void outputs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("one number") << QStringLiteral("250") << QStringLiteral("250");
        QTest::newRow("with a garnish") << QStringLiteral(" 150 / 50 ") << QStringLiteral("150/50");
        QTest::newRow("backslash") << QStringLiteral("100\\20") << QStringLiteral("100/20");
        QTest::newRow("decimal comma") << QStringLiteral("12,5/10") << QStringLiteral("12,5/10");
        QTest::newRow("decimal point") << QStringLiteral("12.5") << QStringLiteral("12.5");
    }
    void outputs()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(checkedOutput(typed), stored);
    }

    // Each row spoils one thing in an otherwise valid draft named «Биточки». The field says what
    // refusals() replaces and the value what it puts there; line counts from 1 as the messages do,
    // and is 0 where no product line is meant. A new field name needs a branch in refusals(), or
    // the draft stays valid and is stored.
    void refusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty name") << "name" << 0 << " "
                                    << "Не указано название блюда.";
        // Typed in small letters, refused with the name as it is stored: the comparison ignores
        // letter case, and the message quotes the dish already there.
        QTest::newRow("taken name") << "name" << 0 << "котлета"
                                    << "В базе «Свои блюда» уже есть блюдо «Котлета». Выберите другое название.";
        QTest::newRow("no output") << "output" << 0 << ""
                                   << "Не указан выход блюда.";
        QTest::newRow("output not a number") << "output" << 0 << "150/гарнир"
                                             << "Выход «150/гарнир» не является числом: укажите выход порции числом "
                                                "или числами через «/», например 150/50.";
        // The slash promises a second number, so the empty part after it makes the whole output no
        // number; it is not dropped to leave 150.
        QTest::newRow("output with an empty part")
            << "output" << 0 << "150/"
            << "Выход «150/» не является числом: укажите выход порции числом или числами через «/», например 150/50.";
        QTest::newRow("output 0") << "output" << 0 << "0"
                                  << "Выход «0»: каждое его число должно быть больше нуля.";
        // "-50" is a number, so this gets the message about size and not the one about form. One
        // bad part is enough, though 150 is fine.
        QTest::newRow("negative output") << "output" << 0 << "150/-50"
                                         << "Выход «150/-50»: каждое его число должно быть больше нуля.";
        QTest::newRow("no lines") << "lines" << 0 << ""
                                  << "В блюде «Биточки» нет продуктов: добавьте хотя бы один.";
        // Code 0 stands for a line whose product was not chosen, so it has a message apart from
        // that of a code the products do not hold, such as 77 below.
        QTest::newRow("no product") << "product" << 2 << "0"
                                    << "Строка 2: не выбран продукт.";
        QTest::newRow("unknown product") << "product" << 2 << "77"
                                         << "Строка 2: продукта с кодом 77 нет в базе продуктов.";
        QTest::newRow("empty gross") << "gross" << 1 << ""
                                     << "Строка 1: не указана масса брутто.";
        QTest::newRow("gross not a number") << "gross" << 1 << "сто"
                                            << "Строка 1: масса брутто «сто» не является числом.";
        // A comma or a point may separate decimals, but not both in one number; neither is read as
        // a thousands separator.
        QTest::newRow("two separators") << "net" << 3 << "1,2.5"
                                        << "Строка 3: масса нетто «1,2.5» не является числом.";
        QTest::newRow("negative net") << "net" << 2 << "-5"
                                      << "Строка 2: масса нетто не может быть отрицательной.";
        QTest::newRow("gross 0") << "gross" << 3 << "0"
                                 << "Строка 3: масса брутто должна быть больше нуля.";
        QTest::newRow("net above gross") << "net" << 2 << "20,75"
                                         << "Строка 2: масса нетто (20,75) больше массы брутто (20,5).";
    }
    // Tries each faulty entry twice, first as a new dish and then as an edit of the stored one,
    // and compares the base's rows after each try. The dish stored first serves both: it is the
    // one whose name is taken, and the one to be edited.
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(int, line);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Kitchen k;
        ownBase(k);
        storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft());
        // Taken after the valid dish is stored, so an unchanged base means that this dish still
        // has all its rows, not merely that nothing was added.
        const QStringList before = k.dishBaseRows(kOwn);
        DishDraft d = recipesfx::cutletDraft(QStringLiteral("Биточки"));
        if (field == QLatin1String("name"))
            d.name = value;
        else if (field == QLatin1String("output"))
            d.output = value;
        else if (field == QLatin1String("lines"))
            d.lines.clear();
        else if (field == QLatin1String("product"))
            d.lines[line - 1].productCode = value.toInt();
        else if (field == QLatin1String("gross"))
            d.lines[line - 1].gross = value;
        else if (field == QLatin1String("net"))
            d.lines[line - 1].net = value;
        // Lines named as the editor names them.
        for (LineDraft &l : d.lines)
            l.fullName.clear();
        // An empty old name makes this a new dish. The full names were cleared above, so the
        // messages say "Строка 2:" with no product; aLineIsNamedInItsMessage covers the named
        // form.
        QCOMPARE(refusal([&] { storeDish(k.ctx, kOwn, QString(), d); }), message);
        QCOMPARE(k.dishBaseRows(kOwn), before);
        // The same entry refused when it edits the dish that is there.
        if (field != QLatin1String("name")) {
            // The name rows are left out because this line would overwrite the very fault they
            // test.
            d.name = recipesfx::kCutlet;
            // With the old name given, the dish's own name is not reported as taken and the
            // planted fault is reached. Of these messages only the one about missing products
            // quotes the draft's name, so the replacement changes that one alone.
            QCOMPARE(refusal([&] { storeDish(k.ctx, kOwn, recipesfx::kCutlet, d); }),
                     QString(message).replace(QStringLiteral("«Биточки»"), QStringLiteral("«Котлета»")));
            // Matters more for an edit than for a new dish: old rows removed before the check
            // would show here as a loss.
            QCOMPARE(k.dishBaseRows(kOwn), before);
        }
    }

    void aLineIsNamedInItsMessage()
    {
        Kitchen k;
        ownBase(k);
        DishDraft d = recipesfx::cutletDraft();
        d.lines[1].fullName = QStringLiteral("Хлеб пшеничный");
        d.lines[1].net = QStringLiteral("21");
        QCOMPARE(refusal([&] { storeDish(k.ctx, kOwn, QString(), d); }),
                 QStringLiteral("Строка 2 «Хлеб пшеничный»: масса нетто (21) больше массы брутто (20,5)."));
        QVERIFY(k.dishBaseRows(kOwn).isEmpty());
    }

    void aCollectionIsNeverWritten()
    {
        Kitchen k;
        ownBase(k);
        const QStringList before = k.dishBaseRows(recipesfx::kCollectionTable);
        const QString readOnly = QStringLiteral("База «Сборник рецептур» — сборник рецептур, её блюда не изменяются.\n"
                                                "Скопируйте блюдо в свою базу, чтобы изменить его.");
        // The draft is valid and the dish exists in the collection, so nothing but the kind of
        // base can cause the refusal.
        QCOMPARE(refusal([&] {
                     storeDish(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, recipesfx::cutletDraft());
                 }),
                 readOnly);
        QCOMPARE(refusal([&] { deleteDish(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet); }), readOnly);
        QCOMPARE(k.dishBaseRows(recipesfx::kCollectionTable), before);
    }

    // The order of the draft's lines is the order stored: storing an edit renumbers the product
    // rows from 1 and drops those no longer in the draft.
    void linesAreReordered()
    {
        Kitchen k;
        ownBase(k);
        storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft());
        DishDraft d = *readDish(k.ctx, kOwn, recipesfx::kCutlet);
        // The lines beef, bread, onion become onion, beef, bread; bread is then at index 2, which
        // is what the next line removes. Swapping the two steps would remove the onion instead.
        d.lines.move(2, 0);  // onion first
        d.lines.removeAt(2); // bread out
        storeDish(k.ctx, kOwn, recipesfx::kCutlet, d);
        // The place and the "pro" mark follow the new order, while the product code stays with its
        // product: onion is now place 1, pro1, but still code 3. The numbers leave no gap where
        // bread was.
        QCOMPARE(k.dishBaseRows(kOwn), QStringList({QStringLiteral("Котлета|150/50|401|0|-|bld|-|-|-|-"),
                                                    QStringLiteral("Котлета|-|-|1|3|pro1|12.5|10|Лук|Лук репчатый"),
                                                    QStringLiteral("Котлета|-|-|2|1|pro2|100|80|Говяд.|Говядина")}));
        // The recipe tree shows the new order.
        const QList<menu::ProductRow> products =
            menu::dishProducts(k.ctx, QStringLiteral("Свои блюда"), recipesfx::kCutlet);
        QCOMPARE(products.size(), 2);
        // The tree shows net masses, with three decimals: 10 becomes 10,000.
        QCOMPARE(menu::productNodeText(products[0].fullName, products[0].netMass),
                 QStringLiteral("Лук репчатый     [10,000]"));
        QCOMPARE(menu::productNodeText(products[1].fullName, products[1].netMass),
                 QStringLiteral("Говядина     [80,000]"));
    }

    // Texts are found by the dish's name, so a rename that moved only the recipe rows would leave
    // them behind under the old one.
    void renamingTakesTheTextsAlong()
    {
        Kitchen k;
        ownBase(k);
        storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft());
        storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft(QStringLiteral("Биточки")));
        // Filled in member order: technology, serving, storage, quality. The losses are not given
        // and stay empty.
        storeTexts(k.ctx, kOwn, recipesfx::kCutlet, {QStringLiteral("Жарить"), QString(), QString(), QString()});
        DishDraft d = *readDish(k.ctx, kOwn, recipesfx::kCutlet);
        d.name = QStringLiteral("биточки");
        QCOMPARE(refusal([&] { storeDish(k.ctx, kOwn, recipesfx::kCutlet, d); }),
                 QStringLiteral("В базе «Свои блюда» уже есть блюдо «Биточки». Выберите другое название."));
        // Its own name in another letter case is no other dish's.
        d.name = QStringLiteral("КОТЛЕТА");
        storeDish(k.ctx, kOwn, recipesfx::kCutlet, d);
        d.name = QStringLiteral("Зразы");
        // The old name has to be the one the store before this left, «КОТЛЕТА», not the name the
        // dish was created with.
        storeDish(k.ctx, kOwn, QStringLiteral("КОТЛЕТА"), d);
        QStringList names;
        for (const DishSummary &s : listDishes(k.ctx, kOwn))
            names << s.name;
        QCOMPARE(names, QStringList({QStringLiteral("Биточки"), QStringLiteral("Зразы")}));
        // The texts have come through two renames, the change of letter case and the change of
        // name.
        QCOMPARE(textsOf(k.ctx, kOwn, QStringLiteral("Зразы")).technology, QStringLiteral("Жарить"));
        QVERIFY(textsOf(k.ctx, kOwn, recipesfx::kCutlet).isEmpty());
        QVERIFY(!readDish(k.ctx, kOwn, recipesfx::kCutlet));
    }

    void deletingADish()
    {
        Kitchen k;
        ownBase(k);
        storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft());
        // A second dish with the same products, so that a deletion matching more than the dish's
        // name would show.
        storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft(QStringLiteral("Биточки")));
        storeTexts(k.ctx, kOwn, recipesfx::kCutlet, {QStringLiteral("Жарить"), QString(), QString(), QString()});
        deleteDish(k.ctx, kOwn, recipesfx::kCutlet);
        // What is left is the other dish whole: its own row and three product rows.
        QCOMPARE(k.dishBaseRows(kOwn).size(), 4);
        QVERIFY(k.dishBaseRows(kOwn).first().startsWith(QStringLiteral("Биточки|")));
        // Looks in the table itself, since a text row left behind would pass to the next dish
        // given this name.
        QVERIFY(k.rows(3, QStringLiteral("SELECT DishName FROM Dish_Texts")).isEmpty());
        QCOMPARE(listDishes(k.ctx, kOwn).size(), 1);
    }

    // A base of 9 999 dishes (the old design's bound): listed whole, and written as a small one.
    void aBaseOf9999Dishes()
    {
        Kitchen k;
        ownBase(k);
        // Writes 9 998 dish rows in one statement, bypassing storeDish and its checks. They have
        // no product rows, only the columns a dish row needs to be listed; the cutlet stored next
        // makes 9 999.
        k.exec(3, QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9998) "
                      "INSERT INTO bl_own_1 (l1, l2, l13, l15) SELECT 'Блюдо ' || i, '100', '0', 'bld' FROM n"));
        storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft());
        QCOMPARE(listDishes(k.ctx, kOwn).size(), 9999);
        QCOMPARE(menu::baseDishes(k.ctx, 2).size(), 9999);
        // The taken name is found among thousands, and regardless of letter case for Cyrillic too:
        // «блюдо 77» meets «Блюдо 77».
        QCOMPARE(
            refusal([&] { storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft(QStringLiteral("блюдо 77"))); }),
            QStringLiteral("В базе «Свои блюда» уже есть блюдо «Блюдо 77». Выберите другое название."));
        DishDraft d = *readDish(k.ctx, kOwn, recipesfx::kCutlet);
        d.name = QStringLiteral("Биточки");
        // A rename replaces the dish: the count stays 9 999 rather than growing by one.
        storeDish(k.ctx, kOwn, recipesfx::kCutlet, d);
        QCOMPARE(listDishes(k.ctx, kOwn).size(), 9999);
        QVERIFY(readDish(k.ctx, kOwn, QStringLiteral("Биточки")));
        QVERIFY(k.dialogs.boxes.isEmpty());
    }

    void dishesAreListedAsTheTreeSortsThem()
    {
        Kitchen k;
        ownBase(k);
        // Given out of order and in mixed letter case, so neither the order of entry nor a plain
        // comparison of character codes gives the expected list.
        for (const char *name : {"щи", "Борщ", "ёжики", "Азу", "Еда"})
            storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft(QString::fromUtf8(name)));
        QStringList names;
        for (const DishSummary &s : listDishes(k.ctx, kOwn))
            names << s.name;
        // Letter case does not count, and ё stands next to е: «ёжики» comes after «Еда» and before
        // «щи». By character code ё would follow all the other letters.
        QCOMPARE(names, QStringList({QStringLiteral("Азу"), QStringLiteral("Борщ"), QStringLiteral("Еда"),
                                     QStringLiteral("ёжики"), QStringLiteral("щи")}));
        QStringList tree;
        for (const menu::DishRow &r : menu::baseDishes(k.ctx, 2))
            tree << r.name;
        QCOMPARE(tree, names);

        // A collection may hold names that differ in letter case only: in the tree's order too.
        for (const char *name : {"щи", "ЩИ", "Азу", "Щи", "щи"})
            k.collectionDish(recipesfx::kCollectionTable, QString::fromUtf8(name), QStringLiteral("250"), QVariant());
        QStringList collection;
        for (const DishSummary &s : listDishes(k.ctx, recipesfx::kCollectionTable))
            collection << s.name;
        QStringList collectionTree;
        for (const menu::DishRow &r : menu::baseDishes(k.ctx, 1))
            collectionTree << r.name;
        // Compared place by place, so names equal but for letter case must also fall in the same
        // order in both lists.
        QCOMPARE(collection, collectionTree);
        // The five added here and the one standard() puts in the collection. «щи» was added twice
        // and is listed twice: names are not merged.
        QCOMPARE(collection.size(), 6);
    }
};

// Both macros take the same class, so what its tests expect has to hold under either; the same
// goes for the SQL written in them.
NORVENA_TEST(DishRecipeTest)
NORVENA_SERVER_TEST(DishRecipeTest)

#include "test_dish_recipe.moc"
