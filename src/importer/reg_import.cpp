#include "importer/importer.h"
#include "importer/quotes.h"
#include "platform/settings_backend.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QStringDecoder>

namespace importer {

namespace {

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");

// Texts of a registry export: UTF-16 (regedit's own form), UTF-8, or the ANSI code page of a
// Russian Windows for old REGEDIT4 files.
std::optional<QString> decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xff\xfe"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xfe\xff"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QStringDecoder(QStringDecoder::Utf8)(bytes.mid(3));
    if (bytes.size() >= 2 && bytes[1] == '\0' && bytes[0] != '\0')
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1251");
    if (!ansi.isValid())
        return std::nullopt;
    text = ansi(bytes);
    if (ansi.hasError())
        return std::nullopt;
    return text;
}

// A quoted string with regedit's escapes \\ and \", read piece by piece: a text with line breaks goes on
// over the following lines, and each line is looked at once however long the text grows (a quote that
// never closes costs one pass over the file, not one pass per line).
class QuotedReader {
public:
    // Reads line from `from` (just after the opening quote on the first line, 0 on the lines that follow).
    // Returns the position after the closing quote, or -1 when the string goes on past this line.
    qsizetype feed(const QString &line, qsizetype from)
    {
        for (qsizetype i = from; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == QLatin1Char('\\') && i + 1 < line.size() &&
                (line[i + 1] == QLatin1Char('\\') || line[i + 1] == QLatin1Char('"'))) {
                value += line[++i];
            } else if (c == QLatin1Char('"')) {
                return i + 1;
            } else {
                value += c;
            }
        }
        return -1;
    }
    QString value;
};

// Reads a quoted string starting at `pos` (at the opening quote) on one line.
// Returns the position after the closing quote, or -1 when the string does not end.
qsizetype readQuoted(const QString &line, qsizetype pos, QString &out)
{
    QuotedReader reader;
    const qsizetype end = reader.feed(line, pos + 1);
    out = reader.value;
    return end;
}

std::optional<QByteArray> hexBytes(const QString &text)
{
    QByteArray out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const QString t = part.trimmed();
        const uint v = t.toUInt(&ok, 16);
        if (!ok || t.size() > 2)
            return std::nullopt;
        out.append(char(v));
    }
    return out;
}

// The few non-text values that have an obvious text form: a dword as its decimal number, and texts
// regedit wrote as hex (UTF-16 in version 5 exports, the ANSI code page in REGEDIT4 ones).
std::optional<QString> convertibleValue(const QString &data, bool unicode, QString *how)
{
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const QString digits = data.mid(6).trimmed();
        const uint v = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8)
            return std::nullopt;
        *how = QStringLiteral(" (dword) записано числом ") + QString::number(v);
        return QString::number(v);
    }
    if (data.startsWith(QLatin1String("hex(1):"), Qt::CaseInsensitive) ||
        data.startsWith(QLatin1String("hex(2):"), Qt::CaseInsensitive)) {
        const std::optional<QByteArray> bytes = hexBytes(data.mid(7));
        if (!bytes)
            return std::nullopt;
        QString t;
        if (unicode) {
            t = QStringDecoder(QStringDecoder::Utf16LE)(*bytes);
        } else {
            QStringDecoder ansi("windows-1251");
            if (!ansi.isValid())
                return std::nullopt;
            t = ansi(*bytes);
        }
        while (t.endsWith(QChar(0)))
            t.chop(1);
        *how = QStringLiteral(" (текст в шестнадцатеричной записи) записано как текст");
        return t;
    }
    return std::nullopt;
}

} // namespace

bool importSettings(const QString &regFile, platform::SettingsBackend &settings, ImportReport &report)
{
    QFile file(regFile);
    if (!file.exists()) {
        report.error = QStringLiteral("файл ") + inQuotes(regFile) + QStringLiteral(" не найден");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        report.error =
            QStringLiteral("файл ") + inQuotes(regFile) + QStringLiteral(" не читается: ") + file.errorString();
        return false;
    }
    return importSettingsData(file.readAll(), regFile, settings, report);
}

bool importSettingsData(const QByteArray &bytes, const QString &regFile, platform::SettingsBackend &settings,
                        ImportReport &report)
{
    const std::optional<QString> text = decode(bytes);
    if (!text) {
        report.error = QStringLiteral("файл ") + inQuotes(regFile) +
                       QStringLiteral(" не в кодировке UTF-16 или UTF-8: сохраните экспорт реестра заново");
        return false;
    }
    QStringList lines = text->split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);

    qsizetype at = 0;
    while (at < lines.size() && lines[at].trimmed().isEmpty())
        ++at;
    const QString header = at < lines.size() ? lines[at].trimmed() : QString();
    if (header != kHeader5 && header != kHeader4) {
        report.error = QStringLiteral("файл ") + inQuotes(regFile) +
                       QStringLiteral(" не является экспортом реестра: нет заголовка ") + inQuotes(kHeader5) +
                       QStringLiteral(" или ") + inQuotes(kHeader4);
        return false;
    }
    const bool unicode = header == kHeader5;
    ++at;

    const QString marker = QStringLiteral("\\Норвена");
    std::optional<QString> section; // nullopt: outside the program's key
    QString sectionPath;
    QMap<QString, int> written;
    QSet<QString> skipped;
    QStringList order;
    int total = 0;
    int notWritten = 0; // values the settings store refused

    // The whole import is one write of the store.
    platform::KeptSettingsWrites writes(settings);
    for (; at < lines.size(); ++at) {
        QString line = lines[at].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            sectionPath = line.mid(1, line.endsWith(QLatin1Char(']')) ? line.size() - 2 : line.size() - 1);
            section.reset();
            if (sectionPath.startsWith(QLatin1Char('-'))) {
                report.notImported << QStringLiteral("удаление раздела ") + inQuotes(sectionPath.mid(1)) +
                                          QStringLiteral(" не переносится");
                continue;
            }
            const qsizetype m = sectionPath.indexOf(marker, 0, Qt::CaseInsensitive);
            const qsizetype after = m + marker.size();
            if (m >= 0 && after < sectionPath.size() && sectionPath[after] == QLatin1Char('\\'))
                section = sectionPath.mid(after + 1);
            else if (m >= 0 && after == sectionPath.size())
                section = QString(); // the program's key itself: values there belong to no section
            continue;
        }
        QString key;
        qsizetype pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            key = QStringLiteral("@");
            pos = 1;
        } else if (line.startsWith(QLatin1Char('"'))) {
            pos = readQuoted(line, 0, key);
        } else {
            pos = -1;
        }
        while (pos >= 0 && pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos < 0 || pos >= line.size() || line[pos] != QLatin1Char('=')) {
            report.notImported << QStringLiteral("строка ") + inQuotes(line.left(60)) + QStringLiteral(" не разобрана");
            continue;
        }
        QString data = line.mid(pos + 1).trimmed();
        std::optional<QString> text; // a string value
        if (data.startsWith(QLatin1Char('"'))) {
            // A text with line breaks inside stays open until its closing quote.
            QuotedReader reader;
            qsizetype end = reader.feed(data, 1);
            while (end < 0 && at + 1 < lines.size()) {
                reader.value += QLatin1Char('\n');
                end = reader.feed(lines[++at], 0);
            }
            if (end < 0) {
                report.notImported << QStringLiteral("значение ") + inQuotes(key) +
                                          QStringLiteral(" не разобрано: нет закрывающей кавычки");
                continue;
            }
            text = reader.value;
        } else {
            // Hex data goes on over lines that end with "\".
            while (data.endsWith(QLatin1Char('\\')) && at + 1 < lines.size()) {
                data.chop(1);
                data += lines[++at].trimmed();
            }
        }

        const QString where =
            QStringLiteral("значение ") + inQuotes(key) + QStringLiteral(" раздела ") + inQuotes(sectionPath);
        if (!section) {
            if (!skipped.contains(sectionPath)) {
                skipped.insert(sectionPath);
                report.notImported << QStringLiteral("раздел ") + inQuotes(sectionPath) +
                                          QStringLiteral(" не относится к настройкам программы: не перенесён");
            }
            continue;
        }
        if (section->isEmpty() || key == QLatin1String("@")) {
            report.notImported << where + QStringLiteral(" не относится ни к одному разделу настроек: не перенесено");
            continue;
        }
        if (!text && data == QLatin1String("-")) {
            report.notImported << QStringLiteral("удаление ") + where.mid(9) + QStringLiteral(" не переносится");
            continue;
        }
        QString how;
        const std::optional<QString> value = text ? text : convertibleValue(data, unicode, &how);
        if (!value) {
            report.notImported << where + QStringLiteral(" не текст (") + data.left(20) +
                                      QStringLiteral("…): не перенесено, задайте его в программе заново");
            continue;
        }
        // A NUL inside a text (regedit's hex form can hold one) would cut every name and query made of it.
        if (value->contains(QChar(0))) {
            report.notImported << where +
                                      QStringLiteral(" содержит нулевой символ (код 0): не перенесено, задайте его в "
                                                     "программе заново");
            continue;
        }
        if (!how.isEmpty())
            report.settings << where + how;
        const int failuresBefore = settings.writeFailures();
        settings.setValue(*section, key, *value);
        if (settings.writeFailures() != failuresBefore) {
            ++notWritten;
            continue;
        }
        if (!written.contains(*section))
            order << *section;
        ++written[*section];
        ++total;
    }

    if (writes.commit() > 0) {
        notWritten += total;
        total = 0;
        written.clear();
    }
    for (const QString &s : order)
        if (written.contains(s))
            report.settings << QStringLiteral("раздел ") + inQuotes(s) + QStringLiteral(": перенесено значений ") +
                                   QString::number(written.value(s));
    if (notWritten > 0) {
        report.error = QStringLiteral("не записано значений ") + QString::number(notWritten) + QStringLiteral(" из ") +
                       QString::number(notWritten + total) + QStringLiteral(": Не удалось записать настройки в ") +
                       settings.location();
        return false;
    }
    if (total == 0) {
        report.error = QStringLiteral("в файле ") + inQuotes(regFile) +
                       QStringLiteral(" нет настроек программы (разделов …\\Норвена\\…)");
        return false;
    }
    return true;
}

} // namespace importer
