#pragma once
// The user's guide in a window of its own: the pages installed with the program in a text browser, with
// the contents, back and forward.
#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace startup {
class MainWindow;
}

namespace help {

class GuideWindow : public QWidget {
    Q_OBJECT
public:
    // `folder` holds the pages (help::guideFolder).
    explicit GuideWindow(const QString &folder, QWidget *parent = nullptr);

    // Shows a page of the guide by its file name, with an anchor or not: "day.html", "lists.html#points".
    void showPage(const QString &page);
    // The page shown, as showPage takes it.
    QString currentPage() const;
    QTextBrowser *browser() const { return m_browser; }
    QString folder() const { return m_folder; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_folder;
    QTextBrowser *m_browser;
    QPushButton *m_back;
    QPushButton *m_forward;
};

// Справка → Руководство (F1) of the main window opens the guide at the page of the window in use: the
// active working window, a window of its own such as the about box, or the contents. F1 in a modal dialog
// (the requirement, the re-costing, a message) opens the guide above it at the dialog's page.
void installGuide(startup::MainWindow &mainWindow, const QString &folder);

// The guide window the main window opened, or nullptr while none is open.
GuideWindow *guideWindowOf(const startup::MainWindow &mainWindow);

} // namespace help
