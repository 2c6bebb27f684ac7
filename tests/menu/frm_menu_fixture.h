/*
 * Builds a small data set, opens the menu window over it and gives tests the handles to drive it.
 * Window fills the databases first, then creates and shows the form and keeps plain pointers to
 * its two trees. From there a test picks a dish with selectDish, reaches the controls by object
 * name and sends key events straight to the recipe tree. childKeys turns a branch of a tree into a
 * list of keys that can be compared in one step.
 */
#pragma once
// The menu window over a small kitchen: two dish bases (the second holds Щи, Борщ and a dish without
// products), three priced products and two points of sale.
#include "frm_controls.h"
#include "menu/frm_menu.h"
#include "menu_data.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace frmmenufx {

using platform::TreeNode;
using testing::control;

inline const QString kRecipes = QStringLiteral("Сборник рецептур");
inline const QString kDiet = QStringLiteral("Диетические блюда");

// Two bases; the second holds Щи (250) and Борщ (250/10, beet and cabbage), and a dish without products.
inline void kitchen(testing::MenuData &d, bool withPointsOfSale = true)
{
    // Window::selectDish counts the bases from 1 in this order, so a base put in front of these
    // would shift its numbers.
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
    // No product row follows for this dish: it has a header and an output, but nothing to cost.
    d.dish(QStringLiteral("bl_b"), QStringLiteral("Морс"), QStringLiteral("200"));
    d.productRecord(1, QStringLiteral("Свекла"));
    d.productRecord(2, QStringLiteral("Капуста белокочанная"));
    d.productRecord(3, QStringLiteral("Говядина"));
    // Prices are per gram of gross mass, so without a markup Борщ costs 50 * 0.1 + 60 * 0.05 = 8,
    // Щи 60 * 0.05 = 3 and Котлета 80 * 0.5 = 40.
    d.price(1, 0.1);
    d.price(2, 0.05);
    d.price(3, 0.5);
    if (withPointsOfSale) {
        d.pointOfSale(QStringLiteral("Столовая"));
        d.pointOfSale(QStringLiteral("Кафе"));
    }
}

// Takes direct children only, in tree order; a node without children gives an empty list.
inline QStringList childKeys(TreeNode n)
{
    QStringList keys;
    for (int i = 0; i < n.childCount(); ++i)
        keys << n.child(i).key();
    return keys;
}

struct Window {
    // Declared before the window, so it is destroyed after it: the form works on d.ctx until its
    // own destructor has run.
    testing::MenuData d;
    std::unique_ptr<menu::frmMenu> w;
    // Both trees belong to the form and are valid only as long as w.
    platform::KeyedTree *trvBl = nullptr;
    platform::KeyedTree *trvMenu = nullptr;

    explicit Window(bool withPointsOfSale = true, bool withBases = true)
    {
        // Without bases there is at most one point of sale, and with both flags false the
        // databases get no rows here at all.
        if (withBases)
            kitchen(d, withPointsOfSale);
        else if (withPointsOfSale)
            d.pointOfSale(QStringLiteral("Столовая"));
        w = std::make_unique<menu::frmMenu>(d.ctx);
        w->resize(800, 500);
        w->show();
        QApplication::setActiveWindow(w.get());
        trvBl = w->recipeTree();
        trvMenu = w->menuTree();
    }
    // Selects a dish of base b (1-based) by name, loading the base first.
    TreeNode selectDish(int base, const QString &name)
    {
        // The number is appended as it is, so base 2 gives the key bbl00010002.
        TreeNode b = trvBl->node(QStringLiteral("bbl0001000%1").arg(base));
        trvBl->setSelectedNode(b);
        b.setExpanded(true);
        // The five spaces and the bracket are part of the match, so "Борщ" does not pick a dish
        // whose longer name merely begins with it. If nothing matches, an empty node is returned
        // and the base stays selected.
        for (int i = 0; i < b.childCount(); ++i)
            if (b.child(i).text().startsWith(name + QStringLiteral("     ["))) {
                trvBl->setSelectedNode(b.child(i));
                return b.child(i);
            }
        return TreeNode();
    }
    QComboBox *cboReal() { return control<QComboBox>(*w, "cboReal"); }
    QLineEdit *txtOut() { return control<QLineEdit>(*w, "txtOut"); }
    QPushButton *cmdAdd() { return control<QPushButton>(*w, "cmdAdd"); }
    QPushButton *cmdDel() { return control<QPushButton>(*w, "cmdDel"); }
    QLabel *lblBuff() { return control<QLabel>(*w, "LblBuff"); }
    // Types a character the test's keyboard does not have, as the platform would deliver it.
    void typeChar(QChar c)
    {
        // The key code is 0 and only the text carries the character. sendEvent delivers before it
        // returns, so the events can live on the stack.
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

} // namespace frmmenufx
