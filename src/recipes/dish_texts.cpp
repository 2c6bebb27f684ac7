#include "recipes/dish_texts.h"

#include "data/connection_registry.h"
#include "menu/recipe_tree.h"
#include "recipes/own_bases.h"
#include "recipes/recipe_rows.h"
#include "startup/app_context.h"

#include <QVariantList>

namespace recipes {

namespace {

const QString kTechnology = QStringLiteral("Technology");
const QString kServing = QStringLiteral("Serving");
const QString kStorage = QStringLiteral("Storage");
const QString kQuality = QStringLiteral("Quality");

QString textsTable()
{
    return data::quoteName(kDishTextsTable);
}

// What a row check compares: the four texts (a dish without a row has four empty ones).
QVariantList checkedValues(const DishTexts &t)
{
    return {t.technology, t.serving, t.storage, t.quality};
}

// The row check's key of a dish's texts.
QVariant rowKey(const QString &table, const QString &dishName)
{
    return QString(table + QLatin1Char('\n') + dishName);
}

} // namespace

bool DishTexts::isEmpty() const
{
    return technology.trimmed().isEmpty() && serving.trimmed().isEmpty() && storage.trimmed().isEmpty() &&
           quality.trimmed().isEmpty();
}

DishTexts textsOf(startup::AppContext &ctx, const QString &table, const QString &dishName)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    DishTexts texts;
    if (!reg.tableExists(kDishTextsTable))
        return texts;
    reg.requireQuery(QStringLiteral("SELECT Technology, Serving, Storage, Quality FROM ") + textsTable() +
                         QStringLiteral(" WHERE BaseTable = ? AND DishName = ?"),
                     {table, dishName});
    if (reg.recordCount() < 1)
        return texts;
    texts.technology = textField(reg, kTechnology);
    texts.serving = textField(reg, kServing);
    texts.storage = textField(reg, kStorage);
    texts.quality = textField(reg, kQuality);
    return texts;
}

DishTexts readTexts(startup::AppContext &ctx, const QString &table, const QString &dishName)
{
    const DishTexts texts = textsOf(ctx, table, dishName);
    ctx.registry.select(menu::kBlConnection);
    ctx.registry.noteRowRead(kDishTextsTable, rowKey(table, dishName), checkedValues(texts));
    return texts;
}

void writeTexts(startup::AppContext &ctx, const QString &table, const QString &dishName, const DishTexts &texts)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    reg.execute(QStringLiteral("DELETE FROM ") + textsTable() +
                       QStringLiteral(" WHERE BaseTable = ? AND DishName = ?"),
                   {table, dishName});
    if (texts.isEmpty())
        return;
    reg.execute(QStringLiteral("INSERT INTO ") + textsTable() +
                       QStringLiteral(" (BaseTable, DishName, Technology, Serving, Storage, Quality) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                   {table, dishName, texts.technology, texts.serving, texts.storage, texts.quality});
}

void storeTexts(startup::AppContext &ctx, const QString &table, const QString &dishName, const DishTexts &texts)
{
    ensureSideTable(ctx, kDishTextsTable);
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, menu::kBlConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(menu::kBlConnection);
    reg.lockKey(menu::kBlConnection.toInt(), QStringLiteral("dish texts\n") + table + QLatin1Char('\n') + dishName);
    const DishTexts now = textsOf(ctx, table, dishName);
    reg.select(menu::kBlConnection);
    reg.requireRowUnchanged(kDishTextsTable, rowKey(table, dishName), checkedValues(now));
    writeTexts(ctx, table, dishName, texts);
    reg.select(menu::kBlConnection);
    reg.noteRowRead(kDishTextsTable, rowKey(table, dishName), checkedValues(texts.isEmpty() ? DishTexts{} : texts));
    transaction.commit();
}

void moveTexts(startup::AppContext &ctx, const QString &table, const QString &from, const QString &to)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    if (!reg.tableExists(kDishTextsTable))
        return;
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
    reg.execute(QStringLiteral("DELETE FROM ") + textsTable() +
                       QStringLiteral(" WHERE BaseTable = ? AND DishName = ?"),
                   {table, dishName});
    reg.forgetRowRead(kDishTextsTable, rowKey(table, dishName));
}

} // namespace recipes
