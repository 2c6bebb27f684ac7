/*
 * Drives the main window with Qt Test through key presses, menu triggers and clicks, then checks
 * menus, child windows, captions, the status bar and the program icon. A test that needs a window
 * builds a TestContext first and a MainWindow on it second, so the context outlives the window
 * that refers to it. Factories registered under a window name decide which widget a command opens,
 * and counters captured by reference in them show how often it was built. Names without such a
 * factory open the program's own window. The key tests share two widget builders, and the icon
 * tests swap the process-wide icon theme around each test function.
 */
#include "data/engine_error.h"
#include "fixtures.h"
#include "startup/main_window.h"
#include "startup/program_icon.h"
#include "test_runner.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// Qt Test runs each private slot as a test of its own and takes a slot ending in _data as the
// table for its namesake. A failing QVERIFY or QCOMPARE returns from the current slot only, so
// nothing after it in that slot runs, clean-up lines included.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each row becomes one run of menuLayout(). The column names and types here must match the
    // QFETCH lines there, or the run aborts. In the texts "&" marks the mnemonic letter, so moving
    // it changes the expected value.
    void menuLayout_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("visible");
        QTest::newRow("products") << "mnuProd"
                                  << "&Продукты"
                                  << "F2" << true;
        // A row with false describes an action that must still exist under its name but be hidden;
        // removing the action would fail the lookup in menuLayout(), not only the visibility
        // check.
        QTest::newRow("clients") << "mnuClient"
                                 << "&Клиенты"
                                 << "" << false;
        QTest::newRow("invoices") << "mnuNakl"
                                  << "&Накладные"
                                  << "" << false;
        QTest::newRow("suppliers") << "mnuPostav"
                                   << "Постав&щики"
                                   << "F3" << true;
        QTest::newRow("delivery") << "mnuPostavka"
                                  << "&Поставка"
                                  << "" << false;
        QTest::newRow("menu") << "mnuMenu"
                              << "&Меню"
                              << "F5" << true;
        QTest::newRow("settings") << "mnuFeat"
                                  << "&Настройки"
                                  << "F6" << true;
        QTest::newRow("variants") << "mnuRenameMenu"
                                  << "&Варианты меню"
                                  << "" << true;
        QTest::newRow("points") << "mnuReal"
                                << "&Точки реализации"
                                << "" << true;
        QTest::newRow("guide") << "mnuGuide"
                               << "&Руководство"
                               << "F1" << true;
        QTest::newRow("about") << "mnuAbout"
                               << "&О программе"
                               << "" << true;
        QTest::newRow("exit") << "mnuExit"
                              << "В&ыход"
                              << "Ctrl+Q" << true;
        QTest::newRow("cascade") << "mnuCascade"
                                 << "&Каскадом"
                                 << "" << true;
        QTest::newRow("tile") << "mnuTile"
                              << "&Мозаикой"
                              << "" << true;
        QTest::newRow("close window") << "mnuCloseWindow"
                                      << "&Закрыть"
                                      << "Ctrl+F4" << true;
        QTest::newRow("close all") << "mnuCloseAll"
                                   << "Закрыть &все"
                                   << "" << true;
        QTest::newRow("next window") << "mnuNextWindow"
                                     << "&Следующее окно"
                                     << "Ctrl+Tab" << true;
        QTest::newRow("previous window") << "mnuPreviousWindow"
                                         << "&Предыдущее окно"
                                         << "Ctrl+Shift+Tab" << true;
    }
    void menuLayout()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(bool, visible);
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        // The lookup goes by the action's name, not by its text, so a changed caption shows up as
        // a text mismatch and not as a missing action.
        QAction *a = w.menuAction(action);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        // toString() gives the portable form by default, so "Ctrl+Shift+Tab" compares equal
        // whatever the system's language is. An action without a key gives an empty string, which
        // is what the rows with "" expect.
        QCOMPARE(a->shortcut().toString(), shortcut);
        QCOMPARE(a->isVisible(), visible);
    }

    void topMenusInOrder()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        QStringList titles;
        for (QAction *a : w.menuBar()->actions())
            titles << a->text();
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into more macro arguments.
        QCOMPARE(titles, (QStringList{"&Базы", "&Действия", "&Настройки", "&Окна", "С&правка"}));
        QCOMPARE(w.windowTitle(), QStringLiteral("Калькуляция"));
    }

    // F5 twice opens the menu window once and activates it the second time.
    void f5TwiceOpensOnce()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        int created = 0;
        // The lambda holds created by reference, so the counter has to stay in scope for as long
        // as the window may call the factory.
        w.registerWindow(QStringLiteral("frmMenu"), [&](startup::AppContext &, startup::MainWindow &) {
            ++created;
            auto *widget = new QWidget;
            widget->setWindowTitle(QStringLiteral("Меню"));
            return widget;
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_F5);
        QMdiSubWindow *first = w.loadedWindow(QStringLiteral("frmMenu"));
        QVERIFY(first);
        // Opening a second child takes the activation away from the menu window. Without it the
        // second F5 would find that window active already and the check on activation would prove
        // nothing.
        w.showWindow(QStringLiteral("fReal"));
        QCOMPARE(w.mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Точки реализации"));
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(created, 1);
        QCOMPARE(w.loadedWindow(QStringLiteral("frmMenu")), first);
        QCOMPARE(w.mdiArea()->activeSubWindow(), first);
        // The two children are frmMenu and fReal; a third would mean that F5 had made a duplicate.
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
    }

    // A window whose loading fails shows the engine's text; no child window is left and the next command
    // tries again.
    void windowThatFailsToLoadShowsWhy()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        int attempts = 0;
        // The return type is spelled out because the body only throws: left to deduction it would
        // be void, which does not fit a factory that returns a widget.
        w.registerWindow(QStringLiteral("fReal"), [&](startup::AppContext &, startup::MainWindow &) -> QWidget * {
            ++attempts;
            throw data::EngineError(11, QStringLiteral("database disk image is malformed"));
        });
        w.show();
        w.menuAction(QStringLiteral("mnuReal"))->trigger();
        // The whole list is compared, so a second message box for the same failure would fail here
        // as well as a wrong text.
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("database disk image is malformed")});
        QCOMPARE(t.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(t.dialogs.last().icon, platform::Icon::Critical);
        QVERIFY(!w.loadedWindow(QStringLiteral("fReal")));
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
        // The same command again must call the factory again: attempts goes from 1 to 2 only if
        // the failed load was not remembered as an open window.
        w.menuAction(QStringLiteral("mnuReal"))->trigger();
        QCOMPARE(attempts, 2);
    }

    // The box must not be modal, so the main window stays usable and can be closed while the box
    // is open, which the last step does.
    void aboutBox()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.show();
        w.menuAction(QStringLiteral("mnuAbout"))->trigger();
        QWidget *box = w.aboutBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Версия 2.0.18"));
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("lblBuild"))->text(), QStringLiteral("Сборка 1033"));
        QVERIFY(!box->isModal());
        QVERIFY(box->isVisible());
        // Equal minimum and maximum sizes mean that the box cannot be resized.
        QCOMPARE(box->minimumSize(), box->maximumSize());
        // Closing the main window takes the about box with it.
        w.close();
        // Both outcomes count as closed: the box may be deleted already, or hidden and still
        // waiting for deletion. The macro keeps the event loop running until one of them holds or
        // its time is up.
        QTRY_VERIFY(!w.aboutBox() || !w.aboutBox()->isVisible());
    }

    // Sends Escape to the box and expects it to be destroyed, not merely hidden.
    void aboutOkCloses()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.show();
        w.showAbout();
        // QPointer turns null when the object is destroyed. A raw pointer would dangle after the
        // close and could not show the deletion.
        QPointer<QWidget> box = w.aboutBox();
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!box);
    }

    // Window commands and keys of a multiple-document program: the Окна list, Ctrl+Tab, Ctrl+F4, F1,
    // Ctrl+Q; the caption shows the active child once, maximised or not.
    void windowCommandsAndTitle()
    {
        testing::TestContext t;
        t.ctx.paths.dataFolder = QStringLiteral("/srv/kitchen/NV_Bases");
        startup::MainWindow w(t.ctx);
        // These widgets have no caption of their own, so the names expected below, Меню and
        // Продукты, have to come from the main window's side.
        for (const char *name : {"frmMenu", "frmProdNew"})
            w.registerWindow(QString::fromLatin1(name), [](startup::AppContext &, startup::MainWindow &) {
                auto *widget = new QWidget;
                auto *layout = new QVBoxLayout(widget);
                layout->addWidget(new QLabel(QStringLiteral("содержимое окна")));
                return widget;
            });
        w.resize(1200, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.dataFolderLabel()->text(), QStringLiteral("Данные: /srv/kitchen/NV_Bases"));
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(w.windowTitle(), QStringLiteral("Калькуляция - [Меню]"));
        QMdiSubWindow *menu = w.loadedWindow("frmMenu");
        // Qt itself adds a maximised child's title to the caption of the top-level window. The
        // caption is therefore compared with a maximised child and again after showNormal(), where
        // a name added twice or lost would show.
        menu->showMaximized();
        QTest::keyClick(&w, Qt::Key_F2);
        QMdiSubWindow *products = w.loadedWindow("frmProdNew");
        // Lets the posted resize and layout events run before the sizes of the new child are read.
        QCoreApplication::processEvents();
        QTRY_COMPARE(w.windowTitle(), QStringLiteral("Калькуляция - [Продукты]"));
        // Opened beside a maximised child, the new one is maximised too and its content fills the area;
        // restored, it has a size of its own, never a bare title strip.
        QVERIFY(products->isMaximized());
        // A maximised child covers the viewport, so its content must be exactly as wide as the
        // viewport.
        QCOMPARE(products->widget()->width(), w.mdiArea()->viewport()->width());
        products->showNormal();
        QCoreApplication::processEvents();
        QVERIFY(products->widget()->height() >= products->widget()->minimumSizeHint().height());
        QVERIFY(products->widget()->width() > 100);
        QTRY_COMPARE(w.windowTitle(), QStringLiteral("Калькуляция - [Продукты]"));

        // The window list names both; choosing one activates it.
        QMenu *windows = w.findChild<QMenu *>("mnuWindows");
        QVERIFY(windows);
        // A menu sends aboutToShow just before it opens. Sending it by hand lets the window list
        // be refreshed without a popup that would grab the keyboard, and it must come before the
        // entries are looked up.
        emit windows->aboutToShow();
        QAction *first = w.findChild<QAction *>("mnuWindow1");
        QAction *second = w.findChild<QAction *>("mnuWindow2");
        QVERIFY(first && second);
        // The digit is the entry's mnemonic, and the numbers follow the order in which the
        // children were opened: F5 first, then F2.
        QCOMPARE(first->text(), QStringLiteral("&1 Меню"));
        QCOMPARE(second->text(), QStringLiteral("&2 Продукты"));
        QVERIFY(second->isChecked());
        first->trigger();
        QCOMPARE(w.mdiArea()->activeSubWindow(), menu);

        // Ctrl+Tab goes to the next child, Ctrl+F4 closes the active one.
        QTest::keyClick(w.mdiArea()->activeSubWindow()->widget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.mdiArea()->activeSubWindow(), products);
        QTest::keyClick(products->widget(), Qt::Key_F4, Qt::ControlModifier);
        // A child deleted with deleteLater() lives on until its DeferredDelete event is delivered;
        // this delivers it now, before the children are counted. The pointer products may be
        // dangling afterwards, which is why the next check goes by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.loadedWindow("frmProdNew"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QTRY_COMPARE(w.windowTitle(), QStringLiteral("Калькуляция - [Меню]"));

        // Справка → О программе opens the about box; Ctrl+Q ends the program.
        w.menuAction(QStringLiteral("mnuAbout"))->trigger();
        QVERIFY(w.aboutBox() && w.aboutBox()->isVisible());
        w.aboutBox()->close();
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        // Polled, because the window may close through the event loop and not within the key press
        // itself.
        QTRY_VERIFY(!w.isVisible());
    }

    // The first show fills the screen's available room, then the window is maximised.
    void firstShowFillsTheScreen()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.showFirstTime();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.isMaximized());
        // The available geometry leaves out panels and docks, so a maximised window is measured
        // against the room it can really have.
        const QRect room = w.screen()->availableGeometry();
        // The tenth left over allows for the window frame, which width() and height() do not
        // count. The multiplication has to come first: 1366 * 9 / 10 is 1229, while 9 / 10 alone
        // is 0 in integers.
        QVERIFY(w.width() >= room.width() * 9 / 10);
        QVERIFY(w.height() >= room.height() * 9 / 10);
    }

    // The second argument of showStatus() decides about the button: a file path makes it visible
    // and an empty string hides it again.
    void statusMessageWithFolder()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.show();
        // The call goes through the context and not through the window, as the rest of the program
        // would make it, so it also checks that the window listens to its context.
        t.ctx.showStatus(QStringLiteral("Записано: /tmp/out/Меню.xlsx"), QStringLiteral("/tmp/out/Меню.xlsx"));
        QCOMPARE(w.statusLabel()->text(), QStringLiteral("Записано: /tmp/out/Меню.xlsx"));
        QVERIFY(w.openFolderButton()->isVisible());
        w.openFolderButton()->click();
        // The folder is the directory part of the path passed with the message: /tmp/out/Меню.xlsx
        // gives /tmp/out.
        QCOMPARE(w.lastOpenedFolder(), QStringLiteral("/tmp/out"));
        t.ctx.showStatus(QStringLiteral("Меню сохранено"), QString());
        QVERIFY(!w.openFolderButton()->isVisible());
    }

    // "Открыть папку" on a desktop with no program that shows folders says so instead of doing nothing.
    void openFolderWithoutAProgramForFolders()
    {
        // The directory has two uses: it is the whole PATH during the click, and it is the folder
        // that the button is asked to open.
        QTemporaryDir tools;
        {
            QFile mime(tools.filePath(QStringLiteral("xdg-mime")));
            QVERIFY(mime.open(QIODevice::WriteOnly));
            mime.write("#!/bin/sh\nexit 0\n");
            // Closing writes out the buffered text. Copied before that, xdg-open could be empty,
            // and Linux refuses to execute a file that is still open for writing.
            mime.close();
            QVERIFY(mime.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            // The copy takes the execute permission along. This xdg-open also ends with 0, so its
            // exit code alone cannot tell the window that no folder was shown.
            QVERIFY(QFile::copy(mime.fileName(), tools.filePath(QStringLiteral("xdg-open"))));
        }
        const QByteArray path = qgetenv("PATH");
        const QByteArray noOpen = qgetenv("NORVENA_NO_OPEN");
        // Only the two scripts can be found by name now. They still run, because their first line
        // gives the shell by its full path.
        qputenv("PATH", tools.path().toLocal8Bit());
        qunsetenv("NORVENA_NO_OPEN");
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.show();
        const QString written = tools.filePath(QStringLiteral("Меню.xlsx"));
        t.ctx.showStatus(QStringLiteral("Записан файл: ") + written, written);
        w.openFolderButton()->click();
        // The environment belongs to the whole process, so it is put back before the comparisons:
        // a failing QCOMPARE returns at once and would leave later tests with the reduced PATH.
        qputenv("PATH", path);
        qputenv("NORVENA_NO_OPEN", noOpen);
        QCOMPARE(t.dialogs.texts(),
                 QStringList{QStringLiteral("Папку %1 открыть не удалось.\nНет программы, которая показывает папки "
                                            "(например, пакет nautilus или dolphin).")
                                 .arg(tools.path())});
        QCOMPARE(t.dialogs.last().icon, platform::Icon::Critical);
    }

    // A message of several lines (the files an export wrote) shows its first line beside «Открыть папку»; the
    // whole is the tooltip.
    void statusOfSeveralLines()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.resize(1024, 740);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The text has four lines; the first newline is where the label's part ends, while the
        // tooltip must keep the text unchanged with its line breaks.
        const QString text = QStringLiteral("Записано 3 файла в папку /tmp/out:\nА.xlsx\nБ.xlsx\nВ.xlsx");
        t.ctx.showStatus(text, QStringLiteral("/tmp/out/В.xlsx"));
        QCOMPARE(w.statusLabel()->text(), QStringLiteral("Записано 3 файла в папку /tmp/out:"));
        QCOMPARE(w.statusLabel()->toolTip(), text);
        QTRY_VERIFY(w.openFolderButton()->isVisible());
        // A label narrower than its size hint cuts its text, so this shows that the button beside
        // it leaves the first line enough room at a width of 1024.
        QVERIFY(w.statusLabel()->width() >= w.statusLabel()->sizeHint().width());
    }

    // The status bar is as high as its texts: the data folder's text is not cut at the bottom edge, on
    // a laptop's screen as on any other, with a message and its button beside it or without.
    void statusBarAsHighAsItsText()
    {
        testing::TestContext t;
        t.ctx.paths.dataFolder = QStringLiteral("/home/povar/Документы/Норвена/NV_Bases");
        startup::MainWindow w(t.ctx);
        w.resize(1366, 749);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Takes a widget of the status bar and checks two things: it is at least as high as its
        // text needs, and it lies wholly within the bar. The second catches what the first misses:
        // a label 20 high placed at y = 5 in a bar 22 high ends at row 24, below the bar's last
        // row 21, although its own height is enough. mapTo() needs the bar to be an ancestor of
        // the widget.
        auto textFits = [&](QWidget *text) {
            const QRect inBar(text->mapTo(w.statusBar(), QPoint(0, 0)), text->size());
            return text->height() >= text->sizeHint().height() && w.statusBar()->rect().contains(inBar);
        };
        QVERIFY(textFits(w.dataFolderLabel()));
        t.ctx.showStatus(QStringLiteral("Записан файл: /tmp/out/Меню.xlsx"), QStringLiteral("/tmp/out/Меню.xlsx"));
        QTRY_VERIFY(w.openFolderButton()->isVisible());
        // The folder's label is measured again because the message and the button change the
        // layout of the bar they share with it.
        QVERIFY(textFits(w.dataFolderLabel()));
        QVERIFY(textFits(w.statusLabel()));
        QVERIFY(textFits(w.openFolderButton()));
    }

    // With the bases on a server the status bar names the server, never its password.
    void statusBarNamesTheServer()
    {
        testing::TestContext t;
        t.ctx.paths.dataFolder = QStringLiteral("/home/povar/NV_Bases");
        // Folder and server are both set, to show which one wins: the label must name the server,
        // and the folder moves to the tooltip as the place of the templates.
        t.ctx.paths.server = QStringLiteral("host=db dbname=kitchen user=ivanova password=S3cretPW");
        startup::MainWindow w(t.ctx);
        // Host, database and user stay in the text in their order; only the password entry is
        // dropped, with no trailing space left behind. The window is not shown in this test, so
        // the label must have its text before any show.
        QCOMPARE(w.dataFolderLabel()->text(), QStringLiteral("Сервер: host=db dbname=kitchen user=ivanova"));
        QCOMPARE(w.dataFolderLabel()->toolTip(),
                 QStringLiteral("Базы на сервере PostgreSQL; шаблоны книг в папке /home/povar/NV_Bases"));
    }
};

namespace {

// A working window with an item view of two rows: the first editable, the second not.
QWidget *viewWindow()
{
    // Made without a parent: the factory that calls this hands the widget to the main window.
    auto *widget = new QWidget;
    widget->setWindowTitle(QStringLiteral("Таблица"));
    auto *layout = new QVBoxLayout(widget);
    auto *view = new QTableView(widget);
    view->setObjectName(QStringLiteral("view"));
    // The view is the model's parent because setModel() does not take ownership; without a parent
    // the model would leak.
    auto *model = new QStandardItemModel(2, 1, view);
    // A QStandardItem is editable by default, so this row needs no flags.
    model->setItem(0, 0, new QStandardItem(QStringLiteral("12,5")));
    auto *fixed = new QStandardItem(QStringLiteral("неизменяемое"));
    // Setting the flags replaces the default ones. Qt::ItemIsEditable is left out, so the item can
    // still be current and selected but opens no editor.
    fixed->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    model->setItem(1, 0, fixed);
    view->setModel(model);
    layout->addWidget(view);
    auto *line = new QLineEdit(widget);
    // The tests find the view and this field by their object names, so the names must stay as
    // findChild() asks for them.
    line->setObjectName(QStringLiteral("line"));
    layout->addWidget(line);
    return widget;
}

// A plain window for the keys of the main menu to open.
QWidget *plainWindow(const QString &caption)
{
    auto *widget = new QWidget;
    widget->setWindowTitle(caption);
    return widget;
}

} // namespace

// The main menu's keys and the keys a working window uses itself.
class MainWindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    // F2 in an item view edits its current item; where the view has nothing to edit, or the focus is
    // elsewhere, F2 is the main menu's (Базы → Продукты).
    void f2InAnItemView_data()
    {
        // row is the current item of the view, inView says whether the view or the line edit gets
        // the focus, and edits is the expected result: an editor in the view if true, the products
        // window if false.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("inView");
        QTest::addColumn<bool>("edits");
        QTest::newRow("editable item") << 0 << true << true;
        QTest::newRow("item not editable") << 1 << true << false;
        // The current item is the editable one here, so the row shows that an editable item is not
        // enough: the focus must be in the view too.
        QTest::newRow("focus in a line edit") << 0 << false << false;
    }
    void f2InAnItemView()
    {
        QFETCH(int, row);
        QFETCH(bool, inView);
        QFETCH(bool, edits);
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.registerWindow(QStringLiteral("frmMenu"),
                         [](startup::AppContext &, startup::MainWindow &) { return viewWindow(); });
        int products = 0;
        w.registerWindow(QStringLiteral("frmProdNew"), [&](startup::AppContext &, startup::MainWindow &) {
            ++products;
            return plainWindow(QStringLiteral("Продукты"));
        });
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QMdiSubWindow *sub = w.showWindow(QStringLiteral("frmMenu"));
        auto *view = sub->widget()->findChild<QTableView *>(QStringLiteral("view"));
        auto *line = sub->widget()->findChild<QLineEdit *>(QStringLiteral("line"));
        view->setCurrentIndex(view->model()->index(row, 0));
        // The two pointer types have no common type of their own, so one side is cast to QWidget *
        // and the other then converts to it.
        QWidget *focus = inView ? static_cast<QWidget *>(view) : line;
        focus->setFocus();
        // The focus may arrive only after the child is activated. A key sent earlier would test
        // the wrong widget, hence the wait.
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, Qt::Key_F2);
        if (edits) {
            // The editor that an item view opens for text is a line edit inside the view, and it
            // takes the focus. The ancestor check tells it from the separate field below the view,
            // which is a QLineEdit as well.
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(editor && view->isAncestorOf(editor));
            QCOMPARE(editor->text(), QStringLiteral("12,5"));
            QCOMPARE(products, 0);
            QCOMPARE(w.mdiArea()->activeSubWindow(), sub);
        } else {
            QVERIFY(!view->isAncestorOf(QApplication::focusWidget()));
            // The factory ran once, so the same key press that opened no editor reached the main
            // menu.
            QCOMPARE(products, 1);
            QCOMPARE(w.mdiArea()->activeSubWindow(), w.loadedWindow(QStringLiteral("frmProdNew")));
        }
    }

    // A working window's own action on a key of the main menu is the one the key starts while the focus
    // is in that window; elsewhere the key is the main menu's.
    void ownActionOfAWorkingWindow()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        int own = 0;
        w.registerWindow(QStringLiteral("frmMenu"), [&](startup::AppContext &, startup::MainWindow &) {
            QWidget *widget = viewWindow();
            auto *find = new QAction(QStringLiteral("Найти дальше"), widget);
            find->setShortcut(QKeySequence(Qt::Key_F3));
            // Limits the action to the time when the focus is in this widget or its children. The
            // menu's F3 matches then too, and Qt starts neither action when two match, so the main
            // window has to settle the case in favour of this one.
            find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(find, &QAction::triggered, widget, [&] { ++own; });
            // Being its parent does not make a widget listen for an action's key; the shortcut
            // works only once the action is added to a widget.
            widget->addAction(find);
            return widget;
        });
        int suppliers = 0;
        w.registerWindow(QStringLiteral("frmPostavshiki"), [&](startup::AppContext &, startup::MainWindow &) {
            ++suppliers;
            return plainWindow(QStringLiteral("Поставщики"));
        });
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QMdiSubWindow *sub = w.showWindow(QStringLiteral("frmMenu"));
        auto *line = sub->widget()->findChild<QLineEdit *>(QStringLiteral("line"));
        line->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), line);
        QTest::keyClick(line, Qt::Key_F3);
        QCOMPARE(own, 1);
        QCOMPARE(suppliers, 0);
        // With the focus in another window the key opens the suppliers.
        w.showWindow(QStringLiteral("fReal"));
        // The window with its own F3 is still open but no longer has the focus, so own must stay
        // at 1 while suppliers goes to 1.
        QTest::keyClick(w.mdiArea()->activeSubWindow()->widget(), Qt::Key_F3);
        QCOMPARE(suppliers, 1);
        QCOMPARE(own, 1);
    }
};

// The program's icon on the main window and every working window where the icon theme has none (no
// hicolor-icon-theme on the system): the picture compiled into the program, not Qt's logo.
class ProgramIconTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function of the class. Both settings are static in QIcon and shared by
    // the whole process, so the old values are saved before they are replaced. The search path
    // then holds one empty directory, so hicolor is named as the theme but no file of it can be
    // found there.
    void init()
    {
        m_paths = QIcon::themeSearchPaths();
        m_theme = QIcon::themeName();
        QIcon::setThemeSearchPaths({m_noThemes.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    // Runs after each test function, also after a failed one, so the changed theme does not reach
    // the tests of other classes.
    void cleanup()
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_theme);
    }

    void compiledPictureWithoutATheme()
    {
        const QIcon icon = startup::programIcon();
        QVERIFY(!icon.isNull());
        const QImage picture = icon.pixmap(QSize(32, 32)).toImage();
        // pixmap() may return a picture smaller than the size asked for, so the size is checked
        // before the pixels are compared.
        QCOMPARE(picture.size(), QSize(32, 32));
        QCOMPARE(picture, startup::compiledProgramIcon().pixmap(QSize(32, 32)).toImage());
        const QImage qtLogo =
            QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(QSize(32, 32)).toImage();
        // Both pictures are brought to one format first: images in different formats can compare
        // as unequal even if they look the same, and the check would then pass without proving
        // anything.
        QVERIFY(picture.convertToFormat(QImage::Format_ARGB32) != qtLogo.convertToFormat(QImage::Format_ARGB32));
    }

    void onTheMainWindowAndEveryWorkingWindow()
    {
        testing::TestContext t;
        startup::MainWindow w(t.ctx);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage picture = startup::compiledProgramIcon().pixmap(QSize(32, 32)).toImage();
        QCOMPARE(w.windowIcon().pixmap(QSize(32, 32)).toImage(), picture);
        // No factories are registered here, so the program's own windows are built and their icons
        // are what is tested.
        for (const char *name : {"frmMenu", "frmProdNew", "frmPostavshiki", "frmFeat", "frmRenameMenu", "fReal"}) {
            QMdiSubWindow *sub = w.showWindow(QString::fromLatin1(name));
            QVERIFY(sub);
            // The name is passed as the message, so a failure tells which window of the loop has
            // the wrong icon.
            QVERIFY2(sub->windowIcon().pixmap(QSize(32, 32)).toImage() == picture, name);
        }
    }

private:
    // Stays empty and lives as long as the test object, so the path set in init() remains valid
    // through every test function.
    QTemporaryDir m_noThemes;
    QStringList m_paths;
    QString m_theme;
};

// Classes with Q_OBJECT that are declared in a .cpp need the output of moc included in that same
// file, after their declarations; without it their meta-objects would be undefined at link time.
NORVENA_TEST(MainWindowTest)
NORVENA_TEST(ProgramIconTest)
NORVENA_TEST(MainWindowKeysTest)
#include "test_main_window.moc"
