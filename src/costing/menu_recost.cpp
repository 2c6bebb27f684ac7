/*
 * Prices the menu's dishes again at today's prices and carries the result on to the model, to
 * short texts and to a workbook. recostMenu reads the model and the databases and builds a
 * MenuRecost; the functions after it take that result as it is and query no prices or recipes
 * themselves. Only applyRecost writes to the model, so it comes after recostMenu and works on the
 * same menu. The queries here share one registry with a selected connection, so each is preceded
 * by a select of the connection it needs.
 */
#include "costing/menu_recost.h"

#include "costing/workbook_helpers.h"
#include "data/connection_registry.h"
#include "menu/recipe_tree.h"
#include "model/menu_model.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "products/price_lookup.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/helpers.h"

#include <QHash>

#include <cmath>

namespace costing {

namespace xlsx = platform::xlsx;

namespace {

// The difference as a per cent of the base: 10 on a base of 80 gives 12.5. Empty for a base of 0,
// and also when the division overflows, so callers never get an infinity or a NaN to print.
std::optional<double> percentOf(double difference, double base)
{
    if (base == 0)
        return std::nullopt;
    const double p = difference / base * 100.0;
    return std::isfinite(p) ? std::optional<double>(p) : std::nullopt;
}

// Whether the product's single price row holds no price (NULL or an empty text). The lookup prices such a
// row 0, yet the product has no more a price than one without a row.
bool priceIsEmpty(startup::AppContext &ctx, qint32 productCode)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kCalcConnection);
    // Code 0 is looked up as product 1. The condition on ID_Sel leaves out rows whose value there
    // is 0 or less.
    reg.requireQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 > 0")
                         .arg(products::price::Price, data::quoteName(products::pricesTable(ctx)),
                              products::price::KodProd, products::price::ID_Sel),
                     {productCode == 0 ? 1 : productCode});
    // Only a single matching row can count as an empty price; with no row or several the answer is
    // false and the quote stays as the lookup gave it.
    return reg.recordCount() == 1 && !products::numberField(products::price::Price, reg.field(products::price::Price));
}

// Today's price of a product as the re-costing takes it: a price row without a price counts as none.
products::PriceQuote todaysQuote(startup::AppContext &ctx, qint32 productCode, qint32 pointOfSale)
{
    products::PriceQuote quote = products::priceQuote(ctx, 0, productCode, true, pointOfSale, true);
    // The second query runs only for a quote that is priced at 0, where a stored zero and a
    // missing price look the same. A row that really holds 0 stays priced.
    if (quote.priced && quote.value == 0 && priceIsEmpty(ctx, productCode))
        quote.priced = false;
    return quote;
}

// What adding a dish now would take from its base: the products in recipe order with their masses for
// the base's output. Empty when the dish has no header with an output or a row is not readable, as adding
// would refuse it.
struct BaseRecipe {
    // Greater than 0 once read, since changed() divides by it.
    double output = 0;
    struct Row {
        qint32 code = 0;
        double gross = 0;
        double net = 0;
    };
    std::vector<Row> rows;
};

// Reads an output text as the sum of its parts. A text that cannot be summed, and a sum that is
// not finite or not above 0, all give an empty result, so no exception leaves here and the value
// can serve as a divisor.
std::optional<double> outputValue(const QString &text)
{
    try {
        const double v = startup::sumOfParts(text);
        return std::isfinite(v) && v > 0 ? std::optional<double>(v) : std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Reads the recipe in two queries on the dish's table: first the header row, for the output, then
// the rows whose l15 starts with "pro", for the products. An empty result covers a dish that is
// gone, an unusable output, an unreadable row and a recipe without products; changed() treats them
// all alike.
std::optional<BaseRecipe> readBaseRecipe(startup::AppContext &ctx, const QString &table, const QString &dishName)
{
    data::ConnectionRegistry &reg = ctx.registry;
    menu::openDishBase(ctx, table);
    reg.select(menu::kBlConnection);
    reg.requireQuery(QStringLiteral("SELECT l2 FROM ") + data::quoteName(table) +
                         QStringLiteral(" WHERE l1 = ? AND l2 <> '' AND l13 = '0'"),
                     {dishName});
    if (reg.recordCount() < 1)
        return std::nullopt;
    BaseRecipe recipe;
    const auto output = outputValue(reg.field(QStringLiteral("l2")).toString());
    if (!output)
        return std::nullopt;
    recipe.output = *output;
    reg.select(menu::kBlConnection);
    reg.requireQuery(QStringLiteral("SELECT l14, l17, l18 FROM ") + data::quoteName(table) +
                         QStringLiteral(" WHERE l1 = ? AND l15 LIKE 'pro%'"),
                     {dishName});
    // The return inside the callback leaves only the current record, so the flag carries the
    // failure out of the loop. One bad row then drops the whole recipe instead of leaving a
    // shorter one to compare.
    bool readable = true;
    reg.forEachRecord([&] {
        const auto code = menu::massValue(reg.field(QStringLiteral("l14")).toString());
        const auto gross = menu::massValue(reg.field(QStringLiteral("l17")).toString());
        const auto net = menu::massValue(reg.field(QStringLiteral("l18")).toString());
        // The code is read as a number like the masses, so it must be whole before the cast: 12.5
        // would otherwise become product 12.
        if (!code || !gross || !net || *code != std::floor(*code)) {
            readable = false;
            return;
        }
        recipe.rows.push_back({qint32(*code), *gross, *net});
    });
    if (!readable || recipe.rows.empty())
        return std::nullopt;
    return recipe;
}

// Equality with a tolerance, because scaled masses rarely match to the last bit. The tolerance is
// 0.000001 for masses up to 1 and grows with b above that: for 200 it is 0.0002.
bool sameMass(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

// Compares the lines of the dishes with their recipes as their bases hold them now. Seasonal products' gross
// masses follow the month's retention when a dish is added, so only their net masses are compared.
class RecipeComparison {
public:
    explicit RecipeComparison(startup::AppContext &ctx) : m_ctx(ctx) {}

    bool changed(const QList<model::DishLine> &lines)
    {
        // The first line speaks for the whole dish: its base, name and output are used for all
        // lines. Without lines or a base name there is nothing to compare with, which counts as
        // unchanged.
        if (lines.isEmpty() || lines.first().baseName.isEmpty())
            return false;
        const model::DishLine &first = lines.first();
        // A base name without a table is cached too, as an empty value, so it is not searched for
        // again with every dish.
        auto base = m_tables.constFind(first.baseName);
        if (base == m_tables.constEnd())
            base = m_tables.insert(first.baseName, menu::baseTableByName(m_ctx, first.baseName));
        // This refers to the value inside m_tables, so nothing may be inserted there while it is
        // in use.
        const std::optional<QString> &table = *base;
        if (!table)
            return false;
        const std::optional<BaseRecipe> recipe = readBaseRecipe(m_ctx, *table, first.dishName);
        // A recipe that can no longer be read counts as changed, and so does a different number of
        // products. Past this check both lists have the same length, which the indexing below
        // relies on.
        if (!recipe || qsizetype(recipe->rows.size()) != lines.size())
            return true;
        const auto output = outputValue(first.output);
        // Brings the base's masses to the menu's portion: with an output of 100 in the menu and
        // 200 in the base the scale is 0.5, so a net of 80 in the base is compared as 40. An
        // unusable menu output compares the masses unscaled.
        const double scale = output ? *output / recipe->output : 1.0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const BaseRecipe::Row &row = recipe->rows[size_t(i)];
            const model::DishLine &line = lines[i];
            // Rows are compared by position, so the same products in another order count as a
            // change.
            if (row.code != line.productCode || !sameMass(row.net * scale, line.net))
                return true;
            // A gross of 0 is taken as the net when the dish is added.
            const double gross = (row.gross != 0 ? row.gross : row.net) * scale;
            // The seasonal check stands last because it may need a query; it is made only when the
            // gross masses differ.
            if (!sameMass(gross, line.gross) && !seasonal(row.code))
                return true;
        }
        return false;
    }

private:
    // Answers from the cache or from the product's first row by rowid. A product that is not found
    // counts as not seasonal, so a difference in its gross mass is reported.
    bool seasonal(qint32 code)
    {
        const auto found = m_seasonal.constFind(code);
        if (found != m_seasonal.constEnd())
            return *found;
        data::ConnectionRegistry &reg = m_ctx.registry;
        reg.select(products::kProdConnection);
        reg.requireQuery(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                .arg(products::prod::Seasonal, data::quoteName(products::productsTable(m_ctx)), products::prod::Kod),
            {code});
        const bool is = reg.recordCount() > 0 && products::isSeasonal(reg.field(products::prod::Seasonal));
        m_seasonal.insert(code, is);
        return is;
    }

    startup::AppContext &m_ctx;
    QHash<qint32, bool> m_seasonal;
    QHash<QString, std::optional<QString>> m_tables; // the catalogue read once a base
};

} // namespace

bool MenuRecost::missingPrices() const
{
    for (const RecostDish &d : dishes)
        if (d.missingPrices())
            return true;
    return false;
}

MenuRecost recostMenu(startup::AppContext &ctx, const model::MenuModel &menu, qint32 pointOfSale)
{
    MenuRecost r;
    r.pointOfSale = pointOfSale;
    QHash<QString, products::PriceQuote> quotes;
    RecipeComparison recipes(ctx);
    for (const MenuDish &dish : menuDishes(menu)) {
        RecostDish rd;
        rd.dish = dish;
        rd.variantName = menu.variantName(dish.variant);
        for (const model::DishLine &line : menu.lines(dish.dishId)) {
            RecostLine rl;
            rl.code = QString::number(line.productCode);
            rl.product = line.fullName;
            rl.oldCost = line.cost;
            // The cache is keyed by product code alone, which is enough because the point of sale
            // is the same for the whole run.
            auto quote = quotes.constFind(rl.code);
            if (quote == quotes.constEnd())
                quote = quotes.insert(rl.code, todaysQuote(ctx, line.productCode, pointOfSale));
            rl.priced = quote->priced;
            // Priced on the line's gross mass, as adding the dish prices it.
            rl.newCost = quote->value * line.gross;
            if (!rl.priced && !rd.unpriced.contains(rl.product))
                rd.unpriced.append(rl.product);
            rd.oldCost += rl.oldCost;
            rd.newCost += rl.newCost;
            rd.lines.push_back(std::move(rl));
        }
        rd.recipeChanged = recipes.changed(menu.lines(dish.dishId));
        // Both prices take the dish's own extra markup, so their difference comes from the costs
        // alone.
        rd.oldPrice = model::MenuModel::salePrice(dish.extraMarkup, rd.oldCost);
        rd.newPrice = model::MenuModel::salePrice(dish.extraMarkup, rd.newCost);
        rd.difference = rd.newPrice - rd.oldPrice;
        rd.percent = percentOf(rd.difference, rd.oldPrice);
        // The totals are added up before rd is moved into the list.
        r.oldTotal += rd.oldPrice;
        r.newTotal += rd.newPrice;
        r.dishes.push_back(std::move(rd));
    }
    r.difference = r.newTotal - r.oldTotal;
    // Taken from the totals, not averaged over the dishes: 100 becoming 110 beside an unchanged
    // 300 gives 10 / 400, or 2.5 per cent.
    r.percent = percentOf(r.difference, r.oldTotal);
    return r;
}

int applyRecost(model::MenuModel &menu, const MenuRecost &recost)
{
    int changed = 0;
    for (const RecostDish &d : recost.dishes) {
        const int id = d.dish.dishId;
        // Dish ids run from 1 to dishCount(); a result that names a dish beyond that is skipped.
        if (id < 1 || id > menu.dishCount())
            continue;
        QList<model::DishLine> &lines = menu.editableLines(id);
        // Costs are carried over by position, so the counts must agree before any line is written.
        // A dish is therefore updated whole or not at all.
        if (lines.size() != qsizetype(d.lines.size()))
            continue;
        for (qsizetype i = 0; i < lines.size(); ++i)
            lines[i].cost = d.lines[size_t(i)].newCost;
        // Counts the dishes written to, even where the new costs equal the old ones.
        ++changed;
    }
    return changed;
}

QString percentText(const std::optional<double> &percent)
{
    if (!percent)
        return QString();
    QString text = formatFixed2(*percent);
    // The sign follows the value rounded to two decimals: 0.004 rounds to 0 and gets no plus,
    // 0.006 rounds to 0.01 and gets one.
    if (std::round(*percent * 100.0) > 0)
        text.prepend(QLatin1Char('+'));
    return text + QStringLiteral(" %");
}

QString unpricedMark(const RecostDish &dish)
{
    if (dish.unpriced.isEmpty())
        return QString();
    return QStringLiteral("Нет цены: ") + dish.unpriced.join(QStringLiteral(", "));
}

QStringList MenuRecost::changedRecipes() const
{
    QStringList names;
    for (const RecostDish &d : dishes)
        if (d.recipeChanged && !names.contains(d.dish.name))
            names.append(d.dish.name);
    return names;
}

QString changedRecipesNote(const MenuRecost &recost)
{
    const QStringList names = recost.changedRecipes();
    if (names.isEmpty())
        return QString();
    return QStringLiteral("Рецептура изменена после добавления в меню: ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(". В меню остались прежние продукты и массы; чтобы взять новую рецептуру, добавьте блюдо "
                          "в меню заново.");
}

// Joins whichever notes apply, for example "Нет цены: Лук; Рецептура изменена"; a dish with
// neither gets an empty text.
QString recostMark(const RecostDish &dish)
{
    QStringList parts;
    if (const QString unpriced = unpricedMark(dish); !unpriced.isEmpty())
        parts.append(unpriced);
    if (dish.recipeChanged)
        parts.append(QStringLiteral("Рецептура изменена"));
    return parts.join(QStringLiteral("; "));
}

QString recostName(const QDate &date)
{
    return QStringLiteral("Переоценка ") + dateText(date);
}

void writeRecostWorkbook(xlsx::Workbook &wb, const MenuRecost &recost, const QDate &menuDate,
                         const QString &pointOfSale, const QDate &pricesDate)
{
    using namespace recostLayout;
    wb.setText(kDateRow, kValueColumn, dateText(menuDate));
    wb.setText(kPointOfSaleRow, kValueColumn, pointOfSale);
    wb.setText(kPricesDateRow, kValueColumn, dateText(pricesDate));
    // Holds the last row written and is raised before each dish: three dishes fill rows 7 to 9 and
    // the total goes to row 10. Without dishes the total lands on row 7.
    int row = kHeadingRow;
    for (const RecostDish &d : recost.dishes) {
        ++row;
        wb.setText(row, kVariant, d.variantName);
        wb.setText(row, kDish, d.dish.name);
        wb.setText(row, kOutput, d.dish.output);
        setNumberOrEmpty(wb, row, kOldPrice, d.oldPrice);
        setNumberOrEmpty(wb, row, kNewPrice, d.newPrice);
        setNumberOrEmpty(wb, row, kDifference, d.difference);
        if (d.percent)
            setNumberOrEmpty(wb, row, kPercent, *d.percent);
        wb.setText(row, kMark, recostMark(d));
    }
    // Without dishes the range would end above its first row, so no rules are drawn. This runs
    // before row moves on, which keeps the total outside the frame.
    if (!recost.dishes.empty()) {
        const xlsx::Range table{kHeadingRow + 1, kVariant, row, kMark};
        drawOutline(wb, table);
        drawInnerRules(wb, table);
    }
    ++row;
    wb.setText(row, kDish, kTotal);
    wb.setBold(row, kDish);
    for (const auto &[column, value] : {std::pair{kOldPrice, recost.oldTotal}, std::pair{kNewPrice, recost.newTotal},
                                        std::pair{kDifference, recost.difference}}) {
        setNumberOrEmpty(wb, row, column, value);
        wb.setBold(row, column);
    }
    if (recost.percent) {
        setNumberOrEmpty(wb, row, kPercent, *recost.percent);
        wb.setBold(row, kPercent);
    }
}

WrittenWorkbook exportRecost(startup::AppContext &ctx, const MenuRecost &recost, const QDate &menuDate,
                             const QString &pointOfSale)
{
    // MenuRecost holds no date of its own, so the date of the prices is ctx.today() when the
    // workbook is filled.
    return writeCommandWorkbook(ctx, QStringLiteral("pereocenka"), QStringLiteral("Нет шаблона переоценки: "),
                                QStringLiteral("Preview_Recost"), recostName(menuDate), [&](xlsx::Workbook &wb) {
                                    writeRecostWorkbook(wb, recost, menuDate, pointOfSale, ctx.today());
                                });
}

} // namespace costing
