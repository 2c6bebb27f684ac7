#pragma once
// The costing card: its figures written into a workbook made from the costing template, at the cells the
// card settings of section "Calc" name, and the costing commands of the menu tree that make the cards.
#include "costing/costing_figures.h"
#include "costing/workbook_helpers.h"
#include "platform/settings_keys.h"
#include "platform/xlsx/cell_ref.h"
#include "platform/xlsx/template_cache.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

namespace platform::xlsx {
class Workbook;
}

namespace startup {
class AppContext;
class SettingsStore;
} // namespace startup

namespace costing {

// Where the card's figures go and the texts of its closing rows; every field has the default of its key.
struct CardLayout {
    // Cells (sNameOrg, sNamePOP, sNameCard, sTitleCard, sDay, sMonth, sYear, sRask).
    platform::xlsx::CellRef organisationCell{1, 4};  // D1
    platform::xlsx::CellRef establishmentCell{2, 4}; // D2
    platform::xlsx::CellRef dishNameCell{4, 6};      // F4
    platform::xlsx::CellRef titleCell{3, 1};         // A3
    platform::xlsx::CellRef dayCell{5, 3};           // C5
    platform::xlsx::CellRef monthCell{5, 5};         // E5
    platform::xlsx::CellRef yearCell{5, 8};          // H5
    platform::xlsx::CellRef dishCodeCell{4, 13};     // M4
    QString title = platform::settings::defaultText(platform::settings::Calc_sTitle);
    // Columns of the line table and the row above its first line (lNum, lName, lNorm, lPrice, lSumm, lFSTr).
    int numberColumn = platform::settings::defaultInt(platform::settings::Calc_lNum);
    int nameColumn = platform::settings::defaultInt(platform::settings::Calc_lName);
    int normColumn = platform::settings::defaultInt(platform::settings::Calc_lNorm);
    int priceColumn = 10;                                                          // J
    int sumColumn = 12;                                                            // L
    int firstRow = platform::settings::defaultInt(platform::settings::Calc_lFSTr); // line i stands on row firstRow + i

    // The closing rows' labels and the signature titles (summ100bl, Nac, sale1bl, out, ZavTit, EconTit, DirTit).
    QString total100Label = platform::settings::defaultText(platform::settings::Calc_summ100bl);
    QString markupLabel = platform::settings::defaultText(platform::settings::Calc_Nac);
    QString salePriceLabel = platform::settings::defaultText(platform::settings::Calc_sale1bl);
    QString outputLabel = platform::settings::defaultText(platform::settings::Calc_out);
    QString managerTitle = platform::settings::defaultText(platform::settings::Calc_ZavTit);
    QString economistTitle = platform::settings::defaultText(platform::settings::Calc_EconTit);
    QString directorTitle = platform::settings::defaultText(platform::settings::Calc_DirTit);

    // Section "User" (Name_Org, Name_Pop); empty leaves the template's cell as it is.
    QString organisation;
    QString establishment;
};

struct CardLayoutReading {
    CardLayout layout;
    QList<SettingProblem> problems; // a reference or column that cannot be used: its default is
};

// Reads the card settings anew (sections "Calc" and "User").
CardLayoutReading readCardLayout(const startup::SettingsStore &settings);

// Writes the card into a workbook opened from the costing template. Cells whose figure is not a finite
// number are left empty. Throws XlsxError only when the engine fails.
void writeCostingCard(platform::xlsx::Workbook &workbook, const CostingFigures &figures, const CardLayout &layout);

// "Калькуляция Борщ 22.12.2026": what the card's file is named after.
QString cardName(const CostingFigures &figures);

// One costing command: the problems it met, in order, a setting that cannot be used once per command, not
// once per card.
class CostingRun {
public:
    explicit CostingRun(startup::AppContext &ctx) : ctx(ctx) {}
    startup::AppContext &ctx;
    // A setting the cards are made without (its default is used): a warning, once per setting.
    void report(const SettingProblem &problem);
    int cardsWritten = 0;
    startup::Problems problems;
    // The costing template is read once per command; every card starts from a copy of it.
    platform::xlsx::TemplateCache templates;
    // What the command gives back.
    WrittenWorkbooks result() const { return {cardsWritten, problems}; }

private:
    QSet<QString> m_reported;
};

// Makes one card of the dish `dishId` (template, figures, workbook) and hands it to the spreadsheet stand-in,
// which writes it to the output folder. Every failure is a problem of the run and ends only this card.
// Returns whether the card was written.
bool exportCostingCard(CostingRun &run, int dishId, const QDate &date, double extraMarkup, const QString &dishCode);
// The same as a command of its own.
WrittenWorkbooks exportCostingCard(startup::AppContext &ctx, int dishId, const QDate &date, double extraMarkup,
                                   const QString &dishCode);

// The cards of the selection in the menu tree: the card of dish `dishId` of variant `variant` with the entry's
// dish code ("Рецептура не обнаружена в массиве!" when the variant holds no such dish), or with dishId 0 the
// cards of every dish of the variant in its order.
WrittenWorkbooks exportCostingCards(startup::AppContext &ctx, int variant, int dishId, const QDate &menuDate);
// One card for every dish of the menu, the variants in order and each variant's dishes in its order (the order
// the menu tree lists them in), all without the dish code.
WrittenWorkbooks exportAllCostingCards(startup::AppContext &ctx, const QDate &menuDate);

// The command "&Excel" under "&Экспорт калькуляции" as the menu window and the batch commands run it:
// exportCostingCards with its problems shown through the context's dialogs. Returns the number of cards written.
int writeCostingCards(startup::AppContext &ctx, int variant, int dishId, const QDate &menuDate);

// The command "&Excel" under "Экспорт &всей калькуляции" as the menu window and the batch commands run it:
// exportAllCostingCards with its problems shown through the context's dialogs. Returns the number of cards
// written.
int writeAllCostingCards(startup::AppContext &ctx, const QDate &menuDate);

} // namespace costing
