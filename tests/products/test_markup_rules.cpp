// The product window's markup rules per point of sale: listed with their prices, added, moved, edited, deleted.
#include "product_window_fixture.h"
#include "products/price_list.h"
#include "test_runner.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>

using productfx::cell;
using productfx::column;
using productfx::rows;
using products::ProductWindow;
using Window = productfx::ProductWindow;

namespace {

// Where a click opens a combo box's list: the middle of its arrow.
QPoint arrowOf(QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    return arrow.isValid() ? arrow.center() : QPoint(combo->width() - 5, combo->height() / 2);
}

// Clicks the entry of an open combo box's list as the user does, which closes the list. The pointer moves
// onto the entry first (a list opened by a click takes a release only once the pointer has moved).
void clickEntry(QComboBox *combo, int entry)
{
    QAbstractItemView *list = combo->view();
    const QPoint at = list->visualRect(list->model()->index(entry, 0)).center();
    QTest::mouseMove(list->viewport(), at + QPoint(2, 1));
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

int rulesOf(Window &f, int product, int point)
{
    return productfx::value(f.t, 1, "SELECT COUNT(*) FROM dt102 WHERE KodProd = ? AND ID_Real = ?", {product, point})
        .toInt();
}

} // namespace

class MarkupRulesTest : public QObject {
    Q_OBJECT
private slots:
    void listsRulesWithPrices()
    {
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        QCOMPARE(column(nac, 0), (QStringList{"Столовая", "Кафе"}));
        QCOMPARE(column(nac, 1), (QStringList{"10,00", ""}));
        QCOMPARE(column(nac, 2), (QStringList{"110,00", "100,00"}));
        // Огурцы: a rule of a deleted point of sale is not listed.
        f.go(3);
        QCOMPARE(rows(nac), 0);
    }

    // A new row offers only the unused point of sale; picking it stores a rule without a markup.
    void addOffersOnlyUnusedPoints()
    {
        Window f;
        f.go(2);
        productfx::choose(f.w->markupPopup(), "&Добавить");
        auto *nac = f.grid("sgrNac");
        QCOMPARE(rows(nac), 3);
        QCOMPARE(nac->selectedRow(), 2);
        // The new row's list of points of sale is open at once.
        auto *combo = f.c<QComboBox>("cboEdit");
        QVERIFY(combo->isVisible());
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("Буфет"));
        QCOMPARE(combo->currentIndex(), -1);
        QTest::keyClick(combo, Qt::Key_Return); // nothing picked: the edit goes on
        QVERIFY(combo->isVisible());
        combo->setCurrentIndex(0);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(productfx::value(f.t, 1, "SELECT COUNT(*) FROM dt102 WHERE KodProd = 2 AND ID_Real = 3").toInt(), 1);
        QVERIFY(productfx::value(f.t, 1, "SELECT Nac FROM dt102 WHERE KodProd = 2 AND ID_Real = 3").isNull());
        QCOMPARE(productfx::value(f.t, 1, "SELECT Date FROM dt102 WHERE KodProd = 2 AND ID_Real = 3").toString(),
                 QStringLiteral("2026-12-22"));
        QCOMPARE(column(nac, 2), (QStringList{"110,00", "100,00", "100,00"}));
        // Every point of sale has a rule now.
        productfx::choose(f.w->markupPopup(), "&Добавить");
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Все точки реализации уже использованы"});
        QCOMPARE(rows(nac), 3);
    }

    // An existing row: the unused points, then its own, preselected; moving it keeps the markup.
    void movingARuleKeepsItsMarkup()
    {
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        productfx::startEdit(nac, 0, 0);
        auto *combo = f.c<QComboBox>("cboEdit");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("Буфет"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Столовая"));
        QCOMPARE(combo->currentIndex(), 1);
        combo->setCurrentIndex(0);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(productfx::priceField(f.t, 2, "ID_Real").toInt(), 3);
        QCOMPARE(productfx::priceField(f.t, 2, "Nac").toDouble(), 10.0);
        QCOMPARE(productfx::priceField(f.t, 2, "Date").toString(), QStringLiteral("2026-12-22"));
        QCOMPARE(column(nac, 0), (QStringList{"Буфет", "Кафе"}));
    }

    void priceBecomesMarkup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("markup");
        QTest::addColumn<QString>("shown");
        QTest::newRow("120 over 100") << "120" << 20.0 << "120,00";
        QTest::newRow("with a comma") << "112,5" << 12.5 << "112,50";
        QTest::newRow("below the base") << "90" << -10.0 << "90,00";
    }
    void priceBecomesMarkup()
    {
        QFETCH(QString, typed);
        QFETCH(double, markup);
        QFETCH(QString, shown);
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        f.enter(nac, 1, 2, f.c<QLineEdit>("txtEdit"), typed);
        QCOMPARE(productfx::priceField(f.t, 3, "Nac").toDouble(), markup);
        QCOMPARE(cell(nac, 1, 2), shown);
        QCOMPARE(cell(nac, 1, 1), products::money(markup));
    }

    // A negative markup for a point of sale is a discount; -100 or less, or a sale price of 0 or less,
    // is refused and nothing is stored.
    void signedMarkupEntries_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("markup"); // stored afterwards (10 when refused)
        QTest::addColumn<QString>("message");
        QTest::newRow("discount") << 1 << "-15" << -15.0 << "";
        // The sign here is the Unicode minus and the separator a point; both must read the same as
        // a hyphen and a comma.
        QTest::newRow("Unicode minus") << 1 << "−15.5" << -15.5 << "";
        // The limit itself is refused: 100 * (100 - 100) / 100 would make the sale price 0.
        QTest::newRow("-100") << 1 << "-100" << 10.0 << "Наценка \"-100\" должна быть больше -100";
        QTest::newRow("sale price 0") << 2 << "0" << 10.0 << "Цена \"0\" должна быть больше нуля";
        QTest::newRow("negative sale price") << 2 << "-5" << 10.0 << "Цена \"-5\" должна быть больше нуля";
    }
    void signedMarkupEntries()
    {
        // This local variable hides the productfx::column helper for the rest of the function.
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(double, markup);
        QFETCH(QString, message);
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        f.enter(nac, 0, column, f.c<QLineEdit>("txtEdit"), typed);
        // An empty message in the data stands for no dialog at all, not for a dialog without text.
        QCOMPARE(f.t.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(productfx::priceField(f.t, 2, "Nac").toDouble(), markup);
    }

    void markupWithComma()
    {
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        f.enter(nac, 0, 1, f.c<QLineEdit>("txtEdit"), "12,5");
        QCOMPARE(productfx::priceField(f.t, 2, "Nac").toDouble(), 12.5);
        QCOMPARE(cell(nac, 0, 2), QStringLiteral("112,50"));
        f.enter(nac, 0, 1, f.c<QLineEdit>("txtEdit"), "");
        QCOMPARE(productfx::priceField(f.t, 2, "Nac").toDouble(), 0.0);
    }

    // A base of 0 cannot turn a price into a markup: nothing is stored.
    void baseOfZeroIsRefused()
    {
        Window f;
        f.go(2);
        // The base is changed in the table after the window has already shown the product. The
        // refusal below therefore depends on the base being read again when the price is entered.
        f.t.exec(1, "UPDATE dt102 SET Price = 0 WHERE ID = 1");
        auto *nac = f.grid("sgrNac");
        f.enter(nac, 0, 2, f.c<QLineEdit>("txtEdit"), "120");
        QCOMPARE(f.t.dialogs.texts(),
                 QStringList{"Цену нельзя пересчитать в наценку: базовая цена равна нулю\nВыберите в списке цен "
                             "поставку с ценой или введите наценку"});
        QCOMPARE(productfx::priceField(f.t, 2, "Nac").toDouble(), 10.0);
    }

    void deleteAsksFirst()
    {
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        nac->selectCell(1, 0);
        f.t.dialogs.answers.enqueue(platform::Button::No);
        productfx::choose(f.w->markupPopup(), "&Удалить");
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Удалить правило реализации для 'Кафе' ?"});
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Question);
        QCOMPARE(rows(nac), 2);
        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        productfx::choose(f.w->markupPopup(), "&Удалить");
        QCOMPARE(column(nac, 0), QStringList{"Столовая"});
        QCOMPARE(productfx::priceField(f.t, 3, "ID").toString(), QStringLiteral("<no row>"));
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 100.0); // the price row stays
    }

    void deleteKeyDeletesAtOnce()
    {
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        nac->setFocus();
        nac->selectCell(0, 0);
        QTest::keyClick(nac, Qt::Key_Delete);
        // Unlike the popup entry, the Delete key asks nothing: no answer is queued and no box is
        // recorded.
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        QCOMPARE(column(nac, 0), QStringList{"Кафе"});
    }

    // «Добавить», the list opened with a click on its arrow, a point of sale picked with the mouse, then a
    // click elsewhere: the rule is stored as with Enter, and the grid shows it in the new row.
    void mousePickStoredOnClickElsewhere()
    {
        Window f;
        f.go(2);
        productfx::choose(f.w->markupPopup(), "&Добавить");
        auto *combo = f.c<QComboBox>("cboEdit");
        QVERIFY(combo->isVisible());
        QTest::mouseClick(combo, Qt::LeftButton, {}, arrowOf(combo));
        QTRY_VERIFY(combo->view()->isVisible());
        clickEntry(combo, 0);
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(combo->currentText(), QStringLiteral("Буфет"));
        QTest::mouseClick(f.c<QLineEdit>("txtSN"), Qt::LeftButton);
        QCOMPARE(rulesOf(f, 2, 3), 1);
        auto *nac = f.grid("sgrNac");
        QCOMPARE(column(nac, 0), (QStringList{"Столовая", "Кафе", "Буфет"}));
        QCOMPARE(column(nac, 2), (QStringList{"110,00", "100,00", "100,00"}));
        QVERIFY(!combo->isVisible());
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    // The window manager takes the activation from the window and gives it back (as when the popup
    // closes): the list stays open for the pick, and the first click on its arrow opens it.
    void firstClickOnTheArrowAfterAddOpensTheList()
    {
        Window f;
        f.go(2);
        productfx::choose(f.w->markupPopup(), "&Добавить");
        auto *combo = f.c<QComboBox>("cboEdit");
        QVERIFY(combo->isVisible());
        QTRY_VERIFY(combo->hasFocus());
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!f.w->isActiveWindow());
        QApplication::setActiveWindow(f.w.get());
        QTRY_VERIFY(f.w->isActiveWindow());
        QVERIFY(combo->isVisible());
        QCOMPARE(rows(f.grid("sgrNac")), 3);
        QTest::mouseClick(combo, Qt::LeftButton, {}, arrowOf(combo));
        QTRY_VERIFY(combo->view()->isVisible());
        clickEntry(combo, 0);
        QTRY_VERIFY(!combo->view()->isVisible());
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(rulesOf(f, 2, 3), 1);
    }

    // The new row's list left without a pick, by Esc or by a click elsewhere: no rule, and no blank row.
    void newRowLeftWithoutAPickGoes_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("a click elsewhere") << false;
    }
    void newRowLeftWithoutAPickGoes()
    {
        QFETCH(bool, escape);
        Window f;
        f.go(2);
        productfx::choose(f.w->markupPopup(), "&Добавить");
        auto *combo = f.c<QComboBox>("cboEdit");
        QVERIFY(combo->isVisible());
        if (escape)
            QTest::keyClick(combo, Qt::Key_Escape);
        else
            QTest::mouseClick(f.c<QLineEdit>("txtSN"), Qt::LeftButton);
        QVERIFY(!combo->isVisible());
        QCOMPARE(column(f.grid("sgrNac"), 0), (QStringList{"Столовая", "Кафе"}));
        QCOMPARE(rulesOf(f, 2, 3), 0);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    // A markup typed and the grid left with a click elsewhere is stored as with Enter; an entry that cannot
    // be stored is said and stays in the editor.
    void typedMarkupStoredOnClickElsewhere()
    {
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        auto *editor = f.c<QLineEdit>("txtEdit");
        productfx::startEdit(nac, 1, 1);
        QVERIFY(editor->isVisible());
        editor->selectAll();
        productfx::type(editor, "15");
        QTest::mouseClick(f.c<QLineEdit>("txtSN"), Qt::LeftButton);
        QCOMPARE(productfx::priceField(f.t, 3, "Nac").toDouble(), 15.0);
        QCOMPARE(column(nac, 1), (QStringList{"10,00", "15,00"}));
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        productfx::startEdit(nac, 1, 1);
        editor->selectAll();
        productfx::type(editor, "-150");
        QTest::mouseClick(f.c<QLineEdit>("txtSN"), Qt::LeftButton);
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Наценка \"-150\" должна быть больше -100"});
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("-150"));
        QCOMPARE(productfx::priceField(f.t, 3, "Nac").toDouble(), 15.0);
    }

    void popupOffersDeleteOnlyWithASelection()
    {
        Window f;
        f.go(4);
        auto *nac = f.grid("sgrNac");
        QTest::mouseRelease(nac->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(f.w->markupPopup()->isVisible());
        QVERIFY(!productfx::item(f.w->markupPopup(), "&Удалить")->isEnabled());
        f.w->markupPopup()->hide();
    }
};

NORVENA_TEST(MarkupRulesTest)
NORVENA_SERVER_TEST(MarkupRulesTest)
#include "test_markup_rules.moc"
