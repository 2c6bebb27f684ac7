// The recipe window beside an open menu window: a base made, renamed or deleted, or a dish stored there, is in
// the menu window's recipe tree at once, without the menu window being opened again.
#include "demo_main_window.h"
#include "menu/menu_window.h"
#include "menu/recipe_tree_model.h"
#include "recipes/dish_recipe.h"
#include "recipes/recipes_window.h"
#include "test_runner.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QTest>

namespace {

QStringList bases(const menu::MenuWindow &w)
{
    const menu::RecipeTreeModel *m = w.recipeModel();
    const QModelIndex root = m->rootIndex();
    QStringList names;
    for (int i = 0; i < m->rowCount(root); ++i)
        names << m->index(i, 0, root).data().toString();
    return names;
}

} // namespace

class RecipesBesideMenuTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuWindowFollows()
    {
        appfx::DemoMainWindow f;
        QVERIFY(f.show());
        auto *menuWindow = qobject_cast<menu::MenuWindow *>(f.main.showWindow(QStringLiteral("frmMenu"))->widget());
        QVERIFY(menuWindow);
        const QStringList before = bases(*menuWindow);
        QVERIFY(!before.isEmpty());
        auto *recipesWindow =
            qobject_cast<recipes::RecipesWindow *>(f.main.showWindow(QStringLiteral("frmRecipes"))->widget());
        QVERIFY(recipesWindow);

        f.t.dialogs.inputs.enqueue(QStringLiteral("Фирменные блюда"));
        recipesWindow->newBaseAction()->trigger();
        QCOMPARE(bases(*menuWindow), before + QStringList{QStringLiteral("Фирменные блюда")});

        f.t.dialogs.inputs.enqueue(QStringLiteral("Блюда шефа"));
        recipesWindow->renameBaseAction()->trigger();
        QCOMPARE(bases(*menuWindow), before + QStringList{QStringLiteral("Блюда шефа")});

        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        recipesWindow->deleteBaseAction()->trigger();
        QCOMPARE(bases(*menuWindow), before);
    }
};

NORVENA_TEST(RecipesBesideMenuTest)

#include "test_recipes_beside_menu.moc"
