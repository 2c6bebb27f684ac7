#pragma once
// frmRecipes, «Рецептуры» (Базы → Рецептуры): the dish bases as the recipe tree lists them, own ones marked,
// the dishes of the chosen base, and the editor of the chosen dish: name, code, output, its lines (product,
// gross and net mass) and the texts of its technological card. A dish of an own base is edited and stored;
// a collection's dish is read only but for its card texts, and can be copied into an own base. Every
// command is a QAction shared by its button, its popup item and its key.
#include "recipes/dish_recipe.h"
#include "recipes/dish_texts.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeView;

namespace startup {
class AppContext;
}

namespace recipes {

class BasesModel;
class DishListModel;
class DishLinesModel;
class ProductChoicesModel;

class RecipesWindow : public QWidget {
    Q_OBJECT
public:
    explicit RecipesWindow(startup::AppContext &ctx, QWidget *parent = nullptr);
    ~RecipesWindow() override;

    QTreeView *basesView() const { return m_bases; }
    QTableView *dishesView() const { return m_dishes; }
    QTableView *linesView() const { return m_lines; }
    BasesModel *basesModel() const { return m_basesModel; }
    DishListModel *dishesModel() const { return m_dishesModel; }
    DishLinesModel *linesModel() const { return m_linesModel; }

    QAction *newBaseAction() const { return m_newBase; }
    QAction *renameBaseAction() const { return m_renameBase; }
    QAction *deleteBaseAction() const { return m_deleteBase; }
    QAction *newDishAction() const { return m_newDish; }
    QAction *deleteDishAction() const { return m_deleteDish; }
    QAction *copyDishAction() const { return m_copyDish; }
    QAction *saveAction() const { return m_save; }
    QAction *revertAction() const { return m_revert; }
    QAction *addLineAction() const { return m_addLine; }
    QAction *deleteLineAction() const { return m_deleteLine; }
    QAction *lineUpAction() const { return m_lineUp; }
    QAction *lineDownAction() const { return m_lineDown; }
    // The own bases a dish can be copied into, one action each (the copy command's menu).
    QMenu *copyMenu() const { return m_copyMenu; }

    // The base shown (its table), the dish in the editor (its stored name; empty for a new one).
    QString currentTable() const;
    QString editedDish() const { return m_original; }
    bool isEditingDish() const { return m_editing; }
    // Whether the editor holds changes not stored yet.
    bool isModified() const;
    // Shows a base and a dish of it, as the user would choose them (with the question about changes).
    bool showBase(const QString &table);
    bool showDish(const QString &name);
    // The editor's entries as they stand.
    DishDraft draft() const;
    DishTexts texts() const;

    QSize sizeHint() const override;

signals:
    // A base was made, renamed or deleted, or a dish stored, deleted or copied: what the recipe tree lists
    // has changed (the menu window reads it again).
    void dishBasesChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *makeAction(const QString &text, const QString &name, void (RecipesWindow::*body)(),
                        const QKeySequence &key = {});
    void buildLayout();
    void updateActions();
    void fillCopyMenu();
    // The user's commands.
    void newBase();
    void renameBase();
    void deleteBase();
    void newDish();
    void deleteDish();
    void copyDishTo(const QString &table);
    void save();
    void revert();
    void addLine();
    void deleteLine();
    void moveLine(int step);
    void lineUp() { moveLine(-1); }
    void lineDown() { moveLine(1); }

    // Selection changes: the previous choice stays when the user keeps changes by cancelling.
    void baseChosen();
    void dishChosen();
    // Asks about changes not stored; false when the user cancels (or storing them failed).
    bool maySwitch();
    bool store();
    void reloadBases(const QString &table);
    void reloadDishes(const QString &dish);
    void loadDish(const QString &name);
    void clearEditor();
    void putIntoEditor(const DishDraft &draft, const DishTexts &texts);
    void setEditorEditable(bool own);
    bool currentIsOwn() const;
    int selectedLine() const;
    void refused(const QString &message);

    startup::AppContext &m_ctx;
    BasesModel *m_basesModel;
    DishListModel *m_dishesModel;
    DishLinesModel *m_linesModel;
    ProductChoicesModel *m_products;

    QTreeView *m_bases = nullptr;
    QTableView *m_dishes = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_output = nullptr;
    QLabel *m_state = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTableView *m_lines = nullptr;
    QPlainTextEdit *m_technology = nullptr;
    QPlainTextEdit *m_serving = nullptr;
    QPlainTextEdit *m_storage = nullptr;
    QPlainTextEdit *m_quality = nullptr;
    QLineEdit *m_lossProtein = nullptr; // txtLossProtein, txtLossFat, txtLossCarbohydrates
    QLineEdit *m_lossFat = nullptr;
    QLineEdit *m_lossCarbohydrates = nullptr;
    QMenu *m_copyMenu = nullptr;
    QToolButton *m_copyButton = nullptr;

    QAction *m_newBase = nullptr;
    QAction *m_renameBase = nullptr;
    QAction *m_deleteBase = nullptr;
    QAction *m_newDish = nullptr;
    QAction *m_deleteDish = nullptr;
    QAction *m_copyDish = nullptr;
    QAction *m_save = nullptr;
    QAction *m_revert = nullptr;
    QAction *m_addLine = nullptr;
    QAction *m_deleteLine = nullptr;
    QAction *m_lineUp = nullptr;
    QAction *m_lineDown = nullptr;

    // The editor: the dish as read (or empty for a new one) and what it was read with.
    bool m_editing = false;
    QString m_original;
    QString m_editedTable;
    DishDraft m_loaded;
    DishTexts m_loadedTexts;
    // The base and dish rows chosen last, to go back to when the user keeps changes.
    int m_baseRow = -1;
    int m_dishRow = -1;
    bool m_switching = false;
};

} // namespace recipes
