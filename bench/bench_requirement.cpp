// The product requirement and the re-costing of a 200-dish menu (20 product lines a dish, 4 000 lines over
// 2 000 products), each measured beside its yardstick in the same run:
// (a) the requirement (figures, purchase units looked up, both sheets filled from the template and saved)
//     against libxlsxwriter writing the same cells and formats from nothing;
// (b) the re-costing (every product priced again, once) against the bare price queries it needs, each
//     prepared once: per product the price row, its unit's coefficient and the point of sale's markup rule.
#include "bench_program.h"
#include "bench_support.h"

#include "costing/menu_recost.h"
#include "costing/product_requirement.h"
#include "data/connection_registry.h"
#include "data/schema.h"
#include "model/menu_model.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "platform/xlsx/workbook.h"
#include "startup/app_context.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include <stdexcept>

#ifdef NORVENA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

using benchsupport::check;

// With 20 lines a dish this gives 200 * 20 = 4000 menu lines, the count requirementNs() checks,
// over 2000 products, so a product is used twice.
constexpr int kDishes = 200;
constexpr int kLines = 20;
constexpr int kProducts = 2000;
const QDate kDate(2026, 12, 22);

// A running program of its own with a product base and the menu.
struct Env : benchsupport::ScratchProgram {
    // The id addDish() returned for a dish, paired with its portions; productRequirement() takes
    // this list beside the menu, so the ids must stay those of ctx.menu.
    std::vector<costing::DishPortions> dishes;

    // The tables are filled before the menu is composed. Nothing here is timed, since both
    // benchmarks call env() ahead of their loops.
    Env()
    {
        ctx.menuVariants = {QStringLiteral("Основное"), QStringLiteral("Диетическое")};
        // The table name goes in as %1 and the row count as %2. The SQL remainders are written
        // with a space, as in "n % 10", because arg() would take "%10" for a placeholder.
        const QString prices = data::quoteName(ctx.paths.tables.tbProdCalc);
        run(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (1, 'Столовая');\n"
                              "INSERT INTO %2 (ID, Pref, Koef) VALUES (1, 'кг', 0.001), (2, 'шт', 1);")
                   .arg(data::quoteName(ctx.paths.tables.tbReal), data::quoteName(ctx.paths.tables.tbEDI)));
        // Every product has its price row (every tenth none: no price), half a markup rule for Столовая.
        run(1, QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price, Nac, EdI) "
                              "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %2) "
                              "SELECT n, 1, 20 + n % 300, 5, 1 + n % 2 FROM c WHERE n % 10 <> 0;\n"
                              "INSERT INTO %1 (KodProd, ID_Sel, ID_Real, Nac) "
                              "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %2) "
                              "SELECT n, 0, 1, 15 FROM c WHERE n % 2 = 0;")
                   .arg(prices)
                   .arg(kProducts));

        model::MenuModel &m = ctx.menu;
        // The two variants have to be in place before dishes are added, because addDish() below
        // names them by number, 1 or 2.
        m.reset(ctx.menuVariants);
        for (int d = 1; d <= kDishes; ++d) {
            const QString name = QStringLiteral("Блюдо %1").arg(d);
            model::DishEntry entry;
            entry.name = name;
            entry.output = QStringLiteral("250");
            entry.extraMarkup = d % 3 == 0 ? 10 : 0;
            QList<model::DishLine> lines;
            for (int i = 1; i <= kLines; ++i) {
                const int kod = ((d * kLines + i) * 2477) % kProducts + 1;
                model::DishLine p;
                p.productCode = kod;
                p.fullName = QStringLiteral("Продукт %1").arg(kod);
                p.shortName = QStringLiteral("П%1").arg(kod);
                p.gross = 10.0 + i;
                p.net = 8.0 + i;
                p.dishName = name;
                p.output = QStringLiteral("250");
                p.baseName = QStringLiteral("Сборник рецептур");
                p.cost = (10.0 + i) * 0.021;
                lines.append(p);
            }
            // Odd dishes go to variant 2 and even ones to variant 1, a hundred each.
            const int id = m.addDish(1 + d % 2, entry, lines);
            // Portions vary from 100 to 106; dish 1 gets 101.
            dishes.push_back({id, 100 + d % 7});
        }
    }
};

Env &env()
{
    // Built on the first call and shared by both benchmarks, so whatever one leaves in the menu,
    // the base or the recorded dialogs is what the other finds.
    static Env &e = benchsupport::keepUntilExit<Env>();
    return e;
}

// (a) ---------------------------------------------------------------------------------------------------------

double requirementNs(Env &e, const QString &path, costing::ProductRequirement &out)
{
    QElapsedTimer t;
    t.start();
    // The result goes to the caller's object because xlsxwriterNs() later writes the same figures
    // from it.
    out = costing::productRequirement(e.ctx, e.ctx.menu, e.dishes);
    platform::xlsx::Workbook wb =
        platform::xlsx::Workbook::open(benchsupport::builtTemplate(QStringLiteral("treb.xltx")));
    costing::writeRequirementWorkbook(wb, {kDate, QStringLiteral("Столовая"), costing::kWholeMenu}, out);
    wb.save(path);
    // The clock is read after save() and before the check, so opening the template and writing the
    // file count, while the check does not.
    const double ns = double(t.nsecsElapsed());
    check(out.lines.size() == size_t(kDishes * kLines), "requirement lines");
    return ns;
}

#ifdef NORVENA_HAVE_XLSXWRITER
// The same two sheets drawn from nothing: titles, header, column titles, widths, formats, the rows, the rules
// round the tables and the totals.
double xlsxwriterNs(const costing::ProductRequirement &r, const QString &path)
{
    QElapsedTimer t;
    t.start();
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(file.constData());
    // Returns its argument so that it can wrap workbook_add_format(). It sets size 10, so a format
    // that wants another size, as the title does with 14, must set it afterwards.
    auto font = [&](lxw_format *f) {
        format_set_font_name(f, "Arial");
        format_set_font_size(f, 10);
        return f;
    };
    lxw_format *title = font(workbook_add_format(wb));
    format_set_bold(title);
    format_set_font_size(title, 14);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format *label = font(workbook_add_format(wb));
    format_set_bold(label);
    lxw_format *head = font(workbook_add_format(wb));
    format_set_bold(head);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_align(head, LXW_ALIGN_CENTER);
    format_set_text_wrap(head);
    lxw_format *bold = font(workbook_add_format(wb));
    format_set_bold(bold);
    lxw_format *boldMoney = font(workbook_add_format(wb));
    format_set_bold(boldMoney);
    format_set_num_format(boldMoney, "0.00");
    // Table cells: (first, inner, last row) x (first, inner, last column) x (text, quantity, money).
    lxw_format *cells[3][3][3];
    for (int rk = 0; rk < 3; ++rk)
        for (int ck = 0; ck < 3; ++ck)
            for (int nk = 0; nk < 3; ++nk) {
                // All 27 combinations are made once up front and only looked up while rows are
                // written. Medium lines fall on the outer edge of the table alone: the top of row
                // kind 0, the bottom of row kind 2, the left of column kind 0 and the right of
                // column kind 2.
                lxw_format *f = font(workbook_add_format(wb));
                format_set_top(f, rk == 0 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
                format_set_bottom(f, rk == 2 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
                if (ck == 0)
                    format_set_left(f, LXW_BORDER_MEDIUM);
                if (ck == 2)
                    format_set_right(f, LXW_BORDER_MEDIUM);
                if (nk == 1)
                    format_set_num_format(f, "0.000");
                if (nk == 2)
                    format_set_num_format(f, "0.00");
                cells[rk][ck][nk] = f;
            }
    // Lays out rows 0 to 5: the caption merged across the table, three label rows, an empty row 4
    // and the column titles. The data loops start at row 6 and depend on this. The column list
    // must not be empty, as size() - 1 would wrap round.
    auto sheetHead = [&](lxw_worksheet *ws, const char *caption, const std::vector<const char *> &columns) {
        worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(columns.size() - 1), caption, title);
        const char *labels[] = {"Дата:", "Точка реализации:", "Меню:"};
        const char *values[] = {"22.12.2026", "Столовая", "Всё меню"};
        for (int k = 0; k < 3; ++k) {
            worksheet_write_string(ws, lxw_row_t(1 + k), 0, labels[k], label);
            worksheet_write_string(ws, lxw_row_t(1 + k), 1, values[k], nullptr);
        }
        for (size_t c = 0; c < columns.size(); ++c)
            worksheet_write_string(ws, 5, lxw_col_t(c), columns[c], head);
        worksheet_set_row(ws, 5, 27, nullptr);
        worksheet_set_paper(ws, 9);
        worksheet_fit_to_pages(ws, 1, 0);
    };
    // Picks the first index of cells. For 4000 rows, index 0 gives 0, index 3999 gives 2 and those
    // between give 1.
    auto rowKind = [](size_t i, size_t n) { return i == 0 ? 0 : (i + 1 == n ? 2 : 1); };

    lxw_worksheet *products = workbook_add_worksheet(wb, "Требование");
    sheetHead(products, "ТРЕБОВАНИЕ НА ПРОДУКТЫ",
              {"Код", "Наименование продукта", "Ед. изм.", "Количество", "Цена за единицу", "Сумма"});
    worksheet_set_column(products, 1, 1, 40, nullptr);
    const size_t np = r.products.size();
    for (size_t i = 0; i < np; ++i) {
        const costing::RequirementProduct &p = r.products[i];
        const lxw_row_t row = lxw_row_t(6 + i);
        const int rk = rowKind(i, np);
        // libxlsxwriter takes UTF-8 text. The temporary byte array lives until the call returns,
        // so its pointer must not be kept for later.
        worksheet_write_string(products, row, 0, p.code.toUtf8().constData(), cells[rk][0][0]);
        worksheet_write_string(products, row, 1, p.name.toUtf8().constData(), cells[rk][1][0]);
        worksheet_write_string(products, row, 2, p.unit.toUtf8().constData(), cells[rk][1][0]);
        worksheet_write_number(products, row, 3, p.quantity, cells[rk][1][1]);
        // A product without a price is written as 0, so the cell is filled and keeps its money
        // format.
        worksheet_write_number(products, row, 4, p.unitPrice.value_or(0), cells[rk][1][2]);
        worksheet_write_number(products, row, 5, p.sum, cells[rk][2][2]);
    }
    worksheet_write_string(products, lxw_row_t(6 + np), 1, "Итого", bold);
    worksheet_write_number(products, lxw_row_t(6 + np), 5, r.total, boldMoney);

    lxw_worksheet *lines = workbook_add_worksheet(wb, "По блюдам");
    sheetHead(lines, "ТРЕБОВАНИЕ НА ПРОДУКТЫ ПО БЛЮДАМ",
              {"Блюдо", "Порций", "Код", "Продукт", "Ед. изм.", "Количество", "Сумма"});
    worksheet_set_column(lines, 0, 0, 30, nullptr);
    worksheet_set_column(lines, 3, 3, 34, nullptr);
    const size_t nl = r.lines.size();
    for (size_t i = 0; i < nl; ++i) {
        const costing::RequirementLine &l = r.lines[i];
        const lxw_row_t row = lxw_row_t(6 + i);
        const int rk = rowKind(i, nl);
        worksheet_write_string(lines, row, 0, l.dish.toUtf8().constData(), cells[rk][0][0]);
        worksheet_write_number(lines, row, 1, l.portions, cells[rk][1][0]);
        worksheet_write_string(lines, row, 2, l.code.toUtf8().constData(), cells[rk][1][0]);
        worksheet_write_string(lines, row, 3, l.product.toUtf8().constData(), cells[rk][1][0]);
        worksheet_write_string(lines, row, 4, l.unit.toUtf8().constData(), cells[rk][1][0]);
        worksheet_write_number(lines, row, 5, l.quantity, cells[rk][1][1]);
        worksheet_write_number(lines, row, 6, l.sum, cells[rk][2][2]);
    }
    // The total stands directly under the table: 4000 lines fill rows 6 to 4005 and it goes to row
    // 4006. Both sheets show the same r.total.
    worksheet_write_string(lines, lxw_row_t(6 + nl), 0, "Итого", bold);
    worksheet_write_number(lines, lxw_row_t(6 + nl), 6, r.total, boldMoney);
    // workbook_close() is what assembles and writes the file, so the time must be taken after it;
    // it also frees the workbook and its formats, which cannot be used from here on.
    check(workbook_close(wb) == LXW_NO_ERROR, "libxlsxwriter failed");
    return double(t.nsecsElapsed());
}

// Exists only when libxlsxwriter is available, since the yardstick is written with it.
void BM_RequirementOfTwoHundredDishes(benchmark::State &state)
{
    Env &e = env();
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx")), theirs = dir.filePath(QStringLiteral("lxw.xlsx"));
    double oursNs = 0, theirsNs = 0;
    costing::ProductRequirement r;
    bool theirsFirst = true;
    for (auto _ : state) {
        // True only in the first pass, when r is still empty. This extra run is left out of
        // oursNs; the benchmark's own loop time does contain it, but the reported ratio is built
        // from the two sums.
        if (theirsFirst && r.lines.empty())
            requirementNs(e, ours, r); // the yardstick writes the figures the program worked out
        if (theirsFirst)
            theirsNs += xlsxwriterNs(r, theirs);
        oursNs += requirementNs(e, ours, r);
        if (!theirsFirst)
            theirsNs += xlsxwriterNs(r, theirs);
        // The side that goes first changes with each pass, so an effect of the order, such as warm
        // caches, does not fall on one side alone.
        theirsFirst = !theirsFirst;
    }
    benchsupport::reportRatio(state, "requirement_ms", oursNs, "xlsxwriter_ms", theirsNs, 2.0);
    state.counters["products"] = double(r.products.size());
    state.counters["bytes"] = double(QFileInfo(ours).size());
    check(e.dialogs.boxes.isEmpty(), "messages during the requirement");
}
BENCHMARK(BM_RequirementOfTwoHundredDishes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// (b) ---------------------------------------------------------------------------------------------------------

// The floor of the re-costing: the queries it needs on the same connection, per distinct product its price
// row, the unit's coefficient and the markup rule of the point of sale, each statement prepared once and
// reused, so that a product costs only its three index lookups.
class BarePriceQueries {
public:
    // The queries are built on m_db, so it has to be declared ahead of them: members are
    // initialised in declaration order. The table names are spelled out here, while Env fills the
    // tables through ctx.paths.tables, so the two must agree.
    explicit BarePriceQueries(Env &e) : m_db(e.db(1)), m_price(m_db), m_unit(m_db), m_rule(m_db)
    {
        for (auto &[query, text] :
             {std::pair{&m_price, QStringLiteral("SELECT Price, Nac, EdI FROM dt102 WHERE KodProd = ? AND ID_Sel > 0")},
              std::pair{&m_unit, QStringLiteral("SELECT Koef FROM dt105 WHERE ID = ?")},
              std::pair{&m_rule, QStringLiteral("SELECT Nac FROM dt102 WHERE ID_Real = ? AND KodProd = ?")}}) {
            // Qt wants forward-only mode set before the query is prepared.
            query->setForwardOnly(true);
            check(query->prepare(text), "bare prepare");
        }
    }

    double ns(const QList<int> &codes)
    {
        QElapsedTimer t;
        t.start();
        double sum = 0;
        // One transaction spans all the reads; without it each select would open and close its
        // own, and the floor would include that cost.
        check(m_db.transaction(), "bare read transaction");
        for (int kod : codes) {
            m_price.addBindValue(kod);
            check(m_price.exec(), "bare price");
            // Codes divisible by ten have no price row and cost one query instead of three: 200 of
            // the 2000 products.
            if (!m_price.next())
                continue;
            sum += m_price.value(0).toDouble();
            // The unit has to be read before finish(), which gives up the result row.
            const int unit = m_price.value(2).toInt();
            m_price.finish();
            m_unit.addBindValue(unit);
            // A missing unit counts as a failure, whereas a missing rule below is normal, as odd
            // codes have none. Code 18 adds 38 + 0.001 + 15 to the sum and code 17 adds 37 + 1.
            check(m_unit.exec() && m_unit.next(), "bare unit");
            sum += m_unit.value(0).toDouble();
            m_unit.finish();
            // Placeholders are filled in order: first ID_Real, where 1 is the point of sale Env
            // inserted, then KodProd.
            m_rule.addBindValue(1);
            m_rule.addBindValue(kod);
            check(m_rule.exec(), "bare rule");
            if (m_rule.next())
                sum += m_rule.value(0).toDouble();
            m_rule.finish();
        }
        check(m_db.commit(), "bare read transaction end");
        // The sum mixes prices, coefficients and markups and means nothing as a figure; using it
        // keeps the reads from being optimised away.
        benchmark::DoNotOptimize(sum);
        return double(t.nsecsElapsed());
    }

private:
    QSqlDatabase m_db;
    QSqlQuery m_price, m_unit, m_rule;
};

double recostNs(Env &e)
{
    // one command of the event loop, as the program runs it, its reads' end included
    costing::MenuRecost r;
    const double ns = benchsupport::commandNs([&] { r = costing::recostMenu(e.ctx, e.ctx.menu, 1); },
                                              [&] { e.ctx.registry.endReads(); });
    // Checked outside the timed command, so that a run which priced nothing cannot pass for a fast
    // one.
    check(r.dishes.size() == size_t(kDishes) && r.newTotal > 0, "re-costing");
    return ns;
}

void BM_RecostOfTwoHundredDishes(benchmark::State &state)
{
    Env &e = env();
    QList<int> codes;
    QSet<int> seen;
    // Relies on dish ids running from 1 to dishCount(). The first hundred dishes already supply
    // all 2000 codes and the rest repeat them, so the set drops half of the lines; the list keeps
    // the order of first use.
    for (int id = 1; id <= e.ctx.menu.dishCount(); ++id)
        for (const model::DishLine &line : e.ctx.menu.lines(id)) {
            const int kod = line.productCode;
            if (!seen.contains(kod)) {
                seen.insert(kod);
                codes.append(kod);
            }
        }
    // Constructed before the measuring starts, so preparing the three statements is not part of
    // the bare time.
    BarePriceQueries bare(e);
    benchsupport::interleave(
        state, "recost_ms", [&] { return recostNs(e); }, "bare_ms", [&] { return bare.ns(codes); }, 1.5);
    state.counters["products"] = double(codes.size());
    check(e.dialogs.boxes.isEmpty(), "messages during the re-costing");
}
BENCHMARK(BM_RecostOfTwoHundredDishes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

NORVENA_BENCH_MAIN()
