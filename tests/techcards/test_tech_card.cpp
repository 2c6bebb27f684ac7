// The technological cards written from their templates: every cell read back from the files written to the
// output folder.
#include "platform/xlsx/cell_ref.h"
#include "recipes/dish_texts.h"
#include "recipes/own_bases.h"
#include "techcards/tech_card.h"
#include "techcards_fixture.h"
#include "test_runner.h"

#include <QFileInfo>
#include <QMap>
#include <QTest>

using namespace techcards;
using platform::xlsx::CellType;
using platform::xlsx::Workbook;
using techtest::Fixture;
using techtest::kDate;

namespace {

// Every cell that holds a value: "A7" -> its text, or its number as a double.
QMap<QString, QVariant> cellsOf(const Workbook &wb)
{
    // The map has no key for an empty cell, so contains() on it answers whether a cell holds
    // anything. A number is kept as a double and any other content as text; compareCells relies on
    // that type to choose its comparison. Both bounds of the used range are inclusive.
    QMap<QString, QVariant> out;
    const auto used = wb.usedRange();
    for (int r = used.firstRow; r <= used.lastRow; ++r)
        for (int c = used.firstColumn; c <= used.lastColumn; ++c) {
            const auto cell = wb.cell(r, c);
            if (cell.type == CellType::Number)
                out.insert(platform::xlsx::cellName(r, c), cell.number);
            else if (cell.type != CellType::Empty)
                out.insert(platform::xlsx::cellName(r, c), cell.text);
        }
    return out;
}

// Compares the written cells with the expected ones; numbers as the figures are compared.
void compareCells(const QMap<QString, QVariant> &actual, const QMap<QString, QVariant> &expected)
{
    // The check runs both ways: this loop finds cells that are missing or differ, the one at the
    // end finds cells nobody expected. The QtTest macros return from this helper only, so after a
    // failure here the calling test is marked failed but goes on with its next statement.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(actual.contains(it.key()), qPrintable(QStringLiteral("%1 is empty").arg(it.key())));
        // The type of the expected value decides, so expected figures have to be put into the map
        // as double: an int would fall to the text branch. The actual cell must then be a number
        // too, and a figure written as text fails.
        if (it.value().typeId() == QMetaType::Double) {
            QVERIFY2(actual[it.key()].typeId() == QMetaType::Double, qPrintable(it.key()));
            // The tolerance is relative, which lets products such as 72.5 * 10 differ in the last
            // bits. It gives no room around zero: an expected 0 matches only an exact 0.
            QVERIFY2(qFuzzyCompare(actual[it.key()].toDouble(), it.value().toDouble()),
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(it.key())
                                    .arg(actual[it.key()].toDouble())
                                    .arg(it.value().toDouble())));
        } else {
            QCOMPARE(actual[it.key()].toString(), it.value().toString());
        }
    }
    // Without this pass a stray value, such as a text in a row meant to stay blank, would go
    // unnoticed. It is also what proves that A41 of the longer card is empty, since ttkCells has
    // no such key.
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        QVERIFY2(expected.contains(it.key()),
                 qPrintable(QStringLiteral("%1 holds %2").arg(it.key(), it.value().toString())));
}

// The fields are filled by position, technology first. Its line break matters: each line takes a
// row of its own, A30 and A31 in one card, A18 and A19 in the other. The last two texts appear
// only in the longer card, at A35 and A39.
const recipes::DishTexts kTexts{
    QStringLiteral("Свеклу отваривают.\nМясо нарезают и тушат."), QStringLiteral("Отпускают в порционной посуде."),
    QStringLiteral("Хранят не более 2 часов при 65 °C."), QStringLiteral("Вкус и запах тушеного мяса.")};

// The rows of the recipe and the nutrition both cards share, from `first`.
void recipeCells(QMap<QString, QVariant> &e, int first)
{
    // Takes two heading rows, one row for each product and one for the yield, six in all. With
    // `first` 22 the headings are in rows 22 and 23, the products in 24 to 26 and the yield in 27;
    // with `first` 10 the yield is in row 15.
    const auto at = [&](const char *column, int row) { return QString::fromLatin1(column) + QString::number(row); };
    e[at("A", first)] = "Наименование сырья";
    e[at("B", first)] = "На 1 порцию";
    e[at("D", first)] = "На 10 порций";
    for (const char *c : {"B", "D"})
        e[at(c, first + 1)] = "Брутто, г";
    for (const char *c : {"C", "E"})
        e[at(c, first + 1)] = "Нетто, г";
    // The figures are of one portion and are declared double so that compareCells treats them as
    // numbers. Columns D and E hold them ten times over: beetroot is 50 and 40 for one portion,
    // 500 and 400 for ten.
    const struct {
        const char *name;
        double gross, net;
    } lines[] = {{"Свекла столовая", 50, 40}, {"Говядина 1 категории", 80, 60}, {"Масло сливочное 72,5%", 5, 5}};
    int r = first + 2;
    for (const auto &l : lines) {
        e[at("A", r)] = QString::fromUtf8(l.name);
        e[at("B", r)] = l.gross;
        e[at("C", r)] = l.net;
        e[at("D", r)] = l.gross * 10;
        e[at("E", r)] = l.net * 10;
        ++r;
    }
    e[at("A", r)] = "Выход";
    // The yield is text, not a number, and each part of it is multiplied separately: 150/50 for
    // one portion becomes 1500/500 for ten.
    e[at("C", r)] = "150/50";
    e[at("E", r)] = "1500/500";
}

// Fills three rows: the headings at `first`, one portion below them and 100 g last. So `first` 46
// puts the portion's protein in B47, and `first` 25 puts it in B26, the two cells whose number
// format everyCell reads.
void nutritionCells(QMap<QString, QVariant> &e, int first)
{
    const auto at = [&](const char *column, int row) { return QString::fromLatin1(column) + QString::number(row); };
    e[at("B", first)] = "Белки, г";
    e[at("C", first)] = "Жиры, г";
    e[at("D", first)] = "Углеводы, г";
    e[at("E", first)] = "Энергетическая ценность, ккал";
    e[at("A", first + 1)] = "На 1 порцию";
    e[at("B", first + 1)] = techtest::kProtein;
    e[at("C", first + 1)] = techtest::kFat;
    e[at("D", first + 1)] = techtest::kCarbohydrates;
    e[at("E", first + 1)] = techtest::kKcal;
    e[at("A", first + 2)] = "На 100 г";
    // The portion yields 150/50, together 200 g, so the figures for 100 g are half of those for
    // the portion. Another yield in the fixture's dish would need another divisor here.
    e[at("B", first + 2)] = techtest::kProtein / 2;
    e[at("C", first + 2)] = techtest::kFat / 2;
    e[at("D", first + 2)] = techtest::kCarbohydrates / 2;
    e[at("E", first + 2)] = techtest::kKcal / 2;
}

// Rows 1 to 7 have the same layout in both cards; only the title differs. The title passed in must
// end with the space after the number sign, because the dish's number is appended straight to it.
void headCells(QMap<QString, QVariant> &e, const QString &title)
{
    e["D1"] = "УТВЕРЖДАЮ";
    e["D2"] = "ООО «Вкусный двор»";
    e["D3"] = "Руководитель ____________________";
    e["D4"] = "22.12.2026";
    e["A6"] = title + "412";
    e["A7"] = "Гуляш со свеклой";
}

QMap<QString, QVariant> ttkCells()
{
    // The row numbers hold for kTexts only, whose technology takes two lines. A text with one line
    // fewer moves everything below it up by one row, as emptyTextsLeaveLines shows. When a section
    // is added or a text changes, the later rows here and the start given to nutritionCells must
    // be shifted together.
    QMap<QString, QVariant> e;
    headCells(e, "ТЕХНИКО-ТЕХНОЛОГИЧЕСКАЯ КАРТА № ");
    e["A9"] = "1. Область применения";
    e["A10"] = "Организация: ООО «Вкусный двор»";
    e["A11"] = "Точка реализации: Столовая";
    e["A13"] = "2. Перечень сырья";
    e["A14"] = "Свекла столовая";
    e["A15"] = "Говядина 1 категории";
    e["A16"] = "Масло сливочное 72,5%";
    e["A18"] = "3. Требования к качеству сырья";
    e["A19"] = "Продовольственное сырьё, пищевые продукты и полуфабрикаты, используемые для приготовления блюда, "
               "должны соответствовать требованиям нормативных документов и иметь документы, подтверждающие их "
               "безопасность и качество.";
    e["A21"] = "4. Рецептура";
    recipeCells(e, 22);
    e["A29"] = "5. Технологический процесс";
    e["A30"] = "Свеклу отваривают.";
    e["A31"] = "Мясо нарезают и тушат.";
    e["A33"] = "6. Требования к оформлению, реализации и хранению";
    e["A34"] = "Отпускают в порционной посуде.";
    e["A35"] = "Хранят не более 2 часов при 65 °C.";
    e["A37"] = "7. Показатели качества и безопасности";
    e["A38"] = "7.1. Органолептические показатели:";
    e["A39"] = "Вкус и запах тушеного мяса.";
    e["A40"] = "7.2. Физико-химические показатели:";
    // A41: the physico-chemical indicators are left to be written by hand.
    e["A42"] = "7.3. Микробиологические показатели:";
    e["A43"] = "Микробиологические показатели блюда должны соответствовать требованиям технического регламента «О "
               "безопасности пищевой продукции».";
    e["A45"] = "8. Пищевая и энергетическая ценность";
    nutritionCells(e, 46);
    e["A50"] = "Зав. производством ____________________";
    return e;
}

QMap<QString, QVariant> tkCells()
{
    // The shorter card has no sections on scope, raw materials or quality, so its recipe starts at
    // row 9. The organisation therefore appears only in D2, and the point of sale nowhere. One
    // blank row separates the sections, as between the yield in row 15 and the heading in row 17.
    QMap<QString, QVariant> e;
    headCells(e, "ТЕХНОЛОГИЧЕСКАЯ КАРТА № ");
    e["A9"] = "1. Рецептура";
    recipeCells(e, 10);
    e["A17"] = "2. Технология приготовления";
    e["A18"] = "Свеклу отваривают.";
    e["A19"] = "Мясо нарезают и тушат.";
    e["A21"] = "3. Оформление и подача";
    e["A22"] = "Отпускают в порционной посуде.";
    e["A24"] = "4. Пищевая и энергетическая ценность";
    nutritionCells(e, 25);
    e["A29"] = "Зав. производством ____________________";
    return e;
}

void kitchen(Fixture &f)
{
    // The organisation and the point of sale come from the settings, and the cards read them
    // during the export, so this has to run before it. The first is expected in D2 and A10, the
    // second in A11.
    f.settings.setValue(QStringLiteral("User"), QStringLiteral("Name_Org"), QStringLiteral("ООО «Вкусный двор»"));
    f.settings.setValue(QStringLiteral("User"), QStringLiteral("Name_Pop"), QStringLiteral("Столовая"));
    f.threeProducts();
}

} // namespace

// Each test builds its own Fixture, fills the settings, products and dishes, runs an export
// through shown() and then reads back the saved files rather than any state of the exporter. The
// number returned by an export is the number of cards written.
class TechCardTest : public QObject {
    Q_OBJECT

private slots:
    // The three-product dish of a collection with its texts: every cell of both cards.
    void everyCell_data()
    {
        // The kind travels through the data table as a plain int and is cast back to CardKind
        // where it is used.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("ТТК") << int(CardKind::Ttk) << "ТТК Гуляш со свеклой 22.12.2026.xlsx";
        QTest::newRow("ТК") << int(CardKind::Tk) << "ТК Гуляш со свеклой 22.12.2026.xlsx";
    }
    void everyCell()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        Fixture f;
        kitchen(f);
        f.addDishBase(techtest::kSbornik, QStringLiteral("bl_sb"));
        // Texts are stored under the table of a base and the dish's name. The dish added next has
        // to carry that same name, or the card would come out with empty text lines.
        recipes::storeTexts(f.ctx, QStringLiteral("bl_sb"), QStringLiteral("Гуляш со свеклой"), kTexts);
        f.addDish();
        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind(kind), 1, 1, kDate); }), 1);
        QCOMPARE(f.messages().size(), 0);
        QCOMPARE(f.written().size(), 1);
        QCOMPARE(QFileInfo(f.written()[0]).fileName(), file);
        QCOMPARE(QFileInfo(f.written()[0]).absolutePath(), f.outputFolder());
        const Workbook wb = f.writtenWorkbook(0);
        compareCells(cellsOf(wb), CardKind(kind) == CardKind::Ttk ? ttkCells() : tkCells());
        QVERIFY(wb.cell("A7").bold);
        // The cell keeps the full figure, which compareCells has already checked; the format only
        // limits what is shown to one decimal. B47 and B26 are the protein of one portion in the
        // two layouts.
        QCOMPARE(wb.cell(CardKind(kind) == CardKind::Ttk ? "B47" : "B26").numberFormat, QStringLiteral("0.0"));
    }

    // A dish without texts: each text is an empty line, the organoleptic indicators are named to be filled.
    void emptyTextsLeaveLines()
    {
        Fixture f;
        kitchen(f);
        f.addDish();
        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind::Ttk, 1, 1, kDate); }), 1);
        // The empty technology takes one row where kTexts takes two, so section 6 stands in A32
        // instead of A33 and item 7.1 in A37 instead of A38. Rows 33 and 34 are the blank lines
        // for serving and storage.
        const auto cells = cellsOf(f.writtenWorkbook(0));
        QCOMPARE(cells.value("A29").toString(), QStringLiteral("5. Технологический процесс"));
        QVERIFY(!cells.contains("A30"));
        QCOMPARE(cells.value("A32").toString(), QStringLiteral("6. Требования к оформлению, реализации и хранению"));
        QVERIFY(!cells.contains("A33"));
        QVERIFY(!cells.contains("A34"));
        QCOMPARE(cells.value("A37").toString(), QStringLiteral("7.1. Органолептические показатели:"));
        QStringList labels;
        // A missing cell gives an empty string, so a gap among the five labels shows up as a
        // difference in the list. They take rows 38 to 42, where a stored text of one line would
        // take a single row.
        for (int r = 38; r <= 42; ++r)
            labels.append(cells.value(QStringLiteral("A%1").arg(r)).toString());
        QCOMPARE(labels, QStringList({"Внешний вид:", "Консистенция:", "Цвет:", "Вкус:", "Запах:"}));
    }

    // A product without nutrition: the card says so instead of counting it as 0.
    void aProductWithoutNutrition()
    {
        Fixture f;
        kitchen(f);
        // Product 11 is the beef of the three-product dish, as the name expected in A24 shows. One
        // product without figures is enough to replace the whole table, though the other two still
        // have theirs.
        storeNutrition(f.ctx, 11, std::nullopt);
        f.addDish();
        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind::Tk, 1, 1, kDate); }), 1);
        const auto cells = cellsOf(f.writtenWorkbook(0));
        // With no texts section 4 stands in row 23. The mark takes one row in place of the table's
        // three, so after a blank row 25 the signature comes in row 26 instead of 28.
        QCOMPARE(cells.value("A23").toString(), QStringLiteral("4. Пищевая и энергетическая ценность"));
        QCOMPARE(cells.value("A24").toString(), QStringLiteral("нет данных о пищевой ценности: Говядина 1 категории"));
        // Nothing below the mark but the signature.
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            if (platform::xlsx::parseCell(it.key()).row > 24)
                QCOMPARE(it.key(), QStringLiteral("A26"));
        QCOMPARE(cells.value("A26").toString(), QStringLiteral("Зав. производством ____________________"));
        // B24 shares the row of the mark, which the loop above does not look at, since it starts
        // below row 24.
        for (const char *c : {"A25", "B24", "B25", "C25", "E25", "A27"})
            QVERIFY2(!cells.contains(c), c);
    }

    // An own dish reads its texts from its own base as a collection dish does.
    void anOwnDish()
    {
        Fixture f;
        kitchen(f);
        // The texts are stored by the new base's table, while the dish below refers to the base by
        // its title, so the export has to get from the title to the table.
        const recipes::BaseEntry own = recipes::createBase(f.ctx, QStringLiteral("Наши блюда"));
        recipes::storeTexts(f.ctx, own.table, QStringLiteral("Гуляш со свеклой"), kTexts);
        // A collection's dish of the same name has other texts.
        f.addDishBase(techtest::kSbornik, QStringLiteral("bl_sb"));
        recipes::storeTexts(f.ctx, QStringLiteral("bl_sb"), QStringLiteral("Гуляш со свеклой"),
                            {QStringLiteral("Иначе."), QString(), QString(), QString()});
        f.addDish(1, QStringLiteral("Гуляш со свеклой"), QStringLiteral("Наши блюда"), QString());
        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind::Tk, 1, 1, kDate); }), 1);
        const auto cells = cellsOf(f.writtenWorkbook(0));
        // The dish was added with an empty number, so the title ends right after the number sign
        // and its space.
        QCOMPARE(cells.value("A6").toString(), QStringLiteral("ТЕХНОЛОГИЧЕСКАЯ КАРТА № "));
        QCOMPARE(cells.value("A18").toString(), QStringLiteral("Свеклу отваривают."));
    }

    // A variant's dishes and the whole menu, never overwriting a card written before.
    void variantAndWholeMenu()
    {
        Fixture f;
        kitchen(f);
        f.addDish(1);
        f.addDish(1, QStringLiteral("Гуляш"), techtest::kSbornik, QStringLiteral("410"));
        f.addDish(2);
        // A dish identifier of 0 stands for all the dishes of the variant. Variant 1 has two, so
        // two cards are written; the whole menu then adds three more.
        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind::Ttk, 1, 0, kDate); }), 2);
        QCOMPARE(f.shown([&] { return exportAllTechCards(f.ctx, CardKind::Ttk, kDate); }), 3);
        QStringList names;
        for (const QString &path : f.written())
            names.append(QFileInfo(path).fileName());
        // The whole menu after the variant: the names taken are not written over.
        QCOMPARE(names, QStringList({"ТТК Гуляш со свеклой 22.12.2026 (2).xlsx", "ТТК Гуляш 22.12.2026 (2).xlsx",
                                     "ТТК Гуляш со свеклой 22.12.2026 (3).xlsx"}));
        QCOMPARE(QDir(f.outputFolder()).entryList(QDir::Files, QDir::Name).size(), 5);
        QCOMPARE(cellsOf(f.writtenWorkbook(1)).value("A6").toString(),
                 QStringLiteral("ТЕХНИКО-ТЕХНОЛОГИЧЕСКАЯ КАРТА № 410"));
        // This card of the first export is no longer listed by written(), so it is opened by its
        // path, to show that the later export left it readable under its plain name.
        QCOMPARE(cellsOf(Workbook::open(f.outputFolder() + QStringLiteral("/ТТК Гуляш 22.12.2026.xlsx")))
                     .value("A7")
                     .toString(),
                 QStringLiteral("Гуляш"));
    }

    // The menu tree's nodes: a dish, a variant, a group, none.
    void nodesOfTheMenuTree_data()
    {
        QTest::addColumn<QString>("selected"); // the kind of node selected: dish, variant, group; none
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("number"); // a dish's identifier, a group's number
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("dish") << "dish" << 1 << 2 << QStringList{"ТК Гуляш 22.12.2026.xlsx"} << QStringList();
        QTest::newRow("variant") << "variant" << 1 << 0
                                 << QStringList{"ТК Гуляш со свеклой 22.12.2026.xlsx", "ТК Гуляш 22.12.2026.xlsx"}
                                 << QStringList();
        // An empty kind leaves the place without a value, which selects every dish of both
        // variants; the two zeros in this row are not used.
        QTest::newRow("none: the whole menu")
            << "" << 0 << 0
            << QStringList{"ТК Гуляш со свеклой 22.12.2026.xlsx", "ТК Гуляш 22.12.2026.xlsx", "ТК Борщ 22.12.2026.xlsx"}
            << QStringList();
        QTest::newRow("group") << "group" << 1 << 1 << QStringList() << QStringList{"Просмотр группы недоступен"};
        // Identifier 2 belongs to the second dish of variant 1. Asked for in variant 2 it is
        // refused with a message, and no dish is taken from the other variant.
        QTest::newRow("dish of another variant") << "dish" << 2 << 2 << QStringList()
                                                 << QStringList{"Рецептура не обнаружена в массиве!\r\r\rКод: 0"};
    }
    void nodesOfTheMenuTree()
    {
        QFETCH(QString, selected);
        QFETCH(int, variant);
        QFETCH(int, number);
        QFETCH(QStringList, files);
        QFETCH(QStringList, texts);
        Fixture f;
        kitchen(f);
        f.addDish(1);
        f.addDish(1, QStringLiteral("Гуляш"), techtest::kSbornik, QStringLiteral("410"));
        f.addDish(2, QStringLiteral("Борщ"));
        using Kind = menu::MenuTreeModel::Kind;
        std::optional<menu::MenuTreeModel::Place> place;
        if (!selected.isEmpty())
            place = menu::MenuTreeModel::Place{selected == QLatin1String("dish")      ? Kind::Dish
                                               : selected == QLatin1String("variant") ? Kind::Variant
                                                                                      : Kind::Group,
                                               variant, number};
        // The expected count is taken from the list of files, so the refused rows expect 0. The
        // texts compared at the end must be empty for the other rows, which makes any unexpected
        // message a failure.
        QCOMPARE(f.shown([&] { return exportTechCardsOfSelection(f.ctx, CardKind::Tk, place, kDate); }), int(files.size()));
        QStringList names;
        for (const QString &path : f.written())
            names.append(QFileInfo(path).fileName());
        QCOMPARE(names, files);
        QCOMPARE(f.dialogs.texts(), texts);
    }

    void anEmptyMenu()
    {
        // No dish is added, so the export ends with one message and returns 0. It must do so
        // before it creates the output folder, which is checked to be absent.
        Fixture f;
        QCOMPARE(f.shown([&] { return exportAllTechCards(f.ctx, CardKind::Ttk, kDate); }), 0);
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("В меню нет блюд")});
        QVERIFY(!QFileInfo::exists(f.outputFolder()));
    }

    void refusals()
    {
        Fixture f;
        kitchen(f);
        f.addDish();
        // A dish the variant does not hold.
        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind::Ttk, 2, 1, kDate); }), 0);
        QCOMPARE(f.messages().size(), 1);
        QVERIFY(f.messages()[0].text.startsWith(QStringLiteral("Рецептура не обнаружена в массиве!")));
        // No template.
        QFile::remove(f.ctx.paths.templatesFolder() + QStringLiteral("/tk.xltx"));
        // The template removed is that of the shorter card, so this kind has to be asked for here.
        // Messages add up over both refusals, which is why the second one is at index 1.
        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind::Tk, 1, 1, kDate); }), 0);
        QCOMPARE(f.messages().size(), 2);
        QVERIFY2(f.messages()[1].text.startsWith(QStringLiteral("Нет шаблона ТК: ")), qPrintable(f.messages()[1].text));
        QVERIFY(f.written().isEmpty());
    }

    // A cell map of the settings; a value that cannot be used is told once and its default used.
    void cellMapFromTheSettings()
    {
        Fixture f;
        kitchen(f);
        const QString section = QStringLiteral("Documents\\TK");
        f.settings.setValue(section, QStringLiteral("sNameCard"), QStringLiteral("B5"));
        // The recipe's heading moves from row 9 to 12, which puts the first product in row 15.
        // Moving the gross column from B to C carries the columns after it along: net to D, ten
        // portions to E and F.
        f.settings.setValue(section, QStringLiteral("lFSTr"), QStringLiteral("12"));
        f.settings.setValue(section, QStringLiteral("lBrutto"), QStringLiteral("C"));
        f.settings.setValue(section, QStringLiteral("Portions"), QStringLiteral("много"));
        f.addDish();
        // Two dishes are needed to show that the bad setting is reported once for the export and
        // not once for each card.
        f.addDish();
        QCOMPARE(f.shown([&] { return exportTechCards(f.ctx, CardKind::Tk, 1, 0, kDate); }), 2);
        QCOMPARE(f.messages().size(), 1);
        QCOMPARE(f.messages()[0].text, QStringLiteral("Неверное значение настройки Documents\\TK\\Portions: \"много\"\n"
                                                      "Используется значение по умолчанию: 10"));
        const auto cells = cellsOf(f.writtenWorkbook(0));
        QCOMPARE(cells.value("B5").toString(), QStringLiteral("Гуляш со свеклой"));
        QVERIFY(!cells.contains("A7"));
        QCOMPARE(cells.value("A12").toString(), QStringLiteral("1. Рецептура"));
        QCOMPARE(cells.value("C15").toDouble(), 50.0);
        // Net weight of the first product for ten portions: 40 * 10 = 400. It confirms both the
        // shifted column and the default of 10 portions used in place of the unusable text.
        QCOMPARE(cells.value("F15").toDouble(), 400.0);
    }
};

NORVENA_TEST(TechCardTest)

#include "test_tech_card.moc"
