#include "costing/menu_window_commands.h"

#include "costing/costing_card.h"
#include "costing/export_pdf.h"
#include "costing/menu_export.h"
#include "costing/price_correction.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

namespace costing {

menu::MenuCommands menuWindowCommands()
{
    menu::MenuCommands commands;
    commands.exportMenu = [](startup::AppContext &c, const QDate &date) { Preview_Menu(c, date); };
    commands.costingOfSelection = [](startup::AppContext &c, int variant, int dishId, const QDate &date) {
        Calc_Prev(c, variant, dishId, date);
    };
    commands.costingOfAll = [](startup::AppContext &c, const QDate &date) { Calc_Prev_All(c, date); };
    commands.correctPrice = [](startup::AppContext &c, int variant, int dishId) {
        return CorPrice(c, variant, dishId) == CorrectionResult::Changed;
    };
    commands.asPdf = [](startup::AppContext &c, const std::function<void()> &command) {
        startup::showProblems(c.dialogs, exportAsPdf(c, command).problems);
    };
    return commands;
}

} // namespace costing
