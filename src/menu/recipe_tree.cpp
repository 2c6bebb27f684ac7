/*
 * Reads the catalogue, the dishes and the products with queries on one registry connection, and
 * holds the text rules of the tree's nodes and of the search. Each reader selects the connection,
 * runs its query and then walks the current result row by row, so a new query must not start
 * before the fields of the old one are read. baseDishes and dishProducts first find their table
 * through the catalogue, which also prepares it for reading. The search functions work on plain
 * lists of texts and touch no data source.
 */
#include "menu/recipe_tree.h"

#include "platform/numbers.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "menu/menu_error.h"
#include "startup/app_context.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace menu {

namespace {

QString catalogueTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tableBlBases;
}

// Reads the current row of the selected connection. A null field comes back as an empty string, so
// callers cannot tell the two apart.
QString textField(data::ConnectionRegistry &reg, const QString &name)
{
    const QVariant v = reg.field(name);
    return v.isNull() ? QString() : v.toString();
}

// A base's table name must be there before anything is read from it.
QString checkedTable(startup::AppContext &ctx, const QString &baseName, const QString &table)
{
    // A name made only of blanks counts as missing; any other name is used exactly as stored,
    // blanks around it included.
    if (table.trimmed().isEmpty())
        throw MenuError(QStringLiteral("В каталоге баз блюд для базы \"") + baseName +
                        QStringLiteral("\" не указана таблица"));
    openDishBase(ctx, table);
    return table;
}

} // namespace

QString dishNodeText(const QString &name, const QString &out)
{
    return name + kDishMarker + out + QLatin1Char(']');
}

// With "12,5" the mass is read as 12.5 and shown as "12,500" or "12.500", depending on the default
// locale.
QString productNodeText(const QString &fullName, const QString &netMass)
{
    const auto v = massValue(netMass);
    const QString shown = v ? QLocale().toString(*v, 'f', 3) : netMass;
    return fullName + kDishMarker + shown + QLatin1Char(']');
}

std::optional<double> massValue(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The comma becomes a point because the number is then read in one fixed form, whatever the
    // user's locale is.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::readMachineNumber(t);
}

QList<DishBase> readCatalogue(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kBlConnection);
    QList<DishBase> rows;
    // A query that failed has been reported; the connection's previous result is not the catalogue.
    if (!reg.query(QStringLiteral("SELECT * FROM ") + data::quoteName(catalogueTable(ctx))))
        return rows;
    const int n = reg.recordCount();
    // Rows with an empty name or table are kept too: the position in this list, counted from 1, is
    // what baseAt later takes, and leaving a row out would shift every base after it.
    for (int i = 0; i < n; ++i) {
        rows.append({textField(reg, QStringLiteral("BD_Name")), textField(reg, QStringLiteral("BD_Table"))});
        reg.moveNext();
    }
    return rows;
}

void openDishBase(startup::AppContext &ctx, const QString &table)
{
    data::prepareDishBase(ctx.registry, kBlConnection.toInt(), table, true);
}

std::optional<DishBase> baseAt(startup::AppContext &ctx, int base)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kBlConnection);
    // The same query as in readCatalogue, so that a position means the same row in both. The range
    // is tested after the query because recordCount belongs to its result; 0 and count + 1 both
    // give nullopt.
    if (!reg.query(QStringLiteral("SELECT * FROM ") + data::quoteName(catalogueTable(ctx))) || base < 1 ||
        base > reg.recordCount())
        return std::nullopt;
    reg.goTo(base, 1);
    // Both fields are read while the catalogue row is current, before checkedTable opens the dish
    // base through the same registry.
    const QString name = textField(reg, QStringLiteral("BD_Name"));
    return DishBase{name, checkedTable(ctx, name, textField(reg, QStringLiteral("BD_Table")))};
}

std::optional<QString> baseTableByName(startup::AppContext &ctx, const QString &name)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kBlConnection);
    // The name is bound as a parameter, so quotes in it need no escaping; a table name cannot be
    // bound and goes through quoteName instead.
    if (!reg.query(QStringLiteral("SELECT BD_Name, BD_Table FROM ") + data::quoteName(catalogueTable(ctx)) +
                          QStringLiteral(" WHERE BD_Name = ?"),
                      {name}) ||
        reg.recordCount() < 1)
        return std::nullopt;
    return checkedTable(ctx, name, textField(reg, QStringLiteral("BD_Table")));
}

QList<DishRow> baseDishes(startup::AppContext &ctx, int base)
{
    const std::optional<DishBase> found = baseAt(ctx, base);
    if (!found)
        return {};

    data::ConnectionRegistry &reg = ctx.registry;
    // Selected again because baseAt has worked with the registry since. In the query l15 tells the
    // kinds of row apart: dishes contain bld in it, the products in dishProducts begin with pro.
    reg.select(kBlConnection);
    // The rows that are dishes, in the order of the index that lists them (the same text as the index's).
    if (!reg.query(QStringLiteral("SELECT l1, l2 FROM ") + data::quoteName(found->table) +
                      QStringLiteral(" WHERE l15 LIKE '%bld%' ORDER BY l1")))
        return {}; // a missing dish-base table has been reported
    std::vector<DishRow> rows;
    const int n = reg.recordCount();
    // A negative count cast to size_t would ask for an enormous reserve, hence the lower bound of
    // 0.
    rows.reserve(size_t(qMax(n, 0)));
    for (int i = 0; i < n; ++i) {
        rows.push_back({textField(reg, QStringLiteral("l1")), textField(reg, QStringLiteral("l2"))});
        reg.moveNext();
    }

    // Names sort as a Russian reader expects (letter case ignored, ё beside е). The index gives them in an
    // order that is mostly that one already: only when a neighbour is out of order is the list sorted, with
    // one key per name.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    bool inOrder = true;
    // Stops at the first pair out of order. Equal names count as ordered, and a list of no or one
    // row skips the loop and is returned as read.
    for (size_t i = 1; i < rows.size() && inOrder; ++i)
        inOrder = collator.compare(rows[i - 1].name, rows[i].name) <= 0;
    if (inOrder)
        return QList<DishRow>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (const DishRow &r : rows)
        keys.push_back(collator.sortKey(r.name));
    // Row numbers are sorted rather than rows, so keys[i] keeps belonging to rows[i]. Names В, А,
    // Б start as 0, 1, 2 and end as 1, 2, 0. The stable sort leaves names that compare equal in
    // the order of the query.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });

    QList<DishRow> sorted;
    sorted.reserve(qsizetype(rows.size()));
    // Each row number occurs once in order, so no row is moved from twice; rows must not be read
    // after this.
    for (int i : order)
        sorted.append(std::move(rows[size_t(i)]));
    return sorted;
}

QList<ProductRow> dishProducts(startup::AppContext &ctx, const QString &baseName, const QString &dishName)
{
    const std::optional<QString> table = baseTableByName(ctx, baseName);
    if (!table)
        return {};
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kBlConnection);
    if (!reg.query(QStringLiteral("SELECT l1, l18, l21 FROM ") + data::quoteName(*table) +
                          QStringLiteral(" WHERE l1 = ? AND l15 LIKE 'pro%'"),
                      {dishName}))
        return {};
    const int n = reg.recordCount();
    QList<ProductRow> rows;
    rows.reserve(qMax(n, 0));
    for (int p = 0; p < n; ++p) {
        // The fields follow the member order of ProductRow, full name and then mass, not the order
        // of the SELECT. The mass stays as stored; productNodeText formats it.
        rows.append({textField(reg, QStringLiteral("l21")), textField(reg, QStringLiteral("l18"))});
        reg.moveNext();
    }
    return rows;
}

void typeAhead(QString &searchText, QChar typed)
{
    // On an empty text chop does nothing, so a Backspace too many is harmless.
    if (typed.unicode() == 8)
        searchText.chop(1);
    else if (typed.unicode() == 27)
        searchText.clear();
    else
        searchText.append(typed);
}

SearchScope searchScope(RecipeNode selected, bool hasChildren, bool expanded, int ownIndex)
{
    if (selected == RecipeNode::Root)
        return {true, 0};
    // An open base gives {true, 0}, its dishes from the top; the same base closed in row 4 gives
    // {false, 4}, its siblings from itself on. The root has no siblings and is handled above even
    // when it is closed.
    if ((selected == RecipeNode::Base || selected == RecipeNode::Dish) && hasChildren && expanded)
        return {true, 0};
    return {false, ownIndex};
}

namespace {
// The search text must already be in lower case: callers lower it once instead of once for each
// row.
bool matches(const QString &text, const QString &lowerSearch)
{
    return text.toLower().contains(lowerSearch);
}
} // namespace

int findForward(const QStringList &texts, int start, const QString &searchText)
{
    const QString s = searchText.toLower();
    for (int i = qMax(start, 0); i < texts.size(); ++i)
        if (matches(texts[i], s))
            return i;
    return -1;
}

int findNearest(const QStringList &texts, int from, int step, const QString &searchText)
{
    const QString s = searchText.toLower();
    // Starts one step away, so the row from is never its own answer, and there is no going round:
    // from row 0 with step -1 the result is -1. A step of 0 would never leave a row that does not
    // match.
    for (int i = from + step; i >= 0 && i < texts.size(); i += step)
        if (matches(texts[i], s))
            return i;
    return -1;
}

TypedMatch typedMatch(const QString &text, const QString &searchText)
{
    // Makes findTyped answer with its start position, so deleting the last character keeps a
    // closed node selected.
    if (searchText.isEmpty())
        return TypedMatch::WordStart;
    const qsizetype marker = text.indexOf(kDishMarker);
    const QString name = marker < 0 ? text : text.left(marker);
    // Goes on past occurrences inside a word: "сол" in "Рассольник с солью" is first found at 3,
    // after a letter, then at 13, after a blank, which makes it a word start. The output after the
    // marker is not looked at here, so "25" in "Суп     [250]" is only Inside.
    for (qsizetype at = name.indexOf(searchText, 0, Qt::CaseInsensitive); at >= 0;
         at = name.indexOf(searchText, at + 1, Qt::CaseInsensitive))
        if (at == 0 || !name.at(at - 1).isLetterOrNumber())
            return TypedMatch::WordStart;
    return text.contains(searchText, Qt::CaseInsensitive) ? TypedMatch::Inside : TypedMatch::None;
}

int findTyped(const QStringList &texts, int start, const QString &searchText, TypedMatch wanted)
{
    const int n = int(texts.size());
    // A start of n is allowed and becomes 0 through the remainder below. With 5 texts and start 3
    // the order is 3, 4, 0, 1, 2; with none the loop does not run, so nothing is divided by zero.
    const int from = qBound(0, start, n);
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        const TypedMatch m = typedMatch(texts[i], searchText);
        // Inside accepts a word start as well, so a search for Inside finds every text that
        // contains what was typed.
        if (m == wanted || (wanted == TypedMatch::Inside && m == TypedMatch::WordStart))
            return i;
    }
    return -1;
}

} // namespace menu
