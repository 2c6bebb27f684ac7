#pragma once
// A small kitchen for the delivery tests: five products (Лук with one price row, Огурцы with two, Морковь,
// Картофель and Свёкла without one), four units (кг, г, шт and «ящ» without a coefficient), two suppliers;
// today is 03.01.2027.
#include "data/connection_registry.h"
#include "deliveries/delivery_notes.h"
#include "deliveries/delivery_tables.h"
#include "fixtures.h"
#include "products/price_list.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

namespace deliveryfx {

inline const QDate kToday(2027, 1, 3);
constexpr qint32 kOnion = 2, kCucumber = 3, kCarrot = 5, kPotato = 6, kBeet = 7;
constexpr qint32 kKg = 1, kGram = 2, kPiece = 3, kBox = 4;
constexpr qint32 kVegBase = 1, kButcher = 2;

inline void fill(testing::TestContext &t)
{
    t.ctx.today = [] { return kToday; };
    const QString prod = data::quoteName(t.ctx.paths.tables.tbProd);
    t.exec(2, QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Out) VALUES (2, 'Лук', 'Лук репчатый', 0, 84), "
                             "(3, 'Огурцы', 'Огурцы свежие', 0, 95), (5, 'Морковь', 'Морковь столовая', 0, 80), "
                             "(6, 'Картофель', NULL, 0, 75), (7, 'Свёкла', 'Свёкла столовая', 0, 80)")
                  .arg(prod));
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (1, 'кг', 0.001), (2, 'г', 1), (3, 'шт', 1), "
                             "(4, 'ящ', NULL)")
                  .arg(data::quoteName(t.ctx.paths.tables.tbEDI)));
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (1, 'Овощебаза'), (2, 'Мясник')")
                  .arg(data::quoteName(t.ctx.paths.tables.tableClient)));
    const QString prices = data::quoteName(t.ctx.paths.tables.tbProdCalc);
    const QString row =
        QStringLiteral("INSERT INTO %1 (ID, KodProd, ID_Sel, ID_Real, Price, Kol, Nac, Date, EdI) VALUES (?, ?, ?, ?, "
                       "?, ?, ?, ?, ?)")
            .arg(prices);
    const QVariant null;
    const QList<QVariantList> rows = {
        {1, 2, 1, null, 100, 15, 10, "2026-12-02", 1},       // Лук: 100 за кг, own markup 10
        {2, 2, null, 1, null, null, 20, "2026-11-01", null}, // a markup rule of Лук
        {3, 3, 1, null, 50, 5, 5, "2026-12-01", 1},          // Огурцы, two rows
        {4, 3, 2, null, 60, 7, 5, "2026-12-03", 1},
    };
    for (const QVariantList &r : rows)
        t.exec(1, row, r);
}

inline QVariant value(testing::TestContext &t, int connection, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(connection)));
    q.prepare(t.ctx.registry.engineSql(connection, sql));
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec() || !q.next())
        return QVariant(QStringLiteral("<no row>"));
    return q.value(0);
}

inline int count(testing::TestContext &t, const QString &table, const QString &where = QStringLiteral("1 = 1"),
                 const QVariantList &params = {})
{
    return value(t, 1, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(data::quoteName(table), where), params)
        .toInt();
}

// A draft of one or more lines: product, quantity, unit, price.
struct Line {
    qint32 product;
    double quantity;
    qint32 unit;
    double price;
};
inline qint64 draft(testing::TestContext &t, qint32 supplier, const QString &number, const QDate &date,
                    const QList<Line> &lines)
{
    const qint64 id = deliveries::createNote(t.ctx, supplier, number, date);
    for (const Line &l : lines) {
        deliveries::NoteLine line;
        line.product = l.product;
        line.quantity = l.quantity;
        line.unit = l.unit;
        line.price = l.price;
        line.sum = deliveries::lineSum(l.quantity, l.price);
        deliveries::addLine(t.ctx, id, line);
    }
    return id;
}

// The product's price list as the product window shows it: supplier, quantity, price, markup, date, unit.
inline QStringList priceList(testing::TestContext &t, qint32 product)
{
    QStringList out;
    for (const products::PriceRow &r : products::readPriceRows(t.ctx, product))
        out << QStringList{r.supplierName,           products::plainNumber(r.quantity),
                           products::money(r.price), products::money(r.markup),
                           r.date.left(10),          r.unitName}
                   .join(QStringLiteral(" | "));
    return out;
}

} // namespace deliveryfx
