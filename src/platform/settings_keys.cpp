/*
 * Turns the constant UTF-8 key declarations into QString places, with variants that replace the
 * section or build the key name, and reads a stored text with its declared default.
 */
#include "platform/settings_keys.h"

#include "platform/settings_backend.h"

namespace platform::settings {

Place at(const Key &k)
{
    return {QString::fromUtf8(k.section), QString::fromUtf8(k.key), QString::fromUtf8(k.fallback), k.type};
}

Place inSection(const Key &k, const QString &section)
{
    Place p = at(k);
    p.section = section;
    return p;
}

Place numbered(const Key &k, int number, const QString &section)
{
    Place p = section.isEmpty() ? at(k) : inSection(k, section);
    p.key += QString::number(number);
    return p;
}

Place gridColumnOrder(const QString &section, const QString &gridName, int column)
{
    Place p = numbered(Window_GridColumnOrder, column, section);
    // The key already holds stem and number: grid "Grid", column 2 gives "Col2", then
    // "GridCol2Order".
    p.key = gridName + p.key + QStringLiteral("Order");
    return p;
}

QString defaultText(const Key &k)
{
    return QString::fromUtf8(k.fallback);
}

int defaultInt(const Key &k)
{
    // Text that is not a whole number, the empty one included, gives 0.
    return defaultText(k).toInt();
}

QString settingText(const SettingsBackend &backend, const Key &k)
{
    const Place p = at(k);
    const std::optional<QString> v = backend.value(p.section, p.key);
    // A stored empty text also yields the fallback.
    return v && !v->isEmpty() ? *v : p.fallback;
}

} // namespace platform::settings
