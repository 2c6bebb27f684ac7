// The dish's own losses on cooking: typed in the recipe window beside the card's texts, kept with them
// (a collection's dish included, its recipe untouched), refused when they are not a percent, copied with
// the dish, and added to a texts table made before them.
#include "recipes/dish_texts.h"
#include "recipes/recipe_error.h"
#include "recipes_window_fixture.h"
#include "test_runner.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <cmath>
#include <limits>

using namespace recipes;
using recipesfx::kOwnTable;
using recipesfx::WindowKitchen;

class DishLossesEntryTest : public QObject {
    Q_OBJECT

private slots:
    void typedInTheWindow()
    {
        WindowKitchen f;
        f.k.settings.setValue(QStringLiteral("Documents\\TTKk"), QStringLiteral("LossFat"), QStringLiteral("15"));
        f.open();
        QVERIFY(f.w->showBase(recipesfx::kCollectionTable));
        QVERIFY(f.w->showDish(recipesfx::kCutlet));
        const QStringList recipe = f.k.dishBaseRows(recipesfx::kCollectionTable);
        auto *protein = f.c<QLineEdit>("txtLossProtein");
        auto *fat = f.c<QLineEdit>("txtLossFat");
        auto *carbohydrates = f.c<QLineEdit>("txtLossCarbohydrates");
        // Empty boxes show the settings' values they stand for.
        QCOMPARE(protein->placeholderText(), QStringLiteral("6"));
        QCOMPARE(fat->placeholderText(), QStringLiteral("15"));
        QCOMPARE(carbohydrates->placeholderText(), QStringLiteral("9"));
        QVERIFY(protein->text().isEmpty());

        protein->setText(QStringLiteral("10,5"));
        carbohydrates->setText(QStringLiteral("0.5"));
        QVERIFY(f.w->isModified());
        f.w->saveAction()->trigger();
        QVERIFY2(f.boxes().isEmpty(), qPrintable(f.boxes().join(QLatin1Char('|'))));
        const DishTexts stored = textsOf(f.k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet);
        QCOMPARE(stored.losses, (DishLosses{10.5, std::nullopt, 0.5}));
        QCOMPARE(f.k.dishBaseRows(recipesfx::kCollectionTable), recipe);
        QCOMPARE(protein->text(), QStringLiteral("10,5"));
        QCOMPARE(carbohydrates->text(), QStringLiteral("0,5"));
        QVERIFY(!f.w->isModified());

        // A loss that is no percent: the box, nothing stored, the entry kept.
        fat->setText(QStringLiteral("100"));
        f.w->saveAction()->trigger();
        QCOMPARE(f.boxes(), QStringList{QStringLiteral("Потери жиров при тепловой обработке: укажите процент числом от "
                                                       "0 до 100 (меньше 100) или оставьте поле пустым, чтобы взять "
                                                       "значение из настроек.")});
        QCOMPARE(textsOf(f.k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet), stored);
        QCOMPARE(fat->text(), QStringLiteral("100"));
        QVERIFY(f.w->isModified());

        // Emptied, the dish takes the settings' values again.
        f.k.dialogs.clear();
        fat->clear();
        protein->clear();
        carbohydrates->clear();
        f.w->saveAction()->trigger();
        QVERIFY(f.boxes().isEmpty());
        QVERIFY(textsOf(f.k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet).losses.isEmpty());
    }

    void refused_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("nutrient");
        QTest::newRow("negative") << -1.0 << "белков";
        QTest::newRow("a hundred") << 100.0 << "белков";
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << "белков";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "белков";
    }
    void refused()
    {
        QFETCH(double, value);
        QFETCH(QString, nutrient);
        recipesfx::Kitchen k;
        k.standard();
        DishTexts texts;
        texts.technology = QStringLiteral("Жарят.");
        texts.losses.protein = value;
        try {
            storeTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, texts);
            QFAIL("stored");
        } catch (const RecipeError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Потери %1 при тепловой обработке").arg(nutrient)),
                     qPrintable(e.message()));
        }
        QVERIFY(textsOf(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet).isEmpty());
    }

    // A texts table of a file made before the losses: read as it is, given their columns when they are
    // first stored; a dish copied into an own base takes its losses along.
    void aTableMadeBeforeAndACopy()
    {
        recipesfx::Kitchen k;
        k.standard();
        k.exec(3, QStringLiteral("DROP TABLE Dish_Texts"));
        k.exec(3, QStringLiteral("CREATE TABLE Dish_Texts (ID INTEGER PRIMARY KEY AUTOINCREMENT, BaseTable TEXT, "
                                 "DishName TEXT, Technology TEXT, Serving TEXT, Storage TEXT, Quality TEXT)"));
        k.exec(3, QStringLiteral("INSERT INTO Dish_Texts (BaseTable, DishName, Technology) VALUES (?, ?, 'Жарят.')"),
               {recipesfx::kCollectionTable, recipesfx::kCutlet});
        DishTexts texts = readTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet);
        QCOMPARE(texts.technology, QStringLiteral("Жарят."));
        QVERIFY(texts.losses.isEmpty());

        texts.losses.fat = 25;
        storeTexts(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, texts);
        QCOMPARE(k.rows(3, QStringLiteral("SELECT DishName, Technology, LossProtein, LossFat FROM Dish_Texts")),
                 QStringList{QStringLiteral("Котлета|Жарят.|-|25")});

        createBase(k.ctx, QStringLiteral("Свои блюда"));
        copyDish(k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet, kOwnTable, QStringLiteral("Котлета своя"));
        QCOMPARE(textsOf(k.ctx, kOwnTable, QStringLiteral("Котлета своя")), texts);
    }
};

NORVENA_TEST(DishLossesEntryTest)
NORVENA_SERVER_TEST(DishLossesEntryTest)

#include "test_dish_losses_entry.moc"
