#pragma once
// What the costing card and the menu export share: the spreadsheet stand-in of an export command, the two
// border rules of a line table, template lookup, the output folder and the two number patterns.
#include "platform/xlsx/cell_ref.h"
#include "startup/problem.h"

#include <QDate>
#include <QString>
#include <functional>

namespace platform::xlsx {
class Workbook;
}

namespace startup {
class AppContext;
class SettingsStore;
} // namespace startup

namespace costing {

// Setting Documents\Dir_Output: the folder the workbooks go to; empty or absent: documents + "/Норвена".
QString outputFolder(const startup::SettingsStore &settings);

// A fresh spreadsheet stand-in for ctx.excel, writing to the output folder; the previous one is let go.
// Creation is tried once more when it fails; a second failure throws XlsxError(StartFailed).
void openSpreadsheet(startup::AppContext &ctx);

// Medium continuous outline round the range.
void drawOutline(platform::xlsx::Workbook &workbook, const platform::xlsx::Range &range);
// Thin continuous rules between the rows of the range; a one-row range stays as it is.
void drawInnerRules(platform::xlsx::Workbook &workbook, const platform::xlsx::Range &range);

// Where a template is looked for: "<stem>.xltx", else "<stem>.xlt" in the templates folder.
struct TemplateFile {
    enum class State {
        Found,   // path names a file to open (an .xlt only when it is a zip package)
        Missing, // neither file exists
        Legacy,  // only an .xlt in the old binary form: path names it
    };
    State state = State::Missing;
    QString path;
};
TemplateFile findTemplate(const QString &templatesFolder, const QString &stem);

// The message for a template kept in the old binary form: it asks for the file to be saved as .xltx.
QString legacyTemplateMessage(const QString &path, const QString &stem);

// Number patterns in the user's locale, without group separators.
// "0.00": two decimals ("55,00").
QString formatFixed2(double value);
// "#.##": at most two decimals, no zero before the separator, the separator kept when no decimals follow
// (12.5 -> "12,5", 10 -> "10,", 0.5 -> ",5").
QString formatHash2(double value);

// A text shown exactly as it is by a formula: ="<text>" with every double quote doubled.
QString textFormula(const QString &text);
// Writes ="<text>" into the cell; a text that a formula's string cannot hold (longer than 255 characters, or
// with line breaks) is written as plain text instead, which shows the same.
void setTextFormula(platform::xlsx::Workbook &workbook, int row, int column, const QString &text);

// "22.12.2026": the date as file names and the single-cell card date show it.
QString dateText(const QDate &date);

// Numbers are written as numbers; a figure that is not finite leaves its cell empty.
void setNumberOrEmpty(platform::xlsx::Workbook &workbook, int row, int column, double value);

// What a command that writes one workbook gives back.
struct WrittenWorkbook {
    QString path;               // the file written; empty when none was
    startup::Problems problems; // why not, or what went wrong besides
};

// What a command that writes several workbooks gives back.
struct WrittenWorkbooks {
    int count = 0;              // the workbooks written
    startup::Problems problems; // what went wrong, in order
};

// One workbook of a menu window command written through the spreadsheet stand-in (started when there is
// none): the template <stem> is opened, fill() fills it and it is added under `name` and shown. A missing
// template is a Report problem with missingText and the path, module "frmMenu" and `procedure`; a template
// in the old binary form, and every failure to start, fill or write, an Error problem.
WrittenWorkbook writeCommandWorkbook(startup::AppContext &ctx, const QString &stem, const QString &missingText,
                                     const QString &procedure, const QString &name,
                                     const std::function<void(platform::xlsx::Workbook &)> &fill);
// The same for a command of another window: `module` is the window the report names.
WrittenWorkbook writeCommandWorkbook(startup::AppContext &ctx, const QString &stem, const QString &missingText,
                                     const QString &module, const QString &procedure, const QString &name,
                                     const std::function<void(platform::xlsx::Workbook &)> &fill);

} // namespace costing
