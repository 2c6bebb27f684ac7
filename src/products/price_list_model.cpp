/*
 * Holds the price rows of the product shown and serves them to the grid cell by cell, in one form
 * for display and another for editing. load() replaces all rows with what readPriceRows returns;
 * setData() sends one field through writePriceField and alters the row in memory only once that
 * has succeeded. A stored edit is announced by rowWritten, anything the user must be told by
 * problemsMet. A row changed by another copy makes setData() load the list again, so pointers and
 * row numbers may not hold across an edit.
 */
#include "products/price_list_model.h"

#include "startup/app_context.h"

namespace products {

PriceListModel::PriceListModel(startup::AppContext &ctx, ProductGridHost &host, QObject *parent)
    : QAbstractTableModel(parent), m_ctx(ctx), m_host(host)
{
}

const QList<GridColumn> &PriceListModel::columns()
{
    // The position in this list is the column number, so the order must follow the constants of
    // priceColumn, and the number of entries must equal priceColumn::Count.
    static const QList<GridColumn> list{
        {"pro01", QStringLiteral("Поставщик"), 200, true},       {"kol01", QStringLiteral("Количество"), 50, true},
        {"prc01", QStringLiteral("Цена за 1 ед."), 50, true},    {"nac01", QStringLiteral("Наценка, %"), 50, true},
        {"dat01", QStringLiteral("Дата поступления"), 50, true}, {"kod01", QStringLiteral("Код продукта"), 50, false},
        {"idd01", QStringLiteral("Код строки"), 50, false},      {"edi01", QStringLiteral("Ед.изм."), 50, true},
    };
    return list;
}

void PriceListModel::load()
{
    const qint32 code = m_host.currentCode();
    // The rows are read before the reset begins: if the read throws, the grid keeps its old rows
    // and no reset is left open. Code 0 means that no product is shown and runs no query.
    const QList<PriceRow> rows = code == 0 ? QList<PriceRow>() : readPriceRows(m_ctx, code);
    beginResetModel();
    m_rows.clear();
    // Each row starts with both entered flags off, so after a read the numbers show in the list's
    // usual format again.
    for (const PriceRow &r : rows)
        m_rows.append({r});
    endResetModel();
}

void PriceListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

const PriceRow *PriceListModel::row(int row) const
{
    // The pointer leads into m_rows and holds only until the rows are next loaded or cleared. A
    // row out of range, such as -1 for no selection, gives nullptr.
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row).row : nullptr;
}

int PriceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PriceListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant PriceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Shown &s = m_rows.at(index.row());
    const PriceRow &r = s.row;
    const bool edit = role == Qt::EditRole;
    // A number the user entered shows as entered, in the user's format, until the list is read again.
    auto number = [edit](const std::optional<double> &v, bool entered) {
        if (edit)
            return editedNumber(v);
        return entered && v ? typedNumberShown(*v) : shownNumber(v);
    };
    switch (index.column()) {
    case priceColumn::Supplier:
        return r.supplierName;
    case priceColumn::Quantity:
        return plainNumber(r.quantity);
    case priceColumn::Price:
        return number(r.price, s.priceEntered);
    case priceColumn::Markup:
        return number(r.markup, s.markupEntered);
    case priceColumn::Date:
        return edit ? r.date : shownDate(r.date);
    case priceColumn::SupplierId:
        return QString::number(r.supplier);
    case priceColumn::RowId:
        return r.id.toString();
    case priceColumn::Unit:
        // For editing the cell gives the unit's ID, which the unit picker uses to find the row's
        // own entry; the name is for display only.
        return edit ? r.unit : QVariant(r.unitName);
    default:
        return {};
    }
}

QVariant PriceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns().size())
        return {};
    if (role == Qt::DisplayRole)
        return columns().at(section).header;
    if (role == ColumnKeyRole)
        return QString::fromLatin1(columns().at(section).key);
    return {};
}

Qt::ItemFlags PriceListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int c = index.column();
    // The same three columns as setData() accepts; a column made editable here must be handled
    // there too.
    if (c == priceColumn::Price || c == priceColumn::Markup || c == priceColumn::Unit)
        f |= Qt::ItemIsEditable;
    return f;
}

bool PriceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    const int c = index.column();
    if (c != priceColumn::Price && c != priceColumn::Markup && c != priceColumn::Unit)
        return false;
    bool written = false;
    // Collects both what the step adds itself and what editStep returns. It is emitted only after
    // the step has ended, so a message box does not open in the middle of a write.
    startup::Problems met;
    met += editStep([&] {
        if (!m_host.holdProduct())
            return;
        const int at = index.row();
        // A copy, because a reference into m_rows would not survive the rows being loaded again.
        const PriceRow r = m_rows.at(at).row;
        QVariant stored = value;
        PriceField field = PriceField::Unit;
        if (c != priceColumn::Unit) {
            field = c == priceColumn::Price ? PriceField::Price : PriceField::Markup;
            // An empty entry is 0.
            const platform::UserNumber n = enteredNumber(value);
            // Empty counts as an error in parsing, yet it is a valid entry here and is stored as
            // 0. Any other error ends the edit with nothing written; the grid's editors check the
            // text with entryError beforehand.
            if (n.error == platform::UserNumberError::Empty)
                stored = 0.0;
            else if (n.ok())
                stored = n.value;
            else
                return;
        }
        FieldWrite outcome;
        // Another copy changed the row since the list was read: said, and the rows are shown as they are.
        if (const std::optional<startup::Problem> changed =
                writeShownRow([&] { outcome = writePriceField(m_ctx, r.id, field, stored); })) {
            met << *changed;
            // After this the row number may belong to another delivery or to none, so the step
            // must end before m_rows[at] is touched.
            load();
            return;
        }
        if (outcome.problem) {
            met << *outcome.problem;
            return;
        }
        Shown &s = m_rows[at];
        if (field == PriceField::Price) {
            s.row.price = stored.toDouble();
            s.priceEntered = true;
        } else if (field == PriceField::Markup) {
            s.row.markup = stored.toDouble();
            s.markupEntered = true;
        } else {
            s.row.unit = stored;
            // Only the ID came with the edit, so the name is looked up again. The IDs are compared
            // as integers because the two variants may hold different number types.
            for (const UnitEntry &u : readUnits(m_ctx))
                if (u.id.toLongLong() == stored.toLongLong())
                    s.row.unitName = u.name;
        }
        emit dataChanged(this->index(at, 0), this->index(at, priceColumn::Count - 1));
        written = true;
        const QString supplier = QStringLiteral(" (поставщик «%1»)").arg(s.row.supplierName);
        if (field == PriceField::Price)
            m_ctx.showStatus(QStringLiteral("Цена сохранена: ") + shownNumber(s.row.price) + supplier, QString());
        else if (field == PriceField::Markup)
            m_ctx.showStatus(QStringLiteral("Наценка сохранена: %1 %").arg(shownNumber(s.row.markup)) + supplier,
                             QString());
        else
            m_ctx.showStatus(QStringLiteral("Единица измерения сохранена: ") + s.row.unitName + supplier, QString());
        // Emitted last, when the row in memory already has the new value, since a listener may
        // read it back through row().
        emit rowWritten(at);
    });
    if (!met.isEmpty())
        emit problemsMet(met);
    return written;
}

} // namespace products
