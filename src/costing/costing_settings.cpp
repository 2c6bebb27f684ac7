/*
 * Reads and writes the costing settings as text in the settings store, with no copy held here.
 * Field names coming from the window are mapped to declared keys; an unknown name reads as empty
 * and stores nothing. Typed markups are checked and formatted by free functions separate from
 * storing, so storeText takes whatever text it is given. Choosing a unit reads the units table
 * again before an ID is stored.
 */
#include "costing/costing_settings.h"

#include "costing/costing_card.h"
#include "data/connection_registry.h"
#include "platform/numbers.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"


namespace costing {

namespace key = platform::settings;

namespace {
// The card's texts the settings window edits, in the window's order.
const key::Key *const kCardTexts[] = {&key::Calc_summ100bl, &key::Calc_sale1bl, &key::Calc_out,
                                      &key::Calc_ZavTit,    &key::Calc_EconTit, &key::Calc_DirTit};

const key::Key *cardTextKey(const QString &name)
{
    for (const key::Key *k : kCardTexts)
        if (name == QString::fromUtf8(k->key))
            return k;
    return nullptr;
}

// The keys the window's text fields store under their own names: the card's texts and the markup.
const key::Key *textFieldKey(const QString &name)
{
    if (name == QString::fromUtf8(key::Calc_GlobalNac.key))
        return &key::Calc_GlobalNac;
    return cardTextKey(name);
}
} // namespace

const QStringList &cardTextKeys()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList keys = [] {
        QStringList names;
        for (const key::Key *k : kCardTexts)
            names << QString::fromUtf8(k->key);
        return names;
    }();
    return keys;
}

QString cardTextDefault(const QString &name)
{
    // The card reads the same declared defaults, so the window and the card can never disagree.
    const key::Key *k = cardTextKey(name);
    return k ? key::defaultText(*k) : QString();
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
    // The lower bound is exclusive and the upper one inclusive: -99.5 and 1000000 pass, -100 does
    // not. A parse that failed for a reason other than NotANumber lands here too, through ok().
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
    // The check above has already refused texts that are not numbers, which the dereference relies
    // on.
    return markupText(*platform::readUserNumber(text));
}

double stepMarkup(double value, int direction)
{
    if (direction > 0) {
        if (value >= kMarkupMax)
            return value;
        // A value below the range climbs back by single steps, -5 to -4, while 9999.5 stops at
        // 10000.
        return std::min(value + 1, kMarkupMax);
    }
    if (direction < 0) {
        if (value <= kMarkupMin)
            return value;
        // Likewise 20000 goes down to 19999, and 0.4 stops at 0.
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
    // The box shows the opposite of the stored flag; any text but exactly "True" shows it checked.
    return m_ctx.settings.text(key::Calc_boolProcUseInBase) != QLatin1String("True");
}

void CostingSettings::storeBrutto(bool checked)
{
    m_ctx.settings.store(key::Calc_boolProcUseInBase, !checked);
}

QString CostingSettings::cardText(const QString &name) const
{
    const key::Key *k = cardTextKey(name);
    return k ? m_ctx.settings.text(*k) : QString();
}

void CostingSettings::storeText(const QString &name, const QString &text)
{
    if (const key::Key *k = textFieldKey(name))
        m_ctx.settings.store(*k, text);
}

QString CostingSettings::markupBoxText() const
{
    return markupText(startup::globalMarkup(m_ctx.settings));
}

QString CostingSettings::storedMarkupText() const
{
    return m_ctx.settings.text(key::Calc_GlobalNac);
}

bool CostingSettings::recalcOn() const
{
    return m_ctx.settings.text(key::Calc_bReCalcPrice) != QLatin1String("0");
}

void CostingSettings::storeRecalc(bool on)
{
    // Stored as a number, not a bool: the text "False" would differ from "0" and so be read as on
    // by recalcOn and readCostingParams.
    m_ctx.settings.store(key::Calc_bReCalcPrice, on ? 1 : 0);
}

int CostingSettings::recalcUnit() const
{
    // Falls back to 0 silently, where readCostingParams lists the same text as a problem.
    return startup::SettingsStore::toInt(m_ctx.settings.text(key::Calc_lCodeReCalc)).value_or(0);
}

QList<UnitItem> CostingSettings::units()
{
    products::openWholeTable(m_ctx, products::kCalcConnection, products::unitsTable(m_ctx));
    data::ConnectionRegistry &reg = m_ctx.registry;
    QList<UnitItem> result;
    const int count = reg.recordCount();
    for (int i = 0; i < count; ++i) {
        UnitItem unit;
        unit.id = reg.field(products::unit::ID).toInt();
        unit.pref = reg.field(products::unit::Pref).toString();
        result.append(unit);
        reg.moveNext();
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
        // If the list reads "г", "кг" and the table now "г", "л", index 1 lands here although both
        // counts are 2. The counts and the index are compared first, so neither list is indexed
        // out of range.
        choice.kind = UnitChoice::Kind::Modified;
        return choice;
    }
    choice.kind = UnitChoice::Kind::Stored;
    // The ID comes from the fresh read, so a unit that kept its place and designation but got a
    // new ID is stored with the new one.
    choice.id = table[index].id;
    m_ctx.settings.store(key::Calc_lCodeReCalc, choice.id);
    return choice;
}

} // namespace costing
