// The demo kitchen from start to paper: a menu composed in the menu window from the demo dish bases and
// products, its costing cards and menu workbooks written from the built templates, their cells read back.
#include "costing/costing_card.h"
#include "costing/menu_export.h"
#include "costing/menu_window_commands.h"
#include "costing/price_correction.h"
#include "costing_fixture.h"
#include "menu/menu_window.h"
#include "menu/recipe_tree_model.h"
#include "model/menu_model.h"
#include "office_csv.h"
#include "test_runner.h"
#include "tree_nodes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using costingtest::Fixture;
using platform::xlsx::BorderStyle;
using platform::xlsx::CellType;
using platform::xlsx::Workbook;
using testing::Node;

namespace {

// The program's commands without «PDF».
menu::MenuCommands costingCommands()
{
    menu::MenuCommands c = costing::menuWindowCommands();
    c.asPdf = nullptr;
    return c;
}

// A cell of another type is logged with its reference, and its number field is returned all the
// same. The warning does not fail the test by itself; that is left to the caller's comparison.
double number(const Workbook &wb, const QString &ref)
{
    const auto c = wb.cell(ref);
    if (c.type != CellType::Number)
        qWarning("%s is not a number", qPrintable(ref));
    return c.number;
}

// The sale price a menu-tree dish text shows: "Борщ [12,05] [250]" -> "12,05".
QString shownPrice(const QString &nodeText)
{
    // In "Борщ [12,05] [250]" the first " [" is at 4 and the next "]" at 11, so mid(6, 5) gives
    // "12,05". The second bracket, the portion's yield, is not looked at. A dish name with " [" in
    // it would be cut in the wrong place.
    const int open = nodeText.indexOf(QStringLiteral(" ["));
    return nodeText.mid(open + 2, nodeText.indexOf(QLatin1Char(']'), open) - open - 2);
}

// Борщ of the demo base on 10 March, for the canteen (no point-of-sale rules, no global markup): each line
// costs price x own markup x unit coefficient x the gross mass the card states; beet, cabbage, potatoes and
// carrots are seasonal, so that gross mass is net / March retention.
struct DemoLine {
    const char *name;
    // In grams, kept as net / retention where the product is seasonal: 40 / 0.75 is 53.33 g of
    // beet.
    double cardGross; // gross mass of one portion as the card states it
    // Beet: 36 x 1.1 x 0.001 = 0.0396 a gram, which the card shows as 39.60 a kilogram.
    double price;     // the product's price for one gram: purchase price x own markup x unit coefficient
    // Not rounded: beet gives 0.0396 x 53.33 = 2.112, so 211.20 for 100 portions.
    double en() const { return price * cardGross; } // cost of one portion
};
// The order is that of the card's rows, entry 0 in row 8 and entry 8 in row 16. The nine costs add
// up to 12.04999, which shows as 12,05; a change to one figure here also moves the prices, totals
// and markup percentage written as literals in the tests.
const DemoLine kBorschLines[] = {
    {"Свекла столовая", 40 / 0.75, 36 * 1.1 * 0.001},
    {"Капуста белокочанная", 40 / 0.80, 28 * 1.1 * 0.001},
    {"Картофель продовольственный", 40 / 0.65, 32 * 1.1 * 0.001},
    {"Морковь столовая", 10 / 0.75, 38 * 1.1 * 0.001},
    {"Лук репчатый", 12, 35 * 1.1 * 0.001},
    {"Томатная паста", 7.5, 260 * 1.05 * 0.001},
    {"Масло подсолнечное рафинированное", 5, 150 * 1.08 * 0.001},
    {"Сахар-песок", 2.5, 78 * 0.001},
    {"Зелень", 3, 600 * 1.2 * 0.001},
};

} // namespace

// Each test starts from the menu that init() composes: Борщ (1) and the cutlets (2) in variant 1,
// Щи (3) in variant 2. Dish identifiers run on across the variants, so menuDish() needs the right
// pair, such as (2, 3).
class DemoWorkbooksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Built on the context of f, hence declared after it: members are destroyed in reverse order,
    // so the window goes first here too, as in cleanup().
    std::unique_ptr<menu::MenuWindow> w;

    menu::TreeView *trvBl() { return w->recipeTree(); }
    menu::TreeView *trvMenu() { return w->menuTree(); }
    // The menu tree's dish with identifier id in variant v.
    Node menuDish(int v, int id) { return testing::dishNode(trvMenu(), v, id); }

    // Adds a dish the way a user does: base and dish selected in the recipe tree, the target
    // variant in the menu tree, then the window's own command. A failed QVERIFY2 leaves this
    // helper but not its caller, which is why init() counts the dishes afterwards.
    void add(int base, const QString &dishPrefix, int variant)
    {
        const Node baseNode = testing::baseNode(trvBl(), base);
        testing::select(trvBl(), baseNode);
        // The spaces and the bracket that follow the name are part of the search, so a dish whose
        // longer name merely begins with dishPrefix is not taken for it.
        const Node dish = baseNode.childStartingWith(dishPrefix + QStringLiteral("     ["));
        QVERIFY2(!dish.isNull(), qPrintable(dishPrefix));
        testing::select(trvBl(), dish);
        testing::select(trvMenu(), testing::variantNode(trvMenu(), variant));
        w->addSelectedDish();
    }

private slots:
    // Qt Test runs this before each test function, so prices corrected or dishes added by one test
    // do not reach the next.
    void init()
    {
        f = std::make_unique<Fixture>(QStringList{QStringLiteral("Основное"), QStringLiteral("Диетическое")});
        f->loadDemoData();
        // The date is pinned before the window exists and dishes are added. File names, the date
        // cells and the March retention behind the expected gross masses all rest on it.
        f->ctx.today = [] { return QDate(2024, 3, 10); };
        w = std::make_unique<menu::MenuWindow>(f->ctx, costingCommands());
        // Neither loading the demo data nor opening the window may raise a message. The texts of
        // the boxes become the failure message.
        QVERIFY2(f->dialogs.boxes.isEmpty(), qPrintable(f->dialogs.texts().join(QLatin1Char('|'))));

        // Variant 1: Борщ (soups) and the cutlets (mains); variant 2: Щи (soups).
        add(1, QStringLiteral("Борщ"), 1);
        add(2, QStringLiteral("Котлеты рубленые из говядины"), 1);
        add(1, QStringLiteral("Щи из свежей капусты"), 2);
        QVERIFY2(f->dialogs.boxes.isEmpty(), qPrintable(f->dialogs.texts().join(QLatin1Char('|'))));
        // Catches an add() that gave up early or a dish the window refused.
        QCOMPARE(f->ctx.menu.dishCount(), 3);
    }
    void cleanup()
    {
        // The window was built on the fixture's context, so it has to go before the fixture.
        w.reset();
        f.reset();
    }

    // The card of one dish from the popup command, every figure where the default cell map puts it.
    void cardOfTheSelectedDish()
    {
        // Cost of one portion, left unrounded (12.04999) because the card's cells are compared
        // with full precision.
        double s = 0;
        for (const DemoLine &l : kBorschLines)
            s += l.en();
        QCOMPARE(menuDish(1, 1).text(), QStringLiteral("Борщ [12,05] [250]"));

        testing::select(trvMenu(), menuDish(1, 1));
        QStringList status, paths;
        // The callback holds references to this function's locals, so it must not be called once
        // the test has returned.
        f->ctx.showStatus = [&](const QString &text, const QString &path) {
            status << text;
            paths << path;
        };
        w->costingAction()->trigger();
        QVERIFY2(f->dialogs.boxes.isEmpty(), qPrintable(f->dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(f->written().size(), 1);
        QCOMPARE(QFileInfo(f->written()[0]).fileName(), QStringLiteral("Калькуляция Борщ 10.03.2024.xlsx"));
        // The status bar says where the card went, with its folder to open.
        QCOMPARE(status, QStringList{QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(f->written()[0])});
        QCOMPARE(paths, QStringList{f->written()[0]});
        const Workbook wb = f->writtenWorkbook(0);

        QCOMPARE(wb.cell("A3").text, QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № "));
        QCOMPARE(wb.cell("F4").text, QStringLiteral("Борщ"));
        // The dish code. The command for one dish writes it; allCards() checks that the command
        // for all dishes leaves the cell empty.
        QCOMPARE(wb.cell("M4").text, QStringLiteral("110"));
        QCOMPARE(wb.cell("C5").text, QStringLiteral("10"));
        QCOMPARE(wb.cell("E5").text, QStringLiteral("марта"));
        QCOMPARE(wb.cell("H5").text, QStringLiteral("2024 г."));

        // Product rows start at 8, so nine lines fill rows 8 to 16 and the total lands in row 17.
        for (int i = 0; i < 9; ++i) {
            const QString row = QString::number(8 + i);
            const DemoLine &l = kBorschLines[i];
            QCOMPARE(number(wb, "A" + row), double(i + 1));
            QCOMPARE(wb.cell("B" + row).text, QString::fromUtf8(l.name));
            // Kilograms for 100 portions, the product's own price of a kilogram, Норма x Цена = Сумма.
            QCOMPARE(number(wb, "I" + row), l.cardGross * 100 / 1000);
            QCOMPARE(number(wb, "J" + row), l.price * 1000);
            QCOMPARE(number(wb, "L" + row), l.en() * 100);
            // The cells hold unrounded values, so the product agrees: 5.3333... x 39.6 = 211.2.
            // QCOMPARE compares doubles with a small relative tolerance, which absorbs the
            // different order of multiplication.
            QCOMPARE(number(wb, "I" + row) * number(wb, "J" + row), number(wb, "L" + row));
        }
        // The product block has a medium frame, on top of its first row and below its last, with
        // thin lines between the rows.
        QCOMPARE(wb.cell("A8").borders.top, BorderStyle::Medium);
        QCOMPARE(wb.cell("L16").borders.bottom, BorderStyle::Medium);
        QCOMPARE(wb.cell("E12").borders.bottom, BorderStyle::Thin);

        QCOMPARE(wb.cell("A17").text, QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"));
        QCOMPARE(number(wb, "L17"), s * 100);
        QVERIFY(wb.cell("L17").bold);
        QCOMPARE(wb.cell("A18").text, QStringLiteral("Продажная цена одного блюда"));
        // Without a corrected price there is no markup row, and the sale price is simply the cost
        // of one portion.
        QCOMPARE(number(wb, "L18"), s);
        QCOMPARE(wb.cell("A19").text, QStringLiteral("Выход в готовом виде"));
        // The yield is stored as a formula that gives text, so it is looked for in formula and not
        // in number or text.
        QCOMPARE(wb.cell("I19").formula, QStringLiteral("=\"250\""));
        QCOMPARE(wb.cell("B21").text, QStringLiteral("Зав. производством"));
        QVERIFY(wb.cell("B23").italic);
    }

    // A price corrected in the tree reaches the card's markup row and the menu workbook.
    void correctedPriceEverywhere()
    {
        testing::select(trvMenu(), menuDish(1, 1));
        // The answer has to be queued before the command is triggered, since the command asks for
        // the price while it runs.
        f->dialogs.inputs.enqueue(QStringLiteral("15"));
        w->priceCorrectionAction()->trigger();
        // The one box is the price question itself, offering the price the tree shows.
        QCOMPARE(f->dialogs.boxes.size(), 1);
        QCOMPARE(f->dialogs.last().defaultText, QStringLiteral("12,05"));
        QCOMPARE(menuDish(1, 1).text(), QStringLiteral("Борщ [15,00] [250]"));
        // The dish must still be selected after its text has changed: the costing command below
        // works on the selection.
        QCOMPARE(testing::selectedNode(trvMenu()), menuDish(1, 1));

        // Drops the price question, so that the later check for no boxes sees just what the
        // exports raise.
        f->dialogs.clear();
        w->costingAction()->trigger();
        QCOMPARE(f->written().size(), 1);
        const Workbook card = f->writtenWorkbook(0);
        // 15,00 a dish is 1500 for 100, against a cost of 1205,00: 295 / 1205 = 24,48%.
        QCOMPARE(card.cell("A18").text, QStringLiteral("Наценка (24,48%):"));
        QCOMPARE(number(card, "L18"), 1500 - number(card, "L17"));
        QCOMPARE(card.cell("A19").text, QStringLiteral("Продажная цена одного блюда"));
        QCOMPARE(number(card, "L19"), 15.0);
        // The markup row moves what follows down by one: the yield is in row 20 here and in row 19
        // on the card without a correction.
        QCOMPARE(card.cell("I20").formula, QStringLiteral("=\"250\""));
        QCOMPARE(card.cell("B24").text, QStringLiteral("УТВЕРЖДАЮ: Директор"));

        QStringList status;
        f->ctx.showStatus = [&](const QString &text, const QString &) { status << text; };
        w->exportMenuAction()->trigger();
        QVERIFY2(f->dialogs.boxes.isEmpty(), qPrintable(f->dialogs.texts().join(QLatin1Char('|'))));
        // The two menu files without the card written before them: written() gives the files of
        // the latest command, so index 0 is now a menu.
        QCOMPARE(f->written().size(), 2);
        QCOMPARE(status.size(), 1);
        // The message is checked at its start and its end because the folder between them differs
        // from run to run.
        QVERIFY(status.first().startsWith(QStringLiteral("Записано 2 файла в папку ")));
        QVERIFY(status.first().endsWith(
            QStringLiteral(":\nМеню Основное 10.03.2024.xlsx\nМеню Диетическое 10.03.2024.xlsx")));
        QCOMPARE(QFileInfo(f->written()[0]).fileName(), QStringLiteral("Меню Основное 10.03.2024.xlsx"));
        QCOMPARE(QFileInfo(f->written()[1]).fileName(), QStringLiteral("Меню Диетическое 10.03.2024.xlsx"));
        QCOMPARE(f->writtenWorkbook(0).cell("J11").text, QStringLiteral("15,00"));
    }

    // One menu workbook per variant, grouped by dish base, each price as the tree shows it.
    void menuWorkbooks()
    {
        w->exportMenuAction()->trigger();
        QVERIFY2(f->dialogs.boxes.isEmpty(), qPrintable(f->dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(f->written().size(), 2);

        const Workbook main = f->writtenWorkbook(0);
        QCOMPARE(main.cell("A4").text, QStringLiteral("на «10» марта 2024 г."));
        QCOMPARE(main.cell("A6").text, QStringLiteral("Вариант меню: Основное"));
        QCOMPARE(main.cell("A7").text, QStringLiteral("Точка реализации: Столовая"));
        QCOMPARE(f->writtenWorkbook(1).cell("A6").text, QStringLiteral("Вариант меню: Диетическое"));
        QCOMPARE(f->writtenWorkbook(1).cell("A7").text, QStringLiteral("Точка реализации: Столовая"));
        // The list starts in row 10: a bold heading for the dish base, then its dishes, then the
        // next heading.
        QCOMPARE(main.cell(10, 2).text, QStringLiteral("Первые и третьи блюда"));
        QVERIFY(main.cell(10, 2).bold);
        QCOMPARE(main.cell(11, 1).formula, QStringLiteral("=\"1/1\""));
        QCOMPARE(main.cell(11, 2).text, QStringLiteral("Борщ"));
        QCOMPARE(main.cell(11, 9).text, QStringLiteral("250"));
        QCOMPARE(main.cell(11, 10).text, QStringLiteral("12,05"));
        QCOMPARE(main.cell(12, 2).text, QStringLiteral("Вторые блюда и закуски"));
        QVERIFY(main.cell(12, 2).bold);
        // The number after the slash runs on past the group heading: the cutlets are first in
        // their group but second in the menu. The other variant's workbook starts at 1/1 again.
        QCOMPARE(main.cell(13, 1).formula, QStringLiteral("=\"1/2\""));
        QCOMPARE(main.cell(13, 2).text, QStringLiteral("Котлеты рубленые из говядины"));
        QCOMPARE(main.cell(13, 9).text, QStringLiteral("200"));
        // Taken from the tree and not written as a literal, so the test holds workbook and tree to
        // the same price.
        QCOMPARE(main.cell(13, 10).text, shownPrice(menuDish(1, 2).text()));
        // Two headings and two dishes fill rows 10 to 13, so nothing may follow in row 14.
        QCOMPARE(main.cell(14, 2).type, CellType::Empty);

        const Workbook diet = f->writtenWorkbook(1);
        QCOMPARE(diet.cell(10, 2).text, QStringLiteral("Первые и третьи блюда"));
        QCOMPARE(diet.cell(11, 1).formula, QStringLiteral("=\"1/1\""));
        QCOMPARE(diet.cell(11, 2).text, QStringLiteral("Щи из свежей капусты"));
        QCOMPARE(diet.cell(11, 9).text, QStringLiteral("250"));
        QCOMPARE(diet.cell(11, 10).text, shownPrice(menuDish(2, 3).text()));
    }

    // Every demo dish goes in without a report (the drink without products is refused), the all-dishes command
    // writes a card for each and the menu export lists each once.
    void wholeDemoCatalogue()
    {
        f->dialogs.clear();
        int variant = 1;
        QStringList refused;
        for (int b : {1, 2}) {
            const Node base = testing::baseNode(trvBl(), b);
            testing::select(trvBl(), base);
            for (int i = 0; i < base.childCount(); ++i) {
                const int before = f->ctx.menu.dishCount(); // the menu already holds dishes
                testing::select(trvBl(), base.child(i));
                testing::select(trvMenu(), testing::variantNode(trvMenu(), variant));
                w->addSelectedDish();
                // An unchanged count is how a refusal shows, as addSelectedDish() is called here
                // without looking at a result.
                if (f->ctx.menu.dishCount() == before)
                    refused << base.child(i).index().data(menu::RecipeTreeModel::NameRole).toString();
                // Turns 1 into 2 and 2 into 1, so the dishes are spread over both variants; it
                // turns after a refused dish too.
                variant = 3 - variant;
            }
        }
        QCOMPARE(refused, QStringList{QStringLiteral("Морс клюквенный")});
        QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("В блюде нет продуктов!\nДобавление невозможно")});
        const int dishes = f->ctx.menu.dishCount();
        // The three dishes from init() stay, and the catalogue adds them a second time among its
        // 31.
        QCOMPARE(dishes, 3 + 31);

        f->dialogs.clear();
        w->costingAllAction()->trigger();
        QVERIFY2(f->dialogs.boxes.isEmpty(), qPrintable(f->dialogs.texts().join(QLatin1Char('|'))));
        // Three dish names occur twice, so this count also requires that a repeated name gets a
        // file of its own instead of replacing the first.
        QCOMPARE(f->written().size(), dishes);
        for (int i = 0; i < dishes; ++i) {
            const Workbook wb = f->writtenWorkbook(i);
            QVERIFY(!wb.cell("F4").text.isEmpty());
            // A 1 in the first product row shows that the card has at least one product line.
            QCOMPARE(number(wb, "A8"), 1.0);
            QVERIFY2(number(wb, "L8") > 0, qPrintable(wb.cell("F4").text));
        }

        w->exportMenuAction()->trigger();
        QVERIFY2(f->dialogs.boxes.isEmpty(), qPrintable(f->dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(f->written().size(), 2);
        for (int v = 1; v <= 2; ++v) {
            const Workbook wb = f->writtenWorkbook(v - 1);
            // One row for each dish and one for each group heading. For the menu of init() variant
            // 1 has 2 + 2 = 4 rows, so row 13 is the last filled and row 14 is empty.
            const int rows =
                int(f->ctx.menu.variant(v).dishes.size()) + int(costing::menuGroups(f->ctx.menu, v).size());
            QVERIFY(!wb.cell(10 + rows - 1, 2).text.isEmpty());
            QCOMPARE(wb.cell(10 + rows, 2).type, CellType::Empty);
        }
    }

    // The demo card and menu as LibreOffice Calc shows them: both files open, the figures stand where they belong.
    void openInLibreOffice()
    {
        if (testing::sofficeProgram().isEmpty())
            QSKIP("LibreOffice is not installed");
        QTemporaryDir outDir;
        // ASCII names: the converter is picky about them.
        const QString card = outDir.filePath(QStringLiteral("card.xlsx"));
        const QString menuFile = outDir.filePath(QStringLiteral("menu.xlsx"));
        testing::select(trvMenu(), menuDish(1, 1));
        w->costingAction()->trigger();
        QCOMPARE(f->written().size(), 1);
        QVERIFY(QFile::copy(f->written()[0], card));
        // The card had to be copied before this: the next command replaces what written() lists.
        w->exportMenuAction()->trigger();
        QCOMPARE(f->written().size(), 2);
        QVERIFY(QFile::copy(f->written()[0], menuFile));

        // 9 and 34 are the character codes of the tab between fields and of the quote around text;
        // cell() below splits at that tab. The result is empty on success and otherwise the text
        // of the error.
        const QString converted = testing::convertToCsv({card, menuFile}, outDir.path(), QStringLiteral("9,34,76"));
        QVERIFY2(converted.isEmpty(), qPrintable(converted));
        const auto sheet = [&](const QString &name) { return testing::csvLines(outDir.filePath(name)); };
        const QStringList cardRows = sheet(QStringLiteral("card.csv"));
        const QStringList menuRows = sheet(QStringLiteral("menu.csv"));
        // A plain split is enough: the cells checked hold no tab and no quote.
        auto cell = [](const QStringList &rows, int row, int column) {
            // Row and column count from 1, as in the workbook. value() gives an empty string for a
            // missing row or column, so a short file fails the comparison instead of reading out
            // of range.
            return rows.value(row - 1).split(QLatin1Char('\t')).value(column - 1);
        };
        QCOMPARE(cell(cardRows, 4, 6), QStringLiteral("Борщ"));
        QCOMPARE(cell(cardRows, 5, 5), QStringLiteral("марта"));
        QCOMPARE(cell(cardRows, 8, 1), QStringLiteral("1"));
        QCOMPARE(cell(cardRows, 8, 2), QStringLiteral("Свекла столовая"));
        // As printed, 5,3333 kg x 39,60 = 211,20.
        QCOMPARE(cell(cardRows, 7, 9), QStringLiteral("Норма, кг"));
        QCOMPARE(cell(cardRows, 7, 10), QStringLiteral("Цена за 1 кг, руб."));
        QCOMPARE(cell(cardRows, 8, 9), QStringLiteral("5.3333"));
        QCOMPARE(cell(cardRows, 8, 10), QStringLiteral("39.60"));
        QCOMPARE(cell(cardRows, 8, 12), QStringLiteral("211.20"));
        // Onion: 12 g x 100 portions = 1.200 kg. This column shows 5.3333 with four places and
        // 1.200 with three.
        QCOMPARE(cell(cardRows, 12, 9), QStringLiteral("1.200"));
        // The cell holds about 1204.9987; the converter gives it as formatted, with two places.
        QCOMPARE(cell(cardRows, 17, 12), QStringLiteral("1205.00"));
        QCOMPARE(cell(cardRows, 18, 12), QStringLiteral("12.05"));
        QCOMPARE(cell(cardRows, 19, 9), QStringLiteral("250"));
        QCOMPARE(cell(cardRows, 23, 2), QStringLiteral("УТВЕРЖДАЮ: Директор"));

        QCOMPARE(cell(menuRows, 10, 2), QStringLiteral("Первые и третьи блюда"));
        QCOMPARE(cell(menuRows, 11, 1), QStringLiteral("1/1"));
        QCOMPARE(cell(menuRows, 11, 2), QStringLiteral("Борщ"));
        QCOMPARE(cell(menuRows, 11, 9), QStringLiteral("250"));
        // The menu's price is text in the workbook, so it keeps its comma, while the card's
        // numbers come out with a point.
        QCOMPARE(cell(menuRows, 11, 10), QStringLiteral("12,05"));
        QCOMPARE(cell(menuRows, 13, 1), QStringLiteral("1/2"));
        QCOMPARE(cell(menuRows, 13, 9), QStringLiteral("200"));
    }

    // Every dish's card, in tree order, without dish codes; each sale price is the one the tree shows.
    void allCards()
    {
        w->costingAllAction()->trigger();
        QVERIFY2(f->dialogs.boxes.isEmpty(), qPrintable(f->dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(f->written().size(), 3);
        const QStringList names{QStringLiteral("Борщ"), QStringLiteral("Котлеты рубленые из говядины"),
                                QStringLiteral("Щи из свежей капусты")};
        const QList<Node> dishes{menuDish(1, 1), menuDish(1, 2), menuDish(2, 3)};
        // Борщ has the nine lines of kBorschLines; the counts for the other two come from the menu
        // model.
        const QList<int> lines{9, int(f->ctx.menu.lines(2).size()), int(f->ctx.menu.lines(3).size())};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(QFileInfo(f->written()[i]).fileName(),
                     QStringLiteral("Калькуляция %1 10.03.2024.xlsx").arg(names[i]));
            const Workbook wb = f->writtenWorkbook(i);
            QCOMPARE(wb.cell("F4").text, names[i]);
            QCOMPARE(wb.cell("M4").type, CellType::Empty);
            // Products end in row 7 + n, the total follows, then the sale price: nine lines give
            // row 18, as in cardOfTheSelectedDish().
            const int saleRow = 7 + lines[i] + 2;
            QCOMPARE(wb.cell(saleRow, 1).text, QStringLiteral("Продажная цена одного блюда"));
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            // The cell's number is unrounded, so it is formatted with two places and no group
            // separator before it is compared with the tree: 12.04999 becomes "12,05".
            QCOMPARE(locale.toString(wb.cell(saleRow, 12).number, 'f', 2), shownPrice(dishes[i].text()));
        }
    }
};

NORVENA_TEST(DemoWorkbooksTest)
NORVENA_SERVER_TEST(DemoWorkbooksTest)
#include "test_demo_workbooks.moc"
