#include "costing/costing_settings.h"

#include "costing/costing_card.h"
#include "data/connection_registry.h"
#include "platform/numbers.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"

#include <QLocale>
#include <cmath>

namespace costing {

namespace {
const QString kCalc = QStringLiteral("Calc");
const QString kBrutto = QStringLiteral("boolProcUseInBase");
const QString kMarkup = QStringLiteral("GlobalNac");
const QString kRecalc = QStringLiteral("bReCalcPrice");
const QString kRecalcUnit = QStringLiteral("lCodeReCalc");
} // namespace

const QStringList &cardTextKeys()
{
    static const QStringList keys{QStringLiteral("summ100bl"), QStringLiteral("sale1bl"), QStringLiteral("out"),
                                  QStringLiteral("ZavTit"),    QStringLiteral("EconTit"), QStringLiteral("DirTit")};
    return keys;
}

QString cardTextDefault(const QString &key)
{
    // The card's own defaults, so that the window and the card can never disagree.
    const CardLayout layout;
    if (key == QLatin1String("summ100bl"))
        return layout.summ100bl;
    if (key == QLatin1String("sale1bl"))
        return layout.sale1bl;
    if (key == QLatin1String("out"))
        return layout.out;
    if (key == QLatin1String("ZavTit"))
        return layout.ZavTit;
    if (key == QLatin1String("EconTit"))
        return layout.EconTit;
    if (key == QLatin1String("DirTit"))
        return layout.DirTit;
    return {};
}

QString markupText(double value)
{
    return platform::writeUserNumber(value, 2);
}

std::optional<QString> markupEntryError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const platform::UserNumber n = platform::parseUserNumber(text);
    if (n.error == platform::UserNumberError::NotANumber)
        return QStringLiteral("Общая наценка может быть указана только числом!");
    if (!n.ok() || n.value <= -100 || n.value > kTypedMarkupMax)
        return QStringLiteral("Общая наценка должна быть больше -100% и не больше %1%!")
            .arg(platform::writeUserNumber(kTypedMarkupMax));
    return std::nullopt;
}

std::optional<QString> formatMarkupText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return markupText(0);
    if (markupEntryError(text))
        return std::nullopt;
    return markupText(*platform::readUserNumber(text));
}

double stepMarkup(double value, int direction)
{
    if (direction > 0) {
        if (value >= kMarkupMax)
            return value;
        return std::min(value + 1, kMarkupMax);
    }
    if (direction < 0) {
        if (value <= kMarkupMin)
            return value;
        return std::max(value - 1, kMarkupMin);
    }
    return value;
}

QString unitsModifiedMessage(int tableCount, int listCount)
{
    return QStringLiteral("База ед. измерений была модифицирована!") + QLatin1Char('\n') +
           QStringLiteral("Повторите действие") + QLatin1Char('\n') + QString::number(tableCount) + QLatin1Char('-') +
           QString::number(listCount);
}

bool CostingSettings::bruttoChecked() const
{
    return m_ctx.settings.Reg_Get(startup::section::Calc, kBrutto, QStringLiteral("True")) != QLatin1String("True");
}

void CostingSettings::storeBrutto(bool checked)
{
    m_ctx.settings.Reg_Save(startup::section::Calc, kBrutto, !checked);
}

QString CostingSettings::cardText(const QString &key) const
{
    return m_ctx.settings.Reg_Get(startup::section::Calc, key, cardTextDefault(key));
}

void CostingSettings::storeText(const QString &key, const QString &text)
{
    m_ctx.settings.Reg_Save(startup::section::Calc, key, text);
}

QString CostingSettings::markupBoxText() const
{
    return markupText(startup::Global_Markup(m_ctx.settings));
}

QString CostingSettings::storedMarkupText() const
{
    return m_ctx.settings.get(kCalc, kMarkup, QStringLiteral("0"));
}

bool CostingSettings::recalcOn() const
{
    return m_ctx.settings.get(kCalc, kRecalc, QStringLiteral("0")) != QLatin1String("0");
}

void CostingSettings::storeRecalc(bool on)
{
    m_ctx.settings.Reg_Save(startup::section::Calc, kRecalc, on ? 1 : 0);
}

int CostingSettings::recalcUnit() const
{
    return startup::SettingsStore::toInt(m_ctx.settings.get(kCalc, kRecalcUnit, QStringLiteral("0"))).value_or(0);
}

QList<UnitItem> CostingSettings::units()
{
    products::openWholeTable(m_ctx, products::kCalcConnection, products::unitsTable(m_ctx));
    data::ConnectionRegistry &reg = m_ctx.registry;
    QList<UnitItem> result;
    const int count = reg.BD_Count();
    for (int i = 0; i < count; ++i) {
        UnitItem unit;
        unit.id = reg.BD_Field(products::unit::ID).toInt();
        unit.pref = reg.BD_Field(products::unit::Pref).toString();
        result.append(unit);
        reg.BD_MoveNext();
    }
    return result;
}

UnitChoice CostingSettings::chooseUnit(int index, const QStringList &listTexts)
{
    UnitChoice choice;
    const QList<UnitItem> table = units();
    choice.tableCount = int(table.size());
    choice.listCount = int(listTexts.size());
    if (table.isEmpty())
        return choice;
    // List and table are matched by position; a unit replaced at that position would otherwise store the
    // wrong unit, so its designation has to agree as well.
    if (choice.tableCount != choice.listCount || index < 0 || index >= choice.tableCount ||
        table[index].pref != listTexts[index]) {
        choice.kind = UnitChoice::Kind::Modified;
        return choice;
    }
    choice.kind = UnitChoice::Kind::Stored;
    choice.id = table[index].id;
    m_ctx.settings.Reg_Save(startup::section::Calc, kRecalcUnit, choice.id);
    return choice;
}

} // namespace costing
