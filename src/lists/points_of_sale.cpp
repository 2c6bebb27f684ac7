#include "lists/points_of_sale.h"

#include "data/connection_registry.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

namespace lists {

namespace {

// IDs are compared as whole numbers, whatever integer type an engine gives them in.
QVariant idValue(const QVariant &id)
{
    bool ok = false;
    const qlonglong value = id.toLongLong(&ok);
    return id.isNull() || !ok ? id : QVariant(value);
}

PointOfSale currentRow(data::ConnectionRegistry &reg)
{
    PointOfSale point;
    point.id = idValue(reg.field(products::outlet::ID));
    point.name = reg.field(products::outlet::Name);
    return point;
}

// Whether the current record is that point of sale: the same ID, and for a row without one, the same name.
bool isCurrent(data::ConnectionRegistry &reg, const PointOfSale &point)
{
    const PointOfSale now = currentRow(reg);
    if (now.id.isNull() != point.id.isNull())
        return false;
    if (!now.id.isNull())
        return now.id == idValue(point.id);
    return now.name == point.name;
}

} // namespace

void PointsOfSale::openTable()
{
    products::openWholeTable(m_ctx, products::kCalcConnection, products::pointsOfSaleTable(m_ctx));
}

QList<PointOfSale> PointsOfSale::rows()
{
    openTable();
    data::ConnectionRegistry &reg = m_ctx.registry;
    QList<PointOfSale> result;
    const int count = reg.recordCount();
    for (int i = 0; i < count; ++i) {
        PointOfSale point = currentRow(reg);
        point.position = i;
        result.append(point);
        reg.moveNext();
    }
    return result;
}

QStringList PointsOfSale::names()
{
    QStringList result;
    for (const PointOfSale &point : rows())
        result.append(point.shownName());
    return result;
}

void PointsOfSale::goTo(const PointOfSale &point)
{
    openTable();
    data::ConnectionRegistry &reg = m_ctx.registry;
    // The list may be older than the table (another window or workstation changed it): the row is looked
    // for by its ID when its position no longer holds it, and a row that is gone is never replaced by another.
    if (point.position >= 0 && point.position < reg.recordCount()) {
        reg.goTo(point.position + 1, 1);
        if (isCurrent(reg, point))
            return;
    }
    if (!point.id.isNull()) {
        reg.requireQuery(products::selectAllSql(products::pointsOfSaleTable(m_ctx)) + QStringLiteral(" WHERE ") +
                             data::quoteName(products::outlet::ID) + QStringLiteral(" = ?"),
                         {idValue(point.id)});
        if (reg.recordCount() > 0)
            return;
    }
    throw data::EngineError(data::kNoCurrentRecord, kPointOfSaleGone);
}

void PointsOfSale::rename(const PointOfSale &point, const QString &name)
{
    goTo(point);
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.edit();
    reg.setField(products::outlet::Name, name);
    reg.update();
}

void PointsOfSale::remove(const PointOfSale &point)
{
    goTo(point);
    m_ctx.registry.deleteRecord();
}

PointOfSale PointsOfSale::add(const QString &name)
{
    products::openTableForAdding(m_ctx, products::kCalcConnection, products::pointsOfSaleTable(m_ctx));
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.addNew();
    reg.setField(products::outlet::Name, name);
    reg.update();
    // The result held no row but the new one.
    reg.moveLast();
    return currentRow(reg);
}

} // namespace lists
