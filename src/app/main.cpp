// The program's entry point: command-line commands, then the start-up sequence and the main window.
#include "batch/batch_entry.h"
#include "batch/batch_options.h"
#include "data/schema.h"
#include "help/guide_pages.h"
#include "importer/importer.h"
#include "importer/to_server.h"
#include "platform/calendar_language.h"
#include "platform/display.h"
#include "platform/layout_mnemonics.h"
#include "platform/qt_dialogs.h"
#include "platform/settings_backend.h"
#include "platform/single_copy_lock.h"
#include "startup/app_context.h"
#include "startup/build_number.h"
#include "startup/first_start.h"
#include "startup/main_window.h"
#include "startup/program_icon.h"
#include "startup/startup_sequence.h"
#include "windows.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

QString helpText()
{
    return QStringLiteral("Калькуляция %1: калькуляция блюд и составление меню.\n"
                          "\n"
                          "norvena [ключи]\n"
                          "  --dir=ПАПКА или /DIR:ПАПКА\n"
                          "                 открыть данные из ПАПКИ (без ключа: настройка Data\\Dir_book,\n"
                          "                 иначе папка NV_Bases рядом с программой; у установленной\n"
                          "                 программы, рядом с которой её нет, — Норвена/NV_Bases в папке\n"
                          "                 документов пользователя, куда первый запуск копирует данные\n"
                          "                 примера)\n"
                          "  --create-data ПАПКА\n"
                          "                 создать пустую папку данных для новой кухни: три базы со всеми\n"
                          "                 таблицами и папка «Шаблоны» с шаблонами установленной программы\n"
                          "%2"
                          "%3"
                          "  --help         эта справка\n"
                          "  --version      версия и сборка\n"
                          "\n"
                          "%4")
        .arg(QStringLiteral(PROJECT_VERSION), importer::helpText(), importer::toServerHelpText(),
             batch::batchHelpText());
}

// The server's password typed on the terminal without echo; nullopt when there is no terminal.
std::optional<QString> askPasswordOnTerminal(const QString &server)
{
    // With stdin coming from a pipe or a file there is nobody to ask, and nullopt tells the caller
    // so. An empty line typed at a terminal is a different answer: it comes back as an empty
    // string.
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    QTextStream err(stderr);
    // The prompt goes to stderr, so redirected stdout holds no part of it, and it is flushed
    // because it ends without a newline.
    err << QStringLiteral("Пароль для сервера баз данных «") << server << QStringLiteral("»: ") << Qt::flush;
    termios old{};
    // When the terminal's settings can't be read, hide stays false: the question is still asked,
    // with echo on, and nothing is put back afterwards.
    const bool hide = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (hide) {
        termios quiet = old;
        // Clears just the echo bit in a copy; old keeps the full settings for putting the terminal
        // back after the line is read.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (hide)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The Enter key was not echoed either, so the line break after the prompt has to be written
    // here.
    err << Qt::endl;
    return line;
}

// Makes or completes a data folder and returns the exit status: 0 when it is ready, 1 when the
// bases or the templates could not be put there. The result goes to out, errors and warnings to
// err.
int createData(const QString &folder, QTextStream &out, QTextStream &err)
{
    // The folder, file and table names the user's settings give, so that the program opens what it makes.
    const importer::ImportOptions defaults = importer::optionsFromSettings(platform::QSettingsBackend());
    // A folder that already holds bases is only completed: missing tables are added, no row is touched.
    const QDir base(QDir(folder).filePath(defaults.baseSubfolder));
    // Looked up before createDataFolder, which makes these very files; asked afterwards, the
    // answer would be yes for a new folder too. One base of the three is enough to call the folder
    // an existing one.
    const bool existed =
        base.exists(defaults.files.calc) || base.exists(defaults.files.prod) || base.exists(defaults.files.bl);
    try {
        data::createDataFolder(folder, defaults.baseSubfolder, defaults.templatesSubfolder, defaults.files,
                               defaults.tables);
    } catch (const data::EngineError &e) {
        err << e.description() << Qt::endl;
        return 1;
    }
    // The templates of the installation come along; without them the folder could make no workbook.
    const QString templates = QDir(folder).filePath(defaults.templatesSubfolder);
    // An installation without a templates folder is no error at this point: the copy is skipped
    // and the check at the end names what the data folder lacks.
    if (const QString from = startup::installedTemplatesFolder(QCoreApplication::applicationDirPath());
        !from.isEmpty()) {
        if (const QString error = startup::copyTemplates(from, templates); !error.isEmpty()) {
            err << QStringLiteral("Не удалось скопировать шаблоны книг: ") << error << Qt::endl;
            return 1;
        }
    }
    if (existed)
        out << QStringLiteral("Папка данных уже была: недостающие таблицы добавлены, записи не изменены: ");
    else
        out << QStringLiteral("Создана папка данных: ");
    out << folder << Qt::endl;
    // Missing templates give a warning on err while the status stays 0, since the bases themselves
    // are in place.
    if (const QStringList missing = startup::missingTemplates(templates); !missing.isEmpty())
        err << startup::missingTemplatesMessage(templates, missing) << Qt::endl;
    return 0;
}

// Qt's messages while the application object connects to the display are held back. When Qt gives up
// there (a fatal message: the display named does not answer, or no platform plugin loads) the process
// ends with the program's own text and status 1 instead of Qt's abort; once the application stands, the
// messages held are passed on as Qt would have printed them.
class DisplayConnection {
public:
    explicit DisplayConnection(const QString &failureText) : m_failureText(failureText.toUtf8() + '\n')
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&DisplayConnection::hold);
    }
    ~DisplayConnection()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
        for (const Held &m : std::as_const(m_held)) {
            const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
            m_previous(m.type, context, m.text);
        }
    }
    DisplayConnection(const DisplayConnection &) = delete;
    DisplayConnection &operator=(const DisplayConnection &) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        DisplayConnection *self = s_current;
        if (type == QtFatalMsg) {
            std::fputs(self->m_failureText.constData(), stderr);
            std::fflush(stderr);
            std::_Exit(1);
        }
        self->m_held.append({type, QByteArray(context.category ? context.category : "default"), text});
    }

    static inline DisplayConnection *s_current = nullptr;
    QByteArray m_failureText;
    QtMessageHandler m_previous = nullptr;
    QList<Held> m_held;
};

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // The batch commands run under QCoreApplication: no display, no widget is ever made.
    if (!args.contains(QStringLiteral("--help")) && batch::isBatchCommand(args))
        return batch::runFromCommandLine(argc, argv);

    // Commands that print and end need no windows.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("--version")) ||
        args.contains(QStringLiteral("--create-data")) || args.contains(QStringLiteral("--import")) ||
        args.contains(QStringLiteral("--import-settings")) || args.contains(QStringLiteral("--to-server"))) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout), err(stderr);
        if (args.contains(QStringLiteral("--help"))) {
            out << helpText();
            return 0;
        }
        if (args.contains(QStringLiteral("--version"))) {
            out << QStringLiteral("Калькуляция, версия %1, сборка %2")
                       .arg(QStringLiteral(PROJECT_VERSION))
                       .arg(startup::kBuildNumber)
                << Qt::endl;
            return 0;
        }
        if (const std::optional<int> code = importer::toServerCommandLine(args, out, err, askPasswordOnTerminal))
            return *code;
        if (const std::optional<int> code = importer::commandLine(args, out, err))
            return *code;
        const int at = args.indexOf(QStringLiteral("--create-data"));
        if (at + 1 >= args.size()) {
            err << QStringLiteral("Укажите папку: norvena --create-data ПАПКА") << Qt::endl;
            return 2;
        }
        return createData(args.at(at + 1), out, err);
    }

    // Without a display Qt's platform plugin would end the process with an English message of its own.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (const QString missing = platform::missingDisplayMessage(environment); !missing.isEmpty()) {
        QTextStream(stderr) << missing << Qt::endl;
        return 1;
    }
    startup::installPopupAccessibility();
    std::optional<DisplayConnection> connecting(std::in_place, platform::unusableDisplayMessage(environment));
    QApplication app(argc, argv);
    connecting.reset();
    QApplication::setApplicationName(QStringLiteral("Норвена"));
    // No display name: Qt would append it to every window's title ("Корректировка цены — Калькуляция").
    // Ties the windows to the installed menu entry (its icon in the task bar, the Wayland app id).
    QApplication::setDesktopFileName(QStringLiteral("ru.norvena.calc"));
    QApplication::setWindowIcon(startup::programIcon());

    platform::installRussianQtTexts();
    // From the first box on: access keys on a Latin layout, calendars in Russian.
    platform::installLayoutMnemonics();
    platform::installRussianCalendars();

    platform::QtDialogs dialogs;
    platform::QSettingsBackend settings;
    startup::AppContext ctx(dialogs, settings);

    platform::SingleCopyLock lock(QCoreApplication::applicationFilePath());
    startup::ProcessFacts facts;
    facts.programFolder = QCoreApplication::applicationDirPath();
    facts.arguments = args;
    facts.currentFolder = QDir::currentPath();
    facts.anotherCopyRunning = !lock.acquired();
    facts.installedDemoFolder = startup::installedDemoFolder(facts.programFolder);
    facts.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    const startup::StartupDecision decision = startup::Main(ctx, facts);
    if (decision.kind == startup::StartupDecision::Exit)
        return decision.exitCode;

    startup::MainWindow mainWindow(ctx);
    dialogs.setParent(&mainWindow);
    registerWindows(mainWindow, help::guideFolder(QCoreApplication::applicationDirPath()));
    mainWindow.showFirstTime();
    return app.exec();
}
