#pragma once
// The in-memory menu: variant names, one ration per variant and the composition of every dish.
#include "model/collections.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace model {

class MenuModel {
public:
    MenuModel();
    MenuModel(const MenuModel &other);
    MenuModel &operator=(const MenuModel &other);
    MenuModel(MenuModel &&) noexcept = default;
    MenuModel &operator=(MenuModel &&) noexcept = default;

    // Variant v (1-based) is MenuNames[v - 1].
    QStringList MenuNames;

    // MenuNames becomes a copy of the variants, Rations as many empty rations, Composition one empty slot.
    void reset(const QStringList &variants);

    // Rations: one per variant, 1-based. A bad number throws CollectionError.
    int rationCount() const { return int(m_rations.size()); }
    colRation &Rations(int variant);
    const colRation &Rations(int variant) const;
    // Drops every ration and makes count empty ones.
    void setRationCount(int count);

    // Composition: the product lines of dish n, 1-based. A slot that holds no list yet gets an empty one
    // on read. A number outside 1 .. compositionCount() throws CollectionError.
    int compositionCount() const { return int(m_composition.size()); }
    colBludo &Composition(int n);
    // Whether slot n holds a list (false for a slot never read and for n out of range).
    bool compositionCreated(int n) const;
    // Appends an empty list and returns its number (the new size).
    int appendComposition();
    // Resizes the array; new slots hold no list, slots above the new size are dropped.
    void resizeComposition(int size);
    // Removes slot n; later dishes move down by one.
    void removeComposition(int n);
    // Composition becomes a single empty slot (as start-up and clearing leave it).
    void resetComposition();
    // True when Composition is one slot without product lines: the next dish takes identifier 1.
    bool compositionIsSingleEmpty() const;

    // The cost of one portion of dish n: the sum of En over its product lines; 0 when n is not a slot.
    double Dish_Cost(int n);
    // The sale price of one portion for an extra markup sv in percent.
    static double salePrice(double sv, double cost) { return (sv + 100.0) * cost / 100.0; }

private:
    void checkComposition(int n) const;

    std::vector<std::unique_ptr<colRation>> m_rations;
    std::vector<std::unique_ptr<colBludo>> m_composition; // null: not created yet
};

} // namespace model
