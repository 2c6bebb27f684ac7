#pragma once
// The per-user settings store: text values by section and key under the application "Норвена".
#include <QHash>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace platform {

class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual std::optional<QString> value(const QString &section, const QString &key) const = 0;
    // A write that does not reach the store is counted and reported through onWriteFailure; the
    // stored value stays as it was.
    virtual void setValue(const QString &section, const QString &key, const QString &value) = 0;
    // Returns false when the key did not exist.
    virtual bool remove(const QString &section, const QString &key) = 0;
    // Where the values are kept, for messages (the file's path).
    virtual QString location() const { return {}; }

    // Writes and removals from beginWrites() to commitWrites() may be kept and stored together, so that
    // an import of many values is one write of the store; reads in between see them. A write that cannot
    // happen at all (a read-only file) still fails at once. commitWrites() stores what was kept and
    // returns how many of those values the store refused (each also counted as a failed write).
    virtual void beginWrites() {}
    virtual int commitWrites() { return 0; }

    // Writes and removals that failed since the store was made (never decreases).
    int writeFailures() const { return m_writeFailures; }
    // Called with location() after each failed write; the program reports once per command.
    std::function<void(const QString &location)> onWriteFailure;

protected:
    void writeFailed();

private:
    int m_writeFailures = 0;
};

// The settings file: INI in UTF-8 with sections and keys written as they are named ("[ШаблонМеню]",
// "[Calc]"), under the user's configuration folder ($XDG_CONFIG_HOME/Норвена/Норвена.ini).
// A section "A\B" is the section [A] with keys "B\key". Files of earlier versions, whose names are
// written with %U escapes, are read as well and rewritten in the plain form when opened.
// A file without the owner's write permission is not written (even by root); nor is one QSettings
// fails to save.
class QSettingsBackend : public SettingsBackend {
public:
    QSettingsBackend();
    // A backend over an explicit INI file (tests, imports).
    explicit QSettingsBackend(const QString &iniFile);
    std::optional<QString> value(const QString &section, const QString &key) const override;
    void setValue(const QString &section, const QString &key, const QString &value) override;
    bool remove(const QString &section, const QString &key) override;
    QString location() const override { return m_file; }
    QString fileName() const;
    void beginWrites() override;
    int commitWrites() override;
    ~QSettingsBackend() override;

private:
    bool writable() const;
    void rewriteEscapedNames();
    QString m_file;
    // The file's settings while writes are kept (between beginWrites and commitWrites), and how many.
    std::unique_ptr<QSettings> m_kept;
    int m_keptWrites = 0;
};

// Keeps the writes of a scope together (SettingsBackend::beginWrites); commit() stores them and returns
// the number refused. A scope left without commit() stores them on the way out.
class KeptSettingsWrites {
public:
    explicit KeptSettingsWrites(SettingsBackend &settings) : m_settings(settings) { m_settings.beginWrites(); }
    ~KeptSettingsWrites()
    {
        if (!m_committed)
            m_settings.commitWrites();
    }
    KeptSettingsWrites(const KeptSettingsWrites &) = delete;
    KeptSettingsWrites &operator=(const KeptSettingsWrites &) = delete;
    int commit()
    {
        m_committed = true;
        return m_settings.commitWrites();
    }

private:
    SettingsBackend &m_settings;
    bool m_committed = false;
};

// Values kept in memory only; for tests.
class MemorySettingsBackend : public SettingsBackend {
public:
    std::optional<QString> value(const QString &section, const QString &key) const override;
    void setValue(const QString &section, const QString &key, const QString &value) override;
    bool remove(const QString &section, const QString &key) override;
    QString location() const override { return place; }
    QHash<QString, QString> values; // "section\nkey" -> value
    bool readOnly = false;          // writes fail, as with a settings file that cannot be written
    QString place = QStringLiteral("памяти");
    static QString id(const QString &section, const QString &key) { return section + QLatin1Char('\n') + key; }
};

// The plain INI form of the settings file, as QSettings reads and writes it through the format
// above. Exposed for tests and the .reg import's report.
namespace ini {
// Section/key path ("Calc/GlobalNac", "Documents/TTK/Dir") -> text.
using Values = QMap<QString, QString>;
Values parse(const QByteArray &bytes);
QByteArray write(const Values &values);
// Whether the bytes hold section or key names in the escaped form of earlier versions (%UXXXX).
bool hasEscapedNames(const QByteArray &bytes);
} // namespace ini

} // namespace platform
