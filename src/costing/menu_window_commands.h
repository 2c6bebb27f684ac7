#pragma once
// The menu window's costing and export commands as the program runs them.
#include "menu/menu_commands.h"

namespace costing {

// The menu export, the costing cards of the selection and of all dishes, the price correction and «PDF»
// (menu::MenuCommands). The requirement and re-costing hooks open windows; whoever has the widgets adds
// them (src/app/windows.cpp).
menu::MenuCommands menuWindowCommands();

} // namespace costing
