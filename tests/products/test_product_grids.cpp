// The product window's price list: deliveries listed, prices and units edited, bad entries refused.
#include "locale_scope.h"
#include "platform/settings_backend.h"
#include "product_window_fixture.h"
#include "products/price_list.h"
#include "startup/app_context.h"
#include "test_runner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using productfx::cell;
using productfx::column;
using productfx::rows;
using products::ProductWindow;
using Window = productfx::ProductWindow;

class PriceListTest : public QObject {
    Q_OBJECT
private slots:
    // The row whose supplier was deleted is not listed; prices and markups with two decimals at least
    // and the digits they have.
    void listsDeliveries()
    {
        Window f;
        f.go(3);
        auto *price = f.grid("sgrPrice");
        QCOMPARE(rows(price), 1);
        QCOMPARE(cell(price, 0, 0), QStringLiteral("Мясник"));
        QCOMPARE(cell(price, 0, 1), QStringLiteral("7,5"));
        QCOMPARE(cell(price, 0, 2), QStringLiteral("12,345"));
        QCOMPARE(cell(price, 0, 3), QStringLiteral("5,00"));
        QCOMPARE(cell(price, 0, 4), QStringLiteral("03.12.2026"));
        QCOMPARE(cell(price, 0, 6), QStringLiteral("5"));
        QCOMPARE(cell(price, 0, 7), QStringLiteral("г"));
        QCOMPARE(price->selectedRow(), 0);
    }

    // «Дата поступления» shows the stored date in the user's date format, whatever form it is stored in; a
    // text that is no date shows as stored. Correcting the price leaves the stored date as it was.
    void deliveryDateInTheUsersForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ISO") << "ru_RU.UTF-8"
                             << "2026-12-02"
                             << "02.12.2026";
        QTest::newRow("with a time") << "ru_RU.UTF-8"
                                     << "2026-12-02 08:15:42.123456"
                                     << "02.12.2026";
        QTest::newRow("ISO with T") << "ru_RU.UTF-8"
                                    << "2026-12-02T08:15:42"
                                    << "02.12.2026";
        QTest::newRow("as the design wrote it") << "ru_RU.UTF-8"
                                                << "02.12.2026"
                                                << "02.12.2026";
        QTest::newRow("no date") << "ru_RU.UTF-8"
                                 << "вторник"
                                 << "вторник";
        QTest::newRow("not a day") << "ru_RU.UTF-8"
                                   << "2026-13-45"
                                   << "2026-13-45";
        QTest::newRow("C") << "C.UTF-8"
                           << "2026-12-02"
                           << "02.12.2026";
        QTest::newRow("en_US") << "en_US.UTF-8"
                               << "2026-12-02"
                               << "12/2/2026";
    }
    void deliveryDateInTheUsersForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        NORVENA_IN_LOCALE(locale.toLatin1().constData());
        Window f;
        f.t.exec(1, "UPDATE dt102 SET Date = ? WHERE ID = 1", {stored});
        f.go(3);
        f.go(2);
        auto *price = f.grid("sgrPrice");
        QCOMPARE(cell(price, 0, 4), shown);
        f.enter(price, 0, 2, f.c<QLineEdit>("txtEditPrice"), "45");
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 45.0);
        QCOMPARE(productfx::priceField(f.t, 1, "Date").toString(), stored);
        QCOMPARE(cell(price, 0, 4), shown);
    }

    void noPriceRowsNoRules()
    {
        Window f;
        f.go(4);
        QCOMPARE(rows(f.grid("sgrPrice")), 0);
        QCOMPARE(rows(f.grid("sgrNac")), 0);
    }

    // A price typed with a comma is stored; the markup cell, empty, is stored as 0.
    void priceWithComma()
    {
        Window f;
        f.go(2);
        auto *editor = f.c<QLineEdit>("txtEditPrice");
        f.enter(f.grid("sgrPrice"), 0, 2, editor, "45,5");
        QVERIFY(!editor->isVisible());
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 45.5);
        QCOMPARE(productfx::priceField(f.t, 1, "Nac").toDouble(), 0.0);
        QCOMPARE(productfx::priceField(f.t, 1, "Kol").toDouble(), 15.0);
        QCOMPARE(productfx::priceField(f.t, 1, "EdI").toInt(), 1);
        // Even beside the other prices, as typed: two decimals at least.
        QCOMPARE(cell(f.grid("sgrPrice"), 0, 2), QStringLiteral("45,50"));
        // The markup grid follows the new base.
        QCOMPARE(cell(f.grid("sgrNac"), 0, 2), QStringLiteral("50,05"));
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    void lettersCannotBeTyped()
    {
        Window f;
        f.go(2);
        auto *g = f.grid("sgrPrice");
        productfx::startEdit(g, 0, 3);
        auto *editor = f.c<QLineEdit>("txtEditPrice");
        QTest::keyClick(editor, Qt::Key_Delete);
        // Letters and the minus are swallowed; a decimal point is a separator like the comma.
        QTest::keyClicks(editor, "1a2-.3");
        QCOMPARE(editor->text(), QStringLiteral("12.3"));
    }

    // Two commas: the box says so, the entry stays in the editor, the row is not touched.
    void notANumberLosesNothing()
    {
        Window f;
        f.go(2);
        auto *editor = f.c<QLineEdit>("txtEditPrice");
        f.enter(f.grid("sgrPrice"), 0, 2, editor, "1,2,3");
        QCOMPARE(f.t.dialogs.texts(),
                 QStringList{"Цена \"1,2,3\" не является числом\nВведите число, например 120 или 45,50"});
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Продукты"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Warning);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("1,2,3"));
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 100.0);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QCOMPARE(cell(f.grid("sgrPrice"), 0, 2), QStringLiteral("100,00"));
    }

    // Typed key by key: a value that cannot be a price or markup is refused with the reason, the row
    // keeps its stored values and the entry stays in the editor.
    void refusedPriceEntries_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative price") << 2 << "-5"
                                        << "Цена \"-5\" не может быть меньше нуля";
        QTest::newRow("negative markup") << 3 << "-5"
                                         << "Наценка \"-5\" не может быть меньше нуля";
        QTest::newRow("huge price") << 2 << "10000000000000"
                                    << "Цена \"10000000000000\" слишком велика";
        QTest::newRow("minus alone") << 2 << "-"
                                     << "Цена \"-\" не является числом\nВведите число, например 120 или 45,50";
    }
    void refusedPriceEntries()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Window f;
        f.go(2);
        auto *editor = f.c<QLineEdit>("txtEditPrice");
        f.enter(f.grid("sgrPrice"), 0, column, editor, typed);
        QCOMPARE(f.t.dialogs.texts(), QStringList{message});
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), typed);
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 100.0);
        QCOMPARE(productfx::priceField(f.t, 1, "Nac").toDouble(), 0.0);
    }

    // A price typed with a point is stored in every locale.
    void priceWithPointInEachLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ru") << QByteArray("ru_RU.UTF-8") << "50,05";
        QTest::newRow("C") << QByteArray("C.UTF-8") << "50.05";
        QTest::newRow("en") << QByteArray("en_US.UTF-8") << "50.05";
    }
    void priceWithPointInEachLocale()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, shown);
        NORVENA_IN_LOCALE(locale.constData());
        for (const QString &typed : {QStringLiteral("45.5"), QStringLiteral("45,5")}) {
            Window f;
            f.go(2);
            auto *editor = f.c<QLineEdit>("txtEditPrice");
            f.enter(f.grid("sgrPrice"), 0, 2, editor, typed);
            QVERIFY(f.t.dialogs.boxes.isEmpty());
            QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 45.5);
            QCOMPARE(cell(f.grid("sgrNac"), 0, 2), shown);
        }
    }

    // The edited cell shows the typed number in the user's format, whichever separator was typed, with two
    // decimals at least, so that it stands even beside the other prices; all of its digits stay.
    void typedPriceShownInTheUsersForm_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ru price, point") << QByteArray("ru_RU.UTF-8") << 2 << "33.75"
                                         << "33,75";
        QTest::newRow("ru price, comma") << QByteArray("ru_RU.UTF-8") << 2 << "33,75"
                                         << "33,75";
        QTest::newRow("ru markup, point") << QByteArray("ru_RU.UTF-8") << 3 << "12.5"
                                          << "12,50";
        QTest::newRow("ru whole") << QByteArray("ru_RU.UTF-8") << 2 << "40"
                                  << "40,00";
        QTest::newRow("ru four decimals") << QByteArray("ru_RU.UTF-8") << 2 << "12,3456"
                                          << "12,3456";
        QTest::newRow("C price, comma") << QByteArray("C.UTF-8") << 2 << "33,75"
                                        << "33.75";
        QTest::newRow("en price, point") << QByteArray("en_US.UTF-8") << 2 << "33.75"
                                         << "33.75";
    }
    void typedPriceShownInTheUsersForm()
    {
        QFETCH(QByteArray, locale);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        NORVENA_IN_LOCALE(locale.constData());
        Window f;
        f.go(2);
        f.enter(f.grid("sgrPrice"), 0, column, f.c<QLineEdit>("txtEditPrice"), typed);
        QVERIFY2(f.t.dialogs.boxes.isEmpty(), qPrintable(f.t.dialogs.texts().join(u'|')));
        QCOMPARE(cell(f.grid("sgrPrice"), 0, column), shown);
        QCOMPARE(productfx::priceField(f.t, 1, column == 2 ? "Price" : "Nac").toDouble(),
                 QLocale::c().toDouble(QString(typed).replace(u',', u'.')));
    }

    void escapeCancelsAnEdit()
    {
        Window f;
        f.go(2);
        auto *g = f.grid("sgrPrice");
        productfx::startEdit(g, 0, 2);
        auto *editor = f.c<QLineEdit>("txtEditPrice");
        QTest::keyClicks(editor, "7");
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 100.0);
        productfx::startEdit(g, 0, 0); // the supplier cannot be edited
        QVERIFY(!productfx::editing(g));
    }

    // The unit is picked by its designation and stored by its key.
    void unitPickedByDesignation()
    {
        Window f;
        f.go(2);
        auto *g = f.grid("sgrPrice");
        productfx::startEdit(g, 0, 7);
        auto *combo = f.c<QComboBox>("cboEDI");
        QVERIFY(combo->isVisible());
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(2), QStringLiteral("шт"));
        QCOMPARE(combo->currentText(), QStringLiteral("кг"));
        combo->setCurrentIndex(2);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(productfx::priceField(f.t, 1, "EdI").toInt(), 3);
        QCOMPARE(cell(g, 0, 7), QStringLiteral("шт"));
    }

    // Two copies of the program editing one price at once: the one that writes second is told that the
    // row changed, its value is not written, and the list shows the row as the other copy left it.
    void aPriceChangedByAnotherCopyIsNotOverwritten()
    {
        Window f;
        if (f.t.onServer())
            QSKIP("the second copy opens the data folder's files");
        f.go(2);
        platform::RecordingDialogs otherDialogs;
        platform::MemorySettingsBackend otherSettings;
        startup::AppContext other(otherDialogs, otherSettings);
        other.paths = f.t.ctx.paths;
        other.registry.setBaseFolder(other.paths.baseFolder());
        other.registry.setCatalogueTable(other.paths.tables.tableBlBases);
        other.registry.init();
        other.registry.open(other.paths.files.calc, other.paths.tables.tbNakl);
        other.registry.open(other.paths.files.prod, other.paths.tables.tbProd);
        QCOMPARE(other.registry.connectionCount(), 2);
        const QList<products::PriceRow> otherRows = products::readPriceRows(other, 2);
        QCOMPARE(otherRows.size(), 1);
        const QVariant row = otherRows.first().id;
        QVERIFY(products::writePriceField(other, row, products::PriceField::Price, 47.0));
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 47.0);

        f.t.dialogs.clear();
        auto *editor = f.c<QLineEdit>("txtEditPrice");
        f.enter(f.grid("sgrPrice"), 0, 2, editor, "45,5");
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Запись изменена на другом рабочем месте. Обновите данные."});
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Warning);
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 47.0);
        QCOMPARE(cell(f.grid("sgrPrice"), 0, 2), QStringLiteral("47,00"));

        // Now that it shows the row as it is, the same copy's write goes through, and so does its next one.
        f.t.dialogs.clear();
        f.enter(f.grid("sgrPrice"), 0, 2, editor, "45,5");
        QCOMPARE(f.t.dialogs.texts(), QStringList());
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 45.5);
        f.enter(f.grid("sgrPrice"), 0, 3, editor, "10");
        QCOMPARE(f.t.dialogs.texts(), QStringList());
        QCOMPARE(productfx::priceField(f.t, 1, "Nac").toDouble(), 10.0);

        // And the other copy, which still shows 47, is told in its turn.
        QVERIFY_THROWS_EXCEPTION(data::EngineError,
                                 products::writePriceField(other, row, products::PriceField::Price, 50.0));
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 45.5);
    }

    // The unit picked was deleted from the units table (by another copy) while the list was open: said,
    // and nothing of the row is written.
    void missingUnitIsReported()
    {
        Window f;
        f.go(2);
        auto *g = f.grid("sgrPrice");
        productfx::startEdit(g, 0, 7);
        auto *combo = f.c<QComboBox>("cboEDI");
        QCOMPARE(combo->itemText(2), QStringLiteral("шт"));
        f.t.exec(1, "DELETE FROM dt105 WHERE ID = 3");
        f.t.dialogs.clear();
        combo->setCurrentIndex(2);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(f.t.dialogs.texts(),
                 QStringList{"Ошибка поиска ключа системы коэффициентов\rfrmProdNew\rRec_Postav\rКод: 0"});
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Норвена"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Critical);
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 100.0);
        QCOMPARE(productfx::priceField(f.t, 1, "EdI").toInt(), 1);
        QCOMPARE(cell(g, 0, 7), QStringLiteral("кг"));
    }
};

NORVENA_TEST(PriceListTest)
NORVENA_SERVER_TEST(PriceListTest)
#include "test_product_grids.moc"
