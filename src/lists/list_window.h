#pragma once
// The shape shared by the two reference-list windows: "+" and "-" above a list; Insert adds, Delete and
// Backspace delete, a double click renames; the list follows the window's size.
#include <QWidget>

class QListWidget;
class QPushButton;

namespace startup {
class AppContext;
}

namespace lists {

class ListWindow : public QWidget {
    Q_OBJECT
public:
    QListWidget *list() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_del; }
    // Row of the selected item, -1 when nothing is selected.
    int selectedRow() const;
    QSize sizeHint() const override;

protected:
    ListWindow(startup::AppContext &ctx, const QString &caption, const QString &listName, QWidget *parent);

    // Bodies of the user actions; each runs through the action guard.
    virtual void addItem() = 0;
    virtual void deleteItem() = 0;
    virtual void renameItem() = 0;

    // The selected row when the user agrees to delete it ("Удалить - '<item>' ?"), else -1.
    int rowToDelete();

    bool eventFilter(QObject *watched, QEvent *event) override;

    startup::AppContext &m_ctx;

private:
    void run(void (ListWindow::*action)());

    QListWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_del;
};

} // namespace lists
