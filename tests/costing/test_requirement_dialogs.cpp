// The requirement and re-costing dialogs driven as a user would: portions typed in the grid, OK, the
// buttons «Применить», «Excel» and «Закрыть».
#include "costing/recost_dialog.h"
#include "costing/recost_table_model.h"
#include "costing/requirement_dialog.h"
#include "costing/requirement_dishes_model.h"
#include "costing/workbook_helpers.h"
#include "menu/add_dish.h"
#include "menu/menu_window.h"
#include "model/menu_model.h"
#include "requirement_fixture.h"
#include "test_runner.h"
#include "tree_nodes.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace costing;
using costingtest::kDate;
using costingtest::KitchenFixture;
using platform::xlsx::Workbook;

namespace {

// Drives the requirement dialog and the re-costing dialog through their widgets and checks what
// they show, write and change. Input goes through the grid's model or through simulated clicks and
// keys; results are read from the grids, the recorded messages, the written workbooks and the menu
// model. The dishes keep the prices they were added with, so changePrices() has to come after
// addBoth() for old and new prices to differ. Tests that go through the menu window open modal
// dialogs, and a timer set before the call answers them from inside the dialog's event loop.
QPushButton *okButton(RequirementDialog &d)
{
    auto *b = d.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    // Stops the whole run with a clear message, since the callers dereference the pointer at once.
    if (!b)
        qFatal("no OK button");
    return b;
}

// Writes through the model, as the grid's editor does on commit. The model has to take wrong text
// such as "abc" as well, because entries are judged only when OK is pressed.
void setPortions(RequirementDialog &d, int row, const QString &text)
{
    QAbstractItemModel *m = d.dishGrid()->model();
    QVERIFY(m->setData(m->index(row, RequirementDishesModel::PortionsColumn), text));
}

// What a cell of a table shows.
QString text(QTableView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    // A cell outside the table gives a marker text, so a missing row is not mistaken for an empty
    // cell.
    return index.isValid() ? index.data().toString() : QStringLiteral("<none>");
}

// In the re-costing table this count includes the total row.
int rows(QTableView *grid)
{
    return grid->model()->rowCount();
}

// Returned as a QVariant so that rows can be compared with each other without naming a colour.
QVariant background(QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data(Qt::BackgroundRole);
}

bool bold(QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data(Qt::FontRole).value<QFont>().bold();
}

bool editable(QTableView *grid, int row, int column)
{
    return grid->model()->flags(grid->model()->index(row, column)) & Qt::ItemIsEditable;
}

} // namespace

// Most dialogs here live on the stack and are opened with show(), which returns at once. Their
// state can therefore still be read after they have closed.
class RequirementDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheVariantsDishes()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        // The same soup goes into the second variant with another quantity, so the two entries can
        // be told apart in the list of the whole menu.
        QVERIFY(menu::addDishToMenu(f.ctx, QStringLiteral("Суп"), costingtest::kBaseTable, 300, 2, 1) > 0);
        RequirementDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Требование на продукты"));
        QCOMPARE(d.variantList()->currentText(), QStringLiteral("Основное"));
        QCOMPARE(rows(d.dishGrid()), 2);
        QCOMPARE(text(d.dishGrid(), 0, 0), QStringLiteral("Суп"));
        QCOMPARE(text(d.dishGrid(), 0, 1), QStringLiteral("250"));
        // The portions start at 100, whatever quantity the menu holds in the column before.
        QCOMPARE(text(d.dishGrid(), 0, 2), QStringLiteral("100"));
        QCOMPARE(text(d.dishGrid(), 1, 0), QStringLiteral("Рагу"));
        QVERIFY(!editable(d.dishGrid(), 0, 0));
        QVERIFY(editable(d.dishGrid(), 0, 2));

        // Entry 0 of the list is the whole menu. Choosing it must refill the grid: two dishes of
        // the first variant and one of the second.
        d.variantList()->setCurrentIndex(0);
        QCOMPARE(d.variantList()->currentText(), kWholeMenu);
        QCOMPARE(rows(d.dishGrid()), 3);
        QCOMPARE(text(d.dishGrid(), 2, 0), QStringLiteral("Суп"));
        QCOMPARE(text(d.dishGrid(), 2, 1), QStringLiteral("300"));
    }

    void wrongPortions_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("letters") << "abc";
        QTest::newRow("negative") << "-1";
        QTest::newRow("fraction") << "1,5";
        QTest::newRow("empty") << "";
    }

    void wrongPortions()
    {
        QFETCH(QString, entry);
        KitchenFixture f;
        QVERIFY(f.addBoth());
        RequirementDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        d.show();
        // The wrong entry goes into the second row while the first keeps its valid 100, so the
        // check has to go past the first row.
        setPortions(d, 1, entry);
        QTest::mouseClick(okButton(d), Qt::LeftButton);
        QCOMPARE(f.messages().size(), 1);
        QCOMPARE(f.messages()[0].text,
                 QStringLiteral("Количество порций должно быть целым числом от 0 до 1000000: \"%1\"").arg(entry));
        QCOMPARE(f.messages()[0].title, QStringLiteral("Требование на продукты"));
        QCOMPARE(f.messages()[0].icon, platform::Icon::Warning);
        // After the message the cursor stands on the refused cell, ready to be corrected.
        QCOMPARE(d.dishGrid()->currentIndex().row(), 1);
        QCOMPARE(d.dishGrid()->currentIndex().column(), int(RequirementDishesModel::PortionsColumn));
        QVERIFY(d.isVisible());
        QVERIFY(d.writtenFile().isEmpty());
        QVERIFY(f.written().isEmpty());
        // The output folder may not exist yet, so a missing folder is as good as an empty one.
        QVERIFY(!QFileInfo::exists(f.outputFolder()) || QDir(f.outputFolder()).isEmpty());
    }

    void okWritesTheWorkbook()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        RequirementDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        d.show();
        // Spaces around the number are accepted.
        setPortions(d, 1, QStringLiteral(" 250 "));
        QTest::mouseClick(okButton(d), Qt::LeftButton);
        // On failure this prints the texts of the boxes that appeared, which usually name the
        // cause.
        QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.texts().join(u'|')));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(QFileInfo(d.writtenFile()).fileName(), QStringLiteral("Требование Основное 22.12.2026.xlsx"));
        Workbook wb = Workbook::open(d.writtenFile());
        QCOMPARE(wb.cell(4, 2).text, QStringLiteral("Основное"));
        // Each dish is counted with its own portions: 3.75 * 100 + 5.625 * 250 = 1781.25.
        QCOMPARE(wb.cell(7, 6).number, 0.04 * 93.75 * 100 + 0.04 * 140.625 * 250);
        wb.selectSheet(2);
        QCOMPARE(wb.cell(7, 2).number, 100.0);
        // The soup's three products fill rows 7 to 9, so the stew starts at row 10.
        QCOMPARE(wb.cell(10, 1).text, QStringLiteral("Рагу"));
        QCOMPARE(wb.cell(10, 2).number, 250.0);
    }

    // Where the workbook went stands in the status bar, with its folder to open, as after the menu's exports.
    void writtenWorkbookInTheStatusBar()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        QStringList status;
        // The hook is set before the dialog is built and records both arguments, so one report
        // adds exactly two strings.
        f.ctx.showStatus = [&](const QString &text, const QString &path) { status << text << path; };
        RequirementDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        QVERIFY(d.writeRequirement());
        // The text shows the path with native separators, while the second argument is the path as
        // the dialog returns it.
        QCOMPARE(status, (QStringList{QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(d.writtenFile()),
                                      d.writtenFile()}));

        // Without clearing, the strings from the first dialog would stand before those of the
        // second.
        status.clear();
        RecostDialog r(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        r.show();
        // Nothing has been applied here: the Excel button works on its own.
        QTest::mouseClick(r.excelButton(), Qt::LeftButton);
        QCOMPARE(r.writtenFiles().size(), 1);
        QCOMPARE(status, (QStringList{QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(r.writtenFiles()[0]),
                                      r.writtenFiles()[0]}));
        QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.texts().join(u'|')));
    }

    // Variant 0 stands for the whole menu, and its title takes the place of a variant's name in
    // the file name.
    void wholeMenuIsNamedSo()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        RequirementDialog d(f.ctx, 0, kDate, QStringLiteral("Столовая"));
        QVERIFY(d.writeRequirement());
        QCOMPARE(QFileInfo(d.writtenFile()).fileName(), QStringLiteral("Требование Всё меню 22.12.2026.xlsx"));
    }

    // With no dishes both functions must return after a message. A modal dialog opened here would
    // hang the test, because no timer is set to close it.
    void emptyMenuOpensNoDialog()
    {
        KitchenFixture f;
        showRequirementDialog(f.ctx, nullptr, 0, kDate, QString());
        QVERIFY(!showRecostDialog(f.ctx, nullptr, 1, kDate, QString()));
        QCOMPARE(f.dialogs.texts(),
                 (QStringList{QStringLiteral("В меню нет блюд"), QStringLiteral("В меню нет блюд")}));
        QCOMPARE(f.messages()[0].title, QStringLiteral("Требование на продукты"));
        QCOMPARE(f.messages()[1].title, QStringLiteral("Переоценка по текущим ценам"));
    }

    // The menu window with the commands as the program wires them: the modal dialogs answered as a user would.
    void fromTheMenuWindow()
    {
        KitchenFixture f;
        menu::MenuCommands commands;
        // The window reaches the dialogs through these function pointers, so the test wires the
        // same two functions that are tested directly above.
        commands.requirement = &showRequirementDialog;
        commands.recost = &showRecostDialog;
        menu::MenuWindow w(f.ctx, commands);
        w.show();
        w.setMenuDate(kDate);
        QVERIFY(f.addBoth());
        // addBoth() changes only the model, so the tree has to be rebuilt before a dish can be
        // selected in it.
        w.rebuildMenuTree();
        // The selected dish decides which variant the dialog opens with, as the value of "seen"
        // shows below.
        testing::select(w.menuTree(), testing::dishNode(w.menuTree(), 1, 1));
        f.changePrices();

        QString seen;
        // The timer has to be set before showRequirement(), which does not return until the dialog
        // is closed. It fires in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<RequirementDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Copied out for checking afterwards, because the dialog exists only while the call
            // runs.
            seen = d->variantList()->currentText();
            setPortions(*d, 0, QStringLiteral("30"));
            QTest::mouseClick(okButton(*d), Qt::LeftButton);
        });
        w.showRequirement();
        QCOMPARE(seen, QStringLiteral("Основное"));
        QCOMPARE(f.written().size(), 1);
        QCOMPARE(QFileInfo(f.written()[0]).fileName(), QStringLiteral("Требование Основное 22.12.2026.xlsx"));
        const Workbook wb = Workbook::open(f.written()[0]);
        QCOMPARE(wb.cell(3, 2).text, QStringLiteral("Столовая"));
        // 3.75 * 30 + 5.625 * 100 = 675: only the first dish's portions were changed, the second
        // keeps its 100.
        QCOMPARE(wb.cell(7, 6).number, 0.04 * 93.75 * 30 + 0.04 * 140.625 * 100); // the menu's prices, not today's

        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<RecostDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            QTest::mouseClick(d->applyButton(), Qt::LeftButton);
            // Applying leaves the dialog open, so it must be closed as well or showRecost() would
            // not return.
            QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        });
        w.showRecost();
        QVERIFY(w.isModified());
        // 0.05 * 93.75 + 0.0495 * 20 = 5.6775, shown as 5,68; for the stew 7.03125 + 1.485 =
        // 8.51625, shown as 8,52.
        QCOMPARE(testing::dishNode(w.menuTree(), 1, 1).text(), QStringLiteral("Суп [5,68] [250]"));
        QCOMPARE(testing::dishNode(w.menuTree(), 1, 2).text(), QStringLiteral("Рагу [8,52] [200]"));
        QCOMPARE(testing::selectedNode(w.menuTree()), testing::dishNode(w.menuTree(), 1, 1));
        QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.texts().join(u'|')));
    }

    // After «Применить» the menu tree keeps the node selected before, whichever kind it is and whatever
    // variant it is in, never the last variant.
    void recostKeepsTheSelection_data()
    {
        // The kind names the node to select; the number in it is the variant's, not the dish's.
        QTest::addColumn<QString>("kind");
        QTest::newRow("dish of the first variant") << "dish 1";
        QTest::newRow("dish of the second variant") << "dish 2";
        QTest::newRow("group") << "group";
        QTest::newRow("first variant") << "variant 1";
        QTest::newRow("empty variant") << "variant 2 empty";
    }
    void recostKeepsTheSelection()
    {
        QFETCH(QString, kind);
        KitchenFixture f;
        menu::MenuCommands commands;
        commands.recost = &showRecostDialog;
        menu::MenuWindow w(f.ctx, commands);
        w.show();
        w.setMenuDate(kDate);
        QVERIFY(f.addBoth(1));
        // In the last row the second variant stays without dishes, so its node has no children.
        if (kind != QLatin1String("variant 2 empty"))
            QVERIFY(f.addBoth(2));
        w.rebuildMenuTree();
        menu::TreeView *tree = w.menuTree();
        // Looks the node up in the tree as it stands at the moment of the call. It is used before
        // and after re-costing, so no node has to be kept while the tree may be rebuilt.
        const auto node = [&] {
            if (kind == QLatin1String("dish 1"))
                return testing::dishNode(tree, 1, 2);
            if (kind == QLatin1String("dish 2"))
                return testing::dishNode(tree, 2, 3);
            if (kind == QLatin1String("group"))
                return testing::groupNode(tree, 1, 1);
            if (kind == QLatin1String("variant 1"))
                return testing::variantNode(tree, 1);
            return testing::variantNode(tree, 2);
        };
        testing::select(tree, node());
        f.changePrices();
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<RecostDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            QTest::mouseClick(d->applyButton(), Qt::LeftButton);
            QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        });
        w.showRecost();
        // Proves that the prices were really applied; otherwise an untouched tree would pass the
        // next check.
        QVERIFY(w.isModified());
        QCOMPARE(testing::selectedNode(tree), node());
    }

    // Enter in the re-costing table closes it: today's prices are not taken unasked.
    void recostEnterClosesWithoutApplying()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        f.changePrices();
        RecostDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        d.show();
        // Key events need a window that is shown and a grid that can take the focus, so the test
        // waits for the window first.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.grid()->setFocus();
        // A current cell in the table makes this the usual case of a user pressing Enter on a row.
        d.grid()->setCurrentIndex(d.grid()->model()->index(1, 1));
        QTest::keyClick(d.grid(), Qt::Key_Return);
        QVERIFY(!d.isVisible());
        // Closing with Enter counts as Rejected, the same as leaving without a change.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.applied());
        // 4.542 is the soup's cost at the old prices; today's would give 5.6775.
        QCOMPARE(f.ctx.menu.dishCost(1), 4.542);
        QVERIFY(d.writtenFiles().isEmpty());
    }

    // «Применить» says in the status bar how many dishes took today's prices, in the noun's plural form.
    void recostApplyIsTold_data()
    {
        QTest::addColumn<int>("moreSoups"); // in the second variant
        QTest::addColumn<QString>("told");
        // Russian has different noun forms after 2 and after 5, so one row covers each.
        QTest::newRow("2") << 0 << QStringLiteral("Текущие цены приняты в меню: 2 блюда; меню нужно сохранить");
        QTest::newRow("5") << 3 << QStringLiteral("Текущие цены приняты в меню: 5 блюд; меню нужно сохранить");
    }
    void recostApplyIsTold()
    {
        QFETCH(int, moreSoups);
        QFETCH(QString, told);
        KitchenFixture f;
        QVERIFY(f.addBoth());
        // Three more soups and the two dishes of the first variant make the five that the message
        // names.
        for (int i = 0; i < moreSoups; ++i)
            QVERIFY(menu::addDishToMenu(f.ctx, QStringLiteral("Суп"), costingtest::kBaseTable, 0, 2, 1) > 0);
        QStringList statuses;
        f.ctx.showStatus = [&](const QString &text, const QString &) { statuses << text; };
        f.changePrices();
        // The dialog is opened for variant 1, yet the message counts the soups of variant 2 as
        // well: applying covers the whole menu.
        RecostDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        d.show();
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
        QVERIFY(d.applied());
        // Comparing the whole list also shows that the status was set only once.
        QCOMPARE(statuses, QStringList{told});
    }

    // A product whose one price row holds no price is marked in the table like one without a row.
    void recostMarksAnEmptyPrice()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        f.exec(1, QStringLiteral("UPDATE %1 SET Price = NULL WHERE KodProd = 1")
                      .arg(data::quoteName(f.ctx.paths.tables.tbProdCalc)));
        RecostDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        d.show();
        QTableView *g = d.grid();
        // The products without a price are listed in one cell, separated by commas, in the order
        // of the dish's lines.
        QCOMPARE(text(g, 0, RecostTableModel::MarkColumn),
                 QStringLiteral("Нет цены: Картофель продовольственный, Соль поваренная"));
        QCOMPARE(text(g, 1, RecostTableModel::MarkColumn), QStringLiteral("Нет цены: Картофель продовольственный"));
        QCOMPARE(text(g, 1, 4), QStringLiteral("1,19")); // onion alone: 0.0396 * 30
        // Both dishes lack the potato price, so both carry the same background.
        QCOMPARE(background(g, 1, 1), background(g, 0, 1));
        QVERIFY(background(g, 1, 1) != background(g, 2, 1)); // the total row is not marked
    }

    void recostTableApplyExcelClose()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        f.changePrices();
        RecostDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Переоценка по текущим ценам"));
        QTableView *g = d.grid();
        // Two dishes and the total row.
        QCOMPARE(rows(g), 3);
        // The old cost of 4.542 grows to 5.6775, a difference of 1.1355. Both prices rose by a
        // quarter, from 0.04 to 0.05 and from 0.0396 to 0.0495, hence 25 %.
        const QStringList soup = {QStringLiteral("Основное"), QStringLiteral("Суп"),
                                  QStringLiteral("250"),      QStringLiteral("4,54"),
                                  QStringLiteral("5,68"),     QStringLiteral("+1,14"),
                                  QStringLiteral("+25,00 %"), QStringLiteral("Нет цены: Соль поваренная")};
        // The difference comes from the unrounded costs: 8.51625 - 6.813 = 1.70325, shown as
        // +1,70. Subtracting the figures shown, 8,52 and 6,81, would give 1,71.
        const QStringList stew = {
            QStringLiteral("Основное"), QStringLiteral("Рагу"),  QStringLiteral("200"),      QStringLiteral("6,81"),
            QStringLiteral("8,52"),     QStringLiteral("+1,70"), QStringLiteral("+25,00 %"), QString()};
        for (int c = 0; c < RecostTableModel::ColumnCount; ++c) {
            QCOMPARE(text(g, 0, c), soup[c]);
            QCOMPARE(text(g, 1, c), stew[c]);
        }
        // The dish with a product without a price is marked.
        QVERIFY(background(g, 0, 1) != background(g, 1, 1));
        QCOMPARE(text(g, 2, 1), QStringLiteral("Итого по меню"));
        // 11.355 lies halfway between two hundredths, so the expected text goes through the same
        // formatter instead of being written out.
        QCOMPARE(text(g, 2, 3), formatFixed2(4.542 + 6.813));
        QCOMPARE(text(g, 2, 4), formatFixed2(d.recost().newTotal));
        QVERIFY(bold(g, 2, 1));

        // Nothing changes until «Применить».
        QCOMPARE(f.ctx.menu.dishCost(1), 4.542);
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
        QVERIFY(d.applied());
        // After one successful application the button is disabled, so the same prices cannot be
        // applied twice.
        QVERIFY(!d.applyButton()->isEnabled());
        // The model holds the unrounded 5.6775; rounding to hundredths belongs to the display.
        QCOMPARE(f.ctx.menu.dishCost(1), 0.05 * 93.75 + 0.0495 * 20);
        QCOMPARE(f.ctx.menu.dishCost(2), 0.05 * 140.625 + 0.0495 * 30);

        QTest::mouseClick(d.excelButton(), Qt::LeftButton);
        QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.texts().join(u'|')));
        QCOMPARE(d.writtenFiles().size(), 1);
        QCOMPARE(QFileInfo(d.writtenFiles()[0]).fileName(), QStringLiteral("Переоценка 22.12.2026.xlsx"));
        const Workbook wb = Workbook::open(d.writtenFiles()[0]);
        QCOMPARE(wb.cell(7, 2).text, QStringLiteral("Суп"));
        // The workbook written after applying still lists the soup in row 7, with its new cost in
        // column 5.
        QCOMPARE(wb.cell(7, 5).number, 0.05 * 93.75 + 0.0495 * 20);

        QTest::mouseClick(d.closeButton(), Qt::LeftButton);
        QVERIFY(!d.isVisible());
        // The ampersand marks the letter that works as the keyboard shortcut in Qt, so it is part
        // of the button's text.
        QCOMPARE(d.closeButton()->text(), QStringLiteral("&Закрыть"));
        QCOMPARE(d.applyButton()->text(), QStringLiteral("&Применить"));
        QCOMPARE(d.excelButton()->text(), QStringLiteral("&Excel"));
    }
};

NORVENA_TEST(RequirementDialogsTest)
#include "test_requirement_dialogs.moc"
