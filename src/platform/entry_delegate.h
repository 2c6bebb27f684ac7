#pragma once
// The delegate of an editable grid view: each editable column has one of the window's own editors (a
// line edit or a combo box, named as the window names its controls), lent to the view for each edit and
// hidden again afterwards. Enter ends an edit and Esc cancels it; leaving the editor for another control of
// the window ends it as Enter does (a list without an entry picked, or an entry left as it was, stores
// nothing), while the window losing its activation leaves the edit open. A line entry is checked before
// anything is stored: a refused one is said in a box and stays in the editor for correcting. An entry left
// as it was stores nothing. What the model gets (setData, Qt::EditRole): the line's text as typed, or the
// data (Qt::UserRole) of the entry picked in the list.
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace platform {

class Dialogs;
class NumberEntryValidator;

class EntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The box's text for a line entry that cannot be stored; nullopt when it can.
    using Check = std::function<std::optional<QString>(const QModelIndex &index, const QString &text)>;
    // Fills the list for the edit about to begin and selects the entry to offer; false refuses the edit.
    using Fill = std::function<bool(const QModelIndex &index, QComboBox *list)>;

    EntryDelegate(Dialogs &dialogs, QObject *parent = nullptr);
    ~EntryDelegate() override;

    // A column edited in a line edit; `number`: a number entry (NumberEntryValidator), else any text.
    // Refusals are shown in a warning box with that title.
    void setLineEditor(int column, QLineEdit *editor, bool number, Check check, const QString &title);
    // A column edited by picking an entry of a list; Enter ends the edit only while an entry is selected.
    void setListEditor(int column, QComboBox *editor, Fill fill);

    // The editor of the edit in progress, nullptr when none.
    QWidget *openEditor() const { return m_open; }

signals:
    // An edit the user ended (Enter, Esc, leaving the editor) is over; when it stored, the model has the entry.
    void editEnded(const QModelIndex &index);

public:
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Stores nothing when the view asks: an entry is stored only when the user ends the edit.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    struct Column {
        QPointer<QLineEdit> line;
        QPointer<QComboBox> list;
        bool number = false;
        Check check;
        Fill fill;
        QString title;
    };
    // Ends the edit in progress: the view hides the editor, then, when `take`, the model gets the entry.
    void finish(bool take);
    bool endLine(QLineEdit *line);
    // The user left the editor for another control.
    void leave();

    Dialogs &m_dialogs;
    NumberEntryValidator *m_numbers;
    QHash<int, Column> m_columns;
    // The edit in progress (one at a time): its editor, its cell and the text it began with.
    mutable QPointer<QWidget> m_open;
    mutable QPersistentModelIndex m_index;
    mutable QString m_initial;
    mutable QVariant m_initialEntry; // of a list: the data of the entry offered when the edit began
    // While a refusal is shown, the editor losing the focus to the box does not end the edit.
    bool m_refusing = false;
};

// The text a line edit would hold after the typed characters replace its selection at the cursor
// (for filters that look at the whole entry, such as a number being typed).
QString textAfterTyping(const QLineEdit *edit, const QString &typed);

} // namespace platform
