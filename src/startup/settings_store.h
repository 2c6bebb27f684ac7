#pragma once
// The settings store wrappers (module Реестр): sections chosen by a small index, window sections
// by caption, and typed readers in the user's number format.
#include "platform/settings_keys.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace platform {
class SettingsBackend;
}

namespace startup {

// A stored value that does not convert to what its reader needs.
class SettingTypeError : public std::runtime_error {
public:
    SettingTypeError(const QString &section, const QString &key, const QString &value);
    QString section, key, value;
    // "Неверное значение настройки <section>\<key>: "<value>""
    QString message() const;
};

// An action stopped because a settings write failed; the store has reported the failure already
// (once per command, see AppContext), so the action guard ends the action without another box.
class SettingsNotWritten : public std::runtime_error {
public:
    explicit SettingsNotWritten(const QString &location);
    QString location;
};

// "Не удалось записать настройки в <location>"
QString settingsNotWrittenText(const QString &location);

class SettingsStore {
public:
    explicit SettingsStore(platform::SettingsBackend &backend) : m_backend(backend) {}

    // Section of getAt / saveAt for an index, or an empty text when the index is not in the table.
    static QString sectionForGet(int index);
    static QString sectionForDelete(int index);

    QString getAt(int index, const QString &key, const QString &defaultValue);
    void saveAt(int index, const QString &key, const QString &value);
    void saveAt(int index, const QString &key, const char *value) { saveAt(index, key, QString::fromUtf8(value)); }
    void saveAt(int index, const QString &key, bool value);
    void saveAt(int index, const QString &key, int value);
    void saveAt(int index, const QString &key, double value);
    void removeAt(int index, const QString &key);

    // Sections named directly (window captions, literal section names).
    QString get(const QString &section, const QString &key, const QString &defaultValue) const;
    void save(const QString &section, const QString &key, const QString &value);
    void save(const QString &section, const QString &key, int value);
    bool remove(const QString &section, const QString &key);

    // The keys of the settings table (platform/settings_keys.h), in their declared section or at a place
    // made from them (a window's section, a numbered key). text() is the stored text, or the declared
    // default when the key is absent; integer(), number() and flag() convert it in the user's number
    // format and throw SettingTypeError when it does not convert.
    QString text(const platform::settings::Place &p) const { return get(p.section, p.key, p.fallback); }
    QString text(const platform::settings::Key &k) const { return text(platform::settings::at(k)); }
    // For a key whose default the caller computes.
    QString text(const platform::settings::Key &k, const QString &fallback) const;
    int integer(const platform::settings::Place &p) const { return getInt(p.section, p.key, p.fallback); }
    int integer(const platform::settings::Key &k) const { return integer(platform::settings::at(k)); }
    double number(const platform::settings::Place &p) const { return getDouble(p.section, p.key, p.fallback); }
    double number(const platform::settings::Key &k) const { return number(platform::settings::at(k)); }
    bool flag(const platform::settings::Place &p) const { return getFlag(p.section, p.key, p.fallback); }
    bool flag(const platform::settings::Key &k) const { return flag(platform::settings::at(k)); }
    void store(const platform::settings::Place &p, const QString &value) { save(p.section, p.key, value); }
    void store(const platform::settings::Place &p, int value) { save(p.section, p.key, value); }
    void store(const platform::settings::Place &p, bool value) { save(p.section, p.key, flagText(value)); }
    void store(const platform::settings::Place &p, const char *) = delete; // a literal is not a flag
    template <typename T> void store(const platform::settings::Key &k, const T &value)
    {
        store(platform::settings::at(k), value);
    }

    // Typed readers: throw SettingTypeError when the stored text does not convert.
    int getInt(const QString &section, const QString &key, const QString &defaultValue) const;
    double getDouble(const QString &section, const QString &key, const QString &defaultValue) const;
    bool getFlag(const QString &section, const QString &key, const QString &defaultValue) const;

    // Conversions in the user's number format (QLocale()).
    static QString numberText(double value);
    static QString numberText(int value) { return QString::number(value); }
    static QString flagText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
    static std::optional<double> toDouble(const QString &text);
    static std::optional<int> toInt(const QString &text);
    static std::optional<bool> toFlag(const QString &text);

    // The section resolved by the last Reg_ call (empty at first).
    QString lastSection() const { return m_lastSection; }
    platform::SettingsBackend &backend() { return m_backend; }
    // Writes that failed since the store was made; an action compares it before and after its writes.
    int writeFailures() const;
    // Throws SettingsNotWritten when writes failed since `before` (a value of writeFailures()).
    void requireWritten(int before) const;

private:
    platform::SettingsBackend &m_backend;
    QString m_lastSection;
};

// Section indexes used by callers.
namespace section {
constexpr int Data = 0, Documents = 1, Bl = 2, Prod = 3, User = 9, UserInterface = 10, Calc = 15, MenuTemplate = 16;
}

} // namespace startup
