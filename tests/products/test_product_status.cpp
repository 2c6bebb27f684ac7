// What the product window says in the status bar after the user stored something: a product added, stored
// or deleted, a price, a markup or a unit of a delivery, a markup rule.
#include "product_window_fixture.h"
#include "products/price_list.h"
#include "test_runner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using productfx::cell;
using Window = productfx::ProductWindow;

namespace {

struct Told {
    QStringList statuses;
    explicit Told(Window &f)
    {
        f.t.ctx.showStatus = [this](const QString &text, const QString &) { statuses << text; };
    }
    QString last() const { return statuses.isEmpty() ? QString() : statuses.last(); }
};

} // namespace

class ProductStatusTest : public QObject {
    Q_OBJECT

private slots:
    void productAddedStoredDeleted()
    {
        Window f;
        Told told(f);
        f.click("cmdAdd");
        productfx::type(f.c<QLineEdit>("txtFN"), QStringLiteral("Соль поваренная"));
        QTest::keyClick(f.c<QLineEdit>("txtFN"), Qt::Key_Return);
        QCOMPARE(told.last(), QStringLiteral("Продукт «Соль поваренная» добавлен"));

        // A product without a full name is named by its short one.
        f.go(4);
        auto *shortName = f.c<QLineEdit>("txtSN");
        shortName->setFocus();
        shortName->selectAll();
        productfx::type(shortName, QStringLiteral("Говядина 1 сорт"));
        QTest::keyClick(shortName, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(told.last(), QStringLiteral("Продукт «Говядина 1 сорт» сохранён"));

        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        f.click("cmdDel");
        QCOMPARE(told.last(), QStringLiteral("Продукт «Говядина 1 сорт» удалён"));
        // Said no: nothing deleted, nothing told.
        const int before = int(told.statuses.size());
        f.t.dialogs.answers.enqueue(platform::Button::No);
        f.click("cmdDel");
        QCOMPARE(told.statuses.size(), before);
    }

    void deliveryFieldsStored()
    {
        Window f;
        Told told(f);
        f.go(2);
        auto *price = f.grid("sgrPrice");
        auto *editor = f.c<QLineEdit>("txtEditPrice");
        f.enter(price, 0, products::priceColumn::Price, editor, "45,5");
        QCOMPARE(told.last(), QStringLiteral("Цена сохранена: 45,50 (поставщик «Овощебаза»)"));
        QCOMPARE(cell(price, 0, products::priceColumn::Price), QStringLiteral("45,50"));
        f.enter(price, 0, products::priceColumn::Markup, editor, "7");
        QCOMPARE(told.last(), QStringLiteral("Наценка сохранена: 7,00 % (поставщик «Овощебаза»)"));

        productfx::startEdit(price, 0, products::priceColumn::Unit);
        auto *units = f.c<QComboBox>("cboEDI");
        QVERIFY(units->isVisible());
        units->setCurrentIndex(1);
        QTest::keyClick(units, Qt::Key_Return);
        QCOMPARE(told.last(), QStringLiteral("Единица измерения сохранена: г (поставщик «Овощебаза»)"));

        // A refused entry is said in its box and never told as stored.
        const int before = int(told.statuses.size());
        f.enter(price, 0, products::priceColumn::Price, editor, "1,2,3");
        QCOMPARE(told.statuses.size(), before);
        QVERIFY(!f.t.dialogs.boxes.isEmpty());
    }

    void markupRulesStored()
    {
        Window f;
        Told told(f);
        f.go(2);
        auto *nac = f.grid("sgrNac");
        f.enter(nac, 0, 1, f.c<QLineEdit>("txtEdit"), "12,5");
        QCOMPARE(told.last(), QStringLiteral("Наценка для «Столовая» сохранена: 12,50 %"));
        // A sale price typed: the markup it comes to.
        f.enter(nac, 0, 2, f.c<QLineEdit>("txtEdit"), "120");
        QCOMPARE(told.last(), QStringLiteral("Наценка для «Столовая» сохранена: 20,00 %"));

        productfx::choose(f.w->markupPopup(), "&Добавить");
        auto *combo = f.c<QComboBox>("cboEdit");
        QVERIFY(combo->isVisible());
        combo->setCurrentIndex(0);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(told.last(), QStringLiteral("Правило наценки сохранено: «Буфет»"));

        QCOMPARE(f.t.dialogs.texts(), QStringList());
    }
};

NORVENA_TEST(ProductStatusTest)
#include "test_product_status.moc"
