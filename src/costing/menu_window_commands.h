#pragma once
// The menu window's costing and export commands as the program runs them: each calls the costing core and
// shows what it returns.
#include "costing/price_correction.h"
#include "menu/menu_commands.h"

#include <functional>

namespace startup {
class AppContext;
}

namespace costing {

// The menu export, the costing cards of the selection and of all dishes, the price correction and «PDF»
// (menu::MenuCommands). The requirement and re-costing hooks open windows; whoever has the widgets adds
// them (src/app/windows.cpp).
menu::MenuCommands menuWindowCommands();

// «PDF»: runs the export command, shows «Печать в PDF: …» in the status bar while LibreOffice prints its
// workbooks in the background, then the PDFs written (or why none was) and what the printing met.
void printAsPdf(startup::AppContext &ctx, const std::function<void()> &command);

// The price correction of dish `dishId` of variant `variant`: asks for the price through ctx.dialogs (the
// current price with two decimals as the default answer), sets the dish's extra markup and shows what the
// correction has to say.
CorrectionResult correctPrice(startup::AppContext &ctx, int variant, int dishId);

} // namespace costing
