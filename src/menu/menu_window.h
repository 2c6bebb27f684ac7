#pragma once
// The menu window "Меню" (object name "frmMenu"): the date, the point of sale and the stored menus above, the
// recipe tree on the left, the menu tree on the right with the buttons ">" and "<" between them, and the
// output field below. Each tree is a view of its model (menu/recipe_tree_model, menu/menu_tree_model over the
// menu model); the work behind the controls is in add_dish and menu_storage, and in the costing commands the
// creator of the window hands in (MenuCommands). This class owns the controls and routes their events.
#include "menu/menu_commands.h"
#include "menu/menu_tree_model.h"
#include "menu/recipe_search.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace startup {
class AppContext;
}

namespace menu {

class RecipeTreeModel;
class TreeView;

class MenuWindow : public QWidget {
    Q_OBJECT
public:
    explicit MenuWindow(startup::AppContext &ctx, MenuCommands commands = {}, QWidget *parent = nullptr);

    // The recipe tree anew: the root and the dish bases of the catalogue, the root selected and open.
    void buildRecipeTree();
    // The menu tree anew from the menu model; the nodes the user left open are open again.
    void rebuildMenuTree();
    // «Очистить»: the menu emptied to the configured variants; with `ask`, after «Активное меню удалится, …».
    void clearMenu(bool ask);
    // ">" (also Enter in the output field): the dish selected in the recipe tree into the variant under the menu
    // tree's selection, for the output typed and the point of sale chosen. Once the dish is in, the output field
    // is empty again (the output stays in its list of recent outputs); an output that is not one is said, and
    // the field gets the focus with its text selected.
    void addSelectedDish();
    // "<": the dish selected in the menu tree out of the menu; its variant is selected then.
    void removeSelectedDish();
    // «Сохранить»: every variant with dishes stored for the window's date and point of sale, but for those left
    // as they were loaded or stored for that date and point of sale; the variants the user emptied or touched
    // and left empty are named in one message.
    void storeMenu();
    // «Загрузить меню»: the stored menu of the date chosen in the list, for the point of sale chosen: every
    // configured variant shown, the loaded ones open, the status bar saying what was loaded.
    void loadChosenMenu();
    // «Требование на продукты…» and «Переоценка по текущим ценам…» (the popup's items and the main menu's
    // Действия).
    void showRequirement();
    void showRecost();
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
    QAction *ttkAction() const { return m_ttkAction; }
    QAction *ttkPdfAction() const { return m_ttkPdfAction; }
    QAction *tkAction() const { return m_tkAction; }
    QAction *tkPdfAction() const { return m_tkPdfAction; }
    QAction *priceCorrectionAction() const { return m_priceCorrectionAction; }
    QAction *requirementAction() const { return m_requirementAction; }
    QAction *recostAction() const { return m_recostAction; }
    QDate menuDate() const;
    void setMenuDate(const QDate &date);
    // The variant names of the stored menu last loaded; one empty name when none is.
    const QStringList &storedMenuNames() const { return m_storedMenuNames; }

    TreeView *recipeTree() const { return m_recipeTree; }
    TreeView *menuTree() const { return m_menuTree; }
    RecipeTreeModel *recipeModel() const { return m_recipeModel; }
    MenuTreeModel *menuTreeModel() const { return m_menuTreeModel; }
    const QString &searchText() const { return m_search->text(); }

    QSize sizeHint() const override;
    // A menu composed or changed since it was last stored or loaded (and not empty).
    bool hasUnsavedMenu() const;

protected:
    // Closing with an unsaved menu asks «Меню не сохранено. Сохранить?» (Да stores as «Сохранить» does).
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Adding { Added, Refused, BadOutput };
    Adding addDish();
    // The ID of the point of sale chosen in the list; -1 after the message that it is not in the table.
    qint32 chosenPointOfSale();
    // The output just used first among the recent outputs, the field emptied.
    void rememberOutput(const QString &output);
    // Whether «Сохранить» leaves variant v alone: with dishes, as it was loaded or stored for the window's date
    // and point of sale; without, never touched since.
    bool untouched(int variant) const;
    void rememberStored(const QString &dateText, const QList<int> &variants, bool anew);
    void showLoaded(const QDate &date);
    struct WrittenMark {
        const void *sheet; // the spreadsheet stand-in of the context then
        int count;         // the files it had written
    };
    WrittenMark writtenCount() const;
    // Names in the status bar the workbooks written since `before`.
    void reportWritten(WrittenMark before);
    void buildControls();
    void showMenuVariants();
    void updatePointOfSaleLock();
    void fillPointsOfSale(QComboBox *list);
    void fillStoredDates();
    void exportMenu();
    void correctPrice();
    void prepareWindow();
    // Builds the window's layout (the controls follow the window's size from then on).
    void layOutControls();
    void buildPopupMenu();
    void recipeSelectionChanged(const QModelIndex &index);
    bool recipeKeyDown(QKeyEvent *event);
    void menuExpandChanged(const QModelIndex &index, bool expanded);
    // The place of the menu tree's selected node; a variant place with variant 0 when nothing is selected.
    MenuTreeModel::Place selectedPlace() const;
    void menuTreeKey(int key);
    void addFromOutputField();
    void openPopup(QPoint pos);
    void showPopup(QPoint pos);
    void showHelpText(const QString &text);
    void guard(const std::function<void()> &action);
    void clearAsked();
    void costingOfSelection();
    void costingOfAll();
    // «PDF»: the «Excel» command of the same submenu, its workbooks printed to PDF (MenuCommands::asPdf).
    void asPdf(void (MenuWindow::*excelCommand)());
    void exportMenuPdf();
    void costingOfSelectionPdf();
    void costingOfAllPdf();
    // «Экспорт ТТК», «Экспорт ТК»: the cards of the selection (MenuCommands::techCards).
    void techCards(TechCard card);
    void ttk() { techCards(TechCard::Ttk); }
    void tk() { techCards(TechCard::Tk); }
    void ttkPdf() { asPdf(&MenuWindow::ttk); }
    void tkPdf() { asPdf(&MenuWindow::tk); }

    startup::AppContext &m_ctx;
    MenuCommands m_commands;
    QLabel *m_dateLabel = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_pointOfSaleLabel = nullptr;
    QComboBox *m_pointOfSale = nullptr;
    QPushButton *m_loadButton = nullptr;
    QComboBox *m_storedDates = nullptr;
    QLabel *m_recipeLabel = nullptr;
    TreeView *m_recipeTree = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QLabel *m_menuLabel = nullptr;
    TreeView *m_menuTree = nullptr;
    QLabel *m_searchText = nullptr;
    QLabel *m_searchCaption = nullptr;
    QLabel *m_searchHint = nullptr;
    QLabel *m_outputLabel = nullptr;
    QComboBox *m_outputBox = nullptr; // the output field with its recent outputs
    QLineEdit *m_output = nullptr;
    QMenu *m_popupMenu = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_exportMenuAction = nullptr;
    QAction *m_exportMenuPdfAction = nullptr;
    QAction *m_clearAction = nullptr;
    QAction *m_costingAction = nullptr;
    QAction *m_costingPdfAction = nullptr;
    QAction *m_costingAllAction = nullptr;
    QAction *m_costingAllPdfAction = nullptr;
    QAction *m_ttkAction = nullptr;
    QAction *m_ttkPdfAction = nullptr;
    QAction *m_tkAction = nullptr;
    QAction *m_tkPdfAction = nullptr;
    QAction *m_priceCorrectionAction = nullptr;
    QAction *m_requirementAction = nullptr;
    QAction *m_recostAction = nullptr;

    RecipeTreeModel *m_recipeModel = nullptr;
    MenuTreeModel *m_menuTreeModel = nullptr;

    std::unique_ptr<RecipeSearch> m_search;
    ExpandMemory m_expand;
    bool m_generating = false;
    PopupHandler m_popup;
    std::function<void()> m_priceCorrection;
    QStringList m_storedMenuNames{QString()};
    bool m_modified = false;
    // What the menu table holds of the menu shown: for the date and the point of sale (its place in the list)
    // it was last loaded or stored for, the print of each variant as it was then.
    struct StoredState {
        QString dateText;
        int pointOfSale = -1;
        QHash<int, QByteArray> prints;
    };
    StoredState m_stored;
    // The variants a dish was added to or removed from since the menu was last loaded, stored or cleared.
    QSet<int> m_touched;
    // The control the user last put the focus in; it has it again when the window comes back to the front. A
    // change of the window's state (maximised, restored as another window takes the front) moves the focus on
    // its own: what it moves is not remembered.
    void watchFocus();
    QPointer<QWidget> m_focusKept;
    std::optional<QPointer<QWidget>> m_focusAtStateChange; // from the state change's start to its signal
    bool m_watchingFocus = false;
};

} // namespace menu
