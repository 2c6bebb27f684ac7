/*
 * Reads the dish-base catalogue and makes, renames and deletes the bases that are marked as own. A
 * base is known by its table name, which ties together its catalogue row, its mark in the side
 * table and its dishes' texts. The functions share the registry's selected connection and its
 * current result, so they select the connection again after calls that may have changed it. Each
 * change opens a write transaction, takes the catalogue lock, does its checks and writes, and
 * commits last.
 */
#include "recipes/own_bases.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "menu/recipe_tree.h"
#include "recipes/recipe_error.h"
#include "recipes/recipe_rows.h"
#include "startup/app_context.h"

#include <QRegularExpression>
#include <QSet>

namespace recipes {

namespace {

QString catalogueTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tableBlBases;
}

// The tables marked as own, folded.
QSet<QString> ownTables(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    QSet<QString> tables;
    // A file without the side table simply has no own bases, so reading never has to create it.
    if (!reg.tableExists(kOwnBasesTable))
        return tables;
    reg.requireQuery(QStringLiteral("SELECT BD_Table FROM ") + data::quoteName(kOwnBasesTable));
    // The set holds folded names, so a lookup must fold its name too.
    reg.forEachRecord([&] { tables.insert(textField(reg, QStringLiteral("BD_Table")).toCaseFolded()); });
    return tables;
}

// The checked name for a base: not empty, and no other catalogue row (but the base's own) holds it.
QString checkedBaseName(const QList<BaseEntry> &bases, const QString &typed, const QString &ownTable)
{
    // The check works on the stored form, so a text of blanks alone counts as empty and extra
    // blanks do not make a second name.
    const QString name = storedName(typed);
    if (name.isEmpty())
        throw RecipeError(QStringLiteral("Не указано название базы блюд."));
    // A rename passes its own table, so its row does not stand in its own way: «супы» can become
    // «Супы».
    for (const BaseEntry &b : bases)
        if (b.table != ownTable && b.name.compare(name, Qt::CaseInsensitive) == 0)
            throw RecipeError(QStringLiteral("База блюд «%1» уже есть. Выберите другое название.").arg(b.name));
    return name;
}

// Another copy that makes, renames or deletes a base at the same time waits for this one.
void lockCatalogue(data::ConnectionRegistry &reg)
{
    // Taken inside the write transaction and before the catalogue is read for the name check;
    // taken later, two copies could both find the same name free.
    reg.lockKey(menu::kBlConnection.toInt(), QStringLiteral("dish base catalogue"));
}

} // namespace

QString storedName(const QString &typed)
{
    // "  Мои   супы " becomes "Мои супы"; a text of blanks alone becomes empty.
    return typed.simplified();
}

QList<BaseEntry> listBases(startup::AppContext &ctx)
{
    const QList<menu::DishBase> catalogue = menu::readCatalogue(ctx);
    const QSet<QString> own = ownTables(ctx);
    QList<BaseEntry> bases;
    bases.reserve(catalogue.size());
    // A row without a table name is never marked as own.
    for (const menu::DishBase &b : catalogue)
        bases.append({b.name, b.table, !b.table.isEmpty() && own.contains(b.table.toCaseFolded())});
    return bases;
}

// Asks the file at each call instead of keeping the marks, and may leave the dish-base connection
// selected.
bool isOwnBase(startup::AppContext &ctx, const QString &table)
{
    return !table.isEmpty() && ownTables(ctx).contains(table.toCaseFolded());
}

QString baseName(startup::AppContext &ctx, const QString &table)
{
    const QString name = ctx.registry.baseName(table);
    return name.isEmpty() ? table : name;
}

// Renaming and deleting call this before they open their transaction, so a refusal leaves none
// begun.
void requireOwnBase(startup::AppContext &ctx, const QString &table)
{
    if (!isOwnBase(ctx, table))
        throw RecipeError(
            QStringLiteral("База «%1» — сборник рецептур, её блюда не изменяются.").arg(baseName(ctx, table)) +
            QLatin1Char('\n') + QStringLiteral("Скопируйте блюдо в свою базу, чтобы изменить его."));
}

// Runs only those statements of the schema script that concern the table, in script order, so the
// script must create the table before its indexes.
void ensureSideTable(startup::AppContext &ctx, const QString &table)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    // A table that exists is left as it is, its indexes included.
    if (reg.tableExists(table))
        return;
    // The statements of the file's schema that create the table or an index on it.
    static const QRegularExpression created(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(TABLE|INDEX)\\s+IF\\s+NOT\\s+EXISTS\\s+(\\S+)(?:\\s+ON\\s+(\\S+))?"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : data::splitSqlScript(data::schemaSql(data::DataFile::Bl, ctx.paths.tables))) {
        const auto m = created.match(statement);
        if (!m.hasMatch())
            continue;
        // For "CREATE INDEX IF NOT EXISTS ix ON Own_Bases (BD_Table)" the captures are INDEX, ix
        // and Own_Bases, so the third one names the table. A name is read up to the next blank, so
        // the script needs a blank before the bracket.
        const QString target =
            m.captured(1).compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0 ? m.captured(2) : m.captured(3);
        if (target == table)
            reg.execute(statement);
    }
}

BaseEntry createBase(startup::AppContext &ctx, const QString &typedName)
{
    data::ConnectionRegistry &reg = ctx.registry;
    // The mark written at the end needs this table.
    ensureSideTable(ctx, kOwnBasesTable);
    const int bl = menu::kBlConnection.toInt();
    data::Transaction transaction(reg, bl, data::Transaction::Kind::Write);
    reg.select(menu::kBlConnection);
    lockCatalogue(reg);
    // Read under the lock, so the name check and the choice of a table name see the same
    // catalogue.
    const QList<BaseEntry> bases = listBases(ctx);
    const QString name = checkedBaseName(bases, typedName, QString());

    // A table name no table of the file and no catalogue row has.
    QSet<QString> taken;
    // Names from the catalogue count as taken even when the file has no such table; otherwise the
    // new base would share a row with an old one.
    for (const BaseEntry &b : bases)
        taken.insert(b.table.toCaseFolded());
    reg.select(menu::kBlConnection);
    QString table;
    // Takes the lowest free number: with bl_own_1 and bl_own_3 taken it is bl_own_2. The number of
    // a deleted base can therefore come back.
    for (int n = 1;; ++n) {
        table = kOwnTablePrefix + QString::number(n);
        if (!taken.contains(table.toCaseFolded()) && !reg.tableExists(table))
            break;
    }
    for (const QString &statement : data::splitSqlScript(data::dishBaseSql(table)))
        reg.execute(statement);
    reg.execute(QStringLiteral("INSERT INTO ") + data::quoteName(catalogueTable(ctx)) +
                       QStringLiteral(" (BD_Name, BD_Table) VALUES (?, ?)"),
                   {name, table});
    // The mark repeats the table name of the catalogue row; listBases pairs the two by it.
    reg.execute(QStringLiteral("INSERT INTO ") + data::quoteName(kOwnBasesTable) +
                       QStringLiteral(" (BD_Table) VALUES (?)"),
                   {table});
    // The table, its row and its mark are committed together.
    transaction.commit();
    return {name, table, true};
}

void renameBase(startup::AppContext &ctx, const QString &table, const QString &newName)
{
    requireOwnBase(ctx, table);
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, menu::kBlConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(menu::kBlConnection);
    lockCatalogue(reg);
    const QString name = checkedBaseName(listBases(ctx), newName, table);
    reg.select(menu::kBlConnection);
    // Only the shown name changes. The table name stays, so the mark and the card texts still
    // belong to the base.
    reg.execute(QStringLiteral("UPDATE ") + data::quoteName(catalogueTable(ctx)) +
                       QStringLiteral(" SET BD_Name = ? WHERE BD_Table = ?"),
                   {name, table});
    transaction.commit();
}

int dishCount(startup::AppContext &ctx, const QString &table)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(menu::kBlConnection);
    // A table name cannot be a bound parameter, so it is quoted into the text. Rows with a null
    // l15 are not counted.
    reg.requireQuery(QStringLiteral("SELECT count(*) AS n FROM ") + data::quoteName(table) +
                     QStringLiteral(" WHERE l15 LIKE '%bld%'"));
    return reg.field(QStringLiteral("n")).toInt();
}

void deleteBase(startup::AppContext &ctx, const QString &table)
{
    requireOwnBase(ctx, table);
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, menu::kBlConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(menu::kBlConnection);
    lockCatalogue(reg);
    // A file may have no texts table yet, and a DELETE on it would fail and stop the whole
    // deletion.
    const bool texts = reg.tableExists(kDishTextsTable);
    // With IF EXISTS, a base whose table is already gone can still lose its row and mark.
    reg.execute(QStringLiteral("DROP TABLE IF EXISTS ") + data::quoteName(table));
    reg.execute(QStringLiteral("DELETE FROM ") + data::quoteName(catalogueTable(ctx)) +
                       QStringLiteral(" WHERE BD_Table = ?"),
                   {table});
    reg.execute(QStringLiteral("DELETE FROM ") + data::quoteName(kOwnBasesTable) +
                       QStringLiteral(" WHERE BD_Table = ?"),
                   {table});
    // Texts are kept by table name, and createBase can give that name out again; texts left here
    // would turn up in a later base.
    if (texts)
        reg.execute(QStringLiteral("DELETE FROM ") + data::quoteName(kDishTextsTable) +
                           QStringLiteral(" WHERE BaseTable = ?"),
                       {table});
    transaction.commit();
}

} // namespace recipes
