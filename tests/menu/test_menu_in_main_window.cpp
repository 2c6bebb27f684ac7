// The menu window inside the main window: the popup reachable by a screen reader, closing the program,
// the status bar's help texts and the window's stored placement.
#include "menu_window_fixture.h"
#include "platform/twips.h"
#include "startup/main_window.h"
#include "test_runner.h"
#include "window_controls.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

using menuwindowfx::addDish;
using menuwindowfx::kDiet;
using menuwindowfx::Kitchen;
using platform::Button;

namespace {
// Registers the menu window under its name, as the program does.
void registerMenu(startup::MainWindow &main)
{
    // The factory builds the window from the context alone and ignores the main window it is
    // handed. The string given here is the key that showWindow and loadedWindow are later asked
    // with, so the three have to be spelled alike.
    main.registerWindow(QStringLiteral("frmMenu"),
                        [](startup::AppContext &ctx, startup::MainWindow &) { return new menu::MenuWindow(ctx); });
}

// Shows the main window and opens the menu window in it.
QMdiSubWindow *openMenu(startup::MainWindow &main)
{
    // The name has to be registered before showWindow asks for it. The main window is shown first,
    // so the sub-window opens in an area that already has its real size.
    registerMenu(main);
    main.show();
    return main.showWindow(QStringLiteral("frmMenu"));
}
// Борщ composed in the menu window of sub and not stored.
void composeUnsaved(QMdiSubWindow *sub, Kitchen &k)
{
    // The dish goes straight into the model, past the window's own commands, so the tree has to be
    // rebuilt and the modified flag set by hand. The closing tests depend on that flag to get the
    // question about an unsaved menu.
    auto *w = qobject_cast<menu::MenuWindow *>(sub->widget());
    addDish(k.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, {30, 10});
    w->rebuildMenuTree();
    w->setModified(true);
}
} // namespace

// Each test declares its Kitchen before the main window, so the window is destroyed first and the
// context it refers to outlives it. Keep that order in new tests. The class sits in a .cpp with
// Q_OBJECT, which is why the .moc file is included after it.
class MenuInMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The popup is a QMenu whose actions have names; with the menu open a screen reader finds it among
    // the application's children, its items named by their texts.
    void popupIsNamedAndReachable()
    {
        Kitchen k;
        startup::MainWindow main(k.ctx);
        QMdiSubWindow *sub = openMenu(main);
        auto *w = qobject_cast<menu::MenuWindow *>(sub->widget());
        QMenu *menu = w->popupMenu();
        QCOMPARE(menu->objectName(), QStringLiteral("cPMenu"));
        // The names are compared as an ordered list, separators included, so moving an item fails
        // the test as surely as renaming one. Submenu items are missing here because actions()
        // gives a menu's own level.
        const QStringList names{"mnuSave",       "mnuExportMenuGroup", "mnuClear",        "mnuSeparator1",
                                "mnuCalcGroup",  "mnuCalcAllGroup",    "mnuTtkCardGroup", "mnuTkCardGroup",
                                "mnuSeparator2", "mnuCorPrice",        "mnuSeparator3",   "mnuTreb",
                                "mnuRecost"};
        QStringList shown;
        for (QAction *a : menu->actions())
            shown << a->objectName();
        QCOMPARE(shown, names);
        // The submenu's name is its action's name with "Menu" appended, and the export action has
        // to be one of that submenu's own items, not just something findable below the popup.
        QVERIFY(menu->findChild<QMenu *>("mnuExportMenuGroupMenu"));
        QCOMPARE(w->exportMenuAction()->objectName(), QStringLiteral("mnuExportMenuExcel"));
        QVERIFY(menu->findChild<QMenu *>("mnuExportMenuGroupMenu")->actions().contains(w->exportMenuAction()));

        QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(app);
        // The children are walked afresh on each call, because the list changes when the popup
        // opens. The match is by object pointer, not by name. The cast on the last return gives
        // both returns one type, without which the lambda's return type could not be deduced.
        auto reachable = [&] {
            for (int i = 0; i < app->childCount(); ++i)
                if (QAccessibleInterface *c = app->child(i); c && c->object() == menu)
                    return c;
            return static_cast<QAccessibleInterface *>(nullptr);
        };
        // Checked while the popup is still closed, so that finding it later is known to come from
        // opening it.
        QVERIFY(!reachable());
        // popup() returns at once, where exec() would block the test until the menu closed; the
        // wait below lets events run until it is on screen.
        w->popupMenu()->popup(QPoint(20, 20));
        QTRY_VERIFY(menu->isVisible());
        QAccessibleInterface *popup = reachable();
        QVERIFY(popup);
        // indexOfChild gives -1 for an interface that is not a child, so this checks the link from
        // the application's side as well.
        QCOMPARE(app->indexOfChild(popup) >= 0, true);
        QCOMPARE(popup->role(), QAccessible::PopupMenu);
        // Separators are left out since they have no text of their own. The names are expected
        // without the access mark: the item "&Сохранить" is read as "Сохранить".
        QStringList texts;
        for (int i = 0; i < popup->childCount(); ++i)
            if (popup->child(i)->role() != QAccessible::Separator)
                texts << popup->child(i)->text(QAccessible::Name);
        QCOMPARE(texts.first(), QStringLiteral("Сохранить"));
        QVERIFY(texts.contains(QStringLiteral("Корректировка цены")));
        QCOMPARE(texts.last(), QStringLiteral("Переоценка по текущим ценам…"));
        // An open popup takes the application's mouse and keyboard input, so it is closed before
        // the windows go.
        menu->hide();
    }

    // Closing the program with an unsaved menu asks too; Отмена keeps the program and the menu.
    void closingTheProgramAsksForAnUnsavedMenu()
    {
        Kitchen k;
        startup::MainWindow main(k.ctx);
        QMdiSubWindow *sub = openMenu(main);
        composeUnsaved(sub, k);
        // The question is answered from this queue while close() is still running, so the answer
        // has to be there beforehand.
        k.dialogs.answers.enqueue(Button::Cancel);
        QVERIFY(!main.close());
        QCOMPARE(k.dialogs.texts(), QStringList{QStringLiteral("Меню не сохранено. Сохранить?")});
        QVERIFY(main.isVisible());
        QCOMPARE(main.loadedWindow(QStringLiteral("frmMenu")), sub);
        // Отмена left the menu modified, so the second close asks again and takes this answer,
        // which makes two boxes in all.
        k.dialogs.answers.enqueue(Button::No);
        QVERIFY(main.close());
        QCOMPARE(k.dialogs.boxes.size(), 2);
        QCOMPARE(k.storedRows(), 0); // Нет stores nothing
    }

    // Отмена keeps every other window open too: the windows are closed only once none refuses.
    void cancelledCloseKeepsTheOtherWindows()
    {
        Kitchen k;
        startup::MainWindow main(k.ctx);
        registerMenu(main);
        // A plain widget with nothing to save has no reason to refuse closing. It would therefore
        // be the one lost if windows were closed one by one before all of them had agreed.
        main.registerWindow(QStringLiteral("fReal"), [](startup::AppContext &, startup::MainWindow &) {
            auto *other = new QWidget;
            other->setWindowTitle(QStringLiteral("Точки реализации"));
            return other;
        });
        main.show();
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        QMdiSubWindow *other = main.showWindow(QStringLiteral("fReal"));
        QVERIFY(other);
        composeUnsaved(sub, k);
        k.dialogs.answers.enqueue(Button::Cancel);
        QVERIFY(!main.close());
        // A closed sub-window may still be waiting for its deferred deletion. Running those
        // deletions now makes sure that a window wrongly closed is really gone before the checks
        // below look for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(k.dialogs.texts(), QStringList{QStringLiteral("Меню не сохранено. Сохранить?")});
        QCOMPARE(main.loadedWindow(QStringLiteral("frmMenu")), sub);
        QVERIFY(main.loadedWindow(QStringLiteral("fReal")) == other); // not closed meanwhile
        QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
        k.dialogs.answers.enqueue(Button::No);
        QVERIFY(main.close());
    }

    // Ctrl+Tab to another window and back to the maximised «Меню»: the focus is where the user left it.
    void focusComesBackAfterCtrlTab_data()
    {
        // The column holds the object name of the control that gets the focus, which the test
        // looks up with findChild.
        QTest::addColumn<QString>("control");
        QTest::newRow("recipe tree") << "trvBl";
        QTest::newRow("output field") << "txtOut";
        QTest::newRow("menu tree") << "trvMenu";
    }
    void focusComesBackAfterCtrlTab()
    {
        QFETCH(QString, control);
        Kitchen k;
        startup::MainWindow main(k.ctx);
        registerMenu(main);
        main.registerWindow(QStringLiteral("fReal"), [](startup::AppContext &, startup::MainWindow &) {
            auto *other = new QWidget;
            other->setWindowTitle(QStringLiteral("Точки реализации"));
            // The other window needs something that can take the focus, so that the focus really
            // leaves the menu window.
            auto *field = new QLineEdit(other);
            field->setObjectName(QStringLiteral("otherField"));
            return other;
        });
        main.show();
        // hasFocus() is true only inside the active window, so the main window has to be on screen
        // and active before any focus check means anything.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(&main);
        // The menu window is opened last and is therefore the active one. With just two windows,
        // one Ctrl+Tab leads to the other and a second leads back.
        QMdiSubWindow *other = main.showWindow(QStringLiteral("fReal"));
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        sub->showMaximized();
        auto *w = qobject_cast<menu::MenuWindow *>(sub->widget());
        auto *output = w->findChild<QWidget *>(control);
        QVERIFY(output);
        output->setFocus();
        QTRY_VERIFY(output->hasFocus());
        // The key is sent to whichever widget has the focus, as a real key press would be, so the
        // second press starts from wherever the first one put the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(main.mdiArea()->activeSubWindow(), other);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(main.mdiArea()->activeSubWindow(), sub);
        QVERIFY(sub->isMaximized());
        // On failure the message names the widget that holds the focus instead; the null check
        // covers the case where none does.
        QTRY_VERIFY2(output->hasFocus(),
                     QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "no focus");
        k.dialogs.answers.enqueue(Button::No);
    }

    // hover() stands in for the mouse, so the popup need not be open. Each step leaves a message
    // for the next one to replace: the empty text after the price correction item, which has no
    // help text, proves that the export text was cleared. The last part sets a message again and
    // checks that closing the popup removes it.
    void helpTextsInTheStatusBar()
    {
        Kitchen k;
        startup::MainWindow main(k.ctx);
        QMdiSubWindow *sub = openMenu(main);
        auto *w = qobject_cast<menu::MenuWindow *>(sub->widget());
        QVERIFY(w);
        QMenu *p = w->popupMenu();
        w->saveAction()->hover();
        QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("Сохранить меню в базу"));
        w->exportMenuAction()->hover();
        QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("в Excel"));
        w->priceCorrectionAction()->hover();
        QCOMPARE(main.statusBar()->currentMessage(), QString());
        w->saveAction()->hover();
        p->popup(QPoint(10, 10));
        p->hide();
        QCOMPARE(main.statusBar()->currentMessage(), QString());
    }

    void placementIsRestoredAndStored_data()
    {
        QTest::addColumn<QStringList>("settings"); // key=value
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QRect>("twips"); // left, top, width, height of the normal placement
        // Without a stored placement (or with one of no size) the window opens at the size its content
        // asks for (an empty rect here), never at a collapsed design size.
        QTest::newRow("first opening") << QStringList() << false << QRect();
        // There are 1440 twips to the inch, so at 96 dpi a pixel is 15 twips and this row means
        // left 96, top 48, width 800 and height 520 pixels.
        QTest::newRow("stored placement")
            << QStringList{"WindowState=0", "Left=1440", "Top=720", "Width=12000", "Height=7800"} << false
            << QRect(1440, 720, 12000, 7800);
        // Left and Top are not stored here, and the normal placement behind the maximised window
        // is expected at 0, 0.
        QTest::newRow("maximised") << QStringList{"WindowState=2", "Width=12000", "Height=7800"} << true
                                   << QRect(0, 0, 12000, 7800);
        QTest::newRow("minimised opens maximised") << QStringList{"WindowState=1"} << true << QRect();
        QTest::newRow("stored 0 x 0") << QStringList{"Width=0", "Height=0"} << false << QRect();
        // One usable side is not enough: with a height of 0 the stored width is dropped too, and
        // the default size is expected.
        QTest::newRow("collapsed height") << QStringList{"Width=25200", "Height=0"} << false << QRect();
        // At 96 dpi this is 6000 x 4000 pixels, more than the 1400 x 1000 main window can hold, so
        // the stored size gives way to the default.
        QTest::newRow("larger than the area") << QStringList{"Width=90000", "Height=60000"} << false << QRect();
        // The negative corner is a mark for the test's middle branch: the size must be kept, while
        // the position may be anywhere that leaves the window whole inside the area.
        QTest::newRow("off the area") << QStringList{"Left=60000", "Top=45000", "Width=12000", "Height=7800"} << false
                                      << QRect(-1, -1, 12000, 7800);
    }
    void placementIsRestoredAndStored()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, maximised);
        QFETCH(QRect, twips);
        Kitchen k;
        // "Left=1440" is split at the sign into the key "Left" and the value "1440". The values
        // are written before the window opens, because opening is when they are applied.
        for (const QString &s : settings)
            k.settings.setValue(QStringLiteral("Меню"), s.section(QLatin1Char('='), 0, 0),
                                s.section(QLatin1Char('='), 1));
        startup::MainWindow main(k.ctx);
        main.resize(1400, 1000);
        registerMenu(main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiSubWindow *sub = main.showWindow(QStringLiteral("frmMenu"));
        QCoreApplication::processEvents();
        // The expected pixels are worked out with the sub-window's own resolution, separately
        // across and down, so the test holds at any screen scaling.
        auto px = [&](const QRect &r) {
            return QRect(platform::twipsToPixelsX(r.x(), sub), platform::twipsToPixelsY(r.y(), sub),
                         platform::twipsToPixelsX(r.width(), sub), platform::twipsToPixelsY(r.height(), sub));
        };
        QCOMPARE(sub->isMaximized(), maximised);
        // A maximised window hides its normal placement, so it is brought back to normal before
        // that placement is compared.
        if (maximised) {
            sub->showNormal();
            QCoreApplication::processEvents();
        }
        const QSize area = main.mdiArea()->viewport()->size();
        // An empty rect stands for the default size. The difference between the sub-window and its
        // content is the frame, so the expected size is the content's size hint plus that frame.
        if (twips.isEmpty()) {
            // The default: the content's own size, whole inside the area.
            QCOMPARE(sub->size(), sub->widget()->sizeHint() + (sub->size() - sub->widget()->size()));
            QVERIFY(sub->width() <= area.width() && sub->height() <= area.height());
        } else if (twips.x() < 0) {
            // Moved back into the area with its size.
            QCOMPARE(sub->size(), px(twips).size());
            QVERIFY(QRect(QPoint(0, 0), area).contains(sub->geometry()));
        } else {
            QCOMPARE(sub->geometry(), px(twips));
        }
        QVERIFY(sub->widget()->width() > 0 && sub->widget()->height() > 0);

        // Every change is stored at once, in twips.
        sub->setGeometry(30, 45, 800, 520);
        // A key that was not stored reads as an empty text, so the comparison fails cleanly
        // instead of reading a missing value.
        auto stored = [&](const char *key) {
            return k.settings.value(QStringLiteral("Меню"), QString::fromLatin1(key)).value_or(QString());
        };
        QCOMPARE(stored("Left"), QString::number(platform::pixelsToTwipsX(30, sub)));
        QCOMPARE(stored("Top"), QString::number(platform::pixelsToTwipsY(45, sub)));
        QCOMPARE(stored("Width"), QString::number(platform::pixelsToTwipsX(800, sub)));
        QCOMPARE(stored("Height"), QString::number(platform::pixelsToTwipsY(520, sub)));
        // A frame squeezed to a strip is never stored.
        sub->resize(800, 0);
        // The width stays 800 through the squeeze, so the height is the value at risk; the one
        // from 520 pixels must still be there.
        QCOMPARE(stored("Height"), QString::number(platform::pixelsToTwipsY(520, sub)));
        // The window gets its size back before it is maximised, since the normal placement checked
        // from here on is the one it had just before.
        sub->setGeometry(30, 45, 800, 520);

        // Closed maximised, it opens maximised; the normal placement stays what it was.
        sub->showMaximized();
        QCoreApplication::processEvents();
        QCOMPARE(stored("WindowState"), QStringLiteral("2"));
        QCOMPARE(stored("Width"), QString::number(platform::pixelsToTwipsX(800, sub)));
        // Closing leaves the window to a deferred deletion. It has to run before the name is asked
        // for again, so that showWindow builds a new window, which reads the stored placement; the
        // old pointer is dead from here until it is assigned again.
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main.loadedWindow(QStringLiteral("frmMenu")));
        sub = main.showWindow(QStringLiteral("frmMenu"));
        QCoreApplication::processEvents();
        QVERIFY(sub->isMaximized());
        sub->showNormal();
        QCoreApplication::processEvents();
        // The size has been through the settings and back: at 96 dpi, 800 pixels become 12000
        // twips and then 800 pixels again.
        QCOMPARE(sub->size(), QSize(800, 520));
    }
};

NORVENA_TEST(MenuInMainWindowTest)
NORVENA_SERVER_TEST(MenuInMainWindowTest)
#include "test_menu_in_main_window.moc"
