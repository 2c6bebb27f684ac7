/*
 * Checks how a composed menu is written to the Menu table, one row for each product line, and how
 * those rows become variants and dishes again on loading. The Storage fixture gives a context with
 * two points of sale, raw access to the rows and short text forms of the model, so most steps end
 * in comparing strings. The "Shown" helpers turn what storing and loading report into recorded
 * dialogs, and answers to questions have to be queued before the call that asks. The last test
 * calls the functions directly and reads the results they return.
 */
#include "data/connection_registry.h"
#include "helper/menu_store_shown.h"
#include "dish_builder.h"
#include "menu/menu_error.h"
#include "menu/menu_storage.h"
#include "menu_data.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using platform::Button;
using platform::Buttons;
using platform::Icon;

namespace {

const QString kRecipes = QStringLiteral("Сборник рецептур");
const QString kDiet = QStringLiteral("Диетические блюда");
// The same day as the QDate(2008, 3, 5) given to storeMenu; the date is kept in the table as this
// text, so the two have to agree.
const QString kDate = QStringLiteral("05.03.2008");

// One product of a dish. When stored, kod goes to KodProd, brutto and netto to the columns of the
// same names, and en to Price: it is the product's cost in the dish, not a price per kilogram.
struct Line {
    int kod;
    QString name;
    double brutto, netto, en;
};

// Adds a dish to variant v as adding it from a dish base would; returns its identifier.
int addDish(model::MenuModel &m, int variant, const QString &name, const QString &base, const QList<Line> &lines,
            double sv = 0, const QString &code = QString(), const QString &out = QStringLiteral("250"))
{
    // The short name is the first five letters of the full one: "Капуста белокочанная" gives
    // "Капус", and "Хлеб", with four, stays whole. The expected SN values and messages depend on
    // this.
    QList<testing::ProductLine> products;
    for (const Line &l : lines)
        products.append({l.kod, l.name, l.name.left(5), l.brutto, l.netto, l.en});
    return testing::addDish(m, variant, {name, base, out, sv, code}, products);
}

// The costs add up to 10.5 (5 + 3 + 2.5). Product 4 comes last, and
// aFailedReplacementKeepsTheStoredMenu uses that to fail after two lines have gone through.
const QList<Line> kBorsch = {{1, QStringLiteral("Свекла"), 50, 40.5, 5},
                             {2, QStringLiteral("Капуста белокочанная"), 60, 50, 3},
                             {4, QStringLiteral("Картофель"), 40, 30, 2.5}};
// Two lines, so this dish makes two rows wherever a test counts them.
const QList<Line> kCutlet = {{3, QStringLiteral("Говядина"), 80, 60, 40}, {5, QStringLiteral("Хлеб"), 10, 10, 0.7}};

// Each test that needs the table makes its own Storage, so rows, dish identifiers and recorded
// dialogs start from nothing. The tests refer to the two points of sale by the numbers 1 and 2.
struct Storage : testing::MenuData {
    Storage()
    {
        pointOfSale(QStringLiteral("Столовая"));
        pointOfSale(QStringLiteral("Кафе"));
    }
    // Rows of the menu table in ID order, the columns given joined by "|".
    QStringList rows(const QString &columns = QStringLiteral("Date, ID_Real, NameMenu, NameBl"))
    {
        data::ConnectionRegistry &reg = ctx.registry;
        // The registry works on one selected connection at a time, so this has to come before the
        // query. The query, the field reads and moveNext then share one current record, and
        // nothing else may use the registry in between.
        reg.select(QStringLiteral("1"));
        reg.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Menu ORDER BY ID"));
        // The caller's text serves both as the SQL column list and as the list of field names, so
        // the columns must be separated by exactly a comma and one space.
        const QStringList names = columns.split(QStringLiteral(", "));
        QStringList result;
        const int n = reg.recordCount();
        for (int i = 0; i < n; ++i) {
            QStringList values;
            for (const QString &c : names) {
                const QVariant v = reg.field(c);
                // NULL is spelled out because a null value would otherwise read as an empty text,
                // and the tests need to tell the two apart.
                values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            result << values.join(QLatin1Char('|'));
            reg.moveNext();
        }
        return result;
    }
    // Puts one product line into the table directly, past the storing code, so that loading can be
    // tested on rows that code would not write. Mass and short name are the same for each row, and
    // the full name comes from the product code: 2 gives "fn2".
    void storedRow(const QString &date, int real, const QString &menuName, const QString &base, const QString &dish,
                   const QVariant &code, double out, double kol, int kod, double price)
    {
        exec(
            1,
            QStringLiteral("INSERT INTO Menu (Date, ID_Real, NameMenu, BaseName, NameBl, Code_Dish, Out, Kol, KodProd, "
                           "Price, Brutto, Netto, SN, FN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 10, 8, 'sn', ?)"),
            {date, real, menuName, base, dish, code, out, kol, kod, price, QStringLiteral("fn%1").arg(kod)});
    }
    // "name [lines]" of each dish of variant v: its code, output, markup and the En of its lines.
    QStringList dishes(int v)
    {
        // A dish comes out as name/code/output/markup, then its lines as base:product code in
        // brackets, for instance "Котлета//100/0 [Сборник рецептур:3,Сборник рецептур:5]". An
        // empty dish code leaves two slashes side by side.
        QStringList result;
        for (const model::DishEntry &d : ctx.menu.variant(v).dishes) {
            QStringList lines;
            for (const model::DishLine &l : ctx.menu.lines(d.id))
                lines << l.baseName + QLatin1Char(':') + QString::number(l.productCode);
            result << QStringLiteral("%1/%2/%3/%4 [%5]")
                          .arg(d.name, d.code, d.output, QString::number(d.extraMarkup), lines.join(QLatin1Char(',')));
        }
        return result;
    }
};

} // namespace

class TestMenuStorage : public QObject {
    Q_OBJECT

private slots:
    // Writing pads day and month to two digits, while reading also takes them without the zero.
    // Another order of the parts, or a day the month does not have, gives no date instead of a
    // corrected one.
    void dateTexts()
    {
        QCOMPARE(menu::menuDateText(QDate(2008, 3, 5)), QStringLiteral("05.03.2008"));
        QCOMPARE(menu::menuDateFromText(QStringLiteral("05.03.2008")), std::optional<QDate>(QDate(2008, 3, 5)));
        QCOMPARE(menu::menuDateFromText(QStringLiteral("5.3.2008")), std::optional<QDate>(QDate(2008, 3, 5)));
        QVERIFY(!menu::menuDateFromText(QStringLiteral("2008-03-05")));
        QVERIFY(!menu::menuDateFromText(QStringLiteral("31.02.2008")));
    }

    void storesEveryLineOfTheVariantsWithDishes()
    {
        Storage s;
        addDish(s.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, kBorsch, 10, QStringLiteral("Р-12"));
        addDish(s.ctx.menu, 1, QStringLiteral("Котлета"), kRecipes, kCutlet, 0, QString(), QStringLiteral("100"));
        // Counts how often the point of sale is asked for: once for the whole menu, not once for
        // each variant. The answer 2 has to turn up as ID_Real in every row below.
        int asked = 0;
        const int stored = testing::storeMenuShown(s.ctx, QDate(2008, 3, 5), [&] {
            ++asked;
            return 2;
        });
        // The result counts variants stored, not dishes or rows: here two dishes and five rows
        // make 1. The empty second variant is not counted, but it is named in the message.
        QCOMPARE(stored, 1);
        QCOMPARE(asked, 1);
        QCOMPARE(s.dialogs.texts(), QStringList{QStringLiteral("В меню: Диетическое\nнет рецептур")});
        QCOMPARE(s.dialogs.last().title, QStringLiteral("Меню"));
        QCOMPARE(s.dialogs.last().icon, Icon::Information);
        // Kol carries the dish's markup and Price the line's cost. The dish without a code is
        // stored with an empty text: a NULL would show as "NULL" between the bars.
        QCOMPARE(s.rows(QStringLiteral("Date, ID_Real, NameMenu, BaseName, NameBl, Code_Dish, Out, Kol, KodProd, "
                                       "Price, Brutto, Netto, SN, FN")),
                 (QStringList{
                     "05.03.2008|2|Основное|Диетические блюда|Борщ|Р-12|250|10|1|5|50|40.5|Свекл|Свекла",
                     "05.03.2008|2|Основное|Диетические блюда|Борщ|Р-12|250|10|2|3|60|50|Капус|Капуста белокочанная",
                     "05.03.2008|2|Основное|Диетические блюда|Борщ|Р-12|250|10|4|2.5|40|30|Карто|Картофель",
                     "05.03.2008|2|Основное|Сборник рецептур|Котлета||100|0|3|40|80|60|Говяд|Говядина",
                     "05.03.2008|2|Основное|Сборник рецептур|Котлета||100|0|5|0.7|10|10|Хлеб|Хлеб",
                 }));
        // Storing changes nothing in the menu.
        QCOMPARE(s.ctx.menu.variant(1).dishes.size(), 2);
    }

    void storedMenuLoadsWithItsFigures()
    {
        Storage s;
        addDish(s.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, kBorsch, 12.5, QStringLiteral("Р-12"));
        addDish(s.ctx.menu, 2, QStringLiteral("Котлета"), kRecipes, kCutlet, 0, QString(), QStringLiteral("100"));
        // Taken before the reset, since the loaded menu has to come to the same cost. Dish 1 is
        // Борщ both times, as loading numbers the dishes from 1 again.
        const double borschCost = s.ctx.menu.dishCost(1);
        testing::storeMenuShown(s.ctx, QDate(2008, 3, 5), [] { return 1; });
        QVERIFY(s.dialogs.boxes.isEmpty());

        // Empties the menu down to its configured variants, so whatever is found afterwards must
        // have come from the table.
        s.ctx.menu.reset(s.ctx.menuVariants);
        QStringList names;
        const auto date = testing::loadStoredMenuShown(s.ctx, kDate, 1, names);
        QCOMPARE(date, std::optional<QDate>(QDate(2008, 3, 5)));
        QCOMPARE(names, (QStringList{"Основное", "Диетическое"}));
        // The names handed back and the variants in the model have to match in order too, because
        // a variant is addressed by its position from 1.
        QCOMPARE(s.ctx.menu.variantNames(), names);
        QCOMPARE(s.dishes(1), QStringList{"Борщ/Р-12/250/12.5 [Диетические блюда:1,Диетические блюда:2,Диетические "
                                          "блюда:4]"});
        QCOMPARE(s.dishes(2), QStringList{"Котлета//100/0 [Сборник рецептур:3,Сборник рецептур:5]"});
        QCOMPARE(s.ctx.menu.dishCount(), 2);
        QCOMPARE(s.ctx.menu.dishCost(1), borschCost);
        // The line also carries its dish's name and output, which loading has to fill in again
        // from the row along with the product's own figures.
        const model::DishLine &beet = s.ctx.menu.lines(1)[0];
        QCOMPARE(beet.fullName, QStringLiteral("Свекла"));
        QCOMPARE(beet.shortName, QStringLiteral("Свекл"));
        QCOMPARE(beet.gross, 50.0);
        QCOMPARE(beet.net, 40.5);
        QCOMPARE(beet.dishName, QStringLiteral("Борщ"));
        QCOMPARE(beet.output, QStringLiteral("250"));
        QCOMPARE(beet.productCode, 1);
        // The same sale price as before storing: 10.5 * 112.5 / 100.
        QCOMPARE(model::MenuModel::salePrice(s.ctx.menu.variant(1).dishes[0].extraMarkup, s.ctx.menu.dishCost(1)),
                 11.8125);
    }

    void existingMenuIsReplacedOnlyWhenAgreed_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no keeps the old") << Button::No << QStringList{"Старое блюдо"};
        // One dish, but three names: the table has a row for each of its three products.
        QTest::newRow("yes replaces it") << Button::Yes << QStringList{"Борщ", "Борщ", "Борщ"};
    }
    void existingMenuIsReplacedOnlyWhenAgreed()
    {
        QFETCH(Button, answer);
        QFETCH(QStringList, expected);
        Storage s;
        // The first row is the menu in question. The two after it differ from it in one part of
        // the key each, the variant's name and the point of sale, so a deletion that left out
        // either part would take one of them along.
        s.storedRow(kDate, 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Старое блюдо"), QVariant(), 200, 0,
                    7, 1);
        // Another variant and another point of sale of that date are not touched.
        s.storedRow(kDate, 1, QStringLiteral("Диетическое"), kRecipes, QStringLiteral("Каша"), QVariant(), 200, 0, 8,
                    1);
        s.storedRow(kDate, 2, QStringLiteral("Основное"), kRecipes, QStringLiteral("Суп"), QVariant(), 200, 0, 9, 1);
        addDish(s.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, kBorsch);
        s.dialogs.answers.enqueue(answer);
        // Kept is a result of its own and not an error: the user chose the old menu, and the new
        // one remains unsaved.
        const menu::StoreResult result = testing::storeVariantShown(s.ctx, kDate, 1, 1);
        QCOMPARE(result, answer == Button::Yes ? menu::StoreResult::Stored : menu::StoreResult::Kept);
        QCOMPARE(s.dialogs.texts(),
                 QStringList{QStringLiteral("Основное на 05.03.2008\n уже существует в базе.\n Удалить его?")});
        QCOMPARE(s.dialogs.last().title, QStringLiteral("Удаление меню"));
        QCOMPARE(s.dialogs.last().icon, Icon::Question);
        QCOMPARE(s.dialogs.last().buttons, Buttons::YesNo);
        QStringList mine;
        // Picks the rows of the replaced variant by their first two fields and keeps the dish
        // name, so "1|Основное|Борщ" gives "Борщ".
        for (const QString &row : s.rows(QStringLiteral("ID_Real, NameMenu, NameBl")))
            if (row.startsWith(QStringLiteral("1|Основное|")))
                mine << row.section(QLatin1Char('|'), 2);
        QCOMPARE(mine, expected);
        QVERIFY(s.rows(QStringLiteral("NameBl")).contains(QStringLiteral("Каша")));
        QVERIFY(s.rows(QStringLiteral("NameBl")).contains(QStringLiteral("Суп")));
    }

    // The failure comes at product 4, the third line of the dish, when two new rows have already
    // been accepted. The old dish alone can be left only if the deletion and the inserts are
    // undone together, so they have to stay in one transaction.
    void aFailedReplacementKeepsTheStoredMenu()
    {
        Storage s;
        s.storedRow(kDate, 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Старое блюдо"), QVariant(), 200, 0,
                    7, 1);
        // PostgreSQL needs a function for the trigger to call, while an SQLite trigger carries its
        // condition and body itself. Both refuse the same row.
        if (s.onServer()) {
            s.exec(1, QStringLiteral("CREATE FUNCTION fail_menu() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                                     "NEW.KodProd = 4 THEN RAISE EXCEPTION 'disk full'; END IF; RETURN NEW; END $$"));
            s.exec(1, QStringLiteral("CREATE TRIGGER fail_menu BEFORE INSERT ON Menu FOR EACH ROW EXECUTE FUNCTION "
                                     "fail_menu()"));
        } else {
            s.exec(1, QStringLiteral("CREATE TRIGGER fail_menu BEFORE INSERT ON Menu WHEN NEW.KodProd = 4 "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        }
        addDish(s.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, kBorsch);
        s.dialogs.answers.enqueue(Button::Yes);
        // A database error of this kind is passed on to the caller as an exception, unlike a busy
        // file, which is reported as a message.
        QVERIFY_THROWS_EXCEPTION(data::EngineError, testing::storeVariantShown(s.ctx, kDate, 1, 1));
        QCOMPARE(s.rows(QStringLiteral("NameBl")), QStringList{"Старое блюдо"});
    }

    void aDishThatCannotBeStoredWritesNothingForItsVariant()
    {
        Storage s;
        // The output goes into a numeric column, so a text such as "много" has to be refused
        // before any line of the dish is written.
        addDish(s.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, kBorsch, 0, QString(), QStringLiteral("много"));
        addDish(s.ctx.menu, 2, QStringLiteral("Котлета"), kRecipes, kCutlet);
        // The variant is the unit that fails: the first writes nothing, the second is stored all
        // the same, and the result is 1.
        QCOMPARE(testing::storeMenuShown(s.ctx, QDate(2008, 3, 5), [] { return 1; }), 1);
        QCOMPARE(s.dialogs.texts(),
                 QStringList{QStringLiteral("Блюдо \"Борщ\" не сохранено: выход \"много\" не является числом")});
        QCOMPARE(s.dialogs.last().icon, Icon::Critical);
        QCOMPARE(s.rows(QStringLiteral("NameMenu, NameBl")),
                 (QStringList{"Диетическое|Котлета", "Диетическое|Котлета"}));
    }

    void namesWithApostrophes()
    {
        Storage s;
        // The variant, the dish, the base and the dish code all contain apostrophes, which would
        // end a text literal early if any of them were pasted into the SQL instead of bound.
        s.ctx.menu.variant(1).name = QStringLiteral("Меню д'Артаньяна");
        addDish(s.ctx.menu, 1, QStringLiteral("Салат 'Весна'"), QStringLiteral("Кухня д'Артаньяна"), kCutlet, 0,
                QStringLiteral("'7'"));
        QCOMPARE(testing::storeVariantShown(s.ctx, kDate, 1, 1), menu::StoreResult::Stored);
        // Storing again finds the stored menu by its name.
        s.dialogs.answers.enqueue(Button::Yes);
        QCOMPARE(testing::storeVariantShown(s.ctx, kDate, 1, 1), menu::StoreResult::Stored);
        // The first store met nothing and asked nothing. The one question comes from the second,
        // which shows that the lookup by name copes with the apostrophe too.
        QCOMPARE(s.dialogs.boxes.size(), 1);
        // Two rows are the two lines of one dish; four would mean that the old menu had not been
        // deleted.
        QCOMPARE(s.rows(QStringLiteral("NameBl")).size(), 2);
        QStringList names;
        QVERIFY(testing::loadStoredMenuShown(s.ctx, kDate, 1, names));
        QCOMPARE(names, QStringList{"Меню д'Артаньяна"});
        QCOMPARE(s.dishes(1), QStringList{"Салат 'Весна'/'7'/250/0 [Кухня д'Артаньяна:3,Кухня д'Артаньяна:5]"});
    }

    void dateListIsDistinctPairsSortedByTheText()
    {
        Storage s;
        // An empty table gives an empty list, not an error.
        QCOMPARE(menu::storedMenuDates(s.ctx), QStringList());
        s.storedRow(QStringLiteral("05.03.2008"), 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("А"),
                    QVariant(), 200, 0, 1, 1);
        s.storedRow(QStringLiteral("05.03.2008"), 1, QStringLiteral("Диетическое"), kRecipes, QStringLiteral("Б"),
                    QVariant(), 200, 0, 1, 1);
        s.storedRow(QStringLiteral("01.04.2008"), 2, QStringLiteral("Основное"), kRecipes, QStringLiteral("В"),
                    QVariant(), 200, 0, 1, 1);
        s.storedRow(QStringLiteral("01.04.2008"), 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Г"),
                    QVariant(), 200, 0, 1, 1);
        s.storedRow(QStringLiteral("01.04.2008"), 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Г"),
                    QVariant(), 200, 0, 2, 1);
        // Day of the month first: 01.04 before 05.03; once per point of sale.
        QCOMPARE(menu::storedMenuDates(s.ctx), (QStringList{"01.04.2008", "01.04.2008", "05.03.2008"}));
    }

    void loadsForThePointOfSaleChosen()
    {
        Storage s;
        s.storedRow(kDate, 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Щи"), QVariant(), 250, 0, 1, 1);
        s.storedRow(kDate, 2, QStringLiteral("Основное"), kRecipes, QStringLiteral("Солянка"), QVariant(), 250, 0, 2,
                    1);
        s.storedRow(QStringLiteral("06.03.2008"), 2, QStringLiteral("Основное"), kRecipes, QStringLiteral("Уха"),
                    QVariant(), 250, 0, 2, 1);
        QStringList names;
        // Both points of sale have a menu on this date, and the dish from the other one must not
        // be mixed in.
        QVERIFY(testing::loadStoredMenuShown(s.ctx, kDate, 2, names));
        QCOMPARE(s.dishes(1), QStringList{"Солянка//250/0 [Сборник рецептур:2]"});

        // A date stored only for another point of sale loads nothing: the menu stays as it was.
        QVERIFY(!testing::loadStoredMenuShown(s.ctx, QStringLiteral("06.03.2008"), 1, names));
        QCOMPARE(s.dishes(1), QStringList{"Солянка//250/0 [Сборник рецептур:2]"});
        // With nothing stored the list is not empty but holds one empty name, so a caller must not
        // take its size as the number of stored variants.
        QCOMPARE(menu::storedVariantNames(s.ctx, QStringLiteral("06.03.2008"), 1), QStringList{QString()});
        // Finding no menu for the date is told by the result alone, without a message; a text that
        // is not a date does bring one, as aDateTextThatIsNotADate shows.
        QVERIFY(s.dialogs.boxes.isEmpty());
    }

    void dishesAreGroupedByBaseInTheOrderStored()
    {
        Storage s;
        model::MenuModel &m = s.ctx.menu;
        // The bases alternate on purpose: on loading, the dishes of the base met first come
        // together, so the order А, Б, В, А becomes А, В from "База 1" and then Б, А from "База
        // 2".
        addDish(m, 1, QStringLiteral("А"), QStringLiteral("База 1"), {{1, QStringLiteral("п1"), 1, 1, 1}});
        addDish(m, 1, QStringLiteral("Б"), QStringLiteral("База 2"), {{2, QStringLiteral("п2"), 1, 1, 1}});
        addDish(m, 1, QStringLiteral("В"), QStringLiteral("База 1"), {{3, QStringLiteral("п3"), 1, 1, 1}});
        // The same name from another base, and the same dish twice with other outputs or the same one.
        addDish(m, 1, QStringLiteral("А"), QStringLiteral("База 2"), {{4, QStringLiteral("п4"), 1, 1, 1}});
        addDish(m, 2, QStringLiteral("Щи"), QStringLiteral("База 1"), {{5, QStringLiteral("п5"), 1, 1, 1}}, 0,
                QString(), QStringLiteral("200"));
        addDish(m, 2, QStringLiteral("Щи"), QStringLiteral("База 1"), {{5, QStringLiteral("п5"), 1.5, 1, 1}}, 0,
                QString(), QStringLiteral("300"));
        // These two are alike in base, name and output, and the table holds nothing that tells
        // them apart. They load as one dish with both lines, so eight dishes stored come back as
        // seven.
        addDish(m, 2, QStringLiteral("Чай"), QStringLiteral("База 1"), {{6, QStringLiteral("п6"), 1, 1, 1}});
        addDish(m, 2, QStringLiteral("Чай"), QStringLiteral("База 1"), {{6, QStringLiteral("п6"), 1, 1, 1}});
        testing::storeMenuShown(s.ctx, QDate(2008, 3, 5), [] { return 1; });
        s.ctx.menu.reset(s.ctx.menuVariants);
        QStringList names;
        QVERIFY(testing::loadStoredMenuShown(s.ctx, kDate, 1, names));
        QCOMPARE(s.dishes(1), (QStringList{"А//250/0 [База 1:1]", "В//250/0 [База 1:3]", "Б//250/0 [База 2:2]",
                                           "А//250/0 [База 2:4]"}));
        QCOMPARE(s.dishes(2),
                 (QStringList{"Щи//200/0 [База 1:5]", "Щи//300/0 [База 1:5]", "Чай//250/0 [База 1:6,База 1:6]"}));
        // Identifiers 1 .. M over the whole menu, in load order.
        QCOMPARE(s.ctx.menu.dishCount(), 7);
        // The numbers run on from one variant to the next, 1 to 4 in the first and 5 to 7 in the
        // second, so an identifier finds its dish without the variant being known.
        QStringList ids;
        for (int v = 1; v <= 2; ++v)
            for (const model::DishEntry &e : s.ctx.menu.variant(v).dishes)
                ids << QString::number(e.id);
        QCOMPARE(ids, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    }

    void storedNamesAndOldRows()
    {
        Storage s;
        // A variant that is not configured, stored before the configured ones; a row without a dish code.
        s.storedRow(kDate, 1, QStringLiteral("Банкетное"), kRecipes, QStringLiteral("Торт"), QVariant(), 100, 5, 1, 2);
        s.storedRow(kDate, 1, QStringLiteral("Диетическое"), kRecipes, QStringLiteral("Каша"), QStringLiteral("К-1"),
                    200, 0, 2, 1);
        s.storedRow(kDate, 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Щи"), QVariant(), 250, 0, 3, 1);
        QStringList names;
        QVERIFY(testing::loadStoredMenuShown(s.ctx, kDate, 1, names));
        // Configured variants take their usual places first, and the unknown one is added as the
        // third instead of being dropped. The missing dish code of its row loads as an empty text.
        QCOMPARE(names, (QStringList{"Основное", "Диетическое", "Банкетное"}));
        QCOMPARE(s.ctx.menu.variantCount(), 3);
        QCOMPARE(s.dishes(3), QStringList{"Торт//100/5 [Сборник рецептур:1]"});
        QCOMPARE(s.dishes(2), QStringList{"Каша/К-1/200/0 [Сборник рецептур:2]"});
    }

    void namesDifferingInLetterCaseStayApart()
    {
        Storage s;
        // Without configured names the variants come from the table alone. The two differ just in
        // the case of the first letter, so a comparison that ignored case would merge their dishes
        // into one variant.
        s.ctx.menuVariants = {};
        s.storedRow(kDate, 1, QStringLiteral("Обед"), kRecipes, QStringLiteral("Щи"), QVariant(), 250, 0, 1, 1);
        s.storedRow(kDate, 1, QStringLiteral("обед"), kRecipes, QStringLiteral("Каша"), QVariant(), 250, 0, 2, 1);
        QStringList names;
        QVERIFY(testing::loadStoredMenuShown(s.ctx, kDate, 1, names));
        QCOMPARE(names, (QStringList{"Обед", "обед"}));
        QCOMPARE(s.dishes(1), QStringList{"Щи//250/0 [Сборник рецептур:1]"});
        QCOMPARE(s.dishes(2), QStringList{"Каша//250/0 [Сборник рецептур:2]"});
    }

    // A stored value that is no number, or a product code that is no whole number, is named; nothing is loaded.
    void damagedStoredMenuKeepsTheMenuBeingComposed_data()
    {
        // The update is the SET part of an SQL statement, run over the single stored row. The
        // fault is the end of the expected message, and its start is common to all rows.
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("fault");
        QTest::newRow("price") << "Price = 'дорого'"
                               << "значение Price \"дорого\" не является числом";
        QTest::newRow("product code in letters") << "KodProd = 'лук'"
                                                 << "значение KodProd \"лук\" не является числом";
        // 12.5 is a proper number, so it passes the first check and has to be caught by a second
        // one that wants a whole product code, with a wording of its own.
        QTest::newRow("product code with a fraction") << "KodProd = 12.5"
                                                      << "значение KodProd \"12.5\" не является кодом продукта";
    }
    void damagedStoredMenuKeepsTheMenuBeingComposed()
    {
        QFETCH(QString, update);
        QFETCH(QString, fault);
        // SQLite lets a text be stored in a number column, which is how these rows get damaged in
        // the first place.
        if (testing::fixtureEngine() == QLatin1String("postgres"))
            QSKIP("a server keeps a number column's values numbers: no text can be stored in it");
        Storage s;
        s.storedRow(kDate, 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Щи"), QVariant(), 250, 0, 1, 1);
        s.exec(1, QStringLiteral("UPDATE Menu SET ") + update);
        addDish(s.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, kBorsch);
        // The list starts with one empty name as a mark: a load that fails must leave the caller's
        // list as it was, just like the menu.
        QStringList names{QString()};
        QVERIFY_THROWS_EXCEPTION(menu::MenuError, testing::loadStoredMenuShown(s.ctx, kDate, 1, names));
        QCOMPARE(names, QStringList{QString()});
        QCOMPARE(s.dishes(1).size(), 1);
        QVERIFY(s.dishes(1).first().startsWith(QStringLiteral("Борщ")));
        // The load is run a second time to read the message, since the check above tests just the
        // type of the exception.
        try {
            testing::loadStoredMenuShown(s.ctx, kDate, 1, names);
        } catch (const menu::MenuError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Сохраненное меню \"Основное\" на 05.03.2008: в блюде \"Щи\" ") + fault);
        }
    }

    // Two copies of the program storing the same menu at the same moment, 30 times over from no stored menu:
    // each store sees what the other left, so every time the file holds one whole menu, never both
    // copies' rows.
    void twoCopiesStoringAtOnceLeaveOneWholeMenu()
    {
        Storage s;
        if (s.onServer())
            QSKIP("the second copy is a program over the data folder's files");
        const int trials = 30;
        // An empty folder of their own, handed to both copies so that they can wait for each other
        // there; it must outlive them.
        QTemporaryDir meeting;
        QVERIFY(meeting.isValid());
        QList<QProcess *> copies;
        for (const QString &role : {QStringLiteral("first"), QStringLiteral("second")}) {
            auto *p = new QProcess(this);
            // Both copies are started before either is waited for, since otherwise they would run
            // one after the other and never compete for the file.
            p->start(QStringLiteral(NORVENA_MENU_STORE_HELPER),
                     {s.ctx.paths.baseFolder(), QString::number(trials), meeting.path(), role});
            copies << p;
        }
        QList<QStringList> said;
        for (QProcess *p : copies) {
            // The limit is generous because 30 trials may each spend time waiting for the lock; it
            // is there so that a hung copy fails the test instead of blocking it.
            QVERIFY(p->waitForFinished(180000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
            said << QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            delete p;
        }
        // The first copy: its store and the count of rows after both stored, each trial; the second: its store.
        QCOMPARE(said[0].size(), 2 * trials);
        QCOMPARE(said[1].size(), trials);
        // The copies print one line for each result, so this is the busy message with a space
        // where the dialog has a line break.
        const QString busy =
            QStringLiteral("Меню \"Основное\" не сохранено. База занята другой копией программы, повторите позже");
        int wentThrough = 0;
        for (int i = 0; i < trials; ++i) {
            // The first copy writes two lines a trial, its result and then the row count: trial 3
            // has them at 6 and 7, and the second copy's result at 3.
            const QString first = said[0][2 * i], second = said[1][i];
            const QString trial = QStringLiteral("trial %1: %2 / %3").arg(i).arg(first, second);
            // One whole menu is 200 rows, two dishes of 100 lines. Rows from both copies side by
            // side would give 400, and a half-written menu some other number.
            QCOMPARE(said[0][2 * i + 1], QStringLiteral("rows 200"));
            // A store either went through whole or was told the file was busy, nothing else.
            for (const QString &line : {first, second})
                QVERIFY2(line == QLatin1String("stored") || line == QLatin1String("replaced") || line == busy,
                         qPrintable(trial));
            // Both started from no stored menu at once: one found none, and when both went through the
            // other found its menu and replaced it; never did both find the table empty.
            QVERIFY2(!(first == QLatin1String("stored") && second == QLatin1String("stored")), qPrintable(trial));
            if (first != busy && second != busy)
                QVERIFY2(first != second, qPrintable(trial));
            // Adds one for each store that was not turned away, so a trial gives 0, 1 or 2. The
            // sum must reach the number of trials: being told the file is busy is allowed, but not
            // as the usual outcome for both.
            wentThrough += int(first != busy) + int(second != busy);
        }
        QVERIFY(wentThrough >= trials);
    }

    // A stored menu of two copies' stores loads as the one menu it is: each dish once, with its own lines.
    void aMenuStoredByAnotherCopyLoadsWhole()
    {
        Storage s;
        if (s.onServer())
            QSKIP("the second copy is a program over the data folder's files");
        QProcess copy;
        // A single copy that stores twice and has nobody to meet, hence the empty folder. Its
        // second store has to replace the first, which is why 200 rows are expected and not 400.
        copy.start(QStringLiteral(NORVENA_MENU_STORE_HELPER),
                   {s.ctx.paths.baseFolder(), QStringLiteral("2"), QString(), QStringLiteral("alone")});
        QVERIFY(copy.waitForFinished(60000));
        QCOMPARE(copy.exitCode(), 0);
        QCOMPARE(s.rows(QStringLiteral("NameMenu")).size(), 200);
        QStringList names{QString()};
        QVERIFY(testing::loadStoredMenuShown(s.ctx, kDate, 1, names));
        QCOMPARE(names, QStringList{QStringLiteral("Основное")});
        QCOMPARE(s.ctx.menu.variant(1).dishes.size(), 2);
        for (const model::DishEntry &e : s.ctx.menu.variant(1).dishes) {
            const QList<model::DishLine> &lines = s.ctx.menu.lines(e.id);
            // Lines left over from another store would be added to a dish of the same name and
            // base, and would show here as more than 100 lines and below as a cost above 25.
            QCOMPARE(lines.size(), 100);
            double cost = 0;
            for (const model::DishLine &l : lines)
                cost += l.cost;
            QCOMPARE(cost, 25.0);
        }
    }

    // While another copy holds the file's write lock past the busy timeout, storing says so and writes
    // nothing; the stored menu stays as it was.
    void aBusyFileIsReportedAndNothingIsWritten()
    {
        Storage s;
        if (s.onServer())
            QSKIP("a file's write lock: a server locks rows");
        s.storedRow(kDate, 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Старое блюдо"), QVariant(), 200, 0,
                    7, 1);
        addDish(s.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, kBorsch);
        // A second connection under a name of its own to the same file behaves towards the first
        // like another program would.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-copy"));
        other.setDatabaseName(s.ctx.paths.fullPath(s.ctx.paths.files.calc));
        QVERIFY(other.open());
        {
            QSqlQuery lock(other);
            // BEGIN IMMEDIATE takes the write lock at once, without having written anything, so
            // the rollback below leaves no trace in the table.
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
            // The wait for a lock is cut to a tenth of a second on the storing connection, so the
            // test does not sit through the normal timeout.
            s.exec(1, QStringLiteral("PRAGMA busy_timeout = 100"));
            // A busy file does not throw: the result is 0 variants stored and the reason is shown.
            // No answer is queued, because the replace question is not reached.
            QCOMPARE(testing::storeMenuShown(s.ctx, QDate(2008, 3, 5), [] { return 1; }), 0);
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        other.close();
        // Qt wants no query or handle left on a connection when it is removed. The query went with
        // the block above, and this assignment lets go of the last handle.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other-copy"));
        QCOMPARE(s.dialogs.texts(), (QStringList{QStringLiteral("Меню \"Основное\" не сохранено.\nБаза занята другой "
                                                                "копией программы, повторите позже"),
                                                 QStringLiteral("В меню: Диетическое\nнет рецептур")}));
        QCOMPARE(s.dialogs.boxes.first().icon, Icon::Critical);
        QCOMPARE(s.rows(QStringLiteral("NameBl")), QStringList{"Старое блюдо"});
    }

    // A figure that overflowed (a price of 1e308 times a mass) is reported before anything is written.
    void anOverflowedFigureIsNotStored_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // The second column is the word the user reads for the value, since "inf" and "nan" would
        // mean nothing to them.
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << QStringLiteral("бесконечность");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("не число");
    }
    void anOverflowedFigureIsNotStored()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        Storage s;
        QList<Line> lines = kBorsch;
        // Just the second line is spoiled, so the message has to name that product, by its short
        // name "Капус", and not simply the first of the dish.
        lines[1].en = value;
        addDish(s.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, lines);
        addDish(s.ctx.menu, 2, QStringLiteral("Котлета"), kRecipes, kCutlet);
        // As with a bad output, the whole variant is held back, its two good lines included, and
        // the other variant is still stored.
        QCOMPARE(testing::storeMenuShown(s.ctx, QDate(2008, 3, 5), [] { return 1; }), 1);
        QCOMPARE(s.dialogs.texts(),
                 QStringList{QStringLiteral("Блюдо \"Борщ\" не сохранено: стоимость продукта \"Капус\" вне допустимого "
                                            "диапазона (%1). Проверьте цену и массу продукта")
                                 .arg(shown)});
        QCOMPARE(s.rows(QStringLiteral("NameBl")), (QStringList{"Котлета", "Котлета"}));
    }

    // A menu stored before overflows were refused holds "inf" (or NaN, which the file keeps as no value):
    // it loads, with the line marked and a message naming the dish.
    void aStoredInfiniteFigureLoadsMarked_data()
    {
        QTest::addColumn<QString>("stored");
        // 9e999 is beyond the largest double, about 1.8e308, so SQLite reads the literal as
        // infinity. The third row stores the word as text, which has to be treated the same way
        // and not as a value that is no number.
        QTest::newRow("inf") << QStringLiteral("9e999");
        QTest::newRow("-inf") << QStringLiteral("-9e999");
        QTest::newRow("text") << QStringLiteral("'inf'");
    }
    void aStoredInfiniteFigureLoadsMarked()
    {
        QFETCH(QString, stored);
        Storage s;
        if (s.onServer())
            QSKIP("a server refuses to store such figures at all");
        s.storedRow(kDate, 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Щи"), QVariant(), 250, 0, 1, 1.5);
        s.storedRow(kDate, 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Щи"), QVariant(), 250, 0, 2, 2);
        s.storedRow(kDate, 1, QStringLiteral("Основное"), kRecipes, QStringLiteral("Каша"), QVariant(), 200, 0, 3, 4);
        // Touches one of the three rows, so the other line of the same dish and the other dish
        // show that good figures load unchanged.
        s.exec(1, QStringLiteral("UPDATE Menu SET Price = %1 WHERE KodProd = 2").arg(stored));
        QStringList names{QString()};
        QVERIFY(testing::loadStoredMenuShown(s.ctx, kDate, 1, names));
        QCOMPARE(s.dishes(1), (QStringList{QStringLiteral("Щи//250/0 [Сборник рецептур:1,Сборник рецептур:2]"),
                                           QStringLiteral("Каша//200/0 [Сборник рецептур:3]")}));
        const QList<model::DishLine> &shchi = s.ctx.menu.lines(1);
        QCOMPARE(shchi[0].fullName, QStringLiteral("fn1"));
        // The mark goes in front of both names of the damaged line, while its neighbour keeps its
        // plain name. The cost becomes 0, so the dish's total stays a finite number: 1.5 from the
        // other line.
        QCOMPARE(shchi[1].fullName, QStringLiteral("(!) fn2"));
        QCOMPARE(shchi[1].shortName, QStringLiteral("(!) sn"));
        QCOMPARE(shchi[1].cost, 0.0);
        QCOMPARE(shchi[0].cost, 1.5);
        QCOMPARE(s.dialogs.boxes.size(), 1);
        // Only the start and the end are compared, because the text between them contains the
        // stored value, which differs from one data row to the next.
        QVERIFY2(s.dialogs.last().text.startsWith(
                     QStringLiteral("В сохраненном меню на 05.03.2008 есть значения вне допустимого диапазона:\n"
                                    "\"Основное\", блюдо \"Щи\": Price = ")),
                 qPrintable(s.dialogs.last().text));
        QVERIFY(s.dialogs.last().text.endsWith(
            QStringLiteral("\nОни загружены нулем, строки отмечены \"(!)\". Добавьте эти блюда в меню заново.")));
        QCOMPARE(s.dialogs.last().icon, Icon::Warning);
    }

    void aDateTextThatIsNotADate()
    {
        Storage s;
        QStringList names{QString()};
        // The text is refused before any menu is looked for, and unlike a date with no stored menu
        // this brings a message.
        QVERIFY(!testing::loadStoredMenuShown(s.ctx, QStringLiteral("2008-03-05"), 1, names));
        QCOMPARE(s.dialogs.texts(),
                 QStringList{QStringLiteral("\"2008-03-05\" не является датой\nВыберите дату из списка")});
    }

    // Storing and loading show nothing themselves: what they met comes back with their result, the replace
    // question goes to the caller's function.
    void storingAndLoadingTellTheirCaller()
    {
        Storage s;
        addDish(s.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, kBorsch, 10, QStringLiteral("Р-12"));
        menu::StoreRequest request;
        // No askReplace is set for the first store: the table is empty, so there is nothing to
        // replace and no question to ask.
        request.pointOfSale = [] { return 1; };
        const menu::StoredMenu first = menu::storeMenu(s.ctx, QDate(2008, 3, 5), request);
        QCOMPARE(first.stored, 1);
        // written holds the numbers of the variants stored, counted from 1, while empty holds the
        // names of those without dishes. The same empty variant also appears as a ready message in
        // problems.
        QCOMPARE(first.written, QList<int>{1});
        QCOMPARE(first.empty, QStringList{QStringLiteral("Диетическое")});
        QCOMPARE(first.problems, startup::Problems{startup::Problem::information(
                                     QStringLiteral("В меню: Диетическое\nнет рецептур"), QStringLiteral("Меню"))});
        QStringList asked;
        // Returning false means keeping the stored menu. The question arrives with its title and
        // text complete, so the caller just has to show it.
        request.askReplace = [&asked](const menu::ReplaceQuestion &q) {
            asked << q.title + QLatin1Char('|') + q.text;
            return false;
        };
        // Declares variant 2 as one the user never worked on, which keeps it out of the problems
        // although it is as empty as in the first store.
        request.untouched = [](int v) { return v == 2; };
        const menu::StoredMenu kept = menu::storeMenu(s.ctx, QDate(2008, 3, 5), request);
        QCOMPARE(asked, QStringList{QStringLiteral("Удаление меню|Основное на 05.03.2008\n уже существует в базе.\n "
                                                   "Удалить его?")});
        QCOMPARE(kept.stored, 0);
        QVERIFY(kept.problems.isEmpty()); // Диетическое untouched: not named
        QStringList names;
        const menu::LoadedMenu wrong = menu::loadStoredMenu(s.ctx, QStringLiteral("2008-03-05"), 1, names);
        // A failed load has no date. The reason travels in the problems, and showing it is left to
        // the caller.
        QVERIFY(!wrong.date);
        QCOMPARE(wrong.problems.size(), 1);
        QCOMPARE(wrong.problems[0].text, QStringLiteral("\"2008-03-05\" не является датой\nВыберите дату из списка"));
        QCOMPARE(wrong.problems[0].title, QStringLiteral("Меню"));
        // Everything above went through return values and the caller's functions, so the recorded
        // dialogs must still be empty.
        QVERIFY(s.dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(TestMenuStorage)
NORVENA_SERVER_TEST(TestMenuStorage)
#include "test_menu_storage.moc"
