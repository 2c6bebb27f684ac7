#include "menu/frm_menu.h"
#include "menu_data.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using platform::Icon;
using platform::TreeNode;

namespace {

const QString kRecipes = QStringLiteral("Сборник рецептур");
const QString kDiet = QStringLiteral("Диетические блюда");

// Two bases; the second holds Щи (250) and Борщ (250/10, beet and cabbage), and a dish without products.
void kitchen(testing::MenuData &d, bool withPointsOfSale = true)
{
    d.addDishBase(kRecipes, QStringLiteral("bl_a"));
    d.addDishBase(kDiet, QStringLiteral("bl_b"));
    d.dish(QStringLiteral("bl_a"), QStringLiteral("Котлета"), QStringLiteral("100"));
    d.product(QStringLiteral("bl_a"), QStringLiteral("Котлета"), QStringLiteral("3"), QStringLiteral("80"),
              QStringLiteral("60"), QStringLiteral("Говядина"));
    d.dish(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("250"));
    d.product(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("2"), QStringLiteral("60"),
              QStringLiteral("50"), QStringLiteral("Капуста белокочанная"));
    d.dish(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("250/10"));
    d.product(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("1"), QStringLiteral("50"),
              QStringLiteral("40.5"), QStringLiteral("Свекла"));
    d.product(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("2"), QStringLiteral("60"),
              QStringLiteral("50"), QStringLiteral("Капуста белокочанная"));
    d.dish(QStringLiteral("bl_b"), QStringLiteral("Морс"), QStringLiteral("200"));
    d.productRecord(1, QStringLiteral("Свекла"));
    d.productRecord(2, QStringLiteral("Капуста белокочанная"));
    d.productRecord(3, QStringLiteral("Говядина"));
    d.price(1, 0.1);
    d.price(2, 0.05);
    d.price(3, 0.5);
    if (withPointsOfSale) {
        d.pointOfSale(QStringLiteral("Столовая"));
        d.pointOfSale(QStringLiteral("Кафе"));
    }
}

template <class T> T *control(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QStringList childKeys(TreeNode n)
{
    QStringList keys;
    for (int i = 0; i < n.childCount(); ++i)
        keys << n.child(i).key();
    return keys;
}

struct Window {
    testing::MenuData d;
    std::unique_ptr<menu::frmMenu> w;
    platform::KeyedTree *trvBl = nullptr;
    platform::KeyedTree *trvMenu = nullptr;

    explicit Window(bool withPointsOfSale = true, bool withBases = true)
    {
        if (withBases)
            kitchen(d, withPointsOfSale);
        else if (withPointsOfSale)
            d.pointOfSale(QStringLiteral("Столовая"));
        w = std::make_unique<menu::frmMenu>(d.ctx);
        w->resize(800, 500);
        w->show();
        QApplication::setActiveWindow(w.get());
        trvBl = w->recipeTree();
        trvMenu = w->menuTree();
    }
    // Selects a dish of base b (1-based) by name, loading the base first.
    TreeNode selectDish(int base, const QString &name)
    {
        TreeNode b = trvBl->node(QStringLiteral("bbl0001000%1").arg(base));
        trvBl->setSelectedNode(b);
        b.setExpanded(true);
        for (int i = 0; i < b.childCount(); ++i)
            if (b.child(i).text().startsWith(name + QStringLiteral("     ["))) {
                trvBl->setSelectedNode(b.child(i));
                return b.child(i);
            }
        return TreeNode();
    }
    QComboBox *cboReal() { return control<QComboBox>(*w, "cboReal"); }
    QLineEdit *txtOut() { return control<QLineEdit>(*w, "txtOut"); }
    QPushButton *cmdAdd() { return control<QPushButton>(*w, "cmdAdd"); }
    QPushButton *cmdDel() { return control<QPushButton>(*w, "cmdDel"); }
    QLabel *lblBuff() { return control<QLabel>(*w, "LblBuff"); }
    // Types a character the test's keyboard does not have, as the platform would deliver it.
    void typeChar(QChar c)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(trvBl, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(trvBl, &release);
    }
    void typeText(const QString &text)
    {
        for (QChar c : text)
            typeChar(c);
    }
};

} // namespace

class TestFrmMenu : public QObject {
    Q_OBJECT

private slots:
    void controlsAsDesigned()
    {
        Window t;
        QCOMPARE(t.w->objectName(), QStringLiteral("frmMenu"));
        QCOMPARE(t.w->windowTitle(), QStringLiteral("Меню"));
        struct Expect {
            const char *name;
            QString tip;
        };
        const Expect expected[] = {
            {"cboReal", QStringLiteral("Для кого составляется меню")},
            {"trvBl", QStringLiteral("Доступ к рецептурам системы")},
            {"cmdAdd", QStringLiteral("добавить рецептуру в меню")},
            {"cmdDel", QStringLiteral("удалить рецептуру из меню")},
            {"trvMenu", QStringLiteral("структура меню")},
            {"txtOut", QStringLiteral("на какой выход пересчитать рецептуру (если не заполняется, то выход не "
                                      "пересчитывается)")},
        };
        for (const Expect &e : expected)
            QCOMPARE(control<QWidget>(*t.w, e.name)->toolTip(), e.tip);
        QCOMPARE(t.cmdAdd()->text(), QStringLiteral(">"));
        QCOMPARE(t.cmdDel()->text(), QStringLiteral("<"));
        QVERIFY(!t.cboReal()->isEditable());
        const struct {
            const char *label;
            QString text;
            const char *buddy;
        } labels[] = {{"lblReal", QStringLiteral("д&ля"), "cboReal"},
                      {"lblBl", QStringLiteral("&Блюда"), "trvBl"},
                      {"lblMenu", QStringLiteral("&Меню"), "trvMenu"},
                      {"lblOut", QStringLiteral("Пересчет на в&ыход"), "txtOut"}};
        for (const auto &l : labels) {
            QLabel *label = control<QLabel>(*t.w, l.label);
            QCOMPARE(label->text(), l.text);
            QCOMPARE(label->buddy(), control<QWidget>(*t.w, l.buddy));
        }
        // The search text is a plain label, not a faint one.
        QVERIFY(t.lblBuff()->isEnabled());
        // The trees stand side by side with the buttons between them.
        QVERIFY(t.trvBl->geometry().right() < t.cmdAdd()->geometry().left());
        QVERIFY(t.cmdAdd()->geometry().right() < t.trvMenu->geometry().left());
        QVERIFY(t.cmdAdd()->geometry().bottom() < t.cmdDel()->geometry().top());
    }

    void openingSetsUpBothTrees()
    {
        Window t;
        QVERIFY2(t.d.dialogs.boxes.isEmpty(), qPrintable(t.d.dialogs.texts().join(QLatin1Char('|'))));
        const TreeNode root = t.trvBl->firstNode();
        QCOMPARE(root.key(), QStringLiteral("mbl0001"));
        QCOMPARE(root.text(), QStringLiteral("Основная база НВ"));
        QCOMPARE(root.image(), 27);
        QCOMPARE(childKeys(root), (QStringList{"bbl00010001", "bbl00010002"}));
        QCOMPARE(root.child(1).text(), kDiet);
        QCOMPARE(t.trvBl->selectedNode(), root);
        QVERIFY(root.isExpanded());
        // Bases are not read before they are selected.
        QCOMPARE(root.child(0).childCount(), 0);

        QCOMPARE(t.trvMenu->nodeCount(), 2);
        QCOMPARE(t.trvMenu->nodeAt(1).key(), QStringLiteral("mmn0001"));
        QCOMPARE(t.trvMenu->nodeAt(2).text(), QStringLiteral("Диетическое"));
        QCOMPARE(t.trvMenu->nodeAt(1).image(), -1); // no picture until the first rebuild
        QCOMPARE(t.trvMenu->selectedNode(), t.trvMenu->nodeAt(1));
        QVERIFY(t.trvMenu->hasImageList());

        QCOMPARE(t.cboReal()->count(), 2);
        QCOMPARE(t.cboReal()->currentText(), QStringLiteral("Столовая"));
        QVERIFY(t.cboReal()->isEnabled());
        QVERIFY(t.d.ctx.menu.compositionIsSingleEmpty());
        QCOMPARE(t.d.ctx.menu.MenuNames, t.d.ctx.menuVariants);
    }

    void noPointsOfSale()
    {
        Window t(false);
        QCOMPARE(t.d.dialogs.texts(),
                 QStringList{QStringLiteral("Нет точек реализации\nПеред работой необходимо их добавить")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Точки реализации"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Critical);
        QCOMPARE(t.cboReal()->count(), 0);
        // Adding then reports the missing point of sale and prices without one.
        t.d.dialogs.clear();
        t.selectDish(2, QStringLiteral("Щи"));
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Ошибка, точка реализации отсутствует в списке")});
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("blu00010001"));
    }

    void emptyCatalogue()
    {
        Window t(true, false);
        QCOMPARE(t.trvBl->nodeCount(), 1);
        QVERIFY(t.trvBl->selectedNode().isNull());
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    void childrenOnFirstSelection()
    {
        Window t;
        const TreeNode base = t.trvBl->node(QStringLiteral("bbl00010002"));
        t.trvBl->setSelectedNode(base);
        QCOMPARE(childKeys(base), (QStringList{"blu00020001", "blu00020002", "blu00020003"}));
        QCOMPARE(base.child(0).text(), QStringLiteral("Борщ     [250/10]"));
        QCOMPARE(base.child(0).image(), 23);
        QCOMPARE(base.child(2).text(), QStringLiteral("Щи     [250]"));
        QVERIFY(!base.isExpanded());

        const TreeNode borsch = base.child(0);
        t.trvBl->setSelectedNode(borsch);
        QCOMPARE(childKeys(borsch), (QStringList{"pro000200010001", "pro000200010002"}));
        QCOMPARE(borsch.child(0).text(), QStringLiteral("Свекла     [40,500]"));
        QCOMPARE(borsch.child(0).image(), 24);

        // Again: nothing more is added; a product adds nothing; a dish without products gets none.
        t.trvBl->setSelectedNode(borsch.child(1));
        QCOMPARE(borsch.child(1).childCount(), 0);
        t.trvBl->setSelectedNode(base);
        t.trvBl->setSelectedNode(borsch);
        QCOMPARE(borsch.childCount(), 2);
        QCOMPARE(base.childCount(), 3);
        t.trvBl->setSelectedNode(base.child(1));
        QCOMPARE(base.child(1).childCount(), 0);
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    // Typing a dish's name on a closed dish base finds nothing there; the window says how to go on.
    void searchOnAClosedBaseGivesAHint()
    {
        Window t;
        t.trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        const TreeNode base = t.trvBl->node(QStringLiteral("bbl00010002"));
        t.trvBl->setSelectedNode(base);
        QVERIFY(!base.isExpanded());
        auto *hint = control<QLabel>(*t.w, "lblSearchHint");
        t.typeText(QStringLiteral("борщ"));
        QCOMPARE(t.trvBl->selectedNode(), base);
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("борщ"));
        QVERIFY(control<QLabel>(*t.w, "lblSearch")->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("не найдено — откройте базу блюд (стрелка вправо) и наберите снова"));
        // Opened, the same text finds the dish.
        QTest::keyClick(t.trvBl, Qt::Key_Escape);
        base.setExpanded(true);
        t.typeText(QStringLiteral("борщ"));
        QCOMPARE(t.trvBl->selectedNode().text(), QStringLiteral("Борщ     [250/10]"));
        QCOMPARE(hint->text(), QString());
    }

    void typeAheadSearch()
    {
        Window t;
        t.trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        // From the root: its children are searched.
        t.typeText(QStringLiteral("д"));
        QCOMPARE(t.trvBl->selectedNode().key(), QStringLiteral("bbl00010002"));
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("д"));
        t.typeText(QStringLiteral("иет"));
        QCOMPARE(t.trvBl->selectedNode().key(), QStringLiteral("bbl00010002"));
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("диет"));
        QTest::keyClick(t.trvBl, Qt::Key_Escape);
        QCOMPARE(t.lblBuff()->text(), QString());

        const TreeNode borsch = t.selectDish(2, QStringLiteral("Борщ"));
        QCOMPARE(borsch.childCount(), 2);
        QVERIFY(!borsch.isExpanded());
        t.typeText(QStringLiteral("щ"));
        QCOMPARE(t.trvBl->selectedNode(), borsch); // its own text holds щ
        t.typeText(QStringLiteral("и"));
        QCOMPARE(t.trvBl->selectedNode().text(), QStringLiteral("Щи     [250]"));
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("щи"));
        QTest::keyClick(t.trvBl, Qt::Key_Backspace);
        QCOMPARE(t.lblBuff()->text(), QStringLiteral("щ"));
        QCOMPARE(t.w->searchText(), QStringLiteral("щ"));

        // Up with a search text: the nearest sibling above that matches.
        QTest::keyClick(t.trvBl, Qt::Key_Up);
        QCOMPARE(t.trvBl->selectedNode(), borsch);
        QTest::keyClick(t.trvBl, Qt::Key_Down);
        QCOMPARE(t.trvBl->selectedNode().text(), QStringLiteral("Щи     [250]"));
        // No match below: the ordinary move (none, Щи is last).
        QTest::keyClick(t.trvBl, Qt::Key_Down);
        QCOMPARE(t.trvBl->selectedNode().text(), QStringLiteral("Щи     [250]"));

        // An expanded dish is searched inside.
        t.trvBl->setSelectedNode(borsch);
        borsch.setExpanded(true);
        QTest::keyClick(t.trvBl, Qt::Key_Escape);
        t.typeText(QStringLiteral("капу"));
        QCOMPARE(t.trvBl->selectedNode().key(), QStringLiteral("pro000200010002"));
        t.typeText(QStringLiteral("ж"));
        QCOMPARE(t.trvBl->selectedNode().key(), QStringLiteral("pro000200010002")); // no match: stays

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

    void enterMovesToTheOutputField()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvBl->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        QTest::keyClick(t.trvBl, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return t.txtOut()->hasFocus(); }));
        QCOMPARE(t.d.ctx.menu.Rations(1).colBludo().Count(), 0); // Enter in the tree adds nothing
    }

    void addWithMouseAndButton()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        auto click = [&](platform::KeyedTree *tree, TreeNode n) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(n.item()).center());
        };
        const TreeNode base = t.trvBl->node(QStringLiteral("bbl00010001"));
        click(t.trvBl, base);
        QCOMPARE(t.trvBl->selectedNode(), base);
        base.setExpanded(true);
        click(t.trvBl, base.child(0));
        QCOMPARE(t.trvBl->selectedNode().key(), QStringLiteral("blu00010001"));
        click(t.trvMenu, t.trvMenu->nodeAt(2));
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("mmn0002"));
        t.cboReal()->setCurrentIndex(1);
        QTest::mouseClick(t.cmdAdd(), Qt::LeftButton);

        QVERIFY2(t.d.dialogs.boxes.isEmpty(), qPrintable(t.d.dialogs.texts().join(QLatin1Char('|'))));
        const TreeNode variant = t.trvMenu->node(QStringLiteral("mmn0002"));
        QCOMPARE(variant.image(), 24);
        QCOMPARE(childKeys(variant), QStringList{"smn00020001"});
        QCOMPARE(variant.child(0).text(), kRecipes);
        const TreeNode dish = t.trvMenu->node(QStringLiteral("blu00020001"));
        QCOMPARE(dish.text(), QStringLiteral("Котлета [40,00] [100]"));
        QCOMPARE(t.trvMenu->selectedNode(), dish);
        QVERIFY(!t.cboReal()->isEnabled()); // adding locks the list, even in variant 2

        QTest::mouseClick(t.cmdDel(), Qt::LeftButton);
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QVERIFY(t.d.ctx.menu.compositionIsSingleEmpty());
        QCOMPARE(t.trvMenu->nodeCount(), 2);
        QVERIFY(t.cboReal()->isEnabled());
    }

    void enterInTheOutputFieldAddsWithThatOutput()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Борщ"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.txtOut()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return t.txtOut()->hasFocus(); }));
        QTest::keyClicks(t.txtOut(), QStringLiteral("130"));
        QTest::keyClick(t.txtOut(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return t.trvBl->hasFocus(); }));
        QCOMPARE(t.d.ctx.menu.Rations(1).colBludo().Count(), 1);
        QCOMPARE(t.d.ctx.menu.Rations(1).colBludo().Item(1).clsProds().out(), QStringLiteral("130"));
        // Borsch 260 -> 130: beet 25 g at 0.1, cabbage 30 g at 0.05.
        QCOMPARE(t.trvMenu->node(QStringLiteral("blu00010001")).text(), QStringLiteral("Борщ [4,00] [130]"));
        QVERIFY(!t.cboReal()->isEnabled());
    }

    void outputThatIsNotANumber()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Борщ"));
        t.txtOut()->setText(QStringLiteral("две порции"));
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Выход \"две порции\" не является числом\nВведите "
                                                                 "выход числом, например 200 или 150,5")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        QVERIFY(t.d.ctx.menu.compositionIsSingleEmpty());
        QCOMPARE(t.trvMenu->nodeAt(1).childCount(), 0);
        QVERIFY(t.cboReal()->isEnabled());
        t.d.dialogs.clear();
        t.txtOut()->setText(QStringLiteral("120.5")); // a point is read as well
        t.w->cmdAdd_Click();
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QCOMPARE(t.d.ctx.menu.Rations(1).colBludo().Item(1).clsProds().out(), QStringLiteral("120,5"));
    }

    // A refused output changes nothing; the message says why.
    void outputThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fault");
        QTest::newRow("negative") << "-130"
                                  << "не может быть меньше нуля";
        QTest::newRow("Unicode minus") << "−130"
                                       << "не может быть меньше нуля";
        QTest::newRow("huge") << "1e308"
                              << "слишком велик";
        QTest::newRow("minus alone") << "−"
                                     << "не является числом";
        QTest::newRow("two separators") << "1,2.5"
                                        << "не является числом";
    }
    void outputThatCannotBeUsed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fault);
        Window t;
        t.selectDish(2, QStringLiteral("Борщ"));
        t.txtOut()->setText(typed);
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Выход \"%1\" %2\nВведите выход числом, например 200 "
                                                                 "или 150,5")
                                                      .arg(typed, fault)});
        QVERIFY(t.d.ctx.menu.compositionIsSingleEmpty());
        QCOMPARE(t.trvMenu->nodeAt(1).childCount(), 0);
    }

    void messagesOfTheCommands()
    {
        Window t;
        // Nothing selected in the menu tree.
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(TreeNode());
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Необходимо выделить область вставки")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Information);

        // A base is not a dish.
        t.d.dialogs.clear();
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.trvBl->setSelectedNode(t.trvBl->node(QStringLiteral("bbl00010002")));
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Добавлять можно только отдельные рецептуры")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::None);

        // "<" on a variant node.
        t.d.dialogs.clear();
        t.w->cmdDel_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Удалить можно только блюдо")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Меню"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Critical);
        QVERIFY(t.d.ctx.menu.compositionIsSingleEmpty());
    }

    void aProductAddsItsDish()
    {
        Window t;
        const TreeNode borsch = t.selectDish(2, QStringLiteral("Борщ"));
        t.trvBl->setSelectedNode(borsch.child(1));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(2));
        t.w->cmdAdd_Click();
        QCOMPARE(t.trvBl->selectedNode(), borsch);
        QCOMPARE(t.d.ctx.menu.Rations(2).colBludo().Item(1).clsProds().FullName(), QStringLiteral("Борщ"));
        QCOMPARE(t.d.ctx.menu.Rations(2).colBludo().Item(1).clsProds().out(), QStringLiteral("260"));
    }

    void sameVariantFromAnyLevel()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(2));
        t.w->cmdAdd_Click(); // variant node
        t.w->cmdAdd_Click(); // the new dish node is selected now
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("smn00020001")));
        t.w->cmdAdd_Click(); // group node
        QCOMPARE(t.d.ctx.menu.Rations(2).colBludo().Count(), 3);
        QCOMPARE(t.d.ctx.menu.Rations(1).colBludo().Count(), 0);
        QCOMPARE(childKeys(t.trvMenu->node(QStringLiteral("smn00020001"))),
                 (QStringList{"blu00020001", "blu00020002", "blu00020003"}));
        QVERIFY(t.d.dialogs.boxes.isEmpty());
    }

    void pointOfSaleLock()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QVERIFY(!t.cboReal()->isEnabled());
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("mmn0002")));
        t.w->cmdAdd_Click();
        QVERIFY(!t.cboReal()->isEnabled());
        // Removing the variant-2 dish: variant 1 still has one.
        t.w->cmdDel_Click();
        QVERIFY(!t.cboReal()->isEnabled());
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("mmn0002")));
        t.w->cmdAdd_Click();
        // Removing the variant-1 dish unlocks, though variant 2 has dishes.
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("blu00010001")));
        t.w->cmdDel_Click();
        QVERIFY(t.cboReal()->isEnabled());
        QCOMPARE(t.d.ctx.menu.Rations(2).colBludo().Item(1).clsProds().ID(), QStringLiteral("1"));
        QVERIFY(!t.trvMenu->node(QStringLiteral("blu00020001")).isNull());
        // The refusal of a dish without products leaves the list as the menu says.
        t.d.dialogs.clear();
        t.selectDish(2, QStringLiteral("Морс"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("В блюде нет продуктов!\nДобавление невозможно")});
        QVERIFY(t.cboReal()->isEnabled());
        QCOMPARE(t.d.ctx.menu.compositionCount(), 1);
    }

    // After a dish is added its variant and group are open and the dish selected.
    void addedDishIsShownOpen()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(2));
        t.w->cmdAdd_Click();
        QVERIFY(t.trvMenu->node(QStringLiteral("mmn0002")).isExpanded());
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00020001")).isExpanded());
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("blu00020001"));
        QVERIFY(t.w->expandState().ShowExpandByKey(QStringLiteral("smn00020001")));
    }

    // Closing with a menu composed or changed since it was stored or loaded asks; Да stores it.
    void unsavedMenuQuestion_data()
    {
        QTest::addColumn<QString>("before"); // what the user did after composing
        QTest::addColumn<bool>("asked");
        QTest::newRow("composed") << "" << true;
        QTest::newRow("stored") << "store" << false;
        QTest::newRow("stored then loaded") << "load" << false;
        QTest::newRow("stored then changed") << "change" << true;
        QTest::newRow("cleared") << "clear" << false;
    }
    void unsavedMenuQuestion()
    {
        QFETCH(QString, before);
        QFETCH(bool, asked);
        Window t;
        QStringList status;
        t.d.ctx.showStatus = [&](const QString &text, const QString &) { status << text; };
        t.w->setMenuDate(QDate(2026, 12, 22));
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QVERIFY(t.w->hasUnsavedMenu());
        if (!before.isEmpty() && before != QLatin1String("clear")) {
            t.w->Save_Menu();
            QCOMPARE(status, QStringList{QStringLiteral("Меню на 22.12.2026 сохранено: 1 блюд")});
        }
        if (before == QLatin1String("load")) {
            t.w->Clear_Menu(false);
            auto *cboMenu = control<QComboBox>(*t.w, "cboMenu");
            cboMenu->setCurrentIndex(cboMenu->findText(QStringLiteral("22.12.2026")));
            t.w->cmdReadMenu_Click();
            QCOMPARE(t.trvMenu->node(QStringLiteral("blu00010001")).isNull(), false);
            // The loaded menu's variants are open.
            QVERIFY(t.trvMenu->firstNode().isExpanded());
        } else if (before == QLatin1String("change")) {
            t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("blu00010001")));
            t.w->cmdDel_Click();
            t.selectDish(1, QStringLiteral("Котлета"));
            t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
            t.w->cmdAdd_Click();
        } else if (before == QLatin1String("clear")) {
            t.d.dialogs.answers.enqueue(platform::Button::Yes);
            t.w->Clear_Menu(true);
        }
        t.d.dialogs.clear();
        t.d.dialogs.answers.enqueue(platform::Button::Cancel);
        QCOMPARE(t.w->close(), !asked);
        if (!asked) {
            QVERIFY(t.d.dialogs.boxes.isEmpty());
            return;
        }
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Меню не сохранено. Сохранить?")});
        QCOMPARE(t.d.dialogs.last().buttons, platform::Buttons::YesNoCancel);
        QCOMPARE(t.d.dialogs.last().icon, platform::Icon::Question);
        QVERIFY(t.w->isVisible()); // Отмена: the window stays with its menu
        QVERIFY(t.w->hasUnsavedMenu());
        // Да stores the menu as «Сохранить» does and closes.
        t.d.dialogs.clear();
        t.d.dialogs.answers.enqueue(platform::Button::Yes);
        t.d.dialogs.answers.enqueue(platform::Button::Yes); // replace the stored menu of that date
        QVERIFY(t.w->close());
        QVERIFY(!t.w->hasUnsavedMenu());
        QCOMPARE(t.d.dialogs.texts().first(), QStringLiteral("Меню не сохранено. Сохранить?"));
        t.d.ctx.registry.BD_Select(QStringLiteral("1"));
        t.d.ctx.registry.BD_Query(QStringLiteral("SELECT ID FROM Menu WHERE Date = '22.12.2026'"));
        QVERIFY(t.d.ctx.registry.BD_Count() > 0);
    }

    void expandStateSurvivesRebuilds()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        t.trvMenu->node(QStringLiteral("mmn0001")).setExpanded(true); // as the user does
        t.trvMenu->node(QStringLiteral("smn00010001")).setExpanded(true);
        t.selectDish(1, QStringLiteral("Котлета"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QVERIFY(t.trvMenu->node(QStringLiteral("mmn0001")).isExpanded());
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00010001")).isExpanded());
        // The group of the dish just added is open, so the user sees the dish.
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00010002")).isExpanded());
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("blu00010002"));
        QVERIFY(t.w->expandState().ShowExpandByKey(QStringLiteral("smn00010001")));
        // Removing the first dish: the remaining group takes number 1 and the recorded state of that key.
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("blu00010001")));
        t.w->cmdDel_Click();
        QCOMPARE(t.trvMenu->node(QStringLiteral("smn00010001")).text(), kRecipes);
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00010001")).isExpanded());
        QVERIFY(t.trvMenu->node(QStringLiteral("smn00010002")).isNull());
        t.trvMenu->node(QStringLiteral("mmn0001")).setExpanded(false);
        QVERIFY(!t.w->expandState().ShowExpandByKey(QStringLiteral("mmn0001")));
    }

    void clearingTheMenu()
    {
        Window t;
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        t.d.dialogs.answers.enqueue(platform::Button::No);
        t.w->Clear_Menu(true);
        QCOMPARE(t.d.dialogs.texts(), QStringList{QStringLiteral("Активное меню удалится,\nпродолжить?")});
        QCOMPARE(t.d.dialogs.last().title, QStringLiteral("Разработка меню"));
        QCOMPARE(t.d.dialogs.last().icon, Icon::Information);
        QCOMPARE(t.d.dialogs.last().buttons, platform::Buttons::YesNo);
        QCOMPARE(t.d.ctx.menu.Rations(1).colBludo().Count(), 1);
        QVERIFY(!t.cboReal()->isEnabled());

        t.d.dialogs.answers.enqueue(platform::Button::Yes);
        t.w->Clear_Menu(true);
        QVERIFY(t.d.ctx.menu.compositionIsSingleEmpty());
        QCOMPARE(t.trvMenu->nodeCount(), 2);
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("mmn0001"));
        QVERIFY(t.cboReal()->isEnabled());
    }

    void popupAndPriceCorrectionHooks()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QList<bool> popups;
        int corrections = 0;
        t.w->setPopupHandler([&](QPoint, bool dish) { popups << dish; });
        t.w->setPriceCorrectionHandler([&] { ++corrections; });
        t.trvMenu->node(QStringLiteral("mmn0001")).setExpanded(true);
        t.trvMenu->node(QStringLiteral("smn00010001")).setExpanded(true);
        const TreeNode dish = t.trvMenu->node(QStringLiteral("blu00010001"));
        const TreeNode group = t.trvMenu->node(QStringLiteral("smn00010001"));
        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.trvMenu->visualItemRect(group.item()).center());
        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.trvMenu->visualItemRect(dish.item()).center());
        QCOMPARE(popups, (QList<bool>{false, true}));
        QTest::keyClick(t.trvMenu, Qt::Key_Menu);
        QCOMPARE(popups.size(), 3);
        QTest::keyClick(t.trvMenu, Qt::Key_Return);
        QCOMPARE(corrections, 1);
    }

    void dishNameWithAnApostrophe()
    {
        testing::MenuData d;
        d.addDishBase(QStringLiteral("Кухня д'Артаньяна"), QStringLiteral("bl_o'k"));
        d.dish(QStringLiteral("bl_o'k"), QStringLiteral("Салат 'Весна'"), QStringLiteral("150"));
        d.product(QStringLiteral("bl_o'k"), QStringLiteral("Салат 'Весна'"), QStringLiteral("1"), QStringLiteral("30"),
                  QStringLiteral("25"), QStringLiteral("Капуста"));
        d.pointOfSale(QStringLiteral("Столовая"));
        menu::frmMenu w(d.ctx);
        platform::KeyedTree *trvBl = w.recipeTree();
        const TreeNode base = trvBl->node(QStringLiteral("bbl00010001"));
        trvBl->setSelectedNode(base);
        trvBl->setSelectedNode(base.child(0));
        QCOMPARE(base.child(0).childCount(), 1);
        w.cmdAdd_Click();
        QVERIFY(d.dialogs.boxes.isEmpty());
        QCOMPARE(w.menuTree()->node(QStringLiteral("smn00010001")).text(), QStringLiteral("Кухня д'Артаньяна"));
        QCOMPARE(w.menuTree()->node(QStringLiteral("blu00010001")).text(),
                 QStringLiteral("Салат 'Весна' [0,00] [150]"));
    }

    void engineErrorsEndTheActionOnly()
    {
        Window t;
        // A base listed in the catalogue whose table is missing.
        t.d.exec(3, QStringLiteral("INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Потерянная', 'bl_lost')"));
        t.w->Prepare_Tree_Bl();
        t.trvBl->setSelectedNode(t.trvBl->node(QStringLiteral("bbl00010003")));
        QVERIFY(!t.d.dialogs.boxes.isEmpty());
        QCOMPARE(t.trvBl->node(QStringLiteral("bbl00010003")).childCount(), 0);
        // The window goes on working.
        t.d.dialogs.clear();
        t.selectDish(2, QStringLiteral("Щи"));
        t.trvMenu->setSelectedNode(t.trvMenu->nodeAt(1));
        t.w->cmdAdd_Click();
        QVERIFY(t.d.dialogs.boxes.isEmpty());
        QCOMPARE(t.d.ctx.menu.Rations(1).colBludo().Count(), 1);
    }
};

NORVENA_TEST(TestFrmMenu)
#include "test_frm_menu.moc"
