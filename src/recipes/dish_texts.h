#pragma once
// The texts a dish's technological card needs besides its recipe, for a dish of any base (collections
// included, which stay read only): kept in the side table Dish_Texts of the dish-base file, one row per
// base table and dish name. No widgets here.
#include <QString>
#include <optional>

namespace startup {
class AppContext;
}

namespace recipes {

// The dish's own losses of nutrients on cooking, in percent; an empty one is the settings' default. A value
// that is not a number (as the window reads a bad entry) is kept as NaN so that storing it is refused.
struct DishLosses {
    std::optional<double> protein;
    std::optional<double> fat;
    std::optional<double> carbohydrates;
    bool isEmpty() const { return !protein && !fat && !carbohydrates; }
    bool operator==(const DishLosses &) const = default;
};

// What is wrong with the losses, in the user's words; empty when they can be stored (each from 0 up to
// below 100 %).
QString lossesError(const DishLosses &losses);

struct DishTexts {
    QString technology;  // Technology: technology of preparation
    QString serving;     // Serving: serving and presentation
    QString storage;     // Storage: storage conditions and shelf life
    QString quality;     // Quality: appearance, colour, taste, smell
    DishLosses losses{}; // LossProtein, LossFat, LossCarbohydrates
    bool isEmpty() const;
    bool operator==(const DishTexts &) const = default;
};

// The texts of a dish; all empty when it has none (or the file has no table for them yet). They are
// noted as read, so that storing them later tells when another workstation changed them since.
DishTexts readTexts(startup::AppContext &ctx, const QString &table, const QString &dishName);

// Stores the texts of a dish in one transaction; texts all empty remove its row. Losses that lossesError
// refuses throw RecipeError. When another workstation changed them since readTexts, data::EngineError
// kRowChanged is thrown and nothing written. A table made before the losses gets their columns.
void storeTexts(startup::AppContext &ctx, const QString &table, const QString &dishName, const DishTexts &texts);

// For the dish writes, inside their write transaction on connection 3 (a file without the table has no
// texts to move or remove).
void moveTexts(startup::AppContext &ctx, const QString &table, const QString &from, const QString &to);
void removeTexts(startup::AppContext &ctx, const QString &table, const QString &dishName);
// Reads a dish's texts without noting them.
DishTexts textsOf(startup::AppContext &ctx, const QString &table, const QString &dishName);
// Writes a dish's texts in place of any it has (the table must exist, see ensureSideTable).
void writeTexts(startup::AppContext &ctx, const QString &table, const QString &dishName, const DishTexts &texts);

} // namespace recipes
