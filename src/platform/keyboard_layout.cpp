/*
 * Finds the Russian letter of a key in one constant table, searched either by US-layout Qt key or
 * by X key code. russianLetterOf in layout_mnemonics.cpp combines the two, preferring the scan
 * code and falling back to the Latin key.
 */
#include "platform/keyboard_layout.h"

#include <Qt>
#include <array>

namespace platform {

namespace {

struct LetterKey {
    int latin;        // Qt key of the US layout
    quint32 scanCode; // X keyboard code
    char16_t russian; // upper-case letter of the Russian layout
};

// No Latin key or scan code occurs twice, so the first match is the only one. The size must follow
// the rows: a larger one would leave zero-filled entries.
constexpr std::array<LetterKey, 33> kLetterKeys{{
    {Qt::Key_Q, 24, u'Й'},         {Qt::Key_W, 25, u'Ц'},           {Qt::Key_E, 26, u'У'},
    {Qt::Key_R, 27, u'К'},         {Qt::Key_T, 28, u'Е'},           {Qt::Key_Y, 29, u'Н'},
    {Qt::Key_U, 30, u'Г'},         {Qt::Key_I, 31, u'Ш'},           {Qt::Key_O, 32, u'Щ'},
    {Qt::Key_P, 33, u'З'},         {Qt::Key_BracketLeft, 34, u'Х'}, {Qt::Key_BracketRight, 35, u'Ъ'},
    {Qt::Key_A, 38, u'Ф'},         {Qt::Key_S, 39, u'Ы'},           {Qt::Key_D, 40, u'В'},
    {Qt::Key_F, 41, u'А'},         {Qt::Key_G, 42, u'П'},           {Qt::Key_H, 43, u'Р'},
    {Qt::Key_J, 44, u'О'},         {Qt::Key_K, 45, u'Л'},           {Qt::Key_L, 46, u'Д'},
    {Qt::Key_Semicolon, 47, u'Ж'}, {Qt::Key_Apostrophe, 48, u'Э'},  {Qt::Key_QuoteLeft, 49, u'Ё'},
    {Qt::Key_Z, 52, u'Я'},         {Qt::Key_X, 53, u'Ч'},           {Qt::Key_C, 54, u'С'},
    {Qt::Key_V, 55, u'М'},         {Qt::Key_B, 56, u'И'},           {Qt::Key_N, 57, u'Т'},
    {Qt::Key_M, 58, u'Ь'},         {Qt::Key_Comma, 59, u'Б'},       {Qt::Key_Period, 60, u'Ю'},
}};

} // namespace

int russianLetterOnLatinKey(int latinKey)
{
    for (const LetterKey &k : kLetterKeys)
        if (k.latin == latinKey)
            return k.russian;
    // No row holds a zero letter, so callers can test the result as a condition.
    return 0;
}

int russianLetterOnScanCode(quint32 scanCode)
{
    // On a German layout the key with code 29 reports Qt::Key_Z; this search gives Н, the Latin
    // one Я.
    for (const LetterKey &k : kLetterKeys)
        if (k.scanCode == scanCode)
            return k.russian;
    return 0;
}

} // namespace platform
