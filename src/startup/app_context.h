#pragma once
// What the running program shares, created by the start-up sequence and passed by reference to every
// window and procedure. Tests build their own.
#include "data/connection_registry.h"
#include "data/schema.h"
#include "model/menu_model.h"
#include "startup/build_number.h"
#include "startup/problem.h"
#include "startup/settings_store.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
class Dialogs;
class SettingsBackend;
namespace xlsx {
class Spreadsheet;
}
} // namespace platform

namespace startup {

// Layout of the menu workbook (section "ШаблонМеню").
struct MenuTemplate {
    int firstRow = platform::settings::defaultInt(platform::settings::MenuTemplate_FirstRow);
    int firstColumn = platform::settings::defaultInt(platform::settings::MenuTemplate_FirstColumn);
    int nameColumn = platform::settings::defaultInt(platform::settings::MenuTemplate_NameColumn);
    int outColumn = platform::settings::defaultInt(platform::settings::MenuTemplate_OutColumn);
    int priceColumn = platform::settings::defaultInt(platform::settings::MenuTemplate_PriceColumn);
    bool highlightGroups = true; // MenuTemplate_HighlightGroups
};

// Values start-up resolves once; nothing else re-reads the paths.
struct StartupValues {
    QString programFolder;
    QString dataFolder;
    QString baseSubfolder = platform::settings::defaultText(platform::settings::Data_Dir_of_Base);
    QString templatesSubfolder = platform::settings::defaultText(platform::settings::Documents_Shablon_Folder);
    data::FileNames files;
    data::TableNames tables;
    MenuTemplate menuTemplate;
    int build = kBuildNumber;
    // The PostgreSQL database holding the bases (setting Data\Server or --server=); empty: the files.
    QString server;

    // Folders in the platform's own form: "\" between parts of a Windows-form path, "/" otherwise.
    QString baseFolder() const;
    QString templatesFolder() const;
    QString fullPath(const QString &fileName) const;
};

// Joins a folder and a name with the separator the folder's form uses.
QString joinPath(const QString &folder, const QString &name);

class AppContext {
public:
    AppContext(platform::Dialogs &dialogs, platform::SettingsBackend &settingsBackend);
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    platform::Dialogs &dialogs;
    // How the user is told what the registry and the settings store report while a command runs (a query
    // that failed, settings that could not be written). By default the one path that shows problems,
    // through `dialogs` (tellThrough in action_guard.h); the context itself shows nothing.
    std::function<void(const Problem &)> tell;
    SettingsStore settings;
    data::ConnectionRegistry registry;
    StartupValues paths;
    QStringList menuVariants; // the menu-variant list, variant k is menuVariants[k-1]
    model::MenuModel menu;
    std::shared_ptr<platform::xlsx::Spreadsheet> excel; // empty until the first export
    // Makes the stand-in of each export command for the output folder; empty: a plain one. The batch
    // commands write through their own (a staging folder, progress lines).
    std::function<std::unique_ptr<platform::xlsx::Spreadsheet>(const QString &outputFolder)> makeSpreadsheet;
    std::function<QDate()> today = [] { return QDate::currentDate(); }; // injectable for tests
    // Puts a message into the main window's status bar; `path` names a written file whose folder the
    // user may open from there. Does nothing until the main window sets it.
    std::function<void(const QString &text, const QString &path)> showStatus = [](const QString &, const QString &) {};

private:
    // Settings writes that fail are told once per command: the first failure schedules one message
    // ("Не удалось записать настройки в …") for when control is back in the event loop.
    void settingsWriteFailed(const QString &location);
    platform::SettingsBackend &m_settingsBackend;
    std::unique_ptr<QObject> m_reportContext;
    bool m_failureReportPending = false;
};

} // namespace startup
