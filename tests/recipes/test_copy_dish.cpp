// «Копировать в свою базу»: a dish of any base, collections included, copied with its lines, masses and
// card texts into an own base to adapt; the source is left exactly as it was.
#include "recipes/dish_recipe.h"
#include "recipes/dish_texts.h"
#include "recipes/own_bases.h"
#include "recipes/recipe_error.h"
#include "recipes_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace recipes;
using recipesfx::Kitchen;

namespace {

// Runs the action and hands back the text of the RecipeError it throws, so a test can compare the
// wording itself. When nothing is thrown the marker text comes back, which makes the comparison
// fail visibly. Exceptions of other types pass through to the caller.
QString refusal(const std::function<void()> &action)
{
    try {
        action();
    } catch (const RecipeError &e) {
        return e.message();
    }
    return QStringLiteral("(not refused)");
}

// The table of the first own base created in a kitchen. The tests rely on kitchen() creating that
// base before any other; the next one is expected in bl_own_2.
const QString kOwn = QStringLiteral("bl_own_1");

} // namespace

// Qt Test runs the private slots as tests, with refusals_data() supplying the rows for refusals(),
// while kitchen() sits outside the slots so that it is not run as a test. Tests that touch a base
// build their own Kitchen, so no dish carries over from one to another.
class CopyDishTest : public QObject {
    Q_OBJECT

    void kitchen(Kitchen &k)
    {
        k.standard();
        createBase(k.ctx, QStringLiteral("Свои блюда"));
    }

private slots:
    void fromACollection()
    {
        Kitchen k;
        kitchen(k);
        const DishTexts texts{QStringLiteral("Фарш формуют и жарят."), QStringLiteral("С гарниром."),
                              QStringLiteral("Не более 2 часов на мармите."), QStringLiteral("Корочка румяная.")};
        storeTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, texts);
        // Taken after the texts are stored and before the copy, so the later comparisons catch any
        // change that copying or editing makes to the source.
        const QStringList collection = k.dishBaseRows(recipesfx::kCollectionTable);
        copyDish(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, kOwn, recipesfx::kCutlet);
        // A header row, then the product rows in stored order, with "-" for null. The masses are
        // rewritten with a decimal point: the collection holds "20,5" for the bread and the copy
        // holds "20.5".
        QCOMPARE(k.dishBaseRows(kOwn), QStringList({QStringLiteral("Котлета|150/50|401|0|-|bld|-|-|-|-"),
                                                    QStringLiteral("Котлета|-|-|1|1|pro1|100|80|Говяд.|Говядина"),
                                                    QStringLiteral("Котлета|-|-|2|2|pro2|20.5|20|Хлеб|Хлеб пшеничный"),
                                                    QStringLiteral("Котлета|-|-|3|3|pro3|12.5|10|Лук|Лук репчатый")}));
        QCOMPARE(k.dishBaseRows(recipesfx::kCollectionTable), collection);
        QCOMPARE(textsOf(k.ctx, kOwn, recipesfx::kCutlet), texts);
        QCOMPARE(textsOf(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet), texts);

        // The copy is the collection's dish to adapt: read, changed and stored like any own dish.
        DishDraft d = *readDish(k.ctx, kOwn, recipesfx::kCutlet);
        // The two drafts must be equal although the stored gross masses are spelled differently,
        // "20,5" and "20.5".
        QCOMPARE(d, *readDish(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet));
        d.lines[0].gross = QStringLiteral("110");
        storeDish(k.ctx, kOwn, recipesfx::kCutlet, d);
        // Index 0 is the header, so index 1 is the beef line; storing the dish again under its own
        // name must replace its rows and keep this order.
        QCOMPARE(k.dishBaseRows(kOwn)[1], QStringLiteral("Котлета|-|-|1|1|pro1|110|80|Говяд.|Говядина"));
        QCOMPARE(k.dishBaseRows(recipesfx::kCollectionTable), collection);
    }

    void underAFreeName()
    {
        Kitchen k;
        kitchen(k);
        QCOMPARE(freeDishName(k.ctx, kOwn, recipesfx::kCutlet), recipesfx::kCutlet);
        copyDish(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, kOwn, recipesfx::kCutlet);
        // Names are compared without regard to case, and the message quotes the dish already
        // stored, not the spelling asked for.
        QCOMPARE(refusal([&] {
                     copyDish(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, kOwn, QStringLiteral("КОТЛЕТА"));
                 }),
                 QStringLiteral("В базе «Свои блюда» уже есть блюдо «Котлета». Выберите другое название."));
        QCOMPARE(freeDishName(k.ctx, kOwn, recipesfx::kCutlet), QStringLiteral("Котлета (2)"));
        copyDish(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, kOwn, QStringLiteral("Котлета (2)"));
        // Both "Котлета" and "Котлета (2)" are taken whatever the case, so the number moves on to
        // 3 while the requested lower-case spelling is kept.
        QCOMPARE(freeDishName(k.ctx, kOwn, QStringLiteral("котлета")), QStringLiteral("котлета (3)"));
        // From an own base into another.
        createBase(k.ctx, QStringLiteral("Сезонные"));
        copyDish(k.ctx, kOwn, QStringLiteral("Котлета (2)"), QStringLiteral("bl_own_2"), QStringLiteral("Котлета"));
        QCOMPARE(k.dishBaseRows(QStringLiteral("bl_own_2")).size(), 4);
        // Two copies of four rows each, a header and three lines; copying out of this base took
        // nothing from it.
        QCOMPARE(k.dishBaseRows(kOwn).size(), 8);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("gross mass") << "l17"
                                    << "сто"
                                    << "Строка 2 «Хлеб пшеничный»: масса брутто «сто» не является числом.";
        QTest::newRow("negative net mass") << "l18"
                                           << "-20"
                                           << "Строка 2 «Хлеб пшеничный»: масса нетто не может быть отрицательной.";
        // A number followed by a letter is refused as a whole, not read as 2.
        QTest::newRow("product code") << "l14"
                                      << "2а"
                                      << "Строка 2 «Хлеб пшеничный»: код продукта «2а» не является числом.";
    }
    void refusals()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Kitchen k;
        kitchen(k);
        // A column name cannot be a bound parameter, so it is put into the SQL text, while the
        // value is bound. Only the cutlet has lines here, so 'pro2' matches just its bread row.
        k.exec(3, QStringLiteral("UPDATE bl_collection SET %1 = ? WHERE l15 = 'pro2'").arg(column), {value});
        QCOMPARE(refusal([&] {
                     copyDish(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, kOwn, recipesfx::kCutlet);
                 }),
                 message);
        QVERIFY(k.dishBaseRows(kOwn).isEmpty());
    }

    void whatCannotBeCopied()
    {
        Kitchen k;
        kitchen(k);
        k.collectionDish(recipesfx::kCollectionTable, QStringLiteral("Морс"), QStringLiteral("200"), QVariant());
        // This dish gets a product line so that its zero output is what stops the copy, not a lack
        // of products.
        k.collectionDish(recipesfx::kCollectionTable, QStringLiteral("Чай"), QStringLiteral("0"), QVariant());
        k.collectionLine(recipesfx::kCollectionTable, QStringLiteral("Чай"), 1, QStringLiteral("1"),
                         QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Чай"), QStringLiteral("Чай"));
        const auto copy = [&](const QString &from, const QString &dish, const QString &to) {
            return refusal([&] { copyDish(k.ctx, from, dish, to, dish); });
        };
        QCOMPARE(copy(recipesfx::kCollectionTable, QStringLiteral("Морс"), kOwn),
                 QStringLiteral("В блюде «Морс» нет продуктов: копировать нечего."));
        QCOMPARE(copy(recipesfx::kCollectionTable, QStringLiteral("Чай"), kOwn),
                 QStringLiteral("Выход «0»: каждое его число должно быть больше нуля."));
        QCOMPARE(copy(recipesfx::kCollectionTable, QStringLiteral("Пельмени"), kOwn),
                 QStringLiteral("В базе «Сборник рецептур» нет блюда «Пельмени»."));
        // The own base is still empty, so the cutlet is missing from the source as well; the
        // expected message shows that the destination is checked first.
        QCOMPARE(copy(kOwn, QStringLiteral("Котлета"), recipesfx::kCollectionTable),
                 QStringLiteral("База «Сборник рецептур» — сборник рецептур, её блюда не изменяются.\n"
                                "Скопируйте блюдо в свою базу, чтобы изменить его."));
        QVERIFY(k.dishBaseRows(kOwn).isEmpty());
        // Four rows of the cutlet, one header without lines, and a header with one line.
        QCOMPARE(k.dishBaseRows(recipesfx::kCollectionTable).size(), 7);
    }
};

NORVENA_TEST(CopyDishTest)
NORVENA_SERVER_TEST(CopyDishTest)

#include "test_copy_dish.moc"
