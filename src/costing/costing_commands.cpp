// The two costing commands whose callers (the menu window's hooks and the batch commands) take the number of
// cards written: they show the problems of the cards through the context's dialogs, as those front ends
// would. Everything else of the costing core returns its problems (exportCostingCards and the rest).
#include "costing/costing_card.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

namespace costing {

namespace {
int shown(const startup::AppContext &ctx, const WrittenWorkbooks &written)
{
    startup::showProblems(ctx.dialogs, written.problems);
    return written.count;
}
} // namespace

int writeCostingCards(startup::AppContext &ctx, int variant, int dishId, const QDate &menuDate)
{
    return shown(ctx, exportCostingCards(ctx, variant, dishId, menuDate));
}

int writeAllCostingCards(startup::AppContext &ctx, const QDate &menuDate)
{
    return shown(ctx, exportAllCostingCards(ctx, menuDate));
}

} // namespace costing
