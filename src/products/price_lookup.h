#pragma once
// The price, markup and unit lookups (modules Продукты and Един_Измерения). Both leave connection 1
// current with the result of their last query; a caller holding a cursor there opens it again.
#include <QtGlobal>

namespace startup {
class AppContext;
}

namespace products {

// The sale price of a product for one unit of the recipe's mass:
// purchase price -> own markup (bNac) -> point-of-sale markup (lngKodReal) -> unit coefficient (bEdI)
// -> global markup. 0 when the product has not exactly one matching price row (lngKodSel 0: any supplier).
// Throws SettingTypeError when the global markup setting is not a number, BadValueError for a stored
// value that is not a number, data::EngineError for engine failures.
double Prod_Price(startup::AppContext &ctx, qint32 lngKodSel, qint32 lngKodProd, bool bNac, qint32 lngKodReal,
                  bool bEdI);

// Koef of the unit with that ID; 1 when not exactly one unit has it or its Koef is null.
double EdI_Koef(startup::AppContext &ctx, qint32 lngKodEdI);

} // namespace products
