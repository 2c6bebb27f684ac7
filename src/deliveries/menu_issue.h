#pragma once
// «Списать» of the requirement dialog: the requirement's quantities leave the stock on the menu's date for
// its point of sale and variant. An earlier issue of the same menu is replaced only after a question.
#include "costing/requirement_dialog.h"

#include <QtGlobal>

namespace startup {
class AppContext;
}

namespace deliveries {

// Issues the requirement for the point of sale `pointOfSale` (its key): asks before replacing an earlier
// issue of that menu (No changes nothing) and says what was issued.
void issueRequirement(startup::AppContext &ctx, qint32 pointOfSale, const costing::RequirementIssue &issue);

// "Меню на 05.12.2026 для "Столовая" (Основное) списано со склада, продуктов: 2".
QString issuedMessage(const costing::RequirementIssue &issue, int products);

} // namespace deliveries
