// The menu window's popup menu and the commands it runs (costing, export, requirement, re-costing, price
// correction), and closing the window; the rest of frmMenu is in frm_menu.cpp.
#include "menu/frm_menu.h"

#include "lists/points_of_sale.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "menu/recipe_tree.h"
#include "menu/tree_view.h"
#include "model/menu_model.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/office_pdf.h"
#include "platform/popup_look.h"
#include "platform/twips.h"
#include "platform/xlsx/spreadsheet.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/child_window.h"
#include "startup/keys.h"
#include "startup/main_window.h"
#include "startup/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <cmath>
#include <iterator>
namespace menu {

// --- Popup menu and its commands ---

// The popup menu of the menu tree. Each command is a QAction of the window: the menu shows it, and a test or
// another part of the program triggers the same action. An item's object name is what tests and a screen
// reader find it by; its status tip is the help text the main window's status bar shows while it is
// highlighted. To add a command: a member function of the window, and one line here in the place it shows.
void frmMenu::Load_Menu_Menu()
{
    // The tree is the parent, so the menu is destroyed with it. trvMenu, its model and m_menuTree
    // must exist before this method runs, because the selection signals are connected further
    // down.
    m_popupMenu = new QMenu(trvMenu);
    m_popupMenu->setObjectName(QStringLiteral("cPMenu"));
    m_popupMenu->setAccessibleName(QStringLiteral("Команды меню"));
    // An empty text makes showHelpText clear the status bar, so no help line stays behind once the
    // menu closes.
    connect(m_popupMenu, &QMenu::aboutToHide, this, [this] { showHelpText(QString()); });

    const auto watchHelp = [this](QMenu *menu) {
        connect(menu, &QMenu::hovered, this, [this](QAction *a) { showHelpText(a->statusTip()); });
    };
    watchHelp(m_popupMenu);
    // Builds one entry and returns its action, so that the caller can keep it in a member for
    // later enabling or triggering. A null command gives an entry that is shown but greyed, as the
    // Word entries are.
    const auto add = [this](QMenu *menu, const char *name, const QString &text, const QString &help,
                            void (frmMenu::*command)()) {
        auto *a = new QAction(text, menu);
        a->setObjectName(QString::fromLatin1(name));
        a->setStatusTip(help);
        a->setToolTip(help);
        if (command)
            connect(a, &QAction::triggered, this, command);
        else
            a->setEnabled(false);
        menu->addAction(a);
        return a;
    };
    // The bare name goes to the entry in the parent menu and the name with "Menu" added to the
    // submenu itself: "mnuCalcGroup" is the entry, "mnuCalcGroupMenu" what it opens.
    const auto submenu = [&](const char *name, const QString &text, const QString &help) {
        auto *sub = new QMenu(text, m_popupMenu);
        const QString objectName = QString::fromLatin1(name);
        sub->setObjectName(objectName + QStringLiteral("Menu"));
        // Highlighting a submenu's entry reports this action, so the help text has to be set here
        // and not on the submenu.
        QAction *opens = sub->menuAction();
        opens->setObjectName(objectName);
        opens->setStatusTip(help);
        opens->setToolTip(help);
        m_popupMenu->addMenu(sub);
        watchHelp(sub);
        return sub;
    };
    const auto separator = [this](const char *name) {
        m_popupMenu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    // «PDF» beside «Excel»: the same command, its workbooks printed, when LibreOffice can print them.
    const bool libreOffice = !platform::findLibreOffice().isEmpty();
    // Works on top of add, then sets the enabled state again from the one look-up of LibreOffice
    // above. The look-up is not repeated when the menu opens.
    const auto pdf = [&](QMenu *menu, const char *name, void (frmMenu::*command)()) {
        QAction *a = add(menu, name, QStringLiteral("&PDF"), QStringLiteral("в PDF"), command);
        a->setEnabled(libreOffice);
        // A QMenu shows no tool tips unless told to. Without the second call the hint on why the
        // entry is grey would stay hidden. The status tip keeps its usual text.
        if (!libreOffice) {
            a->setToolTip(platform::libreOfficeHint());
            menu->setToolTipsVisible(true);
        }
        return a;
    };
    const QString excel = QStringLiteral("&Excel"), inExcel = QStringLiteral("в Excel");
    const QString word = QStringLiteral("&Word"), inWord = QStringLiteral("в Word");

    m_saveAction = add(m_popupMenu, "mnuSave", QStringLiteral("&Сохранить"), QStringLiteral("Сохранить меню в базу"),
                       &frmMenu::Save_Menu);
    QMenu *exportMenu = submenu("mnuExportMenuGroup", QStringLiteral("&Экспорт меню"), QStringLiteral("Экспорт меню"));
    m_exportMenuAction = add(exportMenu, "mnuExportMenuExcel", excel, inExcel, &frmMenu::Export_Menu);
    m_exportMenuPdfAction = pdf(exportMenu, "mnuExportMenuPdf", &frmMenu::exportMenuPdf);
    add(exportMenu, "mnuExportMenuWord", word, inWord, nullptr);
    m_clearAction = add(m_popupMenu, "mnuClear", QStringLiteral("&Очистить"),
                        QStringLiteral("Очистить составленное меню"), &frmMenu::clearAsked);
    separator("mnuSeparator1");
    QMenu *costing = submenu("mnuCalcGroup", QStringLiteral("&Экспорт калькуляции"), QStringLiteral("Экспорт меню"));
    m_costingAction = add(costing, "mnuCalcExcel", excel, inExcel, &frmMenu::costingOfSelection);
    m_costingPdfAction = pdf(costing, "mnuCalcPdf", &frmMenu::costingOfSelectionPdf);
    add(costing, "mnuCalcWord", word, inWord, nullptr);
    QMenu *costingAll =
        submenu("mnuCalcAllGroup", QStringLiteral("Экспорт &всей калькуляции"), QStringLiteral("Экспорт меню"));
    m_costingAllAction = add(costingAll, "mnuCalcAllExcel", excel, inExcel, &frmMenu::costingOfAll);
    m_costingAllPdfAction = pdf(costingAll, "mnuCalcAllPdf", &frmMenu::costingOfAllPdf);
    add(costingAll, "mnuCalcAllWord", word, inWord, nullptr);
    separator("mnuSeparator2");
    m_priceCorrectionAction =
        add(m_popupMenu, "mnuCorPrice", QStringLiteral("Корректировка цены"), QString(), &frmMenu::CorPrice);
    separator("mnuSeparator3");
    m_requirementAction = add(m_popupMenu, "mnuTreb", QStringLiteral("Требование на продукты…"),
                              QStringLiteral("Что выдать со склада на блюда меню"), &frmMenu::Requirement);
    m_recostAction = add(m_popupMenu, "mnuRecost", QStringLiteral("Переоценка по текущим ценам…"),
                         QStringLiteral("Цены блюд меню по сегодняшним ценам продуктов"), &frmMenu::Recost);
    // The price correction applies to a dish: its item follows the menu tree's selection.
    const auto followSelection = [this] {
        // Both tests are needed: selectedPlace also returns a place when nothing is selected, so
        // the kind counts only together with a valid index.
        m_priceCorrectionAction->setEnabled(trvMenu->selectedIndex().isValid() &&
                                            selectedPlace().kind == MenuTreeModel::Kind::Dish);
    };
    // Setting another model on a Qt view gives it a new selection model, so this connection holds
    // only for the model the tree has now.
    connect(trvMenu->selectionModel(), &QItemSelectionModel::currentChanged, this, followSelection);
    // A model reset drops the selection without sending currentChanged. Without this connection
    // the entry could stay enabled after a rebuild that left no dish selected.
    connect(m_menuTree, &QAbstractItemModel::modelReset, this, followSelection);
    followSelection();

    // Both start as false, which is the look setPopupLook gets for a setting whose reading does
    // not complete.
    bool xp = false, gradient = false;
    namespace key = platform::settings;
    guard([&] { xp = m_ctx.settings.flag(key::inSection(key::Window_Popup_Meh_XP, kMenuTitle)); });
    guard([&] { gradient = m_ctx.settings.flag(key::inSection(key::Window_Popup_Meh_GradientHighlight, kMenuTitle)); });
    platform::setPopupLook(m_popupMenu, xp, gradient);
}

// Takes the Excel command as a member pointer, so that each PDF entry runs the same code as the
// Excel entry beside it, with that command's own checks and status message.
void frmMenu::asPdf(void (frmMenu::*excelCommand)())
{
    if (!m_commands.asPdf)
        return;
    // The inner function refers to excelCommand by reference, so asPdf has to run it before
    // returning and must not keep it for later.
    guard([&] { m_commands.asPdf(m_ctx, [&] { (this->*excelCommand)(); }); });
}

void frmMenu::exportMenuPdf()
{
    asPdf(&frmMenu::Export_Menu);
}

void frmMenu::costingOfSelectionPdf()
{
    asPdf(&frmMenu::costingOfSelection);
}

void frmMenu::costingOfAllPdf()
{
    asPdf(&frmMenu::costingOfAll);
}

// The add helper connects members without parameters, and Clear_Menu needs its flag, hence this
// wrapper; true means that the user is asked first.
void frmMenu::clearAsked()
{
    guard([this] { Clear_Menu(true); });
}

void frmMenu::costingOfSelection()
{
    // The mark has to be taken before the command runs, because reportWritten names only what was
    // added after it.
    const WrittenMark before = writtenCount();
    guard([this] {
        if (!trvMenu->selectedIndex().isValid())
            return;
        // The place decides the arguments: dish 5 of variant 2 is passed as (2, 5), while the node
        // of variant 2 itself is passed as (2, 0), meaning all its dishes.
        const MenuTreeModel::Place s = selectedPlace();
        if (s.kind == MenuTreeModel::Kind::Group) {
            m_ctx.dialogs.info(QStringLiteral("Просмотр группы недоступен"));
            return;
        }
        // A variant's dishes, or the one dish selected.
        if (m_commands.costingOfSelection)
            m_commands.costingOfSelection(m_ctx, s.variant, s.kind == MenuTreeModel::Kind::Dish ? s.number : 0,
                                          menuDate());
    });
    // Reached after the early returns too; the list of files has not grown then and nothing is
    // reported.
    reportWritten(before);
}

void frmMenu::costingOfAll()
{
    const WrittenMark before = writtenCount();
    guard([this] {
        if (m_commands.costingOfAll)
            m_commands.costingOfAll(m_ctx, menuDate());
    });
    reportWritten(before);
}

void frmMenu::Requirement()
{
    guard([this] {
        if (!m_commands.requirement)
            return;
        // The variant under the selected node; nothing selected: the whole menu.
        const int variant = trvMenu->selectedIndex().isValid() ? selectedPlace().variant : 0;
        m_commands.requirement(m_ctx, this, variant, menuDate(), cboReal->currentText());
    });
}

void frmMenu::Recost()
{
    guard([this] {
        if (!m_commands.recost)
            return;
        // The combo box counts from 0 and ShowKodReal is given a position counted from 1: the
        // first entry goes in as 1, and an empty selection, index -1, as 0.
        const qint32 pointOfSale = ShowKodReal(m_ctx, cboReal->currentIndex() + 1);
        // A false result leaves the tree, the selection and the modified flag as they were.
        if (!m_commands.recost(m_ctx, this, pointOfSale, menuDate(), cboReal->currentText()))
            return;
        setModified(true);
        // The selection is noted before the rebuild, since model indexes do not outlive it. A
        // Place holds plain values that find can look up in the new tree. The separate flag keeps
        // the substitute place for "nothing selected" from being looked up.
        const bool selected = trvMenu->selectedIndex().isValid();
        const MenuTreeModel::Place place = selectedPlace();
        Generate_Tree_Menu();
        if (selected)
            trvMenu->select(m_menuTree->find(place));
    });
    Button();
}

void frmMenu::Export_Menu()
{
    const WrittenMark before = writtenCount();
    guard([this] {
        if (m_commands.exportMenu)
            m_commands.exportMenu(m_ctx, menuDate());
    });
    reportWritten(before);
    Button();
}

frmMenu::WrittenMark frmMenu::writtenCount() const
{
    // The address serves only to recognise the same spreadsheet later and is not followed. Without
    // a spreadsheet the mark is null and 0.
    return {m_ctx.excel.get(), m_ctx.excel ? int(m_ctx.excel->writtenFiles().size()) : 0};
}

void frmMenu::reportWritten(WrittenMark before)
{
    if (!m_ctx.excel)
        return;
    // An export that started a new spreadsheet wrote everything that one lists.
    const QStringList all = m_ctx.excel->writtenFiles();
    // With the same spreadsheet, 2 files before and 5 now, mid(2) leaves the last 3. With another
    // spreadsheet the old count means nothing, so mid(0) takes the whole list.
    const QStringList files = all.mid(m_ctx.excel.get() == before.sheet ? before.count : 0);
    if (files.isEmpty())
        return;
    if (files.size() == 1) {
        m_ctx.showStatus(QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(files.first()), files.first());
        return;
    }
    // Several files are listed by bare name, with the folder given once, taken from the last file.
    QStringList names;
    for (const QString &f : files)
        names << QFileInfo(f).fileName();
    // The folder and the names are filled in by one call of arg, so a percent sign with a digit in
    // the folder's path is not mistaken for a place to fill.
    m_ctx.showStatus(
        QStringLiteral("Записано файлов: %1 в папку %2: %3")
            .arg(files.size())
            .arg(QDir::toNativeSeparators(QFileInfo(files.last()).absolutePath()), names.join(QStringLiteral(", "))),
        files.last());
}

bool frmMenu::hasUnsavedMenu() const
{
    // An emptied menu has nothing to store, so it does not count as unsaved even while the flag is
    // set.
    return m_modified && !m_ctx.menu.isEmpty();
}

void frmMenu::closeEvent(QCloseEvent *event)
{
    if (!hasUnsavedMenu()) {
        QWidget::closeEvent(event);
        return;
    }
    const platform::Button answer = m_ctx.dialogs.message(QStringLiteral("Меню не сохранено. Сохранить?"), kMenuTitle,
                                                          platform::Icon::Question, platform::Buttons::YesNoCancel);
    // Save_Menu returns no result, so its success is read from hasUnsavedMenu afterwards. This
    // relies on storing to clear the modified flag.
    if (answer == platform::Button::Yes) {
        Save_Menu();
        // A menu that could not be stored whole stays open, so nothing is lost.
        if (hasUnsavedMenu()) {
            event->ignore();
            return;
        }
    } else if (answer != platform::Button::No) {
        // Any answer other than Yes or No, such as Cancel, keeps the window open with the flag
        // still set.
        event->ignore();
        return;
    }
    // Reached after No or a complete save. Dropping the flag keeps a further close event from
    // asking again; the menu in the context is not touched.
    m_modified = false;
    QWidget::closeEvent(event);
}

void frmMenu::CorPrice()
{
    // A handler that has been set replaces the whole default, including the check that a dish is
    // selected and the rebuild of the tree.
    if (m_priceCorrection) {
        guard(m_priceCorrection);
        return;
    }
    guard([this] {
        const MenuTreeModel::Place dish = selectedPlace();
        if (!trvMenu->selectedIndex().isValid() || dish.kind != MenuTreeModel::Kind::Dish || !m_commands.correctPrice)
            return;
        // False means that the markup is unchanged, so neither the flag nor the tree is touched.
        if (!m_commands.correctPrice(m_ctx, dish.variant, dish.number))
            return;
        m_modified = true;
        Generate_Tree_Menu();
        // The rebuild made new nodes, so the dish is found again by its place. With the focus back
        // in the tree, Enter works on the same dish again.
        trvMenu->select(m_menuTree->find(dish));
        trvMenu->setFocus(Qt::OtherFocusReason);
    });
}

void frmMenu::showHelpText(const QString &text)
{
    // The help text of the highlighted item stands in the main window's status bar.
    auto *main = qobject_cast<QMainWindow *>(window());
    // A window that does not stand inside a main window has no status bar to write to, so the text
    // is dropped.
    if (!main)
        return;
    // An entry without help text, such as the price correction, also comes here and clears the
    // text of the entry highlighted before it.
    if (text.isEmpty())
        main->statusBar()->clearMessage();
    else
        main->statusBar()->showMessage(text);
}

// pos in the menu tree's own coordinates.
void frmMenu::openPopup(QPoint pos)
{
    // The flag describes the selected node, not the one under pos. Only a handler that was set
    // receives it; the built-in menu keeps its own entry up to date through followSelection.
    const bool dishSelected = trvMenu->selectedIndex().isValid() && selectedPlace().kind == MenuTreeModel::Kind::Dish;
    if (m_popup) {
        guard([&] { m_popup(pos, dishSelected); });
        return;
    }
    guard([&] { showPopup(pos); });
}

void frmMenu::showPopup(QPoint pos)
{
    // popup returns at once, before an entry is chosen. The guard around this call therefore does
    // not cover the commands, and each of them needs its own.
    if (m_popupMenu)
        m_popupMenu->popup(trvMenu->mapToGlobal(pos));
}

void frmMenu::menuKey(int key)
{
    // The key brings no mouse position, so the menu opens at the tree's upper left corner. Return
    // and the keypad's Enter are separate keys in Qt and are both accepted; CorPrice itself
    // ignores nodes that are not dishes unless a handler replaces it.
    if (key == Qt::Key_Menu)
        openPopup(QPoint(0, 0));
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        CorPrice();
}

} // namespace menu
