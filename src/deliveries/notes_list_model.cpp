/*
 * Feeds a view from one growing list, m_notes, whose length is also the offset of the next read.
 * Each read asks the source for one note more than wanted; the extra note is cut off and only sets
 * m_more. canFetchMore reports that flag, and the view's answer is fetchMore, which appends the
 * next page. setNotes drops the source, so a list given whole does not grow.
 */
#include "deliveries/notes_list_model.h"

#include "deliveries/note_lines_model.h"

namespace deliveries {

void NotesListModel::setNotes(const QList<NoteSummary> &notes)
{
    beginResetModel();
    m_source = nullptr;
    m_more = false;
    m_notes = notes;
    endResetModel();
}

QList<NoteSummary> NotesListModel::read(int offset, int count)
{
    QList<NoteSummary> page = m_source ? m_source(offset, count + 1) : QList<NoteSummary>();
    m_more = page.size() > count;
    if (m_more)
        page.resize(count);
    return page;
}

void NotesListModel::setSource(Source source, int atLeast)
{
    beginResetModel();
    m_source = std::move(source);
    m_notes.clear();
    // With atLeast 250 the source is asked for 251 notes: if 251 come, 250 are kept and m_more is
    // true. A smaller atLeast still reads a full page.
    m_notes = read(0, std::max(kPageSize, atLeast));
    endResetModel();
}

bool NotesListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

void NotesListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_more)
        return;
    const QList<NoteSummary> page = read(int(m_notes.size()), kPageSize);
    // The list may have shrunk since the last read. An empty page would give an insert range
    // ending before it starts; read has already cleared m_more, so the view stops asking.
    if (page.isEmpty())
        return;
    // The last row is inclusive: 40 notes added to 100 take rows 100 to 139.
    beginInsertRows({}, int(m_notes.size()), int(m_notes.size() + page.size()) - 1);
    m_notes += page;
    endInsertRows();
}

int NotesListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_notes.size());
}

int NotesListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NotesListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const char *const names[] = {"Дата", "Номер", "Поставщик", "Сумма", "Состояние"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

QVariant NotesListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_notes.size())
        return {};
    const NoteSummary &n = m_notes[index.row()];
    if (role == IdRole)
        return n.id;
    if (role == Qt::TextAlignmentRole && index.column() == Sum)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Date:
        return n.date.toString(QStringLiteral("dd.MM.yyyy"));
    case Number:
        return n.number;
    case Supplier:
        return n.supplierName;
    case Sum:
        return moneyText(n.sum);
    case State:
        return n.posted ? kPostedText : kDraftText;
    }
    return {};
}

} // namespace deliveries
