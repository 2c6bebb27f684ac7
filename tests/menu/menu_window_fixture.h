/*
 * Puts a real menu window on top of a test context, with command callbacks that mostly just write
 * a line to a log, so a test can check what the window asked for and with which arguments. Kitchen
 * holds the context, the log and the callbacks. Window owns a Kitchen and the window built from
 * it, adds one dish straight to the model, rebuilds the tree and selects the dish's node. The
 * recorded callbacks point back to their Kitchen, so it must stay in place while the window can
 * call them.
 */
#pragma once
// The menu window with its costing commands recorded instead of run, and a dish put into the menu by hand.
#include "costing/menu_window_commands.h"
#include "dish_builder.h"
#include "menu/menu_window.h"
#include "menu_data.h"
#include "model/menu_model.h"
#include "tree_nodes.h"

#include <QDate>
#include <QMenu>
#include <memory>

namespace menuwindowfx {

using testing::Node;

inline const QString kRecipes = QStringLiteral("Сборник рецептур");
inline const QString kDiet = QStringLiteral("Диетические блюда");
inline const QDate kToday(2008, 3, 5);

// Adds a dish to variant v of the model by hand; its lines cost the given amounts for one portion.
inline void addDish(model::MenuModel &m, int variant, const QString &name, const QString &base,
                    const QList<double> &costs, double sv = 0)
{
    // Product codes run from 1 in the order of the costs: {30, 10} gives products 1 and 2 costing
    // 30 and 10.
    QList<testing::ProductLine> lines;
    int kod = 1;
    for (double cost : costs) {
        lines.append({kod, QStringLiteral("Продукт %1").arg(kod), QStringLiteral("П%1").arg(kod), 100, 90, cost});
        ++kod;
    }
    testing::addDish(m, variant, {name, base, QStringLiteral("250"), sv, QString()}, lines);
}

struct Kitchen : testing::MenuData {
    QStringList log; // what the costing commands were asked to do
    // When true, the recorded recost also doubles the line costs and returns true; when false it
    // logs and returns false.
    bool recostTakesOver = false;
    Kitchen()
    {
        // Insertion order fixes the identifiers: Столовая gets 1, Кафе 2.
        pointOfSale(QStringLiteral("Столовая"));
        pointOfSale(QStringLiteral("Кафе"));
        ctx.today = [] { return kToday; };
    }
    menu::MenuCommands recording()
    {
        menu::MenuCommands c;
        c.exportMenu = [this](startup::AppContext &, const QDate &date, const QString &) {
            log << QStringLiteral("export ") + date.toString(QStringLiteral("dd.MM.yyyy"));
        };
        c.costingOfSelection = [this](startup::AppContext &, int variant, int dish, const QDate &date) {
            log << QStringLiteral("calc %1 %2 %3")
                       .arg(variant)
                       .arg(dish)
                       .arg(date.toString(QStringLiteral("dd.MM.yyyy")));
        };
        c.costingOfAll = [this](startup::AppContext &, const QDate &date) {
            log << QStringLiteral("all ") + date.toString(QStringLiteral("dd.MM.yyyy"));
        };
        // False is what pricing() answers when the result is not Changed, so the recorded command
        // reports an untouched price.
        c.correctPrice = [this](startup::AppContext &, int variant, int dish) {
            log << QStringLiteral("price %1 %2").arg(variant).arg(dish);
            return false;
        };
        c.requirement = [this](startup::AppContext &, QWidget *, int variant, const QDate &date, const QString &pos) {
            log << QStringLiteral("treb %1 %2 %3").arg(variant).arg(date.toString(QStringLiteral("dd.MM.yyyy")), pos);
        };
        c.recost = [this](startup::AppContext &ctx, QWidget *, qint32 kodReal, const QDate &date, const QString &pos) {
            log << QStringLiteral("recost %1 %2 %3").arg(kodReal).arg(date.toString(QStringLiteral("dd.MM.yyyy")), pos);
            // Logged before this check, so a declined recost leaves its entry too.
            if (!recostTakesOver)
                return false;
            // Today's prices doubled every line.
            for (int id = 1; id <= ctx.menu.dishCount(); ++id)
                for (model::DishLine &line : ctx.menu.editableLines(id))
                    line.cost *= 2;
            return true;
        };
        return c;
    }
    // The price correction as the program wires it.
    static menu::MenuCommands pricing()
    {
        menu::MenuCommands c;
        c.correctPrice = [](startup::AppContext &ctx, int variant, int dish) {
            return costing::correctPrice(ctx, variant, dish) == costing::CorrectionResult::Changed;
        };
        return c;
    }
    int storedRows()
    {
        // The connection has to be selected before the query, and it stays selected after the
        // call.
        ctx.registry.select(QStringLiteral("1"));
        ctx.registry.query(QStringLiteral("SELECT ID FROM Menu"));
        return ctx.registry.recordCount();
    }
};

// A window with the dish Борщ (cost 30 + 10) in variant 1, its nodes expanded and shown.
struct Window {
    // Declared before w so that it is destroyed after it: the window was built with k.ctx and with
    // callbacks into k.
    Kitchen k;
    std::unique_ptr<menu::MenuWindow> w;
    menu::TreeView *trvMenu = nullptr;

    explicit Window(bool recording = true)
    {
        // Without recording only correctPrice is set; the other commands stay as MenuCommands
        // leaves them.
        w = std::make_unique<menu::MenuWindow>(k.ctx, recording ? k.recording() : Kitchen::pricing());
        w->resize(900, 600);
        w->show();
        trvMenu = w->menuTree();
        addDish(k.ctx.menu, 1, QStringLiteral("Борщ"), kDiet, {30, 10});
        // The dish went into the model past the window, so its nodes can be found only after a
        // rebuild.
        w->rebuildMenuTree();
        variant(1).setExpanded(true);
        group().setExpanded(true);
        testing::select(trvMenu, dish());
    }
    Node variant(int v) const { return testing::variantNode(trvMenu, v); }
    Node dish() const { return testing::dishNode(trvMenu, 1, 1); }
    Node group() const { return testing::groupNode(trvMenu, 1, 1); }
    Node selected() const { return testing::selectedNode(trvMenu); }
    QMenu *popup() const { return w->popupMenu(); }
    QPoint centre(const Node &n) const { return n.centre(); }
    void closePopup() const { popup()->hide(); }
};

} // namespace menuwindowfx
