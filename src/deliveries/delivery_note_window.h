#pragma once
// frmPostavka, «Поставка»: one delivery note. Supplier (with «+» to add one), the supplier's number, the
// delivery date and the lines; totals at the foot. A draft is written as it is typed; «Провести» posts it,
// «Отменить проведение» cancels a posted one, «Excel» writes the note as a workbook.
#include "deliveries/delivery_notes.h"

#include <QWidget>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace startup {
class AppContext;
}

namespace deliveries {

class NoteLinesModel;

class DeliveryNoteWindow : public QWidget {
    Q_OBJECT
public:
    explicit DeliveryNoteWindow(startup::AppContext &ctx, QWidget *parent = nullptr);

    // An empty note dated today (nothing is stored until something is typed).
    void newNote();
    // Shows a stored note.
    void openNote(qint64 id);
    qint64 noteId() const { return m_note.id; }
    bool isPosted() const { return m_note.posted; }

    NoteLinesModel *linesModel() const { return m_model; }
    QTableView *lines() const { return m_grid; }
    QAction *action(const QString &name) const;

    // Commands of the window (its buttons, keys and popup run them).
    void addLine();
    void deleteLine();
    void newProduct();
    void addSupplier();
    void post();
    void cancelPosting();
    void print();
    // A product typed into a line that the base does not have: offered to be created.
    void createProductFor(int row, const QString &fullName);
    QSize sizeHint() const override { return {860, 480}; }

signals:
    // A note was stored, posted, cancelled or deleted (the notes list reads itself again).
    void notesChanged();

private:
    void fillSuppliers();
    void readProducts();
    void show(const Note &note);
    void writeHeader();
    qint64 ensureNote();
    void updateState();
    QAction *makeAction(const QString &text, const QString &name, const QKeySequence &key,
                        void (DeliveryNoteWindow::*slot)());

    startup::AppContext &m_ctx;
    Note m_note;
    bool m_showing = false;
    NoteLinesModel *m_model;
    QComboBox *cboSupplier;
    QLineEdit *txtNumber;
    QDateEdit *dtpDate;
    QTableView *m_grid;
    QLabel *lblState;
    QLabel *lblTotal;
    QList<QAction *> m_actions;
    QList<std::pair<qint32, QString>> m_products; // code, name as the picker lists them
};

} // namespace deliveries
