/*
 * Drives the product card through its buttons, name boxes, grids and popup menu, then reads the
 * outcome back from the window, the databases, the settings and the recorded dialogs. The Window
 * fixture opens the card on the first of four products, while Window f(false) starts with an empty
 * table; tests that need a single product or stored settings prepare their own TestContext before
 * building the window. Questions are answered from a queue, so an answer must be enqueued before
 * the click that asks. Comparing the whole of dialogs.texts() also proves that no other message
 * appeared.
 */
#include "platform/twips.h"
#include "product_fixture.h"
#include "product_window_fixture.h"
#include "products/product_card.h"
#include "products/product_picker_window.h"
#include "products/product_window.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using productfx::cell;
using productfx::column;
using productfx::rows;
using products::ProductGridView;
using products::ProductWindow;
using testing::control;
using Window = productfx::ProductWindow;

// The expected codes rest on the fixture's order: 1 Картофель (seasonal), 2 Лук, 3 Огурцы, 4
// Говядина (no full name). The counts of 4 products and 7 price rows compared below are the
// fixture's as well, and show that nothing was added or lost.
class ProductCardTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAsDesigned()
    {
        Window f;
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Продукты"));
        QCOMPARE(f.b("cmdSpis")->text(), QStringLiteral("..."));
        QCOMPARE(f.b("cmdSpis")->toolTip(), QStringLiteral("Поиск продуктов"));
        QCOMPARE(f.b("cmdUpdate")->toolTip(), QStringLiteral("запомнить введенные изменения"));
        auto *lblFN = f.c<QLabel>("lblFN");
        QCOMPARE(lblFN->text(), QStringLiteral("Продукт (&полное наименование)"));
        // The & in a label's text gives it an Alt shortcut that moves the focus to the buddy, so
        // the shortcut works only if the buddy is set.
        QCOMPARE(lblFN->buddy(), f.c<QLineEdit>("txtFN"));
        QCOMPARE(f.c<QLabel>("lblNac")->buddy(), f.c<ProductGridView>("sgrNac"));
        QCOMPARE(f.c<QCheckBox>("chkSez")->text(), QStringLiteral("Се&зонный продукт"));
        auto *price = f.c<ProductGridView>("sgrPrice");
        QCOMPARE(price->model()->columnCount(), 8);
        QCOMPARE(productfx::columnKey(price, 7), QStringLiteral("edi01"));
        // Columns 5 and 6 are hidden but stay in the model, so the column after them keeps index
        // 7.
        QVERIFY(price->isColumnHidden(5));
        QVERIFY(price->isColumnHidden(6));
        // The design's 200 twips are narrower than the heading and the suppliers' names.
        QVERIFY(price->columnWidth(0) >= price->horizontalHeader()->fontMetrics().horizontalAdvance("Поставщик"));
        for (int r = 0; r < rows(price); ++r)
            QVERIFY(price->columnWidth(0) > price->fontMetrics().horizontalAdvance(cell(price, r, 0)));
        // This is the heading when no setting says otherwise; with boolProcUseInBase saved as
        // False the same column is headed «Выход, г».
        QCOMPARE(productfx::heading(f.c<ProductGridView>("sgrMeh"), 1), QStringLiteral("Сохранность"));
        for (const char *editor : {"txtEditPrice", "txtEdit", "txtEdit2"})
            QVERIFY(!f.c<QLineEdit>(editor)->isVisible());
        // The label is hidden, yet its text still carries the code of the product shown.
        QVERIFY(!f.c<QLabel>("lblCodeActProd")->isVisible());
        QCOMPARE(f.c<QLabel>("lblCodeActProd")->text(), QStringLiteral("1"));
        QCOMPARE(productfx::items(f.w->formPopup()),
                 (QStringList{"&Список", "В &начало", "&Предыдущий", "С&ледующий", "В &конец", "-", "&Добавить...",
                              "&Удалить", "-", "&Запомнить"}));
        QCOMPARE(productfx::item(f.w->formPopup(), "В &начало")->statusTip(),
                 QStringLiteral("к первому продукту базы"));
    }

    // At the first product "<<" and "<" are disabled, at the last ">>" and ">".
    void navigationEnabledStates()
    {
        Window f;
        QCOMPARE(f.fullName(), QStringLiteral("Картофель продовольственный"));
        QVERIFY(!f.b("cmdFirst")->isEnabled());
        QVERIFY(!f.b("cmdBack")->isEnabled());
        QVERIFY(f.b("cmdForw")->isEnabled());
        QVERIFY(f.b("cmdEnd")->isEnabled());
        // The menu items must follow the same states as the buttons, here at the first product and
        // below at the last.
        QVERIFY(!productfx::item(f.w->formPopup(), "В &начало")->isEnabled());
        f.click("cmdForw");
        QCOMPARE(f.fullName(), QStringLiteral("Лук репчатый"));
        QVERIFY(f.b("cmdFirst")->isEnabled() && f.b("cmdBack")->isEnabled());
        f.click("cmdEnd");
        QCOMPARE(f.c<QLineEdit>("txtSN")->text(), QStringLiteral("Говядина"));
        QCOMPARE(f.fullName(), QString()); // a null full name shows as empty
        QVERIFY(!f.b("cmdForw")->isEnabled());
        QVERIFY(!f.b("cmdEnd")->isEnabled());
        QVERIFY(!productfx::item(f.w->formPopup(), "В &конец")->isEnabled());
        f.click("cmdBack");
        QCOMPARE(f.fullName(), QStringLiteral("Огурцы свежие"));
        // The menu makes the same move as the button would: from product 3 straight to product 1.
        productfx::choose(f.w->formPopup(), "В &начало");
        QCOMPARE(f.w->currentCode(), 1);
    }

    // A single product is both the first and the last, so the rules for both ends apply at once,
    // while deleting it stays possible. Its code 7 shows that the position in the table decides
    // and not the number.
    void oneProductDisablesAllFour()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(2, "INSERT INTO dt010 (Код, Имя, Имя2, Out) VALUES (7, 'Соль', 'Соль поваренная', 100)");
        ProductWindow w(t.ctx);
        for (const char *name : {"cmdFirst", "cmdBack", "cmdForw", "cmdEnd"})
            QVERIFY2(!control<QPushButton>(w, name)->isEnabled(), name);
        QVERIFY(control<QPushButton>(w, "cmdDel")->isEnabled());
    }

    // An empty table is reported once on opening. The card then shows code 0, an empty name and no
    // processing rows, not even the standard one.
    void emptyTableReportsNoProduct()
    {
        Window f(false);
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Продукт не обнаружен"});
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(f.fullName(), QString());
        QCOMPARE(f.w->currentCode(), 0);
        QCOMPARE(rows(f.c<ProductGridView>("sgrMeh")), 0);
    }

    // "+", names typed, "#": the next free code, Out 100, the standard processing, no prices; it is current.
    void addProduct()
    {
        Window f;
        f.click("cmdAdd");
        // The new product has no stored row yet, so deleting, prices and the seasonal flag are
        // disabled until it is stored. «#» is enabled even before a name is typed.
        QVERIFY(!f.b("cmdDel")->isEnabled());
        QVERIFY(f.b("cmdUpdate")->isEnabled());
        QVERIFY(!f.c<ProductGridView>("sgrPrice")->isEnabled());
        QVERIFY(!f.c<QCheckBox>("chkSez")->isEnabled());
        QVERIFY(f.c<QLineEdit>("txtFN")->hasFocus());
        QCOMPARE(f.fullName(), QString());
        productfx::type(f.c<QLineEdit>("txtFN"), QStringLiteral("Соль поваренная"));
        productfx::type(f.c<QLineEdit>("txtSN"), QStringLiteral("Соль"));
        f.click("cmdUpdate");
        // Codes 1 to 4 are taken, so the next free one is 5.
        QCOMPARE(f.w->currentCode(), 5);
        QCOMPARE(productfx::productField(f.t, 5, "Имя2").toString(), QStringLiteral("Соль поваренная"));
        QCOMPARE(productfx::productField(f.t, 5, "Имя").toString(), QStringLiteral("Соль"));
        QCOMPARE(productfx::productField(f.t, 5, "Out").toDouble(), 100.0);
        auto *meh = f.c<ProductGridView>("sgrMeh");
        QCOMPARE(column(meh, 0), QStringList{"(стандартн.)"});
        QCOMPARE(column(meh, 1), QStringList{"100,00"});
        QCOMPARE(rows(f.c<ProductGridView>("sgrPrice")), 0);
        QVERIFY(f.b("cmdDel")->isEnabled());
        QVERIFY(!f.b("cmdUpdate")->isEnabled());
        QVERIFY(!f.b("cmdForw")->isEnabled()); // the new product is the last
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    // With no row to count from, the code is 1, and Out still starts at 100. One name is enough:
    // the short name was not typed and stays empty.
    void firstProductOfAnEmptyTableGetsCodeOne()
    {
        Window f(false);
        f.t.dialogs.clear();
        f.click("cmdAdd");
        productfx::type(f.c<QLineEdit>("txtFN"), QStringLiteral("Мука пшеничная"));
        f.click("cmdUpdate");
        QCOMPARE(f.w->currentCode(), 1);
        QCOMPARE(productfx::productField(f.t, 1, "Out").toDouble(), 100.0);
        QVERIFY(productfx::productField(f.t, 1, "Имя").toString().isEmpty());
    }

    // A full name of spaces counts as empty, and the short name is empty too, so the product is
    // refused and the table keeps its four rows.
    void emptyNamesAreRefused()
    {
        Window f;
        f.click("cmdAdd");
        productfx::type(f.c<QLineEdit>("txtFN"), QStringLiteral("   "));
        f.click("cmdUpdate");
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Введите наименование продукта: полное или сокращенное"});
        QCOMPARE(f.t.dialogs.last().title, QStringLiteral("Продукты"));
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Warning);
        QCOMPARE(productfx::value(f.t, 2, "SELECT COUNT(*) FROM dt010").toInt(), 4);
        QVERIFY(f.w->newProductMode()); // still a new product, ready for a name
    }

    // A change of a name enables "#"; "#" stores both names into the product shown.
    void renameStoredWithHash()
    {
        Window f;
        f.click("cmdForw");
        QVERIFY(!f.b("cmdUpdate")->isEnabled());
        auto *fn = f.c<QLineEdit>("txtFN");
        fn->setFocus();
        // End puts the cursor behind the stored name, so the typed text is appended to it.
        QTest::keyClick(fn, Qt::Key_End);
        productfx::type(fn, QStringLiteral(" сушеный"));
        QVERIFY(f.b("cmdUpdate")->isEnabled());
        QVERIFY(productfx::item(f.w->formPopup(), "&Запомнить")->isEnabled());
        // Typing enables «#» but writes nothing: the table holds the old name until the button is
        // clicked.
        QCOMPARE(productfx::productField(f.t, 2, "Имя2").toString(), QStringLiteral("Лук репчатый"));
        // Clicking in a grid first does not change which product gets the names.
        QTest::mouseClick(f.c<ProductGridView>("sgrPrice")->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        f.click("cmdUpdate");
        QCOMPARE(productfx::productField(f.t, 2, "Имя2").toString(), QStringLiteral("Лук репчатый сушеный"));
        QVERIFY(!f.b("cmdUpdate")->isEnabled());
    }

    // Someone else moves connection 2's cursor (the menu does): the card still writes to the product shown.
    void actionsFollowTheProductShown()
    {
        Window f;
        f.click("cmdForw");
        // This leaves the shared connection 2 on product 4. A card that relied on that cursor
        // would rename Говядина, and «>» would start from the last product. Instead product 2 must
        // get the name and the move must end at 3.
        f.t.ctx.registry.select("2");
        f.t.ctx.registry.query("SELECT * FROM dt010 WHERE Код = 4");
        auto *sn = f.c<QLineEdit>("txtSN");
        sn->setFocus();
        sn->selectAll();
        productfx::type(sn, QStringLiteral("Лук зеленый"));
        f.click("cmdUpdate");
        QCOMPARE(productfx::productField(f.t, 2, "Имя").toString(), QStringLiteral("Лук зеленый"));
        QCOMPARE(productfx::productField(f.t, 4, "Имя").toString(), QStringLiteral("Говядина"));
        f.click("cmdForw");
        QCOMPARE(f.w->currentCode(), 3);
    }

    void seasonalFlag()
    {
        Window f;
        f.click("cmdForw");
        auto *chk = f.c<QCheckBox>("chkSez");
        QVERIFY(!chk->isChecked());
        // The click itself stores the flag in l72, without «#», and the same grid changes from the
        // one standard row to twelve months. The second click takes both back.
        QTest::mouseClick(chk, Qt::LeftButton);
        QCOMPARE(productfx::productField(f.t, 2, "l72").toInt(), 1);
        auto *meh = f.c<ProductGridView>("sgrMeh");
        QCOMPARE(rows(meh), 12);
        QCOMPARE(cell(meh, 0, 0), QStringLiteral("январь"));
        QCOMPARE(cell(meh, 11, 0), QStringLiteral("декабрь"));
        QCOMPARE(cell(meh, 0, 1), QString()); // no monthly values stored yet
        QTest::mouseClick(chk, Qt::LeftButton);
        QCOMPARE(productfx::productField(f.t, 2, "l72").toInt(), 0);
        QCOMPARE(column(meh, 0), QStringList{"(стандартн.)"});
        f.click("cmdFirst");
        QVERIFY(chk->isChecked());
        // Product 1 has monthly values stored, so they appear where product 2 showed blanks: row 2
        // is March with 63,00.
        QCOMPARE(cell(meh, 2, 1), QStringLiteral("63,00"));
    }

    void deleteAsksAndShowsTheNeighbour_data()
    {
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("shownAfter");
        // The first number counts the «>» clicks from product 1. No click deletes 1 and shows 2;
        // two clicks reach 3, and deleting it shows 2; three reach 4, and deleting it shows 3.
        QTest::newRow("first shows the new first") << 0 << 2;
        QTest::newRow("middle shows the one before") << 2 << 2;
        QTest::newRow("last shows the one before") << 3 << 3;
    }
    void deleteAsksAndShowsTheNeighbour()
    {
        QFETCH(int, moves);
        QFETCH(int, shownAfter);
        Window f;
        for (int i = 0; i < moves; ++i)
            f.click("cmdForw");
        const int code = f.w->currentCode();
        // The name is read before the click, because the row is gone by the time the question's
        // text is compared.
        const QString name = productfx::productField(f.t, code, "Имя2").toString();
        f.t.dialogs.answers.enqueue(platform::Button::Yes);
        f.click("cmdDel");
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Удалить продукт - '" + name + "' ?"});
        QCOMPARE(f.t.dialogs.last().icon, platform::Icon::Question);
        QCOMPARE(f.t.dialogs.last().buttons, platform::Buttons::YesNo);
        // productField answers «<no row>» for a code that has no row, which tells a deleted
        // product from one whose name is merely empty.
        QCOMPARE(productfx::productField(f.t, code, "Имя").toString(), QStringLiteral("<no row>"));
        QCOMPARE(f.w->currentCode(), shownAfter);
        // Its prices stay.
        QCOMPARE(productfx::value(f.t, 1, "SELECT COUNT(*) FROM dt102").toInt(), 7);
    }

    // The answer «Нет» leaves both the four rows and the product shown as they were.
    void deleteAnsweredNoKeepsTheProduct()
    {
        Window f;
        f.t.dialogs.answers.enqueue(platform::Button::No);
        f.click("cmdDel");
        QCOMPARE(productfx::value(f.t, 2, "SELECT COUNT(*) FROM dt010").toInt(), 4);
        QCOMPARE(f.w->currentCode(), 1);
    }

    void deletingTheOnlyProductLeavesAnEmptyCard()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(2, "INSERT INTO dt010 (Код, Имя, Имя2, Out) VALUES (7, 'Соль', 'Соль поваренная', 100)");
        ProductWindow w(t.ctx);
        t.dialogs.answers.enqueue(platform::Button::Yes);
        QTest::mouseClick(control<QPushButton>(w, "cmdDel"), Qt::LeftButton);
        // The question about deleting is recorded first and this notice after it, so only the last
        // text is compared. The card ends in the same state as over a table that was empty from
        // the start.
        QCOMPARE(t.dialogs.texts().last(), QStringLiteral("Продукт не обнаружен"));
        QCOMPARE(control<QLineEdit>(w, "txtFN")->text(), QString());
        QCOMPARE(w.currentCode(), 0);
        QVERIFY(!control<QPushButton>(w, "cmdEnd")->isEnabled());
    }

    // A name typed for it is asked about first; «Нет» abandons it.
    void movingInNewProductModeAbandonsIt()
    {
        Window f;
        f.click("cmdAdd");
        productfx::type(f.c<QLineEdit>("txtFN"), QStringLiteral("Черновик"));
        f.t.dialogs.answers.enqueue(platform::Button::No);
        f.click("cmdForw");
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Сохранить изменения?"});
        QVERIFY(!f.w->newProductMode());
        // The move counts from product 1, which was shown before «+», so «>» lands on 2. The four
        // rows counted below show that the draft was not inserted.
        QCOMPARE(f.fullName(), QStringLiteral("Лук репчатый"));
        QVERIFY(f.c<ProductGridView>("sgrPrice")->isEnabled());
        QCOMPARE(productfx::value(f.t, 2, "SELECT COUNT(*) FROM dt010").toInt(), 4);
    }

    // The placement comes from "Продукты" and goes back there on every resize (of the child window in the
    // main window); widths likewise, in twips.
    void placementAndWidthsStored()
    {
        testing::TestContext t;
        t.openDatabases();
        productfx::fill(t);
        // These values must be saved before the window is shown, as the placement and the first
        // column width are taken from them.
        t.ctx.settings.save("Продукты", "Width", "18000");
        t.ctx.settings.save("Продукты", "Height", "9000");
        t.ctx.settings.save("Продукты", "ncl1", "3000");
        startup::MainWindow main(t.ctx);
        main.resize(1400, 1000);
        main.registerWindow("frmProdNew",
                            [](startup::AppContext &ctx, startup::MainWindow &) { return new ProductWindow(ctx); });
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiSubWindow *sub = main.showWindow("frmProdNew");
        // Pending layout and resize events have to run before the sizes are read.
        QCoreApplication::processEvents();
        auto &w = *static_cast<ProductWindow *>(sub->widget());
        QCOMPARE(sub->width(), platform::twipsToPixelsX(18000, sub));
        QCOMPARE(control<ProductGridView>(w, "sgrNac")->columnWidth(0), platform::twipsToPixelsX(3000, &w));
        QCOMPARE(t.ctx.settings.get("Продукты", "Width", ""), QStringLiteral("18000")); // nothing stored while placing
        // Twips are 1440 to the inch, so at 96 dpi a pixel is 15 of them: 16500 and 10500 are
        // exactly 1100 and 700 pixels and come back from the conversion unchanged.
        sub->resize(platform::twipsToPixelsX(16500, sub), platform::twipsToPixelsY(10500, sub));
        QCOMPARE(t.ctx.settings.get("Продукты", "Width", ""), QStringLiteral("16500"));
        QCOMPARE(t.ctx.settings.get("Продукты", "Height", ""), QStringLiteral("10500"));
        auto *price = control<ProductGridView>(w, "sgrPrice");
        // Header sections count from 0 and the settings' keys from 1, so section 2 is stored as
        // col3. Each grid has its own key prefix: col for prices, pcl for processing, ncl for
        // sgrNac.
        price->horizontalHeader()->resizeSection(2, 90);
        QCOMPARE(t.ctx.settings.get("Продукты", "col3", ""), QString::number(platform::pixelsToTwipsX(90, price)));
        auto *meh = control<ProductGridView>(w, "sgrMeh");
        meh->horizontalHeader()->resizeSection(0, 120);
        QCOMPARE(t.ctx.settings.get("Продукты", "pcl1", ""), QString::number(platform::pixelsToTwipsX(120, meh)));
        // The processing grid takes a third of the width beside the price list.
        QVERIFY(meh->x() > price->geometry().right());
        // One third beside two thirds means that twice this width should equal the price list's,
        // give or take a fifth of it. Beside a price list of 600 pixels the grid may be 240 to 360
        // wide.
        QVERIFY(qAbs(meh->width() * 2 - price->width()) <= price->width() / 5);
        auto *nac = control<ProductGridView>(w, "sgrNac");
        // Moving section 2 to the front turns the order 0, 1, 2 into 2, 0, 1. Each key names a
        // column by its original number and holds its new place, both counted from 1: column 3 is
        // now first and column 1 second.
        nac->horizontalHeader()->moveSection(2, 0);
        QCOMPARE(t.ctx.settings.get("Продукты", "sgrNacCol1Order", ""), QStringLiteral("2"));
        QCOMPARE(t.ctx.settings.get("Продукты", "sgrNacCol3Order", ""), QStringLiteral("1"));
    }
};

NORVENA_TEST(ProductCardTest)
NORVENA_SERVER_TEST(ProductCardTest)
#include "test_product_card.moc"
