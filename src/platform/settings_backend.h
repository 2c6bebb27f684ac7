#pragma once
// The per-user settings store: text values by section and key under the application "Норвена".
#include <QHash>
#include <QString>
#include <optional>

namespace platform {

class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual std::optional<QString> value(const QString &section, const QString &key) const = 0;
    virtual void setValue(const QString &section, const QString &key, const QString &value) = 0;
    // Returns false when the key did not exist.
    virtual bool remove(const QString &section, const QString &key) = 0;
};

// QSettings in INI format under the user's configuration folder ($XDG_CONFIG_HOME/Норвена/Норвена.ini).
class QSettingsBackend : public SettingsBackend {
public:
    QSettingsBackend();
    // A backend over an explicit INI file (tests, imports).
    explicit QSettingsBackend(const QString &iniFile);
    std::optional<QString> value(const QString &section, const QString &key) const override;
    void setValue(const QString &section, const QString &key, const QString &value) override;
    bool remove(const QString &section, const QString &key) override;
    QString fileName() const;

private:
    QString m_file;
};

// Values kept in memory only; for tests.
class MemorySettingsBackend : public SettingsBackend {
public:
    std::optional<QString> value(const QString &section, const QString &key) const override;
    void setValue(const QString &section, const QString &key, const QString &value) override;
    bool remove(const QString &section, const QString &key) override;
    QHash<QString, QString> values; // "section\nkey" -> value
    static QString id(const QString &section, const QString &key) { return section + QLatin1Char('\n') + key; }
};

} // namespace platform
