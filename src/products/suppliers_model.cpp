/*
 * Keeps a copy of the suppliers in memory for the grid and passes each change to Suppliers before
 * it changes that copy. If the database call throws, the rows on screen therefore stay as they
 * were, except in load, which empties them. The row number is the index into the copy, and the
 * supplier's ID, taken from it, is what reaches the database. Edits that meet a problem report it
 * through a signal and not by an exception.
 */
#include "products/suppliers_model.h"

#include "startup/app_context.h"

namespace products {

SuppliersModel::SuppliersModel(startup::AppContext &ctx, QObject *parent)
    : QAbstractTableModel(parent), m_ctx(ctx), m_suppliers(ctx)
{
}

const QList<GridColumn> &SuppliersModel::columns()
{
    // The entries stand in the order of the supplierColumn constants, since headings, widths and
    // visibility are looked up by column number.
    static const QList<GridColumn> list{{"colName", QStringLiteral("Название"), 200, true},
                                        {"colComm", QStringLiteral("Комментарий"), 200, true},
                                        {"colID", QStringLiteral("ID"), 50, false}};
    return list;
}

void SuppliersModel::load()
{
    QList<Supplier> rows;
    try {
        // The table is read into a local list first, so the reset that views see is short and
        // never covers a half-read list.
        rows = m_suppliers.all();
    } catch (...) {
        // A table that cannot be read shows no rows.
        beginResetModel();
        m_rows.clear();
        endResetModel();
        // Thrown on after the reset, so the caller can still report why the grid is empty.
        throw;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int SuppliersModel::add()
{
    const int id = m_suppliers.add();
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append({id, QString(), QString()});
    endInsertRows();
    return row;
}

void SuppliersModel::remove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The result is not needed: false means that the row was gone already, and it leaves the grid
    // either way. An exception skips the removal.
    m_suppliers.remove(m_rows.at(row).id);
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

const Supplier *SuppliersModel::supplier(int row) const
{
    // The pointer leads into m_rows, so it is good only until the next load, add or remove.
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

int SuppliersModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SuppliersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : supplierColumn::Count;
}

QVariant SuppliersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Supplier &s = m_rows.at(index.row());
    switch (index.column()) {
    case supplierColumn::Name:
        return s.name;
    case supplierColumn::Comment:
        return s.comment;
    case supplierColumn::Id:
        return QString::number(s.id);
    default:
        return {};
    }
}

QVariant SuppliersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns().size())
        return {};
    if (role == Qt::DisplayRole)
        return columns().at(section).header;
    if (role == ColumnKeyRole)
        return QString::fromLatin1(columns().at(section).key);
    return {};
}

Qt::ItemFlags SuppliersModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && (index.column() == supplierColumn::Name || index.column() == supplierColumn::Comment))
        f |= Qt::ItemIsEditable;
    return f;
}

bool SuppliersModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size() ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const bool name = index.column() == supplierColumn::Name;
    const QString text = value.toString().trimmed();
    // Unchanged text causes no write: "Мука" entered as " Мука " is trimmed and found equal.
    if (text == (name ? m_rows.at(row).name : m_rows.at(row).comment))
        return false;
    bool written = false;
    startup::Problems met;
    met += editStep([&] {
        const int id = m_rows.at(row).id;
        // Another copy changed or deleted the supplier meanwhile: said, and the suppliers are read again.
        if (const std::optional<startup::Problem> changed =
                writeShownRow([&] { m_suppliers.store(id, name ? SupplierField::Name : SupplierField::Comment, text); },
                              kSuppliersCaption)) {
            met << *changed;
            // load resets the model, so index and row no longer fit; the step ends here with
            // written still false and the view is told of a refused edit.
            load();
            return;
        }
        (name ? m_rows[row].name : m_rows[row].comment) = text;
        written = true;
        emit dataChanged(index, index);
    });
    // Sent once, after the step is over, with whatever it gathered.
    if (!met.isEmpty())
        emit problemsMet(met);
    return written;
}

} // namespace products
