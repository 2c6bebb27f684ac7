#pragma once

class QMainWindow;

namespace startup {

// The access keys of the active child window come before those of the main menu: where a child window has
// a label or a button with the same letter as a main-menu title (Alt+Б is "&Блюда" in the menu window and
// "&Базы" in the main menu), the key always acts in the child window, as a key of a form does. A letter
// the active child does not use opens the main menu as before.
void preferChildMnemonics(QMainWindow &mainWindow);

} // namespace startup
