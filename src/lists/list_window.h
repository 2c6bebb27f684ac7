#pragma once
// The shape shared by the reference-list windows: "+" and "-" above a list of names; Insert adds, Delete
// and Backspace delete, a double click renames (through input boxes); the list follows the window's size.
// The list is a view of a NameListModel; the buttons, the keys and the double click trigger the window's
// three actions, whose enabled state follows the selection.
#include <QString>
#include <QWidget>

class QAction;
class QListView;
class QPushButton;

namespace startup {
class AppContext;
}

namespace lists {

class NameListModel;

// What tells one list window from the other.
struct ListWindowTexts {
    QString caption;     // window title and the list's accessible name
    QString listName;    // object name of the list
    QString renameTitle; // title of the rename box
    QString addTitle;    // title of the add box
    QString addDefault;  // default answer of the add box
};

class ListWindow : public QWidget {
    Q_OBJECT
public:
    QListView *list() const { return m_list; }
    NameListModel *model() const { return m_model; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_del; }
    QAction *addEntryAction() const { return m_addEntry; }
    QAction *deleteEntryAction() const { return m_deleteEntry; }
    QAction *renameEntryAction() const { return m_renameEntry; }
    // Row of the selected entry, -1 when nothing is selected.
    int selectedRow() const;
    QSize sizeHint() const override;

protected:
    // Takes the model over and fills the list from it (an error is shown and leaves the list empty).
    ListWindow(startup::AppContext &ctx, const ListWindowTexts &texts, NameListModel *model, QWidget *parent);

    // Whether an entry may be added now; a window that refuses says why.
    virtual bool mayAdd() { return true; }

    bool eventFilter(QObject *watched, QEvent *event) override;

    startup::AppContext &m_ctx;

private:
    // Bodies of the user actions; each runs through the action guard.
    void addEntry();
    void deleteEntry();
    void renameEntry();
    QAction *makeAction(const QString &text, void (ListWindow::*body)());
    // The one place that enables the actions (and so the buttons).
    void updateActions();
    void select(int row);

    const ListWindowTexts m_texts;
    NameListModel *m_model;
    QListView *m_list;
    QPushButton *m_add;
    QPushButton *m_del;
    QAction *m_addEntry;
    QAction *m_deleteEntry;
    QAction *m_renameEntry;
};

} // namespace lists
