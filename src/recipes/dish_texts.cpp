/*
 * Reads, checks and writes a dish's card texts and cooking losses, keyed by base table and dish
 * name. readTexts leaves the values it found as a note in the registry; storeTexts compares that
 * note with a fresh read inside its transaction and only then lets writeTexts replace the row.
 * textsOf, writeTexts, moveTexts and removeTexts open no transaction themselves, so a caller that
 * combines them has to hold one. The functions that touch the table select the dish-base
 * connection first, because the registry's calls act on the selected one.
 */
#include "recipes/dish_texts.h"

#include "data/connection_registry.h"
#include "menu/recipe_tree.h"
#include "recipes/own_bases.h"
#include "recipes/recipe_error.h"
#include "recipes/recipe_rows.h"
#include "startup/app_context.h"

#include <QVariantList>
#include <cmath>

namespace recipes {

namespace {

// These have to match the column names spelled out in the INSERT statements of writeTexts: textsOf
// reads the row back by them, and ensureLossColumns creates the last three from them.
const QString kTechnology = QStringLiteral("Technology");
const QString kServing = QStringLiteral("Serving");
const QString kStorage = QStringLiteral("Storage");
const QString kQuality = QStringLiteral("Quality");
const QString kLossProtein = QStringLiteral("LossProtein");
const QString kLossFat = QStringLiteral("LossFat");
const QString kLossCarbohydrates = QStringLiteral("LossCarbohydrates");

QString textsTable()
{
    return data::quoteName(kDishTextsTable);
}

QVariant lossValue(const std::optional<double> &v)
{
    // An unset loss is bound as a null of type double, so it stays distinct from a real 0 %.
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<double> lossField(data::ConnectionRegistry &reg, const QStringList &fields, const QString &name)
{
    // Works on the current row of the query textsOf has just run. Letter case is ignored because a
    // database may report unquoted column names in its own case.
    if (!fields.contains(name, Qt::CaseInsensitive))
        return std::nullopt;
    const QVariant v = reg.field(name);
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A null double can convert to 0 with ok set, so without the isNull test an unset loss would
    // read back as 0 %.
    if (v.isNull() || !ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// What a row check compares: the four texts and the losses (a dish without a row has none).
QVariantList checkedValues(const DishTexts &t)
{
    // The note and the later check compare these lists value by value, so both must be built here,
    // in one order.
    return {t.technology,
            t.serving,
            t.storage,
            t.quality,
            lossValue(t.losses.protein),
            lossValue(t.losses.fat),
            lossValue(t.losses.carbohydrates)};
}

// A table made before the losses were kept gets their columns.
void ensureLossColumns(data::ConnectionRegistry &reg)
{
    // Only the columns not there yet are added, so a repeated call changes nothing and a table
    // holding just LossProtein gets the other two.
    const QStringList columns = reg.columnNames(kDishTextsTable);
    for (const QString &column : {kLossProtein, kLossFat, kLossCarbohydrates})
        if (!columns.contains(column, Qt::CaseInsensitive))
            reg.execute(QStringLiteral("ALTER TABLE ") + textsTable() + QStringLiteral(" ADD COLUMN ") + column +
                        QStringLiteral(" DOUBLE PRECISION"));
}

// The row check's key of a dish's texts.
QVariant rowKey(const QString &table, const QString &dishName)
{
    // The line break keeps the two parts apart: without it, table "ab" with dish "c" and table "a"
    // with dish "bc" would share one key.
    return QString(table + QLatin1Char('\n') + dishName);
}

} // namespace

QString lossesError(const DishLosses &losses)
{
    const struct {
        const char *name;
        std::optional<double> value;
    } values[] = {{"белков", losses.protein}, {"жиров", losses.fat}, {"углеводов", losses.carbohydrates}};
    // The first bad value decides the message. Unset losses pass, as do 0 and 99.9; -0.5, 100 and
    // NaN are refused.
    for (const auto &item : values)
        if (item.value && !(std::isfinite(*item.value) && *item.value >= 0 && *item.value < 100))
            return QStringLiteral("Потери %1 при тепловой обработке: укажите процент числом от 0 до 100 (меньше 100) "
                                  "или оставьте поле пустым, чтобы взять значение из настроек.")
                .arg(QString::fromUtf8(item.name));
    return QString();
}

bool DishTexts::isEmpty() const
{
    // Blanks alone count as empty, but a row with only a loss set does not, so that loss is still
    // stored.
    return technology.trimmed().isEmpty() && serving.trimmed().isEmpty() && storage.trimmed().isEmpty() &&
           quality.trimmed().isEmpty() && losses.isEmpty();
}

DishTexts textsOf(startup::AppContext &ctx, const QString &table, const QString &dishName)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    DishTexts texts;
    if (!reg.tableExists(kDishTextsTable))
        return texts;
    // Every column: a table made before the losses has no columns for them.
    reg.requireQuery(QStringLiteral("SELECT * FROM ") + textsTable() +
                         QStringLiteral(" WHERE BaseTable = ? AND DishName = ?"),
                     {table, dishName});
    // No row gives the same empty result as no table.
    if (reg.recordCount() < 1)
        return texts;
    texts.technology = textField(reg, kTechnology);
    texts.serving = textField(reg, kServing);
    texts.storage = textField(reg, kStorage);
    texts.quality = textField(reg, kQuality);
    const QStringList fields = reg.fieldNames();
    texts.losses.protein = lossField(reg, fields, kLossProtein);
    texts.losses.fat = lossField(reg, fields, kLossFat);
    texts.losses.carbohydrates = lossField(reg, fields, kLossCarbohydrates);
    return texts;
}

DishTexts readTexts(startup::AppContext &ctx, const QString &table, const QString &dishName)
{
    const DishTexts texts = textsOf(ctx, table, dishName);
    ctx.registry.select(menu::kBlConnection);
    // An empty result is noted too, so a row another workstation adds in the meantime is also
    // noticed when storing.
    ctx.registry.noteRowRead(kDishTextsTable, rowKey(table, dishName), checkedValues(texts));
    return texts;
}

void writeTexts(startup::AppContext &ctx, const QString &table, const QString &dishName, const DishTexts &texts)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    // Delete and insert replace the row whether or not one existed. If the insert fails, only the
    // caller's transaction brings the old texts back.
    reg.execute(QStringLiteral("DELETE FROM ") + textsTable() + QStringLiteral(" WHERE BaseTable = ? AND DishName = ?"),
                {table, dishName});
    if (texts.isEmpty())
        return;
    // Without losses the statement names no loss column, so an older table is written as it is and
    // gets altered only once a dish has a loss to keep.
    if (texts.losses.isEmpty()) {
        reg.execute(QStringLiteral("INSERT INTO ") + textsTable() +
                        QStringLiteral(" (BaseTable, DishName, Technology, Serving, Storage, Quality) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                    {table, dishName, texts.technology, texts.serving, texts.storage, texts.quality});
        return;
    }
    ensureLossColumns(reg);
    reg.select(menu::kBlConnection);
    reg.execute(QStringLiteral("INSERT INTO ") + textsTable() +
                    QStringLiteral(" (BaseTable, DishName, Technology, Serving, Storage, Quality, LossProtein, "
                                   "LossFat, LossCarbohydrates) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {table, dishName, texts.technology, texts.serving, texts.storage, texts.quality,
                 lossValue(texts.losses.protein), lossValue(texts.losses.fat), lossValue(texts.losses.carbohydrates)});
}

void storeTexts(startup::AppContext &ctx, const QString &table, const QString &dishName, const DishTexts &texts)
{
    // Checked before ensureSideTable, so a refused entry does not touch the database at all.
    if (const QString error = lossesError(texts.losses); !error.isEmpty())
        throw RecipeError(error);
    ensureSideTable(ctx, kDishTextsTable);
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, menu::kBlConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(menu::kBlConnection);
    // The lock is taken per dish and before the fresh read; taken later, two stores of one dish
    // could both pass the check and the second would overwrite the first.
    reg.lockKey(menu::kBlConnection.toInt(), QStringLiteral("dish texts\n") + table + QLatin1Char('\n') + dishName);
    const DishTexts now = textsOf(ctx, table, dishName);
    reg.select(menu::kBlConnection);
    reg.requireRowUnchanged(kDishTextsTable, rowKey(table, dishName), checkedValues(now));
    writeTexts(ctx, table, dishName, texts);
    reg.select(menu::kBlConnection);
    // Notes what was just written, so that storing again without a new read is not mistaken for
    // another workstation's change. Texts of blanks only are noted as empty, because writeTexts
    // keeps no row for them and the next read finds none.
    reg.noteRowRead(kDishTextsTable, rowKey(table, dishName), checkedValues(texts.isEmpty() ? DishTexts{} : texts));
    transaction.commit();
}

void moveTexts(startup::AppContext &ctx, const QString &table, const QString &from, const QString &to)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    if (!reg.tableExists(kDishTextsTable))
        return;
    // A dish without texts matches no row, and the update then does nothing.
    reg.execute(QStringLiteral("UPDATE ") + textsTable() +
                    QStringLiteral(" SET DishName = ? WHERE BaseTable = ? AND DishName = ?"),
                {to, table, from});
}

void removeTexts(startup::AppContext &ctx, const QString &table, const QString &dishName)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    if (!reg.tableExists(kDishTextsTable))
        return;
    reg.execute(QStringLiteral("DELETE FROM ") + textsTable() + QStringLiteral(" WHERE BaseTable = ? AND DishName = ?"),
                {table, dishName});
    // The note goes with the row, so a later dish of the same name is not compared with the
    // deleted one's texts.
    reg.forgetRowRead(kDishTextsTable, rowKey(table, dishName));
}

} // namespace recipes
