#pragma once
// The technological cards of a dish written from their templates: the technical-technological card
// (template "ttk", cell map in section Documents\TTK) and the shorter technological card (template "tk",
// section Documents\TK), with the recipe for one and for N portions, the dish's texts and its nutrition.
// The sections of a card follow one another from the row lFSTr, so a long recipe or text pushes the rest
// down. An empty text leaves an empty line to be filled by hand.
#include "costing/costing_figures.h"
#include "costing/workbook_helpers.h"
#include "menu/menu_tree_model.h"
#include "platform/xlsx/cell_ref.h"
#include "platform/xlsx/template_cache.h"
#include "recipes/dish_texts.h"
#include "startup/problem.h"
#include "techcards/dish_nutrition.h"

#include <optional>

#include <QDate>
#include <QSet>
#include <QString>
#include <vector>

namespace platform::xlsx {
class Workbook;
}

namespace startup {
class AppContext;
class SettingsStore;
} // namespace startup

namespace techcards {

enum class CardKind { Ttk, Tk };

struct CardLayout {
    platform::xlsx::CellRef sOrg{2, 4};       // D2
    platform::xlsx::CellRef sDirector{3, 4};  // D3
    platform::xlsx::CellRef sDate{4, 4};      // D4
    platform::xlsx::CellRef sTitleCard{6, 1}; // A6
    platform::xlsx::CellRef sNameCard{7, 1};  // A7
    int lFSTr = 9;
    int lName = 1;   // A
    int lBrutto = 2; // B: gross, then net, gross and net for N portions
    int portions = 10;
    QString sTitle, Director, Signature;
    QString RawQuality, PhysChem, Micro; // the technical-technological card only
    QString Name_Org, Name_Pop;          // section "User"
};

struct CardLayoutReading {
    CardLayout layout;
    QList<costing::SettingProblem> problems; // a value that cannot be used: its default is
};
CardLayoutReading readCardLayout(const startup::SettingsStore &settings, CardKind kind);

struct CardLine {
    QString name;
    double brutto = 0; // grams for one portion
    double netto = 0;
};

// Everything a card shows.
struct CardFigures {
    QString dishName;
    QString dishCode; // the card's number; empty leaves it to be written by hand
    QDate date;
    QString output; // the output text of one portion, "150/50"
    std::vector<CardLine> lines;
    recipes::DishTexts texts;
    DishNutrition nutrition;
};

// The output for n portions, part by part: "150/50" and 10 give "1500/500"; empty when a part is not a number.
QString outputForPortions(const QString &output, int portions);

void writeTechCard(platform::xlsx::Workbook &workbook, CardKind kind, const CardFigures &figures,
                   const CardLayout &layout);

// "ТТК Борщ 22.12.2026", "ТК Борщ 22.12.2026": what the card's file is named after.
QString techCardName(CardKind kind, const CardFigures &figures);

// One command: the problems it met, in order (a setting that cannot be used once per command); the template
// is read once. Nothing here shows a box: the windows and the batch commands show the problems.
class TechCardRun {
public:
    TechCardRun(startup::AppContext &ctx, CardKind kind) : ctx(ctx), kind(kind) {}
    startup::AppContext &ctx;
    CardKind kind;
    int cardsWritten = 0;
    startup::Problems problems;
    platform::xlsx::TemplateCache templates;
    // The products' nutrition, read once for the command's cards.
    std::optional<QHash<int, Nutrition>> nutrition;
    // A setting the cards are made without (its default is used): a warning, once per setting.
    void report(const costing::SettingProblem &problem);
    costing::WrittenWorkbooks result() const { return {cardsWritten, problems}; }

private:
    QSet<QString> m_reported;
};

// The figures of the dish at a composition slot of the menu model (its texts read from its base); the
// dish's own losses, kept with its texts, take the place of the defaults `losses`.
CardFigures cardFigures(startup::AppContext &ctx, int composition, const QDate &date, const QString &dishCode,
                        const CookingLosses &losses, const QHash<int, Nutrition> &values);

// Makes one card and hands it to the spreadsheet stand-in, which writes it to the output folder without
// overwriting any file. Every failure is a problem of the run and ends only this card.
bool previewTechCard(TechCardRun &run, int composition, const QDate &date, const QString &dishCode);

// The commands «Экспорт ТТК» and «Экспорт ТК»: the card of dish `dishId` of variant `variant` ("Рецептура не
// обнаружена в массиве!" when the variant holds no such dish), or with dishId 0 the cards of every dish of
// the variant in its order. Returns the number of cards written and the problems met.
costing::WrittenWorkbooks exportTechCards(startup::AppContext &ctx, CardKind kind, int variant, int dishId,
                                          const QDate &menuDate);
// The cards of every dish of the menu, variants in order; a menu without dishes: "В меню нет блюд".
costing::WrittenWorkbooks exportAllTechCards(startup::AppContext &ctx, CardKind kind, const QDate &menuDate);
// The cards of the node selected in the menu tree: a dish, every dish of a variant; a group: "Просмотр
// группы недоступен"; nothing selected: the whole menu. A menu without dishes: "В меню нет блюд", whatever the
// selection.
costing::WrittenWorkbooks exportTechCardsOfSelection(startup::AppContext &ctx, CardKind kind,
                                                     const std::optional<menu::MenuTreeModel::Place> &selected,
                                                     const QDate &menuDate);

} // namespace techcards
