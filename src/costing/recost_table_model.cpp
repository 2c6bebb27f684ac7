/*
 * Presents a stored re-costing result as a flat, read-only table with one row per dish and a
 * closing total row. setRecost replaces the result and resets the views; data then picks the row
 * and column for each role and leaves the wording to text. The total row has no entry in the dish
 * list, so code that indexes the list must first rule that row out.
 */
#include "costing/recost_table_model.h"

#include "costing/workbook_helpers.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <cmath>

namespace costing {

QString signedFixed2(double value)
{
    QString text = formatFixed2(value);
    // The sign follows the value as rounded to two decimals: 1.14 gives 114 and a plus, while
    // 0.004 rounds to 0 and gets none, so a difference displayed as zero carries no plus.
    if (std::round(value * 100.0) > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

QColor RecostTableModel::markedBackground()
{
    return QColor(0xff, 0xf0, 0xc0);
}

int RecostTableModel::rowCount(const QModelIndex &parent) const
{
    // The extra row is the total, present even without dishes: 5 dishes give 6 rows with the total
    // at index 5. A valid parent has no children because the table is flat.
    return parent.isValid() ? 0 : int(m_recost.dishes.size()) + 1;
}

int RecostTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString RecostTableModel::text(int row, int column) const
{
    // Must precede the dish lookup, since the total's row number equals the list's size and would
    // index past its end. The variant, output and mark columns stay blank in this row.
    if (row == totalRow()) {
        switch (column) {
        case DishColumn:
            return recostLayout::kTotal;
        case OldPriceColumn:
            return formatFixed2(m_recost.oldTotal);
        case NewPriceColumn:
            return formatFixed2(m_recost.newTotal);
        case DifferenceColumn:
            return signedFixed2(m_recost.difference);
        case PercentColumn:
            return percentText(m_recost.percent);
        default:
            return QString();
        }
    }
    const RecostDish &d = m_recost.dishes[size_t(row)];
    switch (column) {
    case VariantColumn:
        return d.variantName;
    case DishColumn:
        return d.dish.name;
    case OutputColumn:
        return d.dish.output;
    case OldPriceColumn:
        return formatFixed2(d.oldPrice);
    case NewPriceColumn:
        return formatFixed2(d.newPrice);
    case DifferenceColumn:
        return signedFixed2(d.difference);
    case PercentColumn:
        return percentText(d.percent);
    case MarkColumn:
        return recostMark(d);
    default:
        return QString();
    }
}

QVariant RecostTableModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes, which lets the code below index the
    // dish list without a further range check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::TextAlignmentRole:
        // Relies on the enum order: the two prices, the difference and the percentage are
        // adjacent. A column inserted between them would be right-aligned too.
        if (column >= OldPriceColumn && column <= PercentColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        // The row comparison has to come first, as the total row has no dish to ask.
        if (row < totalRow() && m_recost.dishes[size_t(row)].missingPrices())
            return QBrush(markedBackground());
        return {};
    case Qt::FontRole:
        if (row == totalRow()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant RecostTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the other roles keep the base class's behaviour.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case VariantColumn:
        return QStringLiteral("Меню");
    case DishColumn:
        return QStringLiteral("Блюдо");
    case OutputColumn:
        return QStringLiteral("Выход");
    case OldPriceColumn:
        return QStringLiteral("Цена в меню");
    case NewPriceColumn:
        return QStringLiteral("Цена по текущим ценам");
    case DifferenceColumn:
        return QStringLiteral("Разница");
    case PercentColumn:
        return QStringLiteral("Разница, %");
    case MarkColumn:
        return QStringLiteral("Примечание");
    default:
        return {};
    }
}

void RecostTableModel::setRecost(const MenuRecost &recost)
{
    // The number of rows may change with the new result, so the replacement has to happen between
    // the two reset calls for views to drop their old indexes. The result is copied, and the
    // caller need not keep its own.
    beginResetModel();
    m_recost = recost;
    endResetModel();
}

} // namespace costing
