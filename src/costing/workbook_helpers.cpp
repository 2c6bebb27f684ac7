/*
 * Carries a command's workbook from template to written file and formats the texts and numbers put
 * into cells. writeCommandWorkbook() ties the steps together: it makes sure ctx.excel exists,
 * finds the template, lets the caller's fill() work on the opened workbook and hands that to the
 * spreadsheet. openSpreadsheet() lets an XlsxError through, while writeCommandWorkbook() catches
 * it and returns it as a problem. ctx.excel outlives a single command, so its list of written
 * files can already hold earlier ones.
 */
#include "costing/workbook_helpers.h"

#include "model/menu_model.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace costing {

namespace {

QString join(const QString &folder, const QString &name)
{
    return startup::joinPath(folder, name);
}

// Based on the application's default locale: where the comma is the decimal sign, 1234.5 with two
// decimals becomes "1234,50", with nothing between the thousands.
QLocale plainLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString outputFolder(const startup::SettingsStore &settings)
{
    // Trimming makes a setting of blanks only count as empty, so it falls back to the default
    // folder too.
    const QString stored = settings.text(platform::settings::Documents_Dir_Output).trimmed();
    return stored.isEmpty() ? platform::xlsx::defaultOutputFolder() : stored;
}

void openSpreadsheet(startup::AppContext &ctx)
{
    // ctx.excel is assigned only after startSpreadsheet() has returned; when that throws, the
    // earlier value stays in place.
    const QString folder = outputFolder(ctx.settings);
    if (ctx.makeSpreadsheet)
        ctx.excel = platform::xlsx::startSpreadsheet(folder, [&] { return ctx.makeSpreadsheet(folder); });
    else
        ctx.excel = platform::xlsx::startSpreadsheet(folder);
}

void drawOutline(platform::xlsx::Workbook &workbook, const platform::xlsx::Range &range)
{
    workbook.borderOutline(range);
}

void drawInnerRules(platform::xlsx::Workbook &workbook, const platform::xlsx::Range &range)
{
    if (range.lastRow > range.firstRow)
        workbook.borderInside(range);
}

TemplateFile findTemplate(const QString &templatesFolder, const QString &stem)
{
    // The .xltx wins whenever it exists, without a look at its contents or at an .xlt beside it.
    const QString modern = join(templatesFolder, stem + QStringLiteral(".xltx"));
    if (QFileInfo(modern).isFile())
        return {TemplateFile::State::Found, modern};
    const QString old = join(templatesFolder, stem + QStringLiteral(".xlt"));
    // With neither file present the .xltx path is returned, so the message names the preferred
    // form.
    if (!QFileInfo(old).isFile())
        return {TemplateFile::State::Missing, modern};
    // Only the first eight bytes decide. A file that cannot be opened leaves head empty, which
    // does not match, so it is returned as Found and the failure is left to the opening step.
    QFile file(old);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(8);
    static const QByteArray oleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == oleMagic)
        return {TemplateFile::State::Legacy, old};
    // A zip package under the old name opens as it is; anything else is reported by the engine as damaged.
    return {TemplateFile::State::Found, old};
}

QString legacyTemplateMessage(const QString &path, const QString &stem)
{
    // Both values go into one arg() call, so a path that itself contains "%2" is not substituted a
    // second time.
    return QStringLiteral("Шаблон %1 сохранён в старом двоичном формате, который программа не читает.\n"
                          "Откройте его в табличном редакторе и сохраните как шаблон %2.xltx в той же папке.")
        .arg(QDir::toNativeSeparators(path), stem);
}

// NaN and infinity give an empty string.
QString formatFixed2(double value)
{
    if (!std::isfinite(value))
        return QString();
    QString text = plainLocale().toString(value, 'f', 2);
    // -0,00 is shown as 0,00.
    if (text.startsWith(QLatin1Char('-')) && std::round(value * 100.0) == 0.0)
        text.remove(0, 1);
    return text;
}

// The text is made with two decimals and then cut down: with a decimal comma, 0.5 goes "0,50",
// "0,5", ",5". The sign is set aside while the leading zero is removed, so -0.5 becomes "-,5".
// Zero ends as the bare separator, and so does -0.001, whose sign is dropped.
QString formatHash2(double value)
{
    if (!std::isfinite(value))
        return QString();
    const QLocale locale = plainLocale();
    QString text = locale.toString(value, 'f', 2);
    const QString separator = locale.decimalPoint();
    const qsizetype at = text.indexOf(separator);
    // The separator stops the chopping, so zeros of the whole part survive: "100,00" becomes
    // "100,".
    if (at >= 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    bool negative = text.startsWith(locale.negativeSign());
    QString digits = negative ? text.mid(locale.negativeSign().size()) : text;
    if (digits.startsWith(QLatin1Char('0') + separator))
        digits.remove(0, 1);
    if (digits == separator)
        negative = false; // a value that rounds to nothing has no sign
    return negative ? locale.negativeSign() + digits : digits;
}

QString textFormula(const QString &text)
{
    // The quotes are doubled before the outer pair is added: a"b becomes ="a""b".
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("=\"") + inner + QLatin1Char('"');
}

void setTextFormula(platform::xlsx::Workbook &workbook, int row, int column, const QString &text)
{
    // The spreadsheet limits a string inside a formula to 255 characters.
    const bool fits = text.size() <= 255 && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    if (fits)
        workbook.setFormula(row, column, textFormula(text));
    else
        workbook.setText(row, column, text);
}

QString dateText(const QDate &date)
{
    // An invalid date gives an empty string.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

void setNumberOrEmpty(platform::xlsx::Workbook &workbook, int row, int column, double value)
{
    if (std::isfinite(value))
        workbook.setNumber(row, column, value);
    else
        workbook.clearValue(row, column);
}

WrittenWorkbook writeCommandWorkbook(startup::AppContext &ctx, const QString &stem, const QString &missingText,
                                     const QString &procedure, const QString &name,
                                     const std::function<void(platform::xlsx::Workbook &)> &fill)
{
    return writeCommandWorkbook(ctx, stem, missingText, QStringLiteral("frmMenu"), procedure, name, fill);
}

WrittenWorkbook writeCommandWorkbook(startup::AppContext &ctx, const QString &stem, const QString &missingText,
                                     const QString &module, const QString &procedure, const QString &name,
                                     const std::function<void(platform::xlsx::Workbook &)> &fill)
{
    namespace xlsx = platform::xlsx;
    WrittenWorkbook result;
    // An existing spreadsheet is reused. A new one is started before the template is looked up, so
    // it remains in ctx.excel even when the template turns out to be missing.
    if (!ctx.excel) {
        try {
            openSpreadsheet(ctx);
        } catch (const xlsx::XlsxError &e) {
            result.problems.append(startup::Problem::error(e.message()));
            return result;
        }
    }
    const TemplateFile tpl = findTemplate(ctx.paths.templatesFolder(), stem);
    if (tpl.state == TemplateFile::State::Missing) {
        result.problems.append(
            startup::Problem::report(missingText + QDir::toNativeSeparators(tpl.path), module, procedure));
        return result;
    }
    if (tpl.state == TemplateFile::State::Legacy) {
        result.problems.append(startup::Problem::error(legacyTemplateMessage(tpl.path, stem)));
        return result;
    }
    QList<xlsx::WriteFailure> failures;
    // The count taken before writing shows later whether this call added a file; without it, an
    // earlier command's file could be returned as this one's.
    const qsizetype before = ctx.excel->writtenFiles().size();
    try {
        xlsx::Workbook wb = xlsx::Workbook::open(tpl.path);
        // fill() runs inside the try: an XlsxError it throws becomes a problem and the half-filled
        // workbook is never added.
        fill(wb);
        failures = ctx.excel->add(std::move(wb), name);
        failures += ctx.excel->setVisible(true);
    } catch (const xlsx::XlsxError &e) {
        result.problems.append(startup::Problem::error(e.message()));
        return result;
    }
    // Failures do not rule out a path: a file may have been written and problems returned beside
    // it.
    for (const xlsx::WriteFailure &f : std::as_const(failures))
        result.problems.append(startup::Problem::error(f.message));
    if (ctx.excel->writtenFiles().size() > before)
        result.path = ctx.excel->writtenFiles().last();
    return result;
}

} // namespace costing
