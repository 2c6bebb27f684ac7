// Technological cards (ТТК) of a 300-dish menu (20 product lines a dish, texts and nutrition), each card
// copied from the built template, filled and saved, measured beside libxlsxwriter writing the same cells
// (texts, numbers, bold and bordered cells, column widths) from nothing, in the same run. The floor is the
// least work that gives the same workbook: a writer that knows nothing of templates puts the card's cells
// and styles straight into a new file. The two take turns card by card (the one first that went second
// before), so that a busy machine weighs on both alike. "flat_per_card" sets the mean time of the last 30
// cards against that of the first 30 (target: about 1); "cpu_ratio" is the ratio of the processor time.
#include "bench_program.h"
#include "bench_support.h"

#include "platform/settings_keys.h"
#include "platform/xlsx/cell_ref.h"
#include "platform/xlsx/template_cache.h"
#include "platform/xlsx/workbook.h"
#include "techcards/tech_card.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <ctime>
#include <vector>

#ifdef NORVENA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

using benchsupport::check;
namespace xlsx = platform::xlsx;
namespace key = platform::settings;

constexpr int kDishes = 300;
constexpr int kLines = 20;

techcards::CardLayout layout()
{
    techcards::CardLayout l;
    l.sTitle = key::defaultText(key::TTK_sTitle);
    l.Director = key::defaultText(key::TTK_Director);
    l.Signature = key::defaultText(key::TTK_Signature);
    l.RawQuality = key::defaultText(key::TTK_RawQuality);
    l.Micro = key::defaultText(key::TTK_Micro);
    l.Name_Org = QStringLiteral("ООО «Ромашка»");
    l.Name_Pop = QStringLiteral("Столовая");
    return l;
}

std::vector<techcards::CardFigures> dishes()
{
    std::vector<techcards::CardFigures> out;
    for (int d = 1; d <= kDishes; ++d) {
        techcards::CardFigures f;
        f.dishName = QStringLiteral("Блюдо %1").arg(d);
        f.dishCode = QString::number(100 + d);
        f.date = QDate(2026, 12, 22);
        f.output = QStringLiteral("150/50");
        for (int i = 1; i <= kLines; ++i)
            f.lines.push_back({QStringLiteral("Продукт %1 «%2»").arg(i).arg(d), 12.5 * i, 10.0 * i});
        f.texts = {QStringLiteral("Продукты подготавливают.\nНарезают, тушат до готовности."),
                   QStringLiteral("Отпускают в порционной посуде."), QStringLiteral("Хранят не более 2 часов."),
                   QStringLiteral("Вкус и запах, свойственные блюду.")};
        f.nutrition.output = 200;
        f.nutrition.portion = techcards::NutritionFigures{11.092 + d, 11.6732, 3.26235, 162.4762};
        f.nutrition.per100g = techcards::NutritionFigures{5.546, 5.8366, 1.631175, 81.2381};
        out.push_back(f);
    }
    return out;
}

double threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// One card as the program writes it; returns the nanoseconds.
double oursNs(xlsx::TemplateCache &templates, const QString &tpl, const techcards::CardFigures &f,
              const techcards::CardLayout &l, const QString &path)
{
    QElapsedTimer t;
    t.start();
    xlsx::Workbook wb = templates.open(tpl);
    techcards::writeTechCard(wb, techcards::CardKind::Ttk, f, l);
    wb.save(path);
    return double(t.nsecsElapsed());
}

#ifdef NORVENA_HAVE_XLSXWRITER
struct Cell {
    int row, column;
    bool number, bold, bordered;
    double value;
    QByteArray text;
};

// The cells of a written card, read back (outside the timing) for the yardstick to write.
std::vector<Cell> cellsOf(const QString &path)
{
    const xlsx::Workbook wb = xlsx::Workbook::open(path);
    std::vector<Cell> out;
    const auto used = wb.usedRange();
    for (int r = used.firstRow; r <= used.lastRow; ++r)
        for (int c = used.firstColumn; c <= used.lastColumn; ++c) {
            const auto info = wb.cell(r, c);
            const bool bordered =
                info.borders.left != xlsx::BorderStyle::None || info.borders.top != xlsx::BorderStyle::None ||
                info.borders.right != xlsx::BorderStyle::None || info.borders.bottom != xlsx::BorderStyle::None;
            if (info.type == xlsx::CellType::Empty && !bordered)
                continue;
            out.push_back(
                {r, c, info.type == xlsx::CellType::Number, info.bold, bordered, info.number, info.text.toUtf8()});
        }
    return out;
}

double xlsxwriterNs(const std::vector<Cell> &cells, const QString &path)
{
    QElapsedTimer t;
    t.start();
    const QByteArray file = path.toUtf8();
    lxw_workbook *wb = workbook_new(file.constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "ТТК");
    worksheet_set_column(ws, 0, 0, 42.71, nullptr);
    worksheet_set_column(ws, 1, 4, 13.71, nullptr);
    lxw_format *formats[2][2] = {};
    for (int b = 0; b < 2; ++b)
        for (int r = 0; r < 2; ++r) {
            lxw_format *f = workbook_add_format(wb);
            format_set_font_name(f, "Arial");
            format_set_font_size(f, 10);
            if (b)
                format_set_bold(f);
            if (r)
                format_set_border(f, LXW_BORDER_THIN);
            formats[b][r] = f;
        }
    for (const Cell &c : cells) {
        lxw_format *f = formats[c.bold][c.bordered];
        const auto row = lxw_row_t(c.row - 1);
        const auto col = lxw_col_t(c.column - 1);
        if (c.number)
            worksheet_write_number(ws, row, col, c.value, f);
        else if (!c.text.isEmpty())
            worksheet_write_string(ws, row, col, c.text.constData(), f);
        else
            worksheet_write_blank(ws, row, col, f);
    }
    check(workbook_close(wb) == LXW_NO_ERROR, "libxlsxwriter");
    return double(t.nsecsElapsed());
}

void BM_TechCardsOfThreeHundredDishes(benchmark::State &state)
{
    const std::vector<techcards::CardFigures> figures = dishes();
    const techcards::CardLayout l = layout();
    const QString tpl = benchsupport::builtTemplate(QStringLiteral("ttk.xltx"));
    QTemporaryDir dir;
    std::vector<std::vector<Cell>> cells;
    {
        xlsx::TemplateCache templates;
        for (int d = 0; d < kDishes; ++d) {
            const QString path = dir.filePath(QStringLiteral("sample %1.xlsx").arg(d));
            oursNs(templates, tpl, figures[size_t(d)], l, path);
            cells.push_back(cellsOf(path));
        }
    }
    double oursTotal = 0, theirsTotal = 0, first30 = 0, last30 = 0, oursCpu = 0, theirsCpu = 0;
    bool theirsFirst = true;
    for (auto _ : state) {
        xlsx::TemplateCache templates;
        for (int d = 0; d < kDishes; ++d) {
            const auto ours = [&] {
                const double cpu = threadCpuNs();
                const double ns =
                    oursNs(templates, tpl, figures[size_t(d)], l, dir.filePath(QStringLiteral("ours %1.xlsx").arg(d)));
                oursCpu += threadCpuNs() - cpu;
                oursTotal += ns;
                if (d < 30)
                    first30 += ns;
                else if (d >= kDishes - 30)
                    last30 += ns;
            };
            const auto theirs = [&] {
                const double cpu = threadCpuNs();
                theirsTotal += xlsxwriterNs(cells[size_t(d)], dir.filePath(QStringLiteral("lxw %1.xlsx").arg(d)));
                theirsCpu += threadCpuNs() - cpu;
            };
            if (theirsFirst) {
                theirs();
                ours();
            } else {
                ours();
                theirs();
            }
            theirsFirst = !theirsFirst;
        }
    }
    benchsupport::reportRatio(state, "ttk_ms", oursTotal, "xlsxwriter_ms", theirsTotal, 1.3);
    state.counters["cells_per_card"] = double(cells.front().size());
    state.counters["flat_per_card"] = last30 / first30;
    state.counters["cpu_ratio"] = oursCpu / theirsCpu;
}
BENCHMARK(BM_TechCardsOfThreeHundredDishes)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

} // namespace

NORVENA_BENCH_MAIN()
