// The models under the costing windows' tables and lists: what each edit changes, what is refused, and the
// views over them driven from the keyboard.
#include "costing/costing_settings_window.h"
#include "costing/recost_dialog.h"
#include "costing/recost_table_model.h"
#include "costing/requirement_dialog.h"
#include "costing/requirement_dishes_model.h"
#include "costing/unit_list_model.h"
#include "window_controls.h"
#include "requirement_fixture.h"
#include "test_runner.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace costing;
using costingtest::kDate;
using costingtest::KitchenFixture;

namespace {

// Holds the shown texts of one row, so that a whole table can be compared in one QCOMPARE. The
// defaulted operator compares all three, and QList needs it for its own comparison.
struct RowText {
    QString dish;
    QString output;
    QString portions;
    bool operator==(const RowText &) const = default;
};

// Reads through index() and data(), as a view does, so it checks what the user would see and not
// the values kept in rows().
QList<RowText> rowTexts(const RequirementDishesModel &m)
{
    QList<RowText> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append({m.index(r, RequirementDishesModel::DishColumn).data().toString(),
                    m.index(r, RequirementDishesModel::OutputColumn).data().toString(),
                    m.index(r, RequirementDishesModel::PortionsColumn).data().toString()});
    return out;
}

} // namespace

namespace QTest {
// QCOMPARE calls this for its failure message, giving for example "Рагу|200|30". QtTest frees the
// result with delete[], so it must be a copy made by qstrdup and not a pointer into a temporary.
template <> char *toString(const RowText &r)
{
    return qstrdup(qPrintable(QStringLiteral("%1|%2|%3").arg(r.dish, r.output, r.portions)));
}
} // namespace QTest

class CostingTableModelsTest : public QObject {
    Q_OBJECT

private slots:
    // An entry of portions changes that row's portions and nothing else; the other columns are not edited.
    void requirementEditChangesOnlyThePortionsOfItsRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("taken");
        QTest::newRow("dish") << int(RequirementDishesModel::DishColumn) << false;
        QTest::newRow("output") << int(RequirementDishesModel::OutputColumn) << false;
        QTest::newRow("portions") << int(RequirementDishesModel::PortionsColumn) << true;
    }
    void requirementEditChangesOnlyThePortionsOfItsRow()
    {
        QFETCH(int, column);
        QFETCH(bool, taken);
        KitchenFixture f;
        QVERIFY(f.addBoth());
        RequirementDishesModel m;
        m.setDishes(menuDishes(f.ctx.menu, 1));
        const QList<RowText> before{{"Суп", "250", "100"}, {"Рагу", "200", "100"}};
        QCOMPARE(rowTexts(m), before);
        // Created after setDishes(), so it counts only the signals that come from the edit.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

        QCOMPARE(m.setData(m.index(1, column), QStringLiteral("30")), taken);
        QList<RowText> after = before;
        if (taken) {
            after[1].portions = QStringLiteral("30");
            QCOMPARE(changed.size(), 1);
            // Both corners of the reported range are the edited cell, so a view refreshes that
            // cell and no other.
            QCOMPARE(changed[0][0].toModelIndex(), m.index(1, column));
            QCOMPARE(changed[0][1].toModelIndex(), m.index(1, column));
        } else {
            QCOMPARE(changed.size(), 0);
        }
        QCOMPARE(rowTexts(m), after);
        // Asked for row 0 although row 1 was edited: whether a cell can be edited depends on its
        // column.
        QCOMPARE(bool(m.flags(m.index(0, column)) & Qt::ItemIsEditable), taken);
        // The dish behind the row is the menu's.
        QCOMPARE(m.rows()[1].dish.dishId, menuDishes(f.ctx.menu, 1)[1].dishId);
    }

    // Portions typed into the table: the editor takes what may become a number; the entry is checked when
    // the requirement is written.
    void portionsTypedInTheTable_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits") << "250"
                                << "250";
        // The Cyrillic and the Latin letter are both dropped on the way, so "2б5x" leaves "25".
        QTest::newRow("letters are not taken") << "2б5x"
                                               << "25";
        QTest::newRow("a sign in front") << "-4"
                                         << "-4";
        QTest::newRow("a fraction") << "1,5"
                                    << "1,5";
    }
    void portionsTypedInTheTable()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        KitchenFixture f;
        QVERIFY(f.addBoth());
        RequirementDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTableView *grid = testing::control<QTableView>(d, "grdDishes");
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, RequirementDishesModel::PortionsColumn));
        // F2 makes the view create its editor and give it the focus, which is why the editor is
        // found through focusWidget() and the grid needs the focus first.
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The editor opens with the present "100"; selecting it makes the first accepted key
        // replace it.
        editor->selectAll();
        for (QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the entry once the editor has handled the key.
        QTRY_COMPARE(grid->model()->index(1, RequirementDishesModel::PortionsColumn).data().toString(), shown);
        // The other row must keep its portions, which shows that the entry went to the row being
        // edited.
        QCOMPARE(grid->model()->index(0, RequirementDishesModel::PortionsColumn).data().toString(),
                 QStringLiteral("100"));
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    void recostTableIsReadOnly()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        RecostTableModel m;
        m.setRecost(recostMenu(f.ctx, f.ctx.menu, 1));
        QCOMPARE(m.rowCount(), 3);
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < RecostTableModel::ColumnCount; ++c) {
                const QModelIndex i = m.index(r, c);
                // Two guards are checked: the missing flag keeps a view from opening an editor,
                // and the refused setData() stops code that writes to the model directly.
                QVERIFY(!(m.flags(i) & Qt::ItemIsEditable));
                const QString shown = i.data().toString();
                QVERIFY(!m.setData(i, QStringLiteral("1")));
                QCOMPARE(i.data().toString(), shown);
            }
        QCOMPARE(m.headerData(RecostTableModel::NewPriceColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Цена по текущим ценам"));
    }

    // «Применить» is an action; its button follows it, and applying once disables both.
    void recostApplyIsOneAction()
    {
        KitchenFixture f;
        QVERIFY(f.addBoth());
        // The prices are changed before the dialog is created, so it opens with new prices to
        // apply.
        f.changePrices();
        RecostDialog d(f.ctx, 1, kDate, QStringLiteral("Столовая"));
        QVERIFY(d.applyAction()->isEnabled());
        QVERIFY(d.applyButton()->isEnabled());
        QCOMPARE(d.applyButton()->toolTip(), d.applyAction()->toolTip());
        d.applyAction()->trigger();
        QVERIFY(d.applied());
        QVERIFY(!d.applyAction()->isEnabled());
        QVERIFY(!d.applyButton()->isEnabled());
        // 0.05 * 93.75 is 4.6875 and 0.0495 * 20 is 0.99, so the dish costs 5.6775 after applying.
        QCOMPARE(f.ctx.menu.dishCost(1), 0.05 * 93.75 + 0.0495 * 20);
        d.applyAction()->trigger(); // a disabled action does nothing
        QCOMPARE(f.ctx.menu.dishCost(1), 0.05 * 93.75 + 0.0495 * 20);
        // Export does not depend on the apply action: it still works once that is disabled, and
        // writes one file.
        d.excelAction()->trigger();
        QCOMPARE(d.writtenFiles().size(), 1);
        QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.texts().join(u'|')));
    }

    // The unit list holds the units table's rows: each shown by its designation, with its ID.
    void unitListHoldsTheUnitsWithTheirIds()
    {
        KitchenFixture f;
        // Both settings are stored before the window exists, so its activation finds the switch on
        // and fills the list without a click.
        f.setSetting(QStringLiteral("Calc"), QStringLiteral("bReCalcPrice"), QStringLiteral("1"));
        f.setSetting(QStringLiteral("Calc"), QStringLiteral("lCodeReCalc"), QStringLiteral("2"));
        CostingSettingsWindow w(f.ctx);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *list = testing::control<QComboBox>(w, "cEDI");
        QTRY_COMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral("кг"));
        // The ID travels with the item under its own role, so the choice can be stored without
        // deriving an ID from the position.
        QCOMPARE(list->itemData(0, UnitListModel::IdRole).toInt(), 1);
        QCOMPARE(list->itemText(1), QStringLiteral("ящ"));
        QCOMPARE(list->itemData(1, UnitListModel::IdRole).toInt(), 2);
        QCOMPARE(list->currentText(), QStringLiteral("ящ"));
        QCOMPARE(w.unitModel()->rowOf(1), 0);
        // An ID that is not in the list gives -1, which for a combo box means no selection, so an
        // unknown unit does not show up as some other one.
        QCOMPARE(w.unitModel()->rowOf(5), -1);
        QVERIFY(f.dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(CostingTableModelsTest)
#include "test_costing_table_models.moc"
