// The names of the product card as the user types them: Enter and Ctrl+S store them as «#» does, Esc leaves a
// new product, and names not stored are never dropped without «Сохранить изменения?» on «>» or Ctrl+F4.
#include "product_window_fixture.h"
#include "products/product_window.h"
#include "startup/main_window.h"
#include "test_runner.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using Window = productfx::ProductWindow;
using products::ProductWindow;

namespace {

// The product window as the main window shows it, over the small product base; the card on Лук.
struct InMainWindow {
    testing::TestContext t;
    std::unique_ptr<startup::MainWindow> main;
    QPointer<QMdiSubWindow> sub;
    ProductWindow *w = nullptr;

    InMainWindow()
    {
        t.openDatabases();
        productfx::fill(t);
        main = std::make_unique<startup::MainWindow>(t.ctx);
        main->resize(1400, 1000);
        main->registerWindow("frmProdNew",
                             [](startup::AppContext &ctx, startup::MainWindow &) { return new ProductWindow(ctx); });
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get()))
            qWarning("main window not shown");
        sub = main->showWindow("frmProdNew");
        w = static_cast<ProductWindow *>(sub->widget());
        QTest::mouseClick(testing::control<QPushButton>(*w, "cmdForw"), Qt::LeftButton);
    }
    QLineEdit *box(const char *name) { return testing::control<QLineEdit>(*w, name); }
};

QString storedName(testing::TestContext &t, int code, const char *column)
{
    return productfx::productField(t, code, QString::fromUtf8(column)).toString();
}

} // namespace

class ProductCardNamesTest : public QObject {
    Q_OBJECT
private slots:
    // Enter in either name box, or Ctrl+S anywhere in the window, stores the names as «#» does.
    void enterAndCtrlSStore_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("ctrlS");
        QTest::newRow("Enter in the full name") << "txtFN" << false;
        QTest::newRow("Enter in the short name") << "txtSN" << false;
        QTest::newRow("Ctrl+S") << "txtFN" << true;
    }
    void enterAndCtrlSStore()
    {
        QFETCH(QString, box);
        QFETCH(bool, ctrlS);
        Window f;
        f.go(2);
        auto *edit = f.w->findChild<QLineEdit *>(box);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        productfx::type(edit, QStringLiteral(" молодой"));
        QVERIFY(f.b("cmdUpdate")->isEnabled());
        if (ctrlS)
            QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
        else
            QTest::keyClick(edit, Qt::Key_Return);
        const bool full = box == QLatin1String("txtFN");
        QCOMPARE(storedName(f.t, 2, "Имя2"),
                 full ? QStringLiteral("Лук репчатый молодой") : QStringLiteral("Лук репчатый"));
        QCOMPARE(storedName(f.t, 2, "Имя"), full ? QStringLiteral("Лук") : QStringLiteral("Лук молодой"));
        QVERIFY(!f.b("cmdUpdate")->isEnabled());
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        // Stored: moving on asks nothing.
        f.click("cmdForw");
        QCOMPARE(f.w->currentCode(), 3);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    // «+», a name typed, Enter: the new product is stored and shown.
    void enterStoresANewProduct()
    {
        Window f;
        f.click("cmdAdd");
        productfx::type(f.c<QLineEdit>("txtFN"), QStringLiteral("Соль поваренная"));
        QTest::keyClick(f.c<QLineEdit>("txtFN"), Qt::Key_Return);
        QCOMPARE(f.w->currentCode(), 5);
        QCOMPARE(storedName(f.t, 5, "Имя2"), QStringLiteral("Соль поваренная"));
        QVERIFY(!f.w->newProductMode());
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    // Esc after «+» leaves the new product: the card shows the product it showed before, nothing is stored
    // and nothing is asked.
    void escapeCancelsANewProduct()
    {
        Window f;
        f.go(3);
        f.click("cmdAdd");
        auto *fn = f.c<QLineEdit>("txtFN");
        QVERIFY(fn->hasFocus());
        productfx::type(fn, QStringLiteral("Черновик"));
        QTest::keyClick(fn, Qt::Key_Escape);
        QVERIFY(!f.w->newProductMode());
        QCOMPARE(f.w->currentCode(), 3);
        QCOMPARE(f.fullName(), QStringLiteral("Огурцы свежие"));
        QVERIFY(f.b("cmdDel")->isEnabled());
        QVERIFY(!f.b("cmdUpdate")->isEnabled());
        QVERIFY(f.grid("sgrPrice")->isEnabled());
        QCOMPARE(productfx::value(f.t, 2, "SELECT COUNT(*) FROM dt010").toInt(), 4);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        // Esc in the card of a product shown does nothing.
        QTest::keyClick(fn, Qt::Key_Escape);
        QCOMPARE(f.w->currentCode(), 3);
    }

    // A name edited and not stored, then «>» clicked or Ctrl+F4 pressed: «Сохранить изменения?». «Да» stores
    // and goes on, «Нет» drops the edit and goes on, «Отмена» stays with the edit.
    void unsavedNamesAreAskedAbout_data()
    {
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("left");
        const int yes = int(platform::Button::Yes), no = int(platform::Button::No),
                  cancel = int(platform::Button::Cancel);
        QTest::newRow(">: Да") << false << yes << "Лук зеленый" << true;
        QTest::newRow(">: Нет") << false << no << "Лук" << true;
        QTest::newRow(">: Отмена") << false << cancel << "Лук" << false;
        QTest::newRow("Ctrl+F4: Да") << true << yes << "Лук зеленый" << true;
        QTest::newRow("Ctrl+F4: Нет") << true << no << "Лук" << true;
        QTest::newRow("Ctrl+F4: Отмена") << true << cancel << "Лук" << false;
    }
    void unsavedNamesAreAskedAbout()
    {
        QFETCH(bool, close);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(bool, left);
        InMainWindow m;
        QCOMPARE(m.w->currentCode(), 2);
        QLineEdit *sn = m.box("txtSN");
        sn->setFocus();
        sn->selectAll();
        productfx::type(sn, QStringLiteral("Лук зеленый"));
        m.t.dialogs.answers.enqueue(platform::Button(answer));
        if (close)
            QTest::keyClick(sn, Qt::Key_F4, Qt::ControlModifier);
        else
            QTest::mouseClick(testing::control<QPushButton>(*m.w, "cmdForw"), Qt::LeftButton);
        QCOMPARE(m.t.dialogs.texts(), QStringList{"Сохранить изменения?"});
        QCOMPARE(m.t.dialogs.last().title, QStringLiteral("Продукты"));
        QCOMPARE(m.t.dialogs.last().icon, platform::Icon::Question);
        QCOMPARE(m.t.dialogs.last().buttons, platform::Buttons::YesNoCancel);
        QCOMPARE(storedName(m.t, 2, "Имя"), stored);
        if (close) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(m.main->loadedWindow("frmProdNew") == nullptr, left);
        } else {
            QCOMPARE(m.w->currentCode(), left ? 3 : 2);
        }
        if (!left) {
            QCOMPARE(sn->text(), QStringLiteral("Лук зеленый"));
            QVERIFY(testing::control<QPushButton>(*m.w, "cmdUpdate")->isEnabled());
        }
    }

    // Names left as they were (or changed back) ask nothing.
    void unchangedNamesAskNothing()
    {
        Window f;
        f.go(2);
        auto *sn = f.c<QLineEdit>("txtSN");
        sn->setFocus();
        QTest::keyClick(sn, Qt::Key_End);
        productfx::type(sn, QStringLiteral("к"));
        QTest::keyClick(sn, Qt::Key_Backspace);
        QVERIFY(f.b("cmdUpdate")->isEnabled());
        f.click("cmdForw");
        QCOMPARE(f.w->currentCode(), 3);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(ProductCardNamesTest)
NORVENA_SERVER_TEST(ProductCardNamesTest)
#include "test_product_card_names.moc"
