/*
 * Tests saving menu variants, first by calling saveMenuVariants directly and then through the
 * window with its list, keys, buttons and boxes. Names are put into the settings before the window
 * opens; answers to boxes are queued before the click or key that raises them. Afterwards a test
 * compares up to three places that must agree: the stored keys, the list's texts and
 * ctx.menuVariants. Many window tests start with a gap between keys 1 and 4, because a save closes
 * it and so reveals whether anything was written.
 */
#include "fixtures.h"
#include "list_test_helpers.h"
#include "lists/menu_variants.h"
#include "lists/menu_variants_window.h"
#include "test_runner.h"

#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

// The names written under keys 1 to 3 when there is nothing else to save, in this order.
const QStringList kDefaults{"Основное меню", "Диетическое меню", "Банкетное меню"};

// Every stored "Menu" key of section "Calc", by number.
QMap<int, QString> stored(testing::TestContext &t)
{
    QMap<int, QString> out;
    // Runs beyond the limit of 100 so that a key 101 written by mistake would be found.
    for (int i = 1; i <= 110; ++i)
        if (auto v = t.settings.value(QStringLiteral("Calc"), lists::menuKey(i)))
            out.insert(i, *v);
    return out;
}

void store(testing::TestContext &t, int number, const QString &name)
{
    t.settings.setValue(QStringLiteral("Calc"), lists::menuKey(number), name);
}

} // namespace

using testing::doubleClick;
using testing::itemTexts;

class MenuVariantsTest : public QObject {
    Q_OBJECT
private slots:
    void saveMenuVariantsRenumbers()
    {
        testing::TestContext t;
        store(t, 1, QStringLiteral("A"));
        store(t, 4, QStringLiteral("B"));
        store(t, 7, QStringLiteral("C"));
        // Two names replace three scattered keys: 1 is overwritten, 2 is new, and 4 and 7 must be
        // deleted, or they would come back as extra variants.
        lists::saveMenuVariants(t.ctx, {QStringLiteral("X"), QStringLiteral("Y")});
        QCOMPARE(stored(t), (QMap<int, QString>{{1, "X"}, {2, "Y"}}));
        QCOMPARE(t.ctx.menuVariants, (QStringList{"X", "Y"}));
    }

    void saveMenuVariantsWithNoNamesWritesTheDefaults()
    {
        testing::TestContext t;
        // The old name sits under key 2, so the check also shows that the defaults replace it and
        // are not added around it.
        store(t, 2, QStringLiteral("A"));
        lists::saveMenuVariants(t.ctx, {});
        QCOMPARE(stored(t), (QMap<int, QString>{{1, kDefaults[0]}, {2, kDefaults[1]}, {3, kDefaults[2]}}));
        QCOMPARE(t.ctx.menuVariants, kDefaults);
    }

    void saveMenuVariantsRefusesMoreThanHundred()
    {
        testing::TestContext t;
        store(t, 1, QStringLiteral("A"));
        QStringList names;
        // One name more than the limit; the same list without its last name is saved below, which
        // pins the limit at exactly 100.
        for (int i = 1; i <= 101; ++i)
            names << QStringLiteral("Меню %1").arg(i);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lists::saveMenuVariants(t.ctx, names));
        // The refusal has to come before the first write or delete: the old key is still there and
        // no new one has appeared.
        QCOMPARE(stored(t), (QMap<int, QString>{{1, "A"}}));
        names.removeLast();
        lists::saveMenuVariants(t.ctx, names);
        QCOMPARE(stored(t).size(), 100);
        QCOMPARE(t.ctx.menuVariants, names);
    }

    void spacesAreKept()
    {
        testing::TestContext t;
        // A name of three spaces counts as a name; it is neither trimmed nor dropped as empty.
        lists::saveMenuVariants(t.ctx, {QStringLiteral("   "), QStringLiteral("Б")});
        QCOMPARE(t.ctx.menuVariants, (QStringList{"   ", "Б"}));
    }
};

class MenuVariantsWindowTest : public QObject {
    Q_OBJECT

    struct Fixture : testing::ListWindowFixture<lists::MenuVariantsWindow> {
        // Hides the base open(), which needs the list's object name, so the tests can call it
        // without one.
        void open() { ListWindowFixture::open("lMenu"); }
        // "Menu1" and "Menu4" set, "Menu2" and "Menu3" absent.
        void openWithGap()
        {
            // Stored before open(), since the window is expected to show these names as soon as it
            // appears.
            store(t, 1, QStringLiteral("Обед"));
            store(t, 4, QStringLiteral("Ужин"));
            open();
        }
    };

private slots:
    void nothingStoredShowsAndWritesTheDefaults()
    {
        Fixture f;
        f.open();
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Варианты меню"));
        QVERIFY(f.list);
        QCOMPARE(itemTexts(f.list), kDefaults);
        // The first row is selected right after opening, which deleteBoxAndNo relies on.
        QCOMPARE(f.w->selectedRow(), 0);
        // Opening alone is enough to write the defaults; no command has been given yet.
        QCOMPARE(stored(f.t), (QMap<int, QString>{{1, kDefaults[0]}, {2, kDefaults[1]}, {3, kDefaults[2]}}));
        QCOMPARE(f.w->addButton()->toolTip(), QStringLiteral("Добавить новую позицию"));
        QCOMPARE(f.w->deleteButton()->toolTip(), QStringLiteral("Удалить выделенное"));
        QCOMPARE(f.w->addButton()->objectName(), QStringLiteral("cAdd"));
        QCOMPARE(f.w->deleteButton()->objectName(), QStringLiteral("cDel"));
    }

    void menu1EmptyGetsTheDefaults()
    {
        Fixture f;
        // An empty name under key 1 counts as nothing stored, so the defaults appear even though
        // key 2 holds "Обед".
        store(f.t, 1, QString());
        store(f.t, 2, QStringLiteral("Обед"));
        f.open();
        QCOMPARE(itemTexts(f.list), kDefaults);
    }

    // After any change the names of "Menu1" and "Menu4" are stored as "Menu1" and "Menu2".
    void anyChangeRenumbers_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("rename") << "rename" << QStringList{"Обед", "Поздний ужин"};
        QTest::newRow("add") << "add" << QStringList{"Обед", "Ужин", "Завтрак"};
        QTest::newRow("delete") << "delete" << QStringList{"Обед"};
    }
    void anyChangeRenumbers()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, names);
        Fixture f;
        f.openWithGap();
        QCOMPARE(itemTexts(f.list), (QStringList{"Обед", "Ужин"}));
        // The answer is queued before the event, because the box takes it while the click or key
        // is still being handled.
        if (change == "rename") {
            f.t.dialogs.inputs.enqueue(QStringLiteral("Поздний ужин"));
            // Row 1 is "Ужин", stored under key 4; after the rename it must be found under key 2.
            doubleClick(f.list, 1);
        } else if (change == "add") {
            f.t.dialogs.inputs.enqueue(QStringLiteral("Завтрак"));
            QTest::keyClick(f.list, Qt::Key_Insert);
        } else {
            // Selects "Ужин" first, as the row selected on opening is "Обед".
            testing::selectRow(f.list, 1);
            f.t.dialogs.answers.enqueue(platform::Button::Yes);
            QTest::keyClick(f.list, Qt::Key_Delete);
        }
        // Keys without a gap: names[0] under 1, names[1] under 2. A surviving key 4 would make the
        // maps differ.
        QMap<int, QString> expected;
        for (int i = 0; i < names.size(); ++i)
            expected.insert(i + 1, names[i]);
        QCOMPARE(stored(f.t), expected);
        QCOMPARE(itemTexts(f.list), names);
        QCOMPARE(f.t.ctx.menuVariants, names);
    }

    void renameBox()
    {
        Fixture f;
        f.openWithGap();
        f.t.dialogs.inputs.enqueue(QStringLiteral("Полдник"));
        doubleClick(f.list, 0);
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QVERIFY(!f.t.dialogs.boxes.isEmpty());
        const auto &box = f.t.dialogs.last();
        QCOMPARE(box.kind, platform::RecordingDialogs::Box::Input);
        QCOMPARE(box.text, QStringLiteral("Введите новое название:"));
        QCOMPARE(box.title, QStringLiteral("Меню"));
        // The box starts with the current name of the row that was double-clicked.
        QCOMPARE(box.defaultText, QStringLiteral("Обед"));
        QCOMPARE(itemTexts(f.list), (QStringList{"Полдник", "Ужин"}));
    }

    void renameCancelledOrEmptyChangesNothing_data() { testing::cancelledOrEmptyRows(); }
    void renameCancelledOrEmptyChangesNothing()
    {
        QFETCH(bool, cancel);
        Fixture f;
        f.openWithGap();
        // A cancelled box gives no value, while an empty answer gives a value without text; both
        // must leave things as they were.
        f.t.dialogs.inputs.enqueue(testing::cancelledOrEmpty(cancel));
        doubleClick(f.list, 1);
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QCOMPARE(itemTexts(f.list), (QStringList{"Обед", "Ужин"}));
        // Key 4 is still in place: giving up the rename must not even renumber, as a save would.
        QCOMPARE(stored(f.t), (QMap<int, QString>{{1, "Обед"}, {4, "Ужин"}}));
    }

    void addBoxAndFourthKey()
    {
        Fixture f;
        f.open(); // the three defaults
        f.t.dialogs.inputs.enqueue(QStringLiteral("Детское меню"));
        QTest::mouseClick(f.w->addButton(), Qt::LeftButton);
        QVERIFY(!f.t.dialogs.boxes.isEmpty());
        const auto &box = f.t.dialogs.last();
        QCOMPARE(box.text, QStringLiteral("Введите наименование:"));
        QCOMPARE(box.title, QStringLiteral("Меню"));
        QCOMPARE(box.defaultText, QStringLiteral("(наименование меню)"));
        // The defaults take keys 1 to 3, so the new name gets key 4, and its row 3 becomes the
        // selected one.
        QCOMPARE(stored(f.t).value(4), QStringLiteral("Детское меню"));
        QCOMPARE(f.t.ctx.menuVariants, kDefaults + QStringList{"Детское меню"});
        QCOMPARE(f.w->selectedRow(), 3);
    }

    // Settings that cannot be written: the list keeps what is stored and the failure is told once.
    void addWithUnwritableSettings()
    {
        Fixture f;
        f.openWithGap();
        // Switched on after openWithGap(), which has to write its two names first.
        f.t.settings.readOnly = true;
        f.t.settings.place = QStringLiteral("/home/повар/.config/Норвена/Норвена.ini");
        f.t.dialogs.inputs.enqueue(QStringLiteral("Детское меню"));
        QTest::mouseClick(f.w->addButton(), Qt::LeftButton);
        QCOMPARE(itemTexts(f.list), (QStringList{"Обед", "Ужин"}));
        QCOMPARE(stored(f.t), (QMap<int, QString>{{1, "Обед"}, {4, "Ужин"}}));
        // The context must not run ahead of the settings: the refused name is missing here too.
        QCOMPARE(f.t.ctx.menuVariants, (QStringList{"Обед", "Ужин"}));
        // One message for the whole command, after it (the command wrote and deleted several keys).
        QTRY_COMPARE(f.t.dialogs.boxes.size(), 2);
        QCOMPARE(f.t.dialogs.last().text,
                 QStringLiteral("Не удалось записать настройки в /home/повар/.config/Норвена/Норвена.ini"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Warning);
        // Nothing more is queued: delivering the pending events, and those they post, shows no second message.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.t.dialogs.boxes.size(), 2);
    }

    void addCancelledChangesNothing()
    {
        Fixture f;
        f.openWithGap();
        QTest::keyClick(f.list, Qt::Key_Insert); // no answer queued: cancelled
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        // The gap remains, so nothing was saved.
        QCOMPARE(stored(f.t), (QMap<int, QString>{{1, "Обед"}, {4, "Ужин"}}));
    }

    void hundredFirstVariantIsRefused()
    {
        Fixture f;
        for (int i = 1; i <= 100; ++i)
            store(f.t, i, QStringLiteral("Меню %1").arg(i));
        f.open();
        QCOMPARE(testing::rowCount(f.list), 100);
        // This answer must stay unused. If the window asked for a name before checking the limit,
        // the box recorded below would be of kind Input and not Message.
        f.t.dialogs.inputs.enqueue(QStringLiteral("Лишнее"));
        QTest::keyClick(f.list, Qt::Key_Insert);
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QVERIFY(!f.t.dialogs.boxes.isEmpty());
        const auto &box = f.t.dialogs.last();
        QCOMPARE(box.kind, platform::RecordingDialogs::Box::Message);
        QCOMPARE(box.text, QStringLiteral("Больше 100 вариантов меню сохранить нельзя.\r"
                                          "Удалите ненужный вариант перед добавлением нового."));
        QCOMPARE(box.title, QStringLiteral("Меню"));
        QCOMPARE(testing::rowCount(f.list), 100);
        // Even the count of 100 rows would not reveal a key 101 written behind the list, so the
        // settings are asked directly.
        QVERIFY(!stored(f.t).contains(101));
    }

    void deleteBoxAndNo()
    {
        Fixture f;
        f.openWithGap();
        f.t.dialogs.answers.enqueue(platform::Button::No);
        // No row is chosen here: the button acts on the row selected on opening, which is why the
        // question names "Обед".
        QTest::mouseClick(f.w->deleteButton(), Qt::LeftButton);
        QVERIFY(!f.t.dialogs.boxes.isEmpty());
        const auto &box = f.t.dialogs.last();
        QCOMPARE(box.text, QStringLiteral("Удалить - 'Обед' ?"));
        QCOMPARE(box.icon, platform::Icon::Question);
        QCOMPARE(box.buttons, platform::Buttons::YesNo);
        // After No the keys are still 1 and 4, so no save has taken place.
        QCOMPARE(stored(f.t), (QMap<int, QString>{{1, "Обед"}, {4, "Ужин"}}));
        QCOMPARE(testing::rowCount(f.list), 2);
    }

    // Deleting every variant writes the defaults again; the list stays empty until the window is reopened.
    void deletingEveryVariantWritesTheDefaults()
    {
        Fixture f;
        f.openWithGap();
        // Row 0 is deleted twice: first "Обед", then "Ужин", which has moved up. Backspace deletes
        // just as the Delete key does.
        for (int i = 0; i < 2; ++i) {
            testing::selectRow(f.list, 0);
            f.t.dialogs.answers.enqueue(platform::Button::Yes);
            QTest::keyClick(f.list, Qt::Key_Backspace);
        }
        QCOMPARE(testing::rowCount(f.list), 0);
        QCOMPARE(stored(f.t), (QMap<int, QString>{{1, kDefaults[0]}, {2, kDefaults[1]}, {3, kDefaults[2]}}));
        QCOMPARE(f.t.ctx.menuVariants, kDefaults);
        // Nothing left to delete.
        f.t.dialogs.clear();
        QTest::keyClick(f.list, Qt::Key_Delete);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        // Destroys the old window, and with it the list that f.list points to; open() then looks
        // up the list of the new window.
        f.w.reset();
        f.open();
        // The reopened window reads the defaults stored by the last deletion.
        QCOMPARE(itemTexts(f.list), kDefaults);
    }
};

NORVENA_TEST(MenuVariantsTest)
NORVENA_SERVER_TEST(MenuVariantsTest)
NORVENA_TEST(MenuVariantsWindowTest)
#include "test_menu_variants.moc"
