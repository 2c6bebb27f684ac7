// The product picker: its names read block by block, the search as the user types, and what closing it shows.
#include "product_window_fixture.h"
#include "products/product_picker.h"
#include "products/product_picker_window.h"
#include "test_runner.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTest>

using productfx::column;
using products::ProductWindow;
using Window = productfx::ProductWindow;

class ProductPickerTest : public QObject {
    Q_OBJECT
private slots:
    void searchHelpers()
    {
        // The third argument of findEntry is the entry to start at and the fourth the step. Case
        // is ignored, so "ОГУ" finds "Огурцы свежие".
        const QStringList names = {"Картофель", "Лук репчатый", "Огурцы свежие", "[без имени]"};
        QCOMPARE(products::findEntry(names, "ук", 0), 1);
        QCOMPARE(products::findEntry(names, "ОГУ", 0), 2);
        QCOMPARE(products::findEntry(names, "без", 0), 3);
        // The search does not wrap round: "ф" occurs only in entry 0, so going forward from 2
        // gives -1, while going back from 3 passes 2 and 1 and reaches 0.
        QCOMPARE(products::findEntry(names, "ф", 2), -1);
        QCOMPARE(products::findEntry(names, "ф", 3, -1), 0);
        products::SearchText s;
        // The first letter typed is stored as a capital and the next one as typed, so "о" and "г"
        // give "Ог". backspace() returns true while there is a letter to remove and false once the
        // text is empty.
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
        products::ProductPickerWindow *picker = f.w->picker();
        QVERIFY(picker);
        QCOMPARE(picker->list()->toolTip(), QStringLiteral("Список продуктов, имеющихся в системе"));
        QCOMPARE(picker->entryCount(), 4);
        QCOMPARE(picker->list()->model()->index(1, 0).data().toString(), QStringLiteral("Лук репчатый"));
        picker->close();
    }

    // A product without a full name is listed by its short name (Говядина, as Зелень or Майонез of the demo
    // kitchen); one with neither name as "[без имени]".
    void listsShortNamesWhereThereIsNoFullName()
    {
        Window f(false);
        f.t.exec(2, "INSERT INTO dt010 (Код, Имя, Имя2, Out) VALUES (1, 'Зелень', NULL, 74), (2, 'Майонез', '', 100), "
                    "(3, NULL, NULL, 100), (4, 'Фарш', 'Фарш говяжий', 100), (5, '  ', '   ', 100)");
        f.t.dialogs.clear();
        QTest::mouseClick(f.c<QPushButton>("cmdSpis"), Qt::LeftButton);
        products::ProductPickerWindow *picker = f.w->picker();
        QVERIFY(picker);
        QStringList names;
        for (int i = 0; i < picker->entryCount(); ++i)
            names << picker->list()->model()->index(i, 0).data().toString();
        QCOMPARE(names, (QStringList{"Зелень", "Майонез", "[без имени]", "Фарш говяжий", "[без имени]"}));
        picker->close();
    }

    // Typing finds the first entry that contains the text in any case; Enter shows it.
    void typeAheadAndEnter()
    {
        Window f;
        f.go(3);
        QTest::mouseClick(f.c<QPushButton>("cmdSpis"), Qt::LeftButton);
        QPointer<products::ProductPickerWindow> picker = f.w->picker();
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
        f.t.exec(2, "UPDATE dt010 SET Имя = NULL WHERE Код = 4");
        QTest::mouseClick(f.c<QPushButton>("cmdSpis"), Qt::LeftButton);
        QPointer<products::ProductPickerWindow> picker = f.w->picker();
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
        QPointer<products::ProductPickerWindow> picker = f.w->picker();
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
        QPointer<products::ProductPickerWindow> picker = f.w->picker();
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
        QPointer<products::ProductPickerWindow> picker = f.w->picker();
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
                                 "SELECT n + 1 FROM c WHERE n < 1000) SELECT 2000 - n, "
                                 "CASE WHEN n % 200 = 0 THEN NULL ELSE 'П' || n END, "
                                 "CASE WHEN n % 100 = 0 THEN NULL ELSE 'Продукт номер ' || n END FROM c"));
        products::ProductNames names(t.ctx);
        QCOMPARE(names.count(), 1000);
        QCOMPARE(names.at(0), QStringLiteral("Продукт номер 1"));
        QCOMPARE(names.at(777), QStringLiteral("Продукт номер 778"));
        QCOMPARE(names.at(99), QStringLiteral("П100")); // no full name: the short name
        QCOMPARE(names.at(799), QStringLiteral("[без имени]"));
        QCOMPARE(names.at(999), QStringLiteral("[без имени]"));
        QCOMPARE(names.find(QStringLiteral("НОМЕР 9"), 0), 8);
        QCOMPARE(names.find(QStringLiteral("номер 95"), 100), 949);
        QCOMPARE(names.find(QStringLiteral("номер 5"), 600, -1), 598);
        QCOMPARE(names.find(QStringLiteral("[без"), 0), 199);
        QCOMPARE(names.find(QStringLiteral("нет такого"), 0), -1);
        products::ProductNamesModel model(t.ctx);
        QCOMPARE(model.rowCount(), 1000);
        QCOMPARE(model.index(500, 0).data().toString(), QStringLiteral("Продукт номер 501"));
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    // Names read far down the list move no product into the card: the picker left with Esc shows the
    // first product, and leaving it shows the one highlighted.
    void readingFarDownMovesNoProduct()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(2, QStringLiteral("INSERT INTO dt010 (Код, Имя, Имя2) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                                 "SELECT n + 1 FROM c WHERE n < 1000) SELECT 2000 - n, 'П' || n, "
                                 "'Продукт номер ' || n FROM c"));
        products::ProductCursor cursor(t.ctx);
        cursor.open();
        cursor.goTo(5);
        QPointer<products::ProductPickerWindow> picker = new products::ProductPickerWindow(t.ctx, cursor, [] {});
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.data()));
        productfx::type(picker->list(), "номер 950");
        QCOMPARE(picker->currentEntry(), 949);
        QTest::keyClick(picker->list(), Qt::Key_Escape); // clears the search
        QTest::keyClick(picker->list(), Qt::Key_Escape);
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(cursor.current()->code, 1999);
        QCOMPARE(cursor.current()->fullName, QStringLiteral("Продукт номер 1"));

        picker = new products::ProductPickerWindow(t.ctx, cursor, [] {});
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.data()));
        productfx::type(picker->list(), "номер 700");
        QCOMPARE(picker->currentEntry(), 699);
        picker->setCurrentEntry(2);
        picker->close();
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(cursor.current()->code, 1997);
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
        QPointer<products::ProductPickerWindow> picker =
            new products::ProductPickerWindow(t.ctx, cursor, [&] { ++shown; });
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

// The moc include below has to follow both classes, because they are defined in this .cpp file and
// the generated code needs their full definitions.
NORVENA_TEST(ProductPickerTest)
NORVENA_SERVER_TEST(ProductPickerTest)
NORVENA_TEST(ProductNamesTest)
NORVENA_SERVER_TEST(ProductNamesTest)
#include "test_product_picker.moc"
