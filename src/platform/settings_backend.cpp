/*
 * Keeps settings, addressed by section and key, in an INI file or in memory. The file goes through
 * QSettings with a registered format whose reader and writer are ini::parse and ini::write, so
 * names in any alphabet stand in it as plain UTF-8. Outside a batch each access opens a QSettings
 * of its own; between beginWrites and commitWrites they share m_kept, and the file is checked for
 * errors once, at the commit. Both backends report lost changes through writeFailed.
 */
#include "platform/settings_backend.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSettings>
#include <QStringList>

namespace platform {

namespace {
const QString kApp = QStringLiteral("Норвена");
const QString kGeneral = QStringLiteral("General");

// QSettings treats "\" and "/" in a key as group separators; a section such as "Documents\TTK"
// becomes the nested group Documents/TTK, which is what the store's sections mean.
QString path(const QString &section, const QString &key)
{
    // Both spellings of a nested section lead to one key: "Documents\TTK" with "Width" gives
    // "Documents/TTK/Width".
    QString s = section;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s + QLatin1Char('/') + key;
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// A hexadecimal number of exactly n digits at text[at], or -1.
int hexAt(const QString &text, qsizetype at, int n)
{
    // An escape cut off by the end of the text is refused here, before any character is read.
    if (at + n > text.size())
        return -1;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const int d = hexValue(text[at + i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

// A section or key name as written: "%UXXXX" and "%XX" escapes (earlier versions, and the few
// characters the plain form still escapes), "\" between the parts of a key.
QString unescapeName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            // "%U041D" becomes "Н": four digits are read after "%U", and i moves on by 5 here and
            // 1 in the loop. Without four hexadecimal digits the "%" falls through and stays as an
            // ordinary character.
            if (i + 1 < text.size() && text[i + 1] == u'U') {
                const int u = hexAt(text, i + 2, 4);
                if (u >= 0) {
                    out += QChar(char16_t(u));
                    i += 5;
                    continue;
                }
            }
            const int b = hexAt(text, i + 1, 2);
            if (b >= 0) {
                out += QChar(char16_t(b));
                i += 2;
                continue;
            }
            out += c;
        } else if (c == u'\\') {
            out += u'/';
        } else {
            out += c;
        }
    }
    return out;
}

// A name in the plain form: as it is, but for the characters that would change the line's meaning.
QString escapeName(const QString &name)
{
    // The reverse of unescapeName. A space at either end is escaped because parse trims names, "="
    // because the first one ends the key, and ";" and "#" because they would start a comment line.
    // "%" is escaped so that a name holding "%41" does not come back as "A".
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool edgeSpace = c == u' ' && (i == 0 || i == name.size() - 1);
        if (c == u'/') {
            out += u'\\';
        } else if (c.unicode() < 0x20 || c == u'%' || c == u'=' || c == u'[' || c == u']' || c == u'\\' || c == u'"' ||
                   c == u';' || c == u'#' || edgeSpace) {
            // The first "%" is literal and "%1" is the placeholder: "=" (0x3D) gives "%3D", a tab
            // gives "%09".
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

// A value as QSettings writes it: a quoted text with C escapes, or a bare one. A bare comma is kept
// as it is (QSettings would split a list there), so that "GlobalNac=7,5" typed by hand reads 7,5;
// the program itself always quotes values with commas.
QString unescapeValue(const QString &raw)
{
    QString item;
    // These two indices bound the part of item that is returned. In x "y" the space between is
    // appended without moving lastKept; the opening quote then moves it, so the space survives and
    // the result is "x y".
    qsizetype firstKept = -1, lastKept = -1; // spaces outside quotes at an item's ends are dropped
    bool quoted = false;
    auto keep = [&](QChar c) {
        item += c;
        if (firstKept < 0)
            firstKept = item.size() - 1;
        lastKept = item.size() - 1;
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'"') {
            quoted = !quoted;
            // A quote marks the start even with nothing in it: "" leaves firstKept at 0 and
            // lastKept at -1, a length of 0, so the value is an empty text.
            if (firstKept < 0)
                firstKept = item.size();
            lastKept = item.size() - 1;
            continue;
        }
        if (c == u'\\' && i + 1 < raw.size()) {
            const QChar e = raw[++i];
            switch (e.unicode()) {
            case 'n':
                keep(u'\n');
                break;
            case 'r':
                keep(u'\r');
                break;
            case 't':
                keep(u'\t');
                break;
            case 'a':
                keep(u'\a');
                break;
            case 'b':
                keep(u'\b');
                break;
            case 'f':
                keep(u'\f');
                break;
            case 'v':
                keep(u'\v');
                break;
            case 'x': {
                // Takes as many hexadecimal digits as follow. The character 0x01 before an "a" is
                // therefore written \x01""a: the quote stops the digits, where \x01a would read as
                // the single character 0x1A. With no digit at all the "x" itself is kept.
                int v = 0, n = 0;
                while (i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0) {
                    v = v * 16 + hexValue(raw[++i]);
                    ++n;
                }
                keep(n ? QChar(char16_t(v)) : QChar(u'x'));
                break;
            }
            default:
                keep(e);
                break;
            }
            continue;
        }
        if (!quoted && c.isSpace()) {
            item += c;
            continue;
        }
        keep(c);
    }
    QString text = firstKept < 0 ? QString() : item.mid(firstKept, lastKept - firstKept + 1);
    // Undoes the "@" that escapeValue puts before a text starting with one: "@home" is stored as
    // "@@home".
    if (text.startsWith(QLatin1String("@@")))
        text.remove(0, 1);
    return text;
}

QString escapeValue(const QString &text)
{
    QString value = text;
    if (value.startsWith(u'@'))
        value.prepend(u'@');
    // parse trims the raw value, so spaces at the ends last only inside quotes.
    bool quote = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    QString body;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\n':
            body += QLatin1String("\\n");
            quote = true;
            break;
        case '\r':
            body += QLatin1String("\\r");
            quote = true;
            break;
        case '\t':
            body += QLatin1String("\\t");
            quote = true;
            break;
        case '\\':
            body += QLatin1String("\\\\");
            quote = true;
            break;
        case '"':
            body += QLatin1String("\\\"");
            quote = true;
            break;
        case ',':
        case ';':
        case '=':
        case '#':
            body += c;
            quote = true;
            break;
        default:
            if (c.unicode() < 0x20) {
                // The quotes closed and opened again end the hexadecimal digits.
                body += QStringLiteral("\\x%1\"\"").arg(c.unicode(), 2, 16, QLatin1Char('0'));
                quote = true;
            } else {
                body += c;
            }
        }
    }
    return quote ? u'"' + body + u'"' : body;
}

bool readIni(QIODevice &device, QSettings::SettingsMap &map)
{
    // parse skips lines it cannot use and has no failure to report, so any content, an empty file
    // included, counts as read.
    for (auto [key, text] : ini::parse(device.readAll()).asKeyValueRange())
        map.insert(key, text);
    return true;
}

bool writeIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    ini::Values values;
    // A string list is flattened to one text, as the plain form has no lists: "a" and "b" become
    // "a, b".
    for (auto [key, v] : map.asKeyValueRange())
        values.insert(key, v.userType() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", "))
                                                                  : v.toString());
    const QByteArray bytes = ini::write(values);
    // A short write returns false, which QSettings turns into an error status; the callers check
    // that status after sync.
    return device.write(bytes) == bytes.size();
}

QSettings::Format plainIniFormat()
{
    // Static, so that the format is registered once: each call to registerFormat takes up another
    // of the limited custom formats Qt offers.
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni);
    return format;
}
} // namespace

namespace ini {

Values parse(const QByteArray &bytes)
{
    Values values;
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QString section;
    for (QString line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString t = line.trimmed();
        // Comment lines are not carried into the result, so the next write of the file drops them.
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        if (t.startsWith(u'[')) {
            // The last "]" closes the name; when there is none, the rest of the line is taken as
            // the name.
            const qsizetype close = t.lastIndexOf(u']');
            const QString raw = t.mid(1, close > 0 ? close - 1 : t.size() - 1);
            // [General] holds keys of no section; a section really named so is written [%General].
            section = raw == kGeneral ? QString() : unescapeName(raw);
            continue;
        }
        // Splits at the first "=", so "a=b=c" gives the key "a" and the value "b=c". A line with
        // no "=" or with nothing before it is skipped.
        const qsizetype eq = t.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = unescapeName(t.left(eq).trimmed());
        QString value = t.mid(eq + 1).trimmed();
        // Compared before unescaping: a real text "@Invalid()" is stored with a doubled "@" and so
        // does not match.
        if (value == QLatin1String("@Invalid()"))
            continue;
        values.insert(section.isEmpty() ? key : section + u'/' + key, unescapeValue(value));
    }
    return values;
}

QByteArray write(const Values &values)
{
    // Sections in the order of their names; keys of no section first, under [General].
    QMap<QString, QList<QPair<QString, QString>>> sections;
    for (auto [path, text] : values.asKeyValueRange()) {
        // Only the first part of a path becomes the section: "Documents/TTK/Width" goes under
        // [Documents] as TTK\Width. A hand-written [Documents\TTK] reads to the same path, so it
        // changes its form on the next write but not its meaning.
        const qsizetype slash = path.indexOf(u'/');
        const QString section = slash < 0 ? QString() : path.left(slash);
        sections[section].append({slash < 0 ? path : path.mid(slash + 1), text});
    }
    QString out;
    for (auto [section, keys] : sections.asKeyValueRange()) {
        if (!out.isEmpty())
            out += u'\n';
        out += u'[' +
               (section.isEmpty()     ? kGeneral
                : section == kGeneral ? QStringLiteral("%General")
                                      : escapeName(section)) +
               QStringLiteral("]\n");
        for (const auto &[key, text] : keys)
            out += escapeName(key) + u'=' + escapeValue(text) + u'\n';
    }
    return out.toUtf8();
}

bool hasEscapedNames(const QByteArray &bytes)
{
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray t = line.trimmed();
        const qsizetype eq = t.indexOf('=');
        // Only section lines and the part before "=" are looked at; a "%U" within a value does not
        // count. After a rewrite no name holds "%U", as escapeName turns a literal "%" into "%25",
        // so the rewrite is not repeated at each start.
        const QByteArray name = t.startsWith('[') ? t : t.left(eq < 0 ? 0 : eq);
        // %UXXXX for letters beyond Latin-1: what earlier versions wrote (the plain form writes them
        // as they are; any later write rewrites the whole file anyway).
        if (name.contains("%U"))
            return true;
    }
    return false;
}

} // namespace ini

void SettingsBackend::writeFailed()
{
    // Counted before the callback runs, so the callback already sees the new total.
    ++m_writeFailures;
    if (onWriteFailure)
        onWriteFailure(location());
}

QSettingsBackend::QSettingsBackend()
{
    // Serves only to learn where QSettings puts the user's file; from then on the file is opened
    // by its path, as in the other constructor.
    QSettings s(plainIniFormat(), QSettings::UserScope, kApp, kApp);
    m_file = s.fileName();
    rewriteEscapedNames();
}

QSettingsBackend::QSettingsBackend(const QString &iniFile) : m_file(iniFile)
{
    rewriteEscapedNames();
}

QString QSettingsBackend::fileName() const
{
    return m_file;
}

void QSettingsBackend::rewriteEscapedNames()
{
    QFile f(m_file);
    // A missing file fails to open and ends here. Permission is asked last, once there is
    // something to rewrite.
    if (!f.open(QIODevice::ReadOnly) || !ini::hasEscapedNames(f.readAll()) || !writable())
        return;
    f.close();
    // Every value again: QSettings then writes the whole file, in the plain form. A file that cannot
    // be written stays as it is and still reads.
    QSettings s(m_file, plainIniFormat());
    for (const QString &key : s.allKeys())
        s.setValue(key, s.value(key));
    s.sync();
}

bool QSettingsBackend::writable() const
{
    const QFileInfo info(m_file);
    // A missing file counts as writable, since the first write creates it; a folder at that path
    // does not.
    return !info.exists() || (info.isFile() && info.permissions().testFlag(QFileDevice::WriteOwner));
}

QSettingsBackend::~QSettingsBackend()
{
    // QSettings would save by itself when destroyed, but only commitWrites looks at the status and
    // reports the lost changes.
    if (m_kept)
        commitWrites();
}

void QSettingsBackend::beginWrites()
{
    // Batches do not nest: a second call joins the open one, and the first commit ends it for
    // both.
    if (!m_kept) {
        m_kept = std::make_unique<QSettings>(m_file, plainIniFormat());
        m_keptWrites = 0;
    }
}

int QSettingsBackend::commitWrites()
{
    if (!m_kept)
        return 0;
    m_kept->sync();
    const bool failed = m_kept->status() != QSettings::NoError;
    // The count is copied and the batch closed before any failure is reported, so a callback that
    // sets a value finds no batch open. Three kept changes and a failed sync give three calls of
    // writeFailed and the result 3.
    const int kept = m_keptWrites;
    m_kept.reset();
    m_keptWrites = 0;
    if (!failed)
        return 0;
    for (int i = 0; i < kept; ++i)
        writeFailed();
    return kept;
}

std::optional<QString> QSettingsBackend::value(const QString &section, const QString &key) const
{
    // Within a batch reads go to m_kept and see the changes not yet saved; otherwise a QSettings
    // is opened for this one call.
    std::optional<QSettings> own;
    if (!m_kept)
        own.emplace(m_file, plainIniFormat());
    const QSettings &s = m_kept ? *m_kept : *own;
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
    // Checked before the value reaches QSettings, so a refused one does not turn up in later reads
    // of the batch. It is reported at once and left out of m_keptWrites, so the commit does not
    // report it again.
    if (!writable()) {
        writeFailed();
        return;
    }
    if (m_kept) {
        m_kept->setValue(path(section, key), value);
        ++m_keptWrites;
        return;
    }
    QSettings s(m_file, plainIniFormat());
    s.setValue(path(section, key), value);
    s.sync();
    if (s.status() != QSettings::NoError)
        writeFailed();
}

bool QSettingsBackend::remove(const QString &section, const QString &key)
{
    std::optional<QSettings> own;
    if (!m_kept)
        own.emplace(m_file, plainIniFormat());
    QSettings &s = m_kept ? *m_kept : *own;
    const QString p = path(section, key);
    // The result says whether the key was there, not whether it is gone: a failed removal still
    // returns true and shows only through writeFailed. A key that is absent costs no write and
    // reports no failure.
    if (!s.contains(p))
        return false;
    if (!writable()) {
        writeFailed();
        return true;
    }
    // QSettings also removes keys nested below this path, if there are any.
    s.remove(p);
    if (m_kept) {
        ++m_keptWrites;
        return true;
    }
    s.sync();
    if (s.status() != QSettings::NoError)
        writeFailed();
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
    // With readOnly set, values stays as it was and the loss is reported, as for a file that
    // cannot be written.
    if (readOnly) {
        writeFailed();
        return;
    }
    values.insert(id(section, key), value);
}

bool MemorySettingsBackend::remove(const QString &section, const QString &key)
{
    if (!values.contains(id(section, key)))
        return false;
    // Asked after the lookup, in the same order as in the file backend, so removing an absent key
    // is no failure here either.
    if (readOnly) {
        writeFailed();
        return true;
    }
    return values.remove(id(section, key)) > 0;
}

} // namespace platform
