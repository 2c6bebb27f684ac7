#pragma once
// Dishes put into the menu being composed by hand, the way adding them from a dish base does: a
// composition slot holding the dish's product lines and an entry in a variant's list naming that slot.
#include "model/menu_model.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace testing {

// One product line of a dish.
struct DishLine {
    QVariant kod; // the product's code; null when the test needs none
    QString fullName;
    QString shortName;
    double brutto = 0; // gross weight for one portion
    double netto = 0;  // net weight for one portion
    double en = 0;     // the line's cost for one portion
};

// The dish's entry in the menu.
struct MenuDish {
    QString name;
    QString base; // the dish base's name, kept on every line
    QString out = QStringLiteral("250");
    double sv = 0; // the sale price corrected by hand; 0: none
    QString code;  // the price code (ID_Price)
};

// Adds the dish to the variant (1-based) with its lines; returns its composition slot.
inline int addDish(model::MenuModel &m, int variant, const MenuDish &dish, const QList<DishLine> &lines)
{
    const int id = m.compositionIsSingleEmpty() ? 1 : m.appendComposition();
    model::colBludo &composition = m.Composition(id);
    for (const DishLine &l : lines) {
        model::clsProds &p = composition.Add().clsProds();
        p.setKod(l.kod);
        p.setFullName(l.fullName);
        p.setShortName(l.shortName);
        p.setBrutto(l.brutto);
        p.setNetto(l.netto);
        p.setNameND(dish.name);
        p.setout(dish.out);
        p.setID(dish.base);
        p.setEn(l.en);
    }
    model::clsProds &entry = m.Rations(variant).colBludo().Add().clsProds();
    entry.setFullName(dish.name);
    entry.setShortName(dish.name);
    entry.setout(dish.out);
    entry.setID(QString::number(id));
    entry.setID_Price(dish.code);
    entry.setSV(dish.sv);
    return id;
}

} // namespace testing
