/*
 * Holds the rows of the recipe window as Qt table models and keeps the views informed of their
 * changes. Bases and dishes are read when load() is called, products at the first question about
 * them, and the lines of a dish are handed in by setLines. Edits of lines change the drafts in
 * memory only and announce themselves with linesEdited, while massEntry decides which typed masses
 * are taken. Nothing here writes to the database.
 */
#include "recipes/recipe_models.h"

#include "data/connection_registry.h"
#include "platform/numbers.h"
#include "products/product_tables.h"
#include "recipes/recipe_rows.h"
#include "startup/app_context.h"

#include <cmath>

namespace recipes {

// --- Bases ---------------------------------------------------------------------------------------------

BasesModel::BasesModel(startup::AppContext &ctx, QObject *parent) : QAbstractTableModel(parent), m_ctx(ctx) {}

void BasesModel::load()
{
    // Read before the reset begins, so a read that throws leaves the old rows in place and no
    // reset half done.
    const QList<BaseEntry> bases = listBases(m_ctx);
    beginResetModel();
    m_rows.assign(bases.begin(), bases.end());
    endResetModel();
}

// The table name must match exactly, letter case included.
int BasesModel::rowOfTable(const QString &table) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].table == table)
            return int(i);
    return -1;
}

// Answers from the rows of the last load().
bool BasesModel::hasOwnBase() const
{
    for (const BaseEntry &b : m_rows)
        if (b.own)
            return true;
    return false;
}

int BasesModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BasesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BasesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const BaseEntry &b = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == NameColumn ? b.name : (b.own ? QStringLiteral("своя") : QStringLiteral("сборник"));
    // These roles do not look at the column, so both cells of a row explain the kind of base.
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return b.own ? QStringLiteral("Своя база: блюда можно изменять")
                     : QStringLiteral("Сборник рецептур: только для чтения");
    case OwnRole:
        return b.own;
    case TableRole:
        return b.table;
    default:
        return {};
    }
}

QVariant BasesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == NameColumn ? QStringLiteral("База") : QStringLiteral("Вид");
}

// --- Dishes ---------------------------------------------------------------------------------------------

DishListModel::DishListModel(startup::AppContext &ctx, QObject *parent) : QAbstractTableModel(parent), m_ctx(ctx) {}

void DishListModel::load(const QString &table)
{
    // With an empty table name the list stays empty and the database is not asked; this is how the
    // view is cleared.
    QList<DishSummary> dishes;
    if (!table.isEmpty())
        dishes = listDishes(m_ctx, table);
    beginResetModel();
    // Changed within the reset together with the rows, so table() always names the base whose
    // dishes are shown.
    m_table = table;
    m_rows.assign(dishes.begin(), dishes.end());
    endResetModel();
}

// The first dish wins when several have the name; letter case counts.
int DishListModel::rowOfName(const QString &name) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == name)
            return int(i);
    return -1;
}

int DishListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DishListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DishListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const DishSummary &d = m_rows[size_t(index.row())];
    switch (index.column()) {
    case NameColumn:
        return d.name;
    case OutputColumn:
        return d.output;
    case CodeColumn:
        return d.code;
    default:
        return {};
    }
}

QVariant DishListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Блюдо");
    case OutputColumn:
        return QStringLiteral("Выход");
    case CodeColumn:
        return QStringLiteral("Код");
    default:
        return {};
    }
}

// --- Products -------------------------------------------------------------------------------------------

ProductChoicesModel::ProductChoicesModel(startup::AppContext &ctx, QObject *parent)
    : QAbstractTableModel(parent), m_ctx(ctx)
{
}

// Only forgets the rows. A view answers the end of the reset by asking for the row count, which
// already reads the products anew.
void ProductChoicesModel::reset()
{
    beginResetModel();
    m_read = false;
    m_rows.clear();
    endResetModel();
}

// Fills the rows inside const methods, hence the mutable members. Each method that looks at m_rows
// to answer calls it first. It sends no model signals: rowCount reads before it gives its first
// number, so views do not see the count change.
void ProductChoicesModel::read() const
{
    if (m_read)
        return;
    // Set before the query, so a read that throws is not repeated at every call; reset() allows
    // another try.
    m_read = true;
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.select(products::kProdConnection);
    reg.requireQuery(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                         .arg(products::prod::Kod, products::prod::Name, products::prod::FullName,
                              data::quoteName(products::productsTable(m_ctx))));
    // A negative count would turn into a huge size_t, so it is raised to 0.
    m_rows.reserve(size_t(qMax(reg.recordCount(), 0)));
    reg.forEachRecord([&] {
        const auto code = products::numberField(products::prod::Kod, reg.field(products::prod::Kod));
        // A missing code, a fraction such as 12.5 and 0 are left out. In a line the code 0 means
        // that no product is chosen.
        if (!code || *code != std::floor(*code) || *code == 0)
            return; // no code a line could name
        ProductChoice c;
        c.code = qint32(*code);
        c.shortName = textField(reg, products::prod::Name);
        c.fullName = textField(reg, products::prod::FullName);
        // The full name is what the list shows and searches, so it is filled even for a product
        // that has only a short one.
        if (c.fullName.isEmpty())
            c.fullName = c.shortName;
        m_rows.push_back(c);
    });
}

// A row outside the list throws std::out_of_range. The reference holds until the next reset().
const ProductChoice &ProductChoicesModel::choice(int row) const
{
    read();
    return m_rows.at(size_t(row));
}

int ProductChoicesModel::rowOfCode(qint32 code) const
{
    read();
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].code == code)
            return int(i);
    return -1;
}

int ProductChoicesModel::rowCount(const QModelIndex &parent) const
{
    // Answered before read(), so a question about a cell's children does not start the query.
    if (parent.isValid())
        return 0;
    read();
    return int(m_rows.size());
}

int ProductChoicesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ProductChoicesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The rows must be there before the index is compared with their number.
    read();
    if (index.row() >= int(m_rows.size()))
        return {};
    const ProductChoice &c = m_rows[size_t(index.row())];
    switch (role) {
    // Both roles give the same text, so an editor or a completer that uses the edit role finds
    // what the list shows.
    case Qt::DisplayRole:
    case Qt::EditRole:
        return c.fullName;
    case Qt::ToolTipRole:
        return QStringLiteral("Код %1").arg(c.code);
    case CodeRole:
        return c.code;
    default:
        return {};
    }
}

// --- Lines ----------------------------------------------------------------------------------------------

MassEntry massEntry(const QString &typed, const QString &what)
{
    const platform::UserNumber n = platform::parseUserNumber(typed.trimmed());
    // An empty mass is allowed: it gives an empty text and no error.
    if (n.error == platform::UserNumberError::Empty)
        return {QString(), QString()};
    if (!n.ok())
        return {typed, QStringLiteral("масса %1 «%2» не является числом.").arg(what, typed.trimmed())};
    // The value is looked at only after ok() has said that there is one.
    if (n.value < 0)
        return {typed, QStringLiteral("масса %1 не может быть отрицательной.").arg(what)};
    // Minus zero is not below 0 and passes the check above; it is replaced with plain 0.0 so that
    // no sign is written.
    return {platform::writeUserNumber(n.value == 0 ? 0.0 : n.value), QString()};
}

DishLinesModel::DishLinesModel(QObject *parent) : QAbstractTableModel(parent) {}

// Does not emit linesEdited, because filling the table is not an edit by the user.
void DishLinesModel::setLines(const QList<LineDraft> &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

// The switch governs flags() and setData(). The methods that insert, remove or move lines and
// setProduct() do not ask it, so their callers must.
void DishLinesModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // The values are the same, but views learn that the cells have to be looked at again. Without
    // lines there is no last row to name.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_lines.size()) - 1, ColumnCount - 1));
}

int DishLinesModel::insertLine(int after)
{
    // With three lines, after = 0 gives row 1, while -1 or 3 gives row 3, the end.
    const int row = after < 0 || after >= m_lines.size() ? int(m_lines.size()) : after + 1;
    beginInsertRows(QModelIndex(), row, row);
    m_lines.insert(row, LineDraft{});
    endInsertRows();
    // The numbers of the lines below change.
    if (row + 1 < m_lines.size())
        emit dataChanged(index(row + 1, NumberColumn), index(int(m_lines.size()) - 1, NumberColumn));
    emit linesEdited();
    return row;
}

void DishLinesModel::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    // The line that moved up into this row and those below it get new numbers; after removing the
    // last line there are none.
    if (row < m_lines.size())
        emit dataChanged(index(row, NumberColumn), index(int(m_lines.size()) - 1, NumberColumn));
    emit linesEdited();
}

int DishLinesModel::moveLine(int row, int step)
{
    const int to = row + step;
    // A move past either end changes nothing and sends no signal, so the dish does not count as
    // edited.
    if (row < 0 || row >= m_lines.size() || to < 0 || to >= m_lines.size() || step == 0)
        return row;
    // beginMoveRows counts the destination before the move.
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), step > 0 ? to + 1 : to);
    // QList::move takes the final place, unlike beginMoveRows. Moving row 0 down by one passes 2
    // there and 1 here.
    m_lines.move(row, to);
    endMoveRows();
    // Only lines between the two places, both included, have new numbers.
    emit dataChanged(index(qMin(row, to), NumberColumn), index(qMax(row, to), NumberColumn));
    emit linesEdited();
    return to;
}

void DishLinesModel::setProduct(int row, const ProductChoice &product)
{
    if (row < 0 || row >= m_lines.size())
        return;
    LineDraft &l = m_lines[row];
    // Choosing the same product again is no edit. The names are compared too, so a line with the
    // right code but outdated names is still brought up to date.
    if (l.productCode == product.code && l.fullName == product.fullName && l.shortName == product.shortName)
        return;
    l.productCode = product.code;
    l.shortName = product.shortName;
    l.fullName = product.fullName;
    // The product and code columns stand side by side, so one range covers both. The masses are
    // kept.
    emit dataChanged(index(row, ProductColumn), index(row, CodeColumn));
    emit linesEdited();
}

// Without a handler the message is dropped; the entry is refused all the same.
void DishLinesModel::refuse(const QString &message)
{
    if (m_refused)
        m_refused(message);
}

int DishLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int DishLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DishLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const LineDraft &l = m_lines[index.row()];
    // The empty value leaves the product name to the view's own alignment, while the other columns
    // stand to the right.
    if (role == Qt::TextAlignmentRole)
        return index.column() == ProductColumn ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case NumberColumn:
        // The number comes from the row and is not stored, which is why inserting, removing and
        // moving must announce this column.
        return index.row() + 1;
    case ProductColumn:
        return l.fullName.isEmpty() ? l.shortName : l.fullName;
    case CodeColumn:
        // Code 0, a line without a product, is shown as an empty cell.
        return l.productCode == 0 ? QString() : QString::number(l.productCode);
    case GrossColumn:
        return l.gross;
    case NetColumn:
        return l.net;
    default:
        return {};
    }
}

// Takes masses only. A product is a code with two names, which one value cannot carry, so it comes
// in through setProduct().
bool DishLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_editable || index.row() >= m_lines.size())
        return false;
    const int column = index.column();
    if (column != GrossColumn && column != NetColumn)
        return false;
    const MassEntry entry =
        massEntry(value.toString(), column == GrossColumn ? QStringLiteral("брутто") : QStringLiteral("нетто"));
    if (!entry.error.isEmpty()) {
        // Named as the check of the whole dish names its lines.
        const LineDraft &l = m_lines[index.row()];
        const QString product = l.fullName.isEmpty() ? l.shortName : l.fullName;
        // A bad gross mass "1a" in row 1 with the product «Соль» gives "Строка 2 «Соль»: масса
        // брутто «1a» не является числом."
        refuse((product.isEmpty() ? QStringLiteral("Строка %1: ").arg(index.row() + 1)
                                  : QStringLiteral("Строка %1 «%2»: ").arg(index.row() + 1).arg(product)) +
               entry.error);
        return false;
    }
    QString &cell = column == GrossColumn ? m_lines[index.row()].gross : m_lines[index.row()].net;
    // Compared after massEntry has formatted the number, so the same mass typed another way is
    // accepted without counting as an edit.
    if (cell == entry.text)
        return true;
    cell = entry.text;
    emit dataChanged(index, index);
    emit linesEdited();
    return true;
}

Qt::ItemFlags DishLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The product column is editable so that the view opens its picker, although setData() refuses
    // that column. The number and the code follow from the row and the product and cannot be
    // typed.
    if (m_editable && (index.column() == ProductColumn || index.column() == GrossColumn || index.column() == NetColumn))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DishLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows get no header text: the line number is a column of its own.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NumberColumn:
        return QStringLiteral("№");
    case ProductColumn:
        return QStringLiteral("Продукт");
    case CodeColumn:
        return QStringLiteral("Код");
    case GrossColumn:
        return QStringLiteral("Брутто");
    case NetColumn:
        return QStringLiteral("Нетто");
    default:
        return {};
    }
}

} // namespace recipes
