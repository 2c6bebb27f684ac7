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
    commands.costingOfSelection = [](startup::AppContext &c, const QString &key, const QDate &date) {
        Calc_Prev(c, key, date);
    };
    commands.costingOfAll = [](startup::AppContext &c, const QStringList &keys, const QDate &date) {
        Calc_Prev_All(c, keys, date);
    };
    commands.correctPrice = [](startup::AppContext &c, const QString &key) {
        return CorPrice(c, key) == CorrectionResult::Changed;
    };
    commands.asPdf = [](startup::AppContext &c, const std::function<void()> &command) {
        startup::showProblems(c.dialogs, exportAsPdf(c, command).problems);
    };
    return commands;
}

} // namespace costing
