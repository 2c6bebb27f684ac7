#pragma once
// Adding a dish of many lines, measured beside the bare queries it needs on the same connections; the
// statements are given as the engine at hand reads them (file bases or a server).
#include "bench_program.h"

#include "menu/add_dish.h"
#include "startup/app_context.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace benchsupport {

// The statements adding a dish runs, each with its parameters as "?".
struct AddDishQueries {
    QString header;    // the dish's header row, by the dish's name
    QString lines;     // its product rows, by the dish's name: the product's code first
    QString catalogue; // the catalogue of dish bases
    QString price;     // a product's price row, by its code
    QString rule;      // the markup rule of a point of sale for a product
    QString products;  // the products' seasonal columns: "%1" the month, "%2" the codes' marks
};

// The bare queries, on the program's connections (1 prices, 2 products, 3 dish bases), for a dish of
// `lineCount` lines; point of sale 2; returns the nanoseconds they took.
inline double bareAddDishNs(const startup::AppContext &ctx, const AddDishQueries &sql, const QString &dish,
                            int lineCount, int month)
{
    const auto db = [&](int connection) {
        return QSqlDatabase::database(ctx.registry.sqlConnectionName(connection), false);
    };
    QElapsedTimer t;
    t.start();
    double sum = 0;
    QSqlQuery header(db(3));
    header.setForwardOnly(true);
    header.prepare(sql.header);
    header.addBindValue(dish);
    check(header.exec() && header.next(), "bare header");
    sum += header.value(2).toString().size();
    QSqlQuery rows(db(3));
    rows.setForwardOnly(true);
    rows.prepare(sql.lines);
    rows.addBindValue(dish);
    check(rows.exec(), "bare rows");
    QList<int> codes;
    while (rows.next())
        codes << rows.value(0).toInt();
    check(codes.size() == lineCount, "bare line count");
    QSqlQuery catalogue(db(3));
    catalogue.setForwardOnly(true);
    check(catalogue.exec(sql.catalogue), "bare catalogue");
    while (catalogue.next())
        sum += catalogue.value(1).toString().size();
    for (int kod : codes) {
        QSqlQuery price(db(1));
        price.setForwardOnly(true);
        price.prepare(sql.price);
        price.addBindValue(kod);
        check(price.exec() && price.next(), "bare price");
        sum += price.value(0).toDouble();
        QSqlQuery rule(db(1));
        rule.setForwardOnly(true);
        rule.prepare(sql.rule);
        rule.addBindValue(2);
        rule.addBindValue(kod);
        check(rule.exec() && rule.next(), "bare rule");
        sum += rule.value(0).toDouble();
    }
    QStringList marks;
    for (int i = 0; i < codes.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery product(db(2));
    product.setForwardOnly(true);
    product.prepare(sql.products.arg(month).arg(marks.join(QLatin1Char(','))));
    for (int kod : codes)
        product.addBindValue(kod);
    check(product.exec(), "bare products");
    int seen = 0;
    while (product.next()) {
        sum += product.value(2).toDouble();
        ++seen;
    }
    check(seen == lineCount, "bare product count");
    benchmark::DoNotOptimize(sum);
    return double(t.nsecsElapsed());
}

// The program adding the dish of dish base table bl_main into an empty menu (variant 1, point of sale 2);
// returns the nanoseconds it took.
inline double addDishNs(startup::AppContext &ctx, const platform::RecordingDialogs &dialogs, const QString &dish,
                        int lineCount)
{
    ctx.menu.reset(ctx.menuVariants);
    QElapsedTimer t;
    t.start();
    const int k = menu::Add_Bludo_To_Menu(ctx, dish, QStringLiteral("bl_main"), 0, 1, 2);
    const double ns = double(t.nsecsElapsed());
    check(k == 1 && ctx.menu.lines(1).size() == lineCount && ctx.menu.dishCost(1) > 0, "dish not added");
    check(dialogs.boxes.isEmpty(), "messages while adding");
    return ns;
}

} // namespace benchsupport
