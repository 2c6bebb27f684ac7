/*
 * Lists a product's price rows as cell texts, checks and formats typed numbers, and writes an
 * edited row back. Show_Price notes the raw values of each row it lists, and Rec_Postav compares
 * the stored row with them before overwriting it, so a row has to be listed before it can be
 * written. Rec_Postav then notes the row as written, which lets the same row be edited again
 * without a new listing. The number helpers also serve the markup rules grid.
 */
#include "products/price_list.h"

#include "data/connection_registry.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace products {

namespace {
// Group separators are left out, so 1234.5 appears as 1234 and its decimals with nothing between
// the thousands, and a cell's text can be parsed again when it is edited.
QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Field names of the price list's join.
const QString kRowId = QStringLiteral("norvena_id");
const QString kSupplierName = QStringLiteral("norvena_supplier");
const QString kUnitPref = QStringLiteral("norvena_pref");
const QString kUnitId = QStringLiteral("norvena_unit");
// The unit key held by the price row itself; norvena_unit is the key found from a designation when
// a row is written.
const QString kUnitOfRow = QStringLiteral("norvena_edi");

// What a write of a price row overwrites: compared with the row as the list showed it, so that a change
// made meanwhile by another copy is not overwritten unseen.
const QStringList &writtenColumns()
{
    // The order is the same as in writtenValues, so each column stands beside its own value; a
    // column added to one must be added to the other at the same place.
    static const QStringList columns{price::Kol, price::Price, price::Nac, price::Date, price::EdI};
    return columns;
}

// Those values of the current record; the unit under its own name in the list's join.
QVariantList writtenValues(data::ConnectionRegistry &reg, const QString &unitField)
{
    return {reg.BD_Field(price::Kol), reg.BD_Field(price::Price), reg.BD_Field(price::Nac), reg.BD_Field(price::Date),
            reg.BD_Field(unitField)};
}
} // namespace

// Two decimals, so 12.5 gets a trailing zero; a missing value gives an empty cell rather than a
// zero.
QString money(std::optional<double> value)
{
    if (!value)
        return {};
    return numberLocale().toString(*value, 'f', 2);
}

QString plainNumber(std::optional<double> value)
{
    if (!value)
        return {};
    // Up to 15 significant digits without trailing zeros: 2.50 is shown with one decimal and 3
    // with none.
    return numberLocale().toString(*value, 'g', 15);
}

// Blank text counts as 0; nullopt means the text is no finite number, which callers must tell
// apart from 0.
std::optional<double> cellNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const auto v = startup::SettingsStore::toDouble(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// Shows a typed number with the locale's decimal sign: where that is a comma, 2.5 becomes 2,5. The
// digits are not checked or rounded.
QString typedNumberShown(const QString &text)
{
    const QString typed = text.trimmed();
    // With two or more signs, as in 1.234,5, it is unclear which one is decimal, and with none
    // there is nothing to replace; both come back only trimmed.
    if (typed.count(QLatin1Char(',')) + typed.count(QLatin1Char('.')) != 1)
        return typed;
    QString shown = typed;
    // Exactly one of the two signs is present, so the other search gives -1 and the larger result
    // is its position.
    const qsizetype at = std::max(shown.indexOf(QLatin1Char(',')), shown.indexOf(QLatin1Char('.')));
    shown.replace(at, 1, numberLocale().decimalPoint());
    return shown;
}

QString notANumberText(const QString &what, const QString &text)
{
    return what + QStringLiteral(" \"") + text + QStringLiteral("\" не является числом");
}

// Returns the message for a refused entry, or nullopt when it may be stored. The limits depend on
// the kind of cell.
std::optional<QString> entryError(const QString &what, const QString &text, EntryKind kind, const QString &hint)
{
    if (text.trimmed().isEmpty())
        return std::nullopt; // an empty cell is 0
    const platform::UserNumber n = platform::parseUserNumber(text);
    const QString quoted = what + QStringLiteral(" \"") + text + QStringLiteral("\" ");
    // Tested before the general failure, so a number that is too large gets its own message
    // instead of being called not a number.
    if (n.error == platform::UserNumberError::TooLarge)
        return quoted + QStringLiteral("слишком велика");
    if (!n.ok())
        return notANumberText(what, text) + QLatin1Char('\n') + hint;
    if (kind == EntryKind::SignedMarkup) {
        // A markup of -100 would make the sale price 0 and a lower one would make it negative;
        // -99.5 still passes.
        if (n.value <= -100)
            return quoted + QStringLiteral("должна быть больше -100");
    } else if (kind == EntryKind::SalePrice) {
        // Zero is refused here, while the remaining kinds below accept it and refuse only negative
        // numbers.
        if (n.value <= 0)
            return quoted + QStringLiteral("должна быть больше нуля");
    } else if (n.value < 0) {
        return quoted + QStringLiteral("не может быть меньше нуля");
    }
    return std::nullopt;
}

// Both joins are inner, so a price row whose supplier or unit is not found in its table is not
// listed.
QList<QStringList> Show_Price(startup::AppContext &ctx, qint32 code)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    // The three arg calls fill the placeholders in number order: the first takes %1 to %9, the
    // second %10 to %18 and the last %19. A new field has to keep that grouping. The aliases keep
    // fields of the joined tables apart when they are read by name.
    const QString sql =
        QStringLiteral("SELECT %1 AS %2, %3, %4, %5, %6, %7, %8 AS %9, %10 AS %11, %17 AS %19 FROM %12 p "
                       "INNER JOIN %13 s ON %14 = %3 INNER JOIN %15 u ON %16 = %17 WHERE %18 = ?")
            .arg(qualified(QStringLiteral("p"), price::ID), kRowId, qualified(QStringLiteral("p"), price::ID_Sel),
                 qualified(QStringLiteral("p"), price::Kol), qualified(QStringLiteral("p"), price::Price),
                 qualified(QStringLiteral("p"), price::Nac), qualified(QStringLiteral("p"), price::Date),
                 qualified(QStringLiteral("s"), supplier::Name), kSupplierName)
            .arg(qualified(QStringLiteral("u"), unit::Pref), kUnitPref, data::quoteName(pricesTable(ctx)),
                 data::quoteName(suppliersTable(ctx)), qualified(QStringLiteral("s"), supplier::ID),
                 data::quoteName(unitsTable(ctx)), qualified(QStringLiteral("u"), unit::ID),
                 qualified(QStringLiteral("p"), price::EdI), qualified(QStringLiteral("p"), price::KodProd))
            .arg(kUnitOfRow);
    reg.requireQuery(sql, {code});
    QList<QStringList> rows;
    reg.forEachRecord([&] {
        // The cells follow the pricecol positions by which Rec_Postav reads them: supplier,
        // quantity, price, markup, date, supplier key, row key, unit.
        QStringList row;
        row.reserve(pricecol::Count);
        row << reg.BD_Field(kSupplierName).toString() << plainNumber(numberField(price::Kol, reg.BD_Field(price::Kol)))
            << money(numberField(price::Price, reg.BD_Field(price::Price)))
            << money(numberField(price::Nac, reg.BD_Field(price::Nac))) << reg.BD_Field(price::Date).toString()
            << reg.BD_Field(price::ID_Sel).toString() << reg.BD_Field(kRowId).toString()
            << reg.BD_Field(kUnitPref).toString();
        // The values noted come straight from the record, not from the cells, so rounding a price
        // to two decimals for display does not affect the later comparison.
        reg.noteRowRead(pricesTable(ctx), reg.BD_Field(kRowId), writtenValues(reg, kUnitOfRow));
        rows.append(row);
    });
    return rows;
}

QStringList unitDesignations(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    reg.requireQuery(selectAllSql(unitsTable(ctx)));
    QStringList names;
    reg.forEachRecord([&] { names << reg.BD_Field(unit::Pref).toString(); });
    return names;
}

// Returns true only after the commit. A missing unit or row is reported and gives false; a bad
// number or a row changed meanwhile leaves by an exception.
bool Rec_Postav(startup::AppContext &ctx, const QStringList &row)
{
    data::ConnectionRegistry &reg = ctx.registry;
    const QString module = QStringLiteral("frmProdNew");
    const QString procedure = QStringLiteral("Rec_Postav");
    const QVariant rowId = row.value(pricecol::Id).toLongLong();

    // The row is locked, read again and written in one write transaction: a change another copy made
    // since the list showed it, or the row deleted meanwhile, is reported (kRowChanged) instead of being
    // overwritten.
    const QString table = pricesTable(ctx);
    data::Transaction transaction(reg, kCalcConnection.toInt(), data::Transaction::Kind::Write);
    reg.BD_Select(kCalcConnection);
    // Comes before every other step on the row, so the lookups and the edit below work on a row
    // known to match the list.
    reg.requireRowAsRead(table, price::ID, rowId, writtenColumns());

    // The two tables have no joining condition: the row key picks the price row and the
    // designation picks the unit. No record means that one of them was not found.
    reg.requireQuery(QStringLiteral("SELECT %1 AS %2 FROM %3 p, %4 u WHERE %5 = ? AND %6 = ?")
                         .arg(qualified(QStringLiteral("u"), unit::ID), kUnitId, data::quoteName(table),
                              data::quoteName(unitsTable(ctx)), qualified(QStringLiteral("p"), price::ID),
                              qualified(QStringLiteral("u"), unit::Pref)),
                     {rowId, row.value(pricecol::Unit)});
    if (reg.BD_Count() < 1) {
        platform::Err_Report(ctx.dialogs, QStringLiteral("Ошибка поиска ключа системы коэффициентов"), module,
                             procedure, 0);
        return false;
    }
    const QVariant unitId = reg.BD_Field(kUnitId);

    // Every text is checked before the row is touched, so a bad one writes nothing.
    const auto quantity = cellNumber(row.value(pricecol::Kol));
    if (!quantity)
        throw BadValueError(price::Kol, row.value(pricecol::Kol));
    const auto unitPrice = cellNumber(row.value(pricecol::Price));
    if (!unitPrice)
        throw BadValueError(price::Price, row.value(pricecol::Price));
    const auto markup = cellNumber(row.value(pricecol::Nac));
    if (!markup)
        throw BadValueError(price::Nac, row.value(pricecol::Nac));
    // The date is passed on as typed, without a check here; a blank one is stored as null.
    const QString date = row.value(pricecol::Date).trimmed();

    // Used twice, to open the row for editing and to read it back after the update.
    const QString thisRow =
        selectAllSql(table) + QStringLiteral(" WHERE ") + data::quoteName(price::ID) + QStringLiteral(" = ?");
    reg.requireQuery(thisRow, {rowId});
    if (reg.BD_Count() < 1) {
        platform::Err_Report(ctx.dialogs, QStringLiteral("Не удалось найти запись"), module, procedure, 0);
        return false;
    }
    reg.BD_Edit();
    reg.BD_SetField(price::Kol, *quantity);
    reg.BD_SetField(price::Price, *unitPrice);
    reg.BD_SetField(price::Nac, *markup);
    reg.BD_SetField(price::Date, date.isEmpty() ? QVariant() : QVariant(date));
    reg.BD_SetField(price::EdI, unitId);
    reg.BD_Update();
    // The list now shows the row as written: that is what the next write compares with.
    reg.requireQuery(thisRow, {rowId});
    // Here the unit is read under its own column name, since this query has no alias for it.
    // Reading the row back notes the values as the table holds them, which may differ in form from
    // the typed texts.
    if (reg.BD_Count() > 0)
        reg.noteRowRead(table, rowId, writtenValues(reg, price::EdI));
    transaction.commit();
    return true;
}

} // namespace products
