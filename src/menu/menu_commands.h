#pragma once
// The commands of the menu tree that the costing and export code carries out. That code builds on the menu
// library, so the menu window cannot call it directly: whoever creates the window fills these in. A command
// left empty does nothing.
#include "menu/menu_tree_model.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;

namespace startup {
class AppContext;
}

namespace menu {

// The two technological cards of a dish: the technical-technological card and the shorter technological card.
enum class TechCard { Ttk, Tk };

struct MenuCommands {
    // "&Excel" under "&Экспорт меню": the menu exported for the window's date and point of sale.
    std::function<void(startup::AppContext &, const QDate &menuDate, const QString &pointOfSale)> exportMenu;
    // "&Excel" under "&Экспорт калькуляции": the costing card of the selected dish (dishId), or the cards of
    // every dish of the selected variant (dishId 0).
    std::function<void(startup::AppContext &, int variant, int dishId, const QDate &menuDate)> costingOfSelection;
    // "&Excel" under "Экспорт &всей калькуляции": the cards of every dish of the menu.
    std::function<void(startup::AppContext &, const QDate &menuDate)> costingOfAll;
    // "Корректировка цены", double click and Enter on a dish of the tree: true when the dish's markup changed,
    // so that the tree is rebuilt and the dish selected again.
    std::function<bool(startup::AppContext &, int variant, int dishId)> correctPrice;
    // "Требование на продукты…": the product requirement of variant `variant` (0: the whole menu) for the
    // window's date and point of sale.
    std::function<void(startup::AppContext &, QWidget *parent, int variant, const QDate &menuDate,
                       const QString &pointOfSale)>
        requirement;
    // "Переоценка по текущим ценам…": true when the user took today's prices over into the model, so that the
    // tree is rebuilt and the menu counts as changed.
    std::function<bool(startup::AppContext &, QWidget *parent, qint32 pointOfSaleId, const QDate &menuDate,
                       const QString &pointOfSale)>
        recost;
    // "&Excel" under «Экспорт ТТК» and «Экспорт ТК»: the card of the selected dish, or of every dish of the selected
    // variant; nothing selected: of every dish of the menu.
    std::function<void(startup::AppContext &, TechCard card, const std::optional<MenuTreeModel::Place> &selected,
                       const QDate &menuDate)>
        techCards;
    // The «PDF» entry beside each «Excel» of the export submenus: runs that export command and prints what it
    // wrote to PDF beside it.
    std::function<void(startup::AppContext &, const std::function<void()> &exportCommand)> asPdf;
};

} // namespace menu
