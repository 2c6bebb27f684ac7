// The recipe window over an own base of 9 999 dishes (the most a recipe tree can number), beside the bare
// query of its dish list and a reset of a plain model over what it read; and storing a dish of 40 lines
// into that base, beside the bare inserts of its rows in one transaction.
#include "bench_program.h"
#include "bench_support.h"
#include "recipes/dish_recipe.h"
#include "recipes/own_bases.h"
#include "recipes/recipe_models.h"
#include "recipes/recipes_window.h"

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QTableView>
#include <vector>

using benchsupport::check;
using benchsupport::elapsedNs;

namespace {

// Both dish lists are checked against exactly this count, so the names made for the base must all
// differ and no further dish may be in it when the opening is measured.
constexpr int kDishes = 9999;
constexpr int kLines = 40;
constexpr int kProducts = 400;

// A kitchen of kProducts products, a small collection and an own base of kDishes dishes of 3 lines each,
// written as the program writes them (rows inserted in one transaction for speed).
struct BigOwnBase {
    // Holds the scratch folder and the open connections, so the object has to outlive every window
    // and query that works on its bases.
    benchsupport::ScratchProgram program;
    QString table;

    BigOwnBase()
    {
        startup::AppContext &ctx = program.ctx;
        {
            // The handle shares the connection opened by the program, and one transaction around
            // the 400 inserts saves a commit for each row.
            QSqlDatabase prod = program.db(2);
            prod.transaction();
            QSqlQuery q(prod);
            q.prepare(QStringLiteral("INSERT INTO dt010 (Код, Имя, Имя2, Out) VALUES (?, ?, ?, 100)"));
            for (int p = 1; p <= kProducts; ++p) {
                q.addBindValue(p);
                q.addBindValue(QStringLiteral("Продукт %1").arg(p));
                q.addBindValue(QStringLiteral("Продукт номер %1").arg(p));
                check(q.exec(), "products");
            }
            prod.commit();
        }
        program.run(3, data::dishBaseSql(QStringLiteral("bl_small")));
        // This one-dish base is the resting place of the opening benchmark: both sides go back to
        // it before each timed load of the large base.
        program.run(3, QStringLiteral("INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Сборник', 'bl_small');\n"
                                      "INSERT INTO bl_small (l1, l2, l13, l15) VALUES ('Чай', '200', '0', 'bld');\n"
                                      "INSERT INTO bl_small (l1, l13, l14, l15, l17, l18, l20, l21) VALUES "
                                      "('Чай', '1', '1', 'pro1', '2', '2', 'Чай', 'Чай');"));
        // The table name comes from createBase and is joined into the SQL text below, because a
        // placeholder can stand for a value but not for a table.
        table = recipes::createBase(ctx, QStringLiteral("Свои блюда")).table;
        QSqlDatabase bl = program.db(3);
        bl.transaction();
        QSqlQuery dish(bl), line(bl);
        // A dish row is told from its product lines by l13 '0' and l15 'bld'; the lines carry l13
        // from 1 to 3 and l15 'pro1' to 'pro3', so a filter on 'bld' finds 9 999 of the 39 996
        // rows.
        dish.prepare(QStringLiteral("INSERT INTO ") + table +
                     QStringLiteral(" (l1, l2, l3, l13, l15) VALUES (?, '150/50', ?, '0', 'bld')"));
        line.prepare(QStringLiteral("INSERT INTO ") + table +
                     QStringLiteral(" (l1, l13, l14, l15, l17, l18, l20, l21) VALUES (?, ?, ?, ?, '100', '80', ?, ?)"));
        // The name's number is d * 7919 modulo 100003. The two share no factor and d stays below
        // 100003, so no name repeats: d = 1 gives 7919, d = 2 gives 15838 and d = 13 wraps to
        // 2944. The largest product, about 79 million, still fits an int.
        for (int d = 1; d <= kDishes; ++d) {
            // Names in no sorted order, as a kitchen writes them.
            const QString name = QStringLiteral("Блюдо %1").arg((d * 7919) % 100003);
            dish.addBindValue(name);
            dish.addBindValue(QString::number(d));
            check(dish.exec(), "dish row");
            for (int l = 1; l <= 3; ++l) {
                // Keeps the code within 1 to kProducts, the codes inserted above: dish 398 gets
                // products 400, 1 and 2. The three lines of a dish never share a product.
                const int p = (d + l) % kProducts + 1;
                line.addBindValue(name);
                line.addBindValue(QString::number(l));
                line.addBindValue(QString::number(p));
                line.addBindValue(QStringLiteral("pro%1").arg(l));
                line.addBindValue(QStringLiteral("Продукт %1").arg(p));
                line.addBindValue(QStringLiteral("Продукт номер %1").arg(p));
                check(line.exec(), "product row");
            }
        }
        bl.commit();
    }
};

// Built on the first call and shared by both benchmarks, so rows that one of them leaves in the
// table are seen by the other.
BigOwnBase &bigBase()
{
    static BigOwnBase &b = benchsupport::keepUntilExit<BigOwnBase>();
    return b;
}

// The bare side of the dish list: the rows read with a forward-only query into typed rows, and a plain
// model over them reset under a view.
struct PlainDishes : QAbstractTableModel {
    std::vector<recipes::DishSummary> rows;
    // A valid parent is a cell, and cells of a flat table have no children, hence 0 for both rows
    // and columns.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const recipes::DishSummary &d = rows[size_t(i.row())];
        return i.column() == 0 ? d.name : i.column() == 1 ? d.output : d.code;
    }
    // Reads everything into a local vector before the reset begins, so the view's old rows stay
    // valid during the query and the swap happens wholly between beginResetModel and
    // endResetModel.
    void load(const QSqlDatabase &db, const QString &table)
    {
        std::vector<recipes::DishSummary> read;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT l1, l2, l3 FROM ") + table +
               QStringLiteral(" WHERE l15 LIKE '%bld%' ORDER BY l1"));
        while (q.next())
            read.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        beginResetModel();
        rows = std::move(read);
        endResetModel();
    }
};

void BM_OpenOwnBaseInTheWindow(benchmark::State &state)
{
    BigOwnBase &b = bigBase();
    recipes::RecipesWindow &window = benchsupport::keepUntilExit<recipes::RecipesWindow>(b.program.ctx);
    window.resize(1200, 700);
    window.show();
    PlainDishes &plain = benchsupport::keepUntilExit<PlainDishes>();
    QTableView &view = benchsupport::keepUntilExit<QTableView>();
    view.setModel(&plain);
    view.resize(600, 700);
    view.show();
    // Handles the events of showing both windows now, so that they do not fall into the first
    // measurement.
    QApplication::processEvents();
    const QSqlDatabase db = b.program.db(3);
    benchsupport::interleave(
        state, "window_ms",
        [&] {
            // Leaving the large base first makes the timed call a real change of base on every
            // round. The events of this step are processed before the clock starts.
            window.showBase(QStringLiteral("bl_small"));
            QApplication::processEvents();
            const double ns = elapsedNs([&] {
                window.showBase(b.table);
                QApplication::processEvents(); // the view lays the rows out
            });
            // The check stands outside the timed part, as does the one on the bare side.
            check(window.dishesModel()->rowCount() == kDishes, "the window's dishes");
            return ns;
        },
        "bare_ms",
        [&] {
            plain.load(db, QStringLiteral("bl_small"));
            QApplication::processEvents();
            const double ns = elapsedNs([&] {
                plain.load(db, b.table);
                QApplication::processEvents();
            });
            check(plain.rowCount() == kDishes, "the bare dishes");
            return ns;
        },
        1.5);
}
// Has to stay registered before the store benchmark, which leaves one more dish in the shared base
// and would make the count 10 000 here.
BENCHMARK(BM_OpenOwnBaseInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

recipes::DishDraft fortyLines(const QString &name, int round)
{
    recipes::DishDraft d;
    d.name = name;
    d.code = QStringLiteral("900");
    d.output = QStringLiteral("250/50");
    for (int l = 1; l <= kLines; ++l) {
        recipes::LineDraft line;
        line.productCode = (l * 13 + round) % kProducts + 1;
        line.gross = QStringLiteral("%1,5").arg(10 + l);
        line.net = QStringLiteral("%1").arg(10 + l);
        d.lines.append(line);
    }
    return d;
}

void BM_StoreFortyLineDish(benchmark::State &state)
{
    BigOwnBase &b = bigBase();
    startup::AppContext &ctx = b.program.ctx;
    const QString name = QStringLiteral("Солянка сборная");
    // The first store passes an empty string as the third argument since the dish is not in the
    // base yet; the timed stores pass its name, so each of them works on a dish already there.
    recipes::storeDish(ctx, b.table, QString(), fortyLines(name, 0));
    check(recipes::readDish(ctx, b.table, name).has_value(), "the stored dish");
    const QSqlDatabase db = b.program.db(3);
    int round = 0;
    benchsupport::interleave(
        state, "store_ms",
        [&] {
            // The draft is built before the clock starts, so only storeDish is timed.
            const recipes::DishDraft d = fortyLines(name, ++round);
            return elapsedNs([&] { recipes::storeDish(ctx, b.table, name, d); });
        },
        "bare_inserts_ms",
        [&] {
            const double ns = elapsedNs([&] {
                // transaction() and commit() are not const, so a copy of the handle is taken; it
                // refers to the same connection.
                QSqlDatabase bl = db;
                bl.transaction();
                // Preparing both statements is part of the bare time, along with 41 inserts and
                // one commit.
                QSqlQuery q(bl);
                q.prepare(QStringLiteral("INSERT INTO ") + b.table +
                          QStringLiteral(" (l1, l2, l3, l13, l15) VALUES (?, ?, ?, '0', 'bld')"));
                q.addBindValue(QStringLiteral("Bare"));
                q.addBindValue(QStringLiteral("250/50"));
                q.addBindValue(QStringLiteral("900"));
                q.exec();
                QSqlQuery l(bl);
                l.prepare(QStringLiteral("INSERT INTO ") + b.table +
                          QStringLiteral(" (l1, l13, l14, l15, l17, l18, l20, l21) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
                for (int i = 1; i <= kLines; ++i) {
                    l.addBindValue(QStringLiteral("Bare"));
                    l.addBindValue(QString::number(i));
                    l.addBindValue(QString::number(i));
                    l.addBindValue(QStringLiteral("pro%1").arg(i));
                    l.addBindValue(QStringLiteral("10.5"));
                    l.addBindValue(QStringLiteral("10"));
                    l.addBindValue(QStringLiteral("Продукт %1").arg(i));
                    l.addBindValue(QStringLiteral("Продукт номер %1").arg(i));
                    l.exec();
                }
                bl.commit();
            });
            // Removes the 41 rows outside the timed part, so the table does not grow from round to
            // round and the next bare run starts from the same state.
            QSqlQuery(db).exec(QStringLiteral("DELETE FROM ") + b.table + QStringLiteral(" WHERE l1 = 'Bare'"));
            return ns;
        },
        2.0);
    // Forty lines after many rounds shows that each store replaced the dish's lines; had they been
    // added, the count would be a multiple of 40.
    check(recipes::readDish(ctx, b.table, name)->lines.size() == kLines, "forty lines stored");
}
BENCHMARK(BM_StoreFortyLineDish)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

NORVENA_BENCH_MAIN();
