#include "costing/price_correction.h"
#include "menu/frm_menu.h"
#include "menu_data.h"
#include "model/menu_model.h"
#include "platform/office_pdf.h"
#include "platform/popup_menu.h"
#include "platform/twips.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using platform::Button;
using platform::Icon;
using platform::TreeNode;

namespace {

const QString kRecipes = QStringLiteral("Сборник рецептур");
const QString kDiet = QStringLiteral("Диетические блюда");
const QDate kToday(2008, 3, 5);

template <class T> T *control(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Adds a dish to variant v of the model by hand; its lines cost the given amounts for one portion.
void addDish(model::MenuModel &m, int variant, const QString &name, const QString &base, const QList<double> &costs,
             double sv = 0)
{
    const int id = m.compositionIsSingleEmpty() ? 1 : m.appendComposition();
    int kod = 1;
    for (double cost : costs) {
        model::clsProds &p = m.Composition(id).Add().clsProds();
        p.setKod(QString::number(kod));
        p.setFullName(QStringLiteral("Продукт %1").arg(kod));
        p.setShortName(QStringLiteral("П%1").arg(kod++));
        p.setBrutto(100);
        p.setNetto(90);
        p.setNameND(name);
        p.setout(QStringLiteral("250"));
        p.setID(base);
        p.setEn(cost);
    }
    model::clsProds &dish = m.Rations(variant).colBludo().Add().clsProds();
    dish.setFullName(name);
    dish.setShortName(name);
    dish.setout(QStringLiteral("250"));
    dish.setID(QString::number(id));
    dish.setSV(sv);
}

struct Kitchen : testing::MenuData {
    QStringList log; // what the costing commands were asked to do
    bool recostTakesOver = false;
    Kitchen()
    {
        pointOfSale(QStringLiteral("Столовая"));
        pointOfSale(QStringLiteral("Кафе"));
        ctx.today = [] { return kToday; };
    }
    menu::MenuCommands recording()
    {
        menu::MenuCommands c;
        c.exportMenu = [this](startup::AppContext &, const QDate &date) {
            log << QStringLiteral("export ") + date.toString(QStringLiteral("dd.MM.yyyy"));
        };
        c.costingOfSelection = [this](startup::AppContext &, const QString &key, const QDate &date) {
            log << QStringLiteral("calc ") + key + QLatin1Char(' ') + date.toString(QStringLiteral("dd.MM.yyyy"));
        };
        c.costingOfAll = [this](startup::AppContext &, const QStringList &keys, const QDate &date) {
            log << QStringLiteral("all ") + keys.join(QLatin1Char(',')) + QLatin1Char(' ') +
                       date.toString(QStringLiteral("dd.MM.yyyy"));
        };
        c.correctPrice = [this](startup::AppContext &, const QString &key) {
            log << QStringLiteral("price ") + key;
            return false;
        };
        c.requirement = [this](startup::AppContext &, QWidget *, int variant, const QDate &date, const QString &pos) {
            log << QStringLiteral("treb %1 %2 %3").arg(variant).arg(date.toString(QStringLiteral("dd.MM.yyyy")), pos);
        };
        c.recost = [this](startup::AppContext &ctx, QWidget *, qint32 kodReal, const QDate &date, const QString &pos) {
            log << QStringLiteral("recost %1 %2 %3").arg(kodReal).arg(date.toString(QStringLiteral("dd.MM.yyyy")), pos);
            if (!recostTakesOver)
                return false;
            // Today's prices doubled every line.
            for (int id = 1; id <= ctx.menu.compositionCount(); ++id)
                for (model::clsBludo &line : ctx.menu.Composition(id))
                    line.clsProds().setEn(line.clsProds().En() * 2);
            return true;
        };
        return c;
    }
    // The price correction as the program wires it.
    static menu::MenuCommands pricing()
    {
        menu::MenuCommands c;
        c.correctPrice = [](startup::AppContext &ctx, const QString &key) {
            return costing::CorPrice(ctx, key) == costing::CorrectionResult::Changed;
        };
        return c;
    }
    int storedRows()
    {
        ctx.registry.BD_Select(QStringLiteral("1"));
        ctx.registry.BD_Query(QStringLiteral("SELECT ID FROM Menu"));
        return ctx.registry.BD_Count();
    }
};

// A window with the dish Борщ (cost 30 + 10) in variant 1, its nodes expanded and shown.
struct Window {
    Kitchen k;
    std::unique_ptr<menu::frmMenu> w;
    platform::KeyedTree *trvMenu = nullptr;

    explicit Window(bool recording = true)
    {
        w = std::make_unique<menu::frmMenu>(k.ctx, recording ? k.recording() : Kitchen::pricing());
        w->resize(900, 600);
        w->show();
        trvMenu = w->menuTree();
        addDish(k.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, {30, 10});
        w->Generate_Tree_Menu();
        trvMenu->node(QStringLiteral("mmn0001")).setExpanded(true);
        trvMenu->node(QStringLiteral("smn00010001")).setExpanded(true);
        trvMenu->setSelectedNode(dish());
    }
    TreeNode dish() const { return trvMenu->node(QStringLiteral("blu00010001")); }
    TreeNode group() const { return trvMenu->node(QStringLiteral("smn00010001")); }
    platform::PopupMenu *popup() const { return w->popupMenu(); }
    QPoint centre(TreeNode n) const { return trvMenu->visualItemRect(n.item()).center(); }
    void closePopup() const { popup()->menu()->hide(); }
};

} // namespace

class TestMenuWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void topRowAsDesigned()
    {
        Kitchen k;
        k.exec(1, QStringLiteral("INSERT INTO Menu (Date, ID_Real, NameMenu) VALUES ('05.03.2008', 1, 'Основное'), "
                                 "('01.04.2008', 1, 'Основное')"));
        menu::frmMenu w(k.ctx);
        struct Expect {
            const char *name;
            QString tip;
        };
        const Expect tips[] = {
            {"dtpDate", QStringLiteral("Дата на которую составляется (составлено) меню")},
            {"cmdReadMenu", QStringLiteral("Загрузить выбранное меню")},
            {"cboMenu", QStringLiteral("список дат на которые сохранено меню")},
        };
        for (const Expect &e : tips)
            QCOMPARE(control<QWidget>(w, e.name)->toolTip(), e.tip);
        QCOMPARE(control<QLabel>(w, "lblDate")->text(), QStringLiteral("&Дата"));
        QCOMPARE(control<QLabel>(w, "lblDate")->buddy(), control<QWidget>(w, "dtpDate"));
        QCOMPARE(control<QPushButton>(w, "cmdReadMenu")->text(), QStringLiteral("Загру&зить меню"));
        QCOMPARE(control<QDateEdit>(w, "dtpDate")->date(), kToday);
        QCOMPARE(w.menuDate(), kToday);
        auto *cboMenu = control<QComboBox>(w, "cboMenu");
        QVERIFY(cboMenu->isEditable());
        QCOMPARE(cboMenu->count(), 2);
        QCOMPARE(cboMenu->itemText(0), QStringLiteral("01.04.2008"));
        QCOMPARE(cboMenu->currentText(), QString()); // no date chosen yet
        QCOMPARE(w.storedMenuNames(), QStringList{QString()});
        QVERIFY(k.dialogs.boxes.isEmpty());
    }

    void popupItemsAsDesigned()
    {
        Kitchen k;
        menu::frmMenu w(k.ctx);
        platform::PopupMenu *p = w.popupMenu();
        QVERIFY(p);
        const struct {
            const char *text;
            const char *help;
            int parent;
            bool enabled;
        } items[] = {
            {"&Сохранить", "Сохранить меню в базу", 0, true},
            {"&Экспорт меню", "Экспорт меню", 0, true},
            {"&Excel", "в Excel", 2, true},
            {"&Word", "в Word", 2, false},
            {"&Очистить", "Очистить составленное меню", 0, true},
            {"-", "", 0, true},
            {"&Экспорт калькуляции", "Экспорт меню", 0, true},
            {"&Excel", "в Excel", 7, true},
            {"&Word", "в Word", 7, false},
            {"Экспорт &всей калькуляции", "Экспорт меню", 0, true},
            {"&Excel", "в Excel", 10, true},
            {"&Word", "в Word", 10, false},
            {"-", "", 0, true},
            {"Корректировка цены", "", 0, false},
        };
        // The designed items come first; the requirement and the re-costing follow after a separator, then
        // the «PDF» entries of the three export submenus.
        QCOMPARE(p->count(), 20);
        for (int n = 1; n <= 14; ++n) {
            const auto &e = items[n - 1];
            QCOMPARE(p->text(n), QString::fromUtf8(e.text));
            QCOMPARE(p->helpText(n), QString::fromUtf8(e.help));
            if (!p->isSeparator(n))
                QCOMPARE(p->isEnabled(n), e.enabled);
            QMenu *owner = e.parent ? p->action(e.parent)->menu() : p->menu();
            QVERIFY2(owner && owner->actions().contains(p->action(n)), qPrintable(QString::number(n)));
        }
        QCOMPARE(p->key(14), QStringLiteral("CorPrice"));
        QCOMPARE(p->numberOfKey(QStringLiteral("CorPrice")), 14);
        QVERIFY(p->isSeparator(15));
        QCOMPARE(p->text(16), QStringLiteral("Требование на продукты…"));
        QCOMPARE(p->key(16), QStringLiteral("Treb"));
        QVERIFY(p->isEnabled(16));
        QCOMPARE(p->text(17), QStringLiteral("Переоценка по текущим ценам…"));
        QCOMPARE(p->key(17), QStringLiteral("Recost"));
        QVERIFY(p->isEnabled(17));
        for (int n : {16, 17})
            QVERIFY(p->menu()->actions().contains(p->action(n)));
        // «PDF» right after «Excel» in each export submenu.
        const bool libreOffice = !platform::findLibreOffice().isEmpty();
        const std::pair<int, const char *> pdf[] = {{2, "PdfMenu"}, {7, "PdfCalc"}, {10, "PdfCalcAll"}};
        for (int i = 0; i < 3; ++i) {
            const int n = 18 + i;
            const auto &[parent, key] = pdf[i];
            QCOMPARE(p->text(n), QStringLiteral("&PDF"));
            QCOMPARE(p->helpText(n), QStringLiteral("в PDF"));
            QCOMPARE(p->key(n), QString::fromLatin1(key));
            QCOMPARE(p->isEnabled(n), libreOffice);
            const QList<QAction *> sub = p->action(parent)->menu()->actions();
            QCOMPARE(sub.size(), 3);
            QCOMPARE(sub.at(0), p->action(parent + 1)); // Excel
            QCOMPARE(sub.at(1), p->action(n));          // PDF
            QCOMPARE(sub.at(2), p->action(parent + 2)); // Word
            QCOMPARE(p->action(n)->toolTip().startsWith(QStringLiteral("Для PDF нужен LibreOffice")), !libreOffice);
        }
        QVERIFY(!p->officeXpStyle());
        QVERIFY(!p->gradientHighlight());
    }

    void popupLookFromTheSettings()
    {
        Kitchen k;
        k.settings.setValue(QStringLiteral("Меню"), QStringLiteral("Popup_Meh_XP"), QStringLiteral("True"));
        k.settings.setValue(QStringLiteral("Меню"), QStringLiteral("Popup_Meh_GradientHighlight"),
                            QStringLiteral("да"));
        menu::frmMenu w(k.ctx);
        QVERIFY(w.popupMenu()->officeXpStyle());
        QVERIFY(!w.popupMenu()->gradientHighlight());
        // The setting that is not a flag is named; the popup is built all the same.
        QCOMPARE(k.dialogs.texts(),
                 QStringList{QStringLiteral("Неверное значение настройки Меню\\Popup_Meh_GradientHighlight: \"да\"")});
        QCOMPARE(w.popupMenu()->count(), 20);
    }

    void popupNumbersRunTheirCommands_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("3 menu export") << 3 << QStringList{"export 05.03.2008"};
        QTest::newRow("8 costing of the selection") << 8 << QStringList{"calc blu00010001 05.03.2008"};
        QTest::newRow("11 costing of all")
            << 11 << QStringList{"all mmn0001,smn00010001,blu00010001,mmn0002 05.03.2008"};
        QTest::newRow("14 price correction") << 14 << QStringList{"price blu00010001"};
        QTest::newRow("16 requirement of the selected dish's variant")
            << 16 << QStringList{"treb 1 05.03.2008 Столовая"};
        QTest::newRow("17 re-costing") << 17 << QStringList{"recost 1 05.03.2008 Столовая"};
        QTest::newRow("2 opens a submenu only") << 2 << QStringList();
        QTest::newRow("4 Word is never enabled") << 4 << QStringList();
        QTest::newRow("12 Word is never enabled") << 12 << QStringList();
    }
    void requirementOfTheSelectedVariant_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("entry");
        QTest::newRow("variant") << "mmn0002"
                                 << "treb 2 05.03.2008 Столовая";
        QTest::newRow("group") << "smn00010001"
                               << "treb 1 05.03.2008 Столовая";
        QTest::newRow("nothing: the whole menu") << ""
                                                 << "treb 0 05.03.2008 Столовая";
    }
    void requirementOfTheSelectedVariant()
    {
        QFETCH(QString, selected);
        QFETCH(QString, entry);
        Window t;
        t.trvMenu->setSelectedNode(selected.isEmpty() ? TreeNode() : t.trvMenu->node(selected));
        t.w->Requirement();
        QCOMPARE(t.k.log, QStringList{entry});
    }

    // Re-costing taken over: the tree shows the new price, the selection stays, the menu counts as changed
    // and nothing is written to the menu table.
    void recostTakenOverMarksTheMenuChanged()
    {
        Window t;
        t.k.recostTakesOver = true;
        QVERIFY(!t.w->isModified());
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
        t.popup()->trigger(17);
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [80,00] [250]"));
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("blu00010001"));
        QVERIFY(t.w->isModified());
        QCOMPARE(t.k.storedRows(), 0);
    }

    void recostNotTakenOverChangesNothing()
    {
        Window t;
        t.w->Recost();
        QCOMPARE(t.k.log, QStringList{"recost 1 05.03.2008 Столовая"});
        QVERIFY(!t.w->isModified());
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
    }

    void popupNumbersRunTheirCommands()
    {
        QFETCH(int, item);
        QFETCH(QStringList, log);
        Window t;
        t.popup()->setEnabled(14, true); // as a right click on the dish leaves it
        t.popup()->trigger(item);
        QCOMPARE(t.k.log, log);
        QVERIFY2(t.k.dialogs.boxes.isEmpty(), qPrintable(t.k.dialogs.texts().join(QLatin1Char('|'))));
        // The number alone decides, however the item was reached.
        t.k.log.clear();
        t.w->cPMenu_Click(item);
        if (item != 4 && item != 12)
            QCOMPARE(t.k.log, log);
    }

    void saveAndClearFromThePopup()
    {
        Window t;
        t.popup()->trigger(menu::frmMenu::mnuSave);
        QCOMPARE(t.k.storedRows(), 2);
        QCOMPARE(t.k.dialogs.texts(), QStringList{QStringLiteral("В меню: Диетическое\nнет рецептур")});
        // The date just stored can be loaded at once.
        auto *cboMenu = control<QComboBox>(*t.w, "cboMenu");
        QCOMPARE(cboMenu->count(), 1);
        QCOMPARE(cboMenu->itemText(0), QStringLiteral("05.03.2008"));

        t.k.dialogs.clear();
        t.k.dialogs.answers.enqueue(Button::No);
        t.popup()->trigger(menu::frmMenu::mnuClear);
        QCOMPARE(t.k.dialogs.texts(), QStringList{QStringLiteral("Активное меню удалится,\nпродолжить?")});
        QCOMPARE(t.k.dialogs.last().title, QStringLiteral("Разработка меню"));
        QVERIFY(!t.dish().isNull());
        t.k.dialogs.answers.enqueue(Button::Yes);
        t.popup()->trigger(menu::frmMenu::mnuClear);
        QVERIFY(t.dish().isNull());
        QVERIFY(t.k.ctx.menu.compositionIsSingleEmpty());
    }

    void rightClickSetsThePriceCorrectionItem()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        QMenu *menu = t.popup()->menu();
        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.centre(t.group()));
        QCOMPARE(t.trvMenu->selectedNode(), t.group());
        QVERIFY(menu->isVisible());
        QVERIFY(!t.popup()->isEnabled(menu::frmMenu::mnuCorPrice));
        t.closePopup();

        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.centre(t.dish()));
        QVERIFY(menu->isVisible());
        QVERIFY(t.popup()->isEnabled(menu::frmMenu::mnuCorPrice));
        t.closePopup();

        // The context-menu key opens it at the tree's top-left corner.
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("mmn0002")));
        t.trvMenu->setFocus();
        QTest::keyClick(t.trvMenu, Qt::Key_Menu);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), t.trvMenu->mapToGlobal(QPoint(0, 0)));
        QVERIFY(!t.popup()->isEnabled(menu::frmMenu::mnuCorPrice));
        t.closePopup();
        QVERIFY(t.k.log.isEmpty());
    }

    // A key release acts in the tree only when its press reached the tree: the Enter that accepted the
    // price correction, dismissed a message or chose a popup item is not a second command.
    void enterElsewhereStartsNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("price correction accepted") << "input";
        QTest::newRow("message box dismissed") << "message";
        QTest::newRow("popup item chosen") << "popup";
    }
    void enterElsewhereStartsNothing()
    {
        QFETCH(QString, where);
        Window t(false);
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        t.trvMenu->setFocus();
        QTRY_VERIFY(t.trvMenu->hasFocus());
        if (where == QLatin1String("input")) {
            // Enter in the tree: one correction; the answer 15 is accepted with Enter in the input box,
            // whose release then reaches the tree.
            t.k.dialogs.inputs.enqueue(QStringLiteral("15"));
            QTest::keyClick(t.trvMenu, Qt::Key_Return);
            QCOMPARE(t.k.dialogs.boxes.size(), 1);
        } else if (where == QLatin1String("message")) {
            t.k.dialogs.inputs.enqueue(QStringLiteral("пятнадцать"));
            QTest::keyClick(t.trvMenu, Qt::Key_Return);
            QVERIFY(t.k.dialogs.texts().last().startsWith(QStringLiteral("Цена может быть указана только числом!")));
        } else {
            // Корректировка цены chosen in the popup with Enter: the menu takes the press and runs it once.
            t.popup()->setEnabled(menu::frmMenu::mnuCorPrice, true);
            t.popup()->popup(t.trvMenu->mapToGlobal(QPoint(0, 0)));
            QTRY_VERIFY(t.popup()->menu()->isVisible());
            t.popup()->menu()->setActiveAction(t.popup()->action(menu::frmMenu::mnuCorPrice));
            t.k.dialogs.inputs.enqueue(QString());
            QTest::keyPress(t.popup()->menu(), Qt::Key_Return);
            QTRY_VERIFY(!t.popup()->menu()->isVisible());
            QCOMPARE(t.k.dialogs.boxes.size(), 1);
        }
        const qsizetype boxes = t.k.dialogs.boxes.size();
        const QString before = t.dish().text();
        // The press went to the box (or the popup); only the release comes to the tree.
        QTest::keyRelease(t.trvMenu, Qt::Key_Return);
        QTest::keyRelease(t.trvMenu, Qt::Key_Enter);
        QCOMPARE(t.k.dialogs.boxes.size(), boxes);
        QCOMPARE(t.dish().text(), before);
        // A press of its own still acts.
        t.k.dialogs.inputs.enqueue(QString());
        QTest::keyClick(t.trvMenu, Qt::Key_Return);
        QCOMPARE(t.k.dialogs.boxes.size(), boxes + 1);
    }

    // The popup is a QMenu whose actions have names; with the menu open a screen reader finds it among
    // the application's children, its items named by their texts.
    void popupIsNamedAndReachable()
    {
        Kitchen k;
        startup::MainWindow main(k.ctx);
        main.registerWindow(QStringLiteral("frmMenu"),
                            [](startup::AppContext &ctx, startup::MainWindow &) { return new menu::frmMenu(ctx); });
        main.show();
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        auto *w = qobject_cast<menu::frmMenu *>(sub->widget());
        QMenu *menu = w->popupMenu()->menu();
        QCOMPARE(menu->objectName(), QStringLiteral("cPMenu"));
        const QStringList names{"mnuSave",         "mnuExportMenuGroup", "mnuClear",    "mnuSeparator1", "mnuCalcGroup",
                                "mnuCalcAllGroup", "mnuSeparator2",      "mnuCorPrice", "mnuSeparator3", "mnuTreb",
                                "mnuRecost"};
        QStringList shown;
        for (QAction *a : menu->actions())
            shown << a->objectName();
        QCOMPARE(shown, names);
        QVERIFY(menu->findChild<QMenu *>("mnuExportMenuGroupMenu"));
        QCOMPARE(w->popupMenu()->action(3)->objectName(), QStringLiteral("mnuExportMenuExcel"));

        QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(app);
        auto reachable = [&] {
            for (int i = 0; i < app->childCount(); ++i)
                if (QAccessibleInterface *c = app->child(i); c && c->object() == menu)
                    return c;
            return static_cast<QAccessibleInterface *>(nullptr);
        };
        QVERIFY(!reachable());
        w->popupMenu()->popup(QPoint(20, 20));
        QTRY_VERIFY(menu->isVisible());
        QAccessibleInterface *popup = reachable();
        QVERIFY(popup);
        QCOMPARE(app->indexOfChild(popup) >= 0, true);
        QCOMPARE(popup->role(), QAccessible::PopupMenu);
        QStringList texts;
        for (int i = 0; i < popup->childCount(); ++i)
            if (popup->child(i)->role() != QAccessible::Separator)
                texts << popup->child(i)->text(QAccessible::Name);
        QCOMPARE(texts.first(), QStringLiteral("Сохранить"));
        QVERIFY(texts.contains(QStringLiteral("Корректировка цены")));
        QCOMPARE(texts.last(), QStringLiteral("Переоценка по текущим ценам…"));
        menu->hide();
    }

    // Closing the program with an unsaved menu asks too; Отмена keeps the program and the menu.
    void closingTheProgramAsksForAnUnsavedMenu()
    {
        Kitchen k;
        startup::MainWindow main(k.ctx);
        main.registerWindow(QStringLiteral("frmMenu"),
                            [](startup::AppContext &ctx, startup::MainWindow &) { return new menu::frmMenu(ctx); });
        main.show();
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        auto *w = qobject_cast<menu::frmMenu *>(sub->widget());
        addDish(k.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, {30, 10});
        w->Generate_Tree_Menu();
        w->setModified(true);
        k.dialogs.answers.enqueue(Button::Cancel);
        QVERIFY(!main.close());
        QCOMPARE(k.dialogs.texts(), QStringList{QStringLiteral("Меню не сохранено. Сохранить?")});
        QVERIFY(main.isVisible());
        QCOMPARE(main.loadedWindow(QStringLiteral("frmMenu")), sub);
        k.dialogs.answers.enqueue(Button::No);
        QVERIFY(main.close());
        QCOMPARE(k.dialogs.boxes.size(), 2);
        QCOMPARE(k.storedRows(), 0); // Нет stores nothing
    }

    // Отмена keeps every other window open too: the windows are closed only once none refuses.
    void cancelledCloseKeepsTheOtherWindows()
    {
        Kitchen k;
        startup::MainWindow main(k.ctx);
        main.registerWindow(QStringLiteral("frmMenu"),
                            [](startup::AppContext &ctx, startup::MainWindow &) { return new menu::frmMenu(ctx); });
        main.registerWindow(QStringLiteral("fReal"), [](startup::AppContext &, startup::MainWindow &) {
            auto *other = new QWidget;
            other->setWindowTitle(QStringLiteral("Точки реализации"));
            return other;
        });
        main.show();
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        QMdiSubWindow *other = main.showWindow(QStringLiteral("fReal"));
        QVERIFY(other);
        auto *w = qobject_cast<menu::frmMenu *>(sub->widget());
        addDish(k.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, {30, 10});
        w->Generate_Tree_Menu();
        w->setModified(true);
        k.dialogs.answers.enqueue(Button::Cancel);
        QVERIFY(!main.close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(k.dialogs.texts(), QStringList{QStringLiteral("Меню не сохранено. Сохранить?")});
        QCOMPARE(main.loadedWindow(QStringLiteral("frmMenu")), sub);
        QVERIFY(main.loadedWindow(QStringLiteral("fReal")) == other); // not closed meanwhile
        QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
        k.dialogs.answers.enqueue(Button::No);
        QVERIFY(main.close());
    }

    void helpTextsInTheStatusBar()
    {
        Kitchen k;
        startup::MainWindow main(k.ctx);
        main.registerWindow(QStringLiteral("frmMenu"),
                            [](startup::AppContext &ctx, startup::MainWindow &) { return new menu::frmMenu(ctx); });
        main.show();
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        auto *w = qobject_cast<menu::frmMenu *>(sub->widget());
        QVERIFY(w);
        platform::PopupMenu *p = w->popupMenu();
        p->action(menu::frmMenu::mnuSave)->hover();
        QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("Сохранить меню в базу"));
        p->action(3)->hover();
        QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("в Excel"));
        p->action(menu::frmMenu::mnuCorPrice)->hover();
        QCOMPARE(main.statusBar()->currentMessage(), QString());
        p->action(menu::frmMenu::mnuSave)->hover();
        p->popup(QPoint(10, 10));
        p->menu()->hide();
        QCOMPARE(main.statusBar()->currentMessage(), QString());
    }

    void doubleClickAndEnterCorrectThePrice()
    {
        Window t(false);
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
        t.k.dialogs.inputs.enqueue(QStringLiteral("45"));
        // A double click arrives as a click followed by the double click.
        QTest::mouseClick(t.trvMenu->viewport(), Qt::LeftButton, {}, t.centre(t.dish()));
        QTest::mouseDClick(t.trvMenu->viewport(), Qt::LeftButton, {}, t.centre(t.dish()));
        QCOMPARE(t.k.dialogs.boxes.size(), 1);
        QCOMPARE(t.k.dialogs.last().kind, platform::RecordingDialogs::Box::Input);
        QCOMPARE(t.k.dialogs.last().text, QStringLiteral("Введите стоимость готового изделия:"));
        QCOMPARE(t.k.dialogs.last().defaultText, QStringLiteral("40,00"));
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [45,00] [250]"));
        QCOMPARE(t.trvMenu->selectedNode(), t.dish());
        QCOMPARE(t.k.ctx.menu.Rations(1).colBludo().Item(1).clsProds().SV(), 12.5);

        t.k.dialogs.inputs.enqueue(QStringLiteral("50"));
        t.trvMenu->setFocus();
        QTest::keyClick(t.trvMenu, Qt::Key_Return);
        QCOMPARE(t.k.dialogs.last().defaultText, QStringLiteral("45,00"));
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [50,00] [250]"));
        QCOMPARE(t.trvMenu->selectedNode(), t.dish());
        QVERIFY(t.trvMenu->hasFocus());

        // Letters change nothing; a group node is not corrected at all.
        t.k.dialogs.inputs.enqueue(QStringLiteral("дорого"));
        QTest::keyClick(t.trvMenu, Qt::Key_Enter);
        QVERIFY(t.k.dialogs.texts().last().startsWith(QStringLiteral("Цена может быть указана только числом!")));
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [50,00] [250]"));
        const int boxes = t.k.dialogs.boxes.size();
        t.trvMenu->setSelectedNode(t.group());
        QTest::keyClick(t.trvMenu, Qt::Key_Return);
        QCOMPARE(t.k.dialogs.boxes.size(), boxes);
    }

    void loadingAStoredMenu()
    {
        Window t;
        t.w->setMenuDate(QDate(2008, 3, 5));
        t.w->Save_Menu();
        t.w->Clear_Menu(false);
        t.k.dialogs.clear();
        t.w->setMenuDate(QDate(2010, 1, 1));
        auto *cboMenu = control<QComboBox>(*t.w, "cboMenu");
        auto *cboReal = control<QComboBox>(*t.w, "cboReal");
        auto *cmdReadMenu = control<QPushButton>(*t.w, "cmdReadMenu");

        // No date chosen: nothing happens.
        QTest::mouseClick(cmdReadMenu, Qt::LeftButton);
        QVERIFY(t.dish().isNull());

        // A date stored only for another point of sale: the menu stays, the point of sale stays free.
        cboMenu->setCurrentIndex(0);
        cboReal->setCurrentIndex(1);
        QTest::mouseClick(cmdReadMenu, Qt::LeftButton);
        QVERIFY(t.dish().isNull());
        QCOMPARE(t.w->menuDate(), QDate(2010, 1, 1));
        QVERIFY(cboReal->isEnabled());

        cboReal->setCurrentIndex(0);
        QTest::mouseClick(cmdReadMenu, Qt::LeftButton);
        QVERIFY(t.k.dialogs.boxes.isEmpty());
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
        QCOMPARE(t.trvMenu->selectedNode(), t.trvMenu->firstNode());
        QCOMPARE(t.trvMenu->firstNode().text(), QStringLiteral("Основное"));
        QCOMPARE(t.w->menuDate(), QDate(2008, 3, 5));
        QCOMPARE(t.w->storedMenuNames(), QStringList{"Основное"});
        QCOMPARE(t.k.ctx.menu.MenuNames, QStringList{"Основное"});
        // Variant 1 has a dish again: the point of sale is locked; the expand state stayed.
        QVERIFY(!cboReal->isEnabled());
        QVERIFY(t.group().isExpanded());
        // Clearing goes back to the configured variants.
        t.w->Clear_Menu(false);
        QCOMPARE(t.k.ctx.menu.MenuNames, t.k.ctx.menuVariants);
        QCOMPARE(t.w->storedMenuNames(), QStringList{QString()});
    }

    void layoutFollowsTheWindow()
    {
        Window t;
        auto g = [&](const char *name) { return control<QWidget>(*t.w, name)->geometry(); };
        QRect before;
        for (const QSize size : {QSize(900, 600), QSize(1200, 700)}) {
            t.w->resize(size);
            t.w->show();
            QCoreApplication::processEvents();
            const QRect bl = g("trvBl"), mn = g("trvMenu");
            // The trees share the room beside ">" and "<" and grow with the window.
            QCOMPARE(bl.top(), mn.top());
            QVERIFY(qAbs(bl.width() - mn.width()) <= 1);
            QCOMPARE(bl.height(), mn.height());
            if (before.isValid()) {
                QVERIFY(bl.width() > before.width());
                QVERIFY(bl.height() > before.height());
            }
            before = bl;
            // The top row left to right, above the trees.
            QVERIFY(g("lblDate").right() < g("dtpDate").left());
            QVERIFY(g("dtpDate").right() < g("lblReal").left());
            QVERIFY(g("lblReal").right() < g("cboReal").left());
            QVERIFY(g("cboReal").right() < g("cmdReadMenu").left());
            QVERIFY(g("cmdReadMenu").right() < g("cboMenu").left());
            QVERIFY(g("cboMenu").right() < size.width());
            QVERIFY(g("dtpDate").bottom() < g("lblBl").top());
            QVERIFY(g("lblBl").bottom() < bl.top());
            QCOMPARE(g("lblMenu").left(), mn.left());
            QVERIFY(g("cmdAdd").left() > bl.right() && g("cmdAdd").right() < mn.left());
            QVERIFY(g("cmdDel").top() > g("cmdAdd").bottom());
            // The search text and the output field under the recipe tree, inside the window.
            QVERIFY(g("LblBuff").top() > bl.bottom());
            QVERIFY(g("txtOut").top() >= g("LblBuff").bottom());
            QVERIFY(g("lblOut").right() < g("txtOut").left());
            QVERIFY(g("txtOut").bottom() < size.height());
        }
    }

    void placementIsRestoredAndStored_data()
    {
        QTest::addColumn<QStringList>("settings"); // key=value
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QRect>("twips"); // left, top, width, height of the normal placement
        // Without a stored placement (or with one of no size) the window opens at the size its content
        // asks for (an empty rect here), never at a collapsed design size.
        QTest::newRow("first opening") << QStringList() << false << QRect();
        QTest::newRow("stored placement")
            << QStringList{"WindowState=0", "Left=1440", "Top=720", "Width=12000", "Height=7800"} << false
            << QRect(1440, 720, 12000, 7800);
        QTest::newRow("maximised") << QStringList{"WindowState=2", "Width=12000", "Height=7800"} << true
                                   << QRect(0, 0, 12000, 7800);
        QTest::newRow("minimised opens maximised") << QStringList{"WindowState=1"} << true << QRect();
        QTest::newRow("stored 0 x 0") << QStringList{"Width=0", "Height=0"} << false << QRect();
        QTest::newRow("collapsed height") << QStringList{"Width=25200", "Height=0"} << false << QRect();
        QTest::newRow("larger than the area") << QStringList{"Width=90000", "Height=60000"} << false << QRect();
        QTest::newRow("off the area") << QStringList{"Left=60000", "Top=45000", "Width=12000", "Height=7800"} << false
                                      << QRect(-1, -1, 12000, 7800);
    }
    void placementIsRestoredAndStored()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, maximised);
        QFETCH(QRect, twips);
        Kitchen k;
        for (const QString &s : settings)
            k.settings.setValue(QStringLiteral("Меню"), s.section(QLatin1Char('='), 0, 0),
                                s.section(QLatin1Char('='), 1));
        startup::MainWindow main(k.ctx);
        main.resize(1400, 1000);
        main.registerWindow(QStringLiteral("frmMenu"),
                            [](startup::AppContext &ctx, startup::MainWindow &) { return new menu::frmMenu(ctx); });
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        QCoreApplication::processEvents();
        auto px = [&](const QRect &r) {
            return QRect(platform::twipsToPixelsX(r.x(), sub), platform::twipsToPixelsY(r.y(), sub),
                         platform::twipsToPixelsX(r.width(), sub), platform::twipsToPixelsY(r.height(), sub));
        };
        QCOMPARE(sub->isMaximized(), maximised);
        if (maximised) {
            sub->showNormal();
            QCoreApplication::processEvents();
        }
        const QSize area = main.mdiArea()->viewport()->size();
        if (twips.isEmpty()) {
            // The default: the content's own size, whole inside the area.
            QCOMPARE(sub->size(), sub->widget()->sizeHint() + (sub->size() - sub->widget()->size()));
            QVERIFY(sub->width() <= area.width() && sub->height() <= area.height());
        } else if (twips.x() < 0) {
            // Moved back into the area with its size.
            QCOMPARE(sub->size(), px(twips).size());
            QVERIFY(QRect(QPoint(0, 0), area).contains(sub->geometry()));
        } else {
            QCOMPARE(sub->geometry(), px(twips));
        }
        QVERIFY(sub->widget()->width() > 0 && sub->widget()->height() > 0);

        // Every change is stored at once, in twips.
        sub->setGeometry(30, 45, 800, 520);
        auto stored = [&](const char *key) {
            return k.settings.value(QStringLiteral("Меню"), QString::fromLatin1(key)).value_or(QString());
        };
        QCOMPARE(stored("Left"), QString::number(platform::pixelsToTwipsX(30, sub)));
        QCOMPARE(stored("Top"), QString::number(platform::pixelsToTwipsY(45, sub)));
        QCOMPARE(stored("Width"), QString::number(platform::pixelsToTwipsX(800, sub)));
        QCOMPARE(stored("Height"), QString::number(platform::pixelsToTwipsY(520, sub)));
        // A frame squeezed to a strip is never stored.
        sub->resize(800, 0);
        QCOMPARE(stored("Height"), QString::number(platform::pixelsToTwipsY(520, sub)));
        sub->setGeometry(30, 45, 800, 520);

        // Closed maximised, it opens maximised; the normal placement stays what it was.
        sub->showMaximized();
        QCoreApplication::processEvents();
        QCOMPARE(stored("WindowState"), QStringLiteral("2"));
        QCOMPARE(stored("Width"), QString::number(platform::pixelsToTwipsX(800, sub)));
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main.loadedWindow(QStringLiteral("frmMenu")));
        sub = main.showWindow(QStringLiteral("frmMenu"));
        QCoreApplication::processEvents();
        QVERIFY(sub->isMaximized());
        sub->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(sub->size(), QSize(800, 520));
    }
};

NORVENA_TEST(TestMenuWindow)
#include "test_menu_window.moc"
