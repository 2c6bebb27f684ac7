// Typing in the recipe tree searches it; Enter goes on to the output field.
#include "composing_fixture.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QTest>

using composefx::kDiet;
using composefx::Window;
using testing::control;
using testing::Node;

class MenuWindowSearchTest : public QObject {
    Q_OBJECT

private slots:
    // Typing a dish's name on a closed dish base finds nothing there; the window says how to go on.
    void searchOnAClosedBaseGivesAHint()
    {
        Window t;
        t.trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        const Node base = t.base(2);
        t.selectRecipe(base);
        QVERIFY(!base.isExpanded());
        auto *hint = control<QLabel>(*t.w, "lblSearchHint");
        t.typeText(QStringLiteral("борщ"));
        // «бо» stands inside «Сборник рецептур», the base above, which the search reaches round from the top.
        QCOMPARE(t.selectedRecipe(), t.base(1));
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("борщ"));
        QVERIFY(control<QLabel>(*t.w, "lblSearch")->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("не найдено — откройте базу блюд (стрелка вправо) и наберите снова"));
        // Opened, the same text finds the dish.
        QTest::keyClick(t.trvBl, Qt::Key_Escape);
        t.selectRecipe(base);
        base.setExpanded(true);
        t.typeText(QStringLiteral("борщ"));
        QCOMPARE(t.selectedRecipe().text(), QStringLiteral("Борщ     [250/10]"));
        QCOMPARE(hint->text(), QString());
    }

    void typeAheadSearch()
    {
        Window t;
        t.trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        // From the root: its children are searched.
        t.typeText(QStringLiteral("д"));
        QCOMPARE(t.selectedRecipe().text(), kDiet);
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("д"));
        t.typeText(QStringLiteral("иет"));
        QCOMPARE(t.selectedRecipe().text(), kDiet);
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("диет"));
        QTest::keyClick(t.trvBl, Qt::Key_Escape);
        QCOMPARE(t.lblBuff()->text(), QString());

        const Node borsch = t.selectDish(2, QStringLiteral("Борщ"));
        QCOMPARE(borsch.childCount(), 2);
        QVERIFY(!borsch.isExpanded());
        t.typeText(QStringLiteral("щ"));
        // A name that begins with щ comes before Борщ, whose name only holds it.
        QCOMPARE(t.selectedRecipe().text(), QStringLiteral("Щи     [250]"));
        t.typeText(QStringLiteral("и"));
        QCOMPARE(t.selectedRecipe().text(), QStringLiteral("Щи     [250]"));
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("щи"));
        QTest::keyClick(t.trvBl, Qt::Key_Backspace);
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("щ"));
        QCOMPARE(t.w->searchText(), QStringLiteral("щ"));

        // Up with a search text: the nearest sibling above that matches.
        QTest::keyClick(t.trvBl, Qt::Key_Up);
        QCOMPARE(t.selectedRecipe(), borsch);
        QTest::keyClick(t.trvBl, Qt::Key_Down);
        QCOMPARE(t.selectedRecipe().text(), QStringLiteral("Щи     [250]"));
        // No match below: the ordinary move (none, Щи is last).
        QTest::keyClick(t.trvBl, Qt::Key_Down);
        QCOMPARE(t.selectedRecipe().text(), QStringLiteral("Щи     [250]"));

        // An expanded dish is searched inside.
        t.selectRecipe(borsch);
        borsch.setExpanded(true);
        QTest::keyClick(t.trvBl, Qt::Key_Escape);
        t.typeText(QStringLiteral("капу"));
        QCOMPARE(t.selectedRecipe(), borsch.child(1));
        QCOMPARE(t.selectedRecipe().text(), QStringLiteral("Капуста белокочанная     [50,000]"));
        t.typeText(QStringLiteral("ж"));
        QCOMPARE(t.selectedRecipe(), borsch.child(1)); // no match: stays

        QTest::keyClick(t.trvBl, Qt::Key_Left);
        QCOMPARE(t.lblBuff()->text(), QString());
        QCOMPARE(t.w->searchText(), QString());
        t.typeText(QStringLiteral("св"));
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("св"));
        t.txtOut()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.txtOut()->hasFocus(); }));
        t.trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        QCOMPARE(t.lblBuff()->text(), QString()); // gaining the focus empties the search
    }

    // A word that begins with the text comes first, in the list round from the top, then in the dishes of the
    // other open bases; a text inside a word is found when no word begins with it.
    void typeAheadFindsTheStartOfAWord()
    {
        Window t;
        t.d.dish(QStringLiteral("bl_b"), QStringLiteral("Рассольник ленинградский"), QStringLiteral("250"));
        t.d.dish(QStringLiteral("bl_b"), QStringLiteral("Солянка сборная"), QStringLiteral("250"));
        t.d.dish(QStringLiteral("bl_a"), QStringLiteral("Компот из сухофруктов"), QStringLiteral("200"));
        t.trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        auto *hint = control<QLabel>(*t.w, "lblSearchHint");
        auto typed = [&](const QString &text) {
            QTest::keyClick(t.trvBl, Qt::Key_Escape);
            t.typeText(text);
            return t.selectedRecipe().text();
        };
        t.selectDish(2, QStringLiteral("Борщ"));
        QCOMPARE(typed(QStringLiteral("сол")), QStringLiteral("Солянка сборная     [250]"));
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("сол"));
        QVERIFY(control<QLabel>(*t.w, "lblSearch")->isVisible());
        QCOMPARE(typed(QStringLiteral("ленинг")), QStringLiteral("Рассольник ленинградский     [250]"));
        // Round from the top: Борщ stands above Щи.
        t.selectDish(2, QStringLiteral("Щи"));
        QCOMPARE(typed(QStringLiteral("бор")), QStringLiteral("Борщ     [250/10]"));
        // Inside a word, when no word begins with it.
        QCOMPARE(typed(QStringLiteral("ольн")), QStringLiteral("Рассольник ленинградский     [250]"));
        // Компот is in the first base, which is closed: not found.
        t.selectDish(2, QStringLiteral("Щи"));
        typed(QStringLiteral("ком"));
        QCOMPARE(hint->text(), QStringLiteral("не найдено"));
        QCOMPARE(t.selectedRecipe().index().parent(), t.base(2).index());
        // Opened, its dishes are searched too.
        t.base(1).setExpanded(true);
        t.selectDish(2, QStringLiteral("Щи"));
        QVERIFY(t.base(1).isExpanded());
        QCOMPARE(typed(QStringLiteral("ком")), QStringLiteral("Компот из сухофруктов     [200]"));
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("ком"));
        QCOMPARE(hint->text(), QString());
        QCOMPARE(t.selectedRecipe().index().parent(), t.base(1).index());
    }

    void enterMovesToTheOutputField()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        QTest::keyClick(t.trvBl, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return t.txtOut()->hasFocus(); }));
        QCOMPARE(t.d.ctx.menu.variant(1).dishes.size(), 0); // Enter in the tree adds nothing
    }
};

NORVENA_TEST(MenuWindowSearchTest)
NORVENA_SERVER_TEST(MenuWindowSearchTest)
#include "test_menu_window_search.moc"
