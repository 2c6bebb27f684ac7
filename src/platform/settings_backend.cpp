#include "platform/settings_backend.h"

#include <QSettings>

namespace platform {

namespace {
const QString kApp = QStringLiteral("Норвена");

// QSettings treats "\" and "/" in a key as group separators; a section such as "Documents\TTK"
// becomes the nested group Documents/TTK, which is what the store's sections mean.
QString path(const QString &section, const QString &key)
{
    QString s = section;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s + QLatin1Char('/') + key;
}
} // namespace

QSettingsBackend::QSettingsBackend()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, kApp, kApp);
    m_file = s.fileName();
}

QSettingsBackend::QSettingsBackend(const QString &iniFile) : m_file(iniFile) {}

QString QSettingsBackend::fileName() const
{
    return m_file;
}

std::optional<QString> QSettingsBackend::value(const QString &section, const QString &key) const
{
    QSettings s(m_file, QSettings::IniFormat);
    const QVariant v = s.value(path(section, key));
    if (!v.isValid())
        return std::nullopt;
    // A value written as "a, b" comes back from INI as a list; keep it a text.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void QSettingsBackend::setValue(const QString &section, const QString &key, const QString &value)
{
    QSettings s(m_file, QSettings::IniFormat);
    s.setValue(path(section, key), value);
    s.sync();
}

bool QSettingsBackend::remove(const QString &section, const QString &key)
{
    QSettings s(m_file, QSettings::IniFormat);
    const QString p = path(section, key);
    if (!s.contains(p))
        return false;
    s.remove(p);
    s.sync();
    return true;
}

std::optional<QString> MemorySettingsBackend::value(const QString &section, const QString &key) const
{
    auto it = values.constFind(id(section, key));
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

void MemorySettingsBackend::setValue(const QString &section, const QString &key, const QString &value)
{
    values.insert(id(section, key), value);
}

bool MemorySettingsBackend::remove(const QString &section, const QString &key)
{
    return values.remove(id(section, key)) > 0;
}

} // namespace platform
