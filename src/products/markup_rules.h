#pragma once
// The markup rules of the product window: one rule per point of sale for the current product, with its
// markup and the sale price it gives over the base price of the price row selected in the price list.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <optional>

namespace startup {
class AppContext;
}

namespace products {

// Columns of the markup grid, from 0.
namespace ruleColumn {
constexpr int Point = 0, Markup = 1, Price = 2;
}

// The base of the sale prices: productPrice with the selected price row's supplier, the own markup and
// the global markup, no point of sale and no unit coefficient.
double markupBase(startup::AppContext &ctx, qint32 supplierCode, qint32 code);
// base x (100 + markup) / 100, or the base when the rule has no markup.
double salePrice(double base, std::optional<double> markup);
// The markup that makes the base into the price: (P - B) / B x 100; nullopt for a base of 0.
std::optional<double> markupForPrice(double price, double base);

// A markup rule as stored, with the name of its point of sale.
struct MarkupRule {
    QVariant id;                  // ID; null for a row added in the grid and not stored yet
    qint32 point = 0;             // ID_Real, the point of sale; 0 for none yet
    QString pointName;            // the point of sale's l1
    std::optional<double> markup; // Nac, nullopt when null
};

// The product's rules whose point of sale exists, in the order they were created. Each is noted as read:
// a write compares the rule with it.
QList<MarkupRule> readMarkupRules(startup::AppContext &ctx, qint32 code);

int pointsOfSaleCount(startup::AppContext &ctx);

// The choice offered when a row's point of sale is edited: the points of sale without a rule for the
// product, in table order, followed by the row's own point of sale (preselected) when it is found.
struct PointChoice {
    QStringList names;
    QList<qint32> keys;
    int selected = -1;           // entry to preselect, -1 for none
    bool currentMissing = false; // the row's point of sale does not exist any more
};
// The choice for a row whose point of sale is rowPoint (0 for none yet); nullopt when every point of sale
// already has a rule (the edit is refused).
std::optional<PointChoice> pointChoice(startup::AppContext &ctx, qint32 code, qint32 rowPoint);

// Stores the product's rule of the point of sale rowPoint (a new one when it has none): with a markup,
// its Nac; without one, its point of sale becomes pickedPoint. Its date becomes today's.
void storeMarkupRule(startup::AppContext &ctx, qint32 code, qint32 rowPoint, std::optional<double> markup,
                     qint32 pickedPoint);
// Deletes the product's rule of that point of sale, as it was read.
void deleteMarkupRule(startup::AppContext &ctx, qint32 code, qint32 point);

} // namespace products
