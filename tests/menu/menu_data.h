#pragma once
// Small fixture rows for the menu tests: dish bases, products, prices and points of sale.
#include "fixtures.h"

#include "data/connection_registry.h"

#include <QVariant>

namespace testing {

class MenuData : public TestContext {
public:
    MenuData()
    {
        openDatabases();
        ctx.menuVariants = {QStringLiteral("Основное"), QStringLiteral("Диетическое")};
        ctx.menu.reset(ctx.menuVariants);
    }

    // A dish's header row (l15 "bld", l13 "0").
    void dish(const QString &table, const QString &name, const QVariant &out, const QVariant &code = QVariant())
    {
        exec(3,
             QStringLiteral("INSERT INTO %1 (l1, l2, l3, l13, l15) VALUES (?, ?, ?, '0', 'bld')")
                 .arg(data::quoteName(table)),
             {name, out, code});
    }

    // A product row of a dish.
    void product(const QString &table, const QString &dishName, const QVariant &kod, const QVariant &gross,
                 const QVariant &net, const QString &fullName, const QString &shortName = QString())
    {
        exec(3,
             QStringLiteral("INSERT INTO %1 (l1, l14, l15, l17, l18, l20, l21) VALUES (?, ?, 'pro', ?, ?, ?, ?)")
                 .arg(data::quoteName(table)),
             {dishName, kod, gross, net, shortName.isEmpty() ? fullName : shortName, fullName});
    }

    // A product of the products table; seasonal with a retention for one month when month > 0.
    void productRecord(int kod, const QString &name, int seasonal = 0, int month = 0,
                       const QVariant &retention = QVariant())
    {
        const QString table = data::quoteName(ctx.paths.tables.tbProd);
        exec(2, QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72) VALUES (?, ?, ?, ?)").arg(table),
             {kod, name, name, seasonal});
        if (month > 0)
            exec(2, QStringLiteral("UPDATE %1 SET Потери%2 = ? WHERE Код = ?").arg(table).arg(month), {retention, kod});
    }

    // A price row of a product (supplier 1).
    void price(int kod, double value)
    {
        exec(1,
             QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price) VALUES (?, 1, ?)")
                 .arg(data::quoteName(ctx.paths.tables.tbProdCalc)),
             {kod, value});
    }

    // A markup rule of a point of sale for a product.
    void rule(int kod, int pointOfSale, double nac)
    {
        exec(1,
             QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, ID_Real, Nac) VALUES (?, 0, ?, ?)")
                 .arg(data::quoteName(ctx.paths.tables.tbProdCalc)),
             {kod, pointOfSale, nac});
    }

    // A point of sale; returns nothing, its ID is assigned by the database from 1.
    void pointOfSale(const QString &name)
    {
        exec(1, QStringLiteral("INSERT INTO %1 (l1) VALUES (?)").arg(data::quoteName(ctx.paths.tables.tbReal)), {name});
    }
};

} // namespace testing
