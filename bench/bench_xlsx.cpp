// Writing costing cards: one 20-line card from the template against libxlsxwriter writing the same cells and
// styles from scratch, and the memory of 300 cards written one after another.
#include "bench_support.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"

#include <QDir>
#include <QFile>
#include <chrono>

#ifdef NORVENA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

using platform::xlsx::Workbook;

// Times two ways of producing the same card and measures how resident memory behaves when cards
// are written in bulk. Both writers take their product rows from lines(), so their figures agree.
// The template way opens the template anew for each card and fills in cells, while the
// libxlsxwriter way also has to build the layout and formats that the template already holds. The
// single benchmarks and the ratio benchmark call the same two writers, and the bulk one hands
// filled workbooks to a Spreadsheet. The libxlsxwriter half is compiled only with
// NORVENA_HAVE_XLSXWRITER.
constexpr int kLines = 20;

// NORVENA_BINARY_DIR has to be a string literal, as it is joined to the rest of the path by
// literal concatenation.
QString calcTemplate() { return QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/calc.xltx"); }

// One product row; sum is norm times price for 100 dishes, so the totals below the table are per
// 100 dishes too.
struct Line {
    QString name;
    double norm, price, sum;
};

const std::vector<Line> &lines()
{
    // Built on the first call and shared afterwards, so only the first card written in the process
    // bears the cost.
    static const std::vector<Line> data = [] {
        std::vector<Line> v;
        for (int i = 1; i <= kLines; ++i) {
            // Row 1 gets norm 0.0125 and price 43.75, so its sum is 54.6875; row 20 gets 0.25 and
            // 105.5, so 2637.5.
            const double norm = 0.0125 * i, price = 40.5 + 3.25 * i;
            // The ampersand must be escaped in XML and the Cyrillic takes several bytes a letter,
            // so both writers do real text work; the number keeps each name distinct.
            v.push_back({QStringLiteral("Продукт «%1» & специи").arg(i), norm, price, norm * price * 100});
        }
        return v;
    }();
    return data;
}

// What the costing card writes on the default cell map.
Workbook fillCard(int serial)
{
    // Opening the template is part of each card, so its cost counts in every timing that uses this
    // function.
    Workbook wb = Workbook::open(calcTemplate());
    wb.setText("F4", QStringLiteral("Борщ украинский %1").arg(serial));
    wb.setText("C5", QStringLiteral("22"));
    wb.setText("E5", QStringLiteral("декабря"));
    wb.setText("H5", QStringLiteral("2026 г."));
    wb.setText("A3", QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № "));
    wb.setText("D2", QStringLiteral("Столовая № 5"));
    wb.setText("D1", QStringLiteral("ООО \"Ромашка\""));
    wb.setText("M4", QString::number(serial));
    double total = 0;
    for (int i = 0; i < kLines; ++i) {
        const Line &l = lines()[size_t(i)];
        // Rows and columns count from 1 here and from 0 in libxlsxwriter: the first product is row
        // 8 here and row 7 there, and column 9 here is column 8 there.
        const int r = 8 + i;
        wb.setNumber(r, 1, i + 1);
        wb.setText(r, 2, l.name);
        wb.setNumber(r, 9, l.norm);
        wb.setNumber(r, 10, l.price);
        wb.setNumber(QStringLiteral("L%1").arg(r), l.sum);
        total += l.sum;
    }
    // With 20 lines this spans rows 8 to 27 and columns 1 to 12, the last being the column L that
    // the sums are written to.
    const platform::xlsx::Range table{8, 1, 7 + kLines, 12};
    wb.borderOutline(table);
    wb.borderInside(table);
    // The first row under the table, 28 for 20 lines. The loop over the totals moves it on to 31,
    // the row of the yield, and the signatures take rows 33 to 35.
    int t = 8 + kLines;
    const QString labels[] = {QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"),
                              QStringLiteral("Наценка (12,5%):"), QStringLiteral("Продажная цена одного блюда")};
    // The rows add up to 22290.625 for 100 dishes; the markup of 12.5% is 2786.328125, and one
    // dish sells at 22290.625 * 1.125 / 100, about 250.77.
    const double values[] = {total, total * 0.125, total * 1.125 / 100};
    for (int k = 0; k < 3; ++k, ++t) {
        wb.setText(t, 1, labels[k]);
        wb.setBold(t, 1);
        wb.setNumber(QStringLiteral("L%1").arg(t), values[k]);
        wb.setBold(QStringLiteral("L%1").arg(t));
    }
    wb.setText(t, 1, QStringLiteral("Выход в готовом виде"));
    wb.setBold(t, 1);
    // A formula whose result is text: the quotes keep 250/10 from being worked out as a division.
    wb.setFormula(t, 9, QStringLiteral("=\"250/10\""));
    wb.setBold(t, 9);
    const QString signatures[] = {QStringLiteral("Зав. производством"), QStringLiteral("Экономист по ценам"),
                                  QStringLiteral("УТВЕРЖДАЮ: Директор")};
    for (int k = 0; k < 3; ++k) {
        wb.setText(t + 2 + k, 2, signatures[k]);
        wb.setBold(t + 2 + k, 2);
        wb.setItalic(t + 2 + k, 2);
    }
    return wb;
}

// The unit being timed: open, fill, save and release the workbook, which is a temporary that dies
// at the end of the statement.
void writeFromTemplate(const QString &path, int serial) { fillCard(serial).save(path); }

#ifdef NORVENA_HAVE_XLSXWRITER
// The same card drawn from nothing: headings, merges, widths, formats, print setup and the figures.
void writeWithXlsxwriter(const QString &path, int serial)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(file.constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Калькуляция");
    // Gives a new format the common font and returns it, so that creation and set-up fit in one
    // expression. A format that differs, such as the title with its size of 12, must override it
    // afterwards.
    auto font = [](lxw_format *f) {
        format_set_font_name(f, "Arial");
        format_set_font_size(f, 10);
        return f;
    };
    lxw_format *normal = font(workbook_add_format(wb));
    lxw_format *title = font(workbook_add_format(wb));
    format_set_bold(title);
    format_set_font_size(title, 12);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format *line = font(workbook_add_format(wb));
    format_set_bottom(line, LXW_BORDER_THIN);
    lxw_format *dish = font(workbook_add_format(wb));
    format_set_bold(dish);
    format_set_bottom(dish, LXW_BORDER_THIN);
    lxw_format *centredLine = font(workbook_add_format(wb));
    format_set_bottom(centredLine, LXW_BORDER_THIN);
    format_set_align(centredLine, LXW_ALIGN_CENTER);
    lxw_format *right = font(workbook_add_format(wb));
    format_set_align(right, LXW_ALIGN_RIGHT);
    lxw_format *head = font(workbook_add_format(wb));
    format_set_bold(head);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_align(head, LXW_ALIGN_CENTER);
    // Horizontal and vertical alignment are kept apart in a format, so this call adds to the
    // centring above and does not replace it.
    format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(head);
    lxw_format *bold = font(workbook_add_format(wb));
    format_set_bold(bold);
    lxw_format *boldMoney = font(workbook_add_format(wb));
    format_set_bold(boldMoney);
    format_set_num_format(boldMoney, "0.00");
    lxw_format *signature = font(workbook_add_format(wb));
    format_set_bold(signature);
    format_set_italic(signature);
    lxw_format *norm = font(workbook_add_format(wb));
    format_set_num_format(norm, "0.000");
    lxw_format *money = font(workbook_add_format(wb));
    format_set_num_format(money, "0.00");
    // Table cells: one format per (row kind, column kind), as the rules and the column formats combine.
    lxw_format *cellFormats[3][5];
    // Row kinds are 0 for the first row, 1 for those between and 2 for the last, so the medium
    // rule falls only on the outer edge. Column kinds are 0 for the line number, 1 for the name
    // and the blanks, 2 for the norm, 3 for the price and 4 for the sum.
    for (int rk = 0; rk < 3; ++rk) {
        for (int ck = 0; ck < 5; ++ck) {
            lxw_format *f = font(workbook_add_format(wb));
            format_set_top(f, rk == 0 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
            format_set_bottom(f, rk == 2 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
            if (ck == 0)
                format_set_left(f, LXW_BORDER_MEDIUM);
            if (ck == 4) {
                format_set_right(f, LXW_BORDER_MEDIUM);
                format_set_num_format(f, "0.00");
            }
            if (ck == 2)
                format_set_num_format(f, "0.000");
            if (ck == 3)
                format_set_num_format(f, "0.00");
            cellFormats[rk][ck] = f;
        }
    }

    worksheet_set_column(ws, 0, 0, 4.71, normal);
    worksheet_set_column(ws, 1, 7, 5.71, normal);
    worksheet_set_column(ws, 8, 8, 9.71, norm);
    worksheet_set_column(ws, 9, 9, 10.71, money);
    worksheet_set_column(ws, 10, 10, 2.71, normal);
    worksheet_set_column(ws, 11, 11, 12.71, money);
    worksheet_set_column(ws, 12, 12, 9.71, normal);
    worksheet_set_row(ws, 2, 24, nullptr);
    worksheet_set_row(ws, 6, 27, nullptr);
    worksheet_set_paper(ws, 9);
    worksheet_set_portrait(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_center_horizontally(ws);
    worksheet_set_footer(ws, "&LКалькуляционная карточка&RЛист &P из &N");

    worksheet_write_string(ws, 0, 0, "Организация", nullptr);
    worksheet_merge_range(ws, 0, 3, 0, 11, "ООО \"Ромашка\"", line);
    worksheet_write_string(ws, 1, 0, "Предприятие", nullptr);
    worksheet_merge_range(ws, 1, 3, 1, 11, "Столовая № 5", line);
    worksheet_merge_range(ws, 2, 0, 2, 12, "КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № ", title);
    worksheet_write_string(ws, 3, 0, "Наименование блюда:", nullptr);
    // The UTF-8 bytes belong to a temporary that lives until the call returns, so the pointer must
    // not be kept beyond this statement.
    worksheet_merge_range(ws, 3, 5, 3, 10, QStringLiteral("Борщ украинский %1").arg(serial).toUtf8().constData(), dish);
    worksheet_write_string(ws, 3, 11, "Код блюда", right);
    worksheet_write_string(ws, 3, 12, QByteArray::number(serial).constData(), centredLine);
    worksheet_write_string(ws, 4, 0, "Дата:", nullptr);
    worksheet_write_string(ws, 4, 2, "22", centredLine);
    worksheet_merge_range(ws, 4, 4, 4, 6, "декабря", centredLine);
    worksheet_write_string(ws, 4, 7, "2026 г.", nullptr);
    worksheet_write_string(ws, 6, 0, "№", head);
    worksheet_merge_range(ws, 6, 1, 6, 7, "Наименование продукта", head);
    worksheet_write_string(ws, 6, 8, "Норма", head);
    worksheet_merge_range(ws, 6, 9, 6, 10, "Цена", head);
    worksheet_write_string(ws, 6, 11, "Сумма", head);

    double total = 0;
    for (int i = 0; i < kLines; ++i) {
        const Line &l = lines()[size_t(i)];
        const int r = 7 + i;
        // For 20 lines, i = 0 gives kind 0, i = 19 gives kind 2 and the rest give 1.
        const int rk = i == 0 ? 0 : (i == kLines - 1 ? 2 : 1);
        worksheet_write_number(ws, r, 0, i + 1, cellFormats[rk][0]);
        worksheet_write_string(ws, r, 1, l.name.toUtf8().constData(), cellFormats[rk][1]);
        // The name is not merged across its columns, so blank cells carry the format; without them
        // the horizontal rules would stop after column 1. Column 10 is filled for the same reason.
        for (int c = 2; c <= 7; ++c)
            worksheet_write_blank(ws, r, c, cellFormats[rk][1]);
        worksheet_write_number(ws, r, 8, l.norm, cellFormats[rk][2]);
        worksheet_write_number(ws, r, 9, l.price, cellFormats[rk][3]);
        worksheet_write_blank(ws, r, 10, cellFormats[rk][1]);
        worksheet_write_number(ws, r, 11, l.sum, cellFormats[rk][4]);
        total += l.sum;
    }
    // Row 27 counted from 0, the same sheet row as 28 in fillCard.
    int t = 7 + kLines;
    const char *labels[] = {"Общая стоимость сырьевого набора на 100 блюд",
                            "Наценка (12,5%):", "Продажная цена одного блюда"};
    const double values[] = {total, total * 0.125, total * 1.125 / 100};
    for (int k = 0; k < 3; ++k, ++t) {
        worksheet_write_string(ws, t, 0, labels[k], bold);
        worksheet_write_number(ws, t, 11, values[k], boldMoney);
    }
    worksheet_write_string(ws, t, 0, "Выход в готовом виде", bold);
    // libxlsxwriter does not calculate formulas, so the result to show is stored along with the
    // formula.
    worksheet_write_formula_str(ws, t, 8, "=\"250/10\"", bold, "250/10");
    const char *signatures[] = {"Зав. производством", "Экономист по ценам", "УТВЕРЖДАЮ: Директор"};
    for (int k = 0; k < 3; ++k)
        worksheet_write_string(ws, t + 2 + k, 1, signatures[k], signature);
    // The file is put together and written only here, so this call belongs in the timed work; it
    // also frees the workbook and its formats. A failure ends the program, since the timings would
    // then mean nothing.
    if (workbook_close(wb) != LXW_NO_ERROR)
        qFatal("libxlsxwriter failed");
}
#endif

// The folder is made outside the timed loop, and each pass overwrites the same file, so "bytes" is
// the size of the last card.
void BM_CardFromTemplate(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.xlsx"));
    int serial = 0;
    for (auto _ : state)
        writeFromTemplate(path, ++serial);
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_CardFromTemplate)->Unit(benchmark::kMicrosecond);

#ifdef NORVENA_HAVE_XLSXWRITER
// Set up like the template benchmark, so that times and "bytes" of the two can be compared
// directly.
void BM_CardWithXlsxwriter(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.xlsx"));
    int serial = 0;
    for (auto _ : state)
        writeWithXlsxwriter(path, ++serial);
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_CardWithXlsxwriter)->Unit(benchmark::kMicrosecond);

// Both writers in turn within one run; "ratio" is template time over libxlsxwriter time (target: at most 2).
void BM_CardRatio(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.xlsx")), b = dir.filePath(QStringLiteral("b.xlsx"));
    using clock = std::chrono::steady_clock;
    clock::duration ours{}, theirs{};
    int serial = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        // The number goes up only here, and the second writer reuses it, so both files of a pass
        // hold the same card.
        writeFromTemplate(a, ++serial);
        // This reading ends the first span and starts the second, so no time between the two
        // writers is lost.
        const auto t1 = clock::now();
        writeWithXlsxwriter(b, serial);
        const auto t2 = clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    // Both sums are in the same clock ticks, so the unit cancels out; the conversion to double
    // avoids an integer division.
    state.counters["ratio"] = double(ours.count()) / double(theirs.count());
    // kAvgIterations divides the sum by the number of passes: 3000 microseconds over 10 passes are
    // reported as 300.
    state.counters["template_us"] =
        benchmark::Counter(std::chrono::duration<double, std::micro>(ours).count(), benchmark::Counter::kAvgIterations);
    state.counters["xlsxwriter_us"] = benchmark::Counter(std::chrono::duration<double, std::micro>(theirs).count(),
                                                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CardRatio)->Unit(benchmark::kMicrosecond);
#endif

// Resident memory of this process in KB, or 0 when the file cannot be opened. The second field of
// statm counts resident pages, taken here as 4 KB each, so 5000 pages give 20000.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

// 300 cards through the spreadsheet stand-in, each written as soon as it is added. Resident memory after
// 30 cards and after 300 must stay flat: a workbook (its parsed sheet and styles) is let go once written, and
// only the list of written paths grows, by one path per card.
void BM_ThreeHundredCards(benchmark::State &state)
{
    for (auto _ : state) {
        // Declared before the spreadsheet, so it is destroyed after it and the folder outlasts the
        // object that writes there.
        QTemporaryDir dir;
        platform::xlsx::Spreadsheet excel(dir.path());
        excel.setVisible(true);
        long after30 = 0;
        for (int i = 1; i <= 300; ++i) {
            excel.add(fillCard(i), QStringLiteral("Калькуляция Борщ 22.12.2026"));
            // The baseline is taken late enough for one-time allocations, such as the shared
            // product rows, to be in it already and not count as growth.
            if (i == 30)
                after30 = residentKb();
        }
        // Read while the spreadsheet still exists, so whatever it keeps for the written cards is
        // included.
        const long after300 = residentKb();
        state.counters["rss_after_30_kb"] = double(after30);
        state.counters["rss_after_300_kb"] = double(after300);
        state.counters["growth_kb"] = double(after300 - after30);
        // 270 is the number of cards between the two readings: a growth of 540 KB makes 2048 bytes
        // a card.
        state.counters["growth_per_card_bytes"] = double(after300 - after30) * 1024.0 / 270.0;
        // The files and failures counted here show whether the memory figures really cover 300
        // written cards.
        state.counters["files"] = double(excel.writtenFiles().size());
        state.counters["failures"] = double(excel.failures().size());
    }
}
// One pass already writes 300 cards, and a second would overwrite the counters and start from
// memory the first had already grown.
BENCHMARK(BM_ThreeHundredCards)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Expands to main, so it has to stand outside the unnamed namespace; the benchmarks have
// registered themselves by the time it runs.
NORVENA_BENCH_MAIN()
