// Own dish bases: made beside the collections in the catalogue, renamed and deleted; collections are
// never written; every refused name leaves the file as it was.
#include "menu/recipe_tree.h"
#include "recipes/own_bases.h"
#include "recipes/recipe_error.h"
#include "recipes_fixture.h"
#include "test_runner.h"

#include <QTest>

using namespace recipes;
using recipesfx::Kitchen;

namespace {

// Gives "name|table", with "|own" added for an own base, in the order listed; one comparison then
// covers order, names, tables and kind.
QStringList described(const QList<BaseEntry> &bases)
{
    QStringList out;
    for (const BaseEntry &b : bases)
        out << b.name + QLatin1Char('|') + b.table + (b.own ? QStringLiteral("|own") : QString());
    return out;
}

// Returns the message of the RecipeError thrown, or "(not refused)" when the action went through,
// so a missing refusal fails the comparison with a readable text. Other exceptions are not caught.
QString refusal(const std::function<void()> &action)
{
    try {
        action();
    } catch (const RecipeError &e) {
        return e.message();
    }
    return QStringLiteral("(not refused)");
}

} // namespace

// A base is spread over several places: its line in the catalogue, its table of dishes and its
// entry in Own_Bases, which sets it apart from a collection. The tests look at these separately,
// because a change that misses one of them leaves a base half made or half deleted.
class OwnBasesTest : public QObject {
    Q_OBJECT

private slots:
    void newBaseStandsAfterTheCollectionsAndIsOwn()
    {
        Kitchen k;
        k.standard();
        // Blanks at the ends go and runs inside shrink to one, so the name stored is «Фирменные
        // блюда».
        const BaseEntry made = createBase(k.ctx, QStringLiteral("  Фирменные   блюда "));
        QCOMPARE(made.name, QStringLiteral("Фирменные блюда"));
        QCOMPARE(made.table, QStringLiteral("bl_own_1"));
        QVERIFY(made.own);
        QCOMPARE(described(listBases(k.ctx)), QStringList({QStringLiteral("Сборник рецептур|bl_collection"),
                                                           QStringLiteral("Фирменные блюда|bl_own_1|own")}));
        QCOMPARE(k.catalogue(), QStringList({QStringLiteral("Сборник рецептур|bl_collection"),
                                             QStringLiteral("Фирменные блюда|bl_own_1")}));
        // The design's table: the text columns l1 .. l21, no row yet.
        k.ctx.registry.select(QStringLiteral("3"));
        QStringList columns;
        for (int i = 1; i <= 21; ++i)
            columns << QStringLiteral("l%1").arg(i);
        QStringList found = k.ctx.registry.columnNames(QStringLiteral("bl_own_1"));
        found.removeAll(QStringLiteral("norvena_row")); // the server's hidden row identity
        // Compares the order as well as the names, l1 first and l21 last.
        QCOMPARE(found, columns);
        QVERIFY(k.dishBaseRows(QStringLiteral("bl_own_1")).isEmpty());
        // The recipe tree lists it as the last base.
        const QList<menu::DishBase> items = menu::readCatalogue(k.ctx);
        // Checked before items[1] is read: a failed comparison leaves the test, so a shorter list
        // is not indexed past its end.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[1].name, QStringLiteral("Фирменные блюда"));
        QVERIFY(isOwnBase(k.ctx, QStringLiteral("bl_own_1")));
        QVERIFY(!isOwnBase(k.ctx, recipesfx::kCollectionTable));
        QVERIFY(k.dialogs.boxes.isEmpty());
    }

    void everyBaseGetsATableOfItsOwn()
    {
        Kitchen k;
        k.standard();
        // A table of that name that is no base of the catalogue is left alone.
        k.script(3, data::dishBaseSql(QStringLiteral("bl_own_1")));
        QCOMPARE(createBase(k.ctx, QStringLiteral("Первая")).table, QStringLiteral("bl_own_2"));
        QCOMPARE(createBase(k.ctx, QStringLiteral("Вторая")).table, QStringLiteral("bl_own_3"));
        // The collection, first in the list, is skipped. The stray bl_own_1 is not listed at all.
        QCOMPARE(described(listBases(k.ctx)).mid(1),
                 QStringList({QStringLiteral("Первая|bl_own_2|own"), QStringLiteral("Вторая|bl_own_3|own")}));
    }

    void aFileWithoutTheSideTablesGetsThem()
    {
        Kitchen k;
        k.standard();
        k.exec(3, QStringLiteral("DROP TABLE Own_Bases"));
        k.exec(3, QStringLiteral("DROP TABLE Dish_Texts"));
        // Without Own_Bases the list can still be read, and the collection in it is simply not
        // own. The table is made when a base is created.
        QCOMPARE(described(listBases(k.ctx)), QStringList({QStringLiteral("Сборник рецептур|bl_collection")}));
        createBase(k.ctx, QStringLiteral("Свои"));
        QVERIFY(k.hasTable(kOwnBasesTable));
        QCOMPARE(described(listBases(k.ctx)).last(), QStringLiteral("Свои|bl_own_1|own"));
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << QStringLiteral("Не указано название базы блюд.");
        QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("Не указано название базы блюд.");
        QTest::newRow("the collection's")
            << QStringLiteral("Сборник рецептур")
            << QStringLiteral("База блюд «Сборник рецептур» уже есть. Выберите другое название.");
        // The name is tidied before it is compared, and letter case is ignored: « сборник
        // РЕЦЕПТУР » becomes «сборник РЕЦЕПТУР» and meets the collection's name, which the message
        // quotes as stored.
        QTest::newRow("another letter case, more blanks")
            << QStringLiteral(" сборник   РЕЦЕПТУР ")
            << QStringLiteral("База блюд «Сборник рецептур» уже есть. Выберите другое название.");
    }
    // A refusal must come before anything is made, so the test looks for traces in the catalogue,
    // the tables and the list of bases.
    void refusedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Kitchen k;
        k.standard();
        const QStringList before = k.catalogue();
        QCOMPARE(refusal([&] { createBase(k.ctx, name); }), message);
        QCOMPARE(k.catalogue(), before);
        // Would catch a table made before the name was checked: it would stay behind and take the
        // number 1 from the next base.
        QVERIFY(!k.hasTable(QStringLiteral("bl_own_1")));
        QCOMPARE(described(listBases(k.ctx)), QStringList({QStringLiteral("Сборник рецептур|bl_collection")}));
    }

    // Renaming changes the name in the catalogue and nothing of the table's: bl_own_1 and bl_own_2
    // keep their dishes under new names.
    void renaming()
    {
        Kitchen k;
        k.standard();
        createBase(k.ctx, QStringLiteral("Свои"));
        createBase(k.ctx, QStringLiteral("Сезонные"));
        renameBase(k.ctx, QStringLiteral("bl_own_1"), QStringLiteral("Фирменные"));
        // The base's own name in another letter case is no other base's.
        renameBase(k.ctx, QStringLiteral("bl_own_2"), QStringLiteral("СЕЗОННЫЕ"));
        QCOMPARE(k.catalogue().mid(1),
                 QStringList({QStringLiteral("Фирменные|bl_own_1"), QStringLiteral("СЕЗОННЫЕ|bl_own_2")}));
        // The comparison is with names as they are now: the second base has just become
        // «СЕЗОННЫЕ», and the message quotes it so.
        QCOMPARE(refusal([&] { renameBase(k.ctx, QStringLiteral("bl_own_1"), QStringLiteral("сезонные")); }),
                 QStringLiteral("База блюд «СЕЗОННЫЕ» уже есть. Выберите другое название."));
        QCOMPARE(refusal([&] { renameBase(k.ctx, QStringLiteral("bl_own_1"), QStringLiteral(" ")); }),
                 QStringLiteral("Не указано название базы блюд."));
        QCOMPARE(refusal([&] { renameBase(k.ctx, recipesfx::kCollectionTable, QStringLiteral("Моя")); }),
                 QStringLiteral("База «Сборник рецептур» — сборник рецептур, её блюда не изменяются.\n"
                                "Скопируйте блюдо в свою базу, чтобы изменить его."));
        // Seen after all three refusals, the collection's line included, so a refused rename has
        // changed no name.
        QCOMPARE(k.catalogue(),
                 QStringList({QStringLiteral("Сборник рецептур|bl_collection"), QStringLiteral("Фирменные|bl_own_1"),
                              QStringLiteral("СЕЗОННЫЕ|bl_own_2")}));
    }

    // A base is deleted together with the dishes in it; holding one is no ground for refusal. The
    // count of dishes is there for a caller who wants to know beforehand.
    void deleting()
    {
        Kitchen k;
        k.standard();
        const BaseEntry own = createBase(k.ctx, QStringLiteral("Свои"));
        QCOMPARE(dishCount(k.ctx, own.table), 0);
        storeDish(k.ctx, own.table, QString(), recipesfx::cutletDraft());
        // Dishes are counted, not rows: the cutlet takes four rows, one of its own and three for
        // products, and counts as 1.
        QCOMPARE(dishCount(k.ctx, own.table), 1);
        QCOMPARE(dishCount(k.ctx, recipesfx::kCollectionTable), 1);
        QCOMPARE(refusal([&] { deleteBase(k.ctx, recipesfx::kCollectionTable); }),
                 QStringLiteral("База «Сборник рецептур» — сборник рецептур, её блюда не изменяются.\n"
                                "Скопируйте блюдо в свою базу, чтобы изменить его."));
        deleteBase(k.ctx, own.table);
        QVERIFY(!k.hasTable(own.table));
        QCOMPARE(k.catalogue(), QStringList({QStringLiteral("Сборник рецептур|bl_collection")}));
        // An entry left here would mark as own whatever base next gets the table name bl_own_1.
        QVERIFY(k.rows(3, QStringLiteral("SELECT BD_Table FROM Own_Bases")).isEmpty());
        // The collection holds a dish of the same name, and its four rows are untouched.
        QCOMPARE(k.dishBaseRows(recipesfx::kCollectionTable).size(), 4);
        // The name is free again, and so is the table's.
        QCOMPARE(createBase(k.ctx, QStringLiteral("Свои")).table, QStringLiteral("bl_own_1"));
    }
};

NORVENA_TEST(OwnBasesTest)
NORVENA_SERVER_TEST(OwnBasesTest)

#include "test_own_bases.moc"
