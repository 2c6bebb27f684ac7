#pragma once
// Russian plural forms of a noun after a count: «1 блюдо», «2 блюда», «5 блюд», «21 блюдо», «12 блюд».
#include <QString>
#include <QtGlobal>

namespace platform {

// The form that goes with n: `one` after 1, 21, 101 …; `few` after 2–4, 22–24 …; `many` after 0, 5–20,
// 25–30 … (11–14 take `many`). A negative count takes the form of its magnitude.
inline QString russianPlural(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 a = n < 0 ? -n : n;
    const qint64 lastTwo = a % 100;
    const qint64 last = a % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

// The count and its noun: countText(5, "блюдо", "блюда", "блюд") is "5 блюд".
inline QString countText(qint64 n, const QString &one, const QString &few, const QString &many)
{
    return QString::number(n) + QLatin1Char(' ') + russianPlural(n, one, few, many);
}

} // namespace platform
