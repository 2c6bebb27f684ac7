#pragma once
// The product requirement: what the storeroom issues for a number of portions of some dishes of the menu.
// Every product's total gross quantity in the unit it is bought in, its unit price and sum, and the same
// figures per dish. The figures come from the menu model's line costs, so they agree with the costing
// cards; the product base gives only each product's purchase unit. No widgets here.
#include "costing/workbook_helpers.h"

#include <QDate>
#include <QString>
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

// A dish of the menu as the requirement and the re-costing list it.
struct MenuDish {
    int variant = 0; // variant number, 1-based
    int dishId = 0;  // the dish identifier: its product lines in the menu
    QString name;
    QString output;
    double extraMarkup = 0; // in percent
};

// The dishes of variant v in ration order; v = 0: every variant in order. Entries whose identifier names no
// product lines are left out.
std::vector<MenuDish> menuDishes(const model::MenuModel &menu, int variant = 0);

// The portions of a costing card: the card states its figures for 100 portions.
constexpr int kDefaultPortions = 100;
// A number of portions larger than any kitchen cooks; larger entries are refused.
constexpr int kMaxPortions = 1000000;

// A whole number of portions >= 0 typed by the user ("250"); empty when the text is anything else
// ("abc", "-1", "1,5", "").
std::optional<int> parsePortions(const QString &text);
// "Количество порций должно быть целым числом от 0 до 1000000: "1,5"".
QString portionsMessage(const QString &text);

struct DishPortions {
    int dishId = 0;
    int portions = kDefaultPortions;
};

// One product of the first sheet, in the order of its first appearance.
struct RequirementProduct {
    QString code; // the product code as the lines hold it ("17")
    QString name; // full name of its first line
    QString unit; // the purchase unit's name; "г" when the product has none
    double coefficient = 1;
    double quantity = 0; // sum of gross mass * portions * coefficient
    // Line cost / its gross mass / coefficient, weighted by portions; empty when no line of the product has
    // a gross mass.
    std::optional<double> unitPrice;
    double sum = 0; // sum of line cost * portions
};

// One product line of one dish, for the second sheet.
struct RequirementLine {
    QString dish;
    int portions = 0;
    QString code;
    QString product;
    QString unit;
    double quantity = 0;
    double sum = 0;
};

struct ProductRequirement {
    std::vector<RequirementProduct> products;
    std::vector<RequirementLine> lines; // dishes in the order asked, each with its lines in recipe order
    double total = 0;                   // sum of the products' sums
};

// The requirement for the dishes with their portions. A dish identifier without product lines is skipped.
// Reads each product's purchase unit on connection 1 (left current). Throws data::ReportedError or
// data::EngineError when the engine fails, products::BadValueError for a stored value that is not a number.
ProductRequirement productRequirement(startup::AppContext &ctx, const model::MenuModel &menu,
                                      const std::vector<DishPortions> &dishes);

// What the header of the workbook states.
struct RequirementHeader {
    QDate date;
    QString pointOfSale;
    QString variant; // the variant's name, or kWholeMenu
};
inline const QString kWholeMenu = QStringLiteral("Всё меню");

// "Требование Основное меню 22.12.2026": what the workbook's file is named after.
QString requirementName(const RequirementHeader &header);

// Where the requirement template puts things (data/templates/treb).
namespace requirementLayout {
constexpr int kDateRow = 2, kPointOfSaleRow = 3, kVariantRow = 4, kValueColumn = 2;
constexpr int kHeadingRow = 6; // the column titles; the first product stands on the next row
// First sheet: code, name, unit, quantity, unit price, sum.
constexpr int kCode = 1, kName = 2, kUnit = 3, kQuantity = 4, kPrice = 5, kSum = 6;
// Second sheet: dish, portions, code, product, unit, quantity, sum.
constexpr int kDish = 1, kPortions = 2, kLineCode = 3, kProduct = 4, kLineUnit = 5, kLineQuantity = 6, kLineSum = 7;
inline const QString kTotal = QStringLiteral("Итого");
} // namespace requirementLayout

// Fills a workbook opened from the requirement template: the header on both sheets, one row per product and a
// total row on the first, one row per dish line and a total row on the second. Throws XlsxError when the
// engine fails (a template without a second sheet, for one).
void writeRequirementWorkbook(platform::xlsx::Workbook &workbook, const RequirementHeader &header,
                              const ProductRequirement &requirement);

// The whole command: template "treb" from the templates folder, the workbook written to the output folder
// through the spreadsheet stand-in (started when the context has none). Every failure is a problem of the
// result; a missing template is reported as "Нет шаблона требования" naming the file.
WrittenWorkbook exportRequirement(startup::AppContext &ctx, const RequirementHeader &header,
                                  const ProductRequirement &requirement);

} // namespace costing
