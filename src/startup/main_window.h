#pragma once
// mdiMain: the program's frame, a multiple-document window in which every working window opens as a child.
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace startup {

class AppContext;

// Lets a screen reader reach open popup menus from the application (call before the first window; the
// main window calls it too).
void installPopupAccessibility();

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Creates the working window's widget; the main window wraps it in a child window.
    using Factory = std::function<QWidget *(AppContext &, MainWindow &)>;

    explicit MainWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Window names: "frmProdNew", "frmPostavshiki", "frmMenu", "frmFeat", "frmRenameMenu", "fReal".
    void registerWindow(const QString &name, Factory factory);
    // Loads the window when it is not loaded (one instance per window), shows and activates it.
    QMdiSubWindow *showWindow(const QString &name);
    // The loaded child window of that name, or nullptr.
    QMdiSubWindow *loadedWindow(const QString &name) const;
    QMdiArea *mdiArea() const { return m_mdi; }
    // The action of a main-menu item by its object name ("mnuProd", "mnuMenu", ...).
    QAction *menuAction(const QString &name) const;

    // Pictures of the image lists imlMain / imlMainV by the numbers the windows use.
    static QIcon image(int number);

    void showAbout();
    QWidget *aboutBox() const { return m_about; }

    // Справка → Руководство (F1) hands the object name of the window in use to the guide (activeWindowName).
    using GuideHandler = std::function<void(const QString &windowName)>;
    void setGuide(GuideHandler guide) { m_guide = std::move(guide); }
    // The window the user works in: a window of its own that is active (the about box, the guide), else
    // the active working window; its object name, or empty where there is none.
    QString activeWindowName() const;
    // The names of the registered working windows.
    QStringList registeredWindows() const;
    AppContext &context() const { return m_ctx; }

    // First show: sized to the available room of the screen it starts on (so that it fills the screen
    // also where no window manager maximises it), then maximised.
    void showFirstTime();

    // The status bar: the open data folder at the right; a message at the left, with a button that opens
    // the folder of `path` when one is given. Of a text of several lines the first shows, the whole as its tooltip.
    void showStatus(const QString &text, const QString &path = {});
    QLabel *dataFolderLabel() const { return m_folderLabel; }
    QLabel *statusLabel() const { return m_statusText; }
    QToolButton *openFolderButton() const { return m_openFolder; }
    // The folder the last "open folder" click asked the desktop to show (for tests).
    QString lastOpenedFolder() const { return m_lastOpenedFolder; }

    // The caption shown: "Калькуляция", and " - [caption]" of the active child window.
    QString expectedTitle() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindowMenu(QMenu *menu);
    void fillWindowList();
    void updateTitle();
    void openStatusFolder();
    // Whether the sequence is the shortcut of one of the main window's actions.
    bool isMainShortcut(const QKeySequence &sequence) const;
    // The working window (the widget of a child window of the area) that holds the widget, or nullptr.
    QWidget *workingWindowOf(QWidget *widget) const;

    AppContext &m_ctx;
    QMdiArea *m_mdi;
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QMdiSubWindow>> m_windows;
    QHash<QString, QAction *> m_actions;
    QPointer<QWidget> m_about;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    QLabel *m_folderLabel = nullptr;
    QLabel *m_statusText = nullptr;
    QToolButton *m_openFolder = nullptr;
    QString m_statusPath;
    QString m_lastOpenedFolder;
    bool m_settingTitle = false;
    GuideHandler m_guide;
};

} // namespace startup
