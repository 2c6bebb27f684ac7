/*
 * Keeps settings as text in a backend and converts that text to numbers and flags for the callers.
 * Calls that take an index first resolve it to a section, remembered in m_lastSection, then go
 * through the same get, save and remove as calls that name the section. Typed readers fetch the
 * stored text or the default, convert it and throw when it does not convert. The backend counts
 * failed writes, so a caller notes the count before its writes and checks it afterwards.
 */
#include "startup/settings_store.h"

#include "platform/numbers.h"
#include "platform/settings_backend.h"

#include <QLocale>

#include <climits>
#include <cstddef>

namespace startup {

// All three places are filled in one pass, so a stored value that itself contains "%1" is shown as
// it is.
SettingTypeError::SettingTypeError(const QString &section_, const QString &key_, const QString &value_)
    : std::runtime_error(
          QStringLiteral("Неверное значение настройки %1\\%2: \"%3\"").arg(section_, key_, value_).toStdString()),
      section(section_), key(key_), value(value_)
{
}

SettingsNotWritten::SettingsNotWritten(const QString &location_)
    : std::runtime_error(settingsNotWrittenText(location_).toStdString()), location(location_)
{
}

QString settingsNotWrittenText(const QString &location)
{
    return QStringLiteral("Не удалось записать настройки в ") + location;
}

int SettingsStore::writeFailures() const
{
    return m_backend.writeFailures();
}

// Any change of the count since `before` stops the action: with 2 noted earlier and 3 now, this
// throws, naming the backend's location.
void SettingsStore::requireWritten(int before) const
{
    if (m_backend.writeFailures() != before)
        throw SettingsNotWritten(m_backend.location());
}

// Both conversions use UTF-8, so the Cyrillic text built in the constructor comes back unchanged.
QString SettingTypeError::message() const
{
    return QString::fromStdString(what());
}

namespace {

// A section of the index tables of getAt / saveAt and removeAt.
struct IndexedSection {
    int index;
    const char *name; // UTF-8
};

constexpr IndexedSection kGetSections[] = {
    {0, "Data"},   {1, "Documents"},  {2, "Bl"},   {3, "Prod"},           {5, "MB"},    {6, "Language"},
    {7, "Losses"}, {8, "HelpSystem"}, {9, "User"}, {10, "UserInterface"}, {15, "Calc"}, {16, "ШаблонМеню"},
};

// Numbered apart from the table above: "MB" is 4 here and 5 there, so an index holds only for its
// own kind of call.
constexpr IndexedSection kDeleteSections[] = {
    {0, "Data"},
    {1, "Documents"},
    {2, "Bl"},
    {3, "Prod"},
    {4, "MB"},
    {6, "Language"},
    {7, "Losses"},
    {8, "HelpSystem"},
    {9, "User"},
    {10, "UserInterface"},
    {11, "Documents\\TTK"},
    {12, "Documents\\TTKk"},
    {13, "Documents\\TK"},
    {14, "Documents\\TTKk_prom"},
};

template <std::size_t N> QString sectionAt(const IndexedSection (&table)[N], int index)
{
    for (const IndexedSection &s : table)
        if (s.index == index)
            return QString::fromUtf8(s.name);
    return {};
}

} // namespace

QString SettingsStore::sectionForGet(int index)
{
    return sectionAt(kGetSections, index);
}

QString SettingsStore::sectionForDelete(int index)
{
    return sectionAt(kDeleteSections, index);
}

// An index missing from the table falls back on the section of the last indexed call: after index
// 3 chose "Prod", index 4 reads from "Prod" too.
QString SettingsStore::getAt(int index, const QString &key, const QString &defaultValue)
{
    const QString s = sectionForGet(index);
    if (!s.isEmpty())
        m_lastSection = s;
    return get(m_lastSection, key, defaultValue);
}

void SettingsStore::saveAt(int index, const QString &key, const QString &value)
{
    const QString s = sectionForGet(index);
    if (!s.isEmpty())
        m_lastSection = s;
    save(m_lastSection, key, value);
}

void SettingsStore::saveAt(int index, const QString &key, bool value)
{
    saveAt(index, key, flagText(value));
}
void SettingsStore::saveAt(int index, const QString &key, int value)
{
    saveAt(index, key, numberText(value));
}
void SettingsStore::saveAt(int index, const QString &key, double value)
{
    saveAt(index, key, numberText(value));
}

// The section chosen here also stays for later calls: after index 11, a getAt with an unlisted
// index reads "Documents\TTK".
void SettingsStore::removeAt(int index, const QString &key)
{
    const QString s = sectionForDelete(index);
    if (!s.isEmpty())
        m_lastSection = s;
    remove(m_lastSection, key);
}

QString SettingsStore::text(const platform::settings::Key &k, const QString &fallback) const
{
    platform::settings::Place p = platform::settings::at(k);
    p.fallback = fallback;
    return text(p);
}

// The default stands in only when the backend returns no value; an empty text it returns is passed
// on as it is.
QString SettingsStore::get(const QString &section, const QString &key, const QString &defaultValue) const
{
    return m_backend.value(section, key).value_or(defaultValue);
}

void SettingsStore::save(const QString &section, const QString &key, const QString &value)
{
    m_backend.setValue(section, key, value);
}

void SettingsStore::save(const QString &section, const QString &key, int value)
{
    save(section, key, numberText(value));
}

bool SettingsStore::remove(const QString &section, const QString &key)
{
    return m_backend.remove(section, key);
}

// The default goes through the same conversion as a stored text, so one that is not a number
// throws too.
int SettingsStore::getInt(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString text = get(section, key, defaultValue);
    if (auto v = toInt(text))
        return *v;
    throw SettingTypeError(section, key, text);
}

double SettingsStore::getDouble(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString text = get(section, key, defaultValue);
    if (auto v = toDouble(text))
        return *v;
    throw SettingTypeError(section, key, text);
}

bool SettingsStore::getFlag(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString text = get(section, key, defaultValue);
    if (auto v = toFlag(text))
        return *v;
    throw SettingTypeError(section, key, text);
}

QString SettingsStore::numberText(double value)
{
    // Fifteen significant digits, as before, so that 0.1 + 0.2 is kept as 0,3; never an exponent.
    const auto rounded = platform::readMachineNumber(QString::number(value, 'g', 15));
    return platform::writeUserNumber(rounded.value_or(value));
}

std::optional<double> SettingsStore::toDouble(const QString &text)
{
    // A comma or a point in every locale: a value written by another tool or in another locale reads too.
    return platform::readUserNumber(text);
}

// "10,6" fails both whole-number reads, converts to 10.6 and gives 11. The range is checked before
// rounding, so a number too large for int gives no result instead of overflowing.
std::optional<int> SettingsStore::toInt(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int v = QLocale().toInt(t, &ok);
    if (!ok)
        v = t.toInt(&ok);
    if (ok)
        return v;
    // A whole number written with a decimal part ("10,0") still reads as that integer, rounded.
    if (auto d = toDouble(t); d && *d >= INT_MIN && *d <= INT_MAX)
        return int(qRound64(*d));
    return std::nullopt;
}

// The words are tried first, in either letter case, then a number: "true" and "-1" give true, "0"
// gives false, and other text no result.
std::optional<bool> SettingsStore::toFlag(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers convert as the platform's boolean conversion does: 0 is false, anything else true.
    if (auto d = toDouble(t))
        return *d != 0;
    return std::nullopt;
}

} // namespace startup
