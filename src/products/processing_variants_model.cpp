/*
 * Presents the processing rows of the shown product as a two-column table and stores edits cell by
 * cell. load takes a copy of the rows and the display mode, and painting works from that copy
 * alone. setData holds the product, writes through ProcessingVariants, and then either patches the
 * name in the copy or loads everything again after a retention. Problems are gathered during the
 * edit and sent in one signal at its end.
 */
#include "products/processing_variants_model.h"

#include "startup/app_context.h"

namespace products {

ProcessingVariantsModel::ProcessingVariantsModel(startup::AppContext &ctx, ProductGridHost &host, QObject *parent)
    : QAbstractTableModel(parent), m_ctx(ctx), m_host(host), m_variants(ctx)
{
}

QList<GridColumn> ProcessingVariantsModel::columns(RetentionMode headerMode)
{
    return {{"nam01", QStringLiteral("Обработка"), 150, true}, {"pot01", retentionHeader(headerMode), 50, true}};
}

// The heading has its own mode, apart from m_mode, so load does not change the heading when the
// setting has changed.
void ProcessingVariantsModel::setHeaderMode(RetentionMode mode)
{
    m_headerMode = mode;
    emit headerDataChanged(Qt::Horizontal, 1, 1);
}

void ProcessingVariantsModel::load()
{
    // Both reads come before beginResetModel: if one throws, the old rows stay and no reset is
    // left open.
    const RetentionMode mode = retentionMode(m_ctx.settings);
    ProcessingView view = m_variants.read();
    beginResetModel();
    m_mode = mode;
    m_view = std::move(view);
    endResetModel();
}

void ProcessingVariantsModel::clear()
{
    beginResetModel();
    m_view = {};
    endResetModel();
}

int ProcessingVariantsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_view.rows.size());
}

int ProcessingVariantsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ProcessingVariantsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_view.rows.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const ProcessingVariant &v = m_view.rows[size_t(index.row())];
    if (index.column() == 0)
        return v.name;
    // In percent the stored value itself; as an output a figure made from it, offered as shown.
    if (role == Qt::EditRole && m_mode == RetentionMode::Percent)
        return editedNumber(v.retention);
    return retentionText(v.retention, m_mode);
}

QVariant ProcessingVariantsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QList<GridColumn> list = columns(m_headerMode);
    if (orientation != Qt::Horizontal || section < 0 || section >= list.size())
        return {};
    if (role == Qt::DisplayRole)
        return list.at(section).header;
    if (role == ColumnKeyRole)
        return QString::fromLatin1(list.at(section).key);
    return {};
}

Qt::ItemFlags ProcessingVariantsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    // Every retention can be edited, but a name only when it is stored in a slot; month names and
    // the standard label are made up by read.
    if (index.column() == 1 || (!m_view.seasonal && !m_view.standardOnly))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ProcessingVariantsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || size_t(index.row()) >= m_view.rows.size() ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool written = false;
    startup::Problems met;
    // Another copy changed the product meanwhile: said, and the card shows it as it is now.
    const auto store = [&](const std::function<void()> &write) {
        // A returned problem means the edit counts as not stored, so the callers below leave the
        // copy of the rows alone.
        if (const std::optional<startup::Problem> changed = writeShownRow(write)) {
            met << *changed;
            m_host.showProductAgain();
            return false;
        }
        return true;
    };
    met += editStep([&] {
        // If the host does not grant the product, nothing is written and setData returns false.
        if (!m_host.holdProduct())
            return;
        const int slot = m_view.rows[size_t(index.row())].slot;
        if (index.column() == 0) {
            const QString name = value.toString().trimmed();
            // An empty name is how deleteVariant frees a slot, so storing one here would make the
            // variant vanish from the list.
            if (name.isEmpty())
                return;
            written = store([&] { m_variants.storeName(slot, name); });
            if (written) {
                m_view.rows[size_t(index.row())].name = name;
                emit dataChanged(index, index);
            }
            return;
        }
        // The mode as it is now: the costing settings may have changed it since the rows were read.
        m_mode = retentionMode(m_ctx.settings);
        const platform::UserNumber n = enteredNumber(value);
        // An entry that is not a number above zero is dropped without a problem being reported;
        // the cell keeps its old value.
        if (!n.ok() || n.value <= 0)
            return;
        // In output mode an entry of 125 is stored as 100 / 125 * 100 = 80 percent.
        const double stored = m_mode == RetentionMode::Percent ? n.value : 100.0 / n.value * 100.0;
        written = store([&] { m_variants.storeRetention(slot, stored); });
        if (written) {
            // The row number is saved first because load resets the model, after which the index
            // must not be used.
            const int row = index.row();
            load();
            emit retentionStored(row);
        }
    });
    // Sent only after the edit step has ended, so listeners run outside it and get its problems
    // together.
    if (!met.isEmpty())
        emit problemsMet(met);
    return written;
}

} // namespace products
