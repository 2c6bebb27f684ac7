// A cook's day in the menu window through its controls: outputs typed and chosen again, a wrong output
// corrected, a dish taken out and another put in its place, a stored menu loaded and stored again.
#include "composing_fixture.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QAbstractItemView>
#include <QTest>

using composefx::kDiet;
using composefx::kRecipes;
using composefx::Window;
using platform::Button;
using testing::control;
using testing::Node;

namespace {

// Enter in the output field, where the keyboard sends it: to the field's list of recent outputs.
void enterOutput(Window &t, const QString &typed)
{
    t.txtOut()->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return t.txtOut()->hasFocus(); }));
    QWidget *field = QApplication::focusWidget();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
}

QComboBox *recentOutputs(Window &t)
{
    return control<QComboBox>(*t.w, "cboOut");
}

QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// A menu for 05.03.2008 with three configured variants: Щи in Основное and Котлета in Диетическое.
void composeTwoVariants(Window &t, QStringList &status)
{
    t.d.ctx.showStatus = [&status](const QString &text, const QString &) { status << text; };
    t.d.ctx.menuVariants << QStringLiteral("Банкетное");
    t.w->clearMenu(false);
    t.w->setMenuDate(QDate(2008, 3, 5));
    t.selectDish(2, QStringLiteral("Щи"));
    t.selectMenuNode(t.variant(1));
    QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);
    t.selectDish(1, QStringLiteral("Котлета"));
    t.selectMenuNode(t.variant(2));
    QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);
}

int storedRows(Window &t, const QString &variant)
{
    t.d.ctx.registry.select(QStringLiteral("1"));
    t.d.ctx.registry.query(QStringLiteral("SELECT ID FROM Menu WHERE NameMenu = ?"), {variant});
    return t.d.ctx.registry.recordCount();
}

void loadDate(Window &t, const QString &date)
{
    auto *cboMenu = control<QComboBox>(*t.w, "cboMenu");
    cboMenu->setCurrentIndex(cboMenu->findText(date));
    QTest::mouseClick(control<QPushButton>(*t.w, "cmdReadMenu"), Qt::LeftButton);
}

} // namespace

class MenuWindowDayTest : public QObject {
    Q_OBJECT

private slots:
    // The output typed for one dish is not carried over to the next: the field is empty after adding, and the
    // output stays in the field's list, from which it is chosen again with the keyboard.
    void outputIsClearedAndRemembered()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        t.selectDish(1, QStringLiteral("Котлета"));
        t.selectMenuNode(t.variant(1));
        enterOutput(t, QStringLiteral("200"));
        QCOMPARE(t.menuDish(1, 1).text(), QStringLiteral("Котлета [80,00] [200]"));
        QCOMPARE(t.txtOut()->text(), QString());
        QCOMPARE(items(recentOutputs(t)), QStringList{QStringLiteral("200")});

        // The next dish with Enter, Enter: at its own output.
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(1));
        t.trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        QTest::keyClick(t.trvBl, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return t.txtOut()->hasFocus(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QCOMPARE(t.menuDish(1, 2).text(), QStringLiteral("Щи [3,00] [250]"));

        // 200 again from the list: Down in the field shows it, Enter adds at it.
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(2));
        t.txtOut()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.txtOut()->hasFocus(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(t.txtOut()->text(), QStringLiteral("200"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(t.menuDish(2, 3).text(), QStringLiteral("Щи [2,40] [200]"));
        QCOMPARE(t.txtOut()->text(), QString());
        QCOMPARE(t.d.ctx.menu.dishCount(), 3);

        // The most recent output comes first; one already listed moves up.
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(2));
        enterOutput(t, QStringLiteral("150"));
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(2));
        enterOutput(t, QStringLiteral("200"));
        QCOMPARE(items(recentOutputs(t)), (QStringList{QStringLiteral("200"), QStringLiteral("150")}));
    }

    // A refused output leaves the focus in the field with the text selected, so the corrected output typed
    // next replaces it instead of searching the recipe tree.
    void wrongOutputKeepsTheFocusInTheField()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        t.selectDish(1, QStringLiteral("Котлета"));
        t.selectMenuNode(t.variant(1));
        enterOutput(t, QStringLiteral("200/50"));
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Выход \"200/50\" не является числом\nВведите выход "
                                                                 "числом, например 200 или 150,5")});
        QVERIFY(t.txtOut()->hasFocus());
        QCOMPARE(t.txtOut()->selectedText(), QStringLiteral("200/50"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("200"));
        QCOMPARE(t.txtOut()->text(), QStringLiteral("200"));
        QCOMPARE(t.selectedRecipe().text(), QStringLiteral("Котлета     [100]"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(t.menuDish(1, 1).text(), QStringLiteral("Котлета [80,00] [200]"));
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
    }

    // After «<» the removed dish's variant is selected: «>» right after puts the next dish there.
    void addingRightAfterRemoving()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(2));
        QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);
        QCOMPARE(t.selectedMenuNode(), t.menuDish(2, 1));
        QTest::mouseClick(t.cmdDel(), Qt::LeftButton);
        QCOMPARE(t.selectedMenuNode(), t.variant(2));
        t.selectDish(2, QStringLiteral("Борщ"));
        QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);
        QVERIFY2(t.d.dialogs.boxes.isEmpty(), qPrintable(t.d.dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(t.variant(2).child(0).childTexts(), QStringList{QStringLiteral("Борщ [8,00] [260]")});
        QCOMPARE(t.variant(1).childCount(), 0);
    }

    // Loading shows every configured variant (an empty one too, to go on composing in it), the loaded ones
    // open down to their dishes, and says in the status bar what it loaded.
    void loadingShowsEveryVariant()
    {
        Window t;
        QStringList status;
        composeTwoVariants(t, status);
        t.w->storeMenu();
        QCOMPARE(status.last(), QStringLiteral("Меню на 05.03.2008 сохранено: 2 блюда"));
        t.w->clearMenu(false);
        t.w->setMenuDate(QDate(2010, 1, 1));
        loadDate(t, QStringLiteral("05.03.2008"));
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QCOMPARE(t.d.ctx.menu.variantNames(), (QStringList{"Основное", "Диетическое", "Банкетное"}));
        QCOMPARE(t.variant(3).text(), QStringLiteral("Банкетное"));
        QVERIFY(t.variant(1).isExpanded() && t.group(1, 1).isExpanded());
        QVERIFY(t.variant(2).isExpanded() && t.group(2, 1).isExpanded());
        QCOMPARE(t.menuDish(1, 1).text(), QStringLiteral("Щи [3,00] [250]"));
        QCOMPARE(status.last(),
                 QStringLiteral("Меню на 05.03.2008 загружено: Основное — 1 блюдо, Диетическое — 1 блюдо"));
        QCOMPARE(t.w->menuDate(), QDate(2008, 3, 5));

        // A banquet dish goes into the loaded day.
        t.selectDish(2, QStringLiteral("Борщ"));
        t.selectMenuNode(t.variant(3));
        QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QCOMPARE(t.variant(3).child(0).childTexts(), QStringList{QStringLiteral("Борщ [8,00] [260]")});
    }

    // Storing a loaded menu asks only about the variant that changed; one left as loaded is not written again,
    // and an empty one the user never touched is not named.
    void storingAsksOnlyAboutWhatChanged()
    {
        Window t;
        QStringList status;
        composeTwoVariants(t, status);
        t.w->storeMenu();
        QVERIFY(t.d.dialogs.boxes.isEmpty()); // nothing stored before, and Банкетное never touched
        t.w->clearMenu(false);
        loadDate(t, QStringLiteral("05.03.2008"));

        // Unchanged: nothing asked, nothing written.
        t.w->saveAction()->trigger();
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QCOMPARE(status.last(), QStringLiteral("Меню на 05.03.2008 уже сохранено, изменений нет"));
        QVERIFY(!t.w->hasUnsavedMenu());

        // A dish more in Диетическое: only it is asked about.
        t.selectDish(2, QStringLiteral("Борщ"));
        t.selectMenuNode(t.variant(2));
        QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);
        t.d.dialogs.answers.enqueue(Button::Yes);
        t.w->saveAction()->trigger();
        QCOMPARE(t.d.dialogs.texts(),
                 QStringList{QStringLiteral("Диетическое на 05.03.2008\n уже существует в базе.\n Удалить его?")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Удаление меню"));
        QCOMPARE(status.last(), QStringLiteral("Меню на 05.03.2008 сохранено: 2 блюда"));
        QCOMPARE(storedRows(t, QStringLiteral("Диетическое")), 3); // Котлета's line and Борщ's two
        QCOMPARE(storedRows(t, QStringLiteral("Основное")), 1);
        QVERIFY(!t.w->hasUnsavedMenu());

        // Stored once, the same menu is not asked about again.
        t.d.dialogs.clear();
        t.w->saveAction()->trigger();
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    // The variants the user emptied are named in one message, those never touched are not.
    void emptyVariantsInOneMessage()
    {
        Window t;
        QStringList status;
        composeTwoVariants(t, status);
        for (int v : {1, 2}) {
            t.selectMenuNode(t.menuDish(v, 1));
            QTest::mouseClick(t.cmdDel(), Qt::LeftButton);
        }
        t.selectDish(2, QStringLiteral("Щи"));
        t.selectMenuNode(t.variant(3));
        QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);
        t.w->saveAction()->trigger();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("В меню: Основное, Диетическое\nнет рецептур")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        QCOMPARE(t.d.dialogs.last().icon, platform::Icon::Information);
        QCOMPARE(status.last(), QStringLiteral("Меню на 05.03.2008 сохранено: 1 блюдо"));
        // Told once: quitting after it says nothing more.
        t.d.dialogs.clear();
        QVERIFY(t.w->close());
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(MenuWindowDayTest)
NORVENA_SERVER_TEST(MenuWindowDayTest)
#include "test_menu_window_day.moc"
