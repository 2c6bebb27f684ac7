// The menu window's popup menu and the commands it runs (costing, export, requirement, re-costing, price
// correction), and closing the window; the rest of frmMenu is in frm_menu.cpp.
#include "menu/frm_menu.h"

#include "lists/points_of_sale.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "menu/recipe_tree.h"
#include "model/menu_model.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/office_pdf.h"
#include "platform/popup_menu.h"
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

// The popup menu of the menu tree, one row per item in the order shown. An item's number is its row's
// position (from 1); a sub-item names the number of the item it hangs under; "-" is a separator. `name`
// is the object name of the item's action (what tests and a screen reader find it by); `command` is what
// choosing it does (nullptr: nothing, e.g. an item that only opens its sub-items); `key` is the item key
// other code looks an item up by (PopupMenu::numberOfKey), empty for most.
//
// To add an item: add a row here with its text, help text, parent, enabled state, a new name and a
// command (a member function of frmMenu), and a key if it needs one. The numbers of the rows after it move by one, so
// add a top-level item at the end, or renumber the PopupItem values in frm_menu.h that follow it.
const frmMenu::PopupRow frmMenu::kPopupRows[] = {
    {"&Сохранить", "Сохранить меню в базу", 0, true, "mnuSave", &frmMenu::Save_Menu},
    {"&Экспорт меню", "Экспорт меню", 0, true, "mnuExportMenuGroup", nullptr},
    {"&Excel", "в Excel", 2, true, "mnuExportMenuExcel", &frmMenu::Export_Menu},
    {"&Word", "в Word", 2, false, "mnuExportMenuWord", nullptr},
    {"&Очистить", "Очистить составленное меню", 0, true, "mnuClear", &frmMenu::clearAsked},
    {"-", "", 0, true, "mnuSeparator1", nullptr},
    {"&Экспорт калькуляции", "Экспорт меню", 0, true, "mnuCalcGroup", nullptr},
    {"&Excel", "в Excel", 7, true, "mnuCalcExcel", &frmMenu::costingOfSelection},
    {"&Word", "в Word", 7, false, "mnuCalcWord", nullptr},
    {"Экспорт &всей калькуляции", "Экспорт меню", 0, true, "mnuCalcAllGroup", nullptr},
    {"&Excel", "в Excel", 10, true, "mnuCalcAllExcel", &frmMenu::costingOfAll},
    {"&Word", "в Word", 10, false, "mnuCalcAllWord", nullptr},
    {"-", "", 0, true, "mnuSeparator2", nullptr},
    {"Корректировка цены", "", 0, false, "mnuCorPrice", &frmMenu::CorPrice, "CorPrice"},
    {"-", "", 0, true, "mnuSeparator3", nullptr},
    {"Требование на продукты…", "Что выдать со склада на блюда меню", 0, true, "mnuTreb", &frmMenu::Requirement,
     "Treb"},
    {"Переоценка по текущим ценам…", "Цены блюд меню по сегодняшним ценам продуктов", 0, true, "mnuRecost",
     &frmMenu::Recost, "Recost"},
    // «PDF» of the three export submenus: numbered after the rest, shown right after «Excel».
    {"&PDF", "в PDF", 2, true, "mnuExportMenuPdf", &frmMenu::exportMenuPdf, "PdfMenu"},
    {"&PDF", "в PDF", 7, true, "mnuCalcPdf", &frmMenu::costingOfSelectionPdf, "PdfCalc"},
    {"&PDF", "в PDF", 10, true, "mnuCalcAllPdf", &frmMenu::costingOfAllPdf, "PdfCalcAll"},
};

void frmMenu::Load_Menu_Menu()
{
    if (!m_popupMenu) {
        m_popupMenu = new platform::PopupMenu(trvMenu);
        m_popupMenu->menu()->setObjectName(QStringLiteral("cPMenu"));
        m_popupMenu->menu()->setAccessibleName(QStringLiteral("Команды меню"));
        connect(m_popupMenu, &platform::PopupMenu::clicked, this, [this](int n) { cPMenu_Click(n); });
        connect(m_popupMenu, &platform::PopupMenu::helpTextShown, this, &frmMenu::showHelpText);
        connect(m_popupMenu->menu(), &QMenu::aboutToHide, this, [this] { showHelpText(QString()); });
    }
    m_popupMenu->clear();
    for (const PopupRow &row : kPopupRows) {
        const QString text = QString::fromUtf8(row.text);
        m_popupMenu->addItem(text, QString::fromUtf8(row.help), row.parent, row.enabled,
                             row.key ? QString::fromUtf8(row.key) : QString());
    }
    // Named once every item stands: an item that gained sub-items has become a submenu's action.
    for (int n = 1; n <= m_popupMenu->count(); ++n) {
        const QString name = QString::fromLatin1(kPopupRows[n - 1].name);
        QAction *action = m_popupMenu->action(n);
        action->setObjectName(name);
        if (!m_popupMenu->isSeparator(n))
            action->setToolTip(m_popupMenu->helpText(n));
        if (QMenu *sub = action->menu())
            sub->setObjectName(name + QStringLiteral("Menu"));
    }
    placePdfEntries();

    bool xp = false, gradient = false;
    namespace key = platform::settings;
    guard([&] { xp = m_ctx.settings.flag(key::inSection(key::Window_Popup_Meh_XP, kMenuTitle)); });
    guard([&] { gradient = m_ctx.settings.flag(key::inSection(key::Window_Popup_Meh_GradientHighlight, kMenuTitle)); });
    m_popupMenu->setOfficeXpStyle(xp);
    m_popupMenu->setGradientHighlight(gradient);
}

void frmMenu::placePdfEntries()
{
    // Enabled only when LibreOffice can print the workbooks; otherwise the tooltip says what to install.
    const bool libreOffice = !platform::findLibreOffice().isEmpty();
    for (const char *key : {"PdfMenu", "PdfCalc", "PdfCalcAll"}) {
        const int n = m_popupMenu->numberOfKey(QString::fromLatin1(key));
        if (n < 1)
            continue;
        const int parent = kPopupRows[n - 1].parent;
        QAction *pdf = m_popupMenu->action(n);
        QMenu *submenu = m_popupMenu->action(parent)->menu();
        if (!pdf || !submenu)
            continue;
        submenu->removeAction(pdf);
        submenu->insertAction(m_popupMenu->action(parent + 2), pdf); // before «Word», so right after «Excel»
        m_popupMenu->setEnabled(n, libreOffice);
        if (!libreOffice) {
            pdf->setToolTip(platform::libreOfficeHint());
            submenu->setToolTipsVisible(true);
        }
    }
}

void frmMenu::asPdf(void (frmMenu::*excelCommand)())
{
    if (!m_commands.asPdf)
        return;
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

void frmMenu::cPMenu_Click(int itemNumber)
{
    constexpr int rows = int(std::size(kPopupRows));
    if (itemNumber < 1 || itemNumber > rows)
        return;
    if (const auto command = kPopupRows[itemNumber - 1].command)
        (this->*command)();
}

void frmMenu::clearAsked()
{
    guard([this] { Clear_Menu(true); });
}

void frmMenu::costingOfSelection()
{
    const WrittenMark before = writtenCount();
    guard([this] {
        const platform::TreeNode s = trvMenu->selectedNode();
        if (s.isNull())
            return;
        if (isSMenu(s.key())) {
            m_ctx.dialogs.info(QStringLiteral("Просмотр группы недоступен"));
            return;
        }
        if (!m_commands.costingOfSelection)
            return;
        if (isMMenu(s.key()))
            m_commands.costingOfSelection(m_ctx, startup::Key_Last4(s.key()), 0, menuDate());
        else if (isBl(s.key()))
            m_commands.costingOfSelection(m_ctx, startup::Key_First4(s.key()), startup::Key_Last4(s.key()), menuDate());
    });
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
        int variant = 0;
        const platform::TreeNode s = trvMenu->selectedNode();
        if (!s.isNull() && (s.key().startsWith(QLatin1String("mmn")) || s.key().startsWith(QLatin1String("smn")) ||
                            s.key().startsWith(QLatin1String("blu")))) {
            try {
                variant = startup::Key_First4(s.key());
            } catch (const startup::ConversionError &) {
                variant = 0;
            }
        }
        m_commands.requirement(m_ctx, this, variant, menuDate(), cboReal->currentText());
    });
}

void frmMenu::Recost()
{
    guard([this] {
        if (!m_commands.recost)
            return;
        const qint32 pointOfSale = ShowKodReal(m_ctx, cboReal->currentIndex() + 1);
        if (!m_commands.recost(m_ctx, this, pointOfSale, menuDate(), cboReal->currentText()))
            return;
        setModified(true);
        const platform::TreeNode s = trvMenu->selectedNode();
        const QString key = s.isNull() ? QString() : s.key();
        Generate_Tree_Menu();
        if (!key.isEmpty())
            trvMenu->setSelectedNode(trvMenu->node(key));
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
    return {m_ctx.excel.get(), m_ctx.excel ? int(m_ctx.excel->writtenFiles().size()) : 0};
}

void frmMenu::reportWritten(WrittenMark before)
{
    if (!m_ctx.excel)
        return;
    // An export that started a new spreadsheet wrote everything that one lists.
    const QStringList all = m_ctx.excel->writtenFiles();
    const QStringList files = all.mid(m_ctx.excel.get() == before.sheet ? before.count : 0);
    if (files.isEmpty())
        return;
    if (files.size() == 1) {
        m_ctx.showStatus(QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(files.first()), files.first());
        return;
    }
    QStringList names;
    for (const QString &f : files)
        names << QFileInfo(f).fileName();
    m_ctx.showStatus(
        QStringLiteral("Записано файлов: %1 в папку %2: %3")
            .arg(files.size())
            .arg(QDir::toNativeSeparators(QFileInfo(files.last()).absolutePath()), names.join(QStringLiteral(", "))),
        files.last());
}

bool frmMenu::hasUnsavedMenu() const
{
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
    if (answer == platform::Button::Yes) {
        Save_Menu();
        // A menu that could not be stored whole stays open, so nothing is lost.
        if (hasUnsavedMenu()) {
            event->ignore();
            return;
        }
    } else if (answer != platform::Button::No) {
        event->ignore();
        return;
    }
    m_modified = false;
    QWidget::closeEvent(event);
}

void frmMenu::CorPrice()
{
    if (m_priceCorrection) {
        guard(m_priceCorrection);
        return;
    }
    guard([this] {
        const platform::TreeNode selected = trvMenu->selectedNode();
        if (selected.isNull() || !isBl(selected.key()) || !m_commands.correctPrice)
            return;
        const QString key = selected.key();
        if (!m_commands.correctPrice(m_ctx, startup::Key_First4(key), startup::Key_Last4(key)))
            return;
        m_modified = true;
        Generate_Tree_Menu();
        trvMenu->setSelectedNode(trvMenu->node(key));
        trvMenu->setFocus(Qt::OtherFocusReason);
    });
}

void frmMenu::showHelpText(const QString &text)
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
void frmMenu::openPopup(QPoint pos)
{
    const platform::TreeNode s = trvMenu->selectedNode();
    const bool dishSelected = !s.isNull() && isBl(s.key());
    if (m_popup) {
        guard([&] { m_popup(pos, dishSelected); });
        return;
    }
    guard([&] { showPopup(pos, dishSelected); });
}

void frmMenu::showPopup(QPoint pos, bool dishSelected)
{
    if (!m_popupMenu)
        return;
    if (const int n = m_popupMenu->numberOfKey(QStringLiteral("CorPrice")); n > 0)
        m_popupMenu->setEnabled(n, dishSelected);
    m_popupMenu->popup(trvMenu->mapToGlobal(pos));
}

void frmMenu::menuMouseUpDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton)
        openPopup(trvMenu->viewport()->mapTo(trvMenu, pos));
}

void frmMenu::menuKey(int key)
{
    if (key == Qt::Key_Menu)
        openPopup(QPoint(0, 0));
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        CorPrice();
}

} // namespace menu
