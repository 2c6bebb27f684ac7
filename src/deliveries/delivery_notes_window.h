#pragma once
// frmNakl, «Накладные»: the delivery notes of a period and a supplier. A note is opened in the note window
// (Enter or a double click), posted, cancelled or deleted from here; «Реестр» writes the list as a workbook.
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;

namespace startup {
class AppContext;
}

namespace deliveries {

class NotesListModel;

class DeliveryNotesWindow : public QWidget {
    Q_OBJECT
public:
    // openNote shows a note in the note window (0: a new one).
    DeliveryNotesWindow(startup::AppContext &ctx, std::function<void(qint64)> openNote, QWidget *parent = nullptr);

    NotesListModel *model() const { return m_model; }
    QTableView *list() const { return grdNotes; }
    QAction *action(const QString &name) const;
    // The note selected, 0 when none.
    qint64 selectedNote() const;
    void selectNote(qint64 id);

    void refresh();
    void openSelected();
    void newNote();
    void postSelected();
    void cancelSelected();
    void deleteSelected();
    void printRegister();
    QSize sizeHint() const override { return {780, 440}; }

protected:
    bool event(QEvent *event) override;

private:
    void fillSuppliers();
    void updateActions();
    // The count and sum of the notes listed; while the list has more to read, how many are shown.
    void showTotal();
    QAction *makeAction(const QString &text, const QString &name, const QKeySequence &key,
                        void (DeliveryNotesWindow::*slot)());

    startup::AppContext &m_ctx;
    std::function<void(qint64)> m_open;
    NotesListModel *m_model;
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    QComboBox *cboSupplier;
    QTableView *grdNotes;
    QLabel *lblTotal;
    QList<QAction *> m_actions;
};

} // namespace deliveries
