/*
 * Checks the suppliers list at two levels: the storage and settings functions called directly, and
 * the window driven through its grid, popup menu and dialogs. Both levels start from a test
 * context whose tables the helpers fill and read back with plain SQL, so results are compared with
 * what is really stored. Window tests prepare tables and settings first and open the window
 * afterwards, since it takes them up on opening. Answers to questions are queued in the context's
 * dialogs before the action that asks.
 */
#include "fixtures.h"
#include "platform/popup_look.h"
#include "platform/twips.h"
#include "products/product_grid_view.h"
#include "products/suppliers.h"
#include "products/suppliers_model.h"
#include "products/suppliers_window.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

using products::ProductGridView;
using products::SuppliersWindow;

// Name and comment stay variants so that a null can be told from an empty text, which a plain
// string would hide.
struct Row {
    int id;
    QVariant name, comment;
};

// Reads the table past the class under test, in insertion order, so the newest supplier is the
// last element.
QList<Row> tableRows(testing::TestContext &t)
{
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1), false));
    q.exec(t.ctx.registry.engineSql(1, QStringLiteral("SELECT ID, l1, l2 FROM %1 ORDER BY rowid")
                                           .arg(data::quoteName(t.ctx.paths.tables.tableClient))));
    QList<Row> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1), q.value(2)});
    return out;
}

// A count yields one row even when nothing matches, so the result is read without looking at what
// next returns.
int priceRowsOf(testing::TestContext &t, int supplier)
{
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1), false));
    q.prepare(t.ctx.registry.engineSql(1, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_Sel = ?")
                                              .arg(data::quoteName(t.ctx.paths.tables.tbProdCalc))));
    q.addBindValue(supplier);
    q.exec();
    q.next();
    return q.value(0).toInt();
}

// Three suppliers whose IDs are not their positions; the second has neither name nor comment.
void fillSuppliers(testing::TestContext &t)
{
    const QString table = data::quoteName(t.ctx.paths.tables.tableClient);
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1, l2) VALUES (4, 'Молокозавод', 'по вторникам')").arg(table));
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1, l2) VALUES (9, NULL, NULL)").arg(table));
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1, l2) VALUES (15, 'Хлебокомбинат', '')").arg(table));
    // Supplier 15 gets a price row so that the deletion tests can show it outlives its supplier.
    t.exec(1, QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price, Kol) VALUES (1, 15, 30, 10)")
                  .arg(data::quoteName(t.ctx.paths.tables.tbProdCalc)));
}

// What a cell of the grid shows.
QString text(const ProductGridView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Asks the model and not the screen, so the text of the hidden ID column comes along as the third
// element.
QStringList rowTexts(const ProductGridView *grid, int row)
{
    return {text(grid, row, 0), text(grid, row, 1), text(grid, row, 2)};
}

int rowCount(const ProductGridView *grid)
{
    return grid->model()->rowCount();
}

QString heading(const ProductGridView *grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

// The texts of the popup's items, top to bottom.
QStringList items(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// Preparation and opening are separate steps: a test may write settings or drop the table after
// construction, and the window meets that state in open.
struct Window {
    // Declared before the window and therefore destroyed after it, since the window uses this
    // context.
    testing::TestContext t;
    std::unique_ptr<SuppliersWindow> w;

    explicit Window(bool withSuppliers = true)
    {
        t.openDatabases();
        if (withSuppliers)
            fillSuppliers(t);
    }
    void open()
    {
        w = std::make_unique<SuppliersWindow>(t.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
        // Key presses and popups depend on an active window, so open waits for it.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    ProductGridView *grid() const { return w->grid(); }
    QMenu *menu() const { return w->popup(); }
    QAction *addItem() const { return w->addSupplierAction(); }
    QAction *deleteItem() const { return w->deleteSupplierAction(); }
    // The point is in viewport coordinates; to compare it with a popup's position it has to be
    // mapped through the viewport, not through the grid.
    QPoint cellCenter(int row, int column) const
    {
        return grid()->visualRect(grid()->model()->index(row, column)).center();
    }
    // Waits until the menu is really gone, so that a later visibility check cannot be met by the
    // popup opened before.
    void closeMenu()
    {
        menu()->hide();
        QTRY_VERIFY(!menu()->isVisible());
    }
};

} // namespace

// The storage and settings functions without a window: what they return, what they leave in the
// table and how they report bad input.
class SuppliersTest : public QObject {
    Q_OBJECT
private slots:
    void allInStoredOrder()
    {
        testing::TestContext t;
        t.openDatabases();
        fillSuppliers(t);
        products::Suppliers s(t.ctx);
        const QList<products::Supplier> all = s.all();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].id, 4);
        QCOMPARE(all[0].name, QStringLiteral("Молокозавод"));
        QCOMPARE(all[0].comment, QStringLiteral("по вторникам"));
        QCOMPARE(all[1].id, 9);
        // The null name of supplier 9 arrives as an empty string; callers of all do not see the
        // difference.
        QCOMPARE(all[1].name, QString());
        QCOMPARE(all[2].name, QStringLiteral("Хлебокомбинат"));
        // Reading the suppliers leaves connection 1, where their table lives, as the current one.
        QCOMPARE(t.ctx.registry.currentIndex(), 1);
    }

    void addGivesTheDatabaseId()
    {
        testing::TestContext t;
        t.openDatabases();
        fillSuppliers(t);
        products::Suppliers s(t.ctx);
        // The highest stored ID is 15, so the new supplier gets 16 and the next one 17. The number
        // follows the IDs and not the row count, which would have given 4.
        QCOMPARE(s.add(), 16);
        const QList<Row> rows = tableRows(t);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.last().id, 16);
        // A new supplier is stored with nulls, not with empty texts.
        QVERIFY(rows.last().name.isNull());
        QVERIFY(rows.last().comment.isNull());
        QCOMPARE(s.add(), 17);
    }

    void addToAnEmptyTable()
    {
        testing::TestContext t;
        t.openDatabases();
        products::Suppliers s(t.ctx);
        QCOMPARE(s.add(), 1);
        QCOMPARE(tableRows(t).size(), 1);
    }

    void removeDeletesThatSupplierOnly()
    {
        testing::TestContext t;
        t.openDatabases();
        fillSuppliers(t);
        products::Suppliers s(t.ctx);
        // True means a row was deleted. The second call for the same ID finds none, returns false
        // and leaves the other two suppliers alone.
        QVERIFY(s.remove(15));
        const QList<Row> rows = tableRows(t);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].id, 4);
        QCOMPARE(rows[1].id, 9);
        // Its price rows stay.
        QCOMPARE(priceRowsOf(t, 15), 1);
        QVERIFY(!s.remove(15));
        QCOMPARE(tableRows(t).size(), 2);
    }

    void missingTableIsNamed()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(1, QStringLiteral("DROP TABLE %1").arg(data::quoteName(t.ctx.paths.tables.tableClient)));
        products::Suppliers s(t.ctx);
        // The engine's error has to reach the caller with the table named in it; an empty list
        // would look like a base without suppliers.
        try {
            s.all();
            QFAIL("no error");
        } catch (const data::EngineError &e) {
            QCOMPARE(e.description(), QStringLiteral("В базе нет таблицы \"dt101\""));
        }
    }

    void gridSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("expected"); // col1, col2, sortCol, col1Order, col2Order
        QTest::addColumn<QString>("problem");
        // An empty key means that nothing is written, so this row checks the values used when the
        // section does not exist.
        QTest::newRow("defaults") << QString() << QString() << QList<int>{200, 200, 1, 1, 1} << QString();
        QTest::newRow("col1") << "col1"
                              << "150" << QList<int>{150, 200, 1, 1, 1} << QString();
        QTest::newRow("col2") << "col2"
                              << "320" << QList<int>{200, 320, 1, 1, 1} << QString();
        QTest::newRow("sort column") << "sgrSortCol"
                                     << "2" << QList<int>{200, 200, 2, 1, 1} << QString();
        QTest::newRow("order") << "Col1Order"
                               << "2" << QList<int>{200, 200, 1, 2, 1} << QString();
        // A width that is no number is not an error to throw: the default 200 stands in for it,
        // and the text of the problem is returned with the settings.
        QTest::newRow("not a number") << "col2"
                                      << "широко" << QList<int>{200, 200, 1, 1, 1}
                                      << "Неверное значение настройки Поставщики\\col2: \"широко\"";
    }
    void gridSettings()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QList<int>, expected);
        QFETCH(QString, problem);
        testing::TestContext t;
        if (!key.isEmpty())
            t.settings.setValue(QStringLiteral("Поставщики"), key, value);
        const products::SupplierGridSettings s = products::readSupplierGridSettings(t.ctx.settings);
        // The extra parentheses are needed because the macro would take the commas inside the
        // braces for its own argument separators.
        QCOMPARE((QList<int>{s.col1, s.col2, s.sortCol, s.col1Order, s.col2Order}), expected);
        QCOMPARE(s.problems, problem.isEmpty() ? QStringList() : QStringList{problem});
    }

    void popupLook()
    {
        testing::TestContext t;
        // Read before anything is stored, so these are the defaults: the Office XP style on, both
        // highlights off, header style 1.
        products::PopupLook look = products::readPopupLook(t.ctx.settings);
        QVERIFY(look.officeXpStyle);
        QVERIFY(!look.gradientHighlight);
        QVERIFY(!look.buttonHighlight);
        QCOMPARE(look.headerStyle, 1);
        t.settings.setValue("UserInterface", "OfficeXpStyle", "False");
        t.settings.setValue("UserInterface", "GradientHighlight", "True");
        t.settings.setValue("UserInterface", "ButtonHighlight", "True");
        t.settings.setValue("UserInterface", "HeaderStyle", "2");
        look = products::readPopupLook(t.ctx.settings);
        QVERIFY(!look.officeXpStyle);
        QVERIFY(look.gradientHighlight);
        QVERIFY(look.buttonHighlight);
        QCOMPARE(look.headerStyle, 2);
        t.settings.setValue("UserInterface", "HeaderStyle", "плоский");
        // Unlike the column settings, a bad look setting throws instead of falling back to its
        // default; the window test further down shows what the user sees of it.
        QVERIFY_THROWS_EXCEPTION(startup::SettingTypeError, products::readPopupLook(t.ctx.settings));
    }

    void question()
    {
        QCOMPARE(products::deleteSupplierQuestion(QStringLiteral("Молокозавод")),
                 QStringLiteral("Удалить поставщика 'Молокозавод'?"));
    }
};

// The window as a user works it: opening, popup, adding and deleting, each checked both in the
// grid and in the table, and the messages shown when something is wrong.
class SuppliersWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheSuppliers()
    {
        Window f;
        f.open();
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Поставщики"));
        ProductGridView *g = f.grid();
        QCOMPARE(g->objectName(), QStringLiteral("sgrPostav"));
        QCOMPARE(f.menu()->objectName(), QStringLiteral("cPPostav"));
        QCOMPARE(g->model()->columnCount(), 3);
        QCOMPARE(heading(g, 0), QStringLiteral("Название"));
        QCOMPARE(heading(g, 1), QStringLiteral("Комментарий"));
        QCOMPARE(heading(g, 2), QStringLiteral("ID"));
        // The column key is a fixed name kept beside the visible heading, read through a role of
        // its own.
        const auto key = [g](int c) { return g->model()->headerData(c, Qt::Horizontal, products::ColumnKeyRole); };
        QCOMPARE(key(0).toString(), QStringLiteral("colName"));
        QCOMPARE(key(1).toString(), QStringLiteral("colComm"));
        QCOMPARE(key(2).toString(), QStringLiteral("colID"));
        // 200 twips is narrower than the headings and the names: the columns take their width.
        for (int c = 0; c < 2; ++c) {
            QVERIFY(g->columnWidth(c) >= g->horizontalHeader()->fontMetrics().horizontalAdvance(heading(g, c)));
            for (int r = 0; r < rowCount(g); ++r)
                QVERIFY(g->columnWidth(c) > g->fontMetrics().horizontalAdvance(text(g, r, c)));
        }
        QVERIFY(!g->isColumnHidden(0));
        QVERIFY(!g->isColumnHidden(1));
        // The ID column is hidden but still holds its data, which is how rowTexts can compare it
        // below.
        QVERIFY(g->isColumnHidden(2));
        // Display positions count from 1, while column indexes count from 0.
        QCOMPARE(g->displayOrder(0), 1);
        QCOMPARE(g->displayOrder(1), 2);
        QCOMPARE(rowCount(g), 3);
        QCOMPARE(rowTexts(g, 0), (QStringList{"Молокозавод", "по вторникам", "4"}));
        QCOMPARE(rowTexts(g, 1), (QStringList{"", "", "9"}));
        QCOMPARE(rowTexts(g, 2), (QStringList{"Хлебокомбинат", "", "15"}));
        QCOMPARE(items(f.menu()), (QStringList{"&Добавить", "&Удалить"}));
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        QVERIFY(f.t.settings.values.isEmpty()); // nothing is written by opening
    }

    void gridFillsTheWindow()
    {
        Window f;
        f.open();
        // Starts out invalid, so the first size has nothing to be compared with and just the
        // second has to show growth.
        QRect before;
        for (QSize size : {QSize(500, 350), QSize(700, 420)}) {
            f.w->resize(size);
            // Lets the layout handle the resize before the geometry is read.
            QCoreApplication::processEvents();
            const QRect g = f.grid()->geometry();
            // The grid takes the window but for the layout's margins, alike on every side.
            QVERIFY(g.left() > 0 && g.top() > 0);
            // The right edge of a QRect is its last pixel, one short of left plus width. With a
            // window 500 wide and a grid from 9, 482 wide, right is 490, and 500 - 490 - 1 gives
            // the same 9 as on the left.
            QCOMPARE(f.w->width() - g.right() - 1, g.left());
            QCOMPARE(f.w->height() - g.bottom() - 1, g.top());
            if (before.isValid())
                QVERIFY(g.width() > before.width() && g.height() > before.height());
            before = g;
        }
    }

    // An empty order string means the setting is not written. The last two columns are the
    // positions the name and the comment must end up with.
    void storedWidthsAndOrder_data()
    {
        QTest::addColumn<QString>("col1Order");
        QTest::addColumn<QString>("col2Order");
        QTest::addColumn<int>("nameOrder");
        QTest::addColumn<int>("commentOrder");
        QTest::newRow("defaults keep the order") << QString() << QString() << 1 << 2;
        // The comment keeps its default position 1, so the name moves behind it.
        QTest::newRow("name second") << "2" << QString() << 2 << 1;
        // Two columns cannot share position 1: the name stays there and the comment goes second.
        QTest::newRow("both first: the name keeps it") << QString() << "1" << 1 << 2;
        QTest::newRow("swapped") << "2"
                                 << "1" << 2 << 1;
        QTest::newRow("as designed") << "1"
                                     << "2" << 1 << 2;
        // Positions 7 and 0 do not exist for these columns, so both settings are passed over and
        // the order stays 1 and 2.
        QTest::newRow("out of range ignored") << "7"
                                              << "0" << 1 << 2;
    }
    void storedWidthsAndOrder()
    {
        QFETCH(QString, col1Order);
        QFETCH(QString, col2Order);
        QFETCH(int, nameOrder);
        QFETCH(int, commentOrder);
        Window f;
        const QString section = QStringLiteral("Поставщики");
        f.t.settings.setValue(section, "col1", "2100"); // twips
        f.t.settings.setValue(section, "col2", "3900");
        f.t.settings.setValue(section, "sgrSortCol", "2");
        if (!col1Order.isEmpty())
            f.t.settings.setValue(section, "Col1Order", col1Order);
        if (!col2Order.isEmpty())
            f.t.settings.setValue(section, "Col2Order", col2Order);
        f.open();
        // Widths are stored in twips and converted with the grid's own resolution: at 96 dots per
        // inch 2100 twips make 140 pixels and 3900 make 260. These are wide enough for the texts,
        // so the stored values show unchanged.
        QCOMPARE(f.grid()->columnWidth(0), platform::twipsToPixelsX(2100, f.grid()));
        QCOMPARE(f.grid()->columnWidth(1), platform::twipsToPixelsX(3900, f.grid()));
        // The stored sort column leaves the rows in their stored order.
        QCOMPARE(rowTexts(f.grid(), 0), (QStringList{"Молокозавод", "по вторникам", "4"}));
        QCOMPARE(rowTexts(f.grid(), 2), (QStringList{"Хлебокомбинат", "", "15"}));
        QCOMPARE(f.grid()->displayOrder(0), nameOrder);
        QCOMPARE(f.grid()->displayOrder(1), commentOrder);
        // The hidden ID column stays in third place however the other two are swapped.
        QCOMPARE(f.grid()->displayOrder(2), 3);
    }

    void badWidthIsReportedAndTheDefaultUsed()
    {
        Window f;
        f.t.settings.setValue(QStringLiteral("Поставщики"), "col1", "широко");
        f.open();
        QCOMPARE(f.t.dialogs.texts(),
                 QStringList{QStringLiteral("Неверное значение настройки Поставщики\\col1: \"широко\"")});
        // A second window with untouched settings gives the width to compare with. A fixed pixel
        // number would not do, since the default width grows with the font.
        Window plain;
        plain.open();
        QCOMPARE(f.grid()->columnWidth(0), plain.grid()->columnWidth(0));
        QCOMPARE(rowCount(f.grid()), 3);
    }

    void emptyTableOpensAnEmptyGrid()
    {
        Window f(false);
        f.open();
        QCOMPARE(rowCount(f.grid()), 0);
        // Just the release is sent, with no press before it, so it is the release that opens the
        // popup, even where there is no row under the pointer.
        QTest::mouseRelease(f.grid()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(f.menu()->isVisible());
        QVERIFY(f.addItem()->isEnabled());
        QVERIFY(!f.deleteItem()->isEnabled());
        f.closeMenu();
        // Deleting is enabled once a row exists and is selected.
        f.addItem()->trigger();
        QCOMPARE(rowCount(f.grid()), 1);
        // Adding selected the new row, so the deletion is now allowed. The popup is opened again
        // before its items are looked at.
        f.w->openPopup(f.grid()->mapToGlobal(QPoint(20, 20)));
        QVERIFY(f.deleteItem()->isEnabled());
        f.closeMenu();
    }

    // With rows but none the user selected (the grid's current cell alone), «Удалить» is disabled.
    void deleteNeedsASelectedRow()
    {
        Window f;
        f.open();
        // Removes the selection but leaves the grid's current cell, so this tells apart a row that
        // is merely current from one the user selected.
        f.grid()->clearSelection();
        f.w->openPopup(f.grid()->mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(f.menu()->isVisible());
        QVERIFY(f.addItem()->isEnabled());
        QVERIFY(!f.deleteItem()->isEnabled());
        f.closeMenu();
        f.grid()->selectCell(1, 0);
        f.w->openPopup(f.grid()->mapToGlobal(QPoint(20, 20)));
        QVERIFY(f.deleteItem()->isEnabled());
        f.closeMenu();
    }

    void rightButtonOpensThePopupAtThePointer()
    {
        Window f;
        f.open();
        const QPoint at = f.cellCenter(1, 0);
        QTest::mouseClick(f.grid()->viewport(), Qt::RightButton, {}, at);
        QTRY_VERIFY(f.menu()->isVisible());
        // The right click also selects the row under it, so the popup's deletion applies to the
        // supplier the user pointed at.
        QCOMPARE(f.grid()->selectedRow(), 1);
        QVERIFY(f.deleteItem()->isEnabled());
        QCOMPARE(f.menu()->pos(), f.grid()->viewport()->mapToGlobal(at));
        f.closeMenu();
    }

    void menuKeyOpensThePopupOnlyWithASelectedRow()
    {
        Window f;
        f.open();
        // Otherwise taking the focus would select the first row, and the case without a selection
        // could not be set up.
        f.grid()->setSelectFirstOnFocus(false);
        f.grid()->setFocus();
        QTRY_VERIFY(f.grid()->hasFocus());
        // An invalid index takes the current cell away as well, so the key finds no row at all.
        f.grid()->setCurrentIndex({});
        // Without the spy a key that got lost on its way would look just like a popup that rightly
        // stayed closed.
        QSignalSpy keys(f.grid(), &products::ProductGridView::keyPressed);
        QTest::keyClick(f.grid(), Qt::Key_Menu);
        // The key reached the grid, and the popup, which opens at once when it opens, stays closed.
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys[0][0].toInt(), int(Qt::Key_Menu));
        QVERIFY(!f.menu()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        f.grid()->selectCell(2, 0);
        QTest::keyClick(f.grid(), Qt::Key_Menu);
        QTRY_VERIFY(f.menu()->isVisible());
        QVERIFY(f.deleteItem()->isEnabled());
        // Opened by key, the popup has no pointer to follow and appears at the grid's top left
        // corner. The grid's geometry is relative to the window, hence the mapping through the
        // window.
        QCOMPARE(f.menu()->pos(), f.w->mapToGlobal(f.grid()->geometry().topLeft()));
        f.closeMenu();
    }

    void addingShowsANewRowWithItsIdOnly()
    {
        Window f;
        f.open();
        f.addItem()->trigger();
        QCOMPARE(rowCount(f.grid()), 4);
        // ID 16 follows the highest stored one, 15; the null name and comment show as empty cells.
        QCOMPARE(rowTexts(f.grid(), 3), (QStringList{"", "", "16"}));
        // The new row is selected at once, so the user sees which one was added and the popup can
        // act on it.
        QCOMPARE(f.grid()->selectedRow(), 3);
        const QList<Row> rows = tableRows(f.t);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.last().id, 16);
        QVERIFY(rows.last().name.isNull());
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    void deletingAsksFirst()
    {
        Window f;
        f.open();
        f.grid()->selectCell(2, 1);
        // The answer has to be queued before the action is triggered, because the question is
        // asked and answered inside that call.
        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        f.deleteItem()->trigger();
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        QCOMPARE(f.t.dialogs.last().text, QStringLiteral("Удалить поставщика 'Хлебокомбинат'?"));
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Поставщики"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Question);
        QCOMPARE(f.t.dialogs.last().buttons, platform::Buttons::YesNo);
        QCOMPARE(rowCount(f.grid()), 2);
        QCOMPARE(rowTexts(f.grid(), 0), (QStringList{"Молокозавод", "по вторникам", "4"}));
        QCOMPARE(rowTexts(f.grid(), 1), (QStringList{"", "", "9"}));
        const QList<Row> rows = tableRows(f.t);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].id, 9);
        // Deleting through the window spares the supplier's price rows just as remove does.
        QCOMPARE(priceRowsOf(f.t, 15), 1); // the price rows stay
    }

    void noKeepsTheSupplier()
    {
        Window f;
        f.open();
        // Row 1 is the supplier without a name, so the question quotes an empty one instead of
        // failing on the null.
        f.grid()->selectCell(1, 0);
        f.t.dialogs.answers.enqueue(platform::Button::No);
        f.deleteItem()->trigger();
        QCOMPARE(f.t.dialogs.last().text, QStringLiteral("Удалить поставщика ''?"));
        QCOMPARE(rowCount(f.grid()), 3);
        QCOMPARE(tableRows(f.t).size(), 3);
    }

    void deletingAnAddedSupplier()
    {
        Window f(false);
        f.open();
        f.addItem()->trigger();
        f.addItem()->trigger();
        // The two additions got IDs 1 and 2. Deleting row 0 must take ID 1 from the table, which
        // shows that a row added in this window knows its stored ID.
        f.grid()->selectCell(0, 0);
        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        f.deleteItem()->trigger();
        QCOMPARE(rowCount(f.grid()), 1);
        QCOMPARE(text(f.grid(), 0, 2), QStringLiteral("2"));
        const QList<Row> rows = tableRows(f.t);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].id, 2);
    }

    void supplierDeletedElsewhereLeavesTheGridToo()
    {
        Window f;
        f.open();
        // The row goes behind the window's back, so the grid still offers supplier 4 and the user
        // can still choose to delete it.
        f.t.exec(1,
                 QStringLiteral("DELETE FROM %1 WHERE ID = 4").arg(data::quoteName(f.t.ctx.paths.tables.tableClient)));
        f.grid()->selectCell(0, 0);
        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        f.deleteItem()->trigger();
        // Nothing was left to delete in the table, yet the row leaves the grid, as that is the
        // state the user asked for.
        QCOMPARE(rowCount(f.grid()), 2);
        QCOMPARE(tableRows(f.t).size(), 2); // nobody else was deleted
        // The one box is the question itself; no error follows when the supplier turns out to be
        // gone already.
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
    }

    void popupLookFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("xp");
        QTest::addColumn<QString>("gradient");
        QTest::addColumn<bool>("xpOn");
        QTest::addColumn<bool>("gradientOn");
        QTest::newRow("defaults") << QString() << QString() << true << false;
        QTest::newRow("plain") << "False"
                               << "False" << false << false;
        QTest::newRow("gradient") << "True"
                                  << "True" << true << true;
    }
    void popupLookFollowsTheSettings()
    {
        QFETCH(QString, xp);
        QFETCH(QString, gradient);
        QFETCH(bool, xpOn);
        QFETCH(bool, gradientOn);
        Window f;
        // An empty string leaves the setting unwritten, so the first data row checks a window
        // without any look settings.
        if (!xp.isEmpty())
            f.t.settings.setValue("UserInterface", "OfficeXpStyle", xp);
        if (!gradient.isEmpty())
            f.t.settings.setValue("UserInterface", "GradientHighlight", gradient);
        f.open();
        QCOMPARE(platform::hasOfficeXpStyle(f.menu()), xpOn);
        QCOMPARE(platform::hasGradientHighlight(f.menu()), gradientOn);
    }

    void badLookSettingReportsAndClosesTheWindow()
    {
        Window f;
        f.t.settings.setValue("UserInterface", "HeaderStyle", "плоский");
        // The window is opened by name through a real main window here, because the test also
        // follows what becomes of it there after the failure. The fixture lends just its context
        // and its own open is not called.
        startup::MainWindow main(f.t.ctx);
        main.registerWindow(QStringLiteral("frmPostavshiki"),
                            [](startup::AppContext &ctx, startup::MainWindow &) { return new SuppliersWindow(ctx); });
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.showWindow(QStringLiteral("frmPostavshiki"));
        QCOMPARE(f.t.dialogs.boxes.size(), 1);
        // The message joins four parts with carriage returns: the setting with its bad value, the
        // window's name, the routine that failed and the error code 13.
        QCOMPARE(f.t.dialogs.last().text,
                 QStringLiteral("Неверное значение настройки UserInterface\\HeaderStyle: \"плоский\"\r"
                                "frmPostavshiki\rLoad_Menu_Poastav\rКод: 13"));
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Норвена"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Critical);
        // Retried for a while, because the window may still be registered when showWindow returns.
        QTRY_VERIFY(!main.loadedWindow(QStringLiteral("frmPostavshiki")));
    }

    void missingTableIsReported()
    {
        Window f(false);
        // Dropped before the window opens, so the very first load fails; the window still comes
        // up, with an empty grid and one message.
        f.t.exec(1, QStringLiteral("DROP TABLE %1").arg(data::quoteName(f.t.ctx.paths.tables.tableClient)));
        f.open();
        QCOMPARE(f.t.dialogs.texts(), QStringList{QStringLiteral("В базе нет таблицы \"dt101\"")});
        QCOMPARE(rowCount(f.grid()), 0);
        // Adding reports the same and adds no row.
        f.addItem()->trigger();
        // The second box belongs to the failed addition. The row count below shows that the grid
        // gains no row for a supplier that was not stored.
        QCOMPARE(f.t.dialogs.boxes.size(), 2);
        QCOMPARE(rowCount(f.grid()), 0);
    }
};

NORVENA_TEST(SuppliersTest)
NORVENA_SERVER_TEST(SuppliersTest)
NORVENA_TEST(SuppliersWindowTest)
NORVENA_SERVER_TEST(SuppliersWindowTest)
#include "test_suppliers.moc"
