/*
 * Keeps the menu variants in memory as numbered rows and stores the complete list on every change.
 * Renaming, removing and appending each build the full list of names, pass it to saveMenuVariants
 * and touch m_rows only once that returns. An exception from storing therefore leaves the rows and
 * the views as they were.
 */
#include "lists/menu_variants_model.h"

namespace lists {

MenuVariantsModel::MenuVariantsModel(startup::AppContext &ctx, QObject *parent) : NameListModel(parent), m_ctx(ctx) {}

QVariant MenuVariantsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MenuVariant &v = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return v.name;
    case NumberRole:
        return v.number;
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuVariantsModel::roleNames() const
{
    QHash<int, QByteArray> names = NameListModel::roleNames();
    names.insert(NumberRole, "number");
    return names;
}

QStringList MenuVariantsModel::names() const
{
    QStringList out;
    out.reserve(m_rows.size());
    for (const MenuVariant &v : m_rows)
        out.append(v.name);
    return out;
}

void MenuVariantsModel::load()
{
    // The reset must be closed on the error path too, or attached views would wait for its end;
    // the rows are then empty.
    beginResetModel();
    m_rows.clear();
    try {
        m_rows = numberedVariants(readMenuVariants(m_ctx));
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void MenuVariantsModel::rename(int row, const QString &name)
{
    QStringList stored = names();
    stored[row] = name;
    // Stored first: a failed write leaves the list showing what the settings hold.
    saveMenuVariants(m_ctx, stored);
    m_rows[row].name = name;
    emit dataChanged(index(row), index(row));
}

void MenuVariantsModel::remove(int row)
{
    QStringList stored = names();
    stored.removeAt(row);
    saveMenuVariants(m_ctx, stored);
    // Deleting the last one leaves the list empty although the defaults are stored again: they show when
    // the list is read next.
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // Closes the gap in the numbers: removing row 0 of three leaves numbers 2 and 3, which become
    // 1 and 2.
    for (qsizetype i = row; i < m_rows.size(); ++i)
        m_rows[i].number = int(i) + 1;
    // When the last row was removed nothing moved up, and index(row) would be invalid.
    if (row < m_rows.size())
        emit dataChanged(index(row), index(count() - 1), {NumberRole});
}

// With two variants stored, the new one gets row 2 and number 3.
int MenuVariantsModel::append(const QString &name)
{
    QStringList stored = names();
    stored.append(name);
    saveMenuVariants(m_ctx, stored);
    const int row = count();
    beginInsertRows({}, row, row);
    m_rows.append({row + 1, name});
    endInsertRows();
    return row;
}

} // namespace lists
