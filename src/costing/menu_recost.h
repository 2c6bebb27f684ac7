#pragma once
// Re-costing: what the dishes of the menu cost at today's prices. Every product line is priced again exactly
// as adding the dish now would price it (the product's single price row with its own markup, the point of
// sale's markup rule, the unit coefficient and the global markup, times the line's gross mass); the dish's
// extra markup is kept. Nothing changes in the model until the new costs are applied, and
// nothing is written to the menu table. No widgets here.
#include "costing/product_requirement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace model {
class MenuModel;
}

namespace platform::xlsx {
class Workbook;
}

namespace startup {
class AppContext;
}

namespace costing {

struct RecostLine {
    QString code;
    QString product;
    double oldCost = 0; // En, one portion
    double newCost = 0; // today's price * gross mass; 0 when the product has no price now
    // Whether the product has a price now: exactly one price row, and that row holds a price.
    bool priced = false;
};

struct RecostDish {
    MenuDish dish;
    QString variantName;
    double oldCost = 0; // one portion, the sum of the lines' costs
    double newCost = 0;
    double oldPrice = 0; // sale price of one portion with the dish's extra markup
    double newPrice = 0;
    double difference = 0;         // newPrice - oldPrice
    std::optional<double> percent; // difference / oldPrice * 100; empty when the old price is 0
    QStringList unpriced;          // products without a price now, each once, in line order
    std::vector<RecostLine> lines; // in recipe order
    // The dish's recipe in its base is no longer what the menu holds: other products or masses, or the
    // dish is gone from its base. The menu keeps the lines it was composed with.
    bool recipeChanged = false;

    bool missingPrices() const { return !unpriced.isEmpty(); }
};

struct MenuRecost {
    qint32 pointOfSale = 0;
    std::vector<RecostDish> dishes; // every dish of the menu: variants in order, each in ration order
    double oldTotal = 0;            // the sale prices of one portion of every dish, added up
    double newTotal = 0;
    double difference = 0;
    std::optional<double> percent;

    bool missingPrices() const;
    // The dishes whose recipe changed since they were added, each name once, in menu order.
    QStringList changedRecipes() const;
};

// Prices every dish of the menu again for the point of sale pointOfSale (its ID; 0 or -1: no point-of-sale
// markup, as the price lookup has it). Each product is looked up once. Each dish's recipe is read again from
// its base and compared with the lines the menu holds (recipeChanged); a base the catalogue no longer names
// cannot be compared and is taken as unchanged. Throws what the price lookup throws
// (data::ReportedError, data::EngineError, startup::SettingTypeError, products::BadValueError).
MenuRecost recostMenu(startup::AppContext &ctx, const model::MenuModel &menu, qint32 pointOfSale);

// Takes the new line costs over into the model: each re-costed dish's lines get their new costs; the masses and
// extra markups stay. A dish whose lines no longer match what was re-costed is left alone. Returns the number
// of dishes changed.
int applyRecost(model::MenuModel &menu, const MenuRecost &recost);

// "+12,50 %": a difference in per cent as the table shows it; empty without a per cent.
QString percentText(const std::optional<double> &percent);
// "Нет цены: Сметана, Лук": the mark of a dish with products that have no price now; empty when all have one.
QString unpricedMark(const RecostDish &dish);

// «Рецептура изменена после добавления в меню: Котлета, Борщ. …»: what the re-costing says of the dishes whose
// recipe changed; empty when none did.
QString changedRecipesNote(const MenuRecost &recost);
// The note of one dish in the table and the workbook: the products without a price and «Рецептура изменена».
QString recostMark(const RecostDish &dish);

// "Переоценка 22.12.2026".
QString recostName(const QDate &date);

// Where the re-costing template puts things (data/templates/pereocenka).
namespace recostLayout {
constexpr int kDateRow = 2, kPointOfSaleRow = 3, kPricesDateRow = 4, kValueColumn = 2;
constexpr int kHeadingRow = 6;
constexpr int kVariant = 1, kDish = 2, kOutput = 3, kOldPrice = 4, kNewPrice = 5, kDifference = 6, kPercent = 7,
              kMark = 8;
inline const QString kTotal = QStringLiteral("Итого по меню");
} // namespace recostLayout

// Fills a workbook opened from the re-costing template: the menu date, point of sale and the date of the
// prices, one row per dish and the menu's total row.
void writeRecostWorkbook(platform::xlsx::Workbook &workbook, const MenuRecost &recost, const QDate &menuDate,
                         const QString &pointOfSale, const QDate &pricesDate);

// The «Excel» command: template "pereocenka" from the templates folder, the workbook written to the output
// folder through the spreadsheet stand-in. Failures are problems of the result.
WrittenWorkbook exportRecost(startup::AppContext &ctx, const MenuRecost &recost, const QDate &menuDate,
                             const QString &pointOfSale);

} // namespace costing
