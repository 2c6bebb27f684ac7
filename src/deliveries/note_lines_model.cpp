/*
 * Keeps the lines of one delivery note in memory for a view and writes each edit to the base
 * before showing it. An edit enters through setData, which checks the entry and works out the
 * dependent values on a copy of the line; write() stores that copy and only then puts it into
 * m_lines. Base work in the editing methods goes through attempt(), which lets the window's run
 * hook deal with failures. Product names gather in m_names, and the unit list has to be set for
 * units to show.
 */
#include "deliveries/note_lines_model.h"

#include "platform/numbers.h"
#include "products/price_list.h"
#include "products/price_rows.h"
#include "startup/app_context.h"

#include <cmath>

namespace deliveries {

namespace {
const QString kEnterNumber = QStringLiteral("Введите число, например 120 или 45,50");
}

QString quantityText(double value)
{
    return platform::writeUserNumber(value);
}

QString priceText(double value)
{
    // Two decimals, or as many as the price has (up to four).
    const double cents = value * 100;
    // Tells whole cents from finer prices, with a tolerance because 0.07 * 100 is
    // 7.000000000000001. So 45.5 gets two decimals, while 12.345 gives 1234.5 cents and keeps its
    // third.
    if (std::abs(cents - std::round(cents)) < 1e-9)
        return platform::writeUserNumber(value, 2);
    return platform::writeUserNumber(std::round(value * 10000) / 10000);
}

QString moneyText(double value)
{
    return platform::writeUserNumber(value, 2);
}

NoteLinesModel::NoteLinesModel(startup::AppContext &ctx, QObject *parent) : QAbstractTableModel(parent), m_ctx(ctx) {}

void NoteLinesModel::setNote(const Note &note)
{
    beginResetModel();
    m_lines = note.lines;
    m_note = note.id;
    // Names already known from earlier notes are not read again. A code of 0 or below marks a line
    // without a product.
    QList<qint32> codes;
    for (const NoteLine &l : m_lines)
        if (l.product > 0 && !m_names.contains(l.product))
            codes << l.product;
    if (!codes.isEmpty())
        m_names.insert(productNames(m_ctx, codes));
    endResetModel();
}

void NoteLinesModel::setUnits(const QList<Unit> &units)
{
    beginResetModel();
    m_units = units;
    endResetModel();
}

// Sends no signal. A name given before setProduct spares that method its own read.
void NoteLinesModel::setProductName(qint32 code, const QString &name)
{
    m_names.insert(code, name);
}

void NoteLinesModel::setReadOnly(bool readOnly)
{
    // The reset makes views ask for the cell flags again, which depend on m_readOnly.
    beginResetModel();
    m_readOnly = readOnly;
    endResetModel();
}

double NoteLinesModel::total() const
{
    double t = 0;
    for (const NoteLine &l : m_lines)
        t += l.sum;
    return std::round(t * 100) / 100;
}

double NoteLinesModel::vatTotal() const
{
    // Lines without a rate add nothing. The sum is rounded once, after adding.
    double t = 0;
    for (const NoteLine &l : m_lines)
        if (l.vat)
            t += vatIncluded(l.sum, *l.vat);
    return std::round(t * 100) / 100;
}

int NoteLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int NoteLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NoteLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Product:
        return QStringLiteral("Продукт");
    case Quantity:
        return QStringLiteral("Количество");
    case UnitColumn:
        return QStringLiteral("Ед.изм.");
    case Price:
        return QStringLiteral("Цена за 1 ед.");
    case Sum:
        return QStringLiteral("Сумма");
    case Vat:
        return QStringLiteral("НДС, %");
    }
    return {};
}

QVariant NoteLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const NoteLine &l = m_lines[index.row()];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Product || index.column() == UnitColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                         : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == KeyRole) {
        if (index.column() == Product)
            return l.product;
        if (index.column() == UnitColumn)
            return l.unit ? QVariant(*l.unit) : QVariant();
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Product:
        // No product shows as an empty cell, while a code without a known name shows the code
        // itself, so a lost product stays visible.
        if (l.product <= 0)
            return QString();
        return m_names.contains(l.product) ? m_names.value(l.product)
                                           : QStringLiteral("[нет продукта с кодом %1]").arg(l.product);
    case Quantity:
        // A 0 is hidden in the table but given to an editor, as it is for the price and the sum.
        return l.quantity == 0 && role == Qt::DisplayRole ? QString() : quantityText(l.quantity);
    case UnitColumn:
        // A unit ID that is not in the list shows as empty, though KeyRole still returns it.
        for (const Unit &u : m_units)
            if (l.unit && u.id == *l.unit)
                return u.name;
        return QString();
    case Price:
        return l.price == 0 && role == Qt::DisplayRole ? QString() : priceText(l.price);
    case Sum:
        return l.sum == 0 && role == Qt::DisplayRole ? QString() : moneyText(l.sum);
    case Vat:
        // Here 0 is shown, since a rate of 0 differs from no rate.
        return l.vat ? quantityText(*l.vat) : QString();
    }
    return {};
}

Qt::ItemFlags NoteLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

void NoteLinesModel::tell(const QString &text)
{
    if (refuse)
        refuse(text);
}

// With the run hook set, a failure comes back as false. Without it, an exception from the work
// reaches the caller, and true means the work was finished.
bool NoteLinesModel::attempt(const std::function<void()> &work)
{
    if (run)
        return run(work);
    work();
    return true;
}

bool NoteLinesModel::write(int row, const NoteLine &line)
{
    // Stored first: on failure m_lines keeps the old line and the view goes on showing it.
    const bool ok = attempt([&] { writeLine(m_ctx, m_note, line); });
    if (!ok)
        return false;
    m_lines[row] = line;
    // The whole row is announced, because one edit can change several cells, such as the price and
    // the sum.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

bool NoteLinesModel::setProduct(int row, qint32 code)
{
    if (row < 0 || row >= m_lines.size() || m_readOnly)
        return false;
    NoteLine l = m_lines[row];
    l.product = code;
    // A unit already chosen is kept. The result of this attempt is not needed: if the read fails,
    // the line is written without a unit.
    if (!l.unit) {
        bool found = false;
        attempt([&] {
            // The unit its price rows are in, when they agree on one the units table has.
            const QList<products::PriceRecord> rows = products::priceRowsOf(m_ctx, code);
            // Price rows in units 2 and 2 give unit 2, while 2 and 3 give none. A first row
            // without a unit also ends in false, so rows[0].unit holds a value wherever it is read
            // below.
            bool same = !rows.isEmpty() && rows[0].unit;
            for (const products::PriceRecord &r : rows)
                same = same && r.unit == rows[0].unit;
            if (same)
                for (const Unit &u : m_units)
                    if (u.id == *rows[0].unit)
                        found = true;
            if (found)
                l.unit = rows[0].unit;
        });
    }
    // If the name cannot be read the product is still written, and its cell shows the code.
    if (!m_names.contains(code))
        attempt([&] { m_names.insert(productNames(m_ctx, {code})); });
    return write(row, l);
}

bool NoteLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_readOnly || index.row() >= m_lines.size())
        return false;
    const int row = index.row();
    NoteLine l = m_lines[row];
    switch (index.column()) {
    case Product:
        return value.toInt() > 0 && setProduct(row, value.toInt());
    case UnitColumn:
        if (value.isNull())
            l.unit.reset();
        else
            l.unit = value.toInt();
        return write(row, l);
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    // Indexed by column, so the order must follow the Column enum. The empty entries belong to
    // Product and UnitColumn, which have returned above.
    static const QString what[] = {QString(),
                                   QStringLiteral("Количество"),
                                   QString(),
                                   QStringLiteral("Цена"),
                                   QStringLiteral("Сумма"),
                                   QStringLiteral("НДС")};
    if (const auto error = products::entryError(what[index.column()], text, products::EntryKind::Price, kEnterNumber)) {
        tell(*error);
        return false;
    }
    // An emptied cell counts as 0; for VAT it clears the rate instead.
    const double number = text.isEmpty() ? 0 : platform::parseUserNumber(text).value;
    switch (index.column()) {
    case Quantity:
        l.quantity = number;
        // The price leads: at 45.50 a quantity changed from 2 to 3 takes the sum from 91 to
        // 136.50. Only when there is no price is it worked out from a sum already typed.
        if (l.price > 0)
            l.sum = lineSum(l.quantity, l.price);
        else if (l.sum > 0)
            l.price = linePrice(l.quantity, l.sum);
        break;
    case Price:
        // The sum always follows a typed price, replacing one typed earlier.
        l.price = number;
        l.sum = lineSum(l.quantity, l.price);
        break;
    case Sum:
        // Rounded to two decimals before the price is derived, so the price matches the sum that
        // is stored: 99.999 becomes 100.
        l.sum = std::round(number * 100) / 100;
        l.price = linePrice(l.quantity, l.sum);
        break;
    case Vat:
        if (text.isEmpty()) {
            // Refused before write(), so the line keeps its former rate.
            l.vat.reset();
        } else if (number >= 100) {
            tell(QStringLiteral("НДС \"%1\" должен быть меньше 100").arg(text));
            return false;
        } else {
            l.vat = number;
        }
        break;
    }
    return write(row, l);
}

int NoteLinesModel::appendLine()
{
    if (m_readOnly)
        return -1;
    NoteLine l;
    bool ok = attempt([&] {
        // A new note has no ID until its first line. The ID is kept even if adding the line then
        // fails, so another try does not ask for a second note.
        if (m_note == 0 && noteId)
            m_note = noteId();
        l.id = addLine(m_ctx, m_note, l);
    });
    if (!ok || l.id == 0)
        return -1;
    // The row is announced only now, when the line has its ID from the base, so views never see a
    // line that is not stored.
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.append(l);
    endInsertRows();
    return row;
}

bool NoteLinesModel::removeLineAt(int row)
{
    if (m_readOnly || row < 0 || row >= m_lines.size())
        return false;
    // Removed from the base first; if that fails the row stays in the table.
    if (!attempt([&] { removeLine(m_ctx, m_note, m_lines[row].id); }))
        return false;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    return true;
}

} // namespace deliveries
