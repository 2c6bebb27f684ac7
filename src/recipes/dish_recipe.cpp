/*
 * Lists, reads, stores, deletes and copies the dishes of a dish base, where a dish is one header
 * row and one row per product, all sharing the name in l1. Input is first turned into a
 * CheckedDish, and only that form is written. Reading a dish of an own base notes its rows in the
 * registry; storing or deleting it later takes a write transaction, locks the name and compares
 * the rows with that note. Queries select their connection first because the product base uses
 * another one through the same registry.
 */
#include "recipes/dish_recipe.h"

#include "data/connection_registry.h"
#include "menu/recipe_tree.h"
#include "platform/numbers.h"
#include "products/product_tables.h"
#include "recipes/dish_texts.h"
#include "recipes/own_bases.h"
#include "recipes/recipe_error.h"
#include "recipes/recipe_rows.h"
#include "startup/app_context.h"
#include "startup/conversion_error.h"
#include "startup/helpers.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <vector>

namespace recipes {

namespace {

// A dish as it is written: every entry read and checked.
struct CheckedLine {
    // From a draft this is never 0; a copied line keeps whatever whole number the source holds.
    qint32 code = 0;
    QString shortName;
    QString fullName;
    // A draft guarantees gross above 0 and net not above gross. A copy guarantees only finite
    // masses that are not negative.
    double gross = 0;
    double net = 0;
};
// What writeRows stores without further checks. Both checkedDraft and copyDish fill it with a name
// that is not empty, an output passed by checkedOutput and at least one line.
struct CheckedDish {
    QString name;
    QString code;
    QString output;
    QList<CheckedLine> lines;
};

// A dish's rows as its base holds them.
struct StoredLine {
    // Kept as raw text, because the readers differ: readDish shows a value it cannot parse, while
    // copyDish refuses it.
    QString code, gross, net, shortName, fullName;
};
struct StoredDish {
    QString output, code;
    QList<StoredLine> lines;
};

// The columns a row check compares: every column the dish's rows are written with.
const QString kCheckedColumns = QStringLiteral("l1, l2, l3, l13, l14, l15, l17, l18, l20, l21");

// A null that still has the string type, bound where a dish has no code so that the column holds
// null and not an empty text.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

QString quoted(const QString &text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// The product's name in a message about its line.
QString lineTitle(int line, const QString &product)
{
    return product.isEmpty() ? QStringLiteral("Строка %1").arg(line)
                             : QStringLiteral("Строка %1 %2").arg(line).arg(quoted(product));
}

// A typed mass: a number (a comma or a point), not negative.
double typedMass(int line, const QString &product, const QString &what, const QString &text)
{
    const platform::UserNumber n = platform::parseUserNumber(text.trimmed());
    // An empty entry is tested before the general check, so the user reads that the mass is
    // missing and not that it is no number.
    if (n.error == platform::UserNumberError::Empty)
        throw RecipeError(lineTitle(line, product) + QStringLiteral(": не указана ") + what + QLatin1Char('.'));
    if (!n.ok())
        throw RecipeError(lineTitle(line, product) + QStringLiteral(": ") + what + QLatin1Char(' ') + quoted(text) +
                          QStringLiteral(" не является числом."));
    if (n.value < 0)
        throw RecipeError(lineTitle(line, product) + QStringLiteral(": ") + what +
                          QStringLiteral(" не может быть отрицательной."));
    return n.value == 0 ? 0.0 : n.value; // no "-0"
}

// A stored mass (the base's own texts: a point or a comma).
double storedMass(int line, const QString &product, const QString &what, const QString &text)
{
    const auto v = menu::massValue(text);
    // The finite check matters because an infinite value would pass the test for negative numbers
    // below.
    if (!v || !std::isfinite(*v))
        throw RecipeError(lineTitle(line, product) + QStringLiteral(": ") + what + QLatin1Char(' ') + quoted(text) +
                          QStringLiteral(" не является числом."));
    if (*v < 0)
        throw RecipeError(lineTitle(line, product) + QStringLiteral(": ") + what +
                          QStringLiteral(" не может быть отрицательной."));
    return *v == 0 ? 0.0 : *v;
}

// Accepts a code stored as a whole number or as a decimal without a fraction: "12" is taken at
// once, "12.0" by way of massValue, and "12.5" gives nullopt. The range is tested before the cast,
// as converting a double that does not fit into qint32 is undefined.
std::optional<qint32> codeOf(const QString &text)
{
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok);
    if (ok)
        return v;
    const auto d = menu::massValue(text);
    if (d && *d == std::floor(*d) && *d >= std::numeric_limits<qint32>::min() &&
        *d <= std::numeric_limits<qint32>::max())
        return qint32(*d);
    return std::nullopt;
}

// A mass of the base as the editor shows it: in the user's number format, or as it is when it is none.
QString shownMass(const QString &stored)
{
    const auto v = menu::massValue(stored);
    // A text that is no number stays visible, so the user can see and correct it.
    return v ? platform::writeUserNumber(*v) : stored;
}

// A table name cannot be bound as a value, so it is quoted into the SQL text.
QString tableName(const QString &table)
{
    return data::quoteName(table);
}

// Names of the base's dishes (rows whose l15 contains "bld").
QStringList dishNames(startup::AppContext &ctx, const QString &table)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    reg.requireQuery(QStringLiteral("SELECT l1 FROM ") + tableName(table) + QStringLiteral(" WHERE l15 LIKE '%bld%'"));
    QStringList names;
    names.reserve(reg.recordCount());
    reg.forEachRecord([&] { names << textField(reg, QStringLiteral("l1")); });
    return names;
}

// A name (of a new or renamed dish) the base does not hold yet.
void requireFreeName(startup::AppContext &ctx, const QString &table, const QString &name, const QString &original)
{
    // The dish's own old name is passed over, so "Борщ" can become "борщ"; a different dish named
    // "БОРЩ" would still block it. For a new dish original is empty and exempts nothing.
    for (const QString &n : dishNames(ctx, table))
        if (n != original && n.compare(name, Qt::CaseInsensitive) == 0)
            throw RecipeError(QStringLiteral("В базе %1 уже есть блюдо %2. Выберите другое название.")
                                  .arg(quoted(baseName(ctx, table)), quoted(n)));
}

// Gives nullopt when the base has no dish row of that name. The product lines come from a second
// query, which replaces the first record set, so output and code are copied out before it runs.
std::optional<StoredDish> storedDish(startup::AppContext &ctx, const QString &table, const QString &name)
{
    menu::openDishBase(ctx, table);
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    reg.requireQuery(QStringLiteral("SELECT l2, l3, l13 FROM ") + tableName(table) +
                         QStringLiteral(" WHERE l1 = ? AND l15 LIKE '%bld%'"),
                     {name});
    if (reg.recordCount() < 1)
        return std::nullopt;
    // The header row as adding a dish reads it (l13 "0" and an output), else the first dish row.
    StoredDish dish;
    // taken says that some row has been used, header that the proper one was found. With rows of
    // l13 "3", "4" and "0", the first is used for now, the second is skipped, and the third
    // replaces the first if it has an output.
    bool taken = false;
    bool header = false;
    reg.forEachRecord([&] {
        if (header)
            return;
        const QString out = textField(reg, QStringLiteral("l2"));
        const bool isHeader = textField(reg, QStringLiteral("l13")) == QLatin1String("0") && !out.isEmpty();
        if (!isHeader && taken)
            return;
        dish.output = out;
        dish.code = textField(reg, QStringLiteral("l3"));
        taken = true;
        header = isHeader;
    });
    reg.select(menu::kBlConnection);
    reg.requireQuery(QStringLiteral("SELECT l14, l17, l18, l20, l21 FROM ") + tableName(table) +
                         QStringLiteral(" WHERE l1 = ? AND l15 LIKE 'pro%'"),
                     {name});
    reg.forEachRecord([&] {
        dish.lines.append({textField(reg, QStringLiteral("l14")), textField(reg, QStringLiteral("l17")),
                           textField(reg, QStringLiteral("l18")), textField(reg, QStringLiteral("l20")),
                           textField(reg, QStringLiteral("l21"))});
    });
    return dish;
}

// Every value of the dish's rows, in stored order: what another workstation's write would change.
QVariantList dishRowValues(startup::AppContext &ctx, const QString &table, const QString &name)
{
    // The values form one flat list of ten per row, so a dish with three products gives 40. A row
    // added or removed elsewhere changes the length and is noticed like a changed value. The
    // filter is the name alone, matching the rows that the DELETE in storeDish and deleteDish
    // removes.
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    reg.requireQuery(QStringLiteral("SELECT ") + kCheckedColumns + QStringLiteral(" FROM ") + tableName(table) +
                         QStringLiteral(" WHERE l1 = ?"),
                     {name});
    // The separator must match the constant exactly, comma and blank, or the names would not fit
    // the fields.
    const QStringList columns = kCheckedColumns.split(QStringLiteral(", "));
    QVariantList values;
    reg.forEachRecord([&] {
        for (const QString &c : columns)
            values << textField(reg, c);
    });
    return values;
}

// The note is kept under table and name, so a renamed dish needs a new one and its old one has to
// be dropped.
void noteDish(startup::AppContext &ctx, const QString &table, const QString &name)
{
    const QVariantList values = dishRowValues(ctx, table, name);
    ctx.registry.select(menu::kBlConnection);
    ctx.registry.noteRowRead(table, name, values);
}

// Inside the write transaction: the dish as this copy read it, else kRowChanged.
void requireDishAsRead(startup::AppContext &ctx, const QString &table, const QString &name)
{
    const QVariantList now = dishRowValues(ctx, table, name);
    // No rows at all means the dish was deleted or renamed meanwhile, which gets its own text
    // under the same error number.
    if (now.isEmpty())
        throw data::EngineError(data::kRowChanged, data::rowDeletedText());
    ctx.registry.select(menu::kBlConnection);
    ctx.registry.requireRowUnchanged(table, name, now);
}

// Writers of one dish (by its name, letter case ignored) wait for each other; several names in one order.
void lockDishes(startup::AppContext &ctx, const QString &table, QStringList names)
{
    // Case folding comes before removing duplicates, so a change from "Борщ" to "борщ" takes one
    // lock. The empty original of a new dish is dropped. Sorting matters for renames: one copy
    // turning A into B and another turning B into A both lock in the same order, so neither holds
    // what the other waits for.
    for (QString &n : names)
        n = n.toCaseFolded();
    names.removeAll(QString());
    names.sort();
    names.removeDuplicates();
    // The table is part of the key, so dishes of the same name in different bases do not hold each
    // other up.
    for (const QString &n : std::as_const(names))
        ctx.registry.lockKey(menu::kBlConnection.toInt(), QStringLiteral("dish\n") + table + QLatin1Char('\n') + n);
}

// Only inserts: the caller must have removed the old rows, hold the lock and run the transaction.
// The header row gets l13 "0" and the output, which is how storedDish recognises it.
void writeRows(startup::AppContext &ctx, const QString &table, const CheckedDish &dish)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    const QString t = tableName(table);
    reg.execute(QStringLiteral("INSERT INTO ") + t +
                    QStringLiteral(" (l1, l2, l3, l13, l15) VALUES (?, ?, ?, '0', 'bld')"),
                {dish.name, dish.output, dish.code.isEmpty() ? nullText() : QVariant(dish.code)});
    const QString insertLine =
        QStringLiteral("INSERT INTO ") + t +
        QStringLiteral(" (l1, l13, l14, l15, l17, l18, l20, l21) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < dish.lines.size(); ++i) {
        const CheckedLine &line = dish.lines[i];
        // Lines are numbered from 1, as 0 marks the header: the second product gets l13 "2" and
        // l15 "pro2", which the 'pro%' filter finds again.
        const QString number = QString::number(i + 1);
        reg.execute(insertLine, {dish.name, number, QString::number(line.code), QStringLiteral("pro") + number,
                                 platform::writeMachineNumberText(line.gross),
                                 platform::writeMachineNumberText(line.net), line.shortName, line.fullName});
    }
}

struct ProductNames {
    QString shortName, fullName;
};

// The products of the codes by code, as the product base holds them (the first row of a code counts).
QHash<qint32, ProductNames> productNames(startup::AppContext &ctx, const QList<qint32> &wanted)
{
    // A product used on several lines is asked for once.
    QList<qint32> codes;
    for (qint32 c : wanted)
        if (!codes.contains(c))
            codes.append(c);
    data::ConnectionRegistry &reg = ctx.registry;
    QHash<qint32, ProductNames> found;
    constexpr int kChunk = 500; // well inside the engine's limit on bound values
    // Codes go in blocks: 1200 of them make three queries with 500, 500 and 200 values, as mid
    // returns just the rest at the end. No codes means no query and an empty result.
    for (int from = 0; from < codes.size(); from += kChunk) {
        QVariantList params;
        QStringList marks;
        for (qint32 code : codes.mid(from, kChunk)) {
            params << code;
            marks << QStringLiteral("?");
        }
        reg.select(products::kProdConnection);
        // The order by code and rowid, together with the contains test below, makes the row with
        // the lowest rowid win when a code occurs twice.
        reg.requireQuery(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 IN (%5) ORDER BY %1, rowid")
                             .arg(products::prod::Kod, products::prod::Name, products::prod::FullName,
                                  data::quoteName(products::productsTable(ctx)), marks.join(QLatin1Char(','))),
                         params);
        reg.forEachRecord([&] {
            const auto code = products::numberField(products::prod::Kod, reg.field(products::prod::Kod));
            // A code that cannot be read as a number is skipped, so it counts as not found and its
            // line is refused in checkedDraft.
            if (code && !found.contains(qint32(*code)))
                found.insert(qint32(*code),
                             {textField(reg, products::prod::Name), textField(reg, products::prod::FullName)});
        });
    }
    return found;
}

// Turns what the user typed into a dish ready to write, and throws a RecipeError at the first
// fault. The lines are checked on their own first; the product base is asked only when all of them
// pass.
CheckedDish checkedDraft(startup::AppContext &ctx, const DishDraft &draft)
{
    CheckedDish dish;
    dish.name = storedName(draft.name);
    if (dish.name.isEmpty())
        throw RecipeError(QStringLiteral("Не указано название блюда."));
    dish.code = draft.code.trimmed();
    dish.output = checkedOutput(draft.output);
    if (draft.lines.isEmpty())
        throw RecipeError(QStringLiteral("В блюде %1 нет продуктов: добавьте хотя бы один.").arg(quoted(dish.name)));
    QList<qint32> codes;
    for (int i = 0; i < draft.lines.size(); ++i) {
        const LineDraft &l = draft.lines[i];
        const int n = i + 1;
        const QString product = l.fullName.isEmpty() ? l.shortName : l.fullName;
        // 0 stands for no product. readDish also puts it in for a stored code it cannot read, so
        // such a line must get a product before the dish can be stored.
        if (l.productCode == 0)
            throw RecipeError(lineTitle(n, QString()) + QStringLiteral(": не выбран продукт."));
        CheckedLine line;
        line.code = l.productCode;
        line.gross = typedMass(n, product, QStringLiteral("масса брутто"), l.gross);
        line.net = typedMass(n, product, QStringLiteral("масса нетто"), l.net);
        if (line.gross == 0)
            throw RecipeError(lineTitle(n, product) + QStringLiteral(": масса брутто должна быть больше нуля."));
        // Equal masses pass and so does a net mass of 0: gross 100 with net 80 is accepted, gross
        // 80 with net 100 is refused.
        if (line.net > line.gross)
            throw RecipeError(lineTitle(n, product) +
                              QStringLiteral(": масса нетто (%1) больше массы брутто (%2).")
                                  .arg(platform::writeUserNumber(line.net), platform::writeUserNumber(line.gross)));
        dish.lines.append(line);
        codes << line.code;
    }
    // The names written come from the product base; those in the draft serve only the messages.
    // Every draft line has added exactly one checked line, so the same index fits both lists.
    const QHash<qint32, ProductNames> names = productNames(ctx, codes);
    for (int i = 0; i < dish.lines.size(); ++i) {
        CheckedLine &line = dish.lines[i];
        const auto found = names.constFind(line.code);
        if (found == names.constEnd())
            throw RecipeError(lineTitle(i + 1, draft.lines[i].fullName) +
                              QStringLiteral(": продукта с кодом %1 нет в базе продуктов.").arg(line.code));
        line.shortName = found->shortName;
        // A product without a full name is named by its short name, so that the card shows a name.
        line.fullName = found->fullName.isEmpty() ? found->shortName : found->fullName;
    }
    return dish;
}

} // namespace

QString checkedOutput(const QString &typed)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QString text = typed.trimmed();
    if (text.isEmpty())
        throw RecipeError(QStringLiteral("Не указан выход блюда."));
    QStringList parts;
    // split keeps empty parts, so "150/" yields an empty second part, which is no number and is
    // refused.
    for (const QString &part : text.split(separators)) {
        const platform::UserNumber n = platform::parseUserNumber(part.trimmed());
        if (!n.ok())
            throw RecipeError(QStringLiteral("Выход %1 не является числом: укажите выход порции числом или числами "
                                             "через «/», например 150/50.")
                                  .arg(quoted(text)));
        if (n.value <= 0)
            throw RecipeError(QStringLiteral("Выход %1: каждое его число должно быть больше нуля.").arg(quoted(text)));
        parts << part.trimmed();
    }
    const QString stored = parts.join(QLatin1Char('/'));
    // Adding the dish reads it so.
    try {
        // Parts that pass one by one must also be readable together. A ConversionError is caught
        // on purpose and ends in the same message as a sum that is not above zero.
        if (startup::sumOfParts(stored) > 0)
            return stored;
    } catch (const startup::ConversionError &) {
    }
    throw RecipeError(QStringLiteral("Выход %1 не является числом.").arg(quoted(text)));
}

QList<DishSummary> listDishes(startup::AppContext &ctx, const QString &table)
{
    menu::openDishBase(ctx, table);
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    // In the order of the index that lists the dishes, as the recipe tree reads them; the tree's ORDER BY l1
    // also decides between names the collator holds equal.
    reg.requireQuery(QStringLiteral("SELECT l1, l2, l3 FROM ") + tableName(table) +
                     QStringLiteral(" WHERE l15 LIKE '%bld%' ORDER BY l1"));
    std::vector<DishSummary> rows;
    // Guards the conversion: a negative count cast to size_t would ask for a huge reserve.
    rows.reserve(size_t(qMax(reg.recordCount(), 0)));
    reg.forEachRecord([&] {
        rows.push_back({textField(reg, QStringLiteral("l1")), textField(reg, QStringLiteral("l2")),
                        textField(reg, QStringLiteral("l3"))});
    });
    // Names sort as a Russian reader expects (letter case ignored). The index gives them mostly in that
    // order already: only when a neighbour is out of order is the list sorted, with one key per name.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    bool inOrder = true;
    // The loop stops at the first pair out of order. Equal neighbours count as ordered, and a list
    // of no or one dish passes without a comparison.
    for (size_t i = 1; i < rows.size() && inOrder; ++i)
        inOrder = collator.compare(rows[i - 1].name, rows[i].name) <= 0;
    if (inOrder)
        return QList<DishSummary>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (const DishSummary &r : rows)
        keys.push_back(collator.sortKey(r.name));
    // Indexes are sorted and not the rows, so keys[i] keeps belonging to rows[i]. Rows Б, А, В
    // give the order 1, 0, 2. The stable sort leaves names with equal keys in the order of the
    // query.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    QList<DishSummary> sorted;
    sorted.reserve(qsizetype(rows.size()));
    // Each index occurs once, so every row can be moved out; rows must not be read after this.
    for (int i : order)
        sorted.append(std::move(rows[size_t(i)]));
    return sorted;
}

// Returns nullopt when the dish is not there. The draft holds texts, with the masses in the user's
// number format, and goes back through checkedDraft when it is stored.
std::optional<DishDraft> readDish(startup::AppContext &ctx, const QString &table, const QString &name)
{
    const std::optional<StoredDish> stored = storedDish(ctx, table, name);
    if (!stored)
        return std::nullopt;
    DishDraft draft;
    draft.name = name;
    draft.code = stored->code;
    draft.output = stored->output;
    for (const StoredLine &l : stored->lines)
        draft.lines.append({codeOf(l.code).value_or(0), l.shortName, l.fullName, shownMass(l.gross), shownMass(l.net)});
    // Only dishes of own bases are noted, because storeDish and deleteDish, which need the note,
    // demand an own base.
    if (isOwnBase(ctx, table))
        noteDish(ctx, table, name);
    return draft;
}

// An empty original means a new dish; otherwise it is the name under which the dish was read, and
// the stored rows must still equal the note made then. The draft may carry another name, which
// makes this a rename.
void storeDish(startup::AppContext &ctx, const QString &table, const QString &original, const DishDraft &draft)
{
    requireOwnBase(ctx, table);
    // Checked before the transaction begins, so bad input or a slow product lookup does not hold
    // up other writers.
    const CheckedDish dish = checkedDraft(ctx, draft);
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, menu::kBlConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(menu::kBlConnection);
    // The old and the new name are both locked, as the rows of one go and those of the other
    // appear.
    lockDishes(ctx, table, {original, dish.name});
    if (!original.isEmpty())
        requireDishAsRead(ctx, table, original);
    // Tested under the lock, so another writer of the same name cannot take it between this test
    // and the insert.
    if (original.isEmpty() || dish.name != original)
        requireFreeName(ctx, table, dish.name, original);
    reg.select(menu::kBlConnection);
    // The rows are replaced as a whole and not updated, since lines may have been added, removed
    // or moved. This has to come before writeRows: with an unchanged name it would otherwise
    // delete the new rows too.
    if (!original.isEmpty())
        reg.execute(QStringLiteral("DELETE FROM ") + tableName(table) + QStringLiteral(" WHERE l1 = ?"), {original});
    writeRows(ctx, table, dish);
    // The texts are kept under the dish's name, so a rename takes them along in the same
    // transaction, even if only the letter case changed.
    if (!original.isEmpty() && dish.name != original) {
        moveTexts(ctx, table, original, dish.name);
        reg.select(menu::kBlConnection);
        reg.forgetRowRead(table, original);
    }
    // Noted from the rows just written and before the commit, so the next store of this dish
    // compares with them and not with the state before this one.
    noteDish(ctx, table, dish.name);
    transaction.commit();
}

// Deletes the dish only if its rows are still as they were read; a dish changed or removed
// elsewhere throws and nothing is deleted. The rows and the texts go in one transaction, so
// neither is left without the other.
void deleteDish(startup::AppContext &ctx, const QString &table, const QString &name)
{
    requireOwnBase(ctx, table);
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, menu::kBlConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(menu::kBlConnection);
    lockDishes(ctx, table, {name});
    requireDishAsRead(ctx, table, name);
    reg.select(menu::kBlConnection);
    reg.execute(QStringLiteral("DELETE FROM ") + tableName(table) + QStringLiteral(" WHERE l1 = ?"), {name});
    removeTexts(ctx, table, name);
    reg.select(menu::kBlConnection);
    // Without this the registry would keep the old rows, and a later dish of the same name could
    // be compared with them.
    reg.forgetRowRead(table, name);
    transaction.commit();
}

// Only the target has to be an own base; the source is just read. The product names are taken from
// the source and not looked up again, so a product missing from the product base does not prevent
// a copy.
void copyDish(startup::AppContext &ctx, const QString &fromTable, const QString &dishName, const QString &toTable,
              const QString &newName)
{
    requireOwnBase(ctx, toTable);
    const std::optional<StoredDish> stored = storedDish(ctx, fromTable, dishName);
    if (!stored)
        throw RecipeError(
            QStringLiteral("В базе %1 нет блюда %2.").arg(quoted(baseName(ctx, fromTable)), quoted(dishName)));
    CheckedDish dish;
    dish.name = storedName(newName);
    if (dish.name.isEmpty())
        throw RecipeError(QStringLiteral("Не указано название блюда."));
    dish.code = stored->code.trimmed();
    // A stored output goes through the same check as a typed one, so a dish with an unreadable
    // output is refused.
    dish.output = checkedOutput(stored->output);
    if (stored->lines.isEmpty())
        throw RecipeError(QStringLiteral("В блюде %1 нет продуктов: копировать нечего.").arg(quoted(dishName)));
    for (int i = 0; i < stored->lines.size(); ++i) {
        const StoredLine &l = stored->lines[i];
        const int n = i + 1;
        const QString product = l.fullName.isEmpty() ? l.shortName : l.fullName;
        CheckedLine line;
        const auto code = codeOf(l.code);
        // readDish turns such a code into 0 for the user to correct; nobody sees the lines of a
        // copy, so it is refused here.
        if (!code)
            throw RecipeError(lineTitle(n, product) + QStringLiteral(": код продукта ") + quoted(l.code) +
                              QStringLiteral(" не является числом."));
        line.code = *code;
        line.gross = storedMass(n, product, QStringLiteral("масса брутто"), l.gross);
        line.net = storedMass(n, product, QStringLiteral("масса нетто"), l.net);
        line.shortName = l.shortName;
        line.fullName = l.fullName;
        dish.lines.append(line);
    }
    // The texts are read and their table is made ready before the write transaction opens, and
    // only if the dish has any.
    const DishTexts texts = textsOf(ctx, fromTable, dishName);
    if (!texts.isEmpty())
        ensureSideTable(ctx, kDishTextsTable);

    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, menu::kBlConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(menu::kBlConnection);
    lockDishes(ctx, toTable, {dish.name});
    // The empty original exempts no dish, so copying within one base needs a new name.
    requireFreeName(ctx, toTable, dish.name, QString());
    writeRows(ctx, toTable, dish);
    if (!texts.isEmpty())
        writeTexts(ctx, toTable, dish.name, texts);
    // The copy is not noted as read; that happens when readDish opens it.
    transaction.commit();
}

// Suggests a name and reserves nothing: another copy may take it before it is used, so storeDish
// and copyDish test the name again under their lock.
QString freeDishName(startup::AppContext &ctx, const QString &table, const QString &name)
{
    const QStringList names = dishNames(ctx, table);
    const auto taken = [&](const QString &candidate) {
        return std::any_of(names.begin(), names.end(),
                           [&](const QString &n) { return n.compare(candidate, Qt::CaseInsensitive) == 0; });
    };
    const QString base = storedName(name);
    if (!taken(base))
        return base;
    // Numbers start at 2, the plain name being the first: with "Борщ" and "Борщ (2)" in the base
    // the result is "Борщ (3)". The names are a finite list read once, so the loop reaches a free
    // number.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace recipes
