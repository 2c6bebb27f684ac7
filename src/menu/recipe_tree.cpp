/*
 * Builds the nodes of the recipe tree from the dish-base catalogue and the dish-base tables. The
 * root and the bases come from the catalogue; a base's dishes are looked up by the catalogue
 * position held in its node key, and a dish's products by the names shown in the node texts. These
 * reads share one registry connection and its current result, so each function selects the
 * connection, queries, and takes the rows it needs before another query can replace them. The key,
 * text and search helpers work on strings and touch no database.
 */
#include "menu/recipe_tree.h"

#include "platform/numbers.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "menu/menu_error.h"
#include "platform/dialogs.h"
#include "startup/app_context.h"
#include "startup/keys.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace menu {

namespace {

bool hasPrefix(const QString &key, const QString &prefix)
{
    // A key shorter than three characters is compared whole and so matches no prefix; letter case
    // counts.
    return key.left(3) == prefix;
}

QString catalogueTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tableBlBases;
}

QString textField(data::ConnectionRegistry &reg, const QString &name)
{
    const QVariant v = reg.BD_Field(name);
    return v.isNull() ? QString() : v.toString();
}

// A base's table name must be there before anything is read from it.
QString checkedTable(startup::AppContext &ctx, const QString &baseName, const QString &table)
{
    // A catalogue row without a table name throws, while a base that is not found gives nullopt,
    // so callers can tell the two apart.
    if (table.trimmed().isEmpty())
        throw MenuError(QStringLiteral("В каталоге баз блюд для базы \"") + baseName +
                        QStringLiteral("\" не указана таблица"));
    openDishBase(ctx, table);
    return table;
}

// The position counts rows of the same unordered SELECT that readCatalogue runs, which is what
// ties a number given out by baseItems to its row here.
std::optional<DishBase> baseAt(startup::AppContext &ctx, int base)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kBlConnection);
    // The query stands first in the condition: when it fails, BD_Count is not asked, and otherwise
    // the count belongs to this result.
    if (!reg.BD_Query(QStringLiteral("SELECT * FROM ") + data::quoteName(catalogueTable(ctx))) || base < 1 ||
        base > reg.BD_Count())
        return std::nullopt;
    reg.BD_GoTo(base, 1);
    // Both fields are taken from the catalogue row before checkedTable hands the same connection
    // to openDishBase; nothing is read from this result afterwards.
    const QString name = textField(reg, QStringLiteral("BD_Name"));
    return DishBase{name, checkedTable(ctx, name, textField(reg, QStringLiteral("BD_Table")))};
}

} // namespace

bool isMBase(const QString &key)
{
    return hasPrefix(key, kPrefixRoot);
}
bool isBB(const QString &key)
{
    return hasPrefix(key, kPrefixBase);
}
bool isBl(const QString &key)
{
    return hasPrefix(key, kPrefixDish);
}
bool isPro(const QString &key)
{
    return hasPrefix(key, kPrefixProduct);
}
bool isMMenu(const QString &key)
{
    return hasPrefix(key, kPrefixVariant);
}
bool isSMenu(const QString &key)
{
    return hasPrefix(key, kPrefixGroup);
}

QString rootKey(platform::Dialogs &dialogs)
{
    return kPrefixRoot + startup::Key_Pad4(dialogs, 1);
}

QString baseKey(platform::Dialogs &dialogs, int base)
{
    // The base number must stay the last group, because dishItems and productItems read it back
    // with Key_Last4.
    return kPrefixBase + startup::Key_Pad4(dialogs, 1) + startup::Key_Pad4(dialogs, base);
}

QString dishKey(platform::Dialogs &dialogs, int base, int dish)
{
    // The base number in front keeps dish 5 of base 1 apart from dish 5 of base 2.
    return kPrefixDish + startup::Key_Pad4(dialogs, base) + startup::Key_Pad4(dialogs, dish);
}

QString productKey(platform::Dialogs &dialogs, int base, int dish, int product)
{
    return kPrefixProduct + startup::Key_Pad4(dialogs, base) + startup::Key_Pad4(dialogs, dish) +
           startup::Key_Pad4(dialogs, product);
}

QString dishNodeText(const QString &name, const QString &out)
{
    return name + kDishMarker + out + QLatin1Char(']');
}

QString productNodeText(const QString &fullName, const QString &netMass)
{
    // With a decimal-comma locale both "12,5" and "12.5" come out as "12,500".
    const auto v = massValue(netMass);
    const QString shown = v ? QLocale().toString(*v, 'f', 3) : netMass;
    return fullName + kDishMarker + shown + QLatin1Char(']');
}

QString dishNameOfText(const QString &nodeText)
{
    // The marker includes its five spaces, so a bracket after a single space stays in the name:
    // "Soup [hot]     [250]" gives "Soup [hot]".
    const int at = nodeText.indexOf(kDishMarker);
    return at < 0 ? nodeText : nodeText.left(at);
}

QString outputOfText(const QString &nodeText)
{
    const int open = nodeText.indexOf(QLatin1Char('['));
    if (open < 0)
        return QString();
    const int close = nodeText.indexOf(QLatin1Char(']'), open + 1);
    // When the closing bracket is missing the rest of the text is the output, so "Soup     [250"
    // still gives "250".
    return close < 0 ? nodeText.mid(open + 1) : nodeText.mid(open + 1, close - open - 1);
}

std::optional<double> massValue(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::readMachineNumber(t);
}

QList<DishBase> readCatalogue(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kBlConnection);
    QList<DishBase> rows;
    // A query that failed has been reported; the connection's previous result is not the catalogue.
    if (!reg.BD_Query(QStringLiteral("SELECT * FROM ") + data::quoteName(catalogueTable(ctx))))
        return rows;
    const int n = reg.BD_Count();
    for (int i = 0; i < n; ++i) {
        // Rows are taken as stored, even with an empty table name; that only raises an error once
        // the base is opened.
        rows.append({textField(reg, QStringLiteral("BD_Name")), textField(reg, QStringLiteral("BD_Table"))});
        reg.BD_MoveNext();
    }
    return rows;
}

void openDishBase(startup::AppContext &ctx, const QString &table)
{
    data::prepareDishBase(ctx.registry, kBlConnection.toInt(), table, true);
}

std::optional<QString> baseTableAt(startup::AppContext &ctx, int base)
{
    const std::optional<DishBase> found = baseAt(ctx, base);
    if (!found)
        return std::nullopt;
    return found->table;
}

std::optional<QString> baseTableByName(startup::AppContext &ctx, const QString &name)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kBlConnection);
    // The name is bound as a parameter, so quotes in it do no harm; a table name cannot be bound
    // and goes through quoteName instead.
    if (!reg.BD_Query(QStringLiteral("SELECT BD_Name, BD_Table FROM ") + data::quoteName(catalogueTable(ctx)) +
                          QStringLiteral(" WHERE BD_Name = ?"),
                      {name}) ||
        reg.BD_Count() < 1)
        return std::nullopt;
    return checkedTable(ctx, name, textField(reg, QStringLiteral("BD_Table")));
}

TreeItem rootItem(platform::Dialogs &dialogs)
{
    return {rootKey(dialogs), kRootText, kImageRoot};
}

QList<TreeItem> baseItems(startup::AppContext &ctx)
{
    const QList<DishBase> bases = readCatalogue(ctx);
    QList<TreeItem> items;
    items.reserve(bases.size());
    // Node numbers start at 1, as baseAt expects: bases[0] becomes base 1.
    for (int b = 0; b < bases.size(); ++b)
        items.append({baseKey(ctx.dialogs, b + 1), bases[b].name, kImageBase});
    return items;
}

QList<TreeItem> dishItems(startup::AppContext &ctx, const QString &baseNodeKey)
{
    const int base = startup::Key_Last4(baseNodeKey);
    const std::optional<DishBase> found = baseAt(ctx, base);
    if (!found)
        return {};

    data::ConnectionRegistry &reg = ctx.registry;
    // Selected again so that the query does not depend on which connection was left current by
    // opening the base in baseAt.
    reg.BD_Select(kBlConnection);
    // The rows that are dishes, in the order of the index that lists them (the same text as the index's).
    if (!reg.BD_Query(QStringLiteral("SELECT l1, l2 FROM ") + data::quoteName(found->table) +
                      QStringLiteral(" WHERE l15 LIKE '%bld%' ORDER BY l1")))
        return {}; // a missing dish-base table has been reported
    struct Row {
        QString name, out;
    };
    std::vector<Row> rows;
    const int n = reg.BD_Count();
    // A dish's number is four digits of its node key: a larger base cannot be shown, and is left closed.
    if (n > kMaxNodeNumber) {
        ctx.dialogs.message(QStringLiteral("В базе блюд \"%1\" %2 блюд: больше %3, которые можно показать.")
                                    .arg(found->name)
                                    .arg(n)
                                    .arg(kMaxNodeNumber) +
                                QLatin1Char('\n') + QStringLiteral("База не открыта."),
                            platform::kAppTitle, platform::Icon::Critical, platform::Buttons::Ok);
        return {};
    }
    // A negative count would turn into a huge size_t, hence the lower bound of 0.
    rows.reserve(size_t(qMax(n, 0)));
    for (int i = 0; i < n; ++i) {
        rows.push_back({textField(reg, QStringLiteral("l1")), textField(reg, QStringLiteral("l2"))});
        reg.BD_MoveNext();
    }

    // Names sort as a Russian reader expects (letter case ignored, ё beside е); keys once per name.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (const Row &r : rows)
        keys.push_back(collator.sortKey(r.name));
    // Row numbers are sorted instead of the rows, so rows and keys stay parallel under one index.
    // For the names "Б", "а" the order becomes {1, 0}.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Stability keeps names that compare equal in the query's l1 order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });

    QList<TreeItem> items;
    items.reserve(qsizetype(rows.size()));
    // d is the place after sorting, so a dish's number is its display position and not a table
    // row. It shifts when a name sorting earlier is added, and cannot be used to find the dish in
    // the table.
    for (size_t d = 0; d < order.size(); ++d) {
        const Row &r = rows[size_t(order[d])];
        items.append({dishKey(ctx.dialogs, base, int(d) + 1), dishNodeText(r.name, r.out), kImageDish});
    }
    return items;
}

QList<TreeItem> productItems(startup::AppContext &ctx, const QString &baseNodeKey, const QString &baseText,
                             const QString &dishNodeKey, const QString &dishText)
{
    // The base and the dish are found by their texts; the two keys only supply the numbers for the
    // product keys. An empty table name in the catalogue row still throws MenuError here.
    const std::optional<QString> table = baseTableByName(ctx, baseText);
    if (!table)
        return {};
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kBlConnection);
    // The name cut from the node text has to equal l1 as stored, so dishNodeText and
    // dishNameOfText must keep using the same marker. Dish rows of that name are kept out by the
    // l15 test.
    if (!reg.BD_Query(QStringLiteral("SELECT l1, l18, l21 FROM ") + data::quoteName(*table) +
                          QStringLiteral(" WHERE l1 = ? AND l15 LIKE 'pro%'"),
                      {dishNameOfText(dishText)}))
        return {};
    const int n = reg.BD_Count();
    if (n < 1)
        return {};
    const int base = startup::Key_Last4(baseNodeKey);
    const int dish = startup::Key_Last4(dishNodeKey);
    QList<TreeItem> items;
    items.reserve(n);
    for (int p = 1; p <= n; ++p) {
        items.append({productKey(ctx.dialogs, base, dish, p),
                      productNodeText(textField(reg, QStringLiteral("l21")), textField(reg, QStringLiteral("l18"))),
                      kImageProduct});
        reg.BD_MoveNext();
    }
    return items;
}

void typeAhead(QString &searchText, QChar typed)
{
    // Backspace on an empty search text changes nothing, since chop then has nothing to remove.
    if (typed.unicode() == 8)
        searchText.chop(1);
    else if (typed.unicode() == 27)
        searchText.clear();
    else
        searchText.append(typed);
}

SearchScope searchScope(const QString &selectedKey, bool hasChildren, bool expanded, int ownIndex)
{
    // The root goes to its children even when collapsed; without children the list is empty and
    // findForward gives -1.
    if (isMBase(selectedKey))
        return {true, 0};
    if ((isBB(selectedKey) || isBl(selectedKey)) && hasChildren && expanded)
        return {true, 0};
    // The search among siblings starts at the selected node itself, so it stays selected while a
    // longer search text still matches it.
    return {false, ownIndex};
}

namespace {
// lowerSearch must already be in lower case; both callers convert it once before their loop.
bool matches(const QString &text, const QString &lowerSearch)
{
    return text.toLower().contains(lowerSearch);
}
} // namespace

int findForward(const QStringList &texts, int start, const QString &searchText)
{
    const QString s = searchText.toLower();
    // A negative start counts as 0 and one past the end finds nothing. An empty search text is
    // contained in every text, so the start position itself is returned if it exists.
    for (int i = qMax(start, 0); i < texts.size(); ++i)
        if (matches(texts[i], s))
            return i;
    return -1;
}

int findNearest(const QStringList &texts, int from, int step, const QString &searchText)
{
    const QString s = searchText.toLower();
    // The node at from is skipped, so repeating the search moves on: from 4 with step -1 tests 3,
    // 2, 1, 0. A step of 0 would test the same position forever.
    for (int i = from + step; i >= 0 && i < texts.size(); i += step)
        if (matches(texts[i], s))
            return i;
    return -1;
}

} // namespace menu
