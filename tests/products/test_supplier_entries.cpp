// A supplier's name and comment typed into the suppliers grid: the one field is stored, the rest of the table
// stays as it was; a supplier another copy changed or deleted meanwhile is said and shown as stored.
#include "fixtures.h"
#include "product_fixture.h"
#include "products/product_grid_view.h"
#include "products/suppliers_model.h"
#include "products/suppliers_window.h"
#include "test_runner.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

using products::ProductGridView;

// Every supplier as stored: ID, l1, l2 (null shown as "<null>"), in stored order.
QStringList storedSuppliers(testing::TestContext &t)
{
    // The second argument keeps Qt from opening the connection by itself: the helper reads over
    // the one the context already has.
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1), false));
    q.exec(t.ctx.registry.engineSql(1, QStringLiteral("SELECT ID, l1, l2 FROM dt101 ORDER BY ID")));
    QStringList rows;
    // A null and an empty text both turn into an empty string, so the null gets a mark of its own.
    // That is how the tests tell a comment never given from one stored as empty.
    auto text = [](const QVariant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); };
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('|') + text(q.value(1)) + QLatin1Char('|') + text(q.value(2));
    return rows;
}

// A suppliers window over three known rows, with helpers that work it by mouse and keyboard as a
// user would.
struct SuppliersFixture {
    // Declared before the window, so it is destroyed after it: the window works on this context as
    // long as it lives.
    testing::TestContext t;
    std::unique_ptr<products::SuppliersWindow> w;

    SuppliersFixture()
    {
        t.openDatabases();
        // The IDs 4, 9 and 15 differ from the row numbers 0, 1 and 2, so a mix-up of the two
        // shows. Supplier 9 has nulls and supplier 15 an empty comment, which must survive edits
        // made to other fields.
        t.exec(1, QStringLiteral("INSERT INTO dt101 (ID, l1, l2) VALUES (4, 'Молокозавод', 'по вторникам'), "
                                 "(9, NULL, NULL), (15, 'Хлебокомбинат', '')"));
        w = std::make_unique<products::SuppliersWindow>(t.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("suppliers window not active");
    }
    ProductGridView *grid() const { return w->grid(); }
    QLineEdit *editor() const { return w->findChild<QLineEdit *>(QStringLiteral("txtEdit")); }
    QString shown(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    // Double-clicks the cell, types over its text and ends with the key.
    void type(int row, int column, const QString &text, Qt::Key end = Qt::Key_Return)
    {
        // The click goes to the viewport because visualRect is given in its coordinates. A check
        // that fails in here ends this helper and not the calling test.
        const QModelIndex index = grid()->model()->index(row, column);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
        QVERIFY(editor()->isVisible());
        // The old text is deleted explicitly, so that typing an empty string really empties the
        // cell; the case of the cleared comment depends on it.
        editor()->selectAll();
        QTest::keyClick(editor(), Qt::Key_Delete);
        productfx::type(editor(), text);
        QTest::keyClick(editor(), end);
    }
};

} // namespace

class SupplierEntriesTest : public QObject {
    Q_OBJECT
private slots:
    // Each row names the cell, the text typed, the text the grid then shows and the whole table as
    // stored. Listing the whole table is what proves the neighbouring fields and rows were left
    // alone.
    void onlyTheFieldTypedIsStored_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("a name") << 0 << 0 << "Молочный комбинат"
                                << "Молочный комбинат"
                                << QStringList{"4|Молочный комбинат|по вторникам", "9|<null>|<null>",
                                               "15|Хлебокомбинат|"};
        // The blanks around the name are dropped before storing, and the comment beside it stays
        // null instead of turning into an empty text.
        QTest::newRow("a name for the nameless")
            << 1 << 0 << "  Мясник  "
            << "Мясник" << QStringList{"4|Молокозавод|по вторникам", "9|Мясник|<null>", "15|Хлебокомбинат|"};
        QTest::newRow("a comment") << 2 << 1 << "до 9 утра"
                                   << "до 9 утра"
                                   << QStringList{"4|Молокозавод|по вторникам", "9|<null>|<null>",
                                                  "15|Хлебокомбинат|до 9 утра"};
        // An emptied comment is stored as null, while the empty comment of supplier 15 stays
        // empty: the edit does not tidy other rows.
        QTest::newRow("a comment cleared")
            << 0 << 1 << ""
            << "" << QStringList{"4|Молокозавод|<null>", "9|<null>|<null>", "15|Хлебокомбинат|"};
    }
    void onlyTheFieldTypedIsStored()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, stored);
        SuppliersFixture f;
        f.type(row, column, typed);
        QVERIFY(!f.editor()->isVisible());
        QCOMPARE(storedSuppliers(f.t), stored);
        QCOMPARE(f.shown(row, column), shown);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    // The ID is not entered; Esc leaves the name as stored.
    void idIsNotEnteredAndEscapeStoresNothing()
    {
        SuppliersFixture f;
        // Column 2 holds the ID, and without the editable flag the view offers no editor for it.
        QVERIFY(!(f.grid()->model()->index(0, 2).flags() & Qt::ItemIsEditable));
        f.type(0, 0, QStringLiteral("Другой"), Qt::Key_Escape);
        QVERIFY(!f.editor()->isVisible());
        QCOMPARE(f.shown(0, 0), QStringLiteral("Молокозавод"));
        QCOMPARE(storedSuppliers(f.t).first(), QStringLiteral("4|Молокозавод|по вторникам"));
    }

    // «Добавить», then the new supplier's name typed into its row.
    void aNewSupplierGetsItsName()
    {
        SuppliersFixture f;
        f.w->addSupplierAction()->trigger();
        // The three stored suppliers fill rows 0 to 2, so the new one is row 3. It gets ID 16, one
        // above the highest, and its comment stays null because just the name was typed.
        f.type(3, 0, QStringLiteral("Рыбный двор"));
        QCOMPARE(storedSuppliers(f.t).last(), QStringLiteral("16|Рыбный двор|<null>"));
        QCOMPARE(f.shown(3, 0), QStringLiteral("Рыбный двор"));
    }

    void changedOrDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shown"); // the names the grid shows afterwards
        // The other workplace changes the name while the test types a comment. The edit is refused
        // all the same, so the check covers the record and not just the field being typed.
        QTest::newRow("changed") << "UPDATE dt101 SET l1 = 'Молокозавод №2' WHERE ID = 4"
                                 << "Запись изменена на другом рабочем месте. Обновите данные."
                                 << QStringList{"Молокозавод №2", "", "Хлебокомбинат"};
        // The row disappears from the grid, which leaves the nameless supplier, shown as an empty
        // string, and the last one.
        QTest::newRow("deleted") << "DELETE FROM dt101 WHERE ID = 4"
                                 << "Запись удалена на другом рабочем месте. Обновите данные."
                                 << QStringList{"", "Хлебокомбинат"};
    }
    void changedOrDeletedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        QFETCH(QStringList, shown);
        SuppliersFixture f;
        // Runs straight on the table after the window has loaded, so the grid still holds the old
        // row when the edit begins.
        f.t.exec(1, elsewhere);
        // Taken after the foreign change and before the edit, so the later comparison shows that
        // the edit itself wrote nothing.
        const QStringList before = storedSuppliers(f.t);
        f.type(0, 1, QStringLiteral("по средам"));
        QCOMPARE(f.t.dialogs.texts(), QStringList{message});
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Поставщики"));
        QCOMPARE(storedSuppliers(f.t), before);
        // The test never asks for a reload, so the names gathered here show that the refused edit
        // refreshed the grid.
        QStringList names;
        for (int r = 0; r < f.grid()->model()->rowCount(); ++r)
            names << f.shown(r, 0);
        QCOMPARE(names, shown);
    }

    // The model shows nothing itself: what an edit met goes to its window, which shows it.
    void theModelHandsItsProblemToTheWindow()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(1, QStringLiteral("INSERT INTO dt101 (ID, l1, l2) VALUES (4, 'Молокозавод', NULL)"));
        // The model is used without a window, so load has to be called by hand, and it must come
        // before the foreign update for the model to hold a stale row.
        products::SuppliersModel model(t.ctx);
        model.load();
        // The spy must exist before the edit, as it records just the signals sent from then on.
        QSignalSpy met(&model, &products::SuppliersModel::problemsMet);
        t.exec(1, QStringLiteral("UPDATE dt101 SET l2 = 'по вторникам' WHERE ID = 4"));
        QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("по средам")));
        QVERIFY(t.dialogs.boxes.isEmpty());
        QCOMPARE(met.size(), 1);
        // The first argument of the first signal carries the problem as a warning with text and
        // title, ready for a window to show.
        QCOMPARE(met.first().first().value<startup::Problems>(),
                 (startup::Problems{startup::Problem::warning(
                     QStringLiteral("Запись изменена на другом рабочем месте. Обновите данные."),
                     QStringLiteral("Поставщики"))}));
        // Neither the typed text nor the old null remains: the model has taken over what the other
        // workplace stored.
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("по вторникам"));
    }
};

NORVENA_TEST(SupplierEntriesTest)
NORVENA_SERVER_TEST(SupplierEntriesTest)
#include "test_supplier_entries.moc"
