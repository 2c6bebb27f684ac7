// The technological card's texts of a dish, for dishes of collections as of own bases: kept beside the
// dish bases, never in them.
#include "recipes/dish_recipe.h"
#include "recipes/dish_texts.h"
#include "recipes/own_bases.h"
#include "recipes_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace recipes;
using recipesfx::Kitchen;

// Texts are stored and read by base table and dish name together. The tests check the returned
// texts and also the rows of Dish_Texts, since reading alone cannot tell an absent row from a
// blank one.
class DishTextsTest : public QObject {
    Q_OBJECT

private slots:
    void aCollectionsDishCarriesTexts()
    {
        Kitchen k;
        k.standard();
        // Taken before any text is stored, to show later that the collection's table, which may
        // not be written, stays as it was.
        const QStringList collection = k.dishBaseRows(recipesfx::kCollectionTable);
        QVERIFY(readTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet).isEmpty());
        // The line break inside the technology has to come back unchanged; the raw row below shows
        // it is stored as it is.
        const DishTexts texts{QStringLiteral("Мясо пропускают через мясорубку.\nФормуют изделия."),
                              QStringLiteral("Отпускают с гарниром."), QStringLiteral("2 часа при 65 °C."),
                              QStringLiteral("Поверхность румяная, вкус и запах жареного мяса.")};
        storeTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, texts);
        QCOMPARE(readTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet), texts);
        QCOMPARE(k.dishBaseRows(recipesfx::kCollectionTable), collection);
        QCOMPARE(k.rows(3, QStringLiteral("SELECT BaseTable, DishName, Technology, Serving, Storage, Quality FROM "
                                          "Dish_Texts")),
                 QStringList({QStringLiteral("bl_collection|Котлета|Мясо пропускают через мясорубку.\nФормуют "
                                             "изделия.|Отпускают с гарниром.|2 часа при 65 °C.|Поверхность "
                                             "румяная, вкус и запах жареного мяса.")}));
        // A dish of the same name in another base has texts of its own.
        const BaseEntry own = createBase(k.ctx, QStringLiteral("Свои"));
        storeDish(k.ctx, own.table, QString(), recipesfx::cutletDraft());
        QVERIFY(readTexts(k.ctx, own.table, recipesfx::kCutlet).isEmpty());

        // Texts all blank are no texts.
        DishTexts blank;
        // Two blanks in one field count as nothing. Storing such texts over existing ones removes
        // the row, so this is also the way to delete a dish's texts.
        blank.serving = QStringLiteral("  ");
        storeTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, blank);
        QVERIFY(readTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet).isEmpty());
        QVERIFY(k.rows(3, QStringLiteral("SELECT DishName FROM Dish_Texts")).isEmpty());
    }

    void aFileWithoutTheirTableGetsIt()
    {
        Kitchen k;
        k.standard();
        k.exec(3, QStringLiteral("DROP TABLE Dish_Texts"));
        // Reading with no table gives empty texts and no error; it is the store below that has to
        // bring the table back.
        QVERIFY(readTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet).isEmpty());
        storeTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet,
                   {QString(), QString(), QStringLiteral("Сутки"), QString()});
        QVERIFY(k.hasTable(kDishTextsTable));
        QCOMPARE(readTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet).storage, QStringLiteral("Сутки"));
    }
};

NORVENA_TEST(DishTextsTest)
NORVENA_SERVER_TEST(DishTextsTest)

#include "test_dish_texts.moc"
