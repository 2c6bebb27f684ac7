// The delivery windows as the user works them: a note typed line by line and posted, a refused entry, a
// product and a supplier made from the note, the list of notes with its filter and commands, and the stock.
#include "deliveries/delivery_note_window.h"
#include "deliveries/delivery_notes_window.h"
#include "deliveries/note_lines_model.h"
#include "deliveries/notes_list_model.h"
#include "deliveries/posting.h"
#include "deliveries/stock_model.h"
#include "deliveries/stock_window.h"
#include "delivery_fixture.h"
#include "window_controls.h"
#include "test_runner.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTableView>
#include <QTest>

using namespace deliveryfx;
using testing::control;

namespace {
// Reads the display text, so a comparison covers what the grid shows, with its commas and date
// format, and not the raw values. The list has one cell per column of the model, so a column added
// to the model breaks the whole-row comparisons below.
QStringList rowTexts(QAbstractItemModel *model, int row)
{
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
        cells << model->index(row, c).data().toString();
    return cells;
}

// Picks the supplier by the id kept as the entry's data, so the order of the names does not
// matter. A QVERIFY that fails here returns from this helper and not from the test that called it.
void chooseSupplier(QWidget &w, qint32 id)
{
    auto *box = control<QComboBox>(w, "cboSupplier");
    const int index = box->findData(id);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal is
    // sent by hand to stand for the click.
    emit box->activated(index);
}

// setText does not emit editingFinished; Enter or leaving the field would. Without the signal sent
// by hand the text would sit in the field as if the user were still typing.
void typeNumber(QWidget &w, const QString &number)
{
    auto *edit = control<QLineEdit>(w, "txtNumber");
    edit->setText(number);
    emit edit->editingFinished();
}
} // namespace

// Each test builds its own context, opens the databases and fills them before it makes a window,
// so the tests share no notes and can run in any order. Questions are answered from queues in
// t.dialogs, which have to be filled before the action that asks.
class DeliveryWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Follows one note through its states: new, draft, posted, and draft again after the posting
    // is cancelled. The steps build on each other: the price typed here is the one looked for
    // later in the price row.
    void aNoteIsTypedAndPosted()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        deliveries::DeliveryNoteWindow w(t.ctx);
        QCOMPARE(control<QDateEdit>(w, "dtpDate")->date(), kToday);
        QCOMPARE(control<QLabel>(w, "lblState")->text(), QStringLiteral("Новая накладная"));
        // A window just opened has no note behind it, so there is nothing to post.
        QVERIFY(!w.action(QStringLiteral("actPost"))->isEnabled());
        chooseSupplier(w, kButcher);
        typeNumber(w, QStringLiteral("М-17"));
        // The note has an id before it has a line: the header entries alone store it as a draft.
        QVERIFY(w.noteId() != 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("Поставка № М-17"));
        w.action(QStringLiteral("actAddLine"))->trigger();
        deliveries::NoteLinesModel *m = w.linesModel();
        QCOMPARE(m->rowCount(), 1);
        // The product cell takes the code and shows the name. Choosing the product also fills the
        // unit, which is why no unit is set here.
        QVERIFY(m->setData(m->index(0, deliveries::NoteLinesModel::Product), kOnion));
        // The quantity is typed with a decimal comma, as a user would: 12,5 * 80 gives the sum
        // 1000,00 expected below.
        QVERIFY(m->setData(m->index(0, deliveries::NoteLinesModel::Quantity), QStringLiteral("12,5")));
        QVERIFY(m->setData(m->index(0, deliveries::NoteLinesModel::Price), QStringLiteral("80")));
        // The unit is the one of the product's price row; the sum follows the price.
        QCOMPARE(rowTexts(m, 0),
                 (QStringList{QStringLiteral("Лук репчатый"), QStringLiteral("12,5"), QStringLiteral("кг"),
                              QStringLiteral("80,00"), QStringLiteral("1000,00"), QString()}));
        // A sum typed gives the price.
        QVERIFY(m->setData(m->index(0, deliveries::NoteLinesModel::Sum), QStringLiteral("1100")));
        // 1100 / 12,5 = 88: the quantity stays and the price gives way.
        QCOMPARE(m->index(0, deliveries::NoteLinesModel::Price).data().toString(), QStringLiteral("88,00"));
        QVERIFY(m->setData(m->index(0, deliveries::NoteLinesModel::Vat), QStringLiteral("10")));
        // The VAT is counted as part of the sum and not on top of it: 1100 * 10 / 110 = 100, and
        // the total stays 1100,00.
        QCOMPARE(control<QLabel>(w, "lblTotal")->text(),
                 QStringLiteral("Строк: 1    Итого: 1100,00, в т.ч. НДС: 100,00"));
        // What the window shows is what is stored.
        const deliveries::Note stored = deliveries::readNote(t.ctx, w.noteId());
        // No save command was triggered: each entry has already reached the database by the time
        // the note is read back.
        QCOMPARE(stored.number, QStringLiteral("М-17"));
        QCOMPARE(stored.supplier, kButcher);
        QCOMPARE(stored.lines.value(0).price, 88.0);
        QCOMPARE(stored.lines.value(0).vat, std::optional<double>(10));

        w.action(QStringLiteral("actPost"))->trigger();
        // An empty list means that posting asked nothing: the onion has a single price row and the
        // note is dated today, so neither question of postNote applies.
        QCOMPARE(t.dialogs.texts(), QStringList());
        QCOMPARE(control<QLabel>(w, "lblState")->text(), QStringLiteral("Проведена"));
        // Posting locks both the lines and the header, because the price row and the receipts now
        // depend on them.
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!control<QComboBox>(w, "cboSupplier")->isEnabled());
        // The parts are supplier, quantity, price, markup, date and unit. The 10,00 is the markup
        // the onion already had and not the VAT of 10 typed above; the row is expected with the
        // same markup when a note has no VAT.
        QCOMPARE(priceList(t, kOnion), QStringList{QStringLiteral("Мясник | 12,5 | 88,00 | 10,00 | 2027-01-03 | кг")});

        // The answer is queued first because trigger() runs the whole command, question included,
        // before it returns.
        t.dialogs.answers.enqueue(platform::Button::Yes);
        w.action(QStringLiteral("actCancelPost"))->trigger();
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("Отменить проведение накладной № М-17 от 03.01.2027?")});
        QCOMPARE(control<QLabel>(w, "lblState")->text(), QStringLiteral("Черновик"));
        // The row from before the posting is back, with its own supplier, quantity and date; the
        // 88,00 of this note is gone.
        QCOMPARE(priceList(t, kOnion),
                 QStringList{QStringLiteral("Овощебаза | 15 | 100,00 | 10,00 | 2026-12-02 | кг")});
    }

    // Each row breaks a different rule: not a number, below zero, too large, and outside the range
    // of the VAT. The message repeats the text as typed, so the user sees which entry was refused.
    void aRefusedEntryChangesNothing_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("quantity") << int(deliveries::NoteLinesModel::Quantity) << "abc"
                                  << "Количество \"abc\" не является числом\nВведите число, например 120 или 45,50";
        QTest::newRow("negative price") << int(deliveries::NoteLinesModel::Price) << "-5"
                                        << "Цена \"-5\" не может быть меньше нуля";
        // 1e300 does read as a number, so it has to be caught by its size and not by its format.
        QTest::newRow("huge sum") << int(deliveries::NoteLinesModel::Sum) << "1e300"
                                  << "Сумма \"1e300\" слишком велика";
        // 100 is the first value refused: the limit itself does not belong to the range.
        QTest::newRow("VAT of 100") << int(deliveries::NoteLinesModel::Vat) << "100"
                                    << "НДС \"100\" должен быть меньше 100";
    }
    // A refused entry has to leave three places alone: the cell, the line held by the model and
    // the line stored in the database.
    void aRefusedEntryChangesNothing()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        deliveries::DeliveryNoteWindow w(t.ctx);
        w.action(QStringLiteral("actAddLine"))->trigger();
        deliveries::NoteLinesModel *m = w.linesModel();
        // False from setData tells the view that the entry was not taken; the reason reaches the
        // user through the one message compared next.
        QVERIFY(!m->setData(m->index(0, column), typed));
        QCOMPARE(t.dialogs.texts(), QStringList{message});
        // The cell is blank as it was on the new line, so neither the typed text nor a zero is
        // left in it.
        QCOMPARE(m->index(0, column).data().toString(), QString());
        // The stored line and the line in memory are compared whole, so a value that reached just
        // one of them would show.
        QCOMPARE(deliveries::readNote(t.ctx, w.noteId()).lines.value(0), w.linesModel()->lines().value(0));
        // A sum typed can set the price, so the price is looked at in the "huge sum" row too. For
        // "-5" a price let through would make this -5 and not 0.
        QCOMPARE(w.linesModel()->lines().value(0).quantity + w.linesModel()->lines().value(0).price, 0.0);
    }

    // Goes from a name the base does not know to a posted note without leaving the window. The
    // supplier made first is needed at the end, since a note without one is refused.
    void aProductAndASupplierAreMadeFromTheNote()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        deliveries::DeliveryNoteWindow w(t.ctx);
        t.dialogs.inputs.enqueue(QStringLiteral("Хлебозавод"));
        w.action(QStringLiteral("actAddSupplier"))->trigger();
        QCOMPARE(control<QComboBox>(w, "cboSupplier")->currentText(), QStringLiteral("Хлебозавод"));
        // The new supplier is not just shown in the box: the stored note already points to it,
        // with no second choice by the user.
        QCOMPARE(deliveries::supplierNames(t.ctx).value(deliveries::readNote(t.ctx, w.noteId()).supplier),
                 QStringLiteral("Хлебозавод"));

        // Drops the boxes recorded for the supplier, so that boxes 0, 1 and 2 below are the
        // question and the two name prompts.
        t.dialogs.clear();
        w.action(QStringLiteral("actAddLine"))->trigger();
        // A name the base does not have, typed into the product cell: made after a question.
        t.dialogs.answers.enqueue(platform::Button::Yes);
        // The inputs are used in the order of the prompts: the full name first, then the short
        // one. Swapped, they would give the product the wrong names.
        t.dialogs.inputs.enqueue(QStringLiteral("Щавель свежий"));
        t.dialogs.inputs.enqueue(QStringLiteral("Щавель"));
        // The name typed into the cell serves the question; the product gets the names entered in
        // the prompts, which is why the cell then shows «Щавель свежий» and not «щавель».
        w.createProductFor(0, QStringLiteral("щавель"));
        QCOMPARE(t.dialogs.boxes.value(0).text, QStringLiteral("Продукта «щавель» нет в базе продуктов. Создать его?"));
        QCOMPARE(t.dialogs.boxes.value(1).text, QStringLiteral("Продукт (полное наименование):"));
        QCOMPARE(t.dialogs.boxes.value(2).text, QStringLiteral("Продукт (сокращенное наименование):"));
        QCOMPARE(w.linesModel()->index(0, 0).data().toString(), QStringLiteral("Щавель свежий"));
        const qint32 code = w.linesModel()->lines().value(0).product;
        // The new code is expected right after kBeet, so this line depends on the codes the
        // fixture gives its products.
        QCOMPARE(code, kBeet + 1);
        QCOMPARE(deliveries::productNames(t.ctx, {code}).value(code), QStringLiteral("Щавель свежий"));
        // productNames gives the full name, so the short one is read straight from the table.
        QCOMPARE(value(t, 2, QStringLiteral("SELECT Имя FROM dt010 WHERE Код = ?"), {code}).toString(),
                 QStringLiteral("Щавель"));
        // Without a price row it has no unit yet; choosing one and posting gives it its first price.
        deliveries::NoteLinesModel *m = w.linesModel();
        // Posting refuses a line whose unit is not known, so the unit has to be chosen by hand for
        // a product that has no price row to take it from.
        QVERIFY(m->setData(m->index(0, deliveries::NoteLinesModel::UnitColumn), kKg));
        QVERIFY(m->setData(m->index(0, deliveries::NoteLinesModel::Quantity), QStringLiteral("2")));
        QVERIFY(m->setData(m->index(0, deliveries::NoteLinesModel::Price), QStringLiteral("150")));
        // The number comes last here; posting needs it, but the lines could be entered without it.
        typeNumber(w, QStringLiteral("Х-1"));
        t.dialogs.clear();
        w.action(QStringLiteral("actPost"))->trigger();
        QCOMPARE(t.dialogs.texts(), QStringList());
        // A product with no earlier price row starts with the markup 0,00. The date is today's,
        // which the window offered and nobody changed.
        QCOMPARE(priceList(t, code), QStringList{QStringLiteral("Хлебозавод | 2 | 150,00 | 0,00 | 2027-01-03 | кг")});
    }

    // Shows the two ways posting can stop: errors, which are listed and end it, and a question,
    // which lets the user decide.
    void postingAsksAndTellsWhatIsWrong()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        deliveries::DeliveryNoteWindow w(t.ctx);
        typeNumber(w, QStringLiteral("7"));
        w.action(QStringLiteral("actPost"))->trigger();
        // Both faults come in one message, so the user need not post again to learn of the second.
        // The number is typed and the date is filled by the window, so neither is named.
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("Накладная не проведена:\nНе указан поставщик\nВ "
                                                               "накладной нет ни одной строки")});
        QCOMPARE(t.dialogs.last().icon, platform::Icon::Warning);
        chooseSupplier(w, kVegBase);
        w.action(QStringLiteral("actAddLine"))->trigger();
        deliveries::NoteLinesModel *m = w.linesModel();
        // Columns 0, 1 and 3 are the product, the quantity and the price. The unit in column 2 is
        // left to the choice of the product.
        m->setData(m->index(0, 0), kCucumber);
        m->setData(m->index(0, 1), QStringLiteral("3"));
        m->setData(m->index(0, 3), QStringLiteral("70"));
        t.dialogs.clear();
        t.dialogs.answers.enqueue(platform::Button::No);
        w.action(QStringLiteral("actPost"))->trigger();
        // After No there is the question and nothing more: declining is not reported as an error.
        QCOMPARE(t.dialogs.boxes.size(), 1);
        QVERIFY2(t.dialogs.last().text.startsWith(QStringLiteral("У продукта «Огурцы свежие» несколько строк цен")),
                 qPrintable(t.dialogs.last().text));
        QCOMPARE(t.dialogs.last().buttons, platform::Buttons::YesNo);
        QVERIFY(!w.isPosted());
        // The earlier No is not remembered, so the same question comes again and needs its own
        // answer.
        t.dialogs.answers.enqueue(platform::Button::Yes);
        w.action(QStringLiteral("actPost"))->trigger();
        QVERIFY(w.isPosted());
        // The cucumbers had two price rows; the one row of this note has taken the place of both.
        QCOMPARE(priceList(t, kCucumber).size(), 1);
    }

    // Walks through the pages of 100, 100 and 50 rows, then through a refresh and a change of
    // period. Because the notes are numbered in order of date, the number in a row shows at once
    // whether a page skips or repeats a note.
    void aLongListComesAPageAtATime()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        // 250 notes of December, one line of 10,00 each: Н-001 on 01.12 … Н-250, several a day.
        QSqlDatabase calc = QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1));
        // One transaction spans the 500 inserts, so they are not committed one by one.
        calc.transaction();
        for (int i = 1; i <= 250; ++i) {
            // The integer division puts ten notes on a day: 1 to 10 fall on 01.12, and 250 gives
            // 249 / 10 = 24, so 25.12. The zeros in front keep the numbers three digits wide, and
            // the ID equals the number, which is used below.
            t.exec(1, QStringLiteral("INSERT INTO dt104 (ID, Nom, Date, ID_Sel) VALUES (?, ?, ?, 1)"),
                   {i, QStringLiteral("Н-%1").arg(i, 3, 10, QLatin1Char('0')), QDate(2026, 12, 1 + (i - 1) / 10)});
            t.exec(1,
                   QStringLiteral("INSERT INTO NaklLines (ID_Nakl, NPP, KodProd, Kol, EdI, Price, Summa) VALUES (?, 1, "
                                  "2, 1, 1, 10, 10)"),
                   {i});
        }
        calc.commit();
        deliveries::DeliveryNotesWindow w(t.ctx, [](qint64) {});
        auto *m = qobject_cast<deliveries::NotesListModel *>(w.list()->model());
        // The first page holds 100 rows, newest first: row 0 is Н-250 and row 99 is 250 - 99 =
        // 151.
        QCOMPARE(m->rowCount(), 100);
        QCOMPARE(rowTexts(m, 0)[1], QStringLiteral("Н-250"));
        QCOMPARE(rowTexts(m, 99)[1], QStringLiteral("Н-151"));
        // No count or sum is given while notes remain to be loaded, since it would cover the
        // loaded part alone.
        QCOMPARE(control<QLabel>(w, "lblTotal")->text(),
                 QStringLiteral("Показаны последние 100 накладных; прокрутите список, чтобы увидеть более ранние"));
        QVERIFY(m->canFetchMore({}));
        // Scrolled to the end: the view asks for the next page.
        w.resize(600, 300);
        w.show();
        w.list()->scrollToBottom();
        // The fetch comes from the view and may need its events handled, so QTRY_COMPARE runs the
        // event loop until the count is reached or its time is up.
        QTRY_COMPARE(m->rowCount(), 200);
        // The second page starts right after Н-151, with no note repeated or skipped.
        QCOMPARE(rowTexts(m, 100)[1], QStringLiteral("Н-150"));
        // The last page is asked for directly, without the view. It brings the 50 notes that
        // remain, and canFetchMore then turns false.
        m->fetchMore({});
        QCOMPARE(m->rowCount(), 250);
        QVERIFY(!m->canFetchMore({}));
        QCOMPARE(rowTexts(m, 249)[1], QStringLiteral("Н-001"));
        // With everything loaded the label turns to the totals: 250 notes of 10,00 make 2500,00.
        QCOMPARE(control<QLabel>(w, "lblTotal")->text(), QStringLiteral("Накладных: 250    Сумма: 2500,00"));
        // Shown again (a note posted from the list), the list keeps the rows it had, and the one selected.
        w.list()->setCurrentIndex(m->index(240, 0));
        w.refresh();
        QCOMPARE(m->rowCount(), 250);
        // Row 240 holds Н-010, because row 0 is Н-250, and its ID is 10. The selection is held by
        // the note and so outlives the reload.
        QCOMPARE(w.selectedNote(), qint64(10));
        // Another period starts from the first page again.
        control<QDateEdit>(w, "dtpTo")->setDate(QDate(2026, 12, 20));
        // Up to 20.12 there are 20 days of ten notes, 200 in all, so the newest is Н-200 and a
        // second page is still to come.
        QCOMPARE(m->rowCount(), 100);
        QCOMPARE(rowTexts(m, 0)[1], QStringLiteral("Н-200"));
    }

    // Checks the period, the supplier filter and the commands on two notes in different states:
    // Н-1 is posted and М-2 stays a draft, since the state decides which commands are enabled.
    void theNotesList()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 first = draft(t, kVegBase, QStringLiteral("Н-1"), QDate(2026, 12, 20), {{kOnion, 10, kKg, 90}});
        const qint64 second = draft(t, kButcher, QStringLiteral("М-2"), QDate(2027, 1, 2), {{kCarrot, 4, kKg, 25}});
        deliveries::postNote(t.ctx, first, false);
        draft(t, kButcher, QStringLiteral("М-0"), QDate(2026, 10, 1), {{kCarrot, 1, kKg, 1}}); // before the period
        QList<qint64> opened;
        // The window does not open a note itself but hands the id to this function, so the test
        // records the ids instead of opening windows.
        deliveries::DeliveryNotesWindow w(t.ctx, [&](qint64 id) { opened << id; });
        // The period offered starts on 01.12.2026, which leaves out М-0 of 1 October.
        QCOMPARE(control<QDateEdit>(w, "dtpFrom")->date(), QDate(2026, 12, 1));
        QCOMPARE(control<QDateEdit>(w, "dtpTo")->date(), kToday);
        QAbstractItemModel *m = w.list()->model();
        QCOMPARE(m->rowCount(), 2);
        // The newest first.
        QCOMPARE(rowTexts(m, 0),
                 (QStringList{QStringLiteral("02.01.2027"), QStringLiteral("М-2"), QStringLiteral("Мясник"),
                              QStringLiteral("100,00"), QStringLiteral("черновик")}));
        QCOMPARE(rowTexts(m, 1),
                 (QStringList{QStringLiteral("20.12.2026"), QStringLiteral("Н-1"), QStringLiteral("Овощебаза"),
                              QStringLiteral("900,00"), QStringLiteral("проведена")}));
        // The draft counts in the total as well: 4 * 25 = 100 and 10 * 90 = 900 make 1000,00.
        QCOMPARE(control<QLabel>(w, "lblTotal")->text(), QStringLiteral("Накладных: 2    Сумма: 1000,00"));
        // The same helper serves both windows, because the supplier box has the same object name
        // in each. The list follows the signal with no call of refresh().
        chooseSupplier(w, kButcher);
        QCOMPARE(m->rowCount(), 1);
        w.list()->setCurrentIndex(m->index(0, 0));
        w.action(QStringLiteral("actOpen"))->trigger();
        QCOMPARE(opened, QList<qint64>{second});
        // A draft has no posting to cancel, so the command is disabled and not left to fail.
        QVERIFY(!w.action(QStringLiteral("actCancelPost"))->isEnabled());
        t.dialogs.answers.enqueue(platform::Button::Yes);
        w.action(QStringLiteral("actDelete"))->trigger();
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("Удалить накладную № М-2 от 02.01.2027?")});
        QCOMPARE(m->rowCount(), 0);
        // The posted one is cancelled before it can be deleted.
        control<QComboBox>(w, "cboSupplier")->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the list is reloaded by a direct call. Entry
        // 0 no longer limits the list to Мясник, and the note of Овощебаза can be selected again.
        w.refresh();
        w.selectNote(first);
        QVERIFY(!w.action(QStringLiteral("actDelete"))->isEnabled());
        t.dialogs.clear();
        t.dialogs.answers.enqueue(platform::Button::Yes);
        w.action(QStringLiteral("actCancelPost"))->trigger();
        // The row is up to date and the note is still selected, so the next commands need no new
        // selection. It is row 0 because М-2 has been deleted.
        QCOMPARE(rowTexts(m, 0).value(deliveries::NotesListModel::State), QStringLiteral("черновик"));
        QVERIFY(w.action(QStringLiteral("actDelete"))->isEnabled());
        // No answer is queued: the onion has one price row again and the date is past, so posting
        // has nothing to ask.
        w.action(QStringLiteral("actPost"))->trigger();
        QCOMPARE(rowTexts(m, 0).value(deliveries::NotesListModel::State), QStringLiteral("проведена"));
    }

    // The stock depends on the date chosen: a receipt of 01.12 counts on that day and later, and
    // not on 30.11.
    void theStockWindow()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        deliveries::postNote(
            t.ctx, draft(t, kVegBase, QStringLiteral("1"), QDate(2026, 12, 1), {{kOnion, 10, kKg, 90}}), false);
        deliveries::StockWindow w(t.ctx);
        QCOMPARE(control<QDateEdit>(w, "dtpDate")->date(), kToday);
        QCOMPARE(w.model()->rowCount(), 1);
        // The sum is the received quantity at its price: 10 * 90 = 900,00.
        QCOMPARE(control<QLabel>(w, "lblTotal")->text(), QStringLiteral("Продуктов: 1    Сумма: 900,00"));
        w.setDate(QDate(2026, 11, 30));
        // An empty stock still gets its total line, with zeros, instead of keeping the figures of
        // the other date.
        QCOMPARE(w.model()->rowCount(), 0);
        QCOMPARE(control<QLabel>(w, "lblTotal")->text(), QStringLiteral("Продуктов: 0    Сумма: 0,00"));
    }
};

NORVENA_TEST(DeliveryWindowsTest)
#include "test_delivery_windows.moc"
