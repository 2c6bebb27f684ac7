// The guide's screenshots: the program's main window on a data folder (the demo kitchen), every working
// window opened in it as the user opens it, each drawn into a PNG by its own widgets.
// usage: norvena_guide_shots DATA_FOLDER OUT_FOLDER (scripts/guide_screenshots.sh runs it under Xvfb).
#include "deliveries/delivery_notes_window.h"
#include "menu/menu_window.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "startup/app_context.h"
#include "startup/main_window.h"
#include "startup/startup_sequence.h"
#include "windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace {

// Lets the windows lay themselves out and paint.
void settle(int ms = 400)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Shots {
public:
    Shots(startup::MainWindow &main, const QString &out) : m_main(main), m_out(out) {}

    // A page of the guide shows an image of up to this width without scrolling, on a 1024 x 768 screen too.
    static constexpr int kPageWidth = 860;

    bool save(const QImage &drawn, const QString &name)
    {
        const QImage image =
            drawn.width() > kPageWidth ? drawn.scaledToWidth(kPageWidth, Qt::SmoothTransformation) : drawn;
        const QString path = QDir(m_out).filePath(name + QStringLiteral(".png"));
        if (!image.save(path)) {
            QTextStream(stderr) << "cannot write " << path << Qt::endl;
            m_failed = true;
            return false;
        }
        QTextStream(stdout) << path << Qt::endl;
        return true;
    }

    // The working window alone, as it opens in the main window.
    QMdiSubWindow *window(const QString &windowName, const QString &file,
                          const std::function<void(QWidget *)> &prepare = {})
    {
        m_main.mdiArea()->closeAllSubWindows();
        settle(100);
        QMdiSubWindow *sub = m_main.showWindow(windowName);
        if (!sub) {
            QTextStream(stderr) << "no window " << windowName << Qt::endl;
            m_failed = true;
            return nullptr;
        }
        if (prepare)
            prepare(sub->widget());
        settle();
        save(sub->grab().toImage(), file);
        return sub;
    }

    // A modal dialog the command opens, drawn once it is up, then closed.
    void dialog(const std::function<void()> &command, const QString &file)
    {
        QTimer::singleShot(600, [this, file] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                QTextStream(stderr) << "no dialog for " << file << Qt::endl;
                m_failed = true;
                return;
            }
            save(modal->grab().toImage(), file);
            modal->close();
        });
        command();
    }

    // The whole main window.
    void mainWindow(const QString &file)
    {
        settle();
        save(m_main.grab().toImage(), file);
    }

    bool failed() const { return m_failed; }

private:
    startup::MainWindow &m_main;
    QString m_out;
    bool m_failed = false;
};

// The stored menu of the demo kitchen (the last date of the list), loaded as «Загрузить меню» loads it.
void loadStoredMenu(QWidget *widget)
{
    auto *window = qobject_cast<menu::MenuWindow *>(widget);
    auto *dates = widget->findChild<QComboBox *>(QStringLiteral("cboMenu"));
    if (!window || !dates || dates->count() == 0)
        return;
    dates->setCurrentIndex(dates->count() - 1);
    window->loadChosenMenu();
    if (auto *recipes = widget->findChild<QTreeView *>(QStringLiteral("trvBl"))) {
        const QModelIndex base = recipes->model()->index(0, 0);
        recipes->expand(base);
        recipes->expand(recipes->model()->index(0, 0, base));
    }
    if (auto *tree = widget->findChild<QTreeView *>(QStringLiteral("trvMenu"))) {
        tree->expandAll();
        const QModelIndex variant = tree->model()->index(0, 0);
        const QModelIndex group = tree->model()->index(0, 0, variant);
        if (const QModelIndex dish = tree->model()->index(0, 0, group); dish.isValid())
            tree->setCurrentIndex(dish);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Норвена"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: norvena_guide_shots DATA_FOLDER OUT_FOLDER" << Qt::endl;
        return 2;
    }
    platform::installRussianQtTexts();
    // Nothing may stop the shots for a question; a box shown is printed at the end.
    platform::RecordingDialogs dialogs;
    platform::QSettingsBackend settings;
    startup::AppContext ctx(dialogs, settings);
    startup::ProcessFacts facts;
    facts.programFolder = QCoreApplication::applicationDirPath();
    facts.arguments = {QStringLiteral("--dir=") + QDir(args.at(1)).absolutePath()};
    facts.currentFolder = QDir::currentPath();
    const startup::StartupDecision decision = startup::Main(ctx, facts);
    if (decision.kind == startup::StartupDecision::Exit) {
        QTextStream(stderr) << dialogs.texts().join(QLatin1Char('\n')) << Qt::endl;
        return 1;
    }
    QDir().mkpath(args.at(2));

    startup::MainWindow mainWindow(ctx);
    registerWindows(mainWindow, QString());
    mainWindow.showFirstTime();
    // The data folder as a cook's own would read, not the scratch copy the shots are taken of.
    if (QLabel *folder = mainWindow.dataFolderLabel())
        folder->setText(folder->text().replace(QDir::homePath(), QStringLiteral("/home/povar")));
    settle(800);

    Shots shots(mainWindow, args.at(2));
    QMdiSubWindow *menu = shots.window(QStringLiteral("frmMenu"), QStringLiteral("menu"), loadStoredMenu);
    shots.mainWindow(QStringLiteral("main"));
    if (auto *window = menu ? qobject_cast<menu::MenuWindow *>(menu->widget()) : nullptr) {
        shots.dialog([window] { window->showRequirement(); }, QStringLiteral("requirement"));
        shots.dialog([window] { window->showRecost(); }, QStringLiteral("recost"));
    }
    shots.window(QStringLiteral("frmProdNew"), QStringLiteral("products"));
    shots.window(QStringLiteral("frmPostavshiki"), QStringLiteral("suppliers"));
    // The first note of the list, opened from it as Enter opens it.
    shots.window(QStringLiteral("frmNakl"), QStringLiteral("notes"), [&](QWidget *widget) {
        auto *notes = qobject_cast<deliveries::DeliveryNotesWindow *>(widget);
        auto *list = widget->findChild<QTableView *>();
        if (!notes || !list || list->model()->rowCount() == 0)
            return;
        list->setCurrentIndex(list->model()->index(0, 0));
        notes->openSelected();
        settle();
        if (QMdiSubWindow *note = mainWindow.loadedWindow(QStringLiteral("frmPostavka")))
            shots.save(note->grab().toImage(), QStringLiteral("note"));
        mainWindow.mdiArea()->setActiveSubWindow(mainWindow.loadedWindow(QStringLiteral("frmNakl")));
    });
    shots.window(QStringLiteral("frmOstatki"), QStringLiteral("stock"));
    shots.window(QStringLiteral("frmInvent"), QStringLiteral("inventory"));
    shots.window(QStringLiteral("frmRecipes"), QStringLiteral("recipes"));
    shots.window(QStringLiteral("frmFeat"), QStringLiteral("settings"));
    shots.window(QStringLiteral("frmRenameMenu"), QStringLiteral("variants"));
    shots.window(QStringLiteral("fReal"), QStringLiteral("points"));

    // The menu was only loaded: closing asks nothing.
    mainWindow.mdiArea()->closeAllSubWindows();
    if (!dialogs.boxes.isEmpty())
        QTextStream(stderr) << "boxes shown:\n" << dialogs.texts().join(QLatin1Char('\n')) << Qt::endl;
    return shots.failed() ? 1 : 0;
}
