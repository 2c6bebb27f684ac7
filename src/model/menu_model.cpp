/*
 * Dishes live in two places that have to agree: each variant's list holds the entries with their
 * ids, and m_lines holds the product lines of all variants, with id n at index n - 1. addDish and
 * removeDish change both sides together, and the lookups rely on that. Code that edits a variant's
 * dishes directly has to keep the same numbering.
 */
#include "model/menu_model.h"

#include <utility>

namespace model {

void MenuModel::reset(const QStringList &variantNames)
{
    m_variants.clear();
    for (const QString &name : variantNames)
        m_variants.append({name, {}});
    // The lines go with the old variants, so the next dish added gets id 1 again.
    m_lines.clear();
}

MenuVariant &MenuModel::variant(int number)
{
    if (number < 1 || number > variantCount())
        throw ModelError(
            QStringLiteral("Нет варианта меню с номером %1 (вариантов: %2)").arg(number).arg(variantCount()));
    return m_variants[number - 1];
}

const MenuVariant &MenuModel::variant(int number) const
{
    // Casting const away is sound here because the other overload only checks the number and
    // returns a reference.
    return const_cast<MenuModel *>(this)->variant(number);
}

QStringList MenuModel::variantNames() const
{
    QStringList names;
    names.reserve(m_variants.size());
    for (const MenuVariant &v : m_variants)
        names.append(v.name);
    return names;
}

QString MenuModel::variantName(int number) const
{
    return number >= 1 && number <= variantCount() ? m_variants[number - 1].name : QString();
}

int MenuModel::variantNumber(const QString &name) const
{
    for (int v = 0; v < variantCount(); ++v)
        if (m_variants[v].name.compare(name, Qt::CaseInsensitive) == 0)
            return v + 1;
    return -1;
}

const QList<DishLine> &MenuModel::lines(int id) const
{
    // The static empty list outlives the call, so the returned reference stays valid for an
    // unknown id too.
    static const QList<DishLine> none;
    return id >= 1 && id <= dishCount() ? m_lines[id - 1] : none;
}

QList<DishLine> &MenuModel::editableLines(int id)
{
    if (id < 1 || id > dishCount())
        throw ModelError(QStringLiteral("Нет блюда с номером %1 (блюд: %2)").arg(id).arg(dishCount()));
    return m_lines[id - 1];
}

DishEntry *MenuModel::dish(int variant, int id)
{
    if (variant < 1 || variant > variantCount())
        return nullptr;
    // The pointer returned leads into the variant's list, so adding or removing dishes can leave
    // it dangling.
    for (DishEntry &d : m_variants[variant - 1].dishes)
        if (d.id == id)
            return &d;
    return nullptr;
}

const DishEntry *MenuModel::dish(int variant, int id) const
{
    return const_cast<MenuModel *>(this)->dish(variant, id);
}

int MenuModel::addDish(int variant, DishEntry entry, QList<DishLine> lines)
{
    // This lookup comes first because it may throw, and at this point nothing has been changed.
    // The parameter hides the method's name, hence this->.
    MenuVariant &v = this->variant(variant);
    entry.id = dishCount() + 1;
    m_lines.append(std::move(lines));
    v.dishes.append(std::move(entry));
    return dishCount();
}

bool MenuModel::removeDish(int variant, int id)
{
    if (variant < 1 || variant > variantCount())
        return false;
    QList<DishEntry> &dishes = m_variants[variant - 1].dishes;
    qsizetype at = -1;
    for (qsizetype i = 0; i < dishes.size(); ++i)
        if (dishes[i].id == id) {
            at = i;
            break;
        }
    if (at < 0)
        return false;
    dishes.removeAt(at);
    if (id >= 1 && id <= dishCount())
        m_lines.removeAt(id - 1);
    // Ids run across all variants, so every variant is renumbered, not only this one. Removing
    // dish 2 of 4 drops index 1 of m_lines; dishes 3 and 4 become 2 and 3, matching the shifted
    // lines. Ids a caller has kept are stale afterwards.
    for (MenuVariant &v : m_variants)
        for (DishEntry &d : v.dishes)
            if (d.id > id)
                --d.id;
    return true;
}

double MenuModel::dishCost(int id) const
{
    double sum = 0;
    for (const DishLine &line : lines(id))
        sum += line.cost;
    return sum;
}

} // namespace model
