#pragma once
// A small kitchen for the requirement and the re-costing: a dish base with two dishes sharing products, a
// seasonal product, a product without a price row, a unit in kilograms, one point of sale with a markup rule.
// The dishes are added through addDishToMenu, so their lines are what a user would get.
#include "costing_fixture.h"

#include "data/connection_registry.h"
#include "menu/add_dish.h"

namespace costingtest {

inline const QString kBase = QStringLiteral("Сборник рецептур");
inline const QString kBaseTable = QStringLiteral("bl_sbornik");

class KitchenFixture : public Fixture {
public:
    KitchenFixture() : Fixture({QStringLiteral("Основное"), QStringLiteral("Диетическое")})
    {
        ctx.today = [] { return kDate; }; // December: the seasonal product's retention is Потери12
        addDishBase(kBase, kBaseTable);
        const QString prod = data::quoteName(ctx.paths.tables.tbProd);
        exec(2, QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Потери12) VALUES (1, 'Картофель', "
                               "'Картофель продовольственный', 1, 80)")
                    .arg(prod));
        exec(2, QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72) VALUES (2, 'Лук', 'Лук репчатый', 0)").arg(prod));
        exec(2,
             QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72) VALUES (3, 'Соль', 'Соль поваренная', 0)").arg(prod));
        exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (1, 'кг', 0.001), (2, 'ящ', 0)")
                    .arg(data::quoteName(ctx.paths.tables.tbEDI)));
        exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (1, 'Столовая'), (2, 'Кафе')")
                    .arg(data::quoteName(ctx.paths.tables.tbReal)));
        price(1, 40, QVariant(), 1); // 40 a kilogram: 0.04 a gram
        price(2, 30, 10, 1);         // 30 + 10 % own markup = 33 a kilogram
        rule(2, 1, 20);              // Столовая: 39.6 a kilogram, 0.0396 a gram
        // Соль has no price row.

        dish(QStringLiteral("Суп"), QStringLiteral("250"), QStringLiteral("12"));
        product(QStringLiteral("Суп"), 1, QStringLiteral("100"), QStringLiteral("75"),
                QStringLiteral("Картофель продовольственный"));
        product(QStringLiteral("Суп"), 2, QStringLiteral("20"), QStringLiteral("16"), QStringLiteral("Лук репчатый"));
        product(QStringLiteral("Суп"), 3, QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("Соль поваренная"));
        dish(QStringLiteral("Рагу"), QStringLiteral("200"), QStringLiteral("31"));
        product(QStringLiteral("Рагу"), 1, QStringLiteral("150"), QStringLiteral("112,5"),
                QStringLiteral("Картофель продовольственный"));
        product(QStringLiteral("Рагу"), 2, QStringLiteral("30"), QStringLiteral("25"), QStringLiteral("Лук репчатый"));
    }

    void dish(const QString &name, const QString &out, const QString &code)
    {
        exec(3,
             QStringLiteral("INSERT INTO %1 (l1, l2, l3, l13, l15) VALUES (?, ?, ?, '0', 'bld')")
                 .arg(data::quoteName(kBaseTable)),
             {name, out, code});
    }
    void product(const QString &dishName, int kod, const QString &gross, const QString &net, const QString &name)
    {
        exec(3,
             QStringLiteral("INSERT INTO %1 (l1, l14, l15, l17, l18, l20, l21) VALUES (?, ?, 'pro', ?, ?, ?, ?)")
                 .arg(data::quoteName(kBaseTable)),
             {dishName, QString::number(kod), gross, net, name, name});
    }
    void price(int kod, double value, const QVariant &nac, const QVariant &unit)
    {
        exec(1,
             QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price, Nac, EdI) VALUES (?, 1, ?, ?, ?)")
                 .arg(data::quoteName(ctx.paths.tables.tbProdCalc)),
             {kod, value, nac, unit});
    }
    void rule(int kod, int pointOfSale, double nac)
    {
        exec(1,
             QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, ID_Real, Nac) VALUES (?, 0, ?, ?)")
                 .arg(data::quoteName(ctx.paths.tables.tbProdCalc)),
             {kod, pointOfSale, nac});
    }

    // Суп and Рагу in variant 1 for Столовая; returns whether both were added.
    bool addBoth(int variant = 1)
    {
        return menu::addDishToMenu(ctx, QStringLiteral("Суп"), kBaseTable, 0, variant, 1) > 0 &&
               menu::addDishToMenu(ctx, QStringLiteral("Рагу"), kBaseTable, 0, variant, 1) > 0;
    }

    // Today's prices: potato 50 a kilogram instead of 40, Столовая's onion rule 50 % instead of 20 %.
    void changePrices()
    {
        const QString prices = data::quoteName(ctx.paths.tables.tbProdCalc);
        exec(1, QStringLiteral("UPDATE %1 SET Price = 50 WHERE KodProd = 1 AND ID_Sel = 1").arg(prices));
        exec(1, QStringLiteral("UPDATE %1 SET Nac = 50 WHERE KodProd = 2 AND ID_Real = 1").arg(prices));
    }
};

} // namespace costingtest
