/*
 * Turns one recipe of a dish base into a costed entry of the menu model. addDishToMenu reads the
 * dish's header row and product rows, scales the masses to the wanted output, prices the products,
 * corrects seasonal ones and only then calls the model's addDish, so a refusal on the way leaves
 * the menu untouched. The queries go through one registry with a selected connection and a current
 * record, so a select precedes each query and its fields are read before the next query. Messages
 * collect in the result in the order they are met.
 */
#include "menu/add_dish.h"

#include "data/connection_registry.h"
#include "menu/recipe_tree.h"
#include "model/menu_model.h"
#include "products/price_lookup.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"

#include <QHash>
#include <cmath>
#include <limits>
#include <vector>

namespace menu {

namespace {

QString textField(data::ConnectionRegistry &reg, const QString &name)
{
    // A null field becomes an empty string, so callers can check it or quote it in a message
    // without a null test.
    const QVariant v = reg.field(name);
    return v.isNull() ? QString() : v.toString();
}

// A box of the program's title for the user: a note without an icon unless said otherwise.
void tell(startup::Problems &problems, const QString &text, startup::Problem::Kind kind = startup::Problem::Kind::Note)
{
    startup::Problem p = startup::Problem::note(text);
    p.kind = kind;
    problems.append(p);
}

// One product row of the dish base, read and checked before anything is reported or recorded.
struct RecipeLine {
    // The code as the base holds it, kept beside the number because a fault message quotes the
    // original text.
    QString codeText;
    qint32 code = 0;
    QString fullName;
    QString shortName;
    // Both masses are stored already scaled to the output asked for, not as the recipe gives them.
    double gross = 0;
    double net = 0;
};

// Reads the text as a whole number first. Failing that, it accepts a mass value without a
// fraction: 12.0 gives 12, while 12.5 gives nothing.
std::optional<qint32> productCode(const QString &text)
{
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok);
    if (ok)
        return v;
    const auto d = massValue(text);
    // The range is tested before the cast, because converting a double that does not fit into
    // qint32 is undefined behaviour.
    if (d && *d == std::floor(*d) && *d >= std::numeric_limits<qint32>::min() &&
        *d <= std::numeric_limits<qint32>::max())
        return qint32(*d);
    return std::nullopt;
}

// "Ошибка в блюде "Борщ", продукт 3 "Картофель":" + the fault on the next line.
QString rowFault(const QString &dish, int line, const QString &product, const QString &fault)
{
    return QStringLiteral("Ошибка в блюде \"%1\", продукт %2 \"%3\":").arg(dish).arg(line).arg(product) +
           QLatin1Char('\n') + fault + QLatin1Char('\n') + QStringLiteral("Добавление невозможно");
}

QString notANumber(const QString &what, const QString &value)
{
    return what + QStringLiteral(" \"") + value + QStringLiteral("\" не является числом");
}

// The seasonal flag and the month's retention of a product, as the products table holds them.
struct SeasonalFields {
    // Both values stay raw here; addDishToMenu interprets them when it goes through the lines.
    QVariant l72;
    QVariant retention;
};

// The products of the lines by code; the first row of a code in stored order counts, a code that is
// not in the table is absent (not seasonal).
QHash<qint32, SeasonalFields> readSeasonal(startup::AppContext &ctx, const std::vector<RecipeLine> &rows, int month)
{
    // A product used in several lines is asked for once, which also keeps the number of bound
    // values down.
    QList<qint32> codes;
    for (const RecipeLine &row : rows)
        if (!codes.contains(row.code))
            codes.append(row.code);
    const QString retentionColumn = products::processingLossColumn(month);
    data::ConnectionRegistry &reg = ctx.registry;
    QHash<qint32, SeasonalFields> found;
    constexpr int kChunk = 500; // well inside the engine's limit on bound values
    // 1200 different codes make three queries, of 500, 500 and 200; no codes make none.
    for (int from = 0; from < codes.size(); from += kChunk) {
        const QList<qint32> chunk = codes.mid(from, kChunk);
        QVariantList params;
        QStringList marks;
        for (qint32 code : chunk) {
            params.append(code);
            marks.append(QStringLiteral("?"));
        }
        reg.select(products::kProdConnection);
        // Only the codes are bound values, since table and column names cannot be. Sorting by code
        // and then rowid puts the earliest stored row of a code first.
        reg.requireQuery(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 IN (%5) ORDER BY %1, rowid")
                             .arg(products::prod::Kod, products::prod::Seasonal, retentionColumn,
                                  data::quoteName(products::productsTable(ctx)), marks.join(QLatin1Char(','))),
                         params);
        const int n = reg.recordCount();
        for (int i = 0; i < n; ++i) {
            const auto code = products::numberField(products::prod::Kod, reg.field(products::prod::Kod));
            // With the rows sorted that way, keeping the first hit and ignoring later ones makes
            // the earliest stored row count.
            if (code && !found.contains(qint32(*code)))
                found.insert(qint32(*code), {reg.field(products::prod::Seasonal), reg.field(retentionColumn)});
            reg.moveNext();
        }
    }
    return found;
}

} // namespace

qint32 pointOfSaleAt(startup::AppContext &ctx, int position, startup::Problems &problems)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kCalcConnection);
    reg.requireQuery(products::selectAllSql(products::pointsOfSaleTable(ctx)));
    // Positions run from 1 to the record count, so an empty table refuses every position.
    if (position < 1 || position > reg.recordCount()) {
        tell(problems, QStringLiteral("Ошибка, точка реализации отсутствует в списке"));
        return -1;
    }
    reg.goTo(position, 1);
    const auto id = products::numberField(products::outlet::ID, reg.field(products::outlet::ID));
    // A row whose ID gives no number also returns -1, but without adding a message.
    return id ? qint32(qRound64(*id)) : -1;
}

AddedDish addDishToMenu(startup::AppContext &ctx, const QString &dishName, const QString &baseTable, double output,
                        int variant, qint32 pointOfSale, const QString &shownOutput)
{
    AddedDish result;
    startup::Problems &problems = result.problems;
    model::MenuModel &menuModel = ctx.menu;
    menuModel.variant(variant); // a variant that does not exist fails before anything is read
    data::ConnectionRegistry &reg = ctx.registry;
    const QString table = data::quoteName(baseTable);
    openDishBase(ctx, baseTable);

    // Base output.
    reg.select(kBlConnection);
    // The header row is the one with l13 = '0' and an output in l2. The comparison with '' drops
    // null outputs too, so a dish without any output counts as not found.
    reg.requireQuery(QStringLiteral("SELECT l1, l3, l2 FROM ") + table +
                         QStringLiteral(" WHERE l1 = ? AND l2 <> '' AND l13 = '0'"),
                     {dishName});
    if (reg.recordCount() < 1) {
        tell(problems, QStringLiteral("Ошибка в блюде.") + QLatin1Char('\n') +
                     QStringLiteral("Возможно для данной рецептуры не указан выход"));
        return result;
    }
    const QString headerOut = textField(reg, QStringLiteral("l2"));
    const QVariant dishCode = reg.field(QStringLiteral("l3"));
    double baseOut = 0;
    try {
        // Text that cannot be converted refuses the dish at once. Only a header that converts to 0
        // goes on to the output shown in the tree.
        baseOut = startup::sumOfParts(headerOut);
    } catch (const startup::ConversionError &) {
        tell(problems, QStringLiteral("Ошибка в блюде \"%1\":").arg(dishName) + QLatin1Char('\n') +
                     notANumber(QStringLiteral("выход"), headerOut) + QLatin1Char('\n') +
                     QStringLiteral("Добавление невозможно"));
        return result;
    }
    if (baseOut == 0) {
        try {
            baseOut = startup::sumOfParts(shownOutput);
        } catch (const startup::ConversionError &) {
            baseOut = 0; // the tree shows no usable output either
        }
    }
    if (baseOut == 0) {
        problems.append(startup::Problem::report(QStringLiteral("Невозможно определить выход данной рецептуры"),
                             QStringLiteral("frmMenu"), QStringLiteral("Add_Bludo_To_Menu"), 0));
        return result;
    }
    // When no output is asked for, newOut equals baseOut and the masses keep their recipe values.
    const double newOut = output == 0 ? baseOut : output;
    const QString outText = startup::SettingsStore::numberText(newOut);

    // Product rows, all checked before the first report.
    reg.select(kBlConnection);
    reg.requireQuery(QStringLiteral("SELECT l14, l17, l18, l20, l21 FROM ") + table +
                         QStringLiteral(" WHERE l1 = ? AND l15 LIKE 'pro%'"),
                     {dishName});
    const int n = reg.recordCount();
    if (n < 1) {
        tell(problems,
             QStringLiteral("В блюде нет продуктов!") + QLatin1Char('\n') + QStringLiteral("Добавление невозможно"));
        return result;
    }
    std::vector<RecipeLine> rows;
    rows.reserve(size_t(n));
    // Counts from 1 because i is also the product number shown in the fault message.
    for (int i = 1; i <= n; ++i) {
        RecipeLine row;
        row.codeText = textField(reg, QStringLiteral("l14"));
        row.fullName = textField(reg, QStringLiteral("l21"));
        row.shortName = textField(reg, QStringLiteral("l20"));
        const QString grossText = textField(reg, QStringLiteral("l17"));
        const QString netText = textField(reg, QStringLiteral("l18"));
        const auto code = productCode(row.codeText);
        const auto gross = massValue(grossText);
        const auto net = massValue(netText);
        QString fault;
        // Only the first fault of a line is named, in the order code, gross, net, and the first
        // faulty line refuses the whole dish.
        if (!code)
            fault = notANumber(QStringLiteral("код продукта"), row.codeText);
        else if (!gross)
            fault = notANumber(QStringLiteral("масса брутто"), grossText);
        else if (!net)
            fault = notANumber(QStringLiteral("масса нетто"), netText);
        if (!fault.isEmpty()) {
            tell(problems, rowFault(dishName, i, row.fullName, fault), startup::Problem::Kind::Error);
            return result;
        }
        row.code = *code;
        // For a base output of 200 and a wanted output of 300, a gross mass of 80 becomes 80 * 300
        // / 200 = 120. The divisor cannot be 0, as that case has returned above.
        row.gross = *gross * newOut / baseOut;
        row.net = *net * newOut / baseOut;
        rows.push_back(row);
        reg.moveNext();
    }

    // A zero gross mass is reported but does not refuse the dish. A non-zero net mass takes its
    // place; if both are zero, the line goes in with a cost of 0.
    for (RecipeLine &row : rows) {
        if (row.gross != 0)
            continue;
        problems.append(startup::Problem::report(QStringLiteral("Для компонента:") + row.fullName + QLatin1Char('\n') +
                                 QStringLiteral("закладка по брутто равна нулю, калькуляция невозможна!"),
                             QString(), QString(), 0));
        if (row.net != 0) {
            row.gross = row.net;
            tell(problems, QStringLiteral("Масса брутто приравнена к массе нетто!"), startup::Problem::Kind::Information);
        }
    }

    // The price of every product for the point of sale.
    std::vector<double> prices;
    // Filled in row order, as grossShown is further down, so the same index means the same line in
    // all three vectors.
    prices.reserve(rows.size());
    for (const RecipeLine &row : rows)
        prices.push_back(products::productPrice(ctx, 0, row.code, true, pointOfSale, true));

    const QString baseName = reg.baseName(baseTable);

    // Seasonal correction by the current month's retention, the products read once for all lines.
    const int month = ctx.today().month();
    const QHash<qint32, SeasonalFields> seasonal = readSeasonal(ctx, rows, month);
    std::vector<double> grossShown;
    grossShown.reserve(rows.size());
    for (const RecipeLine &row : rows) {
        double gross = row.gross;
        // A product that is missing from the table or not seasonal keeps its scaled gross mass.
        const auto found = seasonal.constFind(row.code);
        if (found != seasonal.constEnd() && products::isSeasonal(found->l72)) {
            const QVariant value = found->retention;
            // monthRetention asks for a column by name; the lambda ignores the name, because
            // readSeasonal already fetched the column of this month.
            const auto retention = products::monthRetention([&value](const QString &) { return value; }, month);
            // Without a usable retention the gross mass stays as scaled and the user is told.
            // Otherwise it is worked back from the net mass: net 75 at a retention of 60 gives 75
            // / 0.6 = 125.
            if (!retention)
                problems.append(startup::Problem::report(QStringLiteral("Для продукта: ") + row.fullName + QLatin1Char('\n') +
                                         QStringLiteral("Имеется нулевое значение выхода"),
                                     QStringLiteral("frmMenu"), QStringLiteral("Add_Bludo_To_Menu"), 0));
            else
                gross = row.net / (*retention / 100.0);
        }
        grossShown.push_back(gross);
    }

    // Everything is known: record the dish.
    QList<model::DishLine> lines;
    lines.reserve(qsizetype(rows.size()));
    // A price of 0.2 and a final gross mass of 125 make a line cost of 25.
    for (size_t i = 0; i < rows.size(); ++i) {
        model::DishLine line;
        line.productCode = rows[i].code;
        line.fullName = rows[i].fullName;
        line.shortName = rows[i].shortName;
        line.gross = grossShown[i];
        line.net = rows[i].net;
        line.dishName = dishName;
        line.output = outText;
        line.baseName = baseName;
        // The cost is priced on the gross mass the line is issued in: for a seasonal product the month's.
        line.cost = prices[i] * grossShown[i];
        lines.append(std::move(line));
    }
    model::DishEntry entry;
    entry.name = dishName;
    entry.output = outText;
    // A null l3 leaves the entry's code at its default instead of storing a converted null.
    if (!dishCode.isNull())
        entry.code = dishCode.toString();
    // Every refusal has returned before this point, so the model receives either the complete dish
    // or nothing.
    result.id = menuModel.addDish(variant, std::move(entry), std::move(lines));
    return result;
}

} // namespace menu
