#include "products/markup_rules.h"

#include "data/connection_registry.h"
#include "data/engine_error.h"
#include "products/price_lookup.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

namespace products {

namespace {
const QString kPointName = QStringLiteral("norvena_point");
const QString kCount = QStringLiteral("norvena_count");
const QString kRuleId = QStringLiteral("norvena_id");
const QString kRulePoint = QStringLiteral("norvena_rule_point");
const QString kRuleDate = QStringLiteral("norvena_date");

// What a write of a rule overwrites: compared with the rule as the grid showed it, so that a change made
// meanwhile by another copy is not overwritten unseen.
const QStringList &ruleColumns()
{
    static const QStringList columns{price::ID_Real, price::Nac, price::Date};
    return columns;
}

// The identity of the product's rule for the point of sale; nullopt when it has none.
std::optional<QVariant> ruleOf(startup::AppContext &ctx, qint32 code, qint32 point)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %1")
                         .arg(data::quoteName(price::ID), data::quoteName(pricesTable(ctx)),
                              data::quoteName(price::ID_Real), data::quoteName(price::KodProd)),
                     {point, code});
    if (reg.recordCount() < 1)
        return std::nullopt;
    return reg.field(price::ID);
}

// Inside a write transaction: the rule the grid shows for the point of sale, locked and as it was read;
// kRowChanged when another copy changed, moved or deleted it since.
QVariant requireRuleAsShown(startup::AppContext &ctx, qint32 code, qint32 point)
{
    data::ConnectionRegistry &reg = ctx.registry;
    // Rules of one product are written by one workstation at a time, so that a point of sale that has
    // none gets one rule only.
    reg.lockKey(kCalcConnection.toInt(), QStringLiteral("markup rules ") + QString::number(code));
    const std::optional<QVariant> rule = ruleOf(ctx, code, point);
    if (!rule)
        throw data::EngineError(data::kRowChanged, data::rowDeletedText());
    reg.requireRowAsRead(pricesTable(ctx), price::ID, *rule, ruleColumns());
    return *rule;
}

qint32 keyOf(const QString &column, const QVariant &value)
{
    return qint32(qRound64(numberField(column, value).value_or(0)));
}
} // namespace

double markupBase(startup::AppContext &ctx, qint32 supplierCode, qint32 code)
{
    return productPrice(ctx, supplierCode, code, true, 0, false);
}

double salePrice(double base, std::optional<double> markup)
{
    if (!markup)
        return base;
    return base * (100.0 + *markup) / 100.0;
}

std::optional<double> markupForPrice(double price, double base)
{
    if (base == 0)
        return std::nullopt;
    return (price - base) / base * 100.0;
}

QList<MarkupRule> readMarkupRules(startup::AppContext &ctx, qint32 code)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    const QString r = QStringLiteral("r");
    reg.requireQuery(QStringLiteral("SELECT %1, %2 AS %3, %9 AS %10, %7 AS %11, %12 AS %13 FROM %4 r INNER JOIN %5 pt "
                                    "ON %6 = %7 WHERE %8 = ? ORDER BY %9")
                         .arg(qualified(r, price::Nac), qualified(QStringLiteral("pt"), outlet::Name), kPointName,
                              data::quoteName(pricesTable(ctx)), data::quoteName(pointsOfSaleTable(ctx)),
                              qualified(QStringLiteral("pt"), outlet::ID), qualified(r, price::ID_Real),
                              qualified(r, price::KodProd), qualified(r, price::ID))
                         .arg(kRuleId, kRulePoint, qualified(r, price::Date), kRuleDate),
                     {code});
    const QString table = pricesTable(ctx);
    QList<MarkupRule> rules;
    reg.forEachRecord([&] {
        MarkupRule rule;
        rule.id = reg.field(kRuleId);
        rule.point = keyOf(price::ID_Real, reg.field(kRulePoint));
        rule.pointName = reg.field(kPointName).toString();
        rule.markup = numberField(price::Nac, reg.field(price::Nac));
        rules.append(rule);
        reg.noteRowRead(table, rule.id, {reg.field(kRulePoint), reg.field(price::Nac), reg.field(kRuleDate)});
    });
    return rules;
}

int pointsOfSaleCount(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(
        QStringLiteral("SELECT COUNT(*) AS %1 FROM %2").arg(kCount, data::quoteName(pointsOfSaleTable(ctx))));
    return reg.field(kCount).toInt();
}

std::optional<PointChoice> pointChoice(startup::AppContext &ctx, qint32 code, qint32 rowPoint)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 NOT IN (SELECT %4 FROM %5 WHERE %6 = ? AND %4 IS "
                                    "NOT NULL)")
                         .arg(data::quoteName(outlet::ID), data::quoteName(outlet::Name),
                              data::quoteName(pointsOfSaleTable(ctx)), data::quoteName(price::ID_Real),
                              data::quoteName(pricesTable(ctx)), data::quoteName(price::KodProd)),
                     {code});
    if (reg.recordCount() < 1)
        return std::nullopt;
    PointChoice choice;
    reg.forEachRecord([&] {
        choice.names << reg.field(outlet::Name).toString();
        choice.keys << keyOf(outlet::ID, reg.field(outlet::ID));
    });
    if (rowPoint == 0)
        return choice;
    reg.requireQuery(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(data::quoteName(outlet::Name), data::quoteName(pointsOfSaleTable(ctx)), data::quoteName(outlet::ID)),
        {rowPoint});
    if (reg.recordCount() < 1) {
        choice.currentMissing = true;
        return choice;
    }
    choice.names << reg.field(outlet::Name).toString();
    choice.keys << rowPoint;
    choice.selected = int(choice.names.size()) - 1;
    return choice;
}

void storeMarkupRule(startup::AppContext &ctx, qint32 code, qint32 rowPoint, std::optional<double> markup,
                     qint32 pickedPoint)
{
    data::ConnectionRegistry &reg = ctx.registry;
    const QString table = pricesTable(ctx);
    data::Transaction transaction(reg, kCalcConnection.toInt(), data::Transaction::Kind::Write);
    // A row without a point of sale is a new rule; looking for ID_Real = 0 could find a price row.
    std::optional<QVariant> rule;
    if (rowPoint != 0)
        rule = requireRuleAsShown(ctx, code, rowPoint);
    else
        reg.lockKey(kCalcConnection.toInt(), QStringLiteral("markup rules ") + QString::number(code));
    // The point picked had no rule when the choice was offered; another copy may have given it one since.
    if (!markup && pickedPoint != rowPoint && ruleOf(ctx, code, pickedPoint))
        throw data::EngineError(data::kRowChanged, data::rowChangedText());
    if (rule) {
        reg.select(kCalcConnection);
        reg.requireQuery(selectAllSql(table) + QStringLiteral(" WHERE ") + data::quoteName(price::ID) +
                             QStringLiteral(" = ?"),
                         {*rule});
        reg.edit();
    } else {
        openTableForAdding(ctx, kCalcConnection, table);
        reg.addNew();
    }
    reg.setField(price::KodProd, code);
    if (markup)
        reg.setField(price::Nac, *markup);
    else
        reg.setField(price::ID_Real, pickedPoint);
    reg.setField(price::Date, ctx.today());
    reg.update();
    transaction.commit();
}

void deleteMarkupRule(startup::AppContext &ctx, qint32 code, qint32 point)
{
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, kCalcConnection.toInt(), data::Transaction::Kind::Write);
    // Only the rule the grid showed goes, and only as it was shown.
    const QVariant rule = requireRuleAsShown(ctx, code, point);
    reg.select(kCalcConnection);
    reg.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                       .arg(data::quoteName(pricesTable(ctx)), data::quoteName(price::ID)),
                   {rule});
    transaction.commit();
    reg.forgetRowRead(pricesTable(ctx), rule);
}

} // namespace products
