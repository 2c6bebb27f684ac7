#pragma once
// frmMenu "Меню": the recipe tree on the left, the menu tree on the right, the buttons ">" and "<"
// between them, the point of sale above and the output field below. The work behind the controls is
// in recipe_tree, add_dish and menu_tree; this class owns the controls and routes their events.
#include "menu/menu_tree.h"
#include "platform/keyed_tree.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;
class QHBoxLayout;

namespace startup {
class AppContext;
}

namespace menu {

class frmMenu : public QWidget {
    Q_OBJECT
public:
    explicit frmMenu(startup::AppContext &ctx, QWidget *parent = nullptr);

    // Steps of the window as other parts of the program call them.
    void Prepare_Tree_Bl();
    void Prepare_Tree_Menu();
    void Generate_Tree_Menu();
    void Clear_Menu(bool bAsk);
    void Button();
    void ShowSel(QComboBox *conTo);
    void cmdAdd_Click();
    void cmdDel_Click();

    // Hooks for the commands of the menu tree that later work fills in: the popup menu (at a position
    // in the tree's coordinates, with whether the selected node is a dish) and the price correction
    // of the selected dish.
    using PopupHandler = std::function<void(QPoint position, bool dishSelected)>;
    void setPopupHandler(PopupHandler handler) { m_popup = std::move(handler); }
    void setPriceCorrectionHandler(std::function<void()> handler) { m_priceCorrection = std::move(handler); }

    // The row above the trees, where the date controls and the stored-menu list take their place.
    QHBoxLayout *topRow() const { return m_topRow; }

    platform::KeyedTree *recipeTree() const { return trvBl; }
    platform::KeyedTree *menuTree() const { return trvMenu; }
    const QString &searchText() const { return m_searchText; }
    const ExpandState &expandState() const { return m_expand; }

private:
    void buildControls();
    void Form_Load();
    void recipeSelectionChanged(platform::TreeNode node);
    void Show_Spis_Prod(platform::TreeNode node);
    bool recipeKeyDown(QKeyEvent *event);
    void typeAheadSearch(QChar typed);
    void clearSearch();
    void menuExpandChanged(platform::TreeNode node, bool expanded);
    void menuMouseUpDown(Qt::MouseButton button, QPoint pos);
    void menuKey(int key);
    void txtOutEnter();
    void openPopup(QPoint pos);
    void guard(const std::function<void()> &action);

    startup::AppContext &m_ctx;
    QLabel *lblReal = nullptr;
    QComboBox *cboReal = nullptr;
    QLabel *lblBl = nullptr;
    platform::KeyedTree *trvBl = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDel = nullptr;
    QLabel *lblMenu = nullptr;
    platform::KeyedTree *trvMenu = nullptr;
    QLabel *LblBuff = nullptr;
    QLabel *lblOut = nullptr;
    QLineEdit *txtOut = nullptr;
    QHBoxLayout *m_topRow = nullptr;

    QString m_searchText;
    ExpandState m_expand;
    bool m_generating = false;
    QString m_newestDishKey;
    PopupHandler m_popup;
    std::function<void()> m_priceCorrection;
};

} // namespace menu
