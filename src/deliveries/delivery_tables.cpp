/*
 * Gives the deliveries code its table names from the configured paths, and lets it stop with a
 * readable error when a table is missing.
 */
#include "deliveries/delivery_tables.h"

#include "data/connection_registry.h"
#include "deliveries/delivery_error.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

namespace deliveries {

QString notesTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tbNakl;
}

QString linesTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tbNaklLines;
}

QString movesTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tbStock;
}

void requireTable(startup::AppContext &ctx, const QString &table)
{
    // tableExists() is given no connection, so the one to look in has to be selected first.
    ctx.registry.select(products::kCalcConnection);
    if (!ctx.registry.tableExists(table))
        throw DeliveryError(QStringLiteral("В базе нет таблицы \"%1\": накладные и остатки недоступны. "
                                           "Откройте папку данных с правом записи, чтобы программа её создала.")
                                .arg(table));
}

} // namespace deliveries
