/*
 * Reads and edits the points-of-sale table through the registry's current record set. Each public
 * operation reopens the whole table first, directly or through goToRow, so it does not depend on
 * the connection or query that another part of the program left selected. List indexes start at 0
 * and table positions at 1; goToRow converts between them and refuses an index outside the table.
 */
#include "lists/points_of_sale.h"

#include "data/connection_registry.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

namespace lists {

void PointsOfSale::Activate_Base()
{
    products::openWholeTable(m_ctx, products::kCalcConnection, products::pointsOfSaleTable(m_ctx));
}

QStringList PointsOfSale::names()
{
    Activate_Base();
    data::ConnectionRegistry &reg = m_ctx.registry;
    QStringList result;
    const int count = reg.BD_Count();
    for (int i = 0; i < count; ++i) {
        const QVariant name = reg.BD_Field(products::outlet::Name);
        result.append(name.isNull() ? kNoName : name.toString());
        reg.BD_MoveNext();
    }
    return result;
}

void PointsOfSale::goToRow(int index)
{
    Activate_Base();
    data::ConnectionRegistry &reg = m_ctx.registry;
    // The list may be older than the table (another window changed it): never touch a row that is not there.
    if (index < 0 || index >= reg.BD_Count())
        throw data::EngineError(data::kNoCurrentRecord,
                                QStringLiteral("Точка реализации отсутствует в базе. Откройте список заново."));
    // The check above leaves index 0 to count - 1, so item 0 goes to position 1 and the last item
    // to position count.
    reg.BD_GoTo(index + 1, 1);
}

void PointsOfSale::rename(int index, const QString &name)
{
    goToRow(index);
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.BD_Edit();
    reg.BD_SetField(products::outlet::Name, name);
    reg.BD_Update();
}

void PointsOfSale::remove(int index)
{
    goToRow(index);
    m_ctx.registry.BD_Delete();
}

void PointsOfSale::add(const QString &name)
{
    Activate_Base();
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.BD_AddNew();
    reg.BD_SetField(products::outlet::Name, name);
    reg.BD_Update();
}

} // namespace lists
