// Posting a delivery note and cancelling it: the price rows the products get, the receipts, the order of
// deliveries, and everything that is refused before anything is written.
#include "data/connection_registry.h"
#include "deliveries/delivery_error.h"
#include "deliveries/posting.h"
#include "delivery_fixture.h"
#include "products/price_lookup.h"
#include "test_runner.h"

#include <QTest>

using namespace deliveryfx;

namespace {
// Tries to post and turns the outcome into text. Confirmation is on by default, so a question does
// not hide an error; with false the question itself comes back as the message. "<posted>" means
// that the note really has been posted. An exception of another type passes through and fails the
// test.
QString refusal(testing::TestContext &t, qint64 note, bool confirmed = true)
{
    try {
        deliveries::postNote(t.ctx, note, confirmed);
    } catch (const deliveries::DeliveryError &e) {
        return e.message();
    }
    return QStringLiteral("<posted>");
}
} // namespace

// Each test drafts its notes in a freshly filled base, and the results are read from the price
// rows and the receipts as well as from the calls. The third argument of postNote is the user's
// consent: false is used where no question is expected or where the question itself is wanted.
class PostingTest : public QObject {
    Q_OBJECT
private slots:
    void postingMakesThePriceRow_data()
    {
        QTest::addColumn<qint32>("product");
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("linePrice"); // what adding a dish prices one gram at
        // Лук keeps its own markup 10: 80 за кг -> 88 -> 0,088 a gram.
        QTest::newRow("one row before") << kOnion << "Мясник | 12,5 | 80,00 | 10,00 | 2026-12-20 | кг" << 0.088;
        // Nothing to take a markup from, so it is 0: 80 за кг stays 0,08 a gram.
        QTest::newRow("no row before") << kCarrot << "Мясник | 12,5 | 80,00 | 0,00 | 2026-12-20 | кг" << 0.08;
    }
    // One delivery is followed into the places it reaches: the price row, the price used for
    // dishes, the receipt and the state of the note.
    void postingMakesThePriceRow()
    {
        QFETCH(qint32, product);
        QFETCH(QString, row);
        QFETCH(double, linePrice);
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 note = draft(t, kButcher, QStringLiteral("М-17"), QDate(2026, 12, 20), {{product, 12.5, kKg, 80}});
        // The check comes before posting and writes nothing. With no errors and no questions the
        // note can be posted unconfirmed.
        QCOMPARE(deliveries::checkPosting(t.ctx, note).errors, QStringList());
        QCOMPARE(deliveries::checkPosting(t.ctx, note).questions, QStringList());
        deliveries::postNote(t.ctx, note, false);
        QCOMPARE(priceList(t, product), QStringList{row});
        // The next dish added prices the product from it: 150 g cost 150 * price of a gram.
        const double gram = products::productPrice(t.ctx, 0, product, true, 0, true);
        // The price of a gram comes from a division, so it is compared within a small tolerance. A
        // failure prints 17 digits, enough to show the exact double.
        QVERIFY2(qAbs(gram - linePrice) < 1e-12, qPrintable(QString::number(gram, 'g', 17)));
        // The same price in money, rounded to two places: 150 * 0,088 = 13,20 for the onion and
        // 150 * 0,08 = 12,00 for the carrot.
        QCOMPARE(std::round(150 * gram * 100) / 100, std::round(150 * linePrice * 100) / 100);
        // The receipt is kept in grams.
        QCOMPARE(value(t, 1,
                       QStringLiteral("SELECT Kol FROM %1 WHERE KodProd = ? AND Kind = 1")
                           .arg(data::quoteName(t.ctx.paths.tables.tbStock)),
                       {product})
                     .toDouble(),
                 12500.0);
        QVERIFY(deliveries::readNote(t.ctx, note).posted);
        // The markup rule of Лук is not a price row and stays as it was.
        QCOMPARE(count(t, t.ctx.paths.tables.tbProdCalc, QStringLiteral("ID_Real = 1")), 1);
    }

    // The same two notes are posted in both orders and have to end in the same price row: the date
    // of the note decides and not the moment of posting.
    void theLaterDeliveryWins_data()
    {
        QTest::addColumn<bool>("laterFirst");
        QTest::newRow("earlier posted first") << false;
        QTest::newRow("later posted first") << true;
    }
    void theLaterDeliveryWins()
    {
        QFETCH(bool, laterFirst);
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 early = draft(t, kVegBase, QStringLiteral("1"), QDate(2026, 12, 10), {{kOnion, 10, kKg, 90}});
        const qint64 late = draft(t, kButcher, QStringLiteral("2"), QDate(2026, 12, 20), {{kOnion, 20, kKg, 95}});
        deliveries::postNote(t.ctx, laterFirst ? late : early, false);
        deliveries::postNote(t.ctx, laterFirst ? early : late, false);
        // The row is that of 20.12 in both orders, so posting the note of 10.12 afterwards adds
        // its receipt and leaves the price alone.
        QCOMPARE(priceList(t, kOnion), QStringList{QStringLiteral("Мясник | 20 | 95,00 | 10,00 | 2026-12-20 | кг")});
        // Both receipts count.
        QCOMPARE(value(t, 1,
                       QStringLiteral("SELECT SUM(Kol) FROM %1 WHERE KodProd = ?")
                           .arg(data::quoteName(t.ctx.paths.tables.tbStock)),
                       {kOnion})
                     .toDouble(),
                 30000.0);
    }

    // The two starting points differ in what cancelling has to do: put a row back for the onion,
    // and leave no row at all for the carrot.
    void cancellingGivesTheEarlierRowBack_data()
    {
        QTest::addColumn<qint32>("product");
        QTest::addColumn<QStringList>("before");
        QTest::newRow("one row") << kOnion
                                 << QStringList{QStringLiteral("Овощебаза | 15 | 100,00 | 10,00 | 2026-12-02 | кг")};
        QTest::newRow("no row") << kCarrot << QStringList();
    }
    void cancellingGivesTheEarlierRowBack()
    {
        QFETCH(qint32, product);
        QFETCH(QStringList, before);
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        QCOMPARE(priceList(t, product), before);
        // The line is in grams at 0,5 each, unlike the row in kilograms the onion starts with, so
        // a row only partly restored would show in the unit as well.
        const qint64 note = draft(t, kButcher, QStringLiteral("5"), QDate(2026, 12, 20), {{product, 3, kGram, 0.5}});
        deliveries::postNote(t.ctx, note, false);
        // Without this the comparison after cancelling would also pass if posting had changed
        // nothing.
        QVERIFY(priceList(t, product) != before);
        // cancelPosting returns remarks for the user; an empty list means that no price had to be
        // left as it was.
        QCOMPARE(deliveries::cancelPosting(t.ctx, note), QStringList());
        QCOMPARE(priceList(t, product), before);
        // The receipts go together with the price row, so the stock does not keep goods of a note
        // that is a draft again.
        QCOMPARE(count(t, t.ctx.paths.tables.tbStock), 0);
        // The note is a draft again, with its lines, and can be posted again.
        const deliveries::Note n = deliveries::readNote(t.ctx, note);
        QVERIFY(!n.posted);
        QCOMPARE(n.lines.size(), 1);
        // Cancelling leaves nothing behind that would make the second posting ask or be refused.
        deliveries::postNote(t.ctx, note, false);
        QCOMPARE(priceList(t, product).size(), 1);
    }

    // The earlier of two posted notes is cancelled first. The price belongs to the later one by
    // then, so it stays, and the user is told which note holds it.
    void aLaterDeliveryPostedSinceStays()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 first = draft(t, kVegBase, QStringLiteral("Н-1"), QDate(2026, 12, 10), {{kOnion, 10, kKg, 90}});
        const qint64 second = draft(t, kButcher, QStringLiteral("М-2"), QDate(2026, 12, 20), {{kOnion, 20, kKg, 95}});
        deliveries::postNote(t.ctx, first, false);
        deliveries::postNote(t.ctx, second, false);
        QCOMPARE(
            deliveries::cancelPosting(t.ctx, first),
            QStringList{QStringLiteral(
                "Цена продукта «Лук репчатый» осталась от более поздней поставки: накладная № М-2 от 20.12.2026")});
        QCOMPARE(priceList(t, kOnion), QStringList{QStringLiteral("Мясник | 20 | 95,00 | 10,00 | 2026-12-20 | кг")});
        // Cancelling the later one now gives back the row from before both.
        QCOMPARE(deliveries::cancelPosting(t.ctx, second), QStringList());
        // The price goes back to 100,00, the row from before both notes, and not to the 90,00 of
        // the first one: a cancelled note must not return as an earlier price.
        QCOMPARE(priceList(t, kOnion),
                 QStringList{QStringLiteral("Овощебаза | 15 | 100,00 | 10,00 | 2026-12-02 | кг")});
    }

    // Here the later note is cancelled while the earlier one is still posted. The note of 10.12
    // never set the price when it was posted, yet it has to take it over now.
    void anEarlierDeliveryTakesThePriceWhenTheLaterIsCancelled()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 late = draft(t, kButcher, QStringLiteral("М-2"), QDate(2026, 12, 20), {{kOnion, 20, kKg, 95}});
        const qint64 early = draft(t, kVegBase, QStringLiteral("Н-1"), QDate(2026, 12, 10), {{kOnion, 10, kKg, 90}});
        deliveries::postNote(t.ctx, late, false);
        deliveries::postNote(t.ctx, early, false);
        QCOMPARE(priceList(t, kOnion), QStringList{QStringLiteral("Мясник | 20 | 95,00 | 10,00 | 2026-12-20 | кг")});
        deliveries::cancelPosting(t.ctx, late);
        // Not the 100,00 from before both notes: among the notes still posted, the one of 10.12 is
        // the latest.
        QCOMPARE(priceList(t, kOnion), QStringList{QStringLiteral("Овощебаза | 10 | 90,00 | 10,00 | 2026-12-10 | кг")});
        deliveries::cancelPosting(t.ctx, early);
        // With no posted note left, the row the fixture began with returns.
        QCOMPARE(priceList(t, kOnion),
                 QStringList{QStringLiteral("Овощебаза | 15 | 100,00 | 10,00 | 2026-12-02 | кг")});
    }

    // Replacing several rows loses the choice between them, so the user is asked first. The test
    // goes through the three stages: unconfirmed, confirmed and cancelled.
    void severalRowsAreReplacedAfterAQuestion()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 note = draft(t, kVegBase, QStringLiteral("7"), QDate(2026, 12, 28), {{kCucumber, 4, kKg, 70}});
        // The question names each row with its supplier, price, unit and date, so that the user
        // sees what would be replaced.
        const QString question = QStringLiteral(
            "У продукта «Огурцы свежие» несколько строк цен: Овощебаза, 50,00 за кг от 01.12.2026; Мясник, 60,00 за "
            "кг от 03.12.2026. Заменить их одной строкой цены из этой накладной?");
        QCOMPARE(deliveries::checkPosting(t.ctx, note).questions, QStringList{question});
        // The product is priced 0 with two rows; unconfirmed, nothing is posted.
        QCOMPARE(products::productPrice(t.ctx, 0, kCucumber, true, 0, false), 0.0);
        // Unconfirmed, postNote throws the question as its error, and the checks that follow show
        // that neither a receipt nor a price row was written before it.
        QCOMPARE(refusal(t, note, false), question);
        QCOMPARE(count(t, t.ctx.paths.tables.tbStock), 0);
        QCOMPARE(priceList(t, kCucumber).size(), 2);
        deliveries::postNote(t.ctx, note, true);
        // Both rows had the markup 5: the one row keeps it.
        QCOMPARE(priceList(t, kCucumber),
                 QStringList{QStringLiteral("Овощебаза | 4 | 70,00 | 5,00 | 2026-12-28 | кг")});
        // 70 with the markup 5 is 73,5. With the last argument false the price is for the whole
        // unit, here a kilogram, and not for a gram as in postingMakesThePriceRow.
        QCOMPARE(products::productPrice(t.ctx, 0, kCucumber, true, 0, false), 73.5);
        deliveries::cancelPosting(t.ctx, note);
        // Both rows are restored and not just one, and with two rows the product is priced 0
        // again.
        QCOMPARE(priceList(t, kCucumber).size(), 2);
        QCOMPARE(products::productPrice(t.ctx, 0, kCucumber, true, 0, false), 0.0);
    }

    // The rows stand on both sides of the limit: with nothing set tomorrow is already asked about,
    // and with 3 set the third day passes and the fourth is asked about.
    void aDateInTheFutureIsAsked_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("asked");
        QTest::newRow("today") << QString() << kToday << false;
        QTest::newRow("tomorrow") << QString() << kToday.addDays(1) << true;
        QTest::newRow("within the days set") << QStringLiteral("3") << kToday.addDays(3) << false;
        QTest::newRow("beyond them") << QStringLiteral("3") << kToday.addDays(4) << true;
    }
    void aDateInTheFutureIsAsked()
    {
        QFETCH(QString, setting);
        QFETCH(QDate, date);
        QFETCH(bool, asked);
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        // The setting is left unstored for the first two rows, so they show how posting behaves
        // without it.
        if (!setting.isEmpty())
            t.ctx.settings.store(platform::settings::Nakl_lFutureDays, setting);
        const qint64 note = draft(t, kVegBase, QStringLiteral("8"), date, {{kCarrot, 1, kKg, 30}});
        const QStringList questions = deliveries::checkPosting(t.ctx, note).questions;
        if (asked) {
            QCOMPARE(questions, QStringList{QStringLiteral("Дата накладной %1 позже сегодняшней (03.01.2027). "
                                                           "Провести накладную?")
                                                .arg(date.toString(QStringLiteral("dd.MM.yyyy")))});
            // The text from the check and the text of the refusal are the same, so a window can
            // show either one.
            QCOMPARE(refusal(t, note, false), questions[0]);
        } else {
            QCOMPARE(questions, QStringList());
        }
        // A future date is a question and not an error, so consent is enough to post. It also
        // shows that the unconfirmed attempt left the note a draft, since a posted one would be
        // refused.
        QCOMPARE(refusal(t, note, true), QStringLiteral("<posted>"));
    }

    // Each row spoils one field of an otherwise good note, so exactly one message is expected. A
    // supplier or product of 0 means not chosen, while 9 and 99 are codes that the base does not
    // have; the two cases have separate messages.
    void badNotesAreRefused_data()
    {
        QTest::addColumn<qint32>("supplier");
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint32>("product");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint32>("unit");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("message");
        QTest::newRow("no supplier") << 0 << "1" << kCarrot << 1.0 << kKg << 10.0 << "Не указан поставщик";
        QTest::newRow("supplier deleted") << 9 << "1" << kCarrot << 1.0 << kKg << 10.0
                                          << "Поставщика накладной нет в списке поставщиков: его удалили";
        // A number made of a space counts as no number.
        QTest::newRow("no number") << kVegBase << " " << kCarrot << 1.0 << kKg << 10.0 << "Не указан номер накладной";
        QTest::newRow("no product") << kVegBase << "1" << 0 << 1.0 << kKg << 10.0 << "Строка 1: не выбран продукт";
        QTest::newRow("product deleted") << kVegBase << "1" << 99 << 1.0 << kKg << 10.0
                                         << "Строка 1: продукта с кодом 99 нет в базе продуктов: его удалили";
        QTest::newRow("quantity 0") << kVegBase << "1" << kCarrot << 0.0 << kKg << 10.0
                                    << "Строка 1 («Морковь столовая»): количество должно быть больше нуля";
        QTest::newRow("quantity below 0") << kVegBase << "1" << kCarrot << -2.0 << kKg << 10.0
                                          << "Строка 1 («Морковь столовая»): количество должно быть больше нуля";
        QTest::newRow("price 0") << kVegBase << "1" << kCarrot << 1.0 << kKg << 0.0
                                 << "Строка 1 («Морковь столовая»): цена должна быть больше нуля";
        QTest::newRow("price below 0") << kVegBase << "1" << kCarrot << 1.0 << kKg << -5.0
                                       << "Строка 1 («Морковь столовая»): цена должна быть больше нуля";
        QTest::newRow("unknown unit")
            << kVegBase << "1" << kCarrot << 1.0 << 77 << 10.0
            << "Строка 1 («Морковь столовая»): единица измерения не указана или её нет в справочнике единиц";
        // The unit is in the list but cannot be converted, so it gets its own message and not the
        // one for an unknown unit.
        QTest::newRow("unit without a coefficient")
            << kVegBase << "1" << kCarrot << 1.0 << kBox << 10.0
            << "Строка 1 («Морковь столовая»): у единицы измерения «ящ» нет коэффициента";
    }
    void badNotesAreRefused()
    {
        QFETCH(qint32, supplier);
        QFETCH(QString, number);
        QFETCH(qint32, product);
        QFETCH(double, quantity);
        QFETCH(qint32, unit);
        QFETCH(double, price);
        QFETCH(QString, message);
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        // Read before the attempt, because the good onion line would change this row if the lines
        // were written one at a time as they are checked.
        const QStringList before = priceList(t, kOnion);
        // A good line first: a bad one refuses the whole note.
        const qint64 note =
            draft(t, supplier, number, QDate(2026, 12, 20), {{kOnion, 1, kKg, 10}, {product, quantity, unit, price}});
        QString expected = message;
        expected.replace(QStringLiteral("Строка 1"), QStringLiteral("Строка 2"));
        QCOMPARE(deliveries::checkPosting(t.ctx, note).errors, QStringList{expected});
        // refusal() posts with consent given, so this also shows that consent does not get past an
        // error.
        QCOMPARE(refusal(t, note), expected);
        QCOMPARE(count(t, t.ctx.paths.tables.tbStock), 0);
        // The onion line is good, and still its price stays: the whole note is checked before
        // anything is written.
        QCOMPARE(priceList(t, kOnion), before);
        QVERIFY(!deliveries::readNote(t.ctx, note).posted);
    }

    void everyRefusalIsSaidAtOnce()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        // A stored draft may lack everything: supplier 0, an empty number, a null date and no
        // lines. The faults are listed one to a line, the header first and the lines last.
        const qint64 empty = deliveries::createNote(t.ctx, 0, QString(), QDate());
        QCOMPARE(refusal(t, empty), QStringLiteral("Не указан поставщик\nНе указан номер накладной\nНе указана дата "
                                                   "накладной\nВ накладной нет ни одной строки"));
    }

    // The order of the calls matters: the note is posted while each change is tried, then
    // cancelled, and deleted last, since nothing can be tried on it after that.
    void aPostedNoteIsReadOnlyUntilCancelled()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        const qint64 note = draft(t, kVegBase, QStringLiteral("Н-5"), QDate(2026, 12, 20), {{kCarrot, 1, kKg, 30}});
        deliveries::postNote(t.ctx, note, false);
        const QString posted =
            QStringLiteral("Накладная № Н-5 проведена. Изменить или удалить её можно после отмены проведения.");
        deliveries::Note n = deliveries::readNote(t.ctx, note);
        // Runs one call and gives its refusal as text, or "<done>" when it went through, so that
        // allowed and refused calls are compared in the same way.
        const auto says = [](const std::function<void()> &f) {
            try {
                f();
            } catch (const deliveries::DeliveryError &e) {
                return e.message();
            }
            return QStringLiteral("<done>");
        };
        QCOMPARE(says([&] { deliveries::deleteDraft(t.ctx, note); }), posted);
        QCOMPARE(says([&] { deliveries::addLine(t.ctx, note, {}); }), posted);
        n.number = QStringLiteral("Н-6");
        // The note handed over already has the number Н-6, yet the message says Н-5: the refusal
        // goes by the stored note and not by the copy passed in.
        QCOMPARE(says([&] { deliveries::writeHeader(t.ctx, n); }), posted);
        // Even with consent a second posting is refused; otherwise the receipts would be counted
        // twice.
        QCOMPARE(says([&] { deliveries::postNote(t.ctx, note, true); }),
                 QStringLiteral("Накладная № Н-5 уже проведена"));
        deliveries::cancelPosting(t.ctx, note);
        // The same guard in the other direction: a draft has no posting to take back.
        QCOMPARE(says([&] { deliveries::cancelPosting(t.ctx, note); }), QStringLiteral("Накладная № Н-5 не проведена"));
        QCOMPARE(says([&] { deliveries::deleteDraft(t.ctx, note); }), QStringLiteral("<done>"));
        // The lines are deleted together with their note, so none are left pointing to a note that
        // is gone.
        QCOMPARE(count(t, t.ctx.paths.tables.tbNaklLines), 0);
        QCOMPARE(count(t, t.ctx.paths.tables.tbNakl), 0);
    }
};

NORVENA_TEST(PostingTest)
NORVENA_SERVER_TEST(PostingTest)
#include "test_posting.moc"
