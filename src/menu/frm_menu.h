#pragma once
// frmMenu "Меню": the date, the point of sale and the stored menus above, the recipe tree on the left,
// the menu tree on the right with the buttons ">" and "<" between them, and the output field below. The
// work behind the controls is in recipe_tree, add_dish, menu_tree and menu_storage, and in the costing
// commands the creator of the window hands in; this class owns the controls and routes their events.
#include "menu/frm_recipe_search.h"
#include "menu/menu_commands.h"
#include "menu/menu_tree_model.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QAction;
class QMdiSubWindow;
class QMenu;
class QPushButton;

namespace startup {
class AppContext;
}

namespace menu {

class RecipeTreeModel;
class TreeView;

class frmMenu : public QWidget {
    Q_OBJECT
public:
    explicit frmMenu(startup::AppContext &ctx, MenuCommands commands = {}, QWidget *parent = nullptr);

    // Steps of the window as other parts of the program call them.
    void Prepare_Tree_Bl();
    void Prepare_Tree_Menu();
    void Generate_Tree_Menu();
    void Clear_Menu(bool ask);
    void Button();
    void ShowSel(QComboBox *conTo);
    void cmdAdd_Click();
    void cmdDel_Click();
    void Save_Menu();
    void Export_Menu();
    void Load_Menu_Dates();
    void cmdReadMenu_Click();
    void CorPrice();
    // "Требование на продукты…" and "Переоценка по текущим ценам…" (popup items keyed "Treb" and "Recost",
    // and the main menu's Действия).
    void Requirement();
    void Recost();
    // The menu was changed since it was loaded or stored (re-costing applied).
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // Replace what the tree does on a right click or the context-menu key (by default: the popup menu at
    // that position of the tree's viewport) and on double click or Enter (by default: the price correction).
    using PopupHandler = std::function<void(QPoint position, bool dishSelected)>;
    void setPopupHandler(PopupHandler handler) { m_popup = std::move(handler); }
    void setPriceCorrectionHandler(std::function<void()> handler) { m_priceCorrection = std::move(handler); }

    // The popup menu of the menu tree ("cPMenu") and its commands.
    QMenu *popupMenu() const { return m_popupMenu; }
    QAction *saveAction() const { return m_saveAction; }
    QAction *exportMenuAction() const { return m_exportMenuAction; }
    QAction *exportMenuPdfAction() const { return m_exportMenuPdfAction; }
    QAction *clearAction() const { return m_clearAction; }
    QAction *costingAction() const { return m_costingAction; }
    QAction *costingPdfAction() const { return m_costingPdfAction; }
    QAction *costingAllAction() const { return m_costingAllAction; }
    QAction *costingAllPdfAction() const { return m_costingAllPdfAction; }
    QAction *priceCorrectionAction() const { return m_priceCorrectionAction; }
    QAction *requirementAction() const { return m_requirementAction; }
    QAction *recostAction() const { return m_recostAction; }
    QDate menuDate() const;
    void setMenuDate(const QDate &date);
    // The variant names of the stored menu last loaded; one empty name when none is.
    const QStringList &storedMenuNames() const { return m_storedMenuNames; }

    TreeView *recipeTree() const { return trvBl; }
    TreeView *menuTree() const { return trvMenu; }
    RecipeTreeModel *recipeModel() const { return m_recipes; }
    MenuTreeModel *menuTreeModel() const { return m_menuTree; }
    const QString &searchText() const { return m_search->text(); }

    QSize sizeHint() const override;
    // A menu composed or changed since it was last stored or loaded (and not empty).
    bool hasUnsavedMenu() const;

protected:
    // Closing with an unsaved menu asks «Меню не сохранено. Сохранить?» (Да stores as «Сохранить» does).
    void closeEvent(QCloseEvent *event) override;

private:
    struct WrittenMark {
        const void *sheet; // the spreadsheet stand-in of the context then
        int count;         // the files it had written
    };
    WrittenMark writtenCount() const;
    // Names in the status bar the workbooks written since `before`.
    void reportWritten(WrittenMark before);
    void buildControls();
    void Form_Load();
    // Builds the window's layout (the controls follow the window's size from then on).
    void Form_Resize();
    void Load_Menu_Menu();
    void recipeSelectionChanged(const QModelIndex &index);
    bool recipeKeyDown(QKeyEvent *event);
    void menuExpandChanged(const QModelIndex &index, bool expanded);
    // The place of the menu tree's selected node; a variant place with variant 0 when nothing is selected.
    MenuTreeModel::Place selectedPlace() const;
    void menuKey(int key);
    void txtOutEnter();
    void openPopup(QPoint pos);
    void showPopup(QPoint pos);
    void showHelpText(const QString &text);
    void guard(const std::function<void()> &action);
    void clearAsked();
    void costingOfSelection();
    void costingOfAll();
    // «PDF»: the «Excel» command of the same submenu, its workbooks printed to PDF (MenuCommands::asPdf).
    void asPdf(void (frmMenu::*excelCommand)());
    void exportMenuPdf();
    void costingOfSelectionPdf();
    void costingOfAllPdf();

    startup::AppContext &m_ctx;
    MenuCommands m_commands;
    QLabel *lblDate = nullptr;
    QDateEdit *dtpDate = nullptr;
    QLabel *lblReal = nullptr;
    QComboBox *cboReal = nullptr;
    QPushButton *cmdReadMenu = nullptr;
    QComboBox *cboMenu = nullptr;
    QLabel *lblBl = nullptr;
    TreeView *trvBl = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDel = nullptr;
    QLabel *lblMenu = nullptr;
    TreeView *trvMenu = nullptr;
    QLabel *LblBuff = nullptr;
    QLabel *lblSearch = nullptr;
    QLabel *lblSearchHint = nullptr;
    QLabel *lblOut = nullptr;
    QLineEdit *txtOut = nullptr;
    QMenu *m_popupMenu = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_exportMenuAction = nullptr;
    QAction *m_exportMenuPdfAction = nullptr;
    QAction *m_clearAction = nullptr;
    QAction *m_costingAction = nullptr;
    QAction *m_costingPdfAction = nullptr;
    QAction *m_costingAllAction = nullptr;
    QAction *m_costingAllPdfAction = nullptr;
    QAction *m_priceCorrectionAction = nullptr;
    QAction *m_requirementAction = nullptr;
    QAction *m_recostAction = nullptr;

    RecipeTreeModel *m_recipes = nullptr;
    MenuTreeModel *m_menuTree = nullptr;

    std::unique_ptr<RecipeSearch> m_search;
    ExpandMemory m_expand;
    bool m_generating = false;
    PopupHandler m_popup;
    std::function<void()> m_priceCorrection;
    QStringList m_storedMenuNames{QString()};
    bool m_modified = false;
};

} // namespace menu
