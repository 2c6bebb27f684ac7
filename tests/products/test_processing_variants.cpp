// The product window's processing variants and monthly retentions: added, renamed, deleted, typed in any locale.
#include "locale_scope.h"
#include "product_window_fixture.h"
#include "products/processing_variants.h"
#include "test_runner.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using productfx::cell;
using productfx::column;
using productfx::rows;
using products::ProductWindow;
using Window = productfx::ProductWindow;

// Checks the sgrMeh grid against the dt010 fields behind it. A product without named variants
// shows one standard row whose retention is Out. Named variants keep name and retention in СписокN
// and ПотериN, where grid row r is slot r + 1, and a seasonal product shows months over ПотериN.
// Each test body builds its own data and window: product 1 is seasonal, 2 has the standard
// processing, 3 has named variants and 4 has four of them.
class ProcessingVariantsTest : public QObject {
    Q_OBJECT
private slots:
    // Standard processing -> two named variants; deleting one of them -> the standard processing again.
    void addAndDeleteAroundTheStandard()
    {
        Window f;
        f.go(2);
        auto *meh = f.grid("sgrMeh");
        QCOMPARE(column(meh, 0), QStringList{"(стандартн.)"});
        QCOMPARE(column(meh, 1), QStringList{"84,00"});
        // The first addition turns the standard row into a named one: its 84 stays in the first
        // row as «потери», and the new «очистка» takes slot 2 with 100.
        productfx::choose(f.w->processingPopup(), "&Добавить");
        QCOMPARE(column(meh, 0), (QStringList{"потери", "очистка"}));
        QCOMPARE(column(meh, 1), (QStringList{"84,00", "100,00"}));
        QCOMPARE(productfx::productField(f.t, 2, "Список1").toString(), QStringLiteral("потери"));
        QCOMPARE(productfx::productField(f.t, 2, "Потери2").toDouble(), 100.0);
        // The deletion acts on the selected row. Without «потери» only «очистка» is left, so its
        // 100 moves to Out, which began at 84, and both names are emptied.
        meh->selectCell(0, 0);
        productfx::choose(f.w->processingPopup(), "&Удалить");
        QCOMPARE(column(meh, 0), QStringList{"(стандартн.)"});
        QCOMPARE(column(meh, 1), QStringList{"100,00"});
        QCOMPARE(productfx::productField(f.t, 2, "Out").toDouble(), 100.0);
        QCOMPARE(productfx::productField(f.t, 2, "Список1").toString(), QString());
        QCOMPARE(productfx::productField(f.t, 2, "Список2").toString(), QString());
        // The standard processing alone: the popup offers no deleting, and the Delete key says why.
        QVERIFY(!productfx::item(f.w->processingPopup(), "&Удалить")->isEnabled());
        QVERIFY(!productfx::item(f.w->processingPopup(), "&По-умолчанию")->isEnabled());
        meh->setFocus();
        // The key reaches the refusal that the disabled menu item cannot. texts() must hold this
        // one message, which also shows that the addition and the deletion before it asked
        // nothing.
        QTest::keyClick(meh, Qt::Key_Delete);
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
        // The cell is in the retention column, yet the key removes the whole variant, name
        // included.
        meh->selectCell(1, 1);
        QTest::keyClick(meh, Qt::Key_Delete);
        QCOMPARE(column(meh, 0), (QStringList{"a", "c", "d"}));
        QCOMPARE(column(meh, 1), (QStringList{"70,00", "80,00", "85,00"}));
        // The remaining variants stay packed from slot 1: «c» is in slot 2, the 85 of «d» in slot
        // 3, and slot 4 has no name.
        QCOMPARE(productfx::productField(f.t, 4, "Список2").toString(), QStringLiteral("c"));
        QCOMPARE(productfx::productField(f.t, 4, "Потери3").toDouble(), 85.0);
        QCOMPARE(productfx::productField(f.t, 4, "Список4").toString(), QString());
        QVERIFY(meh->hasFocus());
    }

    // Choosing the default copies the selected variant's retention into Out: row 0 of product 3
    // holds 80, so Out becomes 80.
    void defaultVariantSetsOut()
    {
        Window f;
        f.go(3);
        auto *meh = f.grid("sgrMeh");
        meh->selectCell(0, 0);
        productfx::choose(f.w->processingPopup(), "&По-умолчанию");
        QCOMPARE(productfx::productField(f.t, 3, "Out").toDouble(), 80.0);
    }

    // Product 4 starts with four variants, so eight additions reach twelve without a message; the
    // next one is refused and adds no row.
    void twelveVariantsAreTheMost()
    {
        Window f;
        f.go(4);
        for (int i = 0; i < 8; ++i)
            productfx::choose(f.w->processingPopup(), "&Добавить");
        QCOMPARE(rows(f.grid("sgrMeh")), 12);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        productfx::choose(f.w->processingPopup(), "&Добавить");
        QCOMPARE(f.t.dialogs.texts(),
                 QStringList{"Максимально может быть 12 вариантов.\nУдалите предыдующие варианты"});
        QCOMPARE(rows(f.grid("sgrMeh")), 12);
    }

    // A seasonal product keeps one retention per month; its month names cannot be edited.
    void seasonalMonthlyRetention()
    {
        Window f;
        auto *meh = f.grid("sgrMeh");
        QCOMPARE(rows(meh), 12);
        QCOMPARE(cell(meh, 4, 0), QStringLiteral("май"));
        QCOMPARE(cell(meh, 4, 1), QStringLiteral("65,00"));
        productfx::startEdit(meh, 4, 0);
        QVERIFY(!productfx::editing(meh));
        // Row 4 is May and is stored in Потери5, since rows count from 0 and slots from 1. The
        // entry 58,5 is stored as 58.5 and shown with two decimals.
        f.enter(meh, 4, 1, f.c<QLineEdit>("txtEdit2"), "58,5");
        QCOMPARE(productfx::productField(f.t, 1, "Потери5").toDouble(), 58.5);
        QCOMPARE(cell(meh, 4, 1), QStringLiteral("58,50"));
        // No popup and no delete for the months.
        QTest::mouseRelease(meh->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(!f.w->processingPopup()->isVisible());
        meh->setFocus();
        QTest::keyClick(meh, Qt::Key_Delete);
        QCOMPARE(rows(meh), 12);
    }

    void renameAVariant()
    {
        Window f;
        f.go(3);
        auto *meh = f.grid("sgrMeh");
        f.enter(meh, 1, 0, f.c<QLineEdit>("txtEdit2"), "с кожурой");
        QCOMPARE(productfx::productField(f.t, 3, "Список2").toString(), QStringLiteral("с кожурой"));
        // An empty name is refused and the stored one stays. The single text in the list also
        // shows that the valid rename before it raised no message.
        f.enter(meh, 1, 0, f.c<QLineEdit>("txtEdit2"), "");
        QCOMPARE(f.t.dialogs.texts(), QStringList{"Введите название обработки"});
        QCOMPARE(productfx::productField(f.t, 3, "Список2").toString(), QStringLiteral("с кожурой"));
        // The standard processing's name is fixed.
        f.go(2);
        productfx::startEdit(f.grid("sgrMeh"), 0, 0);
        QVERIFY(!productfx::editing(f.grid("sgrMeh")));
    }

    void outputMode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        // Product 3 stores its first row in Потери1, product 2 its only row in Out, so the
        // conversion is checked for both places of storage.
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
        // Product 2 gets 80 so that both data rows start from the same figure: 10000 / 80 = 125 g.
        // The row and the setting are in place before the window is built.
        t.exec(2, "UPDATE dt010 SET Out = 80 WHERE Код = 2");
        t.ctx.settings.save("Calc", "boolProcUseInBase", "False");
        ProductWindow w(t.ctx);
        auto *meh = w.findChild<products::ProductGridView *>("sgrMeh");
        QCOMPARE(productfx::heading(meh, 1), QStringLiteral("Выход, г"));
        // The limit of ten steps ends the loop even if the code is never reached.
        for (int i = 0; i < 10 && w.currentCode() != code; ++i)
            w.goForward();
        QCOMPARE(cell(meh, row, 1), QStringLiteral("125,00"));
        productfx::startEdit(meh, row, 1);
        auto *editor = w.findChild<QLineEdit *>("txtEdit2");
        editor->selectAll();
        // Storing 100 first (10000 / 100 = 100) moves the field off 80, so the 80 found later can
        // come only from the entry of 125: 10000 / 125 = 80.
        productfx::type(editor, "100");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(productfx::productField(t, code, column).toDouble(), 100.0);
        productfx::startEdit(meh, row, 1);
        editor->selectAll();
        productfx::type(editor, "125");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(productfx::productField(t, code, column).toDouble(), 80.0);
        QCOMPARE(cell(meh, row, 1), QStringLiteral("125,00"));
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
        // Russian writes a decimal comma, C and US English a point, so each spelling is foreign to
        // at least one of the three locales.
        for (const char *loc : {"ru_RU.UTF-8", "C.UTF-8", "en_US.UTF-8"}) {
            QTest::addRow("%s point", loc) << QByteArray(loc) << "72.5";
            QTest::addRow("%s comma", loc) << QByteArray(loc) << "72,5";
        }
    }
    void retentionWithPointOrComma()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, typed);
        // The locale is entered before the window exists, so building it, reading the entry and
        // storing it all run under that locale.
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
        // The refusal leaves the editor open and Потери1 at its old 80, so the entry can be
        // corrected in place.
        QVERIFY(editor->isVisible());
        QCOMPARE(productfx::productField(f.t, 3, "Потери1").toDouble(), 80.0);
    }
};

NORVENA_TEST(ProcessingVariantsTest)
NORVENA_SERVER_TEST(ProcessingVariantsTest)
#include "test_processing_variants.moc"
