#include "menu/menu_storage.h"

#include "data/connection_registry.h"
#include "menu/menu_error.h"
#include "model/menu_model.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QDataStream>
#include <QDir>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

namespace menu {

namespace {

// The queries compare Date as text, so the zero padding matters: 5 March 2024 is stored and looked
// up as "05.03.2024", and "5.3.2024" would not match it.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
} // namespace

// The trailing space parts the mark from the product name; the warning in loadStoredMenu trims it
// off when it quotes the mark.
const QString kDamagedMark = QStringLiteral("(!) ");

namespace {

QString menuTable(const startup::AppContext &ctx)
{
    // A table name cannot be bound as a query parameter, so it is joined into the SQL text and has
    // to be quoted first.
    return data::quoteName(ctx.paths.tables.tbMenu);
}

// An error of storing or loading, in a box titled as the menu window.
startup::Problem menuProblem(const QString &text)
{
    startup::Problem p = startup::Problem::error(text);
    p.title = kMenuTitle;
    return p;
}

QString textOf(const QVariant &v)
{
    // NULL and an empty text both come out empty here. Code that must tell them apart, such as the
    // dish key in ReadMenuFromBase, tests isNull on the value itself.
    return v.isNull() ? QString() : v.toString();
}

// One row of the menu table as storing writes it.
struct StoredRow {
    // The output and markup belong to the dish and repeat on each of its rows; price, gross and
    // net belong to the single product line.
    QString baseName, dishName, dishCode, shortName, fullName;
    double out = 0, markup = 0, price = 0, gross = 0, net = 0;
    qint32 productCode = 0;
};

// What storing an overflowed figure leaves in the table: an infinite REAL, or its text.
bool isNonFinite(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed().toLower();
        // One leading sign is dropped, so "-inf" and "+Infinity" are recognised like "inf".
        if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
            t.remove(0, 1);
        return t == QLatin1String("inf") || t == QLatin1String("infinity") || t == QLatin1String("nan");
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A value that does not convert to a number at all is not counted as overflowed; it is left
    // for numberOf to refuse.
    return ok && !std::isfinite(d);
}

std::optional<double> numberOf(const QVariant &v)
{
    // None means "no usable number" and covers NULL as well as unreadable text, so a caller that
    // accepts NULL has to test for it beforehand.
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString)
        return startup::SettingsStore::toDouble(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString dishFault(const QString &dish, const QString &what, const QString &value)
{
    // The three values are filled in by one arg call, so a percent sign inside a dish name is not
    // taken for a place marker.
    return QStringLiteral("Блюдо \"%1\" не сохранено: %2 \"%3\" не является числом").arg(dish, what, value);
}

QString menuNotStoredText(const QString &variant, const QString &why)
{
    return QStringLiteral("Меню \"%1\" не сохранено.").arg(variant) + QLatin1Char('\n') + why;
}

// A figure that overflowed (a huge price times a mass) is no figure: nothing of the variant is stored.
void requireFinite(const QString &dish, const QString &product, const QString &what, double value)
{
    // For example, a price of 1e308 times a mass of 100 exceeds the range of a double and arrives
    // here as infinity. Negative infinity gets the same wording as positive; only NaN is named
    // differently.
    if (std::isfinite(value))
        return;
    throw MenuError(QStringLiteral("Блюдо \"%1\" не сохранено: %2 продукта \"%3\" вне допустимого диапазона "
                                   "(%4). Проверьте цену и массу продукта")
                        .arg(dish, what, product,
                             std::isnan(value) ? QStringLiteral("не число") : QStringLiteral("бесконечность")));
}

// The rows of variant v, in ration order and line order; throws MenuError for a value that is not a number.
std::vector<StoredRow> rowsOfVariant(const model::MenuModel &menuModel, int variant)
{
    std::vector<StoredRow> rows;
    for (const model::DishEntry &dish : menuModel.variant(variant).dishes) {
        const QList<model::DishLine> &lines = menuModel.lines(dish.id);
        if (lines.isEmpty())
            continue;
        const auto out = startup::SettingsStore::toDouble(dish.output);
        if (!out || !std::isfinite(*out))
            throw MenuError(dishFault(dish.name, QStringLiteral("выход"), dish.output));
        for (const model::DishLine &line : lines) {
            requireFinite(dish.name, line.shortName, QStringLiteral("стоимость"), line.cost);
            requireFinite(dish.name, line.shortName, QStringLiteral("масса брутто"), line.gross);
            requireFinite(dish.name, line.shortName, QStringLiteral("масса нетто"), line.net);
            if (!std::isfinite(dish.extraMarkup))
                throw MenuError(dishFault(dish.name, QStringLiteral("наценка"),
                                          startup::SettingsStore::numberText(dish.extraMarkup)));
            StoredRow row;
            row.baseName = line.baseName;
            row.dishName = dish.name;
            // An empty code is written as an empty text, as the column's newer rows hold it.
            row.dishCode = dish.code.isNull() ? QStringLiteral("") : dish.code;
            row.out = *out;
            row.markup = dish.extraMarkup;
            row.productCode = line.productCode;
            row.price = line.cost;
            row.gross = line.gross;
            row.net = line.net;
            row.shortName = line.shortName;
            row.fullName = line.fullName;
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace

QString menuDateText(const QDate &date)
{
    return date.toString(kDateFormat);
}

std::optional<QDate> menuDateFromText(const QString &text)
{
    const QString t = text.trimmed();
    // The padded form is tried first and the loose one second, so "05.03.2024" and "5.3.2024" give
    // the same date. "31.02.2024" fits neither and gives none.
    QDate d = QDate::fromString(t, kDateFormat);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

namespace {

// Whether an engine error says that the menu table cannot be written at all, whatever is written: a file
// that is read-only, whose disk is full or whose folder takes no journal; a server that refuses the write.
bool cannotWrite(data::ConnectionRegistry &reg, int connection, const data::EngineError &e)
{
    if (e.number() == data::kReadOnly || e.number() == data::kNoPermission)
        return true;
    if (reg.isServer(connection))
        return e.number() == 25006 /* read_only_sql_transaction */ || e.number() == 53100 /* disk_full */;
    // SQLite's extended codes keep the primary one in the low byte.
    const int primary = e.number() & 0xff;
    return primary == 8 /* read only */ || primary == 13 /* full */ || primary == 14 /* cannot open the journal */;
}

// "Меню "Основное" не сохранено.\nФайл «…/db101.mdb» недоступен для записи.\n" + the engine's text.
MenuWriteError notWritable(data::ConnectionRegistry &reg, int connection, const QString &variant,
                           const data::EngineError &e)
{
    const QString where =
        reg.isServer(connection)
            ? QStringLiteral("База на сервере «%1» недоступна для записи.")
                  .arg(data::serverDisplayName(reg.server().connection))
            : QStringLiteral("Файл «%1» недоступен для записи.").arg(QDir::toNativeSeparators(reg.currentPath()));
    return MenuWriteError(menuNotStoredText(variant, where + QLatin1Char('\n') + e.description()));
}

} // namespace

StoreResult storeVariant(startup::AppContext &ctx, const QString &dateText, qint32 pointOfSale, int variant,
                         const AskReplace &ask)
{
    const model::MenuModel &menuModel = ctx.menu;
    const QString name = menuModel.variantName(variant);
    const std::vector<StoredRow> rows = rowsOfVariant(menuModel, variant);
    const QString table = menuTable(ctx);
    const QString where = QStringLiteral(" WHERE ID_Real = ? AND Date = ? AND NameMenu = ?");
    const QVariantList key{pointOfSale, dateText, name};
    const QString lock = QStringLiteral("menu\n%1\n%2\n%3").arg(dateText).arg(pointOfSale).arg(name);
    data::ConnectionRegistry &reg = ctx.registry;
    const int calc = products::kCalcConnection.toInt();

    auto storedMenuExists = [&] {
        reg.select(products::kCalcConnection);
        reg.requireQuery(QStringLiteral("SELECT count(*) AS StoredRows FROM ") + table + where, key);
        const bool exists = reg.field(QStringLiteral("StoredRows")).toLongLong() > 0;
        reg.finishReading(calc); // no read of ours holds the file while the user answers
        return exists;
    };
    // Runs a write on the menu table; one that cannot happen at all becomes MenuWriteError naming the file.
    auto writing = [&](const std::function<void()> &write) {
        try {
            write();
        } catch (const data::EngineError &e) {
            if (dynamic_cast<const data::ReportedError *>(&e) || !cannotWrite(reg, calc, e))
                throw;
            reg.select(products::kCalcConnection);
            throw notWritable(reg, calc, name, e);
        }
    };

    // The question is asked with no lock held: while it is open, other workstations store their menus and
    // edit prices. Before it is asked, the delete that Yes makes is tried and undone, so that a file or
    // server that takes no write is said so instead of asked about. The write then takes the lock (one
    // transaction from the check to the last row: two copies storing the same menu at once cannot both find
    // it absent, and the old menu goes only together with the new one's rows) and looks again: a menu that
    // has been stored meanwhile is asked about before it is replaced.
    bool agreed = false;
    for (;;) {
        if (!agreed && storedMenuExists()) {
            writing([&] {
                reg.select(products::kCalcConnection);
                data::Transaction trial(reg, calc, data::Transaction::Kind::Write);
                reg.lockKey(calc, lock);
                reg.execute(QStringLiteral("DELETE FROM ") + table + where, key);
            }); // leaving the scope rolls the trial back
            const ReplaceQuestion question{name + QStringLiteral(" на ") + dateText + QLatin1Char('\n') +
                                               QStringLiteral(" уже существует в базе.") + QLatin1Char('\n') +
                                               QStringLiteral(" Удалить его?"),
                                           QStringLiteral("Удаление меню")};
            if (!ask || !ask(question))
                return StoreResult::Kept;
            agreed = true;
        }
        bool stored = false;
        writing([&] {
            reg.select(products::kCalcConnection);
            data::Transaction transaction(reg, calc, data::Transaction::Kind::Write);
            reg.lockKey(calc, lock);
            reg.requireQuery(QStringLiteral("SELECT count(*) AS StoredRows FROM ") + table + where, key);
            const bool exists = reg.field(QStringLiteral("StoredRows")).toLongLong() > 0;
            if (exists && !agreed)
                return; // stored by another workstation since the look: ask first
            reg.select(products::kCalcConnection);
            if (exists)
                reg.execute(QStringLiteral("DELETE FROM ") + table + where, key);
            const QString insert =
                QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(" (ID_Real, Date, NameMenu, BaseName, NameBl, Code_Dish, Out, Kol, KodProd, Price, "
                               "Brutto, Netto, SN, FN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (const StoredRow &r : rows)
                reg.execute(insert, {pointOfSale, dateText, name, r.baseName, r.dishName, r.dishCode, r.out,
                                        r.markup, r.productCode, r.price, r.gross, r.net, r.shortName, r.fullName});
            transaction.commit();
            stored = true;
        });
        if (stored)
            return StoreResult::Stored;
    }
}

StoredMenu storeMenu(startup::AppContext &ctx, const QDate &date, const StoreRequest &request)
{
    StoredMenu result;
    const QString dateText = menuDateText(date);
    std::optional<qint32> pointOfSale;
    const model::MenuModel &menuModel = ctx.menu;
    const auto untouched = [&request](int v) { return request.untouched && request.untouched(v); };
    const auto problem = [&result](const QString &text) { result.problems.append(menuProblem(text)); };
    for (int v = 1; v <= menuModel.variantCount(); ++v) {
        if (menuModel.variant(v).dishes.isEmpty()) {
            if (!untouched(v))
                result.empty.append(menuModel.variantName(v));
            continue;
        }
        if (untouched(v)) {
            ++result.untouched;
            continue;
        }
        if (!pointOfSale)
            pointOfSale = request.pointOfSale ? request.pointOfSale() : -1;
        try {
            if (storeVariant(ctx, dateText, *pointOfSale, v, request.askReplace) == StoreResult::Stored) {
                ++result.stored;
                result.written.append(v);
                result.dishes += int(menuModel.variant(v).dishes.size());
            }
        } catch (const MenuWriteError &e) {
            // Nothing of this menu can be written: the other variants are not tried.
            problem(e.message());
            break;
        } catch (const MenuError &e) {
            problem(e.message());
        } catch (const data::EngineError &e) {
            // Another copy holds the file: nothing of this variant was written; the next one may still go.
            if (e.number() != data::kDatabaseBusy)
                throw;
            problem(menuNotStoredText(menuModel.variantName(v), e.description()));
        }
    }
    if (!result.empty.isEmpty())
        result.problems.append(startup::Problem::information(QStringLiteral("В меню: ") +
                                                                 result.empty.join(QStringLiteral(", ")) +
                                                                 QLatin1Char('\n') + QStringLiteral("нет рецептур"),
                                                             kMenuTitle));
    return result;
}

QByteArray variantPrint(const model::MenuModel &menuModel, int variant)
{
    QByteArray print;
    QDataStream out(&print, QIODevice::WriteOnly);
    out << menuModel.variantName(variant);
    try {
        for (const StoredRow &r : rowsOfVariant(menuModel, variant))
            out << r.baseName << r.dishName << r.dishCode << r.shortName << r.fullName << r.out << r.markup << r.price
                << r.gross << r.net << r.productCode;
    } catch (const MenuError &e) {
        // A variant that cannot be stored is never the same as one that was.
        out << QStringLiteral("\x01") << e.message();
    }
    return print;
}

QStringList storedMenuDates(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kCalcConnection);
    // The distinct (Date, ID_Real) pairs, by date, with texts other than empty: each pair is found from the
    // one before by a seek in the index on (Date, ID_Real, NameMenu), so the list costs one look-up per
    // pair, however many rows each stored menu has. A NULL ID_Real sorts first within its date. The pairs
    // are sorted once more at the end: a server may join them in any order.
    const QString m = menuTable(ctx);
    const QString next = QStringLiteral("(SELECT rowid FROM %1 WHERE %2 ORDER BY Date, ID_Real LIMIT 1)").arg(m);
    reg.requireQuery(
        QStringLiteral("WITH RECURSIVE pairs(id) AS (SELECT %1 UNION ALL SELECT CASE WHEN p.ID_Real IS NULL "
                       "THEN coalesce(%2, %4) ELSE coalesce(%3, %4) END FROM pairs d JOIN %5 p ON p.rowid = d.id) "
                       "SELECT p.Date AS Date, p.ID_Real AS ID_Real FROM pairs d JOIN %5 p ON p.rowid = d.id "
                       "ORDER BY p.Date, p.ID_Real IS NOT NULL, p.ID_Real")
            .arg(next.arg(QStringLiteral("Date > ''")),
                 next.arg(QStringLiteral("Date = p.Date AND ID_Real IS NOT NULL")),
                 next.arg(QStringLiteral("Date = p.Date AND ID_Real > p.ID_Real")),
                 next.arg(QStringLiteral("Date > p.Date")), m));
    QStringList dates;
    const int n = reg.recordCount();
    for (int i = 0; i < n; ++i) {
        dates.append(textOf(reg.field(QStringLiteral("Date"))));
        reg.moveNext();
    }
    return dates;
}

QStringList storedVariantNames(startup::AppContext &ctx, const QString &dateText, qint32 pointOfSale)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kCalcConnection);
    // In the order the names were first stored.
    reg.requireQuery(QStringLiteral("SELECT NameMenu, MIN(ID) AS FirstID FROM ") + menuTable(ctx) +
                         QStringLiteral(" WHERE Date = ? AND ID_Real = ? AND NameMenu IS NOT NULL GROUP BY NameMenu "
                                        "ORDER BY FirstID"),
                     {dateText, pointOfSale});
    QStringList names;
    const int n = reg.recordCount();
    for (int i = 0; i < n; ++i) {
        names.append(textOf(reg.field(QStringLiteral("NameMenu"))));
        reg.moveNext();
    }
    if (names.isEmpty())
        names.append(QString());
    // The configured variants keep their own order; other names follow in the order they were stored.
    std::stable_sort(names.begin(), names.end(), [&ctx](const QString &a, const QString &b) {
        auto rank = [&ctx](const QString &name) {
            const qsizetype i = ctx.menuVariants.indexOf(name);
            return i < 0 ? ctx.menuVariants.size() : i;
        };
        return rank(a) < rank(b);
    });
    return names;
}

void readStoredVariant(startup::AppContext &ctx, model::MenuModel &target, const QString &dateText, qint32 pointOfSale,
                       const QString &variantName, int variant, QStringList *damaged)
{
    const int v = variant > 0 ? variant : target.variantNumber(variantName);
    if (v < 1 || v > target.variantCount())
        return;
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kCalcConnection);
    reg.requireQuery(
        QStringLiteral("SELECT BaseName, NameBl, Code_Dish, Out, Kol, KodProd, Price, Brutto, Netto, SN, FN "
                       "FROM ") +
            menuTable(ctx) + QStringLiteral(" WHERE Date = ? AND ID_Real = ? AND NameMenu = ? ORDER BY ID, BaseName"),
        {dateText, pointOfSale, variantName});

    // A stored dish is (base, name, code, output, markup); its lines are its rows in stored order.
    struct Dish {
        QString base, name, code;
        double out = 0, markup = 0;
        QList<model::DishLine> lines;
    };
    std::vector<Dish> dishes;
    QHash<QString, size_t> dishByKey;
    QStringList bases;

    // A line whose figure overflowed when it was stored ("inf", "nan") loads with 0 in its place and a mark
    // on its product's names, and is reported; the rest of the menu loads as stored.
    bool lineDamaged = false;
    auto number = [&](const QString &dish, const QString &column, const QVariant &value) {
        if (value.isNull())
            return 0.0;
        if (isNonFinite(value)) {
            lineDamaged = true;
            if (damaged)
                damaged->append(QStringLiteral("блюдо \"%1\": %2 = %3").arg(dish, column, value.toString()));
            return 0.0;
        }
        const auto d = numberOf(value);
        if (!d)
            throw MenuError(QStringLiteral("Сохраненное меню \"%1\" на %2: в блюде \"%3\" значение %4 \"%5\" не "
                                           "является числом")
                                .arg(variantName, dateText, dish, column, value.toString()));
        return *d;
    };

    const int n = reg.recordCount();
    for (int i = 0; i < n; ++i) {
        const QString base = textOf(reg.field(QStringLiteral("BaseName")));
        const QString name = textOf(reg.field(QStringLiteral("NameBl")));
        const QVariant codeValue = reg.field(QStringLiteral("Code_Dish"));
        lineDamaged = false;
        const double out = number(name, QStringLiteral("Out"), reg.field(QStringLiteral("Out")));
        const double markup = number(name, QStringLiteral("Kol"), reg.field(QStringLiteral("Kol")));
        const QString key = QStringList{base, name, codeValue.isNull() ? QStringLiteral("\x01") : codeValue.toString(),
                                        QString::number(out, 'g', 17), QString::number(markup, 'g', 17)}
                                .join(QChar(0x1f));
        auto found = dishByKey.constFind(key);
        if (found == dishByKey.constEnd()) {
            if (!bases.contains(base))
                bases.append(base);
            found = dishByKey.insert(key, dishes.size());
            dishes.push_back({base, name, textOf(codeValue), out, markup, {}});
        }
        model::DishLine line;
        const QVariant code = reg.field(QStringLiteral("KodProd"));
        const double codeNumber = number(name, QStringLiteral("KodProd"), code);
        if (codeNumber != std::floor(codeNumber) || std::abs(codeNumber) > 2147483647.0)
            throw MenuError(QStringLiteral("Сохраненное меню \"%1\" на %2: в блюде \"%3\" значение KodProd \"%4\" не "
                                           "является кодом продукта")
                                .arg(variantName, dateText, name, code.toString()));
        line.productCode = qint32(codeNumber);
        line.fullName = textOf(reg.field(QStringLiteral("FN")));
        line.shortName = textOf(reg.field(QStringLiteral("SN")));
        line.gross = number(name, QStringLiteral("Brutto"), reg.field(QStringLiteral("Brutto")));
        line.net = number(name, QStringLiteral("Netto"), reg.field(QStringLiteral("Netto")));
        line.dishName = name;
        line.output = startup::SettingsStore::numberText(out);
        line.baseName = base;
        line.cost = number(name, QStringLiteral("Price"), reg.field(QStringLiteral("Price")));
        if (lineDamaged) {
            line.shortName = kDamagedMark + line.shortName;
            line.fullName = kDamagedMark + line.fullName;
        }
        dishes[*found].lines.append(std::move(line));
        reg.moveNext();
    }

    for (const QString &base : bases) {
        for (const Dish &d : dishes) {
            if (d.base != base)
                continue;
            model::DishEntry entry;
            entry.name = d.name;
            entry.output = startup::SettingsStore::numberText(d.out);
            entry.extraMarkup = d.markup;
            entry.code = d.code;
            target.addDish(v, std::move(entry), d.lines);
        }
    }
}

LoadedMenu loadStoredMenu(startup::AppContext &ctx, const QString &dateText, qint32 pointOfSale,
                          QStringList &storedMenuNames, const QStringList &shownVariants)
{
    LoadedMenu result;
    const std::optional<QDate> date = menuDateFromText(dateText);
    if (!date) {
        result.problems.append(menuProblem(QStringLiteral("\"") + dateText + QStringLiteral("\" не является датой") +
                                           QLatin1Char('\n') + QStringLiteral("Выберите дату из списка")));
        return result;
    }
    const QStringList names = storedVariantNames(ctx, dateText, pointOfSale);
    if (names == QStringList{QString()})
        return result;

    // Built aside, so that a failure part way leaves the menu being composed as it was.
    QStringList variants = shownVariants;
    for (const QString &name : names)
        if (!variants.contains(name))
            variants.append(name);
    model::MenuModel loaded;
    loaded.reset(variants);
    // Each name into its own variant: names that differ only in letter case stay apart.
    QStringList damaged;
    for (const QString &name : names) {
        QStringList variantDamage;
        readStoredVariant(ctx, loaded, dateText, pointOfSale, name, int(variants.indexOf(name)) + 1, &variantDamage);
        for (const QString &d : std::as_const(variantDamage))
            damaged << QStringLiteral("\"") + name + QStringLiteral("\", ") + d;
    }
    ctx.menu = std::move(loaded);
    storedMenuNames = names;
    if (!damaged.isEmpty())
        result.problems.append(startup::Problem::warning(
            QStringLiteral("В сохраненном меню на ") + dateText +
                QStringLiteral(" есть значения вне допустимого диапазона:") + QLatin1Char('\n') +
                damaged.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                QStringLiteral("Они загружены нулем, строки отмечены \"") + kDamagedMark.trimmed() +
                QStringLiteral("\". Добавьте эти блюда в меню заново."),
            kMenuTitle));
    result.date = date;
    return result;
}

} // namespace menu
