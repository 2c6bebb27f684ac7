// «Списать» of the requirement dialog: the portions typed leave the stock on the menu's date, an issue of
// the same menu again is replaced only when the user says so, and what was issued is said.
#include "costing/requirement_dialog.h"
#include "costing/requirement_dishes_model.h"
#include "deliveries/menu_issue.h"
#include "deliveries/note_lines_model.h"
#include "deliveries/posting.h"
#include "deliveries/stock.h"
#include "deliveries/stock_documents.h"
#include "delivery_fixture.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace deliveryfx;

namespace {
// Four days after the goods come in on 01.12, so on this date there is stock to issue.
const QDate kMenuDate(2026, 12, 5);
// Must stand for the same canteen in the command and in hasIssue; the dialog itself is given just
// the name.
constexpr qint32 kCanteen = 1;

// Лук 10 кг at 90 and Морковь 5 кг at 20 received on 01.12.2026; a menu of one variant with Суп (Лук 100 г and
// Морковь 50 г a portion).
void kitchen(testing::TestContext &t)
{
    // The fixture goes first: the note needs its supplier, products and units before it can be
    // drafted and posted.
    fill(t);
    deliveries::postNote(
        t.ctx,
        draft(t, kVegBase, QStringLiteral("1"), QDate(2026, 12, 1), {{kOnion, 10, kKg, 90}, {kCarrot, 5, kKg, 20}}),
        false);
    // The name of the variant is used in the messages, so kIssued and kAgain depend on it.
    t.ctx.menu.reset({QStringLiteral("Основное")});
    model::DishLine onion;
    onion.productCode = kOnion;
    onion.shortName = QStringLiteral("Лук");
    onion.fullName = QStringLiteral("Лук репчатый");
    // The stock is reduced by the gross weight. Ten portions at 100 g take 1 кг and leave 9; the
    // net 84 g would leave 9,16.
    onion.gross = 100;
    onion.net = 84;
    onion.cost = 9;
    onion.dishName = QStringLiteral("Суп");
    onion.output = QStringLiteral("250");
    // The copy gives both lines the same dish name and output, as lines of one dish have; the
    // code, the names, the gross and the cost are then set for the carrot.
    model::DishLine carrot = onion;
    carrot.productCode = kCarrot;
    carrot.shortName = QStringLiteral("Морковь");
    carrot.fullName = QStringLiteral("Морковь столовая");
    carrot.gross = 50;
    carrot.cost = 1;
    model::DishEntry soup;
    soup.name = QStringLiteral("Суп");
    soup.output = QStringLiteral("250");
    t.ctx.menu.addDish(1, soup, {onion, carrot});
}

QString stockOf(testing::TestContext &t, qint32 code)
{
    for (const deliveries::StockRow &r : deliveries::stockOnDate(t.ctx, kMenuDate).rows)
        if (r.code == code)
            return deliveries::quantityText(r.quantity) + QLatin1Char(' ') + r.unit;
    return QStringLiteral("<none>");
}

// The dialog as the program opens it from the menu window of Столовая.
struct IssueDialog {
    explicit IssueDialog(testing::TestContext &t)
        : dialog(t.ctx, 1, kMenuDate, QStringLiteral("Столовая"), nullptr,
                 [](startup::AppContext &ctx, QWidget *, const costing::RequirementIssue &issue) {
                     // The dialog passes on the issue and knows no canteen id, so the id is added
                     // here.
                     deliveries::issueRequirement(ctx, kCanteen, issue);
                 })
    {
    }
    void portions(const QString &text)
    {
        QAbstractItemModel *m = dialog.dishGrid()->model();
        // Row 0 is the one dish, Суп. The cell takes even "abc", as refusals() needs, so a true
        // result here does not mean that the number is good.
        QVERIFY(m->setData(m->index(0, costing::RequirementDishesModel::PortionsColumn), text));
    }
    void issue()
    {
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("cmdIssue"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("&Списать"));
        QVERIFY(button->isEnabled());
        // The click runs the command to its end, so an answer to its question has to be queued
        // before issue() is called and the stock can be read right after.
        button->click();
    }
    costing::RequirementDialog dialog;
};

// The count is of products and not of portions or dishes: the onion and the carrot make 2.
const QString kIssued =
    QStringLiteral("Меню на 05.12.2026 для \"Столовая\" (Основное) списано со склада, продуктов: 2");
const QString kAgain =
    QStringLiteral("Меню на 05.12.2026 для \"Столовая\" (Основное) уже списано со склада. Заменить прежнее списание?");
} // namespace

class MenuIssueTest : public QObject {
    Q_OBJECT
private slots:
    void issuesThePortionsTyped()
    {
        testing::TestContext t;
        t.openDatabases();
        kitchen(t);
        QCOMPARE(stockOf(t, kOnion), QStringLiteral("10 кг"));
        QCOMPARE(stockOf(t, kCarrot), QStringLiteral("5 кг"));
        IssueDialog d(t);
        d.portions(QStringLiteral("10"));
        d.issue();
        QCOMPARE(t.dialogs.texts(), QStringList{kIssued});
        QCOMPARE(t.dialogs.boxes.last().title, QStringLiteral("Требование на продукты"));
        // 10 portions of 100 g take 1 кг of the 10.
        QCOMPARE(stockOf(t, kOnion), QStringLiteral("9 кг"));
        // 10 portions of 50 g take 0,5 кг of the 5.
        QCOMPARE(stockOf(t, kCarrot), QStringLiteral("4,5 кг"));
        // The stock before the menu's date is as it was; the dialog stays open for its workbook.
        QCOMPARE(deliveries::stockOnDate(t.ctx, kMenuDate.addDays(-1)).rows.first().quantity, 10.0);
        // Issuing has written no workbook: that is a separate command of the same dialog.
        QVERIFY(d.dialog.writtenFile().isEmpty());
    }

    // The two answers are tried in turn on one stock, No before Yes, since Yes changes the issue
    // that No has to leave alone.
    void issuingAgainAsksFirst()
    {
        testing::TestContext t;
        t.openDatabases();
        kitchen(t);
        IssueDialog d(t);
        d.portions(QStringLiteral("10"));
        d.issue();
        // The menu changed: 20 portions. No keeps the earlier issue.
        d.portions(QStringLiteral("20"));
        t.dialogs.clear();
        t.dialogs.answers.enqueue(platform::Button::No);
        d.issue();
        QCOMPARE(t.dialogs.texts(), QStringList{kAgain});
        QCOMPARE(t.dialogs.boxes.last().buttons, platform::Buttons::YesNo);
        // Still the 10 portions of the first issue: the question comes before anything is written.
        QCOMPARE(stockOf(t, kOnion), QStringLiteral("9 кг"));
        // Yes replaces it.
        t.dialogs.clear();
        t.dialogs.answers.enqueue(platform::Button::Yes);
        d.issue();
        QCOMPARE(t.dialogs.texts(), (QStringList{kAgain, kIssued}));
        // The second issue is counted from the full 10 кг: 20 portions take 2 and leave 8. Added
        // to the first one it would leave 7.
        QCOMPARE(stockOf(t, kOnion), QStringLiteral("8 кг"));
        QCOMPARE(stockOf(t, kCarrot), QStringLiteral("4 кг"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("portions");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "abc"
                                      << "Количество порций должно быть целым числом от 0 до 1000000: \"abc\"";
        // 0 is a number the dialog accepts, but it makes each quantity 0, so the refusal comes
        // from having nothing to issue.
        QTest::newRow("nothing to issue") << "0"
                                          << "В требовании нет продуктов базы с количеством больше 0: списывать нечего";
    }

    void refusals()
    {
        QFETCH(QString, portions);
        QFETCH(QString, message);
        testing::TestContext t;
        t.openDatabases();
        kitchen(t);
        IssueDialog d(t);
        d.portions(portions);
        d.issue();
        QCOMPARE(t.dialogs.texts(), QStringList{message});
        QCOMPARE(stockOf(t, kOnion), QStringLiteral("10 кг"));
        // Unchanged stock alone could hide an issue stored with no quantities, so the record
        // itself is looked for as well.
        QVERIFY(!deliveries::hasIssue(t.ctx, kMenuDate, kCanteen, 1));
    }

    // The dialog is made without the function that issues, and then the button is left out
    // altogether and not merely disabled.
    void noCommandNoButton()
    {
        testing::TestContext t;
        t.openDatabases();
        kitchen(t);
        costing::RequirementDialog d(t.ctx, 1, kMenuDate, QStringLiteral("Столовая"));
        QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("cmdIssue")));
    }
};

NORVENA_TEST(MenuIssueTest)
NORVENA_SERVER_TEST(MenuIssueTest)
#include "test_menu_issue.moc"
