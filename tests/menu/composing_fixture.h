#pragma once
// The menu window over a small kitchen: two dish bases (the second holds Щи, Борщ and a dish without
// products), three priced products and two points of sale.
#include "window_controls.h"
#include "menu/menu_window.h"
#include "menu_data.h"
#include "tree_nodes.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace composefx {

using testing::control;
using testing::Node;

inline const QString kRecipes = QStringLiteral("Сборник рецептур");
inline const QString kDiet = QStringLiteral("Диетические блюда");

// Two bases; the second holds Щи (250) and Борщ (250/10, beet and cabbage), and a dish without products.
inline void kitchen(testing::MenuData &d, bool withPointsOfSale = true)
{
    d.addDishBase(kRecipes, QStringLiteral("bl_a"));
    d.addDishBase(kDiet, QStringLiteral("bl_b"));
    d.dish(QStringLiteral("bl_a"), QStringLiteral("Котлета"), QStringLiteral("100"));
    d.product(QStringLiteral("bl_a"), QStringLiteral("Котлета"), QStringLiteral("3"), QStringLiteral("80"),
              QStringLiteral("60"), QStringLiteral("Говядина"));
    d.dish(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("250"));
    d.product(QStringLiteral("bl_b"), QStringLiteral("Щи"), QStringLiteral("2"), QStringLiteral("60"),
              QStringLiteral("50"), QStringLiteral("Капуста белокочанная"));
    d.dish(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("250/10"));
    d.product(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("1"), QStringLiteral("50"),
              QStringLiteral("40.5"), QStringLiteral("Свекла"));
    d.product(QStringLiteral("bl_b"), QStringLiteral("Борщ"), QStringLiteral("2"), QStringLiteral("60"),
              QStringLiteral("50"), QStringLiteral("Капуста белокочанная"));
    d.dish(QStringLiteral("bl_b"), QStringLiteral("Морс"), QStringLiteral("200"));
    d.productRecord(1, QStringLiteral("Свекла"));
    d.productRecord(2, QStringLiteral("Капуста белокочанная"));
    d.productRecord(3, QStringLiteral("Говядина"));
    d.price(1, 0.1);
    d.price(2, 0.05);
    d.price(3, 0.5);
    if (withPointsOfSale) {
        d.pointOfSale(QStringLiteral("Столовая"));
        d.pointOfSale(QStringLiteral("Кафе"));
    }
}

struct Window {
    testing::MenuData d;
    std::unique_ptr<menu::MenuWindow> w;
    menu::TreeView *trvBl = nullptr;
    menu::TreeView *trvMenu = nullptr;

    explicit Window(bool withPointsOfSale = true, bool withBases = true)
    {
        if (withBases)
            kitchen(d, withPointsOfSale);
        else if (withPointsOfSale)
            d.pointOfSale(QStringLiteral("Столовая"));
        w = std::make_unique<menu::MenuWindow>(d.ctx);
        w->resize(800, 500);
        w->show();
        QApplication::setActiveWindow(w.get());
        trvBl = w->recipeTree();
        trvMenu = w->menuTree();
    }
    // The recipe tree's base b (1-based).
    Node base(int b) const { return testing::baseNode(trvBl, b); }
    // The menu tree's variant v (1-based), its group g and its dish with identifier id.
    Node variant(int v) const { return testing::variantNode(trvMenu, v); }
    Node group(int v, int g) const { return testing::groupNode(trvMenu, v, g); }
    Node menuDish(int v, int id) const { return testing::dishNode(trvMenu, v, id); }
    Node selectedRecipe() const { return testing::selectedNode(trvBl); }
    Node selectedMenuNode() const { return testing::selectedNode(trvMenu); }
    void selectRecipe(const Node &n) const { testing::select(trvBl, n); }
    void selectMenuNode(const Node &n) const { testing::select(trvMenu, n); }
    // Selects a dish of base b (1-based) by name, loading the base first.
    Node selectDish(int b, const QString &name)
    {
        const Node baseNode = base(b);
        selectRecipe(baseNode);
        baseNode.setExpanded(true);
        const Node dish = baseNode.childStartingWith(name + QStringLiteral("     ["));
        if (!dish.isNull())
            selectRecipe(dish);
        return dish;
    }
    QComboBox *cboReal() { return control<QComboBox>(*w, "cboReal"); }
    QLineEdit *txtOut() { return control<QLineEdit>(*w, "txtOut"); }
    QPushButton *cmdAdd() { return control<QPushButton>(*w, "cmdAdd"); }
    QPushButton *cmdDel() { return control<QPushButton>(*w, "cmdDel"); }
    QLabel *lblBuff() { return control<QLabel>(*w, "LblBuff"); }
    // Types a character the test's keyboard does not have, as the platform would deliver it.
    void typeChar(QChar c)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(trvBl, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(trvBl, &release);
    }
    void typeText(const QString &text)
    {
        for (QChar c : text)
            typeChar(c);
    }
};

} // namespace composefx
