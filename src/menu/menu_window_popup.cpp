// The menu window's popup menu and the commands it runs (costing, export, requirement, re-costing, price
// correction), and closing the window; the rest of MenuWindow is in menu_window.cpp.
#include "menu/menu_window.h"

#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "menu/tree_view.h"
#include "platform/dialogs.h"
#include "platform/office_pdf.h"
#include "platform/popup_look.h"
#include "platform/russian_plural.h"
#include "platform/xlsx/spreadsheet.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
namespace menu {

// --- Popup menu and its commands ---

// The popup menu of the menu tree. Each command is a QAction of the window: the menu shows it, and a test or
// another part of the program triggers the same action. An item's object name is what tests and a screen
// reader find it by; its status tip is the help text the main window's status bar shows while it is
// highlighted. To add a command: a member function of the window, and one line here in the place it shows.
void MenuWindow::buildPopupMenu()
{
    // The menu tree, its selection model and m_menuTreeModel must exist before this runs: the menu
    // is a child of the tree, and the connections near the end attach to the other two.
    m_popupMenu = new QMenu(m_menuTree);
    m_popupMenu->setObjectName(QStringLiteral("cPMenu"));
    m_popupMenu->setAccessibleName(QStringLiteral("Команды меню"));
    // Without this the help of the item highlighted last would stay in the status bar after the
    // menu has closed.
    connect(m_popupMenu, &QMenu::aboutToHide, this, [this] { showHelpText(QString()); });

    // Called for the popup and for each submenu, so items on both levels show their help. An item
    // with an empty status tip clears the help of the item before it.
    const auto watchHelp = [this](QMenu *menu) {
        connect(menu, &QMenu::hovered, this, [this](QAction *a) { showHelpText(a->statusTip()); });
    };
    watchHelp(m_popupMenu);
    // Makes one item, owned by the menu it is added to, and returns it so that the caller can keep
    // it in a member or adjust it further. A null command gives a greyed-out item, as the Word
    // entries have.
    const auto add = [this](QMenu *menu, const char *name, const QString &text, const QString &help,
                            void (MenuWindow::*command)()) {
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
    // One name serves two objects: "mnuCalcGroup" is the entry in the popup, "mnuCalcGroupMenu"
    // the submenu it opens.
    const auto submenu = [&](const char *name, const QString &text, const QString &help) {
        auto *sub = new QMenu(text, m_popupMenu);
        const QString objectName = QString::fromLatin1(name);
        sub->setObjectName(objectName + QStringLiteral("Menu"));
        // The popup shows a submenu through this action, so the help texts belong on it and not on
        // the QMenu.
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
    // Whether LibreOffice is there is looked up once per build of the menu, and all PDF items
    // share the answer.
    const auto pdf = [&](QMenu *menu, const char *name, void (MenuWindow::*command)()) {
        QAction *a = add(menu, name, QStringLiteral("&PDF"), QStringLiteral("в PDF"), command);
        // Overrides the enabled state that add() left: the command is connected either way, but a
        // disabled action does not trigger it.
        a->setEnabled(libreOffice);
        if (!libreOffice) {
            a->setToolTip(platform::libreOfficeHint());
            // A QMenu does not show tooltips unless told to. The switch applies to the whole
            // submenu, so the items beside PDF show theirs as well.
            menu->setToolTipsVisible(true);
        }
        return a;
    };
    const QString excel = QStringLiteral("&Excel"), inExcel = QStringLiteral("в Excel");
    const QString word = QStringLiteral("&Word"), inWord = QStringLiteral("в Word");

    m_saveAction = add(m_popupMenu, "mnuSave", QStringLiteral("&Сохранить"), QStringLiteral("Сохранить меню в базу"),
                       &MenuWindow::storeMenu);
    QMenu *exportMenu = submenu("mnuExportMenuGroup", QStringLiteral("&Экспорт меню"),
                                QStringLiteral("Меню на дату окна: все варианты с блюдами, с ценами"));
    m_exportMenuAction = add(exportMenu, "mnuExportMenuExcel", excel, inExcel, &MenuWindow::exportMenu);
    m_exportMenuPdfAction = pdf(exportMenu, "mnuExportMenuPdf", &MenuWindow::exportMenuPdf);
    add(exportMenu, "mnuExportMenuWord", word, inWord, nullptr);
    m_clearAction = add(m_popupMenu, "mnuClear", QStringLiteral("&Очистить"),
                        QStringLiteral("Очистить составленное меню"), &MenuWindow::clearAsked);
    separator("mnuSeparator1");
    QMenu *costing =
        submenu("mnuCalcGroup", QStringLiteral("Экспорт ка&лькуляции"),
                QStringLiteral("Калькуляционная карточка выделенного блюда или всех блюд выделенного варианта"));
    m_costingAction = add(costing, "mnuCalcExcel", excel, inExcel, &MenuWindow::costingOfSelection);
    m_costingPdfAction = pdf(costing, "mnuCalcPdf", &MenuWindow::costingOfSelectionPdf);
    add(costing, "mnuCalcWord", word, inWord, nullptr);
    QMenu *costingAll = submenu("mnuCalcAllGroup", QStringLiteral("Экспорт &всей калькуляции"),
                                QStringLiteral("Калькуляционные карточки всех блюд меню"));
    m_costingAllAction = add(costingAll, "mnuCalcAllExcel", excel, inExcel, &MenuWindow::costingOfAll);
    m_costingAllPdfAction = pdf(costingAll, "mnuCalcAllPdf", &MenuWindow::costingOfAllPdf);
    add(costingAll, "mnuCalcAllWord", word, inWord, nullptr);
    // This local variable hides the member function ttk() from here on; the qualified
    // &MenuWindow::ttk below still means the function. The same goes for tk.
    QMenu *ttk = submenu("mnuTtkCardGroup", QStringLiteral("Экспорт &ТТК"),
                         QStringLiteral("Технико-технологическая карта выделенного блюда или всех блюд выделенного "
                                        "варианта"));
    m_ttkAction = add(ttk, "mnuTtkCardExcel", excel, inExcel, &MenuWindow::ttk);
    m_ttkPdfAction = pdf(ttk, "mnuTtkCardPdf", &MenuWindow::ttkPdf);
    QMenu *tk = submenu("mnuTkCardGroup", QStringLiteral("Экспорт Т&К"),
                        QStringLiteral("Технологическая карта выделенного блюда или всех блюд выделенного варианта"));
    m_tkAction = add(tk, "mnuTkCardExcel", excel, inExcel, &MenuWindow::tk);
    m_tkPdfAction = pdf(tk, "mnuTkCardPdf", &MenuWindow::tkPdf);
    separator("mnuSeparator2");
    m_priceCorrectionAction =
        add(m_popupMenu, "mnuCorPrice", QStringLiteral("Ко&рректировка цены"), QString(), &MenuWindow::correctPrice);
    separator("mnuSeparator3");
    m_requirementAction = add(m_popupMenu, "mnuTreb", QStringLiteral("Тре&бование на продукты…"),
                              QStringLiteral("Что выдать со склада на блюда меню"), &MenuWindow::showRequirement);
    m_recostAction = add(m_popupMenu, "mnuRecost", QStringLiteral("&Переоценка по текущим ценам…"),
                         QStringLiteral("Цены блюд меню по сегодняшним ценам продуктов"), &MenuWindow::showRecost);
    // The price correction applies to a dish: its item follows the menu tree's selection.
    const auto followSelection = [this] {
        m_priceCorrectionAction->setEnabled(m_menuTree->selectedIndex().isValid() &&
                                            selectedPlace().kind == MenuTreeModel::Kind::Dish);
    };
    connect(m_menuTree->selectionModel(), &QItemSelectionModel::currentChanged, this, followSelection);
    // A model reset clears the current index without currentChanged, so the reset needs a
    // connection of its own; otherwise the item could stay enabled with no dish selected.
    connect(m_menuTreeModel, &QAbstractItemModel::modelReset, this, followSelection);
    // No signal has arrived yet, so the first state is set by hand.
    followSelection();

    // Both looks start switched off, and each setting is read under its own guard, so trouble with
    // one does not decide the other.
    bool xp = false, gradient = false;
    namespace key = platform::settings;
    guard([&] { xp = m_ctx.settings.flag(key::inSection(key::Window_Popup_Meh_XP, kMenuTitle)); });
    guard([&] { gradient = m_ctx.settings.flag(key::inSection(key::Window_Popup_Meh_GradientHighlight, kMenuTitle)); });
    platform::setPopupLook(m_popupMenu, xp, gradient);
}

// Hands the Excel command to MenuCommands::asPdf as a callback: costingOfSelectionPdf(), for
// example, ends up running costingOfSelection() inside it, with that command's own checks and
// status report. The callback holds excelCommand by reference, so it has to run before
// m_commands.asPdf returns and must not be kept for later.
void MenuWindow::asPdf(void (MenuWindow::*excelCommand)())
{
    if (!m_commands.asPdf)
        return;
    guard([&] { m_commands.asPdf(m_ctx, [&] { (this->*excelCommand)(); }); });
}

// The menu actions take member functions without parameters, so each PDF command needs a small
// function like this to say which Excel command it wraps.
void MenuWindow::exportMenuPdf()
{
    asPdf(&MenuWindow::exportMenu);
}

void MenuWindow::costingOfSelectionPdf()
{
    asPdf(&MenuWindow::costingOfSelection);
}

void MenuWindow::costingOfAllPdf()
{
    asPdf(&MenuWindow::costingOfAll);
}

// Gives clearMenu() the parameterless form an action needs, with the question switched on.
void MenuWindow::clearAsked()
{
    guard([this] { clearMenu(true); });
}

void MenuWindow::costingOfSelection()
{
    // Taken before the command runs, since reportWritten() finds the new files by comparing with
    // this mark. The returns inside the lambda leave only the lambda, so the report is reached
    // after them too and says nothing when no file was added.
    const WrittenMark before = writtenCount();
    guard([this] {
        if (!m_menuTree->selectedIndex().isValid())
            return;
        // A group has no costing card and gets only a message. Otherwise the dish number tells the
        // command what to cost, with 0 for the whole variant: variant 2 selected passes (2, 0),
        // dish 3 in it passes (2, 3).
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
    reportWritten(before);
}

// Works on the whole menu, so unlike costingOfSelection() it does not look at the tree's
// selection.
void MenuWindow::costingOfAll()
{
    const WrittenMark before = writtenCount();
    guard([this] {
        if (m_commands.costingOfAll)
            m_commands.costingOfAll(m_ctx, menuDate());
    });
    reportWritten(before);
}

void MenuWindow::techCards(TechCard card)
{
    const WrittenMark before = writtenCount();
    guard([&] {
        if (!m_commands.techCards)
            return;
        // Stays empty when nothing is selected. selectedPlace() alone would return a variant place
        // with variant 0 then, which the command could not tell from a real selection. Groups are
        // passed on as well; what to do with them is left to the command.
        std::optional<MenuTreeModel::Place> selected;
        if (m_menuTree->selectedIndex().isValid())
            selected = selectedPlace();
        m_commands.techCards(m_ctx, card, selected, menuDate());
    });
    reportWritten(before);
}

void MenuWindow::showRequirement()
{
    guard([this] {
        if (!m_commands.requirement)
            return;
        // The variant under the selected node; nothing selected: the whole menu.
        const int variant = m_menuTree->selectedIndex().isValid() ? selectedPlace().variant : 0;
        // A selected dish or group narrows the requirement to its variant, not to itself. The
        // point of sale goes in as the text shown in the list, so no ID is looked up here.
        m_commands.requirement(m_ctx, this, variant, menuDate(), m_pointOfSale->currentText());
    });
}

void MenuWindow::showRecost()
{
    guard([this] {
        if (!m_commands.recost)
            return;
        const qint32 pointOfSale = chosenPointOfSale();
        // False leaves the tree and the modified mark as they are.
        if (!m_commands.recost(m_ctx, this, pointOfSale, menuDate(), m_pointOfSale->currentText()))
            return;
        setModified(true);
        // Kept apart from the place, because selectedPlace() returns a place even with nothing
        // selected, and the code below would then select a node the user had not chosen.
        const bool selected = m_menuTree->selectedIndex().isValid();
        // The place is noted before the rebuild, since model indexes do not outlast it; find()
        // turns the place into an index of the new tree.
        const MenuTreeModel::Place place = selectedPlace();
        rebuildMenuTree();
        if (selected)
            m_menuTree->select(m_menuTreeModel->find(place));
    });
    // Outside the guarded lambda, so it runs after the early returns as well.
    updatePointOfSaleLock();
}

void MenuWindow::exportMenu()
{
    const WrittenMark before = writtenCount();
    guard([this] {
        if (m_commands.exportMenu)
            m_commands.exportMenu(m_ctx, menuDate(), m_pointOfSale->currentText());
    });
    reportWritten(before);
    updatePointOfSaleLock();
}

// The mark pairs the spreadsheet object with its file count, because a count means something only
// for the object it was taken from. With no spreadsheet yet it is a null pointer and 0. The
// pointer is only compared later, not followed.
MenuWindow::WrittenMark MenuWindow::writtenCount() const
{
    return {m_ctx.excel.get(), m_ctx.excel ? int(m_ctx.excel->writtenFiles().size()) : 0};
}

void MenuWindow::reportWritten(WrittenMark before)
{
    if (!m_ctx.excel)
        return;
    // An export that started a new spreadsheet wrote everything that one lists.
    const QStringList all = m_ctx.excel->writtenFiles();
    // With a mark of 2 files and the same spreadsheet now listing 5, mid(2) leaves the last three.
    // If the context holds another spreadsheet by now, the old count does not apply and mid(0)
    // takes its whole list.
    const QStringList files = all.mid(m_ctx.excel.get() == before.sheet ? before.count : 0);
    // Nothing new was written: the status bar keeps what it shows.
    if (files.isEmpty())
        return;
    if (files.size() == 1) {
        m_ctx.showStatus(QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(files.first()), files.first());
        return;
    }
    // Bare file names are enough here, as the first line of the message gives the folder.
    QStringList names;
    for (const QString &f : files)
        names << QFileInfo(f).fileName();
    // The status bar shows the first line; the names, one a line, are in its tooltip.
    m_ctx.showStatus(QStringLiteral("Записано %1 в папку %2:")
                             .arg(platform::countText(files.size(), QStringLiteral("файл"), QStringLiteral("файла"),
                                                      QStringLiteral("файлов")),
                                  QDir::toNativeSeparators(QFileInfo(files.last()).absolutePath())) +
                         QLatin1Char('\n') + names.join(QLatin1Char('\n')),
                     files.last());
}

// An empty menu does not count as unsaved even when it is marked modified, so closing after
// emptying it asks nothing.
bool MenuWindow::hasUnsavedMenu() const
{
    return m_modified && !m_ctx.menu.isEmpty();
}

// The window closes when there is nothing to save, when saving succeeded or when the user answered
// No; each other path ignores the event, which keeps it open.
void MenuWindow::closeEvent(QCloseEvent *event)
{
    if (!hasUnsavedMenu()) {
        QWidget::closeEvent(event);
        return;
    }
    const platform::Button answer = m_ctx.dialogs.message(QStringLiteral("Меню не сохранено. Сохранить?"), kMenuTitle,
                                                          platform::Icon::Question, platform::Buttons::YesNoCancel);
    if (answer == platform::Button::Yes) {
        // storeMenu() returns no result, so success is read from hasUnsavedMenu() afterwards.
        storeMenu();
        // A menu that could not be stored whole stays open, so nothing is lost.
        if (hasUnsavedMenu()) {
            event->ignore();
            return;
        }
    } else if (answer != platform::Button::No) {
        // Cancel, and whatever else is neither Yes nor No, keeps the window open with the menu
        // unchanged.
        event->ignore();
        return;
    }
    // After No the mark is dropped, so that a later close does not ask again about changes the
    // user has already given up.
    m_modified = false;
    QWidget::closeEvent(event);
}

void MenuWindow::correctPrice()
{
    // A handler that was set replaces the built-in correction completely. It is called without
    // looking at the selection, so it has to check for a dish itself.
    if (m_priceCorrection) {
        guard(m_priceCorrection);
        return;
    }
    guard([this] {
        const MenuTreeModel::Place dish = selectedPlace();
        if (!m_menuTree->selectedIndex().isValid() || dish.kind != MenuTreeModel::Kind::Dish ||
            !m_commands.correctPrice)
            return;
        // False means there is no change to show, so the menu is not marked modified and the tree
        // is not rebuilt.
        if (!m_commands.correctPrice(m_ctx, dish.variant, dish.number))
            return;
        m_modified = true;
        // The rebuild drops the selection's old index, so the dish is found again by its place.
        // The focus then returns to the tree, where the user can go on with the keyboard.
        rebuildMenuTree();
        m_menuTree->select(m_menuTreeModel->find(dish));
        m_menuTree->setFocus(Qt::OtherFocusReason);
    });
}

void MenuWindow::showHelpText(const QString &text)
{
    // The help text of the highlighted item stands in the main window's status bar.
    auto *main = qobject_cast<QMainWindow *>(window());
    if (!main)
        return;
    if (text.isEmpty())
        main->statusBar()->clearMessage();
    else
        main->statusBar()->showMessage(text);
}

// pos in the menu tree's own coordinates.
void MenuWindow::openPopup(QPoint pos)
{
    // Worked out for a replacement handler only; the built-in popup relies on the price correction
    // item, which follows the selection by itself.
    const bool dishSelected =
        m_menuTree->selectedIndex().isValid() && selectedPlace().kind == MenuTreeModel::Kind::Dish;
    if (m_popup) {
        guard([&] { m_popup(pos, dishSelected); });
        return;
    }
    guard([&] { showPopup(pos); });
}

void MenuWindow::showPopup(QPoint pos)
{
    // popup() returns at once, without waiting for a choice; the chosen item acts later through
    // its triggered signal. It expects screen coordinates, hence the mapping.
    if (m_popupMenu)
        m_popupMenu->popup(m_menuTree->mapToGlobal(pos));
}

void MenuWindow::menuTreeKey(int key)
{
    // The menu key opens the popup and Enter corrects the price; other keys passed in do nothing.
    if (key == Qt::Key_Menu) {
        // At the selected node, under its text, as a right click there would open it; nothing selected: at the
        // tree's corner.
        QPoint at(0, 0);
        if (const QModelIndex current = m_menuTree->selectedIndex(); current.isValid()) {
            // Scrolled into view first, so that the rectangle read next is where the node is
            // actually visible.
            m_menuTree->scrollTo(current);
            // visualRect() answers in viewport coordinates, while openPopup() expects the tree's
            // own. If the viewport sits 1 pixel in from the tree's corner, an item with left 20
            // and bottom 35 gives (21, 36). An invalid rectangle leaves the corner (0, 0).
            const QRect item = m_menuTree->visualRect(current);
            if (item.isValid())
                at = m_menuTree->viewport()->mapTo(m_menuTree, QPoint(item.left(), item.bottom()));
        }
        openPopup(at);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        correctPrice();
}

} // namespace menu
