#include "fixtures.h"
#include "locale_scope.h"
#include "platform/editable_grid.h"
#include "platform/popup_menu.h"
#include "product_fixture.h"
#include "products/cbo_prod.h"
#include "products/frm_prod_new.h"
#include "products/price_list.h"
#include "products/processing_variants.h"
#include "products/product_picker.h"
#include "platform/settings_backend.h"
#include "startup/app_context.h"
#include "test_runner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using platform::EditableGrid;
using products::frmProdNew;

namespace {
QStringList column(EditableGrid *grid, int c)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->text(r, c);
    return texts;
}

struct Window {
    testing::TestContext t;
    std::unique_ptr<frmProdNew> w;
    Window()
    {
        t.openDatabases();
        productfx::fill(t);
        t.ctx.today = [] { return QDate(2026, 12, 22); };
        w = std::make_unique<frmProdNew>(t.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("product window not active");
    }
    template <typename T> T *c(const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    EditableGrid *grid(const char *name) { return c<EditableGrid>(name); }
    void go(int code)
    {
        QTest::mouseClick(c<QPushButton>("cmdFirst"), Qt::LeftButton);
        for (int i = 0; i < 10 && w->currentCode() != code; ++i)
            QTest::mouseClick(c<QPushButton>("cmdForw"), Qt::LeftButton);
        QCOMPARE(w->currentCode(), code);
    }
    // Double-clicks a cell, types the text over the selected one and presses Enter in the editor.
    void enter(EditableGrid *g, int row, int col, QLineEdit *editor, const QString &text)
    {
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
        QVERIFY(editor->isVisible());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        productfx::type(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};
} // namespace

class PriceListTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // The row whose supplier was deleted is not listed; prices and markups with two decimals.
    void listsDeliveries()
    {
        Window f;
        f.go(3);
        auto *price = f.grid("sgrPrice");
        QCOMPARE(price->rowCount(), 1);
        QCOMPARE(price->text(0, 0), QStringLiteral("Мясник"));
        QCOMPARE(price->text(0, 1), QStringLiteral("7,5"));
        QCOMPARE(price->text(0, 2), QStringLiteral("12,35"));
        QCOMPARE(price->text(0, 3), QStringLiteral("5,00"));
        QCOMPARE(price->text(0, 4), QStringLiteral("2026-12-03"));
        QCOMPARE(price->text(0, 6), QStringLiteral("5"));
        QCOMPARE(price->text(0, 7), QStringLiteral("г"));
        QCOMPARE(price->selectedRow(), 0);
    }

    void noPriceRowsNoRules()
    {
        Window f;
        f.go(4);
        QCOMPARE(f.grid("sgrPrice")->rowCount(), 0);
        QCOMPARE(f.grid("sgrNac")->rowCount(), 0);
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
        QCOMPARE(f.grid("sgrPrice")->text(0, 2), QStringLiteral("45,5"));
        // The markup grid follows the new base.
        QCOMPARE(f.grid("sgrNac")->text(0, 2), QStringLiteral("50,05"));
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    void lettersCannotBeTyped()
    {
        Window f;
        f.go(2);
        auto *g = f.grid("sgrPrice");
        g->requestEdit(0, 3);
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
        QCOMPARE(f.grid("sgrPrice")->text(0, 2), QStringLiteral("100,00"));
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
            QCOMPARE(f.grid("sgrNac")->text(0, 2), shown);
        }
    }

    // The edited cell shows the typed number in the user's format, whichever separator was typed.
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
                                          << "12,5";
        QTest::newRow("ru whole") << QByteArray("ru_RU.UTF-8") << 2 << "40"
                                  << "40";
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
        QCOMPARE(f.grid("sgrPrice")->text(0, column), shown);
        QCOMPARE(productfx::priceField(f.t, 1, column == 2 ? "Price" : "Nac").toDouble(),
                 QLocale::c().toDouble(QString(typed).replace(u',', u'.')));
    }

    void escapeCancelsAnEdit()
    {
        Window f;
        f.go(2);
        auto *g = f.grid("sgrPrice");
        g->requestEdit(0, 2);
        auto *editor = f.c<QLineEdit>("txtEditPrice");
        QTest::keyClicks(editor, "7");
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 100.0);
        g->requestEdit(0, 0); // the supplier cannot be edited
        QVERIFY(!g->isEditing());
    }

    // The unit is picked by its designation and stored by its key.
    void unitPickedByDesignation()
    {
        Window f;
        f.go(2);
        auto *g = f.grid("sgrPrice");
        g->requestEdit(0, 7);
        auto *combo = f.c<QComboBox>("cboEDI");
        QVERIFY(combo->isVisible());
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(2), QStringLiteral("шт"));
        QCOMPARE(combo->currentText(), QStringLiteral("кг"));
        combo->setCurrentIndex(2);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(productfx::priceField(f.t, 1, "EdI").toInt(), 3);
        QCOMPARE(g->text(0, 7), QStringLiteral("шт"));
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
        other.registry.BD_Init();
        other.registry.BD_Open(other.paths.files.calc, other.paths.tables.tbNakl);
        other.registry.BD_Open(other.paths.files.prod, other.paths.tables.tbProd);
        QCOMPARE(other.registry.connectionCount(), 2);
        QStringList otherRow = products::Show_Price(other, 2).value(0);
        QCOMPARE(otherRow.size(), products::pricecol::Count);
        otherRow[products::pricecol::Price] = QStringLiteral("47");
        QVERIFY(products::Rec_Postav(other, otherRow));
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 47.0);

        f.t.dialogs.clear();
        auto *editor = f.c<QLineEdit>("txtEditPrice");
        f.enter(f.grid("sgrPrice"), 0, 2, editor, "45,5");
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Запись изменена на другом рабочем месте. Обновите данные."});
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Warning);
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 47.0);
        QCOMPARE(f.grid("sgrPrice")->text(0, 2), QStringLiteral("47,00"));

        // Now that it shows the row as it is, the same copy's write goes through, and so does its next one.
        f.t.dialogs.clear();
        f.enter(f.grid("sgrPrice"), 0, 2, editor, "45,5");
        QCOMPARE(f.t.dialogs.texts(), QStringList());
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 45.5);
        f.enter(f.grid("sgrPrice"), 0, 3, editor, "10");
        QCOMPARE(f.t.dialogs.texts(), QStringList());
        QCOMPARE(productfx::priceField(f.t, 1, "Nac").toDouble(), 10.0);

        // And the other copy, which still shows 47, is told in its turn.
        otherRow[products::pricecol::Price] = QStringLiteral("50");
        QVERIFY_THROWS_EXCEPTION(data::EngineError, products::Rec_Postav(other, otherRow));
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 45.5);
    }

    void missingUnitIsReported()
    {
        Window f;
        f.t.dialogs.clear();
        const QStringList row = {"Овощебаза", "15", "90,00", "", "2026-12-02", "1", "1", "ящик"};
        QVERIFY(!products::Rec_Postav(f.t.ctx, row));
        QCOMPARE(f.t.dialogs.texts(),
                 QStringList{"Ошибка поиска ключа системы коэффициентов\rfrmProdNew\rRec_Postav\rКод: 0"});
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Норвена"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Critical);
        QCOMPARE(productfx::priceField(f.t, 1, "Price").toDouble(), 100.0);
    }
};

class MarkupRulesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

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
        QCOMPARE(nac->rowCount(), 0);
    }

    // A new row offers only the unused point of sale; picking it stores a rule without a markup.
    void addOffersOnlyUnusedPoints()
    {
        Window f;
        f.go(2);
        f.w->markupPopup()->trigger(1);
        auto *nac = f.grid("sgrNac");
        QCOMPARE(nac->rowCount(), 3);
        QCOMPARE(nac->selectedRow(), 2);
        nac->requestEdit(2, 0);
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
        f.w->markupPopup()->trigger(1);
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Все точки реализации уже использованы"});
        QCOMPARE(nac->rowCount(), 3);
    }

    // An existing row: the unused points, then its own, preselected; moving it keeps the markup.
    void movingARuleKeepsItsMarkup()
    {
        Window f;
        f.go(2);
        auto *nac = f.grid("sgrNac");
        nac->requestEdit(0, 0);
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
        QCOMPARE(nac->text(1, 2), shown);
        QCOMPARE(nac->text(1, 1), products::money(markup));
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
        QCOMPARE(nac->text(0, 2), QStringLiteral("112,50"));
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
        f.w->markupPopup()->trigger(2);
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Удалить правило реализации для 'Кафе' ?"});
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Question);
        QCOMPARE(nac->rowCount(), 2);
        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        f.w->markupPopup()->trigger(2);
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
        emit nac->rightButtonReleased(nac->mapToGlobal(QPoint(5, 5)));
        QVERIFY(f.w->markupPopup()->menu()->isVisible());
        QVERIFY(!f.w->markupPopup()->isEnabled(2));
        f.w->markupPopup()->menu()->hide();
    }
};

class ProcessingVariantsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Standard processing -> two named variants; deleting one of them -> the standard processing again.
    void addAndDeleteAroundTheStandard()
    {
        Window f;
        f.go(2);
        auto *meh = f.grid("sgrMeh");
        QCOMPARE(column(meh, 0), QStringList{"(стандартн.)"});
        QCOMPARE(column(meh, 1), QStringList{"84,00"});
        f.w->processingPopup()->trigger(1);
        QCOMPARE(column(meh, 0), (QStringList{"потери", "очистка"}));
        QCOMPARE(column(meh, 1), (QStringList{"84,00", "100,00"}));
        QCOMPARE(productfx::productField(f.t, 2, "Список1").toString(), QStringLiteral("потери"));
        QCOMPARE(productfx::productField(f.t, 2, "Потери2").toDouble(), 100.0);
        meh->selectCell(0, 0);
        f.w->processingPopup()->trigger(2);
        QCOMPARE(column(meh, 0), QStringList{"(стандартн.)"});
        QCOMPARE(column(meh, 1), QStringList{"100,00"});
        QCOMPARE(productfx::productField(f.t, 2, "Out").toDouble(), 100.0);
        QCOMPARE(productfx::productField(f.t, 2, "Список1").toString(), QString());
        QCOMPARE(productfx::productField(f.t, 2, "Список2").toString(), QString());
        f.w->processingPopup()->trigger(2);
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Удалить единственную обработку невозможно"});
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Механическая обработка"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Information);
    }

    // Deleting the second of four moves the later slots down in one write and empties slot 4's name.
    void deleteMovesLaterSlotsDown()
    {
        Window f;
        f.go(4);
        auto *meh = f.grid("sgrMeh");
        meh->setFocus();
        meh->selectCell(1, 1);
        QTest::keyClick(meh, Qt::Key_Delete);
        QCOMPARE(column(meh, 0), (QStringList{"a", "c", "d"}));
        QCOMPARE(column(meh, 1), (QStringList{"70,00", "80,00", "85,00"}));
        QCOMPARE(productfx::productField(f.t, 4, "Список2").toString(), QStringLiteral("c"));
        QCOMPARE(productfx::productField(f.t, 4, "Потери3").toDouble(), 85.0);
        QCOMPARE(productfx::productField(f.t, 4, "Список4").toString(), QString());
        QVERIFY(meh->hasFocus());
    }

    void defaultVariantSetsOut()
    {
        Window f;
        f.go(3);
        auto *meh = f.grid("sgrMeh");
        meh->selectCell(0, 0);
        f.w->processingPopup()->trigger(3);
        QCOMPARE(productfx::productField(f.t, 3, "Out").toDouble(), 80.0);
    }

    void twelveVariantsAreTheMost()
    {
        Window f;
        f.go(4);
        for (int i = 0; i < 8; ++i)
            f.w->processingPopup()->trigger(1);
        QCOMPARE(f.grid("sgrMeh")->rowCount(), 12);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        f.w->processingPopup()->trigger(1);
        QCOMPARE(f.t.dialogs.texts(),
                 QStringList{"Максимально может быть 12 вариантов.\nУдалите предыдующие варианты"});
        QCOMPARE(f.grid("sgrMeh")->rowCount(), 12);
    }

    // A seasonal product keeps one retention per month; its month names cannot be edited.
    void seasonalMonthlyRetention()
    {
        Window f;
        auto *meh = f.grid("sgrMeh");
        QCOMPARE(meh->rowCount(), 12);
        QCOMPARE(meh->text(4, 0), QStringLiteral("май"));
        QCOMPARE(meh->text(4, 1), QStringLiteral("65,00"));
        meh->requestEdit(4, 0);
        QVERIFY(!meh->isEditing());
        f.enter(meh, 4, 1, f.c<QLineEdit>("txtEdit2"), "58,5");
        QCOMPARE(productfx::productField(f.t, 1, "Потери5").toDouble(), 58.5);
        QCOMPARE(meh->text(4, 1), QStringLiteral("58,50"));
        // No popup and no delete for the months.
        emit meh->rightButtonReleased(meh->mapToGlobal(QPoint(5, 5)));
        QVERIFY(!f.w->processingPopup()->menu()->isVisible());
        meh->setFocus();
        QTest::keyClick(meh, Qt::Key_Delete);
        QCOMPARE(meh->rowCount(), 12);
    }

    void renameAVariant()
    {
        Window f;
        f.go(3);
        auto *meh = f.grid("sgrMeh");
        f.enter(meh, 1, 0, f.c<QLineEdit>("txtEdit2"), "с кожурой");
        QCOMPARE(productfx::productField(f.t, 3, "Список2").toString(), QStringLiteral("с кожурой"));
        f.enter(meh, 1, 0, f.c<QLineEdit>("txtEdit2"), "");
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Введите название обработки"});
        QCOMPARE(productfx::productField(f.t, 3, "Список2").toString(), QStringLiteral("с кожурой"));
        // The standard processing's name is fixed.
        f.go(2);
        f.grid("sgrMeh")->requestEdit(0, 0);
        QVERIFY(!f.grid("sgrMeh")->isEditing());
    }

    void outputMode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        QTest::newRow("named variant") << 3 << 0 << "Потери1";
        QTest::newRow("standard") << 2 << 0 << "Out";
    }
    // "Выход, г": a retention of 80 shows as 125,00 and an entry of 125 stores 80.
    void outputMode()
    {
        QFETCH(int, code);
        QFETCH(int, row);
        QFETCH(QString, column);
        testing::TestContext t;
        t.openDatabases();
        productfx::fill(t);
        t.exec(2, "UPDATE dt010 SET Out = 80 WHERE Код = 2");
        t.ctx.settings.save("Calc", "boolProcUseInBase", "False");
        frmProdNew w(t.ctx);
        auto *meh = w.findChild<EditableGrid *>("sgrMeh");
        QCOMPARE(meh->horizontalHeaderItem(1)->text(), QStringLiteral("Выход, г"));
        for (int i = 0; i < 10 && w.currentCode() != code; ++i)
            w.cmdForw_Click();
        QCOMPARE(meh->text(row, 1), QStringLiteral("125,00"));
        meh->requestEdit(row, 1);
        auto *editor = w.findChild<QLineEdit *>("txtEdit2");
        editor->selectAll();
        productfx::type(editor, "100");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(productfx::productField(t, code, column).toDouble(), 100.0);
        meh->requestEdit(row, 1);
        editor->selectAll();
        productfx::type(editor, "125");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(productfx::productField(t, code, column).toDouble(), 80.0);
        QCOMPARE(meh->text(row, 1), QStringLiteral("125,00"));
    }

    void badRetentionLosesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("two commas") << "8,0,5";
        QTest::newRow("negative") << "-5";
        QTest::newRow("too large") << "10000000000000";
    }

    // A retention typed with a point or a comma is the same in every locale.
    void retentionWithPointOrComma_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("typed");
        for (const char *loc : {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"}) {
            QTest::addRow("%s point", loc) << QByteArray(loc) << "72.5";
            QTest::addRow("%s comma", loc) << QByteArray(loc) << "72,5";
        }
    }
    void retentionWithPointOrComma()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, typed);
        NORVENA_IN_LOCALE(locale.constData());
        Window f;
        f.go(3);
        auto *editor = f.c<QLineEdit>("txtEdit2");
        f.enter(f.grid("sgrMeh"), 0, 1, editor, typed);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        QCOMPARE(productfx::productField(f.t, 3, "Потери1").toDouble(), 72.5);
    }
    void badRetentionLosesNothing()
    {
        QFETCH(QString, typed);
        Window f;
        f.go(3);
        auto *editor = f.c<QLineEdit>("txtEdit2");
        f.enter(f.grid("sgrMeh"), 0, 1, editor, typed);
        QCOMPARE(f.t.dialogs.texts(), QStringList{products::badRetentionText(typed)});
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Механическая обработка"));
        QVERIFY(editor->isVisible());
        QCOMPARE(productfx::productField(f.t, 3, "Потери1").toDouble(), 80.0);
    }
};

class ProductPickerTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void searchHelpers()
    {
        const QStringList names = {"Картофель", "Лук репчатый", "Огурцы свежие", "[без имени]"};
        QCOMPARE(products::findEntry(names, "ук", 0), 1);
        QCOMPARE(products::findEntry(names, "ОГУ", 0), 2);
        QCOMPARE(products::findEntry(names, "без", 0), 3);
        QCOMPARE(products::findEntry(names, "ф", 2), -1);
        QCOMPARE(products::findEntry(names, "ф", 3, -1), 0);
        products::SearchText s;
        s.append(QChar(u'о'));
        s.append(QChar(u'г'));
        QCOMPARE(s.text(), QStringLiteral("Ог"));
        QVERIFY(s.backspace());
        QVERIFY(s.backspace());
        QVERIFY(!s.backspace());
    }

    void listsFullNames()
    {
        Window f;
        QTest::mouseClick(f.c<QPushButton>("cmdSpis"), Qt::LeftButton);
        products::cboProd *picker = f.w->picker();
        QVERIFY(picker);
        QCOMPARE(picker->list()->toolTip(), QStringLiteral("Список продуктов, имеющихся в системе"));
        QCOMPARE(picker->entryCount(), 4);
        QCOMPARE(picker->list()->model()->index(3, 0).data().toString(), QStringLiteral("[без имени]"));
        QCOMPARE(picker->list()->model()->index(1, 0).data().toString(), QStringLiteral("Лук репчатый"));
        picker->close();
    }

    // Typing finds the first entry that contains the text in any case; Enter shows it.
    void typeAheadAndEnter()
    {
        Window f;
        f.go(3);
        QTest::mouseClick(f.c<QPushButton>("cmdSpis"), Qt::LeftButton);
        QPointer<products::cboProd> picker = f.w->picker();
        QListView *list = picker->list();
        productfx::type(list, "у");
        QCOMPARE(picker->searchText(), QStringLiteral("У"));
        QCOMPARE(picker->currentEntry(), 1); // "Лук репчатый" contains "у"
        productfx::type(list, "р");
        QCOMPARE(picker->currentEntry(), 2); // searched again from the top: "Огурцы"
        QCOMPARE(picker->buffer()->text(), QStringLiteral("Ур"));
        QTest::keyClick(list, Qt::Key_Backspace);
        QCOMPARE(picker->searchText(), QStringLiteral("У"));
        QCOMPARE(picker->currentEntry(), 1);
        QTest::keyClick(list, Qt::Key_Down); // the next entry holding "у" is "Огурцы"
        QCOMPARE(picker->currentEntry(), 2);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(f.w->currentCode(), 3);
        QCOMPARE(f.c<QLineEdit>("txtFN")->text(), QStringLiteral("Огурцы свежие"));
    }

    void findsTheNamelessOne()
    {
        Window f;
        QTest::mouseClick(f.c<QPushButton>("cmdSpis"), Qt::LeftButton);
        QPointer<products::cboProd> picker = f.w->picker();
        productfx::type(picker->list(), "[без");
        QCOMPARE(picker->currentEntry(), 3);
        QTest::keyClick(picker->list(), Qt::Key_Return);
        QCOMPARE(f.w->currentCode(), 4);
        QVERIFY(!f.c<QPushButton>("cmdEnd")->isEnabled());
    }

    // Esc with an empty search shows the first product, not the one shown before.
    void escapeShowsTheFirst()
    {
        Window f;
        f.go(3);
        QTest::mouseClick(f.c<QPushButton>("cmdSpis"), Qt::LeftButton);
        QPointer<products::cboProd> picker = f.w->picker();
        productfx::type(picker->list(), "ог");
        QTest::keyClick(picker->list(), Qt::Key_Escape); // clears the search only
        QVERIFY(picker);
        QCOMPARE(picker->searchText(), QString());
        QTest::keyClick(picker->list(), Qt::Key_Escape);
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(f.w->currentCode(), 1);
    }

    // Leaving the picker (a click outside closes it) shows the highlighted entry.
    void leavingShowsTheHighlighted()
    {
        Window f;
        QTest::mouseClick(f.c<QPushButton>("cmdSpis"), Qt::LeftButton);
        QPointer<products::cboProd> picker = f.w->picker();
        picker->setCurrentEntry(1);
        picker->close();
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(f.w->currentCode(), 2);
        QVERIFY(f.c<QPushButton>("cmdFirst")->isEnabled());
    }

    void doubleClickChooses()
    {
        Window f;
        QTest::mouseClick(f.c<QPushButton>("cmdSpis"), Qt::LeftButton);
        QPointer<products::cboProd> picker = f.w->picker();
        QVERIFY(QTest::qWaitForWindowExposed(picker.data()));
        QListView *list = picker->list();
        const QRect r = list->visualRect(list->model()->index(2, 0));
        QVERIFY(r.isValid());
        emit list->doubleClicked(list->model()->index(2, 0));
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(f.w->currentCode(), 3);
    }
};

// The picker's names over more products than one block: read as asked for, in cursor order, found by
// the search anywhere in the list, and reading them leaves the cursor where it stood.
class ProductNamesTest : public QObject {
    Q_OBJECT
private slots:
    void namesBeyondTheFirstBlock()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(2, QStringLiteral("INSERT INTO dt010 (Код, Имя, Имя2) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                                 "SELECT n + 1 FROM c WHERE n < 1000) SELECT 2000 - n, 'П' || n, "
                                 "CASE WHEN n % 100 = 0 THEN NULL ELSE 'Продукт номер ' || n END FROM c"));
        products::ProductNames names(t.ctx);
        QCOMPARE(names.count(), 1000);
        QCOMPARE(names.at(0), QStringLiteral("Продукт номер 1"));
        QCOMPARE(names.at(777), QStringLiteral("Продукт номер 778"));
        QCOMPARE(names.at(799), QStringLiteral("[без имени]"));
        QCOMPARE(names.at(999), QStringLiteral("[без имени]"));
        QCOMPARE(names.find(QStringLiteral("НОМЕР 9"), 0), 8);
        QCOMPARE(names.find(QStringLiteral("номер 95"), 100), 949);
        QCOMPARE(names.find(QStringLiteral("номер 5"), 600, -1), 598);
        QCOMPARE(names.find(QStringLiteral("[без"), 0), 99);
        QCOMPARE(names.find(QStringLiteral("нет такого"), 0), -1);
        // The cursor stands on the first product after all that reading.
        t.ctx.registry.BD_Select(QStringLiteral("2"));
        QCOMPARE(t.ctx.registry.BD_Position(), 1);
        QCOMPARE(t.ctx.registry.BD_Field(QStringLiteral("Код")).toInt(), 1999);
        products::ProductNamesModel model(t.ctx);
        QCOMPARE(model.rowCount(), 1000);
        QCOMPARE(model.index(500, 0).data().toString(), QStringLiteral("Продукт номер 501"));
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    // Typing right after opening finds an entry far down the list and shows it in the list.
    void searchShowsAnEntryFarDown()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(2, QStringLiteral("INSERT INTO dt010 (Код, Имя, Имя2) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                                 "SELECT n + 1 FROM c WHERE n < 5000) SELECT n, 'П' || n, 'Продукт ' || n FROM c"));
        products::ProductCursor cursor(t.ctx);
        cursor.open();
        int shown = 0;
        QPointer<products::cboProd> picker = new products::cboProd(t.ctx, cursor, [&] { ++shown; });
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.data()));
        QCOMPARE(picker->entryCount(), 5000);
        productfx::type(picker->list(), "4999");
        QCOMPARE(picker->currentEntry(), 4998);
        const QRect r = picker->list()->visualRect(picker->list()->currentIndex());
        QVERIFY(r.isValid());
        QVERIFY(picker->list()->viewport()->rect().intersects(r));
        QTest::keyClick(picker->list(), Qt::Key_Return);
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(shown, 1);
        QCOMPARE(cursor.current()->code, 4999);
    }
};

NORVENA_TEST(PriceListTest)
NORVENA_SERVER_TEST(PriceListTest)
NORVENA_TEST(MarkupRulesTest)
NORVENA_SERVER_TEST(MarkupRulesTest)
NORVENA_TEST(ProcessingVariantsTest)
NORVENA_SERVER_TEST(ProcessingVariantsTest)
NORVENA_TEST(ProductPickerTest)
NORVENA_TEST(ProductNamesTest)
#include "test_product_grids.moc"
