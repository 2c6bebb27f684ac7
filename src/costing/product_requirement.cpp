/*
 * Works out how much of each product a chosen set of dishes needs and writes the result to a
 * two-sheet workbook. A caller takes dishes from menuDishes, pairs their identifiers with portions
 * read by parsePortions, and hands the pairs to productRequirement, which sums the menu's lines
 * per product while also keeping one record per dish line. exportRequirement then names the
 * workbook and has writeRequirementWorkbook fill it. The requirement is a plain value, so the
 * writing step needs neither the menu nor the product base.
 */
#include "costing/product_requirement.h"

#include "costing/workbook_helpers.h"
#include "model/menu_model.h"
#include "platform/numbers.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "products/price_lookup.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QDir>
#include <QHash>

#include <cmath>

namespace costing {

namespace xlsx = platform::xlsx;

namespace {

// An identifier without lines counts as no dish. productRequirement depends on this test before it
// takes the first element of a line list.
bool hasLines(const model::MenuModel &menu, int id)
{
    return !menu.lines(id).isEmpty();
}

std::optional<qint32> productNumber(const QString &code)
{
    // Text that is not a decimal number within 32 bits gives an empty result, and unitOf then
    // falls back to the default unit.
    bool ok = false;
    const qint32 v = code.toInt(&ok);
    return ok ? std::optional<qint32>(v) : std::nullopt;
}

void writeHeader(xlsx::Workbook &wb, const RequirementHeader &header)
{
    wb.setText(requirementLayout::kDateRow, requirementLayout::kValueColumn, dateText(header.date));
    wb.setText(requirementLayout::kPointOfSaleRow, requirementLayout::kValueColumn, header.pointOfSale);
    wb.setText(requirementLayout::kVariantRow, requirementLayout::kValueColumn, header.variant);
}

void ruleTable(xlsx::Workbook &wb, int rows, int lastColumn)
{
    // With no rows the range would start on row 7 and end on row 6; with 3 rows it covers rows 7
    // to 9.
    if (rows < 1)
        return;
    const xlsx::Range table{requirementLayout::kHeadingRow + 1, 1, requirementLayout::kHeadingRow + rows, lastColumn};
    drawOutline(wb, table);
    drawInnerRules(wb, table);
}

// The rules of a sheet's table of `rows` rows up to sumColumn, and the row under it: "Итого" in
// captionColumn and the total in sumColumn, both bold.
void finishTable(xlsx::Workbook &wb, int rows, int captionColumn, int sumColumn, double total)
{
    ruleTable(wb, rows, sumColumn);
    // The total stands directly under the last row: row 10 for 3 rows, row 7 for an empty table.
    const int row = requirementLayout::kHeadingRow + rows + 1;
    wb.setText(row, captionColumn, requirementLayout::kTotal);
    wb.setBold(row, captionColumn);
    setNumberOrEmpty(wb, row, sumColumn, total);
    wb.setBold(row, sumColumn);
}

} // namespace

std::vector<MenuDish> menuDishes(const model::MenuModel &menu, int variant)
{
    std::vector<MenuDish> dishes;
    // Variant 0 becomes the range 1 to variantCount(), while variant 3 becomes 3 to 3. A number
    // above the count ends the loop at once and a negative one is skipped, so either gives an
    // empty list.
    const int first = variant == 0 ? 1 : variant;
    const int last = variant == 0 ? menu.variantCount() : variant;
    for (int v = first; v <= last && v <= menu.variantCount(); ++v) {
        if (v < 1)
            continue;
        for (const model::DishEntry &dish : menu.variant(v).dishes) {
            if (!hasLines(menu, dish.id))
                continue;
            dishes.push_back({v, dish.id, dish.name, dish.output, dish.extraMarkup});
        }
    }
    return dishes;
}

std::optional<int> parsePortions(const QString &text)
{
    // The user's number reader, then whole numbers only: "1,5" is a number but no number of portions.
    const std::optional<double> v = platform::readUserNumber(text);
    // The test for a value comes first because the others dereference it. The limits are checked
    // before the conversion to int, so the number fits; 250 passes, 1.5 differs from its floor of
    // 1 and is refused.
    if (!v || *v < 0 || *v > kMaxPortions || *v != std::floor(*v))
        return std::nullopt;
    return int(*v);
}

QString portionsMessage(const QString &text)
{
    // The typed text is inserted last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("Количество порций должно быть целым числом от 0 до %1: \"%2\"").arg(kMaxPortions).arg(text);
}

// Works in two passes: the first collects the product numbers so that the units come from one
// lookup, the second adds up the lines. Unit prices can be set only after that, once each
// product's cost and weight are complete.
ProductRequirement productRequirement(startup::AppContext &ctx, const model::MenuModel &menu,
                                      const std::vector<DishPortions> &dishes)
{
    struct Accumulator {
        double pricedCost = 0;   // cost * portions over lines with a gross mass
        double pricedWeight = 0; // gross * portions * coefficient
        double cost1 = 0;        // the same for one portion of each line: the price when no portion is asked
        double weight1 = 0;
    };
    ProductRequirement r;
    QHash<QString, size_t> index; // code -> products index
    // Runs parallel to r.products: both grow together, and one index from the hash serves both.
    std::vector<Accumulator> acc;

    // Every product's purchase unit, looked up for all of them at once.
    QList<qint32> numbers;
    for (const DishPortions &d : dishes) {
        if (!hasLines(menu, d.dishId))
            continue;
        for (const model::DishLine &line : menu.lines(d.dishId))
            numbers.append(line.productCode);
    }
    const QHash<qint32, products::PurchaseUnit> units = products::purchaseUnits(ctx, numbers);
    const products::PurchaseUnit grams;
    // Returns a reference into units or to grams, so both must outlive the uses of unit below. A
    // product missing from units gets the default-constructed unit.
    auto unitOf = [&](const QString &code) -> const products::PurchaseUnit & {
        const auto number = productNumber(code);
        if (!number)
            return grams;
        const auto it = units.constFind(*number);
        return it == units.constEnd() ? grams : *it;
    };

    for (const DishPortions &d : dishes) {
        if (!hasLines(menu, d.dishId))
            continue;
        const double portions = d.portions;
        const QList<model::DishLine> &lines = menu.lines(d.dishId);
        const QString dishName = lines.first().dishName;
        for (const model::DishLine &line : lines) {
            const QString code = QString::number(line.productCode);
            const products::PurchaseUnit &unit = unitOf(code);
            auto found = index.constFind(code);
            if (found == index.constEnd()) {
                // The size before the push is the index the new product is about to get. Name and
                // unit are fixed here by the product's first line; later lines only add to the
                // figures.
                found = index.insert(code, r.products.size());
                r.products.push_back({code, line.fullName, unit.name, unit.coefficient, 0, std::nullopt, 0});
                acc.push_back({});
            }
            // These references are taken after the push_back calls, which may move the vectors'
            // elements.
            RequirementProduct &p = r.products[*found];
            Accumulator &a = acc[*found];
            // A gross mass of 50 for 100 portions with coefficient 0.001 gives a quantity of 5.
            const double quantity = line.gross * portions * unit.coefficient;
            const double sum = line.cost * portions;
            p.quantity += quantity;
            p.sum += sum;
            // A line is priced on its gross mass, so the unit price times the quantity gives the sum.
            const double gross = line.gross;
            // A line without gross mass still counts in the product's sum and in the total, but it
            // is kept out of the price, which would otherwise have cost with no weight to match.
            if (gross != 0) {
                a.pricedCost += sum;
                a.pricedWeight += gross * portions * unit.coefficient;
                a.cost1 += line.cost;
                a.weight1 += gross * unit.coefficient;
            }
            r.lines.push_back({dishName, d.portions, code, line.fullName, unit.name, quantity, sum});
        }
    }

    for (size_t i = 0; i < r.products.size(); ++i) {
        const Accumulator &a = acc[i];
        std::optional<double> price;
        // With coefficient 0.001, a line of gross 50 and cost 2 for 100 portions gives 200 over 5,
        // and one of gross 100 and cost 6 for 50 portions gives 300 over 5; together 500 / 10 =
        // 50. If both portions are 0, the one-portion figures give 8 / 0.15, about 53.33, so a
        // price is still stated.
        if (a.pricedWeight != 0)
            price = a.pricedCost / a.pricedWeight;
        else if (a.weight1 != 0)
            price = a.cost1 / a.weight1;
        if (price && std::isfinite(*price))
            r.products[i].unitPrice = price;
        r.total += r.products[i].sum;
    }
    return r;
}

QString requirementName(const RequirementHeader &header)
{
    return QStringLiteral("Требование ") + header.variant + QLatin1Char(' ') + dateText(header.date);
}

void writeRequirementWorkbook(xlsx::Workbook &wb, const RequirementHeader &header,
                              const ProductRequirement &requirement)
{
    using namespace requirementLayout;
    // Checked before anything is written, because the first sheet is filled before the second is
    // selected.
    if (wb.sheetCount() < 2)
        throw xlsx::XlsxError(xlsx::XlsxError::Kind::NoWorksheet,
                              QStringLiteral("В шаблоне требования нет второго листа: %1")
                                  .arg(QDir::toNativeSeparators(wb.sourcePath())));

    wb.selectSheet(1);
    writeHeader(wb, header);
    int row = kHeadingRow;
    for (const RequirementProduct &p : requirement.products) {
        ++row;
        wb.setText(row, kCode, p.code);
        wb.setText(row, kName, p.name);
        wb.setText(row, kUnit, p.unit);
        setNumberOrEmpty(wb, row, kQuantity, p.quantity);
        // A product without a unit price gets no write to its price cell.
        if (p.unitPrice)
            setNumberOrEmpty(wb, row, kPrice, *p.unitPrice);
        setNumberOrEmpty(wb, row, kSum, p.sum);
    }
    finishTable(wb, int(requirement.products.size()), kName, kSum, requirement.total);

    wb.selectSheet(2);
    writeHeader(wb, header);
    row = kHeadingRow;
    for (const RequirementLine &l : requirement.lines) {
        ++row;
        wb.setText(row, kDish, l.dish);
        wb.setNumber(row, kPortions, l.portions);
        wb.setText(row, kLineCode, l.code);
        wb.setText(row, kProduct, l.product);
        wb.setText(row, kLineUnit, l.unit);
        setNumberOrEmpty(wb, row, kLineQuantity, l.quantity);
        setNumberOrEmpty(wb, row, kLineSum, l.sum);
    }
    // The same total fits both sheets, since each line's sum was added to exactly one product.
    finishTable(wb, int(requirement.lines.size()), kDish, kLineSum, requirement.total);
    wb.selectSheet(1);
}

WrittenWorkbook exportRequirement(startup::AppContext &ctx, const RequirementHeader &header,
                                  const ProductRequirement &requirement)
{
    // The callback borrows header and requirement by reference, so it must not be kept beyond this
    // call.
    return writeCommandWorkbook(ctx, QStringLiteral("treb"), QStringLiteral("Нет шаблона требования: "),
                                QStringLiteral("Preview_Requirement"), requirementName(header),
                                [&](xlsx::Workbook &wb) { writeRequirementWorkbook(wb, header, requirement); });
}

} // namespace costing
