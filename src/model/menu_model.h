#pragma once
// The menu being composed: its variants, the dishes of each variant and the product lines of every dish.
// A dish's identifier runs from 1 over all variants together and names its product lines; removing a dish
// closes the identifiers up, so they are always 1 .. dishCount(). Variants are numbered from 1 in their
// order. Plain values, no database and no widgets: adding a dish (menu/add_dish) and loading a stored menu
// (menu/menu_storage) fill it, the menu tree shows it, costing and export read it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <stdexcept>

namespace model {

// One product of a dish, as it entered the menu: masses scaled to the dish's output and the cost of one
// portion priced then (or as a stored menu holds them).
struct DishLine {
    qint32 productCode = 0; // Код of the products table
    QString shortName;      // Имя
    QString fullName;       // Имя2
    double gross = 0;       // gross mass for one portion (for a seasonal product the month's)
    double net = 0;         // net mass for one portion
    double cost = 0;        // the line's cost for one portion: price × gross mass
    QString dishName;       // the dish the line belongs to
    QString output;         // the dish's output as text, as its entry holds it
    QString baseName;       // display name of the dish base the dish came from
};

// One dish of a variant.
struct DishEntry {
    int id = 0;             // the dish identifier: its product lines are MenuModel::lines(id)
    QString name;           // the dish name
    QString output;         // the output of one portion as decimal text
    QString code;           // the dish code (its number in its collection of recipes); empty when none
    double extraMarkup = 0; // percent on top of the cost of its products; 0: none
};

struct MenuVariant {
    QString name;
    QList<DishEntry> dishes; // in the order they were added or loaded
};

// A variant or dish number the menu does not have. The menu is unchanged when it is thrown.
class ModelError : public std::runtime_error {
public:
    explicit ModelError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class MenuModel {
public:
    // The variants named, none with a dish.
    void reset(const QStringList &variantNames);

    int variantCount() const { return int(m_variants.size()); }
    const QList<MenuVariant> &variants() const { return m_variants; }
    // Variant `number` from 1; a number outside 1 .. variantCount() throws ModelError.
    MenuVariant &variant(int number);
    const MenuVariant &variant(int number) const;
    QStringList variantNames() const;
    // The name of variant `number`; empty outside the variants.
    QString variantName(int number) const;
    // The first variant whose name equals `name` without regard to letter case; -1 when none.
    int variantNumber(const QString &name) const;

    // Dishes over all variants: identifiers 1 .. dishCount().
    int dishCount() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The product lines of dish `id` in recipe order; empty for an identifier the menu does not have.
    const QList<DishLine> &lines(int id) const;
    // The same to change them; an identifier outside 1 .. dishCount() throws ModelError.
    QList<DishLine> &editableLines(int id);
    // The dish `id` of variant `variant`; nullptr when that variant holds no such dish.
    DishEntry *dish(int variant, int id);
    const DishEntry *dish(int variant, int id) const;

    // Appends the dish with its lines to the variant and returns its identifier (dishCount() + 1); the
    // entry's own id is set to it. A variant the menu does not have throws ModelError, nothing added.
    int addDish(int variant, DishEntry entry, QList<DishLine> lines);
    // Removes dish `id` from the variant and its lines; every later identifier moves down by one.
    // False when the variant holds no such dish (nothing changes).
    bool removeDish(int variant, int id);

    // The cost of one portion of dish `id`: the sum of its lines' costs; 0 for an identifier the menu does
    // not have.
    double dishCost(int id) const;
    // The sale price of one portion: the cost raised by the extra markup.
    double salePrice(const DishEntry &dish) const { return salePrice(dish.extraMarkup, dishCost(dish.id)); }
    static double salePrice(double extraMarkup, double cost) { return (extraMarkup + 100.0) * cost / 100.0; }

private:
    QList<MenuVariant> m_variants;
    QList<QList<DishLine>> m_lines; // dish id n at n - 1
};

} // namespace model
