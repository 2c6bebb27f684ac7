/*
 * Drives the grid with simulated mouse, keys and focus changes and counts the signals it sends. An
 * edit starts from a double click, F2 or requestEdit. The grid then asks its edit-request hook,
 * and the hook picks an editor and passes it to showEditor, or does nothing to refuse. The edit
 * finishes with either editEnded, carrying the new text, or editCancelled. The grid does not write
 * the text into the cell itself. Tests that need editors use GridWindow, the others a bare grid.
 */
#include "platform/editable_grid.h"
#include "platform/twips.h"
#include "test_runner.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
// A grid in a window with a line edit and a combo box as its in-place editors.
struct GridWindow {
    // Declared first because the grid and both editors are created as its children; destroying the
    // window deletes them, so nothing here deletes them by hand.
    QWidget window;
    platform::EditableGrid *grid = new platform::EditableGrid(&window);
    QLineEdit *line = new QLineEdit(&window);
    QComboBox *combo = new QComboBox(&window);
    GridWindow()
    {
        line->hide();
        combo->hide();
        grid->addColumn("nam01", "Место реализации", 3000); // twips
        grid->addColumn("nac01", "Наценка, %", 50);
        // The final false hides the column: its value stays readable by index and key, but it
        // takes no space on screen.
        grid->addColumn("idd01", "Код строки", 50, false);
        grid->addRow({"Столовая", "10,00", "1"});
        grid->addRow({"Буфет", "", "2"});
        // The hook captures `this`, so a GridWindow has to stay where it was built. Column 2 gets
        // no editor, which is how an edit is refused.
        grid->setEditRequest([this](int row, int column) {
            if (column == 0) {
                combo->clear();
                combo->addItems({"Кафе", "Буфет"});
                // findText gives -1 for a text outside the list: "Столовая" leaves the combo
                // without a selection, while "Буфет" selects entry 1.
                combo->setCurrentIndex(combo->findText(grid->text(row, column)));
                grid->showEditor(combo, row, column);
            } else if (column == 1) {
                // The last argument lists the characters the editor accepts, here the digits and
                // the decimal comma.
                grid->showEditor(line, row, column, grid->text(row, column), "0123456789,");
            }
        });
        window.resize(400, 300);
        grid->setGeometry(0, 0, 400, 300);
        window.show();
        // The tests check visibility, cell rectangles and focus, which are dependable only once
        // the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The point is in viewport coordinates, so mouse events that use it must be sent to
    // grid->viewport() and not to the grid.
    QPoint cellCentre(int row, int column) { return grid->visualRect(grid->model()->index(row, column)).center(); }
};
} // namespace

class EditableGridTest : public QObject {
    Q_OBJECT
private slots:
    // An unknown key gives column -1. Clearing the rows keeps all three columns, the hidden one
    // included, and leaves no row selected, which is also reported as -1.
    void columnsAndRows()
    {
        GridWindow w;
        QCOMPARE(w.grid->columnCount(), 3);
        QCOMPARE(w.grid->columnKey(1), QStringLiteral("nac01"));
        QCOMPARE(w.grid->columnOfKey("idd01"), 2);
        QCOMPARE(w.grid->columnOfKey("none"), -1);
        QVERIFY(w.grid->isColumnHidden(2));
        QCOMPARE(w.grid->columnWidth(0), platform::twipsToPixelsX(3000, w.grid));
        // 50 twips is narrower than the heading: the column takes the heading's width.
        QVERIFY(w.grid->columnWidth(1) >= w.grid->horizontalHeader()->fontMetrics().horizontalAdvance("Наценка, %"));
        QCOMPARE(w.grid->horizontalHeaderItem(1)->text(), QStringLiteral("Наценка, %"));
        QCOMPARE(w.grid->text(0, 1), QStringLiteral("10,00"));
        w.grid->clearRows();
        QCOMPARE(w.grid->rowCount(), 0);
        QCOMPARE(w.grid->selectedRow(), -1);
        QCOMPARE(w.grid->columnCount(), 3);
    }

    // A line edit over the cell: Enter ends with the typed text, letters are swallowed.
    void lineEditorEnterEnds()
    {
        GridWindow w;
        QSignalSpy ended(w.grid, &platform::EditableGrid::editEnded);
        QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, w.cellCentre(0, 1));
        QVERIFY(w.grid->isEditing());
        QVERIFY(w.line->isVisible());
        QCOMPARE(w.line->text(), QStringLiteral("10,00"));
        // visualRect counts from the viewport's corner and geometry() from the editor's parent, so
        // this equality also needs both origins to be the same.
        QCOMPARE(w.line->geometry(), w.grid->visualRect(w.grid->model()->index(0, 1)));
        QTest::keyClicks(w.line, "12a,5.x"); // replaces the selected text
        // Of "12a,5.x" the "a", "." and "x" are not in the allowed set, which leaves "12,5".
        QCOMPARE(w.line->text(), QStringLiteral("12,5"));
        QTest::keyClick(w.line, Qt::Key_Return);
        QVERIFY(!w.line->isVisible());
        QCOMPARE(ended.size(), 1);
        // The signal's arguments are row, column and the final text, in that order.
        QCOMPARE(ended.at(0).at(0).toInt(), 0);
        QCOMPARE(ended.at(0).at(1).toInt(), 1);
        QCOMPARE(ended.at(0).at(2).toString(), QStringLiteral("12,5"));
        QCOMPARE(w.grid->text(0, 1), QStringLiteral("10,00")); // the window decides what the cell shows
    }

    // Escape drops the typed "99": there is one editCancelled, no editEnded, and the focus goes
    // back to the grid so that the keyboard keeps working there.
    void escapeCancels()
    {
        GridWindow w;
        QSignalSpy ended(w.grid, &platform::EditableGrid::editEnded);
        QSignalSpy cancelled(w.grid, &platform::EditableGrid::editCancelled);
        w.grid->setFocus();
        w.grid->selectCell(1, 1);
        QTest::keyClick(w.grid, Qt::Key_F2);
        QVERIFY(w.line->isVisible());
        QTest::keyClicks(w.line, "99");
        QTest::keyClick(w.line, Qt::Key_Escape);
        QVERIFY(!w.line->isVisible());
        QCOMPARE(ended.size(), 0);
        QCOMPARE(cancelled.size(), 1);
        QVERIFY(w.grid->hasFocus());
    }

    // A combo box ends with Enter only while an entry is selected.
    void comboEditor()
    {
        GridWindow w;
        QSignalSpy ended(w.grid, &platform::EditableGrid::editEnded);
        w.grid->requestEdit(0, 0); // "Столовая" is not among the entries
        QVERIFY(w.combo->isVisible());
        QCOMPARE(w.combo->currentIndex(), -1);
        // With index -1 there is no entry to report, so Enter is ignored and the editor stays
        // open. After entry 1 is chosen the same key ends the edit.
        QTest::keyClick(w.combo, Qt::Key_Return);
        QVERIFY(w.grid->isEditing());
        QCOMPARE(ended.size(), 0);
        w.combo->setCurrentIndex(1);
        QTest::keyClick(w.combo, Qt::Key_Return);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(2).toString(), QStringLiteral("Буфет"));
        QVERIFY(!w.combo->isVisible());
    }

    void refusedEditShowsNothing()
    {
        GridWindow w;
        w.grid->requestEdit(0, 2);
        QVERIFY(!w.grid->isEditing());
        platform::EditableGrid bare;
        bare.addColumn("a", "A", 50);
        bare.addRow({"x"});
        bare.requestEdit(0, 0); // no hook: nothing is edited
        QVERIFY(!bare.isEditing());
    }

    void focusSelectsFirstCell()
    {
        GridWindow w;
        // Declared after `w`, so it is destroyed first and has left the window's children before
        // the window deletes them. It takes the focus so that the later setFocus on the grid is a
        // real change; a widget that already has the focus gets no focus event.
        QLineEdit other(&w.window);
        other.show();
        other.setFocus();
        w.grid->setCurrentIndex(QModelIndex());
        QCOMPARE(w.grid->selectedRow(), -1);
        w.grid->setFocus();
        QCOMPARE(w.grid->selectedRow(), 0);
        QCOMPARE(w.grid->selectedColumn(), 0);
    }

    // Widths and orders the user changes are reported; the set-up is not.
    void widthAndOrderSignals()
    {
        platform::EditableGrid grid;
        QSignalSpy widths(&grid, &platform::EditableGrid::columnWidthChanged);
        QSignalSpy orders(&grid, &platform::EditableGrid::columnOrderChanged);
        grid.addColumn("a", "A", 100);
        grid.addColumn("b", "B", 60);
        grid.addColumn("c", "C", 60);
        QCOMPARE(widths.size(), 0);
        // Resizing through the header stands for the user's drag. The size is given in pixels,
        // while the signal carries the column and its width in twips.
        grid.horizontalHeader()->resizeSection(1, 80);
        QCOMPARE(widths.size(), 1);
        QCOMPARE(widths.at(0).at(0).toInt(), 1);
        QCOMPARE(widths.at(0).at(1).toInt(), platform::pixelsToTwipsX(80, &grid)); // stored in twips
        QCOMPARE(grid.displayOrder(0), 1);
        // moveSection takes visual positions: A, B, C becomes B, C, A. Display orders count from
        // 1, so A is now 3, B is 1 and C is 2, and the whole move sends one signal.
        grid.horizontalHeader()->moveSection(0, 2);
        QCOMPARE(orders.size(), 1);
        QCOMPARE(grid.displayOrder(0), 3);
        QCOMPARE(grid.displayOrder(1), 1);
        QCOMPARE(grid.displayOrder(2), 2);
        // Setting the order from code moves the column back without a signal, so the count stays
        // at 1.
        grid.setDisplayOrder(0, 1);
        QCOMPARE(orders.size(), 1);
        QCOMPARE(grid.displayOrder(0), 1);
    }

    void keysAndRightButton()
    {
        GridWindow w;
        QSignalSpy keys(w.grid, &platform::EditableGrid::keyPressed);
        QSignalSpy right(w.grid, &platform::EditableGrid::rightButtonReleased);
        w.grid->setFocus();
        QTest::keyClick(w.grid, Qt::Key_Delete);
        QTest::keyClick(w.grid, Qt::Key_Menu);
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Delete));
        QCOMPARE(keys.at(1).at(0).toInt(), int(Qt::Key_Menu));
        QTest::mouseClick(w.grid->viewport(), Qt::RightButton, {}, w.cellCentre(1, 0));
        QCOMPARE(right.size(), 1);
        // The signal gives the position in screen coordinates, hence the mapping of the cell's
        // centre from the viewport.
        QCOMPARE(right.at(0).at(0).toPoint(), w.grid->viewport()->mapToGlobal(w.cellCentre(1, 0)));
    }

    void leavingTheEditorCancels()
    {
        GridWindow w;
        QLineEdit other(&w.window);
        other.show();
        QSignalSpy cancelled(w.grid, &platform::EditableGrid::editCancelled);
        w.grid->requestEdit(1, 1);
        QVERIFY(w.line->hasFocus());
        // Moving the focus elsewhere counts as cancelling, and it must be reported exactly once
        // although the editor is also hidden on the way.
        other.setFocus();
        QCOMPARE(cancelled.size(), 1);
        QVERIFY(!w.grid->isEditing());
    }
};

NORVENA_TEST(EditableGridTest)
#include "test_editable_grid.moc"
