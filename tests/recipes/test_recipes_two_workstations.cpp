// Two workstations writing one own base at once, on files and on a server: a dish or its card texts that
// the other copy changed or deleted after this one read them are not overwritten, and this copy is told;
// its next write, over the dish as it is now, goes through.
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

// The table name the first own base gets. The tests use it directly instead of keeping
// createBase's result, so the fixture must create this base before any other own base.
const QString kOwn = QStringLiteral("bl_own_1");

// What a write ended with: the engine's row-check text, a refusal's, or "stored".
QString outcome(const std::function<void()> &write)
{
    // The engine's error number is put before its text, while a recipe refusal has no number, so
    // the expected strings also tell which kind of error stopped the write.
    try {
        write();
    } catch (const data::EngineError &e) {
        return QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
    } catch (const RecipeError &e) {
        return e.message();
    }
    return QStringLiteral("stored");
}

// Both cases carry the same number, 3197; only the text tells a changed record from a deleted one.
const QString kChanged = QStringLiteral("3197: Запись изменена на другом рабочем месте. Обновите данные.");
const QString kDeleted = QStringLiteral("3197: Запись удалена на другом рабочем месте. Обновите данные.");

// This copy (the fixture's) and another one over the same bases.
struct Copies {
    Kitchen k;
    platform::RecordingDialogs otherDialogs;
    platform::MemorySettingsBackend otherSettings;
    // Built from the two members above, which must stay declared before it: members are
    // initialised in order of declaration.
    startup::AppContext other{otherDialogs, otherSettings};

    // The base and its dish are stored first, then the second context opens the same bases through
    // a registry of its own. It takes its paths from the fixture, so both copies work on the same
    // tables.
    Copies()
    {
        k.standard();
        createBase(k.ctx, QStringLiteral("Свои блюда"));
        storeDish(k.ctx, kOwn, QString(), recipesfx::cutletDraft());
        other.paths = k.ctx.paths;
        data::ConnectionRegistry &reg = other.registry;
        reg.setBaseFolder(other.paths.baseFolder());
        reg.setCatalogueTable(other.paths.tables.tableBlBases);
        reg.init();
        // The same tests run on either kind of storage, so the second copy has to open whichever
        // one the fixture uses.
        if (k.onServer()) {
            reg.setServer({other.paths.server, QString()});
            reg.openServer(QStringLiteral("calc"), other.paths.tables.tbNakl);
            reg.openServer(QStringLiteral("prod"), other.paths.tables.tbProd);
            reg.openServer(QStringLiteral("bl"), other.paths.tables.tableBlBases);
        } else {
            reg.open(other.paths.files.calc, other.paths.tables.tbNakl);
            reg.open(other.paths.files.prod, other.paths.tables.tbProd);
            reg.open(other.paths.files.bl, other.paths.tables.tableBlBases);
        }
    }
};

} // namespace

// The conflict slots follow one pattern: both copies read, the other one writes, and this one then
// writes from its outdated reading. Each slot builds its own Copies, so no conflict carries over
// to the next.
class RecipesTwoWorkstationsTest : public QObject {
    Q_OBJECT

private slots:
    void aDishTheOtherChanged()
    {
        Copies c;
        // Both readings must come before either write; reading after the other copy's write would
        // leave nothing to conflict with.
        DishDraft mine = *readDish(c.k.ctx, kOwn, recipesfx::kCutlet);
        DishDraft theirs = *readDish(c.other, kOwn, recipesfx::kCutlet);
        theirs.lines[0].gross = QStringLiteral("120");
        storeDish(c.other, kOwn, recipesfx::kCutlet, theirs);
        // A snapshot of the rows as the other copy left them. Comparing with it after each refusal
        // proves that a refused write changed nothing, not even part of the dish.
        const QStringList after = c.k.dishBaseRows(kOwn);
        QCOMPARE(after[1], QStringLiteral("Котлета|-|-|1|1|pro1|120|80|Говяд.|Говядина"));

        mine.output = QStringLiteral("250");
        QCOMPARE(outcome([&] { storeDish(c.k.ctx, kOwn, recipesfx::kCutlet, mine); }), kChanged);
        QCOMPARE(c.k.dishBaseRows(kOwn), after);
        // Deletion is guarded too, although it receives only a name and no draft: the check rests
        // on what this context read earlier, not on the passed data.
        QCOMPARE(outcome([&] { deleteDish(c.k.ctx, kOwn, recipesfx::kCutlet); }), kChanged);
        QCOMPARE(c.k.dishBaseRows(kOwn), after);

        // Read again, the dish is written over what the other copy left.
        mine = *readDish(c.k.ctx, kOwn, recipesfx::kCutlet);
        QCOMPARE(mine.lines[0].gross, QStringLiteral("120"));
        mine.output = QStringLiteral("250");
        QCOMPARE(outcome([&] { storeDish(c.k.ctx, kOwn, recipesfx::kCutlet, mine); }), QStringLiteral("stored"));
        // Row 0 is the dish itself with its new output, and its product lines follow from row 1.
        QCOMPARE(c.k.dishBaseRows(kOwn)[0], QStringLiteral("Котлета|250|401|0|-|bld|-|-|-|-"));
        // And this copy's own writes do not stand in its way.
        mine.output = QStringLiteral("300");
        // The draft was not read again after the previous store, so a successful write must also
        // renew what this copy counts as the current state.
        QCOMPARE(outcome([&] { storeDish(c.k.ctx, kOwn, recipesfx::kCutlet, mine); }), QStringLiteral("stored"));
        // Now the other copy is the one told.
        theirs.output = QStringLiteral("100");
        // The other copy last knew the dish as it wrote it, with gross 120; two writes have gone
        // over it since.
        QCOMPARE(outcome([&] { storeDish(c.other, kOwn, recipesfx::kCutlet, theirs); }), kChanged);
    }

    void aDishTheOtherDeletedOrRenamed()
    {
        Copies c;
        storeDish(c.k.ctx, kOwn, QString(), recipesfx::cutletDraft(QStringLiteral("Биточки")));
        DishDraft cutlet = *readDish(c.k.ctx, kOwn, recipesfx::kCutlet);
        DishDraft patties = *readDish(c.k.ctx, kOwn, QStringLiteral("Биточки"));
        deleteDish(c.other, kOwn, recipesfx::kCutlet);
        DishDraft renamed = *readDish(c.other, kOwn, QStringLiteral("Биточки"));
        // Storing under the old name with a different name in the draft is how a dish is renamed.
        renamed.name = QStringLiteral("Зразы");
        storeDish(c.other, kOwn, QStringLiteral("Биточки"), renamed);
        const QStringList after = c.k.dishBaseRows(kOwn);
        QCOMPARE(outcome([&] { storeDish(c.k.ctx, kOwn, recipesfx::kCutlet, cutlet); }), kDeleted);
        // A renamed dish counts as deleted for a copy that still asks for it by its old name.
        QCOMPARE(outcome([&] { storeDish(c.k.ctx, kOwn, QStringLiteral("Биточки"), patties); }), kDeleted);
        // Neither refused store brought the old dishes back as new rows.
        QCOMPARE(c.k.dishBaseRows(kOwn), after);
    }

    void bothMakeADishOfOneName()
    {
        Copies c;
        storeDish(c.other, kOwn, QString(), recipesfx::cutletDraft(QStringLiteral("Зразы")));
        // The names differ only in the case of the first letter and still clash. The message
        // quotes the spelling already stored, and it has no number because the refusal comes from
        // the recipe code, not from the engine's row check.
        QCOMPARE(outcome([&] { storeDish(c.k.ctx, kOwn, QString(), recipesfx::cutletDraft(QStringLiteral("зразы"))); }),
                 QStringLiteral("В базе «Свои блюда» уже есть блюдо «Зразы». Выберите другое название."));
        // The fixture's cutlet and the other copy's dish.
        QCOMPARE(listDishes(c.k.ctx, kOwn).size(), 2);
    }

    void textsTheOtherChanged()
    {
        Copies c;
        // No texts have been stored by this point, so the conflict covers the very first writing
        // of a dish's texts as well.
        DishTexts mine = readTexts(c.k.ctx, kOwn, recipesfx::kCutlet);
        DishTexts theirs = readTexts(c.other, kOwn, recipesfx::kCutlet);
        theirs.technology = QStringLiteral("Жарят на сковороде.");
        storeTexts(c.other, kOwn, recipesfx::kCutlet, theirs);
        mine.technology = QStringLiteral("Запекают.");
        QCOMPARE(outcome([&] { storeTexts(c.k.ctx, kOwn, recipesfx::kCutlet, mine); }), kChanged);
        QCOMPARE(textsOf(c.k.ctx, kOwn, recipesfx::kCutlet).technology, QStringLiteral("Жарят на сковороде."));
        // Reading again takes in the other copy's version, after which the same edit is accepted.
        mine = readTexts(c.k.ctx, kOwn, recipesfx::kCutlet);
        mine.technology = QStringLiteral("Запекают.");
        QCOMPARE(outcome([&] { storeTexts(c.k.ctx, kOwn, recipesfx::kCutlet, mine); }), QStringLiteral("stored"));
        QCOMPARE(textsOf(c.other, kOwn, recipesfx::kCutlet).technology, QStringLiteral("Запекают."));
    }
};

NORVENA_TEST(RecipesTwoWorkstationsTest)
NORVENA_SERVER_TEST(RecipesTwoWorkstationsTest)

#include "test_recipes_two_workstations.moc"
