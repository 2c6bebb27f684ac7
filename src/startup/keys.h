#pragma once
// Tree-node keys (module Индексы): a three-letter prefix followed by groups of four digits.
#include "startup/conversion_error.h"

#include <QString>
#include <QtGlobal>

namespace startup {

// The decimal text of n padded with zeros to four characters. Throws ConversionError («Невозможно
// обработать данное число: …») for a text longer than four characters; callers pass 0 .. 9999.
QString fourDigits(int n);
// The number in the four characters after the prefix; an empty key or "0" gives 0.
// Throws ConversionError when they are missing or not a number.
qint16 firstKeyGroup(const QString &key);
// The number in the last four characters; an empty key gives 0. Throws ConversionError.
qint16 lastKeyGroup(const QString &key);
// The first four-digit group after the prefix as a 32-bit number, with no special case for an empty
// key or "0". Throws ConversionError.
qint32 keyIndex(const QString &key);

} // namespace startup
