// Costing cards from a template with a very large shared-strings part (a template that a spreadsheet
// application has filled with a long list of texts): the all-dishes command over 50 dishes, its time per
// card, the peak memory of the whole command and the heap in use after card 10, 25 and 50.
// The template is the built calc.xltx with its shared strings followed by generated ones, about
// NORVENA_BENCH_SST_MB megabytes (default 200) of XML; it is made once per run in a scratch folder.
#include "bench_program.h"
#include "bench_support.h"

#include "costing/costing_card.h"
#include "costing/workbook_helpers.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "platform/xlsx/spreadsheet.h"
#include "startup/app_context.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <malloc.h>
#include <zip.h>

#include <memory>

namespace {

constexpr int kDishes = 50;
constexpr int kLines = 20;
const QDate kDate(2026, 12, 22);

// The resident set's high-water mark, and its reset to the current size (Linux: clear_refs 5).
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QList<QPair<std::string, QByteArray>> readParts(const QString &path)
{
    QList<QPair<std::string, QByteArray>> parts;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        qFatal("cannot open %s", qPrintable(path));
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f || zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
            qFatal("cannot read %s", st.name);
        zip_fclose(f);
        parts.append({std::string(st.name), data});
    }
    zip_discard(za);
    return parts;
}

// calc.xltx with its shared strings followed by generated texts up to about `megabytes` of XML.
void makeBigTemplate(const QString &target, qint64 megabytes)
{
    auto parts = readParts(benchsupport::builtTemplate(QStringLiteral("calc.xltx")));
    for (auto &[name, data] : parts) {
        if (name != "xl/sharedStrings.xml")
            continue;
        const qsizetype end = data.lastIndexOf("</sst>");
        QByteArray big = data.left(end);
        big.reserve(megabytes * 1024 * 1024 + 4096);
        for (int n = 1; big.size() < megabytes * 1024 * 1024; ++n)
            big +=
                QStringLiteral("<si><t>Строка справочника %1: продукт, поставщик, примечание</t></si>").arg(n).toUtf8();
        big += "</sst>";
        data = big;
    }
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto &[name, data] : parts) {
        zip_source_t *s = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        if (!s || zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8) < 0)
            qFatal("cannot add %s", name.c_str());
    }
    if (zip_close(za) != 0)
        qFatal("cannot write %s", qPrintable(target));
}

// The one big template of the run.
const QString &bigTemplate()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        bool ok = false;
        qint64 mb = qEnvironmentVariableIntValue("NORVENA_BENCH_SST_MB", &ok);
        if (!ok || mb <= 0)
            mb = 200;
        const QString p = dir.path() + QStringLiteral("/calc.xltx");
        makeBigTemplate(p, mb);
        return p;
    }();
    return path;
}

struct Program : benchsupport::CardProgram {
    Program() : CardProgram(bigTemplate(), {QStringLiteral("Основное меню")})
    {
        benchsupport::composeCardMenu(ctx->menu, kDishes, kLines, 1);
    }
};

// The whole command as the menu window runs it ("Экспорт всей калькуляции").
void BM_BigTemplateCards(benchmark::State &state)
{
    bigTemplate();
    double perCardMs = 0, peakMb = 0, baseMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        malloc_trim(0);
        resetPeakResident();
        baseMb = peakResidentMb();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const int cards = costing::writeAllCostingCards(*program->ctx, kDate);
        perCardMs = double(timer.nsecsElapsed()) / 1e6 / kDishes;
        state.PauseTiming();
        peakMb = peakResidentMb();
        if (cards != kDishes || !program->dialogs.boxes.isEmpty())
            state.SkipWithError("not every card was written");
        program.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = kDishes;
    state.counters["per_card_ms"] = perCardMs;
    state.counters["peak_rss_MB"] = peakMb;
    state.counters["peak_over_start_MB"] = peakMb - baseMb;
    state.counters["template_MB"] = double(QFileInfo(bigTemplate()).size()) / (1024 * 1024);
}
BENCHMARK(BM_BigTemplateCards)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heap between cards of one command: it must not grow with the cards written.
void BM_BigTemplateHeap(benchmark::State &state)
{
    bigTemplate();
    double after10 = 0, after25 = 0, after50 = 0;
    for (auto _ : state) {
        Program program;
        startup::AppContext &ctx = *program.ctx;
        costing::openSpreadsheet(ctx);
        costing::CostingRun run(ctx);
        for (int id = 1; id <= kDishes; ++id) {
            if (!costing::exportCostingCard(run, id, kDate, 0, QString()))
                state.SkipWithError("a card was not written");
            if (id == 10)
                after10 = double(benchsupport::heapInUse());
            else if (id == 25)
                after25 = double(benchsupport::heapInUse());
        }
        after50 = double(benchsupport::heapInUse());
    }
    state.counters["heap_after_10_MB"] = after10 / (1024 * 1024);
    state.counters["heap_after_25_MB"] = after25 / (1024 * 1024);
    state.counters["heap_after_50_MB"] = after50 / (1024 * 1024);
    state.counters["growth_per_card_kB"] = (after50 - after10) / (kDishes - 10) / 1024;
}
BENCHMARK(BM_BigTemplateHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

NORVENA_BENCH_MAIN()
