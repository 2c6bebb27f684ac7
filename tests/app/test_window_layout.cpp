/*
 * Opens each working window inside the main window and measures its texts with the fonts and style
 * in use, to find what would be cut. problems() walks the widgets of a window and returns one line
 * for each fault, so a failing row shows them all together. The test opens a window once to learn
 * its settings section, closes it, writes the stored placement and opens it again for measuring.
 * That order matters, because the placement must be in the settings before the second opening.
 */
#include "demo_main_window.h"
#include "platform/twips.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

namespace {

// Drops the mnemonic marks, which take no width on the screen. An & followed by another is kept
// and the second one goes: "&Меню" gives "Меню" and "A && B" gives "A & B".
QString plain(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// Everything the user would find cut or collapsed in a shown window, one line each.
QStringList problems(QWidget *root)
{
    // Faults are collected rather than returned at the first one; an empty list means that the
    // window passed.
    QStringList found;
    const auto name = [](const QWidget *w) {
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    };
    // The search covers all levels below root but not root itself, whose size the test checks on
    // its own.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // Widgets hidden on purpose have no size to judge, and a child that is a window of its own
        // isn't laid out inside root.
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        if (w->width() <= 0 || w->height() <= 0)
            found << name(w) + QStringLiteral(": size 0");
        // A label that wraps may be narrower than its text, so only single-line labels are
        // measured.
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap() && !label->text().isEmpty()) {
            // contentsRect() leaves out frame and margins, so the text is compared with the room
            // it really has.
            const int needed = label->fontMetrics().horizontalAdvance(plain(label->text()));
            if (needed > label->contentsRect().width())
                found << name(w) + QStringLiteral(": \"%1\" needs %2, has %3")
                                       .arg(label->text())
                                       .arg(needed)
                                       .arg(label->contentsRect().width());
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty()) {
            // A check box needs its mark and its text; a push button its text inside the frame's margins
            // (the style's least width of a push button is no text of its own).
            const int needed =
                qobject_cast<QCheckBox *>(button)
                    ? button->sizeHint().width()
                    : std::min(button->sizeHint().width(),
                               button->fontMetrics().horizontalAdvance(plain(button->text())) +
                                   2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button));
            // A screen reader reads what the user sees, and the tooltip as the description.
            if (button->accessibleName() != plain(button->text()))
                found << name(w) + QStringLiteral(": accessible name \"%1\"").arg(button->accessibleName());
            // A button without a tooltip is not asked for a description.
            if (!button->toolTip().isEmpty() && button->accessibleDescription() != button->toolTip())
                found << name(w) +
                             QStringLiteral(": accessible description \"%1\"").arg(button->accessibleDescription());
            // For a push button the smaller of the two widths counts. With a size hint of 80, a
            // text of 20 and a margin of 6, needed is min(80, 20 + 2 * 6) = 32, so a width of 40
            // passes and 30 is reported.
            if (needed > button->width())
                found << name(w) + QStringLiteral(": \"%1\" needs %2, has %3")
                                       .arg(button->text())
                                       .arg(needed)
                                       .arg(button->width());
        }
        if (auto *header = qobject_cast<QHeaderView *>(w); header && header->orientation() == Qt::Horizontal) {
            // The header's parent is the table it belongs to. For any other kind of view the cast
            // gives null and the loop below ends before its first turn.
            auto *table = qobject_cast<QTableWidget *>(header->parentWidget());
            for (int c = 0; table && c < header->count(); ++c) {
                // A column without a heading item is skipped whole, its cells included.
                if (header->isSectionHidden(c) || !table->horizontalHeaderItem(c))
                    continue;
                const QString text = table->horizontalHeaderItem(c)->text();
                // The heading needs the style's margin on both sides; the cells below are compared
                // by their bare text width.
                const int needed = header->fontMetrics().horizontalAdvance(text) +
                                   2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                if (needed > header->sectionSize(c))
                    found << name(table) + QStringLiteral(": heading \"%1\" needs %2, has %3")
                                               .arg(text)
                                               .arg(needed)
                                               .arg(header->sectionSize(c));
                for (int r = 0; r < table->rowCount(); ++r) {
                    // A cell that was never filled has no item, hence the null check.
                    const QTableWidgetItem *item = table->item(r, c);
                    if (item && table->fontMetrics().horizontalAdvance(item->text()) > header->sectionSize(c))
                        found << name(table) + QStringLiteral(": cell \"%1\" cut").arg(item->text());
                }
            }
        }
    }
    return found;
}

} // namespace

// Every working window, as the program opens it on the demo kitchen, shows all its texts whole at the
// size it opens at on a 1366 x 768 screen and maximised, and takes a stored placement only when it fits.
class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Each of the six windows gets four rows: default, maximised, and two with a stored placement
    // that must not be taken as it stands.
    void windowsShowEverything_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QStringList>("stored"); // key=value in the window's section
        const struct {
            const char *window, *caption;
        } windows[] = {{"frmMenu", "Меню"},      {"frmProdNew", "Продукты"},         {"frmPostavshiki", "Поставщики"},
                       {"frmFeat", "Настройки"}, {"frmRenameMenu", "Варианты меню"}, {"fReal", "Точки реализации"}};
        for (const auto &w : windows) {
            const QString name = QString::fromLatin1(w.window);
            QTest::newRow(qPrintable(name + QStringLiteral(" default"))) << name << false << QStringList();
            QTest::newRow(qPrintable(name + QStringLiteral(" maximised"))) << name << true << QStringList();
            QTest::newRow(qPrintable(name + QStringLiteral(" stored 0 x 0")))
                << name << false << QStringList{"Width=0", "Height=0", "Left=0", "Top=0"};
            // The negative Left alone would put the window outside an area that starts at 0.
            QTest::newRow(qPrintable(name + QStringLiteral(" stored off-screen")))
                << name << false << QStringList{"Width=90000", "Height=70000", "Left=-30000", "Top=80000"};
        }
    }
    void windowsShowEverything()
    {
        QFETCH(QString, window);
        QFETCH(bool, maximised);
        QFETCH(QStringList, stored);
        appfx::DemoMainWindow demo({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")});
        testing::TestContext &t = demo.t;
        startup::MainWindow &main = demo.main;
        main.resize(1366, 768 - 40); // a 1366 x 768 screen less a task bar
        QVERIFY(demo.show());
        // The window title doubles as the name of its settings section, so the window is opened
        // once just to read it.
        QMdiSubWindow *probe = main.showWindow(window);
        const QString section = probe->windowTitle();
        probe->close();
        // close() may leave the deletion to a posted event, which processEvents() would not
        // deliver here. Sending it now lets the next showWindow() start without the probe.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Written after the probe has closed, so that nothing saved on closing replaces these
        // values. "Width=90000" splits at the equals sign into key Width and value 90000.
        for (const QString &s : stored)
            t.ctx.settings.save(section, s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1));

        QMdiSubWindow *sub = main.showWindow(window);
        if (maximised)
            sub->showMaximized();
        QCoreApplication::processEvents();
        // Subwindow geometry is relative to the viewport of the MDI area, so the rectangle starts
        // at 0, 0 and leaves out the area's frame.
        const QRect area(QPoint(0, 0), main.mdiArea()->viewport()->size());
        QVERIFY2(
            area.contains(sub->geometry()),
            qPrintable(QStringLiteral("%1 in %2").arg(QString::number(sub->width()), QString::number(area.width()))));
        QVERIFY(sub->widget()->width() > 0 && sub->widget()->height() > 0);
        const QStringList found = problems(sub->widget());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // Whatever was stored, nothing of size 0 is stored back.
        for (const char *key : {"Width", "Height"}) {
            // The default of "1" lets a key that was never stored pass. A 0 is accepted only in
            // the row that put it there itself.
            const QString value = t.ctx.settings.get(section, QString::fromLatin1(key), QStringLiteral("1"));
            QVERIFY2(value != QLatin1String("0") || stored.contains(QStringLiteral("%1=0").arg(key)),
                     qPrintable(value));
        }
        // Asks for height 0 to provoke a bad save; the events are then processed so that a handler
        // reacting to the resize has run before the setting is read.
        sub->resize(sub->width(), 0);
        QCoreApplication::processEvents();
        QVERIFY(t.ctx.settings.get(section, QStringLiteral("Height"), QStringLiteral("1")) != QLatin1String("0") ||
                stored.contains(QStringLiteral("Height=0")));
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('|'))));
    }
};

NORVENA_TEST(WindowLayoutTest)
#include "test_window_layout.moc"
