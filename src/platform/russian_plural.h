#pragma once
// Russian nouns after a number: "1 блюдо", "2 блюда", "5 блюд", "11 блюд", "21 блюдо".
#include <QString>
#include <QtGlobal>

namespace platform {

// The form of the noun that follows n: `one` after 1, 21, 101…; `few` after 2–4, 22–24…; `many` after the
// rest (0, 5–20, 25–30…, and 11–14 whatever comes before).
inline QString russianPlural(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 a = n < 0 ? -n : n;
    const qint64 last2 = a % 100, last = a % 10;
    if (last2 >= 11 && last2 <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

// The number and its noun: countText(2, "блюдо", "блюда", "блюд") is "2 блюда".
inline QString countText(qint64 n, const QString &one, const QString &few, const QString &many)
{
    return QString::number(n) + QLatin1Char(' ') + russianPlural(n, one, few, many);
}

// "1 блюдо", "2 блюда", "5 блюд".
inline QString dishCountText(qint64 n)
{
    return countText(n, QStringLiteral("блюдо"), QStringLiteral("блюда"), QStringLiteral("блюд"));
}

} // namespace platform
