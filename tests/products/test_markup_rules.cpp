// The product window's markup rules per point of sale: listed with their prices, added, moved, edited, deleted.
#include "product_window_fixture.h"
#include "products/price_list.h"
#include "test_runner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using productfx::cell;
using productfx::column;
using productfx::rows;
using products::ProductWindow;
using Window = productfx::ProductWindow;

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
        productfx::startEdit(nac, 2, 0);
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
        QTest::newRow("Unicode minus") << 1 << "−15.5" << -15.5 << "";
        QTest::newRow("-100") << 1 << "-100" << 10.0 << "Наценка \"-100\" должна быть больше -100";
        QTest::newRow("sale price 0") << 2 << "0" << 10.0 << "Цена \"0\" должна быть больше нуля";
        QTest::newRow("negative sale price") << 2 << "-5" << 10.0 << "Цена \"-5\" должна быть больше нуля";
    }
    void signedMarkupEntries()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(double, markup);
        QFETCH(QString, message);
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        f.enter(nac, 0, column, f.c<QLineEdit>("txtEdit"), typed);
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
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        QCOMPARE(column(nac, 0), QStringList{"Кафе"});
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
