// Two copies of the program editing one product base at once, on files and on a server: a price, a
// markup rule or a product that the other copy changed or deleted after this one's window read it is
// not overwritten. The window says so, the other copy's row stays as it left it and the window shows it;
// the window's next write, over the row as it is now, goes through.
#include "fixtures.h"
#include "product_fixture.h"
#include "product_window_fixture.h"
#include "products/markup_rules.h"
#include "products/price_list.h"
#include "products/processing_variants.h"
#include "products/product_card.h"
#include "products/product_window.h"
#include "startup/app_context.h"
#include "test_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <functional>

using productfx::cell;
using productfx::column;
using productfx::rows;
using products::ProductGridView;
using products::ProductWindow;

namespace {

// Expected when the row is still there but no longer as the window read it, and also when a point
// of sale got its rule from the other copy in the meantime.
const QString kChanged = QStringLiteral("Запись изменена на другом рабочем месте. Обновите данные.");
// Expected also for a rule moved to another point of sale, although its row is still in the table.
const QString kDeleted = QStringLiteral("Запись удалена на другом рабочем месте. Обновите данные.");

struct Copies;
QStringList told(const Copies &k);

// The window's copy (a product window over the fixture's bases, on product 2 "Лук") and another copy of
// the program over the same bases, as a second workstation has them.
struct Copies {
    // Members are destroyed in reverse order, so the window goes before the context it was built
    // on. The same order lets the other context be constructed from its dialogs and settings,
    // which must stay above it.
    testing::TestContext t;
    std::unique_ptr<ProductWindow> w;
    platform::RecordingDialogs otherDialogs;
    platform::MemorySettingsBackend otherSettings;
    startup::AppContext other{otherDialogs, otherSettings};

    // Prepares both copies and leaves the window on product 2. False means that the engine could
    // not be opened or that the window did not reach that product; the tests then skip.
    bool open(const QString &engine)
    {
        if (!t.openOn(engine))
            return false;
        // The rows must be in place before the window is built, since it is the window's reading
        // of them that the other copy later makes stale.
        productfx::fill(t);
        // The two copies live on different days, so a stored date tells which of them wrote the
        // row: the 22nd is the window's, the 23rd the other copy's.
        t.ctx.today = [] { return QDate(2026, 12, 22); };
        t.ctx.settings.save("Calc", "boolProcUseInBase", "True");
        other.today = [] { return QDate(2026, 12, 23); };
        // The registry calls below read these paths, so they are copied first. Sharing them is
        // what puts both copies on the same bases and table names.
        other.paths = t.ctx.paths;
        data::ConnectionRegistry &reg = other.registry;
        reg.setBaseFolder(other.paths.baseFolder());
        reg.setCatalogueTable(other.paths.tables.tableBlBases);
        reg.init();
        // The calculation base is opened before the product base on either engine. The cases below
        // reach the price table through this registry as connection 1, so the order matters.
        if (t.onServer()) {
            reg.setServer({other.paths.server, QString()});
            reg.openServer(QStringLiteral("calc"), other.paths.tables.tbNakl);
            reg.openServer(QStringLiteral("prod"), other.paths.tables.tbProd);
        } else {
            reg.open(other.paths.files.calc, other.paths.tables.tbNakl);
            reg.open(other.paths.files.prod, other.paths.tables.tbProd);
        }
        w = std::make_unique<ProductWindow>(t.ctx);
        w->show();
        // The bound of ten steps ends the search if product 2 never comes up.
        for (int i = 0; i < 10 && w->currentCode() != 2; ++i)
            w->goForward();
        return w->currentCode() == 2;
    }
    // Gives null when the window has no child of that type and name. Callers use the result
    // unchecked, so a renamed widget must be renamed here too.
    template <typename T> T *c(const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    ProductGridView *grid(const char *name) { return c<ProductGridView>(name); }
    // Edits a cell of the window as the user does: the editor opens, the text is typed, Enter stores it.
    void enter(const char *gridName, int row, int col, const char *editorName, const QString &text)
    {
        ProductGridView *g = grid(gridName);
        productfx::startEdit(g, row, col);
        auto *editor = c<QLineEdit>(editorName);
        // A failing check returns from this helper alone: nothing is typed, the failure is
        // recorded, and the caller carries on with its next line.
        QVERIFY(editor->isVisible());
        // The old text is removed first, otherwise the typed characters could join it instead of
        // replacing it.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        productfx::type(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Takes the full name first, while the cursor's own storeNames takes the short name first.
    // Mixing the two up would swap the fields Имя and Имя2.
    void storeNames(const QString &fullName, const QString &shortName)
    {
        c<QLineEdit>("txtFN")->setText(fullName);
        c<QLineEdit>("txtSN")->setText(shortName);
        w->storeProduct();
    }
    // The other copy's product cursor, standing on product 2 as its card shows it.
    products::ProductCursor otherCursor()
    {
        products::ProductCursor cursor(other);
        cursor.open();
        cursor.find(2);
        // This gets the context alone, so the cursor must already have been moved to product 2.
        // What is noted stays in the other context, which is why some cases call otherCursor and
        // drop the cursor it returns.
        products::noteProductShown(other);
        return cursor;
    }
    // Reads product 2 from the base and not from the window, so a case can compare what is stored
    // with what is shown. A missing row reads as the text "<no row>".
    QVariant stored(const char *column) { return productfx::productField(t, 2, QString::fromUtf8(column)); }
    // Prices and markup rules share one table, and id is the row's ID in it: row 1 is the price,
    // row 2 Столовая's rule and row 3 Кафе's.
    QVariant rule(int id, const char *column) { return productfx::priceField(t, id, QString::fromUtf8(column)); }
};

// What the window's copy was told, the questions it asked left out.
QStringList told(const Copies &k)
{
    QStringList texts;
    // Deleting may ask for confirmation first. Dropping the questions lets one expected list serve
    // the cases that ask and those that do not.
    for (const platform::RecordingDialogs::Box &b : k.t.dialogs.boxes)
        if (b.icon != platform::Icon::Question)
            texts << b.text;
    return texts;
}

// One kind of row the window writes: what the other copy does to it first, what the window's user then
// does, and what must hold after the window was told.
struct RowCase {
    const char *name;
    // Runs after the window has read its rows, so whatever it changes makes the window's reading
    // stale.
    std::function<void(Copies &)> otherWrites;
    std::function<void(Copies &)> windowWrites;
    QString told;
    // Checks two things after the refusal: the base still holds the other copy's values, and the
    // window has replaced its old ones with them.
    std::function<void(Copies &)> keptAndShown;
    // The window's write again, over the row it shows now, and what it stored; none when the row is gone.
    std::function<void(Copies &)> writesAgain;
};

const QList<RowCase> &rowCases()
{
    // Built once and shared by the data function and the test, which pass each other just an index
    // into it. The lambdas capture nothing and work on the Copies they are given, so no state
    // passes from one case to the next.
    static const QList<RowCase> cases = {
        {"price",
         [](Copies &k) {
             // The read supplies the row's id for the write. The price goes from 100 to 47 behind
             // the window's back, so the typed 45,5 is refused and 47,00 appears; typed again over
             // 47, it is stored.
             const QList<products::PriceRow> rows = products::readPriceRows(k.other, 2);
             QCOMPARE(rows.size(), 1);
             QVERIFY(products::writePriceField(k.other, rows.first().id, products::PriceField::Price, 47.0));
         },
         [](Copies &k) { k.enter("sgrPrice", 0, products::priceColumn::Price, "txtEditPrice", "45,5"); }, kChanged,
         [](Copies &k) {
             QCOMPARE(k.rule(1, "Price").toDouble(), 47.0);
             QCOMPARE(cell(k.grid("sgrPrice"), 0, products::priceColumn::Price), QStringLiteral("47,00"));
         },
         [](Copies &k) {
             k.enter("sgrPrice", 0, products::priceColumn::Price, "txtEditPrice", "45,5");
             QCOMPARE(k.rule(1, "Price").toDouble(), 45.5);
         }},
        {"price deleted",
         [](Copies &k) {
             // Makes sure there is exactly one price row to delete, so the empty grid afterwards
             // shows that it went.
             QVERIFY(products::readPriceRows(k.other, 2).size() == 1);
             k.other.registry.execute(
                 1,
                 QStringLiteral("DELETE FROM %1 WHERE ID = 1").arg(data::quoteName(k.t.ctx.paths.tables.tbProdCalc)));
         },
         [](Copies &k) { k.enter("sgrPrice", 0, products::priceColumn::Price, "txtEditPrice", "45,5"); }, kDeleted,
         [](Copies &k) {
             QCOMPARE(k.rule(1, "Price").toString(), QStringLiteral("<no row>"));
             QCOMPARE(rows(k.grid("sgrPrice")), 0);
         },
         nullptr},
        {"markup",
         [](Copies &k) {
             products::readMarkupRules(k.other, 2);
             // The 1 picks Столовая's rule and 25 is its new markup.
             products::storeMarkupRule(k.other, 2, 1, 25, 0);
         },
         [](Copies &k) { k.enter("sgrNac", 0, products::ruleColumn::Markup, "txtEdit", "30"); }, kChanged,
         [](Copies &k) {
             QCOMPARE(k.rule(2, "Nac").toDouble(), 25.0);
             // Кафе's rule has no markup of its own, hence the empty second cell.
             QCOMPARE(column(k.grid("sgrNac"), products::ruleColumn::Markup), (QStringList{"25,00", ""}));
         },
         [](Copies &k) {
             k.enter("sgrNac", 0, products::ruleColumn::Markup, "txtEdit", "30");
             QCOMPARE(k.rule(2, "Nac").toDouble(), 30.0);
         }},
        {"markup of a rule moved to another point of sale",
         [](Copies &k) {
             products::readMarkupRules(k.other, 2);
             // No markup is given, so it stays at 10, while the final 3 moves the rule to Буфет.
             // The window still shows the row as Столовая's, and for that point no rule exists any
             // more.
             products::storeMarkupRule(k.other, 2, 1, std::nullopt, 3);
         },
         [](Copies &k) { k.enter("sgrNac", 0, products::ruleColumn::Markup, "txtEdit", "30"); }, kDeleted,
         [](Copies &k) {
             QCOMPARE(k.rule(2, "ID_Real").toInt(), 3);
             // Still 10: neither the move nor the refused 30 touched the markup.
             QCOMPARE(k.rule(2, "Nac").toDouble(), 10.0);
             QCOMPARE(column(k.grid("sgrNac"), products::ruleColumn::Point), (QStringList{"Буфет", "Кафе"}));
         },
         [](Copies &k) {
             // The first line now stands for Буфет but is still table row 2, so the second attempt
             // lands there.
             k.enter("sgrNac", 0, products::ruleColumn::Markup, "txtEdit", "30");
             QCOMPARE(k.rule(2, "Nac").toDouble(), 30.0);
         }},
        {"deleting a changed rule",
         [](Copies &k) {
             products::readMarkupRules(k.other, 2);
             products::storeMarkupRule(k.other, 2, 1, 25, 0);
         },
         [](Copies &k) {
             k.grid("sgrNac")->selectCell(0, 0);
             // The answer must be queued before the call, because the question is asked inside it.
             k.t.dialogs.answers.enqueue(platform::Button::Yes);
             // True makes the window ask first. The cases that pass false queue no answer.
             k.w->deleteMarkupRule(true);
         },
         kChanged,
         [](Copies &k) {
             QCOMPARE(k.rule(2, "Nac").toDouble(), 25.0);
             QCOMPARE(column(k.grid("sgrNac"), products::ruleColumn::Markup), (QStringList{"25,00", ""}));
         },
         [](Copies &k) {
             k.grid("sgrNac")->selectCell(0, 0);
             k.w->deleteMarkupRule(false);
             QCOMPARE(k.rule(2, "Nac").toString(), QStringLiteral("<no row>"));
             QCOMPARE(column(k.grid("sgrNac"), products::ruleColumn::Point), QStringList{"Кафе"});
             // Кафе's rule must survive the deletion of its neighbour.
             QCOMPARE(k.rule(3, "ID_Real").toInt(), 2);
         }},
        {"deleting a rule already deleted",
         [](Copies &k) {
             products::readMarkupRules(k.other, 2);
             products::deleteMarkupRule(k.other, 2, 1); // Столовая's rule
         },
         [](Copies &k) {
             k.grid("sgrNac")->selectCell(0, 0);
             k.w->deleteMarkupRule(false);
         },
         kDeleted,
         [](Copies &k) {
             // nothing else is deleted: the other rule and the price row stay
             QCOMPARE(k.rule(3, "ID_Real").toInt(), 2);
             // The price row lies in the same table as the rules, so a deletion that matched too
             // much could take it along.
             QCOMPARE(k.rule(1, "Price").toDouble(), 100.0);
             QCOMPARE(column(k.grid("sgrNac"), products::ruleColumn::Point), QStringList{"Кафе"});
         },
         nullptr},
        {"a point of sale given a rule meanwhile", [](Copies &) {},
         [](Copies &k) {
             // the window offers Буфет, the one point without a rule; the other copy gives it one before
             // the window's user picks it
             productfx::choose(k.w->markupPopup(), "&Добавить");
             auto *combo = k.c<QComboBox>("cboEdit");
             // Confirms that entry 0 is Буфет, since the pick below goes by index.
             QCOMPARE(combo->itemText(0), QStringLiteral("Буфет"));
             // The 0 stands where the other cases name an existing rule, so a new one is made,
             // here for point 3.
             products::storeMarkupRule(k.other, 2, 0, std::nullopt, 3);
             combo->setCurrentIndex(0);
             QTest::keyClick(combo, Qt::Key_Return);
         },
         kChanged,
         [](Copies &k) {
             // One row means that the window did not add a second rule for the same point.
             QCOMPARE(productfx::value(k.t, 1,
                                       QStringLiteral("SELECT count(*) FROM %1 WHERE KodProd = 2 AND ID_Real = 3")
                                           .arg(data::quoteName(k.t.ctx.paths.tables.tbProdCalc)))
                          .toInt(),
                      1);
             // The date of the other copy's day shows that its rule was not rewritten by the
             // window, which would have left the 22nd.
             QCOMPARE(productfx::value(k.t, 1,
                                       QStringLiteral("SELECT Date FROM %1 WHERE KodProd = 2 AND ID_Real = 3")
                                           .arg(data::quoteName(k.t.ctx.paths.tables.tbProdCalc)))
                          .toString(),
                      QStringLiteral("2026-12-23"));
             QCOMPARE(column(k.grid("sgrNac"), products::ruleColumn::Point),
                      (QStringList{"Столовая", "Кафе", "Буфет"}));
         },
         nullptr},
        {"product names",
         [](Copies &k) { k.otherCursor().storeNames(QStringLiteral("Лук-порей"), QStringLiteral("Лук-порей свежий")); },
         [](Copies &k) { k.storeNames(QStringLiteral("Лук репчатый отборный"), QStringLiteral("Лук")); }, kChanged,
         [](Copies &k) {
             QCOMPARE(k.stored("Имя2").toString(), QStringLiteral("Лук-порей свежий"));
             QCOMPARE(k.c<QLineEdit>("txtFN")->text(), QStringLiteral("Лук-порей свежий"));
             QCOMPARE(k.c<QLineEdit>("txtSN")->text(), QStringLiteral("Лук-порей"));
             // A refused write must leave the card on the same product and not move it elsewhere.
             QCOMPARE(k.w->currentCode(), 2);
         },
         [](Copies &k) {
             k.storeNames(QStringLiteral("Лук репчатый отборный"), QStringLiteral("Лук"));
             QCOMPARE(k.stored("Имя2").toString(), QStringLiteral("Лук репчатый отборный"));
         }},
        {"seasonal flag",
         [](Copies &k) { k.otherCursor().storeNames(QStringLiteral("Лук-порей"), QStringLiteral("Лук-порей")); },
         [](Copies &k) { k.c<QCheckBox>("chkSez")->click(); }, kChanged,
         [](Copies &k) {
             // The other copy changed just the names, yet the flag is refused too: a change
             // elsewhere in the product's row is enough to stop the write.
             QCOMPARE(k.stored("l72").toInt(), 0);
             // The click has already ticked the box on screen, so the window has to take the tick
             // back to match the stored 0.
             QVERIFY(!k.c<QCheckBox>("chkSez")->isChecked());
             QCOMPARE(k.c<QLineEdit>("txtSN")->text(), QStringLiteral("Лук-порей"));
         },
         [](Copies &k) {
             k.c<QCheckBox>("chkSez")->click();
             QCOMPARE(k.stored("l72").toInt(), 1);
         }},
        {"retention",
         [](Copies &k) {
             // Called for what it leaves in the other context, the current product and the note of
             // it. ProcessingVariants below is given nothing else to tell it which product to
             // write.
             k.otherCursor();
             products::ProcessingVariants(k.other).storeRetention(0, 90);
         },
         [](Copies &k) { k.enter("sgrMeh", 0, 1, "txtEdit2", "70"); }, kChanged,
         [](Copies &k) {
             QCOMPARE(k.stored("Out").toDouble(), 90.0);
             QCOMPARE(cell(k.grid("sgrMeh"), 0, 1), QStringLiteral("90,00"));
         },
         [](Copies &k) {
             k.enter("sgrMeh", 0, 1, "txtEdit2", "70");
             QCOMPARE(k.stored("Out").toDouble(), 70.0);
         }},
        {"processing variant added",
         [](Copies &k) {
             k.otherCursor();
             products::ProcessingVariants(k.other).storeRetention(0, 90);
         },
         [](Copies &k) { k.w->addProcessingVariant(); }, kChanged,
         [](Copies &k) {
             // Compares equal for both NULL and empty text, and either means that no variant was
             // added.
             QCOMPARE(k.stored("Список1").toString(), QString());
             QCOMPARE(column(k.grid("sgrMeh"), 0), QStringList{"(стандартн.)"});
         },
         [](Copies &k) {
             k.w->addProcessingVariant();
             // Adding the first variant turns the standard processing into two named ones. The
             // first takes over the retention, and 90 shows that it is the other copy's value and
             // not the one the window had read before.
             QCOMPARE(k.stored("Потери1").toDouble(), 90.0);
             QCOMPARE(column(k.grid("sgrMeh"), 0), (QStringList{"потери", "очистка"}));
         }},
        {"names of a deleted product",
         [](Copies &k) {
             products::ProductCursor cursor = k.otherCursor();
             cursor.deleteCurrent();
         },
         [](Copies &k) { k.storeNames(QStringLiteral("Лук репчатый отборный"), QStringLiteral("Лук")); }, kDeleted,
         [](Copies &k) {
             QCOMPARE(k.stored("Имя").toString(), QStringLiteral("<no row>"));
             // the card stands on the product now at its place, and nothing was written to it
             QCOMPARE(k.w->currentCode(), 3);
             QCOMPARE(k.c<QLineEdit>("txtSN")->text(), QStringLiteral("Огурцы"));
             QCOMPARE(productfx::productField(k.t, 3, "Имя").toString(), QStringLiteral("Огурцы"));
         },
         nullptr},
        {"deleting a renamed product",
         [](Copies &k) { k.otherCursor().storeNames(QStringLiteral("Лук-порей"), QStringLiteral("Лук-порей")); },
         [](Copies &k) {
             k.t.dialogs.answers.enqueue(platform::Button::Yes);
             k.w->deleteProduct();
         },
         kChanged,
         [](Copies &k) {
             // The user said yes to deleting the product as it was shown, and that answer does not
             // cover the renamed one, so it stays.
             QCOMPARE(k.stored("Имя").toString(), QStringLiteral("Лук-порей"));
             QCOMPARE(k.c<QLineEdit>("txtSN")->text(), QStringLiteral("Лук-порей"));
         },
         [](Copies &k) {
             k.t.dialogs.answers.enqueue(platform::Button::Yes);
             k.w->deleteProduct();
             QCOMPARE(k.stored("Имя").toString(), QStringLiteral("<no row>"));
             // The products on both sides are checked, so a deletion that hit the wrong row would
             // show.
             QCOMPARE(productfx::productField(k.t, 1, "Имя").toString(), QStringLiteral("Картофель"));
             QCOMPARE(productfx::productField(k.t, 3, "Имя").toString(), QStringLiteral("Огурцы"));
         }},
    };
    return cases;
}

} // namespace

// Each test builds its own Copies for the engine named in its data row and skips when that cannot
// be opened. The tests cover a row that was changed, a row held at that moment, and the window's
// own writes in sequence.
class RowChangedTest : public QObject {
    Q_OBJECT

    static void engines()
    {
        // Kept out of the slots, so Qt Test does not run it as a test. The data functions that
        // need nothing but the engine call it.
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

private slots:
    void aRowChangedByAnotherCopyIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("kind");
        // Pairs each engine with each case, giving row names such as "sqlite: price deleted".
        for (const char *engine : {"sqlite", "postgres"})
            for (int i = 0; i < rowCases().size(); ++i)
                QTest::addRow("%s: %s", engine, rowCases().at(i).name) << QString::fromLatin1(engine) << i;
    }
    void aRowChangedByAnotherCopyIsNotOverwritten()
    {
        QFETCH(QString, engine);
        QFETCH(int, kind);
        const RowCase &row = rowCases().at(kind);
        Copies k;
        if (!k.open(engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        row.otherWrites(k);
        // A check that fails inside a case's function returns from that function alone, so the
        // test has to look for the failure itself before going on.
        if (QTest::currentTestFailed())
            return;
        // Drops any earlier boxes, so that what is counted below comes from the window's write.
        k.t.dialogs.clear();
        row.windowWrites(k);
        // Told once (besides the question a delete asks first), in the window's own words.
        QCOMPARE(told(k), QStringList{row.told});
        // The warning must be the last box; in the cases that ask, the question comes before it.
        QCOMPARE(k.t.dialogs.last().icon, platform::Icon::Warning);
        QCOMPARE(k.t.dialogs.last().title, products::kProductsCaption);
        row.keptAndShown(k);
        // An empty writesAgain, given as nullptr in the list, converts to false and ends the case
        // here.
        if (QTest::currentTestFailed() || !row.writesAgain)
            return;
        k.t.dialogs.clear();
        row.writesAgain(k);
        QCOMPARE(told(k), QStringList());
    }

    // A row another copy is writing at that moment (its transaction holds the file, or on a server the
    // row) past the busy timeout: the window says the base is busy, writes nothing and shows what is stored.
    void aRowAnotherCopyIsWritingIsReportedBusy_data() { engines(); }
    void aRowAnotherCopyIsWritingIsReportedBusy()
    {
        QFETCH(QString, engine);
        Copies k;
        if (!k.open(engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        // A short wait, so that the test does not sit out the program's own five seconds.
        QSqlQuery wait(QSqlDatabase::database(k.t.ctx.registry.sqlConnectionName(1), false));
        // Both settings are in milliseconds and belong to one connection, so they are set on the
        // window's own connection 1, the one that will have to wait.
        QVERIFY(wait.exec(k.t.onServer() ? QStringLiteral("SET lock_timeout = 100")
                                         : QStringLiteral("PRAGMA busy_timeout = 100")));
        {
            // Holds its lock until the enclosing block ends, so the window's attempt has to stay
            // inside the block.
            data::Transaction writing(k.other.registry, 1, data::Transaction::Kind::Write);
            k.other.registry.select(QStringLiteral("1"));
            // On a server an open transaction does not hold a row by itself, so the row is locked
            // explicitly. The connection is selected first because this call does not name one.
            QVERIFY(k.other.registry.lockRow(k.t.ctx.paths.tables.tbProdCalc, QStringLiteral("ID"), 1,
                                             {QStringLiteral("Price")}));
            k.t.dialogs.clear();
            k.enter("sgrPrice", 0, products::priceColumn::Price, "txtEditPrice", "45,5");
            QCOMPARE(k.t.dialogs.texts(), QStringList{"База занята другой копией программы, повторите позже"});
            // The stored price can still be read while the other copy holds the row, and it is
            // unchanged.
            QCOMPARE(k.rule(1, "Price").toDouble(), 100.0);
            QCOMPARE(cell(k.grid("sgrPrice"), 0, products::priceColumn::Price), QStringLiteral("100,00"));
        }
        k.t.dialogs.clear();
        // The block has ended and with it the lock. The other copy wrote nothing, so the price is
        // still the 100 the window shows and the same entry now goes through without a message.
        k.enter("sgrPrice", 0, products::priceColumn::Price, "txtEditPrice", "45,5");
        QCOMPARE(k.t.dialogs.texts(), QStringList());
        QCOMPARE(k.rule(1, "Price").toDouble(), 45.5);
    }

    // The window's own writes one after another are never taken for another copy's.
    void ownWritesFollowEachOther_data() { engines(); }
    // Names and flag lie in one product row, so each write changes what the next is checked
    // against. The window has to take its own result as the new reading each time, or the second
    // write would be refused as a foreign change.
    void ownWritesFollowEachOther()
    {
        QFETCH(QString, engine);
        Copies k;
        if (!k.open(engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        k.storeNames(QStringLiteral("Лук репчатый"), QStringLiteral("Лук1"));
        k.c<QCheckBox>("chkSez")->click();
        k.storeNames(QStringLiteral("Лук репчатый"), QStringLiteral("Лук2"));
        k.enter("sgrPrice", 0, products::priceColumn::Price, "txtEditPrice", "45,5");
        k.enter("sgrPrice", 0, products::priceColumn::Markup, "txtEditPrice", "5");
        k.enter("sgrNac", 0, products::ruleColumn::Markup, "txtEdit", "12");
        // The same rule twice in a row: 13 has to be accepted over the 12 the window has just
        // stored.
        k.enter("sgrNac", 0, products::ruleColumn::Markup, "txtEdit", "13");
        // The second click undoes the first, which is why the flag is expected to be 0 at the end.
        k.c<QCheckBox>("chkSez")->click();
        k.enter("sgrMeh", 0, 1, "txtEdit2", "70");
        k.w->addProcessingVariant();
        k.enter("sgrMeh", 1, 1, "txtEdit2", "85");
        QCOMPARE(k.t.dialogs.texts(), QStringList());
        QCOMPARE(k.stored("Имя").toString(), QStringLiteral("Лук2"));
        QCOMPARE(k.stored("l72").toInt(), 0);
        QCOMPARE(k.stored("Потери2").toDouble(), 85.0);
        QCOMPARE(k.rule(1, "Price").toDouble(), 45.5);
        QCOMPARE(k.rule(1, "Nac").toDouble(), 5.0);
        QCOMPARE(k.rule(2, "Nac").toDouble(), 13.0);
    }
};

NORVENA_TEST(RowChangedTest)
#include "test_row_changed.moc"
