/*
 * Keeps the markup rules of the current product in memory for a table view and turns edits into
 * database writes. load() fills m_rules and m_base together, and data() works out the sale price
 * from both, so no price is kept per row. setData() does not change the cell in place: it stores
 * the edit and calls load() again, so the grid shows what the database holds. Rows from addRow()
 * have a null id and live only in m_rules until a point of sale is stored for them; load() drops
 * them too.
 */
#include "products/markup_rules_model.h"

#include "startup/app_context.h"

namespace products {

// Both ctx and host are held by reference and must outlive the model.
MarkupRulesModel::MarkupRulesModel(startup::AppContext &ctx, ProductGridHost &host,
                                   std::function<std::optional<qint32>()> selectedSupplier, QObject *parent)
    : QAbstractTableModel(parent), m_ctx(ctx), m_host(host), m_selectedSupplier(std::move(selectedSupplier))
{
}

const QList<GridColumn> &MarkupRulesModel::columns()
{
    // The order must match ruleColumn, because data() and setData() choose by those numbers.
    static const QList<GridColumn> list{{"nam01", QStringLiteral("Место реализации"), 150, true},
                                        {"nac01", QStringLiteral("Наценка, %"), 50, true},
                                        {"prc01", QStringLiteral("Цена"), 50, true}};
    return list;
}

void MarkupRulesModel::load()
{
    const qint32 code = m_host.currentCode();
    const std::optional<qint32> supplier = m_selectedSupplier();
    // Only the price list fills this grid: a product without a listed delivery shows no rules.
    if (code == 0 || !supplier) {
        clear();
        return;
    }
    // Both reads come before the reset begins, so a read that throws leaves the old rows in place
    // and no reset half done.
    const double base = markupBase(m_ctx, *supplier, code);
    const QList<MarkupRule> rules = readMarkupRules(m_ctx, code);
    beginResetModel();
    m_base = base;
    m_rules = rules;
    endResetModel();
}

void MarkupRulesModel::clear()
{
    beginResetModel();
    m_rules.clear();
    endResetModel();
}

int MarkupRulesModel::addRow()
{
    const int row = int(m_rules.size());
    beginInsertRows({}, row, row);
    m_rules.append(MarkupRule());
    endInsertRows();
    return row;
}

void MarkupRulesModel::dropNewRows()
{
    // Runs from the last row to the first, so a removal does not shift rows still to be checked.
    for (int row = int(m_rules.size()) - 1; row >= 0; --row) {
        if (!m_rules.at(row).id.isNull())
            continue;
        beginRemoveRows({}, row, row);
        m_rules.removeAt(row);
        endRemoveRows();
    }
}

const MarkupRule *MarkupRulesModel::rule(int row) const
{
    return row >= 0 && row < m_rules.size() ? &m_rules.at(row) : nullptr;
}

int MarkupRulesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rules.size());
}

int MarkupRulesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant MarkupRulesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rules.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const MarkupRule &r = m_rules.at(index.row());
    const bool edit = role == Qt::EditRole;
    switch (index.column()) {
    case ruleColumn::Point:
        // Editing works with the point's key, which is also what setData() expects; the name is
        // for display.
        return edit ? QVariant(r.point) : QVariant(r.pointName);
    case ruleColumn::Markup:
        return edit ? editedNumber(r.markup) : shownNumber(r.markup);
    // With a base of 200 and a markup of 15 this shows 200 x 115 / 100 = 230; a stored rule
    // without a markup shows the base.
    case ruleColumn::Price:
        // A row not stored yet has no price; a figure, so its editor offers it as shown.
        return r.id.isNull() ? QString() : shownNumber(salePrice(m_base, r.markup));
    default:
        return {};
    }
}

QVariant MarkupRulesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns().size())
        return {};
    if (role == Qt::DisplayRole)
        return columns().at(section).header;
    if (role == ColumnKeyRole)
        return QString::fromLatin1(columns().at(section).key);
    return {};
}

Qt::ItemFlags MarkupRulesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool MarkupRulesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rules.size())
        return false;
    bool written = false;
    startup::Problems met;
    // The rule is stored, or another copy changed it meanwhile (said); either way the rules are read again.
    const auto store = [&](const std::function<void()> &write) {
        if (const std::optional<startup::Problem> changed = writeShownRow(write))
            met << *changed;
        else
            written = true;
        load();
    };
    met += editStep([&] {
        if (!m_host.holdProduct())
            return;
        const qint32 code = m_host.currentCode();
        // Copied, because store() reloads m_rules and r is still read afterwards for the status
        // text.
        const MarkupRule r = m_rules.at(index.row());
        if (index.column() == ruleColumn::Point) {
            const qint32 picked = value.toInt();
            // A null markup makes storeMarkupRule write the picked point instead of Nac; with
            // r.point 0 it adds a new rule.
            store([&] { storeMarkupRule(m_ctx, code, r.point, std::nullopt, picked); });
            // m_rules has been read again by now, so the name and markup come from the stored
            // rule.
            if (written)
                for (const MarkupRule &rule : std::as_const(m_rules))
                    if (rule.point == picked)
                        m_ctx.showStatus(QStringLiteral("Правило наценки сохранено: «%1»").arg(rule.pointName) +
                                             (rule.markup
                                                  ? QStringLiteral(", наценка %1 %").arg(shownNumber(rule.markup))
                                                  : QString()),
                                         QString());
            return;
        }
        const platform::UserNumber n = enteredNumber(value);
        // Text that is not a number ends the edit with nothing stored; only the markup column lets
        // an empty entry through.
        if (!n.ok() && !(n.error == platform::UserNumberError::Empty && index.column() == ruleColumn::Markup))
            return;
        double markup = n.ok() ? n.value : 0.0; // an empty markup is 0
        if (index.column() == ruleColumn::Price) {
            const std::optional<qint32> supplier = m_selectedSupplier();
            // A price of 230 over a base of 200 becomes (230 - 200) / 200 x 100 = 15; a base of 0
            // gives no markup and is reported below.
            const auto converted = markupForPrice(n.value, markupBase(m_ctx, supplier.value_or(0), code));
            if (!converted) {
                met << startup::Problem::warning(
                    QStringLiteral("Цену нельзя пересчитать в наценку: базовая цена равна нулю") + QLatin1Char('\n') +
                        QStringLiteral("Выберите в списке цен поставку с ценой или введите наценку"),
                    kProductsCaption);
                return;
            }
            markup = *converted;
        }
        // Without a point, storeMarkupRule would add a record that has a markup but no point of
        // sale.
        if (r.point == 0) {
            met << startup::Problem::note(QStringLiteral("Ошибка определения точки реализации"));
            return;
        }
        store([&] { storeMarkupRule(m_ctx, code, r.point, markup, 0); });
        if (written)
            m_ctx.showStatus(QStringLiteral("Наценка для «%1» сохранена: %2 %").arg(r.pointName, shownNumber(markup)),
                             QString());
    });
    // Sent once, after the write and the reload, so listeners find the model settled.
    if (!met.isEmpty())
        emit problemsMet(met);
    return written;
}

} // namespace products
