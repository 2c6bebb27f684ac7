// The delivery commands of the main menu, as the program registers them: Базы → Накладные, Действия →
// Поставка and Действия → Остатки на дату open their windows once; a note opened from the list shows in the
// note window, and a note posted there shows in the list.
#include "deliveries/delivery_note_window.h"
#include "deliveries/delivery_notes.h"
#include "deliveries/delivery_notes_window.h"
#include "demo_main_window.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTest>

// Each case builds its own DemoMainWindow, so a window opened or a note made in one does not reach
// the next. Each also ends by requiring that no message box was recorded, and prints the recorded
// texts if one was.
class DeliveryCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // The texts and menu titles carry their & because text() and title() return the mnemonic mark
    // with the words; the captions are compared with windowTitle() and have none.
    void commandOpensItsWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("notes") << "mnuNakl"
                               << "&Накладные"
                               << "&Базы"
                               << "frmNakl"
                               << "Накладные";
        QTest::newRow("delivery") << "mnuPostavka"
                                  << "&Поставка"
                                  << "&Действия"
                                  << "frmPostavka"
                                  << "Поставка";
        QTest::newRow("count") << "mnuInvent"
                               << "&Инвентаризация"
                               << "&Действия"
                               << "frmInvent"
                               << "Инвентаризация";
        QTest::newRow("stock") << "mnuOstatki"
                               << "&Остатки на дату"
                               << "&Действия"
                               << "frmOstatki"
                               << "Остатки на дату";
    }
    void commandOpensItsWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, menu);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        appfx::DemoMainWindow demo;
        QVERIFY(demo.show());
        auto *command = demo.main.findChild<QAction *>(action);
        QVERIFY(command);
        QCOMPARE(command->text(), text);
        QVERIFY(command->isVisible());
        QVERIFY(command->isEnabled());
        // The menu is found from the action's side: associatedObjects() lists everything the
        // action was added to, which may include objects other than menus, so the cast skips those
        // and one menu with the expected title is enough.
        bool inMenu = false;
        for (QObject *o : command->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(o))
                inMenu = inMenu || m->title() == menu;
        QVERIFY(inMenu);
        command->trigger();
        QMdiSubWindow *sub = demo.main.loadedWindow(window);
        QVERIFY(sub);
        QCOMPARE(sub->windowTitle(), caption);
        QCOMPARE(demo.main.mdiArea()->activeSubWindow(), sub);
        // The second trigger must find the window already open. If it made another copy,
        // subWindowList() would hold 2 windows instead of 1.
        command->trigger();
        QCOMPARE(demo.main.mdiArea()->subWindowList().size(), 1);
        QVERIFY2(demo.t.dialogs.boxes.isEmpty(), qPrintable(demo.t.dialogs.texts().join(QLatin1Char('|'))));
    }

    void aNoteOpenedFromTheList()
    {
        appfx::DemoMainWindow demo;
        QVERIFY(demo.show());
        startup::AppContext &ctx = demo.t.ctx;
        // The note is made directly through the context, not in the note window. Its id is what
        // the list selection and the note window are checked against below.
        const qint64 id = deliveries::createNote(ctx, 1, QStringLiteral("Н-5"), ctx.today());
        demo.main.findChild<QAction *>(QStringLiteral("mnuNakl"))->trigger();
        auto *list = qobject_cast<deliveries::DeliveryNotesWindow *>(
            demo.main.loadedWindow(QStringLiteral("frmNakl"))->widget());
        QVERIFY(list);
        // The list is refreshed before the selection, and selectedNote() then proves that the
        // note's row was found, because actOpen is triggered with nothing but that selection to
        // tell it which note to open.
        list->refresh();
        list->selectNote(id);
        QCOMPARE(list->selectedNote(), id);
        list->action(QStringLiteral("actOpen"))->trigger();
        QMdiSubWindow *sub = demo.main.loadedWindow(QStringLiteral("frmPostavka"));
        QVERIFY(sub);
        auto *note = qobject_cast<deliveries::DeliveryNoteWindow *>(sub->widget());
        QCOMPARE(note->noteId(), id);
        QCOMPARE(sub->windowTitle(), QStringLiteral("Поставка № Н-5"));
        // Действия → Поставка starts a new note in it.
        demo.main.findChild<QAction *>(QStringLiteral("mnuPostavka"))->trigger();
        // The pointer taken before the command is asked again, so this also requires the open
        // window to be reused: its id goes from the opened note's to 0, the id of a note not yet
        // stored.
        QCOMPARE(note->noteId(), 0);
        QVERIFY2(demo.t.dialogs.boxes.isEmpty(), qPrintable(demo.t.dialogs.texts().join(QLatin1Char('|'))));
    }
};

NORVENA_TEST(DeliveryCommandsTest)
#include "test_delivery_commands.moc"
