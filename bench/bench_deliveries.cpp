// Deliveries and stock on data of a large kitchen's size, each beside its bare counterpart:
//  - posting a note of 200 lines against the bare writes of its rows (a price row, a stock movement and
//    the line's mark each) with statements prepared once in one transaction: at most 2x. The floor is the
//    least work a posting can do: those rows must be written, atomically, and nothing else is;
//  - the stock at a date for 100 000 products over 1 000 000 movements against a bare indexed GROUP BY of
//    the same rows: at most 2x. The floor reads each movement up to the date once, as the stock must;
//  - the notes list of 10 000 notes opened (the model over its pages, newest first) against the same for a
//    list of 100: at most 1.2x. The floor is the list a kitchen opens on its first days.
#include "bench_program.h"
#include "bench_support.h"
#include "data/connection_registry.h"
#include "data/schema.h"
#include "deliveries/delivery_notes.h"
#include "deliveries/notes_list_model.h"
#include "deliveries/posting.h"
#include "deliveries/stock.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

using benchsupport::elapsedNs;
using benchsupport::ScratchProgram;

// Products 1 .. products with one price row each (кг), two suppliers, units кг and г.
void fillKitchen(ScratchProgram &p, int products)
{
    QSqlDatabase prod = p.db(2), calc = p.db(1);
    prod.transaction();
    QSqlQuery q(prod);
    q.prepare(QStringLiteral("INSERT INTO dt010 (Код, Имя, Имя2, l72, Out) VALUES (?, ?, ?, 0, 100)"));
    for (int i = 1; i <= products; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Продукт %1").arg(i));
        q.addBindValue(QStringLiteral("Продукт номер %1").arg(i));
        q.exec();
    }
    prod.commit();
    calc.transaction();
    QSqlQuery c(calc);
    c.exec(QStringLiteral("INSERT INTO dt105 (ID, Pref, Koef) VALUES (1, 'кг', 0.001), (2, 'г', 1)"));
    c.exec(QStringLiteral("INSERT INTO dt101 (ID, l1) VALUES (1, 'Овощебаза'), (2, 'Мясник')"));
    c.prepare(QStringLiteral("INSERT INTO dt102 (KodProd, ID_Sel, Price, Kol, Nac, Date, EdI) VALUES (?, 1, 50, 10, 5, "
                             "'2026-11-01', 1)"));
    for (int i = 1; i <= products; ++i) {
        c.addBindValue(i);
        c.exec();
    }
    calc.commit();
}

qint64 draftOf(ScratchProgram &p, int lines, const QDate &date, int firstProduct = 1)
{
    const qint64 note = deliveries::createNote(p.ctx, 2, QStringLiteral("Б-1"), date);
    for (int i = 0; i < lines; ++i) {
        deliveries::NoteLine l;
        l.product = firstProduct + i;
        l.quantity = 10 + i % 7;
        l.unit = 1;
        l.price = 40 + i % 13;
        l.sum = deliveries::lineSum(l.quantity, l.price);
        deliveries::addLine(p.ctx, note, l);
    }
    return note;
}

void BM_PostNote200Lines(benchmark::State &state)
{
    constexpr int kLines = 200;
    auto &p = benchsupport::keepUntilExit<ScratchProgram>();
    fillKitchen(p, kLines);
    const qint64 note = draftOf(p, kLines, QDate(2026, 12, 10));
    QSqlDatabase calc = p.db(1);
    benchsupport::interleave(
        state, "post_ms",
        [&] {
            const double ns = elapsedNs([&] { deliveries::postNote(p.ctx, note, true); });
            deliveries::cancelPosting(p.ctx, note);
            return ns;
        },
        "bare_ms",
        [&] {
            const double ns = elapsedNs([&] {
                calc.transaction();
                QSqlQuery price(calc), move(calc), mark(calc);
                price.prepare(QStringLiteral("UPDATE dt102 SET ID_Sel = ?, Kol = ?, Price = ?, Date = ?, EdI = ? "
                                             "WHERE KodProd = ? AND ID_Sel > 0"));
                move.prepare(
                    QStringLiteral("INSERT INTO StockMoves (KodProd, Date, Kol, Summa, Kind, ID_Nakl, ID_Line) "
                                   "VALUES (?, ?, ?, ?, 1, ?, ?)"));
                mark.prepare(QStringLiteral("UPDATE NaklLines SET PostNo = ?, ID_Price = ?, Prev = ? WHERE ID = ?"));
                for (int i = 0; i < kLines; ++i) {
                    price.addBindValue(2);
                    price.addBindValue(10 + i % 7);
                    price.addBindValue(40 + i % 13);
                    price.addBindValue(QDate(2026, 12, 10));
                    price.addBindValue(1);
                    price.addBindValue(i + 1);
                    price.exec();
                    move.addBindValue(i + 1);
                    move.addBindValue(QDate(2026, 12, 10));
                    move.addBindValue((10 + i % 7) * 1000.0);
                    move.addBindValue(500.0);
                    move.addBindValue(-1);
                    move.addBindValue(i + 1);
                    move.exec();
                    mark.addBindValue(i + 1);
                    mark.addBindValue(i + 1);
                    mark.addBindValue(QStringLiteral("[]"));
                    mark.addBindValue(-1);
                    mark.exec();
                }
                calc.commit();
            });
            QSqlQuery(calc).exec(QStringLiteral("DELETE FROM StockMoves WHERE ID_Nakl = -1"));
            return ns;
        },
        2.0);
}
BENCHMARK(BM_PostNote200Lines)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StockAtDate(benchmark::State &state)
{
    constexpr int kProducts = 100000, kMoves = 1000000;
    auto &p = benchsupport::keepUntilExit<ScratchProgram>();
    fillKitchen(p, kProducts);
    QSqlDatabase calc = p.db(1);
    // The movements go in without their indexes, which are made once over them afterwards: kept up row by row
    // in random product order, they made the set-up run for a quarter of an hour.
    QSqlQuery drop(calc);
    for (const char *index : {"ix_StockMoves_KodProd", "ix_StockMoves_ID_Nakl"})
        drop.exec(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(QLatin1String(index)));
    calc.transaction();
    QSqlQuery q(calc);
    q.prepare(QStringLiteral("INSERT INTO StockMoves (KodProd, Date, Kol, Summa, Kind) VALUES (?, ?, ?, ?, ?)"));
    // Ten movements of each product on dates spread over the year.
    for (int i = 0; i < kMoves; ++i) {
        const bool receipt = i % 3 != 2;
        q.addBindValue(1 + i / (kMoves / kProducts));
        q.addBindValue(QDate(2026, 1, 1).addDays(int((qint64(i) * 7919) % 365)));
        q.addBindValue(receipt ? 1000.0 + i % 500 : -(300.0 + i % 200));
        q.addBindValue(receipt ? 50.0 + i % 40 : 0.0);
        q.addBindValue(receipt ? 1 : 2);
        q.exec();
    }
    calc.commit();
    data::ensureIndexes(p.ctx.registry, 1, data::DataFile::Calc, p.ctx.paths.tables);
    const QDate date(2026, 9, 30);
    benchsupport::interleave(
        state, "stock_ms", [&] { return elapsedNs([&] { return deliveries::stockOnDate(p.ctx, date).rows.size(); }); },
        "group_by_ms",
        [&] {
            return elapsedNs([&] {
                QSqlQuery g(calc);
                g.setForwardOnly(true);
                g.prepare(
                    QStringLiteral("SELECT KodProd, SUM(Kol), SUM(CASE WHEN Kind = 1 THEN Kol ELSE 0 END), "
                                   "SUM(CASE WHEN Kind = 1 THEN Summa ELSE 0 END) FROM StockMoves WHERE Date <= ? "
                                   "GROUP BY KodProd"));
                g.addBindValue(date);
                g.exec();
                double sum = 0;
                while (g.next())
                    sum += g.value(1).toDouble();
                return sum;
            });
        },
        2.0);
}
BENCHMARK(BM_StockAtDate)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NotesList(benchmark::State &state)
{
    auto &small = benchsupport::keepUntilExit<ScratchProgram>();
    auto &large = benchsupport::keepUntilExit<ScratchProgram>();
    for (auto *p : {&small, &large}) {
        fillKitchen(*p, 10);
        QSqlDatabase calc = p->db(1);
        const int notes = p == &small ? 100 : 10000;
        calc.transaction();
        QSqlQuery n(calc), l(calc);
        n.prepare(QStringLiteral("INSERT INTO dt104 (ID, Nom, Date, ID_Sel) VALUES (?, ?, ?, ?)"));
        l.prepare(
            QStringLiteral("INSERT INTO NaklLines (ID_Nakl, NPP, KodProd, Kol, EdI, Price, Summa) VALUES (?, ?, ?, "
                           "2, 1, 50, 100)"));
        for (int i = 1; i <= notes; ++i) {
            n.addBindValue(i);
            n.addBindValue(QStringLiteral("Н-%1").arg(i));
            n.addBindValue(QDate(2026, 12, 1).addDays(i % 30));
            n.addBindValue(1 + i % 2);
            n.exec();
            for (int k = 1; k <= 5; ++k) {
                l.addBindValue(i);
                l.addBindValue(k);
                l.addBindValue(k);
                l.exec();
            }
        }
        calc.commit();
    }
    deliveries::NoteFilter filter;
    filter.from = QDate(2026, 12, 1);
    filter.to = QDate(2026, 12, 31);
    // The list as its window opens it: the model reads its first page.
    const auto open = [&filter](ScratchProgram &p) {
        return elapsedNs([&] {
            deliveries::NotesListModel model;
            model.setSource(
                [&](int offset, int limit) { return deliveries::listNotesPage(p.ctx, filter, offset, limit); });
            return model.rowCount();
        });
    };
    benchsupport::interleave(
        state, "notes_10000_ms", [&] { return open(large); }, "notes_100_ms", [&] { return open(small); }, 1.2);
}
BENCHMARK(BM_NotesList)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

NORVENA_BENCH_MAIN()
