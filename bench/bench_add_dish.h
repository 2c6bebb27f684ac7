#pragma once
// Adding a dish of many lines, measured beside the least reads that give the same dish on the same
// connections; the statements are given as the engine at hand reads them (file bases or a server).
#include "bench_program.h"
#include "bench_support.h"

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

// The floor of adding a dish: every statement adding needs prepared once on the program's connections (1
// prices, 2 products, 3 dish bases) and reused for each dish and line, so a call does only the reads
// themselves: the header, the product rows, the catalogue, per line its price row and point-of-sale rule,
// and the products' seasonal columns in one statement. On the file bases the reads of each connection run
// in one read transaction (one lock a file instead of one a statement; nothing writes meanwhile, so the
// figures are the same); on a server each statement is its own round trip already, and a transaction would
// add two.
class BareAddDish {
public:
    BareAddDish(const startup::AppContext &ctx, const AddDishQueries &sql, int lineCount, int month,
                bool readTransaction)
        : m_connections{db(ctx, 1), db(ctx, 2), db(ctx, 3)}, m_readTransaction(readTransaction), m_header(db(ctx, 3)),
          m_rows(db(ctx, 3)), m_catalogue(db(ctx, 3)), m_price(db(ctx, 1)), m_rule(db(ctx, 1)), m_products(db(ctx, 2)),
          m_lineCount(lineCount)
    {
        QStringList marks;
        for (int i = 0; i < lineCount; ++i)
            marks << QStringLiteral("?");
        for (auto &[query, text] :
             {std::pair{&m_header, sql.header}, std::pair{&m_rows, sql.lines}, std::pair{&m_catalogue, sql.catalogue},
              std::pair{&m_price, sql.price}, std::pair{&m_rule, sql.rule},
              std::pair{&m_products, sql.products.arg(month).arg(marks.join(QLatin1Char(',')))}}) {
            query->setForwardOnly(true);
            check(query->prepare(text), "bare prepare");
        }
    }

    // The reads for dish `dish` at point of sale `point`; returns the nanoseconds they took.
    double addNs(const QString &dish, int point)
    {
        QElapsedTimer t;
        t.start();
        double sum = 0;
        if (m_readTransaction)
            for (QSqlDatabase &c : m_connections)
                check(c.transaction(), "bare read transaction");
        m_header.addBindValue(dish);
        check(m_header.exec() && m_header.next(), "bare header");
        sum += m_header.value(2).toString().size();
        m_header.finish();
        m_rows.addBindValue(dish);
        check(m_rows.exec(), "bare rows");
        QList<int> codes;
        while (m_rows.next())
            codes << m_rows.value(0).toInt();
        check(codes.size() == m_lineCount, "bare line count");
        check(m_catalogue.exec(), "bare catalogue");
        while (m_catalogue.next())
            sum += m_catalogue.value(1).toString().size();
        for (int kod : codes) {
            m_price.addBindValue(kod);
            check(m_price.exec() && m_price.next(), "bare price");
            sum += m_price.value(0).toDouble();
            m_price.finish();
            m_rule.addBindValue(point);
            m_rule.addBindValue(kod);
            check(m_rule.exec(), "bare rule");
            if (m_rule.next())
                sum += m_rule.value(0).toDouble();
            m_rule.finish();
        }
        for (int kod : codes)
            m_products.addBindValue(kod);
        check(m_products.exec(), "bare products");
        int seen = 0;
        while (m_products.next()) {
            sum += m_products.value(2).toDouble();
            ++seen;
        }
        check(seen == m_lineCount, "bare product count");
        m_products.finish();
        m_rows.finish();
        m_catalogue.finish();
        if (m_readTransaction)
            for (QSqlDatabase &c : m_connections)
                check(c.commit(), "bare read transaction end");
        benchmark::DoNotOptimize(sum);
        return double(t.nsecsElapsed());
    }

private:
    static QSqlDatabase db(const startup::AppContext &ctx, int connection)
    {
        return QSqlDatabase::database(ctx.registry.sqlConnectionName(connection), false);
    }
    QSqlDatabase m_connections[3];
    bool m_readTransaction;
    QSqlQuery m_header, m_rows, m_catalogue, m_price, m_rule, m_products;
    int m_lineCount;
};

// The program adding the dish of dish base table `baseTable` into an empty menu (variant 1, point of sale
// `point`) as one command of the event loop; returns the nanoseconds it took, its reads' end included.
inline double addDishNs(startup::AppContext &ctx, const platform::RecordingDialogs &dialogs, const QString &dish,
                        int lineCount, const QString &baseTable = QStringLiteral("bl_main"), int point = 2)
{
    ctx.menu.reset(ctx.menuVariants);
    int k = 0;
    const double ns = commandNs([&] { k = menu::addDishToMenu(ctx, dish, baseTable, 0, 1, point); },
                                [&] { ctx.registry.endReads(); });
    check(k == 1 && ctx.menu.lines(1).size() == lineCount && ctx.menu.dishCost(1) > 0, "dish not added");
    check(dialogs.boxes.isEmpty(), "messages while adding");
    return ns;
}

} // namespace benchsupport
