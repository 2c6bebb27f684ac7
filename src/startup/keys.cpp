/*
 * Pads numbers to four-digit key groups and reads such groups back. The three readers cut a group
 * out of the key by position, pass it to one shared parser that rejects blank or non-numeric text,
 * then check the range before narrowing. A failed check throws ConversionError.
 */
#include "startup/keys.h"

#include "startup/settings_store.h"

#include <cmath>
#include <limits>

namespace startup {

namespace {

// A four-character group as a whole number, rounded as the platform's integer conversion rounds
// (halves to even); anything else is a conversion error naming the key.
double groupValue(const QString &group, const QString &key)
{
    const auto v = SettingsStore::toDouble(group);
    if (group.trimmed().isEmpty() || !v || !std::isfinite(*v))
        throw ConversionError(QStringLiteral("Неверный ключ: \"%1\"").arg(key));
    // In the default rounding mode 12.5 gives 12 and 13.5 gives 14.
    return std::nearbyint(*v);
}

qint16 toInt16(double v, const QString &key)
{
    // Tested before the cast, since converting an out-of-range double to an integer is undefined
    // behaviour.
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw ConversionError(QStringLiteral("Неверный ключ: \"%1\"").arg(key));
    return qint16(v);
}

} // namespace

QString fourDigits(int n)
{
    const QString text = QString::number(n);
    switch (text.size()) {
    case 1:
        return QStringLiteral("000") + text;
    case 2:
        return QStringLiteral("00") + text;
    case 3:
        return QStringLiteral("0") + text;
    case 4:
        return text;
    default:
        throw ConversionError(QStringLiteral("Невозможно обработать данное число: ") + text + QLatin1Char('\r') +
                              QStringLiteral("Длина больше 4"));
    }
}

qint16 firstKeyGroup(const QString &key)
{
    // "0" has no characters from position 3 on, so groupValue would throw for it.
    if (key.isEmpty() || key == QLatin1String("0"))
        return 0;
    return toInt16(groupValue(key.mid(3, 4), key), key);
}

qint16 lastKeyGroup(const QString &key)
{
    if (key.isEmpty())
        return 0;
    // right(4) returns a shorter key whole, so "0" gives 0 without a special case; "abc00120034"
    // gives 34, where firstKeyGroup gives 12.
    return toInt16(groupValue(key.right(4), key), key);
}

qint32 keyIndex(const QString &key)
{
    const double v = groupValue(key.mid(3, 4), key);
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw ConversionError(QStringLiteral("Неверный ключ: \"%1\"").arg(key));
    return qint32(v);
}

} // namespace startup
