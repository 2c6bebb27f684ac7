/*
 * Holds the variant names, one ration per variant and the composition slots, both numbered from 1.
 * A slot may be null until Composition first asks for it, while compositionCreated looks without
 * creating. reset sets names and rations together so that their counts agree, then leaves a single
 * empty composition.
 */
#include "model/menu_model.h"

#include <algorithm>

namespace model {

MenuModel::MenuModel() { resetComposition(); }

MenuModel::MenuModel(const MenuModel &other) : MenuNames(other.MenuNames)
{
    for (const auto &r : other.m_rations)
        m_rations.push_back(std::make_unique<colRation>(*r));
    // Null slots stay null, so compositionCreated answers the same for the copy.
    for (const auto &c : other.m_composition)
        m_composition.push_back(c ? std::make_unique<colBludo>(*c) : nullptr);
}

MenuModel &MenuModel::operator=(const MenuModel &other)
{
    if (this != &other) {
        MenuModel copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void MenuModel::reset(const QStringList &variants)
{
    MenuNames = variants;
    setRationCount(int(variants.size()));
    resetComposition();
}

colRation &MenuModel::Rations(int variant)
{
    if (variant < 1 || variant > rationCount())
        throw CollectionError(
            QStringLiteral("Нет варианта меню с номером %1 (вариантов: %2)").arg(variant).arg(rationCount()));
    return *m_rations[size_t(variant - 1)];
}

// Casting const away is harmless here, as the other overload only checks the number and looks the
// ration up.
const colRation &MenuModel::Rations(int variant) const { return const_cast<MenuModel *>(this)->Rations(variant); }

void MenuModel::setRationCount(int count)
{
    // Existing rations are discarded even when the count stays the same, which ends references to
    // them.
    m_rations.clear();
    for (int i = 0; i < count; ++i)
        m_rations.push_back(std::make_unique<colRation>());
}

void MenuModel::checkComposition(int n) const
{
    if (n < 1 || n > compositionCount())
        throw CollectionError(QStringLiteral("Нет блюда с номером %1 (блюд: %2)").arg(n).arg(compositionCount()));
}

colBludo &MenuModel::Composition(int n)
{
    checkComposition(n);
    auto &slot = m_composition[size_t(n - 1)];
    if (!slot)
        slot = std::make_unique<colBludo>();
    return *slot;
}

bool MenuModel::compositionCreated(int n) const
{
    return n >= 1 && n <= compositionCount() && m_composition[size_t(n - 1)] != nullptr;
}

int MenuModel::appendComposition()
{
    m_composition.push_back(std::make_unique<colBludo>());
    return compositionCount();
}

// Growing adds null slots and shrinking drops the last ones; a negative size counts as 0.
void MenuModel::resizeComposition(int size) { m_composition.resize(size_t(std::max(size, 0))); }

void MenuModel::removeComposition(int n)
{
    checkComposition(n);
    // Slots after n move down by one, but dish identifiers stored in the rations are not touched
    // here; the caller has to lower them.
    m_composition.erase(m_composition.begin() + (n - 1));
}

void MenuModel::resetComposition()
{
    m_composition.clear();
    m_composition.push_back(std::make_unique<colBludo>());
}

bool MenuModel::compositionIsSingleEmpty() const
{
    return m_composition.size() == 1 && (!m_composition.front() || m_composition.front()->isEmpty());
}

double MenuModel::Dish_Cost(int n)
{
    // Identifiers come from entry texts; one that names no slot has no lines and so costs nothing.
    if (n < 1 || n > compositionCount())
        return 0;
    double sum = 0;
    // Composition fills a null slot on access, so asking for the cost makes compositionCreated
    // true for n. Lines with En 1.5 and 2 give 3.5.
    for (const clsBludo &line : Composition(n))
        sum += line.clsProds().En();
    return sum;
}

} // namespace model
