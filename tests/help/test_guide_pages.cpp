/*
 * Checks the HTML pages of the guide in the source tree against the list of pages the program
 * keeps, and tries the window that shows them. The page tests read the files as text, pull out
 * links, images and anchors with regular expressions and look the targets up on disk, with
 * referenceFault settling page and anchor references. The window tests open the same folder in a
 * GuideWindow and compare its page, title and history after each step. The search for the guide's
 * folder runs on a temporary tree that gains one file at a time, so the order of its steps
 * matters.
 */
#include "help/guide_pages.h"
#include "help/guide_window.h"
#include "test_runner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

const QString kPages = QStringLiteral(NORVENA_SOURCE_DIR "/data/help");

// A file that cannot be opened gives an empty text, which callers see as a page without content or
// anchors.
QString pageText(const QString &file)
{
    QFile f(QDir(kPages).filePath(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The anchors a page defines (id="…" or name="…").
QStringList anchorsOf(const QString &html)
{
    QStringList anchors;
    static const QRegularExpression anchor(QStringLiteral("\\b(?:id|name)=\"([^\"]+)\""));
    for (auto it = anchor.globalMatch(html); it.hasNext();)
        anchors << it.next().captured(1);
    return anchors;
}

// Whether a page reference ("lists.html#points") names a page of the guide and an anchor on it.
QString referenceFault(const QString &from, const QString &reference)
{
    // In "lists.html#points" the hash is at position 10, so the file is "lists.html" and the
    // anchor "points". Without a hash the position is -1 and the whole reference is the file.
    const qsizetype hash = reference.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? reference : reference.left(hash);
    // A reference such as "#points" has no file and means the page it stands on.
    const QString target = file.isEmpty() ? from : file;
    // The file is checked first; for a missing page there would be no anchors either, and the
    // message would blame the anchor.
    if (!QFileInfo(QDir(kPages).filePath(target)).isFile())
        return QStringLiteral("%1: no file %2").arg(from, target);
    // A bare "#" at the end is a fault as well, since the anchors collected are at least one
    // character long.
    if (hash >= 0 && !anchorsOf(pageText(target)).contains(reference.mid(hash + 1)))
        return QStringLiteral("%1: no anchor %2").arg(from, reference);
    return {};
}

// Makes an empty file with the folders above it, which QFile would not create. A failed QVERIFY
// here marks the test as failed but returns from this function alone.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

// The guide's pages as installed with the program: every page of the contents is there, titled, in
// Russian, and every link, anchor, style sheet and image of every page resolves.
class GuidePagesTest : public QObject {
    Q_OBJECT
private slots:
    void contentsLeadToEveryPage()
    {
        const QString contents = pageText(QStringLiteral("index.html"));
        QVERIFY(!contents.isEmpty());
        for (const help::GuidePage &page : help::guidePages()) {
            const QString html = pageText(page.file);
            QVERIFY2(!html.isEmpty(), qPrintable(page.file));
            QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(page.file));
            QVERIFY2(html.contains(QStringLiteral("lang=\"ru\"")), qPrintable(page.file));
            // The contents page does not have to list itself or link back to itself, so the two
            // checks below are for the other pages.
            if (page.file == QLatin1String("index.html"))
                continue;
            // Listed in the contents under the title the program gives it, and leading back there.
            QVERIFY2(contents.contains(QStringLiteral("<a href=\"%1\">%2</a>").arg(page.file, page.title)),
                     qPrintable(page.file));
            QVERIFY2(html.contains(QStringLiteral("<a href=\"index.html\">Содержание</a>")), qPrintable(page.file));
        }
        // No page in the folder that the contents does not list.
        QStringList listed;
        // The loop above finds pages the program knows and the folder lacks; this list serves the
        // opposite check, for files that the program does not know.
        for (const help::GuidePage &page : help::guidePages())
            listed << page.file;
        for (const QString &file : QDir(kPages).entryList({QStringLiteral("*.html")}, QDir::Files))
            QVERIFY2(listed.contains(file), qPrintable(file));
    }

    void linksAndImagesResolve()
    {
        static const QRegularExpression reference(QStringLiteral("\\b(href|src)=\"([^\"]*)\""));
        // Faults are gathered and shown together at the end, so one run names every broken link
        // and not just the first.
        QStringList faults;
        int images = 0;
        for (const QString &file : QDir(kPages).entryList({QStringLiteral("*.html")}, QDir::Files)) {
            const QString html = pageText(file);
            for (auto it = reference.globalMatch(html); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QString target = m.captured(2);
                // Web addresses are sorted out before the other branches, which would look for
                // them as files in the folder.
                if (target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://"))) {
                    faults << QStringLiteral("%1: a page of the guide leads off the installed pages: %2")
                                  .arg(file, target);
                } else if (m.captured(1) == QLatin1String("src") || target.endsWith(QLatin1String(".css"))) {
                    // Images and style sheets are plain files without anchors, so it is enough
                    // that they exist. An image must also load, and each one that does is counted;
                    // a style sheet that is there needs no more.
                    const QString path = QDir(kPages).filePath(target);
                    if (!QFileInfo(path).isFile())
                        faults << QStringLiteral("%1: no file %2").arg(file, target);
                    else if (m.captured(1) == QLatin1String("src") && QImage(path).isNull())
                        faults << QStringLiteral("%1: not an image %2").arg(file, target);
                    else if (m.captured(1) == QLatin1String("src"))
                        ++images;
                } else if (const QString fault = referenceFault(file, target); !fault.isEmpty()) {
                    faults << fault;
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Without this the test would pass on a folder with no pages, or with a pattern that finds
        // nothing.
        QVERIFY(images > 0);
    }

    // Every window the guide tells of leads to a page and anchor that are there.
    void everyWindowsPageResolves()
    {
        for (const QString &window : help::windowsWithPages()) {
            const QString page = help::pageForWindow(window);
            // index.html is what pageForWindow returns for a window it does not know, so getting
            // it for a listed window means that the window has no page of its own.
            QVERIFY2(page != QLatin1String("index.html"), qPrintable(window));
            // The window's name in brackets takes the place of the page the reference is on, so
            // the message shows which window is at fault.
            const QString fault = referenceFault(QStringLiteral("(%1)").arg(window), page);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        QCOMPARE(help::pageForWindow(QStringLiteral("frmUnknown")), QStringLiteral("index.html"));
    }

    // Each page shows in the guide window with its title, its images loaded.
    void pagesShowInTheGuideWindow()
    {
        help::GuideWindow guide(kPages);
        for (const help::GuidePage &page : help::guidePages()) {
            guide.showPage(page.file);
            QCOMPARE(guide.currentPage(), page.file);
            QVERIFY2(!guide.browser()->documentTitle().isEmpty(), qPrintable(page.file));
            QCOMPARE(guide.windowTitle(), QStringLiteral("Руководство: ") + guide.browser()->documentTitle());
            static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
            for (auto it = image.globalMatch(pageText(page.file)); it.hasNext();) {
                const QString src = it.next().captured(1);
                // The browser resolves a relative address against the page it is showing, which is
                // why showPage comes before the images are asked for.
                const QVariant loaded = guide.browser()->loadResource(QTextDocument::ImageResource, QUrl(src));
                QVERIFY2(loaded.isValid(), qPrintable(page.file + QLatin1Char(' ') + src));
            }
        }
    }

    void backForwardAndContents()
    {
        help::GuideWindow guide(kPages);
        // The window has to be visible from the start, or the check at the end that Escape closes
        // it would prove nothing.
        guide.show();
        auto *back = guide.findChild<QPushButton *>(QStringLiteral("cmdBack"));
        auto *forward = guide.findChild<QPushButton *>(QStringLiteral("cmdForward"));
        auto *contents = guide.findChild<QPushButton *>(QStringLiteral("cmdContents"));
        // The buttons are found by their object names; a renamed one gives a null pointer and is
        // caught here, before it is used.
        QVERIFY(back && forward && contents);
        guide.showPage(QStringLiteral("day.html"));
        // The first page opened has nothing before it to go back to.
        QVERIFY(!back->isEnabled());
        guide.showPage(QStringLiteral("lists.html#points"));
        // The anchor stays part of the current page, so going back and forward returns to the
        // place on the page and not just to its top.
        QCOMPARE(guide.currentPage(), QStringLiteral("lists.html#points"));
        QVERIFY(back->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(guide.currentPage(), QStringLiteral("day.html"));
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(guide.currentPage(), QStringLiteral("lists.html#points"));
        // The contents button opens its page as a new step of the history, which lets Alt+← lead
        // from there back to the lists.
        QTest::mouseClick(contents, Qt::LeftButton);
        QCOMPARE(guide.currentPage(), QStringLiteral("index.html"));
        // Alt+← goes back from the page text as well.
        QTest::keyClick(guide.browser(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(guide.currentPage(), QStringLiteral("lists.html#points"));
        // A link of the page opens its page, as a click on it resolves it.
        guide.showPage(QStringLiteral("index.html"));
        guide.browser()->setSource(guide.browser()->source().resolved(QUrl(QStringLiteral("recipes.html"))));
        QCOMPARE(guide.currentPage(), QStringLiteral("recipes.html"));
        QCOMPARE(guide.windowTitle(), QStringLiteral("Руководство: Рецептуры"));
        // The key is sent to the browser, which has the page text, and must still close the window
        // around it.
        QTest::keyClick(guide.browser(), Qt::Key_Escape);
        QVERIFY(!guide.isVisible());
    }

    // Where the program finds its pages: installed beside bin/, beside a program in its build folder.
    void guideFolderOfTheProgram()
    {
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        QDir().mkpath(bin);
        // The folder exists but holds no guide: the result is an empty text, not a path that leads
        // nowhere.
        QCOMPARE(help::guideFolder(bin), QString());
        touch(root.filePath(QStringLiteral("usr/bin/help/index.html")));
        QCOMPARE(help::guideFolder(bin), QDir::cleanPath(bin + QStringLiteral("/help")));
        // Both places now hold an index.html, and the installed one under share is expected to win
        // over the one beside the program.
        touch(root.filePath(QStringLiteral("usr/share/norvena/help/index.html")));
        QCOMPARE(help::guideFolder(bin), QDir::cleanPath(root.filePath(QStringLiteral("usr/share/norvena/help"))));
    }
};

NORVENA_TEST(GuidePagesTest)
#include "test_guide_pages.moc"
