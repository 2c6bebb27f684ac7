#pragma once
// Dishes put into the menu being composed by hand, the way adding them from a dish base does: the dish's
// product lines and its entry in a variant, under the next dish identifier.
#include "model/menu_model.h"

#include <QList>
#include <QString>

namespace testing {

// One product line of a dish.
struct ProductLine {
    qint32 code = 0; // the product's code; 0 when the test needs none
    QString fullName;
    QString shortName;
    double gross = 0; // gross mass for one portion
    double net = 0;   // net mass for one portion
    double cost = 0;  // the line's cost for one portion
};

// The dish's entry in the menu.
struct MenuDish {
    QString name;
    QString base; // the dish base's name, kept on every line
    QString out = QStringLiteral("250");
    double extraMarkup = 0; // the sale price corrected by hand; 0: none
    QString code;           // the dish code
};

// Adds the dish to the variant (1-based) with its lines; returns its identifier.
inline int addDish(model::MenuModel &m, int variant, const MenuDish &dish, const QList<ProductLine> &lines)
{
    QList<model::DishLine> dishLines;
    for (const ProductLine &l : lines) {
        model::DishLine line;
        line.productCode = l.code;
        line.fullName = l.fullName;
        line.shortName = l.shortName;
        line.gross = l.gross;
        line.net = l.net;
        line.dishName = dish.name;
        line.output = dish.out;
        line.baseName = dish.base;
        line.cost = l.cost;
        dishLines.append(line);
    }
    model::DishEntry entry;
    entry.name = dish.name;
    entry.output = dish.out;
    entry.code = dish.code;
    entry.extraMarkup = dish.extraMarkup;
    return m.addDish(variant, entry, dishLines);
}

} // namespace testing
