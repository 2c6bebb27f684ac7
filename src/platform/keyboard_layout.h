#pragma once
// The letters of the standard Russian keyboard layout (ЙЦУКЕН) by the key they are on, so that a key
// pressed while a Latin layout is active can be read as the Russian letter on the same key.
#include <QtGlobal>

namespace platform {

// The Russian letter (upper case, as a Qt key code: its Unicode value) on the key that gives the Qt key
// `latinKey` in the US layout (Qt::Key_Y → Н, Qt::Key_Comma → Б, Qt::Key_QuoteLeft → Ё); 0 for any other.
int russianLetterOnLatinKey(int latinKey);

// The same by the key's X keyboard code (the native scan code Qt reports on X11 and Wayland: the evdev
// code + 8), whatever Latin layout is active; 0 for a code of no letter key.
int russianLetterOnScanCode(quint32 scanCode);

} // namespace platform
