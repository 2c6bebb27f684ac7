#pragma once
// mdiMain: the program's frame, a multiple-document window in which every working window opens as a child.
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QAction;

namespace startup {

class AppContext;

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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AppContext &m_ctx;
    QMdiArea *m_mdi;
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QMdiSubWindow>> m_windows;
    QHash<QString, QAction *> m_actions;
    QPointer<QWidget> m_about;
};

} // namespace startup
