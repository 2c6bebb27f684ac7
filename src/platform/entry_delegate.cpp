#include "platform/entry_delegate.h"

#include "platform/dialogs.h"
#include "platform/number_entry.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace platform {

EntryDelegate::EntryDelegate(Dialogs &dialogs, QObject *parent)
    : QStyledItemDelegate(parent), m_dialogs(dialogs), m_numbers(new NumberEntryValidator(this))
{
}

EntryDelegate::~EntryDelegate() = default;

void EntryDelegate::setLineEditor(int column, QLineEdit *editor, bool number, Check check, const QString &title)
{
    Column c;
    c.line = editor;
    c.number = number;
    c.check = std::move(check);
    c.title = title;
    m_columns.insert(column, c);
}

void EntryDelegate::setListEditor(int column, QComboBox *editor, Fill fill)
{
    Column c;
    c.list = editor;
    c.fill = std::move(fill);
    m_columns.insert(column, c);
}

QWidget *EntryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto c = m_columns.constFind(index.column());
    if (c == m_columns.constEnd() || m_open)
        return nullptr;
    QWidget *editor = nullptr;
    if (c->line) {
        c->line->setValidator(c->number ? m_numbers : nullptr);
        editor = c->line;
    } else if (c->list) {
        c->list->clear();
        if (!c->fill || !c->fill(index, c->list))
            return nullptr;
        m_initialEntry = c->list->currentData();
        editor = c->list;
    }
    if (!editor)
        return nullptr;
    // The editor is the window's own control, lent to the view (its viewport) for this edit.
    if (editor->parentWidget() != parent)
        editor->setParent(parent);
    m_open = editor;
    m_index = index;
    return editor;
}

void EntryDelegate::destroyEditor(QWidget *editor, const QModelIndex &) const
{
    // Kept for the next edit; the view has hidden it. An edit the view ends itself (its rows read
    // again, the view going) stores nothing.
    if (editor == m_open) {
        m_open = nullptr;
        m_index = QPersistentModelIndex();
    }
}

void EntryDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(index.data(Qt::EditRole).toString());
        m_initial = line->text();
    }
}

void EntryDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}

void EntryDelegate::finish(bool take)
{
    QWidget *editor = m_open;
    const QPersistentModelIndex index = m_index;
    m_open = nullptr;
    m_index = QPersistentModelIndex();
    if (!editor)
        return;
    QVariant entry;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        entry = line->text();
    else if (auto *list = qobject_cast<QComboBox *>(editor))
        entry = list->currentData();
    // The editor goes first, so that whatever storing the entry shows or reads again finds no edit open.
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (take && index.isValid())
        const_cast<QAbstractItemModel *>(index.model())->setData(index, entry, Qt::EditRole);
    emit editEnded(index);
}

void EntryDelegate::leave()
{
    if (auto *line = qobject_cast<QLineEdit *>(m_open.data())) {
        endLine(line);
        return;
    }
    // A list stores an entry the user picked; one without a pick, or with the entry it offered, nothing.
    auto *list = qobject_cast<QComboBox *>(m_open.data());
    finish(list && list->currentIndex() >= 0 && list->currentData() != m_initialEntry);
}

bool EntryDelegate::endLine(QLineEdit *line)
{
    const QString text = line->text();
    if (text == m_initial) {
        finish(false);
        return true;
    }
    const auto c = m_columns.constFind(m_index.column());
    if (c != m_columns.constEnd() && c->check) {
        if (const std::optional<QString> refused = c->check(m_index, text)) {
            m_refusing = true;
            m_dialogs.message(*refused, c->title, Icon::Warning, Buttons::Ok);
            m_refusing = false;
            if (m_open == line) {
                line->setText(text);
                line->setFocus(Qt::OtherFocusReason);
                line->selectAll();
            }
            return true;
        }
    }
    finish(true);
    return true;
}

bool EntryDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (!m_open || object != m_open.data())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Enter and Esc belong to the editor, not to a shortcut of the window.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            finish(false);
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (auto *line = qobject_cast<QLineEdit *>(m_open.data()))
            return endLine(line);
        if (auto *list = qobject_cast<QComboBox *>(m_open.data()); list && list->currentIndex() >= 0)
            finish(true);
        return true;
    }
    case QEvent::FocusOut: {
        // Leaving the editor for another control ends the edit as Enter does. The box of a refusal, a combo
        // box's own list, a part of the editor taking the focus, or the window losing its activation (another
        // window, a popup of the window manager) is not leaving it: the edit stays open, and the editor gets
        // the focus back with the window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (m_refusing || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == m_open)
                return false;
        leave();
        return false;
    }
    default:
        return false;
    }
}

QString textAfterTyping(const QLineEdit *edit, const QString &typed)
{
    QString text = edit->text();
    if (edit->hasSelectedText()) {
        const int start = edit->selectionStart();
        return text.replace(start, int(edit->selectedText().size()), typed);
    }
    return text.insert(edit->cursorPosition(), typed);
}

} // namespace platform
