#pragma once
// Shared helpers that act on the focused control (module Base_Func_NV).

namespace startup {

// Selects the whole text of the focused control when it is a single-line or multi-line text box.
void selectAllText();

} // namespace startup
