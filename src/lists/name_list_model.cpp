/*
 * Supplies the flat-list behaviour shared by the name models and turns edits into rename() calls.
 */
#include "lists/name_list_model.h"

namespace lists {

int NameListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is an entry, and entries have no children.
    return parent.isValid() ? 0 : count();
}

Qt::ItemFlags NameListModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool NameListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Returns true only if rename() did not throw.
    rename(index.row(), value.toString());
    return true;
}

} // namespace lists
