#include "deliveries/notes_list_model.h"

#include "deliveries/note_lines_model.h"

namespace deliveries {

void NotesListModel::setNotes(const QList<NoteSummary> &notes)
{
    beginResetModel();
    m_notes = notes;
    endResetModel();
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
