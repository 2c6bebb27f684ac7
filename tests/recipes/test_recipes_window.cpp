// The recipe window as the user works it: the bases and their dishes, a dish written from the keyboard
// with the product picker, lines reordered, entries refused, changes not stored asked about.
#include "recipes_window_fixture.h"
#include "test_runner.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>

using namespace recipes;
using recipesfx::kOwnTable;
using recipesfx::openEditor;
using recipesfx::typeInto;
using recipesfx::WindowKitchen;

namespace {

// Compared word for word with lblDishState in the first test, so a change to the window's wording
// has to be made here as well.
const QString kCollectionState = QStringLiteral("Сборник рецептур: изменяются только тексты технологической карты.");

// Chooses a product in the line's picker by part of its name, from the list of what it finds.
void pick(QTableView *view, int row, const QString &part, const QString &expected)
{
    // A failed check in this helper returns from pick() and not from the test that called it. The
    // test then runs on with the line unfilled, so the first failure reported is the one to read.
    auto *combo = qobject_cast<QComboBox *>(openEditor(view, row, DishLinesModel::ProductColumn));
    QVERIFY(combo);
    QCOMPARE(combo->objectName(), QStringLiteral("cboLineProduct"));
    recipesfx::type(combo->lineEdit(), part);
    QCompleter *completer = combo->completer();
    // The part typed has to match exactly one product. With two matches the Down key below could
    // land on the wrong one, so the count and the name are checked before any key is sent.
    QCOMPARE(completer->completionCount(), 1);
    QCOMPARE(completer->currentCompletion(), expected);
    QVERIFY(completer->popup()->isVisible());
    // Down goes to the single entry in the popup and Return takes it, which puts the full name
    // into the line edit. The cell itself is committed by a second Return, sent to the line edit.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCOMPARE(combo->lineEdit()->text(), expected);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // Lets whatever the Return has queued run, so the caller finds the product in the line and the
    // editor gone.
    QApplication::processEvents();
}

} // namespace

// Every test builds its own WindowKitchen, so none depends on what another left behind.
// WindowKitchen f starts with an empty own base; f(true) starts with the cutlet in it. Results are
// compared on three levels: what the window shows (lines(), dishes(), the fields), which boxes
// came up (boxes(), messages()) and what is stored (dishBaseRows()). A refused save must leave the
// third level as it was while the first keeps the entry.
class RecipesWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Goes through the collection first and the own base second, because the same actions must be
    // disabled in one and enabled in the other.
    void basesAndDishesAsTheTreeListsThem()
    {
        WindowKitchen f;
        // A base reads name|kind, and the order is that of the tree, so index(1, 0) below is the
        // own base.
        QCOMPARE(f.bases(),
                 QStringList({QStringLiteral("Сборник рецептур|сборник"), QStringLiteral("Свои блюда|своя")}));
        QCOMPARE(f.w->basesModel()->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Своя база: блюда можно изменять"));
        QCOMPARE(f.w->currentTable(), recipesfx::kCollectionTable);
        QCOMPARE(f.dishes(), QStringList({QStringLiteral("Котлета|150/50|401")}));
        // The first dish is shown at once, read only.
        QCOMPARE(f.w->editedDish(), recipesfx::kCutlet);
        QCOMPARE(f.c<QLineEdit>("txtDishName")->text(), recipesfx::kCutlet);
        QCOMPARE(f.c<QLineEdit>("txtDishCode")->text(), QStringLiteral("401"));
        QCOMPARE(f.c<QLineEdit>("txtDishOut")->text(), QStringLiteral("150/50"));
        QVERIFY(f.c<QLineEdit>("txtDishName")->isReadOnly());
        QCOMPARE(f.lines(),
                 QStringList({QStringLiteral("1|Говядина|1|100|80"), QStringLiteral("2|Хлеб пшеничный|2|20,5|20"),
                              QStringLiteral("3|Лук репчатый|3|12,5|10")}));
        // Checked on the model because the view goes by these flags: without ItemIsEditable it
        // opens no editor on the cell, whether by key or by mouse.
        QVERIFY(
            !(f.w->linesModel()->flags(f.w->linesModel()->index(0, DishLinesModel::GrossColumn)) & Qt::ItemIsEditable));
        QCOMPARE(f.c<QLabel>("lblDishState")->text(), kCollectionState);
        QVERIFY(!f.w->newDishAction()->isEnabled());
        QVERIFY(!f.w->deleteDishAction()->isEnabled());
        QVERIFY(!f.w->renameBaseAction()->isEnabled());
        QVERIFY(!f.w->addLineAction()->isEnabled());
        // Copying stays enabled on a collection because it reads the dish and writes to another
        // base.
        QVERIFY(f.w->copyDishAction()->isEnabled());
        QVERIFY(!f.w->saveAction()->isEnabled());
        // The own base: editable, empty.
        QVERIFY(f.w->showBase(kOwnTable));
        // The switch must also empty the dish list; the collection's cutlet may not linger in it.
        QVERIFY(f.dishes().isEmpty());
        QVERIFY(f.w->newDishAction()->isEnabled());
        QVERIFY(f.w->renameBaseAction()->isEnabled());
        QCOMPARE(f.c<QLabel>("lblDishState")->text(), QStringLiteral("Своя база: выберите блюдо или добавьте новое."));
        QVERIFY(f.boxes().isEmpty());
    }

    // One dish goes the whole way: Ctrl+N, three fields, two lines through the picker, a reorder,
    // Ctrl+S, and then a line taken out and a second save. The steps build on each other, so row
    // numbers further down depend on the lines entered before them.
    void aDishWrittenFromTheKeyboard()
    {
        WindowKitchen f;
        QVERIFY(f.w->showBase(kOwnTable));
        QTest::keyClick(f.w.get(), Qt::Key_N, Qt::ControlModifier);
        auto *name = f.c<QLineEdit>("txtDishName");
        QCOMPARE(QApplication::focusWidget(), name);
        QCOMPARE(f.c<QLabel>("lblDishState")->text(), QStringLiteral("Новое блюдо."));
        typeInto(name, QStringLiteral("Котлета домашняя"), false);
        QTest::keyClick(name, Qt::Key_Tab);
        // Typed into whatever has the focus instead of a named field, so the tab order is tested
        // along with the entry. Two Tabs after the name the focus must be in txtDishOut.
        typeInto(QApplication::focusWidget(), QStringLiteral("77"), false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtDishOut"));
        typeInto(QApplication::focusWidget(), QStringLiteral("150/50"), false);

        // Lines: Insert adds one and opens its product picker.
        QTableView *grid = f.w->linesView();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        // Null unless the new line's picker has taken the focus, so the cast tests both that
        // Insert opened an editor and that it is ready for typing.
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(combo);
        // Insert has already opened the picker, and pick() opens the cell itself, so this one is
        // closed first. The new line must outlive the Escape, as pick() goes on with row 0.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
        // The part comes from the middle of the name, so the picker has to search inside names and
        // not just at their start.
        pick(grid, 0, QStringLiteral("пшен"), QStringLiteral("Хлеб пшеничный"));
        // Typed with a full stop, shown with a comma: the 20.5 entered here is read back below as
        // 20,5.
        typeInto(openEditor(grid, 0, DishLinesModel::GrossColumn), QStringLiteral("20.5"));
        typeInto(openEditor(grid, 0, DishLinesModel::NetColumn), QStringLiteral("20"));
        // Keyboard focus in Qt goes with the active window, so the window is made active again
        // before Insert opens the next editor.
        QApplication::setActiveWindow(f.w.get());
        QTest::keyClick(grid, Qt::Key_Insert);
        // This editor is found through its cell and not through the focus. indexWidget() gives
        // null when the cell has no editor open, which is what the check relies on.
        QVERIFY(grid->indexWidget(grid->model()->index(1, DishLinesModel::ProductColumn)));
        QTest::keyClick(grid->indexWidget(grid->model()->index(1, DishLinesModel::ProductColumn)), Qt::Key_Escape);
        // Capitals on purpose: the search must ignore case for Cyrillic letters too.
        pick(grid, 1, QStringLiteral("ГОВЯД"), QStringLiteral("Говядина"));
        typeInto(openEditor(grid, 1, DishLinesModel::GrossColumn), QStringLiteral("100"));
        typeInto(openEditor(grid, 1, DishLinesModel::NetColumn), QStringLiteral("80"));
        QCOMPARE(f.lines(),
                 QStringList({QStringLiteral("1|Хлеб пшеничный|2|20,5|20"), QStringLiteral("2|Говядина|1|100|80")}));
        // Beef first.
        grid->setCurrentIndex(grid->model()->index(1, DishLinesModel::NetColumn));
        // The line that moves is the one with the current cell, so the cell is set in row 1 first.
        // The positions are numbered anew: beef goes from 2 to 1 and bread from 1 to 2.
        QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(f.lines(),
                 QStringList({QStringLiteral("1|Говядина|1|100|80"), QStringLiteral("2|Хлеб пшеничный|2|20,5|20")}));
        // The current cell follows the moved line. Had it stayed in row 1, a second Ctrl+Up would
        // move bread back instead of beef.
        QCOMPARE(grid->currentIndex().row(), 0);
        QVERIFY(f.w->isModified());
        // Just the end is compared, since this sentence follows the text that tells what kind of
        // dish is open.
        QVERIFY(f.c<QLabel>("lblDishState")->text().endsWith(QStringLiteral("Есть несохранённые изменения.")));

        // Sent to the grid and not to the window, to show that the shortcut works from inside the
        // lines.
        QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
        // On failure the texts of the boxes are printed, which tells why the save was refused.
        QVERIFY2(f.boxes().isEmpty(), qPrintable(f.boxes().join(QLatin1Char('|'))));
        // A dish is stored as one heading row, marked bld, with its output and code, followed by a
        // row for each line with the masses and the product's names. Masses are stored with a full
        // stop (20.5) though the window shows a comma (20,5), and the rows come in the order after
        // Ctrl+Up.
        QCOMPARE(f.k.dishBaseRows(kOwnTable),
                 QStringList({QStringLiteral("Котлета домашняя|150/50|77|0|-|bld|-|-|-|-"),
                              QStringLiteral("Котлета домашняя|-|-|1|1|pro1|100|80|Говяд.|Говядина"),
                              QStringLiteral("Котлета домашняя|-|-|2|2|pro2|20.5|20|Хлеб|Хлеб пшеничный")}));
        QCOMPARE(f.dishes(), QStringList({QStringLiteral("Котлета домашняя|150/50|77")}));
        // The list is filled afresh by the save, so the new dish has to be found again and made
        // current.
        QCOMPARE(f.w->dishesView()->currentIndex().row(), 0);
        QCOMPARE(f.w->editedDish(), QStringLiteral("Котлета домашняя"));
        QVERIFY(!f.w->isModified());
        QCOMPARE(f.c<QLabel>("lblDishState")->text(), QStringLiteral("Своя база: блюдо можно изменять."));

        // Delete takes a line out; the dish is stored without it.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(f.lines(), QStringList({QStringLiteral("1|Говядина|1|100|80")}));
        f.w->saveAction()->trigger();
        // The heading row and beef are left. Had the save merely added or updated rows, bread's
        // old row would still be counted and the size would be 3.
        QCOMPARE(f.k.dishBaseRows(kOwnTable).size(), 2);
        QVERIFY(f.boxes().isEmpty());
    }

    // The refused entries are left standing from step to step and pile up until the revert at the
    // end. The rows taken as stored at the start are compared after the refused saves, so a
    // partial write would show up.
    void refusedEntriesKeepTheEditor()
    {
        WindowKitchen f(true);
        QVERIFY(f.w->showBase(kOwnTable));
        QVERIFY(f.w->showDish(recipesfx::kCutlet));
        const QStringList stored = f.k.dishBaseRows(kOwnTable);
        QTableView *grid = f.w->linesView();

        // A mass the check of the whole dish refuses: the box, nothing stored, the entry kept.
        typeInto(openEditor(grid, 1, DishLinesModel::NetColumn), QStringLiteral("21"));
        // The cell takes 21 by itself; it is the save that compares it with the gross mass of the
        // same line, and 21 is more than 20,5.
        f.w->saveAction()->trigger();
        QCOMPARE(f.boxes(), QStringList{QStringLiteral(
                                "Строка 2 «Хлеб пшеничный»: масса нетто (21) больше массы брутто (20,5).")});
        QCOMPARE(f.k.dishBaseRows(kOwnTable), stored);
        QCOMPARE(f.lines()[1], QStringLiteral("2|Хлеб пшеничный|2|20,5|21"));
        QVERIFY(f.w->isModified());
        QVERIFY(f.w->saveAction()->isEnabled());

        // The mass entry takes digits and one separator only.
        auto *mass = qobject_cast<QLineEdit *>(openEditor(grid, 0, DishLinesModel::GrossColumn));
        QVERIFY(mass);
        QCOMPARE(mass->objectName(), QStringLiteral("txtMass"));
        mass->selectAll();
        // Traced key by key: the minus is dropped, 1 stays, a is dropped, 2 and the comma stay, 5
        // stays, the full stop is dropped as a second separator, and the last 5 stays. That gives
        // 12,55.
        recipesfx::type(mass, QStringLiteral("-1a2,5.5"));
        QCOMPARE(mass->text(), QStringLiteral("12,55"));
        // Escape throws the 12,55 away; the line is checked below and still has 100 gross.
        QTest::keyClick(mass, Qt::Key_Escape);
        // A mass that is no number, set as a paste would: refused with the line named.
        f.k.dialogs.clear();
        // Goes straight to the model, past the key filter of the editor, so the model has to
        // refuse a negative mass by itself. It returns false, shows the box and keeps the old 80.
        QVERIFY(
            !f.w->linesModel()->setData(f.w->linesModel()->index(0, DishLinesModel::NetColumn), QStringLiteral("-5")));
        QCOMPARE(f.boxes(),
                 QStringList{QStringLiteral("Строка 1 «Говядина»: масса нетто не может быть отрицательной.")});
        QCOMPARE(f.k.dialogs.last().icon, platform::Icon::Warning);
        QCOMPARE(f.lines()[0], QStringLiteral("1|Говядина|1|100|80"));

        // A product the product base does not have.
        f.k.dialogs.clear();
        auto *combo = qobject_cast<QComboBox *>(openEditor(grid, 2, DishLinesModel::ProductColumn));
        QVERIFY(combo);
        combo->lineEdit()->selectAll();
        recipesfx::type(combo->lineEdit(), QStringLiteral("Кефир"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        // An unknown product is refused when the cell is committed, without waiting for the save,
        // and the line goes back to the onion it had.
        QCOMPARE(f.boxes(),
                 QStringList{QStringLiteral("Продукта «Кефир» нет в базе продуктов: выберите продукт из списка.")});
        QCOMPARE(f.lines()[2], QStringLiteral("3|Лук репчатый|3|12,5|10"));

        // An output that is no number, and an empty name.
        f.k.dialogs.clear();
        f.c<QLineEdit>("txtDishOut")->setText(QStringLiteral("порция"));
        f.w->saveAction()->trigger();
        QCOMPARE(f.boxes(),
                 QStringList{QStringLiteral("Выход «порция» не является числом: укажите выход порции числом или "
                                            "числами через «/», например 150/50.")});
        f.c<QLineEdit>("txtDishName")->clear();
        f.w->saveAction()->trigger();
        // The output is still not a number here, so the name is checked before the output. The
        // list was not cleared in between, hence last().
        QCOMPARE(f.boxes().last(), QStringLiteral("Не указано название блюда."));
        QCOMPARE(f.k.dishBaseRows(kOwnTable), stored);

        // Отменить изменения: the dish as stored.
        f.w->revertAction()->trigger();
        // One revert takes back the empty name, the bad output and the net mass of 21 together.
        QCOMPARE(f.c<QLineEdit>("txtDishName")->text(), recipesfx::kCutlet);
        QCOMPARE(f.lines()[1], QStringLiteral("2|Хлеб пшеничный|2|20,5|20"));
        QVERIFY(!f.w->isModified());
    }

    void changesNotStoredAreAsked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");  // the dish the editor shows afterwards
        QTest::addColumn<QString>("output"); // the cutlet's stored output afterwards
        // Cancel stays on the cutlet, with the typed 250 still in the editor and 150/50 still
        // stored.
        QTest::newRow("cancel") << int(platform::Button::Cancel) << "Котлета"
                                << "150/50";
        // No moves on and drops the 250; Yes in the next row moves on too, but stores it first.
        QTest::newRow("no") << int(platform::Button::No) << "Биточки"
                            << "150/50";
        QTest::newRow("yes") << int(platform::Button::Yes) << "Биточки"
                             << "250";
    }
    // The question is raised by choosing another dish in the list. The list has already moved its
    // current row by then, so Cancel also has to bring that row back.
    void changesNotStoredAreAsked()
    {
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(QString, output);
        WindowKitchen f(true);
        // Stored before showBase() loads the list, so that there is a second dish to move to.
        storeDish(f.k.ctx, kOwnTable, QString(), recipesfx::cutletDraft(QStringLiteral("Биточки")));
        QVERIFY(f.w->showBase(kOwnTable));
        QVERIFY(f.w->showDish(recipesfx::kCutlet));
        f.c<QLineEdit>("txtDishOut")->setText(QStringLiteral("250"));
        // The question is asked inside setCurrentIndex(), which returns after it is dealt with, so
        // the answer has to be queued beforehand.
        f.k.dialogs.answers.enqueue(platform::Button(answer));
        // The row is looked up by name, so the test does not depend on how the list is sorted.
        f.w->dishesView()->setCurrentIndex(
            f.w->dishesModel()->index(f.w->dishesModel()->rowOfName(QStringLiteral("Биточки")), 0));
        QCOMPARE(f.boxes(), QStringList{QStringLiteral("Изменения в блюде «Котлета» не сохранены. Сохранить?")});
        QCOMPARE(f.k.dialogs.last().buttons, platform::Buttons::YesNoCancel);
        QCOMPARE(f.w->editedDish(), shown);
        // Editor and list must agree after each answer; otherwise the user would see one dish
        // marked and edit another.
        QCOMPARE(f.w->dishesModel()->dish(f.w->dishesView()->currentIndex().row()).name, shown);
        QVERIFY(f.k.dishBaseRows(kOwnTable).contains(QStringLiteral("Котлета|%1|401|0|-|bld|-|-|-|-").arg(output)));
        // After No the edit is gone and after Yes it is stored, so Cancel alone leaves something
        // unsaved.
        QCOMPARE(f.w->isModified(), answer == int(platform::Button::Cancel));
    }

    // Closing the window with changes not stored asks as leaving the dish does; Отмена keeps it open.
    void closingAsksAboutChanges()
    {
        WindowKitchen f(true);
        QVERIFY(f.w->showBase(kOwnTable));
        QVERIFY(f.w->showDish(recipesfx::kCutlet));
        f.c<QLineEdit>("txtDishCode")->setText(QStringLiteral("402"));
        f.k.dialogs.answers.enqueue(platform::Button::Cancel);
        // close() returns false when the window refuses the close event, which is how Cancel shows
        // itself to the caller.
        QVERIFY(!f.w->close());
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.messages(), QStringList{QStringLiteral("Изменения в блюде «Котлета» не сохранены. Сохранить?")});
        f.k.dialogs.answers.enqueue(platform::Button::Yes);
        QVERIFY(f.w->close());
        // Yes has to store the dish before the window goes: the code is 402 in the heading row and
        // the output is as before.
        QVERIFY(f.k.dishBaseRows(kOwnTable).contains(QStringLiteral("Котлета|150/50|402|0|-|bld|-|-|-|-")));
        // Nothing changed: no question.
        f.open();
        // Cleared after the window is opened again, so that the last check sees just what close()
        // brings up.
        f.k.dialogs.clear();
        QVERIFY(f.w->close());
        QVERIFY(f.messages().isEmpty());
    }

    // The controls are reached from the keyboard in the order they stand, each named by its label.
    void keyboardOrderAndLabels()
    {
        WindowKitchen f(true);
        QVERIFY(f.w->showBase(kOwnTable));
        // The names below are read from focusWidget() without a null check, so the window has to
        // be active before the focus is set.
        QApplication::setActiveWindow(f.w.get());
        f.w->basesView()->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        // Four Tabs from the list of bases give five names in all, the starting control included.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order,
                 QStringList({QStringLiteral("lstBases"), QStringLiteral("grdDishes"), QStringLiteral("txtDishName"),
                              QStringLiteral("txtDishCode"), QStringLiteral("txtDishOut")}));
        // The four text boxes of the card are checked for labels here but are not part of the Tab
        // walk above.
        for (const char *name : {"lstBases", "grdDishes", "txtDishName", "txtDishCode", "txtDishOut", "txtTechnology",
                                 "txtServing", "txtStorage", "txtQuality"}) {
            QWidget *control = f.w->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY(control);
            bool labelled = false;
            // A control does not know its label; the link is kept by the label as its buddy. So
            // the labels are searched for one that points at the control.
            for (QLabel *label : f.w->findChildren<QLabel *>())
                labelled = labelled || label->buddy() == control;
            QVERIFY2(labelled, name);
        }
    }
};

NORVENA_TEST(RecipesWindowTest)

#include "test_recipes_window.moc"
