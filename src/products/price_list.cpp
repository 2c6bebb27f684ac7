/*
 * Formats and checks the numbers and dates of the price list, reads a product's price rows joined
 * with their supplier and unit, and writes a single field of a row back. readPriceRows notes five
 * values of each row under its ID, and writePriceField compares the row with that note inside a
 * write transaction before changing it, so the comparison rests on the read having come first.
 * After a write the note is renewed, and the same row can be corrected again without reading the
 * list anew.
 */
#include "products/price_list.h"

#include "data/connection_registry.h"
#include "platform/numbers.h"
#include "products/price_rows.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace products {

namespace {
// Group separators are left out so that a shown number holds nothing but digits, sign and decimal
// mark: with a Russian locale 1234.5 becomes 1234,50 in money(), not 1 234,50.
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
const QString kUnitOfRow = QStringLiteral("norvena_edi");

// What the list shows of a price row and lets the user correct: compared with the row as the list showed
// it before one of them is written, so that a change made meanwhile by another copy is not overwritten or
// built upon unseen.
const QStringList &writtenColumns()
{
    // Keep the order the same as in writtenValues, which returns bare values with no column names
    // to match them by.
    static const QStringList columns{price::Kol, price::Price, price::Nac, price::Date, price::EdI};
    return columns;
}

// Those values of the current record; the unit under its own name in the list's join.
QVariantList writtenValues(data::ConnectionRegistry &reg, const QString &unitField)
{
    return {reg.field(price::Kol), reg.field(price::Price), reg.field(price::Nac), reg.field(price::Date),
            reg.field(unitField)};
}
} // namespace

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
    // Fifteen significant digits keep the binary tail of a double out of sight: 0.1 + 0.2 shows as
    // 0.3, where seventeen would give 0.30000000000000004.
    return numberLocale().toString(*value, 'g', 15);
}

QString shownDate(const QString &stored)
{
    const QDate date = storedDate(stored);
    if (!date.isValid())
        return stored;
    const QLocale locale;
    QString format = locale.language() == QLocale::C ? QStringLiteral("dd.MM.yyyy")
                                                     : locale.dateFormat(QLocale::ShortFormat);
    // Turns dd.MM.yy into dd.MM.yyyy. Without the test a format that already has yyyy would have
    // both its pairs replaced and end up with eight letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(date, format);
}

std::optional<double> cellNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const auto v = startup::SettingsStore::toDouble(text);
    // Infinity and NaN are refused like text that does not parse, so a caller gets a finite number
    // or nullopt.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

QString notANumberText(const QString &what, const QString &text)
{
    return what + QStringLiteral(" \"") + text + QStringLiteral("\" не является числом");
}

std::optional<QString> entryError(const QString &what, const QString &text, EntryKind kind, const QString &hint)
{
    if (text.trimmed().isEmpty())
        return std::nullopt; // an empty cell is 0
    const platform::UserNumber n = platform::parseUserNumber(text);
    const QString quoted = what + QStringLiteral(" \"") + text + QStringLiteral("\" ");
    // Tested before the general n.ok() check, which a number too large also fails; the other way
    // round it would be reported as not a number.
    if (n.error == platform::UserNumberError::TooLarge)
        return quoted + QStringLiteral("слишком велика");
    if (!n.ok())
        return notANumberText(what, text) + QLatin1Char('\n') + hint;
    if (kind == EntryKind::SignedMarkup) {
        // -100 itself is refused because it brings any price to 0: (100 - 100) * 200 / 100 = 0. A
        // markup of -99.5 passes.
        if (n.value <= -100)
            return quoted + QStringLiteral("должна быть больше -100");
    } else if (kind == EntryKind::SalePrice) {
        if (n.value <= 0)
            return quoted + QStringLiteral("должна быть больше нуля");
    } else if (n.value < 0) {
        // Reached by purchase prices and price-list markups, for which 0 is allowed: 0 passes,
        // -0.01 does not.
        return quoted + QStringLiteral("не может быть меньше нуля");
    }
    return std::nullopt;
}

QList<PriceRow> readPriceRows(startup::AppContext &ctx, qint32 code)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    // arg() fills the lowest markers left, so the first call takes %1 to %9, the second %10 to %18
    // and the last %19; a new marker shifts the arguments after it. The aliases give the joined
    // columns names of their own, as the tables may share column names.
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
    QList<PriceRow> rows;
    reg.forEachRecord([&] {
        PriceRow row;
        row.id = reg.field(kRowId);
        // The key arrives as a double, so it is rounded rather than cut: 6.9999999 gives 7, not 6.
        row.supplier = qint32(qRound64(numberField(price::ID_Sel, reg.field(price::ID_Sel)).value_or(0)));
        row.supplierName = reg.field(kSupplierName).toString();
        row.quantity = numberField(price::Kol, reg.field(price::Kol));
        row.price = numberField(price::Price, reg.field(price::Price));
        row.markup = numberField(price::Nac, reg.field(price::Nac));
        row.date = reg.field(price::Date).toString();
        row.unit = reg.field(kUnitOfRow);
        row.unitName = reg.field(kUnitPref).toString();
        // Noted while the record is still current, from the same read the list is filled from, so
        // the later comparison is with what the user saw.
        reg.noteRowRead(pricesTable(ctx), row.id, writtenValues(reg, kUnitOfRow));
        rows.append(row);
    });
    return rows;
}

QList<UnitEntry> readUnits(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(selectAllSql(unitsTable(ctx)));
    QList<UnitEntry> units;
    reg.forEachRecord([&] { units.append({reg.field(unit::ID), reg.field(unit::Pref).toString()}); });
    return units;
}

FieldWrite writePriceField(startup::AppContext &ctx, const QVariant &rowId, PriceField field, const QVariant &value)
{
    data::ConnectionRegistry &reg = ctx.registry;
    const QString table = pricesTable(ctx);
    // The comparison, the unit check and the update share one transaction, so no other writer gets
    // in between. Leaving before commit(), by an exception or by the unit problem, stores nothing.
    data::Transaction transaction(reg, kCalcConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(kCalcConnection);
    reg.requireRowAsRead(table, price::ID, rowId, writtenColumns());

    QString column;
    QVariant stored;
    switch (field) {
    case PriceField::Price:
    case PriceField::Markup: {
        column = field == PriceField::Price ? price::Price : price::Nac;
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw BadValueError(column, value);
        stored = v;
        break;
    }
    case PriceField::Unit:
        column = price::EdI;
        reg.requireQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?")
                             .arg(data::quoteName(unit::ID), data::quoteName(unitsTable(ctx))),
                         {value});
        if (reg.recordCount() < 1) {
            // The error report names the design's procedure for writing a price row back.
            return {startup::Problem::report(QStringLiteral("Ошибка поиска ключа системы коэффициентов"),
                                             QStringLiteral("frmProdNew"), QStringLiteral("Rec_Postav"), 0)};
        }
        // The ID is stored as the units table holds it, not as the caller passed it.
        stored = reg.field(unit::ID);
        break;
    }

    const QString thisRow =
        selectAllSql(table) + QStringLiteral(" WHERE ") + data::quoteName(price::ID) + QStringLiteral(" = ?");
    // The unit check may have left a record of the units table current, so the price row is
    // fetched here, right before edit(). Moving this query above the switch would make edit() work
    // on the wrong record.
    reg.requireQuery(thisRow, {rowId});
    reg.edit();
    reg.setField(column, stored);
    reg.update();
    // The list now shows the row as written: that is what the next write compares with.
    reg.requireQuery(thisRow, {rowId});
    // Read back instead of built from the value passed in, since the column may hold it in another
    // form; a difference would look like another copy's change at the next write. It has to happen
    // before the commit, while no one else can alter the row.
    if (reg.recordCount() > 0)
        reg.noteRowRead(table, rowId, writtenValues(reg, price::EdI));
    transaction.commit();
    return {};
}

} // namespace products
