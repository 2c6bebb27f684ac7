/*
 * Shows a count sheet held by value to Qt views and takes typed counts into that copy. setSheet
 * replaces the whole sheet, and setData then changes one line at a time, after checking the text.
 * A line without a count is kept apart from a count of zero and shows blank cells. Whoever needs
 * the typed counts reads them back through sheet().
 */
#include "deliveries/count_sheet_model.h"

#include "deliveries/note_lines_model.h"
#include "platform/numbers.h"
#include "products/price_list.h"

#include <QBrush>
#include <QColor>

namespace deliveries {

void CountSheetModel::setSheet(const CountSheet &sheet)
{
    beginResetModel();
    m_sheet = sheet;
    endResetModel();
}

int CountSheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sheet.lines.size());
}

int CountSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CountSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // Indexed by the Column enum, so the names must keep its order.
    static const char *const names[] = {"Код", "Продукт", "Ед.изм.", "По учёту", "Фактически", "Разница"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

QVariant CountSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sheet.lines.size())
        return {};
    const CountLine &l = m_sheet.lines[index.row()];
    // An empty result leaves the view its usual text colour.
    if (role == Qt::ForegroundRole && index.column() == Difference)
        return l.difference() < 0 ? QVariant(QBrush(QColor(Qt::red))) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == Name || index.column() == UnitName ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                    : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Editing gets the same text as display, so an editor opens with the number as shown.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Code:
        return l.book.code;
    case Name:
        return l.book.name;
    case UnitName:
        return l.book.unit;
    case Book:
        return quantityText(l.book.quantity);
    case Counted:
        return l.counted ? quantityText(*l.counted) : QString();
    case Difference:
        // Rounding to six decimals removes binary remainders: 0.30000000000000004 becomes 0.3.
        return l.counted ? quantityText(std::round(l.difference() * 1e6) / 1e6) : QString();
    }
    return {};
}

Qt::ItemFlags CountSheetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Counted)
        f |= Qt::ItemIsEditable;
    return f;
}

// Returns false without touching the line when the cell is not a count or the text is refused, so
// the earlier count stays.
bool CountSheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != Counted || index.row() >= m_sheet.lines.size())
        return false;
    const QString text = value.toString().trimmed();
    if (const auto error = products::entryError(QStringLiteral("Количество"), text, products::EntryKind::Price,
                                                QStringLiteral("Введите число, например 120 или 45,50"))) {
        // The callback is optional; calling an empty std::function would throw.
        if (refuse)
            refuse(*error);
        return false;
    }
    CountLine &l = m_sheet.lines[index.row()];
    // Clearing the cell makes the product uncounted again, which is not the same as typing 0.
    if (text.isEmpty())
        l.counted.reset();
    else
        l.counted = platform::parseUserNumber(text).value;
    // The difference depends on the count, so both cells are announced; the range works because
    // the two columns are neighbours in the enum.
    emit dataChanged(this->index(index.row(), Counted), this->index(index.row(), Difference));
    return true;
}

} // namespace deliveries
