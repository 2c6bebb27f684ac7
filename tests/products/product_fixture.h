/*
 * Gives tests a fixed set of rows and a way to read single cells back from the database. fill
 * writes through TestContext::exec, so the databases have to be open before it runs. Connection 2
 * takes the products, connection 1 the units, suppliers, points of sale and prices; productField
 * and priceField use the same numbers when they build a one-cell SELECT and hand it to value. type
 * stands apart and feeds key events to a widget.
 */
#pragma once
// A small product base: four products (one seasonal, one with two variants, one with four and no full
// name), three units, two suppliers, three points of sale, prices and markup rules.
#include "data/connection_registry.h"
#include "fixtures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QVariant>
#include <QWidget>

namespace productfx {

// Types a text as key presses (QTest's own key clicks know only ASCII).
inline void type(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        // Digits get their real key code, '7' giving Qt::Key_0 + 7, which is Qt::Key_7. Other
        // characters go as Key_unknown, and the widget learns them from the event's text alone.
        QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_unknown, Qt::NoModifier,
                        QString(ch));
        // sendEvent delivers before it returns, so the event may live on the stack.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

inline void fill(testing::TestContext &t)
{
    const QString prod = data::quoteName(t.ctx.paths.tables.tbProd);
    // The twelve loss values run from 61 to 72, each different, so a column read in the wrong
    // place shows.
    t.exec(2,
           QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Out, Потери1, Потери2, Потери3, Потери4, Потери5, "
                          "Потери6, Потери7, Потери8, Потери9, Потери10, Потери11, Потери12) VALUES (1, 'Картофель', "
                          "'Картофель продовольственный', 1, 75, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72)")
               .arg(prod));
    t.exec(
        2,
        QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Out) VALUES (2, 'Лук', 'Лук репчатый', 0, 84)").arg(prod));
    t.exec(2, QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Out, Список1, Потери1, Список2, Потери2) VALUES "
                             "(3, 'Огурцы', 'Огурцы свежие', 0, 95, 'очищенные', 80, 'неочищенные', 95)")
                  .arg(prod));
    t.exec(2, QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Out, Список1, Потери1, Список2, Потери2, Список3, "
                             "Потери3, Список4, Потери4) VALUES (4, 'Говядина', NULL, NULL, 74, 'a', 70, 'b', 75, 'c', "
                             "80, 'd', 85)")
                  .arg(prod));
    const QString units = data::quoteName(t.ctx.paths.tables.tbEDI);
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (1, 'кг', 0.001), (2, 'г', 1), (3, 'шт', 1)")
                  .arg(units));
    const QString sup = data::quoteName(t.ctx.paths.tables.tableClient);
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (1, 'Овощебаза'), (2, 'Мясник')").arg(sup));
    const QString real = data::quoteName(t.ctx.paths.tables.tbReal);
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (1, 'Столовая'), (2, 'Кафе'), (3, 'Буфет')").arg(real));
    const QString prices = data::quoteName(t.ctx.paths.tables.tbProdCalc);
    const QString row =
        QStringLiteral("INSERT INTO %1 (ID, KodProd, ID_Sel, ID_Real, Price, Kol, Nac, Date, EdI) VALUES (?, ?, ?, ?, "
                       "?, ?, ?, ?, ?)")
            .arg(prices);
    // An invalid QVariant is bound as SQL NULL.
    const QVariant null;
    // Values follow the column list in row. Rows with ID_Sel carry a price from a supplier, rows
    // with ID_Real a markup rule for a point of sale. Supplier 99 and point of sale 7 are not
    // among the IDs inserted above, which gives tests two dangling references.
    const QList<QVariantList> rows = {
        {1, 2, 1, null, 100, 15, null, "2026-12-02", 1},       // Лук: base 100
        {2, 2, null, 1, null, null, 10, "2026-11-01", null},   // rule Столовая 10
        {3, 2, null, 2, null, null, null, "2026-11-01", null}, // rule Кафе, no markup
        {4, 3, 99, null, 50, 5, null, "2026-12-01", 1},        // supplier deleted
        {5, 3, 2, null, 12.345, 7.5, 5, "2026-12-03", 2},      // Огурцы
        {6, 3, null, 7, null, null, 30, "2026-11-01", null},   // rule of a deleted point of sale
        {7, 1, 1, null, 30, 10, null, "2026-12-04", 1},        // Картофель
    };
    for (const QVariantList &r : rows)
        t.exec(1, row, r);
}

// One value read straight from a file, bypassing the registry.
inline QVariant value(testing::TestContext &t, int connection, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(connection)));
    q.prepare(t.ctx.registry.engineSql(connection, sql));
    for (const QVariant &p : params)
        q.addBindValue(p);
    // A failed query and an empty result both give this text, which keeps them apart from a cell
    // that holds NULL.
    if (!q.exec() || !q.next())
        return QVariant(QStringLiteral("<no row>"));
    return q.value(0);
}

inline QVariant productField(testing::TestContext &t, int code, const QString &column)
{
    // A column name cannot be bound as a parameter, so it is quoted into the SQL; the code is
    // bound.
    return value(t, 2,
                 QStringLiteral("SELECT %1 FROM %2 WHERE Код = ?")
                     .arg(data::quoteName(column), data::quoteName(t.ctx.paths.tables.tbProd)),
                 {code});
}

inline QVariant priceField(testing::TestContext &t, int id, const QString &column)
{
    return value(t, 1,
                 QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?")
                     .arg(data::quoteName(column), data::quoteName(t.ctx.paths.tables.tbProdCalc)),
                 {id});
}

} // namespace productfx
