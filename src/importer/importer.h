#pragma once
// Moving a kitchen over from the old program: its Jet (Access) bases, workbook templates and
// registry settings become a data folder of SQLite files and entries of the settings store.
#include "data/schema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class QTextStream;

namespace platform {
class SettingsBackend;
}

namespace importer {

// Names of the folders, files and tables, as the settings give them.
struct ImportOptions {
    QString baseSubfolder = platform::settings::defaultText(platform::settings::Data_Dir_of_Base);
    QString templatesSubfolder = platform::settings::defaultText(platform::settings::Documents_Shablon_Folder);
    data::FileNames files;
    data::TableNames tables;
    // LibreOffice for converting legacy .xlt templates: unset, "soffice" is looked up on PATH; an
    // empty text switches conversion off.
    std::optional<QString> sofficeProgram;
};

// The names stored in the settings (Dir_of_Base, Shablon_Folder, NameBase, dbProd, NameBlBase and
// the table keys), each with its default.
ImportOptions optionsFromSettings(const platform::SettingsBackend &settings);

struct TableReport {
    QString sourceTable;
    QString targetTable;
    qint64 rowsRead = 0;
    qint64 rowsWritten = 0;
    QList<std::pair<QString, QString>> renamedColumns; // stored name, designed name
    QStringList notes;                                 // values not converted as they were, order
};

struct FileReport {
    QString source; // path of the old file
    QString target; // file name of the new one
    QString format; // "JET3", "JET4", "SQLite"
    QList<TableReport> tables;
    QStringList notes;
};

struct ImportReport {
    QString from;
    QString to;
    QList<FileReport> files;
    QStringList templates;   // what became of every template
    QStringList settings;    // what the settings import wrote
    QStringList notImported; // what was left behind, and what to do about it
    QString error;           // why the import stopped; empty when it went through

    bool ok() const { return error.isEmpty(); }
    // The report as the user reads it (plain Russian text, one item per line).
    QString text() const;
};

// Converts one Jet file into a new SQLite file at sqlitePath (which must not exist). With a kind the
// file gets the designed tables of that file and the old tables are fitted to them; without one
// every table is copied as it is. One transaction; on failure returns false with the reason in
// `error` and leaves no file behind.
bool importJetFile(const QString &jetPath, const QString &sqlitePath, std::optional<data::DataFile> kind,
                   const data::TableNames &tables, FileReport &report, QString *error);

// Reads the old data folder `from` (base subfolder with the three Jet files, templates subfolder)
// and writes a new data folder `to`. `from` is only read. `to` must not exist or be empty. Writes
// into a temporary folder beside `to` and moves it into place at the end, so a failure leaves no
// half-written target.
bool importDataFolder(const QString &from, const QString &to, ImportReport &report, const ImportOptions &options = {});

// Reads a registry export (.reg, UTF-16LE with BOM or UTF-8; "Windows Registry Editor Version 5.00"
// or "REGEDIT4") and writes the values under "...\Норвена\<Section>" into the settings store, keys
// and values unchanged. Values the store cannot write are counted: the import then fails with
// "не записано значений N из M: Не удалось записать настройки в <file>".
bool importSettings(const QString &regFile, platform::SettingsBackend &settings, ImportReport &report);
// The same over the file's bytes; regFile only names the file in the report.
bool importSettingsData(const QByteArray &bytes, const QString &regFile, platform::SettingsBackend &settings,
                        ImportReport &report);

// Handles "--import FROM TO" and "--import-settings FILE.reg": returns the exit code, or nullopt when
// the arguments hold neither. The settings store is the user's own unless one is given.
std::optional<int> commandLine(const QStringList &args, QTextStream &out, QTextStream &err);
std::optional<int> commandLine(const QStringList &args, QTextStream &out, QTextStream &err,
                               platform::SettingsBackend &settings);

// The lines --help prints for the two switches.
QString helpText();

} // namespace importer
