#include "help/guide_window.h"

#include "help/guide_pages.h"
#include "platform/dialogs.h"
#include "startup/app_context.h"
#include "startup/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace help {

GuideWindow::GuideWindow(const QString &folder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folder(folder), m_browser(new QTextBrowser(this)),
      m_back(new QPushButton(QStringLiteral("&Назад"), this)),
      m_forward(new QPushButton(QStringLiteral("&Вперёд"), this))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Руководство"));
    auto *contents = new QPushButton(QStringLiteral("&Содержание"), this);
    contents->setObjectName(QStringLiteral("cmdContents"));
    contents->setToolTip(QStringLiteral("Содержание руководства"));
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_back->setToolTip(QStringLiteral("Предыдущая страница (Alt+←)"));
    m_forward->setObjectName(QStringLiteral("cmdForward"));
    m_forward->setToolTip(QStringLiteral("Следующая страница (Alt+→)"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    for (QPushButton *b : {contents, m_back, m_forward}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    m_browser->setAccessibleName(QStringLiteral("Страница руководства"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({folder});
    // The pages' style sheet for the whole document: the text browser reads no <link> of a page.
    if (QFile css(QDir(folder).filePath(QStringLiteral("guide.css"))); css.open(QIODevice::ReadOnly))
        m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);

    connect(contents, &QPushButton::clicked, this, [this] { showPage(guidePages().first().file); });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Руководство") : QStringLiteral("Руководство: ") + title);
    });

    // Beside the working windows, as much of the screen as a page of text needs.
    QSize size(900, 680);
    if (QScreen *s = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = s->availableGeometry();
        size = size.boundedTo(room.size() - QSize(40, 60));
        move(room.right() - size.width() - 20, room.top() + 30);
    }
    resize(size);
    m_browser->setFocus();
}

void GuideWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the guide, as it closes a dialog; the page text passes the key on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GuideWindow::showPage(const QString &page)
{
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(hash < 0 ? page : page.left(hash)));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    // The same page again still scrolls to its anchor.
    if (m_browser->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment) && url.hasFragment())
        m_browser->scrollToAnchor(url.fragment());
    m_browser->setSource(url);
}

QString GuideWindow::currentPage() const
{
    const QUrl source = m_browser->source();
    QString page = QFileInfo(source.toLocalFile()).fileName();
    if (source.hasFragment())
        page += QLatin1Char('#') + source.fragment();
    return page;
}

namespace {

// F1 where the main window's key does not reach: in a modal dialog, which blocks the main window. The
// guide opens as the dialog's own window, so that the dialog does not block it, and goes with it.
class ModalGuideKey : public QObject {
public:
    ModalGuideKey(startup::MainWindow &mainWindow, const QString &folder)
        : QObject(&mainWindow), m_main(&mainWindow), m_folder(folder)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QWidget *modal = QApplication::activeModalWidget();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!modal || !widget || widget->window() != modal || m_folder.isEmpty())
            return false;
        QString page = pageForWindow(modal->objectName());
        if (page == guidePages().first().file && m_main)
            page = pageForWindow(m_main->activeWindowName());
        auto *guide = modal->findChild<GuideWindow *>(QString(), Qt::FindDirectChildrenOnly);
        if (!guide) {
            guide = new GuideWindow(m_folder, modal);
            guide->setAttribute(Qt::WA_DeleteOnClose);
        }
        guide->showPage(page);
        guide->show();
        guide->raise();
        guide->activateWindow();
        return true;
    }

private:
    QPointer<startup::MainWindow> m_main;
    QString m_folder;
};

} // namespace

GuideWindow *guideWindowOf(const startup::MainWindow &mainWindow)
{
    return mainWindow.findChild<GuideWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

void installGuide(startup::MainWindow &mainWindow, const QString &folder)
{
    startup::MainWindow *main = &mainWindow;
    mainWindow.setGuide([main, folder](const QString &window) {
        if (folder.isEmpty()) {
            main->context().dialogs.message(
                QStringLiteral("Страницы руководства не найдены. Они ставятся вместе с программой в папку "
                               "share/norvena/help."),
                platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
            return;
        }
        GuideWindow *guide = guideWindowOf(*main);
        // F1 in the guide itself keeps the page being read.
        const bool inGuide = guide && window == guide->objectName();
        if (!guide) {
            guide = new GuideWindow(folder, main);
            guide->setAttribute(Qt::WA_DeleteOnClose);
        }
        if (!inGuide)
            guide->showPage(pageForWindow(window));
        guide->show();
        guide->raise();
        guide->activateWindow();
    });
    qApp->installEventFilter(new ModalGuideKey(mainWindow, folder));
}

} // namespace help
