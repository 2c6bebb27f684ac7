/*
 * Checks the points-of-sale list at two levels: the class that reads and writes the table, and the
 * window that shows its rows and reacts to keys, clicks and dialogs. Each test builds its own
 * context, opens the databases, usually stores three known rows, performs an action, and then
 * reads the table back with a direct SQL query. That second reading shows what was really stored,
 * independently of what the list displays. Dialogs are recorded rather than shown, so a test
 * queues its answer before the action that asks for it.
 */
#include "fixtures.h"
#include "list_test_helpers.h"
#include "lists/points_of_sale.h"
#include "lists/points_of_sale_window.h"
#include "platform/twips.h"
#include "test_runner.h"

#include <QListView>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

using Row = QPair<int, QVariant>; // ID, l1

// The points-of-sale table as stored, read past the registry.
QList<Row> rows(testing::TestContext &t)
{
    // The false argument asks for the connection without opening it, so the context must have
    // opened its databases before this is called.
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1), false));
    // Ordering by rowid makes the result comparable with the list position by position.
    q.exec(t.ctx.registry.engineSql(
        1, QStringLiteral("SELECT ID, l1 FROM %1 ORDER BY rowid").arg(data::quoteName(t.ctx.paths.tables.tbReal))));
    QList<Row> out;
    // A NULL name becomes an invalid QVariant rather than a typed null, so expected rows can be
    // written as {20, QVariant()}.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).isNull() ? QVariant() : q.value(1)});
    return out;
}

// Counts the markup rules of point of sale 20, the nameless one. fillPoints stores exactly one
// such rule, so a result of 1 after a deletion means the rule was left in place.
int markupRules(testing::TestContext &t)
{
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1), false));
    q.exec(t.ctx.registry.engineSql(1, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_Real = 20")
                                           .arg(data::quoteName(t.ctx.paths.tables.tbProdCalc))));
    // COUNT(*) yields a single row even when nothing matches, so one step is enough to reach the
    // value.
    q.next();
    return q.value(0).toInt();
}

// Three points of sale whose IDs are not their positions; the second has no name.
void fillPoints(testing::TestContext &t)
{
    // The databases must be open already. IDs 10, 20 and 35 sit at positions 0, 1 and 2, so code
    // that takes a position for an ID, or the reverse, finds no such row and the test notices. The
    // IDs rise in insertion order, which keeps the rowid order the same either way.
    const QString table = data::quoteName(t.ctx.paths.tables.tbReal);
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (10, 'Столовая')").arg(table));
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (20, NULL)").arg(table));
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (35, 'Буфет')").arg(table));
    t.exec(1, QStringLiteral("INSERT INTO %1 (KodProd, ID_Real, Nac) VALUES (1, 20, 15)")
                  .arg(data::quoteName(t.ctx.paths.tables.tbProdCalc)));
}

} // namespace

using testing::doubleClick;
using testing::itemTexts;

class PointsOfSaleTest : public QObject {
    Q_OBJECT
private slots:
    // A NULL name is presented as the placeholder "(без имени)", and the row keeps its place
    // between its neighbours. Reading the names also leaves registry connection 1 as the current
    // one.
    void namesInStoredOrder()
    {
        testing::TestContext t;
        t.openDatabases();
        fillPoints(t);
        lists::PointsOfSale p(t.ctx);
        QCOMPARE(p.names(), (QStringList{"Столовая", "(без имени)", "Буфет"}));
        QCOMPARE(t.ctx.registry.currentIndex(), 1);
    }

    // Both renames use one list of rows read beforehand, and the later row is written first.
    // Position 2 must reach ID 35 and position 1 must reach ID 20, so the first write must not
    // disturb the target of the second.
    void renameWritesTheRowAtThatPosition()
    {
        testing::TestContext t;
        t.openDatabases();
        fillPoints(t);
        lists::PointsOfSale p(t.ctx);
        const QList<lists::PointOfSale> points = p.rows();
        p.rename(points[2], QStringLiteral("Кафе"));
        p.rename(points[1], QStringLiteral("Ночной бар"));
        QCOMPARE(rows(t), (QList<Row>{{10, "Столовая"}, {20, "Ночной бар"}, {35, "Кафе"}}));
    }

    // Removes the middle row and then adds one: 10, 20, 35 becomes 10, 35 and a new row at the
    // end.
    void addAndRemove()
    {
        testing::TestContext t;
        t.openDatabases();
        fillPoints(t);
        lists::PointsOfSale p(t.ctx);
        p.remove(p.rows()[1]);
        p.add(QStringLiteral("Кафе"));
        const auto r = rows(t);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0], (Row{10, "Столовая"}));
        QCOMPARE(r[1], (Row{35, "Буфет"}));
        QCOMPARE(r[2].second, QVariant("Кафе"));
        // The new ID lies above the highest one in the table. Reusing 20 would attach the
        // remaining markup rule of the removed point of sale to the new one.
        QVERIFY(r[2].first > 35);
        QCOMPARE(markupRules(t), 1);
    }

    // A damaged file without the table: nothing is read from or written to another table instead.
    void missingTableTouchesNoOtherTable()
    {
        testing::TestContext t;
        t.openDatabases();
        const QString suppliers = data::quoteName(t.ctx.paths.tables.tableClient);
        t.exec(1, QStringLiteral("INSERT INTO %1 (l1) VALUES ('Поставщик')").arg(suppliers));
        t.exec(1, QStringLiteral("DROP TABLE %1").arg(data::quoteName(t.ctx.paths.tables.tbReal)));
        auto &reg = t.ctx.registry;
        // Leaves the registry with a query on the suppliers table as its latest one. If the
        // points-of-sale code went on after failing to find its own table, this is the data it
        // would be likely to hit.
        reg.select(QStringLiteral("1"));
        reg.query(QStringLiteral("SELECT * FROM ") + suppliers);
        lists::PointsOfSale p(t.ctx);
        try {
            // The three values are the row's ID, its name and its position in the list.
            p.rename({10, QStringLiteral("Столовая"), 0}, QStringLiteral("Кафе"));
            // Reached only if rename returns without throwing; the handler then checks that the
            // message names the absent table.
            QFAIL("no error");
        } catch (const data::EngineError &e) {
            QCOMPARE(e.description(), QStringLiteral("В базе нет таблицы \"dt103\""));
        }
        QVERIFY_THROWS_EXCEPTION(data::EngineError, p.names());
        QVERIFY_THROWS_EXCEPTION(data::EngineError, p.add(QStringLiteral("Кафе")));
        // The supplier must still be there under its own name, and must be the only row: a
        // misdirected rename would change the name, and a misdirected add would leave a second
        // row.
        QSqlQuery q(QSqlDatabase::database(reg.sqlConnectionName(1), false));
        q.exec(reg.engineSql(1, QStringLiteral("SELECT l1 FROM %1").arg(suppliers)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Поставщик"));
        QVERIFY(!q.next());
    }

    // A row that cannot be matched to the table raises an error, and the table keeps its three
    // rows. Positions count from 0, so with three rows position 3 is already past the end, and -1
    // with an invalid ID stands for a row that was never read.
    void staleRowIsRefused()
    {
        testing::TestContext t;
        t.openDatabases();
        fillPoints(t);
        lists::PointsOfSale p(t.ctx);
        // One past the last row, with an ID the table does not hold; one read from nowhere.
        QVERIFY_THROWS_EXCEPTION(data::EngineError, p.rename({99, QStringLiteral("Кафе"), 3}, QStringLiteral("Кафе")));
        QVERIFY_THROWS_EXCEPTION(data::EngineError, p.remove({QVariant(), QVariant(), -1}));
        QCOMPARE(rows(t).size(), 3);
    }
};

class PointsOfSaleWindowTest : public QObject {
    Q_OBJECT

    struct Fixture : testing::ListWindowFixture<lists::PointsOfSaleWindow> {
        // Rows are stored before the window is opened, because the tests expect the list to be
        // filled from the start. Passing false leaves the table empty.
        explicit Fixture(bool fill = true)
        {
            t.openDatabases();
            if (fill)
                fillPoints(t);
            open("lReal");
        }
    };

private slots:
    void opensWithTheRows()
    {
        Fixture f;
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Точки реализации"));
        QVERIFY(f.list);
        QCOMPARE(itemTexts(f.list), (QStringList{"Столовая", "(без имени)", "Буфет"}));
        // The first item is selected on opening, which other tests rely on when they press Delete
        // without selecting anything.
        QCOMPARE(f.w->selectedRow(), 0);
        auto *add = f.w->findChild<QPushButton *>(QStringLiteral("cAdd"));
        auto *del = f.w->findChild<QPushButton *>(QStringLiteral("cDel"));
        QVERIFY(add && del);
        QCOMPARE(add->text(), QStringLiteral("+"));
        QCOMPARE(del->text(), QStringLiteral("-"));
        // The button's lower edge may touch the top of the list but not overlap it.
        QVERIFY(add->y() + add->height() <= f.list->y());
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    // Starts from an empty list with no selection (-1). One click on "+" opens a single input box,
    // and the accepted name becomes both the only stored row and the selected item 0.
    void emptyTableThenPlusAddsTheFirst()
    {
        Fixture f(false);
        QCOMPARE(testing::rowCount(f.list), 0);
        QCOMPARE(f.w->selectedRow(), -1);
        // The answer has to be queued before the click, since the input box is answered while the
        // click is being handled.
        f.t.dialogs.inputs.enqueue(QStringLiteral("Столовая №1"));
        QTest::mouseClick(f.w->addButton(), Qt::LeftButton);
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QVERIFY(!f.t.dialogs.boxes.isEmpty());
        const auto &box = f.t.dialogs.last();
        QCOMPARE(box.kind, platform::RecordingDialogs::Box::Input);
        QCOMPARE(box.text, QStringLiteral("Введите наименование:"));
        QCOMPARE(box.title, QStringLiteral("Меню"));
        QCOMPARE(box.defaultText, QStringLiteral("точка реализации"));
        QCOMPARE(itemTexts(f.list), QStringList{"Столовая №1"});
        QCOMPARE(f.w->selectedRow(), 0);
        const auto r = rows(f.t);
        QCOMPARE(r.size(), 1);
        QVERIFY(r[0].first > 0);
        QCOMPARE(r[0].second, QVariant("Столовая №1"));
    }

    // Insert in the list does the same as the "+" button. With three rows present the new one gets
    // index 3, becomes selected and is stored last.
    void insertKeyAddsAtTheEnd()
    {
        Fixture f;
        f.t.dialogs.inputs.enqueue(QStringLiteral("Кафе"));
        QTest::keyClick(f.list, Qt::Key_Insert);
        QCOMPARE(itemTexts(f.list), (QStringList{"Столовая", "(без имени)", "Буфет", "Кафе"}));
        QCOMPARE(f.w->selectedRow(), 3);
        QCOMPARE(rows(f.t).size(), 4);
        QCOMPARE(rows(f.t).last().second, QVariant("Кафе"));
    }

    // Qt Test runs a function named with the _data suffix first, then calls the test of the same
    // name once per row of the table it built.
    void addCancelledOrEmptyChangesNothing_data() { testing::cancelledOrEmptyRows(); }
    void addCancelledOrEmptyChangesNothing()
    {
        QFETCH(bool, cancel);
        Fixture f;
        f.t.dialogs.inputs.enqueue(testing::cancelledOrEmpty(cancel));
        QTest::keyClick(f.list, Qt::Key_Insert);
        QCOMPARE(testing::rowCount(f.list), 3);
        QCOMPARE(rows(f.t).size(), 3);
    }

    // Renaming the third item updates the third row, whatever its ID.
    void doubleClickRenamesTheThirdRow()
    {
        Fixture f;
        f.t.dialogs.inputs.enqueue(QStringLiteral("Кафе"));
        // Index 2 is "Буфет" with ID 35. The input box offers the current name as its default, and
        // only that row changes.
        doubleClick(f.list, 2);
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QVERIFY(!f.t.dialogs.boxes.isEmpty());
        const auto &box = f.t.dialogs.last();
        QCOMPARE(box.text, QStringLiteral("Введите новое название:"));
        QCOMPARE(box.title, QStringLiteral("Точки реализации"));
        QCOMPARE(box.defaultText, QStringLiteral("Буфет"));
        QCOMPARE(itemTexts(f.list), (QStringList{"Столовая", "(без имени)", "Кафе"}));
        QCOMPARE(rows(f.t), (QList<Row>{{10, "Столовая"}, {20, QVariant()}, {35, "Кафе"}}));
    }

    // The placeholder is offered as the default text although the table holds NULL, and the typed
    // name replaces that NULL in row 20.
    void renamingTheNamelessRowWritesItsName()
    {
        Fixture f;
        f.t.dialogs.inputs.enqueue(QStringLiteral("Бар"));
        doubleClick(f.list, 1);
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QCOMPARE(f.t.dialogs.last().defaultText, QStringLiteral("(без имени)"));
        QCOMPARE(rows(f.t)[1], (Row{20, "Бар"}));
        QCOMPARE(testing::itemText(f.list, 1), QStringLiteral("Бар"));
    }

    void renameCancelledOrEmptyChangesNothing_data() { testing::cancelledOrEmptyRows(); }
    void renameCancelledOrEmptyChangesNothing()
    {
        QFETCH(bool, cancel);
        Fixture f;
        f.t.dialogs.inputs.enqueue(testing::cancelledOrEmpty(cancel));
        doubleClick(f.list, 0);
        // Just the input box appears: giving up or entering nothing is not reported as an error.
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QCOMPARE(itemTexts(f.list), (QStringList{"Столовая", "(без имени)", "Буфет"}));
        QCOMPARE(rows(f.t), (QList<Row>{{10, "Столовая"}, {20, QVariant()}, {35, "Буфет"}}));
    }

    void deleteKeysAndButton_data()
    {
        QTest::addColumn<int>("how"); // 0 Delete, 1 Backspace, 2 button "-"
        QTest::newRow("Delete") << 0;
        QTest::newRow("Backspace") << 1;
        QTest::newRow("minus button") << 2;
    }
    // All three ways of deleting lead to the same question and the same result. The nameless row
    // is chosen so that the question must show the placeholder, and so that the row with a markup
    // rule is the one deleted.
    void deleteKeysAndButton()
    {
        QFETCH(int, how);
        Fixture f;
        testing::selectRow(f.list, 1);
        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        if (how == 0)
            QTest::keyClick(f.list, Qt::Key_Delete);
        else if (how == 1)
            QTest::keyClick(f.list, Qt::Key_Backspace);
        else
            QTest::mouseClick(f.w->deleteButton(), Qt::LeftButton);
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QVERIFY(!f.t.dialogs.boxes.isEmpty());
        const auto &box = f.t.dialogs.last();
        QCOMPARE(box.text, QStringLiteral("Удалить - '(без имени)' ?"));
        QCOMPARE(box.title, QStringLiteral("Калькуляция"));
        QCOMPARE(box.icon, platform::Icon::Question);
        QCOMPARE(box.buttons, platform::Buttons::YesNo);
        QCOMPARE(itemTexts(f.list), (QStringList{"Столовая", "Буфет"}));
        QCOMPARE(rows(f.t), (QList<Row>{{10, "Столовая"}, {35, "Буфет"}}));
        // The markup rule of the deleted point of sale stays.
        QCOMPARE(markupRules(f.t), 1);
    }

    // Nothing is selected explicitly, so the question concerns the first item, selected on
    // opening.
    void deleteAnsweredNoKeepsTheRow()
    {
        Fixture f;
        f.t.dialogs.answers.enqueue(platform::Button::No);
        QTest::keyClick(f.list, Qt::Key_Delete);
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QCOMPARE(f.t.dialogs.boxes[0].text, QStringLiteral("Удалить - 'Столовая' ?"));
        QCOMPARE(testing::rowCount(f.list), 3);
        QCOMPARE(rows(f.t).size(), 3);
    }

    // Neither the key nor the button even asks a question when there is no selection.
    void deleteWithNothingSelectedDoesNothing()
    {
        Fixture f;
        f.list->clearSelection();
        QTest::keyClick(f.list, Qt::Key_Delete);
        QTest::mouseClick(f.w->deleteButton(), Qt::LeftButton);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        QCOMPARE(rows(f.t).size(), 3);
    }

    // Return, a letter and F2 neither open a dialog nor change the table; renaming is reached by
    // double click instead.
    void otherKeysDoNothing()
    {
        Fixture f;
        QTest::keyClick(f.list, Qt::Key_Return);
        QTest::keyClick(f.list, Qt::Key_A);
        QTest::keyClick(f.list, Qt::Key_F2);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        QCOMPARE(rows(f.t).size(), 3);
    }

    void databaseErrorIsShownAndTheListKept()
    {
        Fixture f;
        // Another window removed rows meanwhile: the list is older than the table.
        f.t.exec(1, QStringLiteral("DELETE FROM %1 WHERE ID = 35").arg(data::quoteName(f.t.ctx.paths.tables.tbReal)));
        f.t.dialogs.inputs.enqueue(QStringLiteral("Кафе"));
        doubleClick(f.list, 2);
        // The first box is the input for the new name, the second the error. The new name is asked
        // for before the missing row is noticed.
        QCOMPARE(f.t.dialogs.boxes.size(), 2);
        QCOMPARE(f.t.dialogs.last().text,
                 QStringLiteral("Точка реализации отсутствует в базе. Откройте список заново."));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Critical);
        // The item keeps its old text because the write failed, and the table check below shows
        // that the missing row was not created again.
        QCOMPARE(testing::itemText(f.list, 2), QStringLiteral("Буфет"));
        QCOMPARE(rows(f.t), (QList<Row>{{10, "Столовая"}, {20, QVariant()}}));
    }

    // The window is built directly instead of through Fixture, because the table has to be dropped
    // before the window reads it. The error is shown once and the window still opens, with an
    // empty list.
    void missingTableOpensAnEmptyList()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(1, QStringLiteral("DROP TABLE %1").arg(data::quoteName(t.ctx.paths.tables.tbReal)));
        lists::PointsOfSaleWindow w(t.ctx);
        QCOMPARE(testing::rowCount(w.list()), 0);
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("В базе нет таблицы \"dt103\"")});
    }

    // Another window deleted the first row meanwhile: renaming or deleting an item acts on its own row.
    void itemsActOnTheirOwnRowsAfterTheTableChanged_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("rename") << true;
        QTest::newRow("delete") << false;
    }
    // With ID 10 gone the table holds 20 and 35 at positions 0 and 1, while the list still has
    // three items. Item 1 must act on ID 20, although position 1 of the table is now ID 35; item 2
    // must act on ID 35, although the table no longer has a position 2.
    void itemsActOnTheirOwnRowsAfterTheTableChanged()
    {
        QFETCH(bool, rename);
        Fixture f;
        f.t.exec(1, QStringLiteral("DELETE FROM %1 WHERE ID = 10").arg(data::quoteName(f.t.ctx.paths.tables.tbReal)));
        if (rename) {
            f.t.dialogs.inputs.enqueue(QStringLiteral("Бар"));
            doubleClick(f.list, 1);
        } else {
            testing::selectRow(f.list, 2);
            f.t.dialogs.answers.enqueue(platform::Button::Yes);
            QTest::keyClick(f.list, Qt::Key_Delete);
        }
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        if (rename) {
            // The list is not read again after a rename: the item of the vanished row remains, and
            // just the renamed item changes.
            QCOMPARE(itemTexts(f.list), (QStringList{"Столовая", "Бар", "Буфет"}));
            QCOMPARE(rows(f.t), (QList<Row>{{20, "Бар"}, {35, "Буфет"}}));
        } else {
            // Likewise a deletion takes out its own item only, so "Столовая" is still listed while
            // the table holds row 20 alone.
            QCOMPARE(itemTexts(f.list), (QStringList{"Столовая", "(без имени)"}));
            QCOMPARE(rows(f.t), (QList<Row>{{20, QVariant()}}));
        }
    }

    // "-" acts on the selected item: it is enabled while one is selected, "+" always.
    void buttonsFollowTheSelection()
    {
        Fixture f;
        QVERIFY(f.w->addButton()->isEnabled());
        QVERIFY(f.w->deleteButton()->isEnabled());
        f.list->clearSelection();
        QVERIFY(!f.w->deleteButton()->isEnabled());
        // The rename and delete actions follow the selection together with the button, so the
        // window offers no command that lacks an item to act on.
        QVERIFY(!f.w->deleteEntryAction()->isEnabled());
        QVERIFY(!f.w->renameEntryAction()->isEnabled());
        QVERIFY(f.w->addButton()->isEnabled());
        testing::selectRow(f.list, 2);
        QVERIFY(f.w->deleteButton()->isEnabled());
        QVERIFY(f.w->renameEntryAction()->isEnabled());
        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        QTest::mouseClick(f.w->deleteButton(), Qt::LeftButton);
        QCOMPARE(itemTexts(f.list), (QStringList{"Столовая", "(без имени)"}));
        // Deleting leaves nothing selected, so a second click cannot go on to remove a
        // neighbouring row.
        QVERIFY(!f.w->deleteButton()->isEnabled());
        // Adding selects the new item.
        f.t.dialogs.inputs.enqueue(QStringLiteral("Кафе"));
        QTest::mouseClick(f.w->addButton(), Qt::LeftButton);
        // Two items remained after the deletion, so the added one has index 2.
        QCOMPARE(f.w->selectedRow(), 2);
        QVERIFY(f.w->deleteButton()->isEnabled());
    }

    // An empty list has nothing to select, so "-" starts disabled while "+" can still add the
    // first row.
    void emptyTableOpensWithMinusDisabled()
    {
        Fixture f(false);
        QVERIFY(f.w->addButton()->isEnabled());
        QVERIFY(!f.w->deleteButton()->isEnabled());
    }

    void listFollowsTheWindowSize()
    {
        Fixture f;
        f.w->resize(400, 300);
        // A resize may take effect only after events have been processed, so the size is polled
        // before the geometry is measured.
        QTRY_COMPARE(f.w->size(), QSize(400, 300));
        const int top = f.list->y();
        // The margins are given in twips, 1440 to the inch. At 96 dpi, 300 twips are 20 pixels,
        // giving a list width of 380, and 150 twips are 10 pixels left free below the list.
        QCOMPARE(f.list->width(), 400 - platform::twipsToPixelsX(300, f.w.get()));
        QCOMPARE(f.list->height(), 300 - top - platform::twipsToPixelsY(150, f.w.get()));
        // Made as small as it goes, the window keeps room for the buttons and a list.
        f.w->resize(12, 12);
        // Lets the pending resize and layout work finish before the geometry is read.
        QCoreApplication::processEvents();
        QVERIFY(f.list->width() > 0 && f.list->height() > 0);
        QVERIFY(f.list->geometry().top() > f.w->findChild<QPushButton *>("cAdd")->geometry().bottom());
    }
};

// The .moc include below brings in the meta-object code for the Q_OBJECT classes defined in this
// source file. Qt Test finds the test slots through it, so it has to stay after the class
// definitions.
NORVENA_TEST(PointsOfSaleTest)
NORVENA_SERVER_TEST(PointsOfSaleTest)
NORVENA_TEST(PointsOfSaleWindowTest)
#include "test_points_of_sale.moc"
