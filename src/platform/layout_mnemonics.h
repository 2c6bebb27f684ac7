#pragma once
// Access keys on a Latin layout: with the layouts us,ru and us active, the key that carries Н in the Russian
// layout (Y) gives Alt+Y, which no Russian access key ("&Нет") answers. An application event filter reads
// such a key also as the Russian letter on it, as users of Cyrillic desktops expect.
class QKeyEvent;

namespace platform {

// Installs the filter on the application once (later calls do nothing). A key acts as the Russian letter
// on it only where the Latin letter is nobody's access key: Alt+letter for the buttons, labels, tabs and
// menu-bar titles of the active window (in a multiple-document window its active child's before the menu
// bar's), the letter alone in an open menu and in a message box.
void installLayoutMnemonics();

// The Russian letter (as a Qt key code) on the key of the event when it gave a Latin letter: by its scan
// code on X11 and Wayland, else by the US layout's letter; 0 for any other key.
int russianLetterOf(const QKeyEvent &event);

} // namespace platform
