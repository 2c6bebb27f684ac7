/*
 * Reads, checks and stores the nutrition values of products in the product database. The functions
 * share the registry's selected connection and its current record set, so each selects the product
 * connection before touching the table, and the record helpers work only after a query has been
 * run. Reading treats an absent table or an incomplete row as no values, while storing creates the
 * table if needed and replaces the row within one transaction. Energy is stored only when typed;
 * otherwise it is computed on demand from the other three.
 */
#include "techcards/nutrition.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

#include <QRegularExpression>
#include <cmath>

namespace techcards {

namespace {

// Null, text that does not convert and non-finite numbers all come back empty, so a gap in the row
// is not mistaken for 0.
std::optional<double> numberField(data::ConnectionRegistry &reg, const QString &name)
{
    const QVariant v = reg.field(name);
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The current record's values; empty when one of the three is missing.
std::optional<Nutrition> currentValues(data::ConnectionRegistry &reg)
{
    const auto p = numberField(reg, QStringLiteral("Белки"));
    const auto f = numberField(reg, QStringLiteral("Жиры"));
    const auto c = numberField(reg, QStringLiteral("Углеводы"));
    if (!p || !f || !c)
        return std::nullopt;
    // Energy may be empty here: Nutrition::kcal then computes it.
    return Nutrition{*p, *f, *c, numberField(reg, QStringLiteral("Ккал"))};
}

// Both readers use this list, and currentValues looks the columns up by these names, so the two
// must change together.
const QString kColumns = QStringLiteral("SELECT Код, Белки, Жиры, Углеводы, Ккал FROM Nutrition");

// Makes the table from the product file's schema when the file has none yet (a file made before it).
void ensureTable(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kProdConnection);
    if (reg.tableExists(kNutritionTable))
        return;
    // Picks the one statement for this table out of the whole schema script. The statement must
    // begin with CREATE TABLE IF NOT EXISTS, and the name must be followed by white space, since
    // the capture runs up to it and is compared exactly.
    static const QRegularExpression created(QStringLiteral("^CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+(\\S+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : data::splitSqlScript(data::schemaSql(data::DataFile::Prod, ctx.paths.tables))) {
        const auto m = created.match(statement);
        if (m.hasMatch() && m.captured(1) == kNutritionTable)
            reg.execute(statement);
    }
}

} // namespace

double energyOf(double protein, double fat, double carbohydrates)
{
    return 4 * protein + 9 * fat + 4 * carbohydrates;
}

double Nutrition::kcal() const
{
    // A typed 0 is a value too and is returned as it is; only an empty one is computed.
    return typedKcal ? *typedKcal : energyOf(protein, fat, carbohydrates);
}

std::optional<Nutrition> readNutrition(startup::AppContext &ctx, int productCode)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kProdConnection);
    if (!reg.tableExists(kNutritionTable))
        return std::nullopt;
    reg.requireQuery(kColumns + QStringLiteral(" WHERE Код = ?"), {productCode});
    if (reg.recordCount() < 1)
        return std::nullopt;
    return currentValues(reg);
}

QHash<int, Nutrition> readAllNutrition(startup::AppContext &ctx)
{
    QHash<int, Nutrition> out;
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kProdConnection);
    if (!reg.tableExists(kNutritionTable))
        return out;
    reg.requireQuery(kColumns);
    if (reg.recordCount() < 1)
        return out;
    reg.forEachRecord([&] {
        bool ok = false;
        const int code = reg.field(QStringLiteral("Код")).toInt(&ok);
        // Leaves the lambda only: this record is skipped and the walk goes on.
        if (!ok)
            return;
        // Products with an incomplete row stay out of the table, so dishNutrition reports them as
        // missing.
        if (const auto v = currentValues(reg))
            out.insert(code, *v);
    });
    return out;
}

// The checks run in order and the first failure is returned. Negative and non-finite values go
// first, so the sum below is taken over usable numbers.
QString nutritionError(const Nutrition &v)
{
    const struct {
        const char *name;
        std::optional<double> value;
    } values[] = {{"белков", v.protein}, {"жиров", v.fat}, {"углеводов", v.carbohydrates}, {"энергии", v.typedKcal}};
    for (const auto &item : values) {
        if (item.value && (!std::isfinite(*item.value) || *item.value < 0))
            return QStringLiteral("Содержание %1 не может быть отрицательным").arg(QString::fromUtf8(item.name));
    }
    // Exactly 100 passes; 60 + 30 + 20 = 110 is refused.
    if (v.protein + v.fat + v.carbohydrates > 100)
        return QStringLiteral("Белков, жиров и углеводов вместе больше 100 г на 100 г продукта");
    // Pure fat gives 9 · 100 = 900 kcal, the most energyOf can reach within the 100 g limit, so
    // only a typed value needs this check.
    if (v.typedKcal && *v.typedKcal > 900)
        return QStringLiteral("Энергетическая ценность больше 900 ккал на 100 г продукта");
    return QString();
}

void storeNutrition(startup::AppContext &ctx, int productCode, const std::optional<Nutrition> &values)
{
    // Checked before anything is touched, so refused values leave both the table and the old row
    // as they were.
    if (values) {
        const QString error = nutritionError(*values);
        if (!error.isEmpty())
            throw NutritionError(error);
    }
    ensureTable(ctx);
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, products::kProdConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(products::kProdConnection);
    // Delete and insert stand in one transaction, so a failed insert does not cost the product its
    // old values. With no values given, the deletion is the whole job.
    reg.execute(QStringLiteral("DELETE FROM Nutrition WHERE Код = ?"), {productCode});
    if (values) {
        reg.execute(
            QStringLiteral("INSERT INTO Nutrition (Код, Белки, Жиры, Углеводы, Ккал) VALUES (?, ?, ?, ?, ?)"),
            {productCode, values->protein, values->fat, values->carbohydrates,
             values->typedKcal ? QVariant(*values->typedKcal) : QVariant(QMetaType(QMetaType::Double))});
    }
    transaction.commit();
}

} // namespace techcards
