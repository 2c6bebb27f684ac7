#pragma once
// Small helpers several windows share (modules Base_Func_NV and Function).
#include "startup/conversion_error.h"

#include <QString>
#include <QVariant>

namespace startup {

class SettingsStore;

// The sum of the parts of a text split at every "/" and "\" (an output written as 150/50 is 200).
// Each part is a decimal in the user's number format, surrounding spaces allowed; an empty text is 0.
// Throws ConversionError for an empty part or one that is not a number.
double sumOfParts(const QString &text);

// The month's name (1 .. 12, a number or a text that reads as one), nominative or genitive, with an
// upper-case first letter when capitalise is set; any other month gives an empty text.
QString monthName(const QVariant &month, bool capitalise, bool genitive);

// Whether a numeric entry box accepts the key: control codes below 27, the digits and the comma.
bool isDigitKey(int keyCode);

// The global markup in percent: Calc\GlobalNac, default "0", empty reads as 0.
// Throws SettingTypeError naming Calc\GlobalNac when the value is not a number.
double globalMarkup(const SettingsStore &settings);

} // namespace startup
