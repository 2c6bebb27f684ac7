// All-dishes costing of a 300-dish menu (20 product lines a dish): the time of the whole command, and the
// heap in use while the cards are written one after another. Each card is written to its file and let go,
// so the heap after card 300 should be that after card 10 plus no more than the list of file names.
#include "bench_program.h"
#include "bench_support.h"

#include "costing/costing_card.h"
#include "costing/workbook_helpers.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "platform/xlsx/spreadsheet.h"
#include "startup/app_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kDishes = 300;
constexpr int kLines = 20;
constexpr int kVariants = 3;
const QDate kDate(2026, 12, 22);

// A program with the menu composed: kDishes dishes spread over kVariants variants.
struct Program : benchsupport::CardProgram {
    Program()
        : CardProgram(
              benchsupport::builtTemplate(QStringLiteral("calc.xltx")),
              {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"), QStringLiteral("Банкетное меню")})
    {
        settings.setValue(QStringLiteral("User"), QStringLiteral("Name_Org"), QStringLiteral("ООО \"Ромашка\""));
        benchsupport::composeCardMenu(ctx->menu, kDishes, kLines, kVariants, 12.5);
    }
};

// The command as the menu window runs it.
void BM_AllDishesCosting(benchmark::State &state)
{
    int cards = 0;
    qint64 commandNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        cards = costing::writeAllCostingCards(*program->ctx, kDate);
        commandNs += timer.nsecsElapsed();
        state.PauseTiming();
        if (cards != kDishes || !program->dialogs.boxes.isEmpty())
            state.SkipWithError("not every card was written");
        program.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = cards;
    state.counters["per_card_ms"] = double(commandNs) / 1e6 / (double(kDishes) * double(state.iterations()));
}
BENCHMARK(BM_AllDishesCosting)->Unit(benchmark::kMillisecond)->Iterations(2);

// The heap in use between cards of one command: after card 10, 100 and 300. "growth_per_card_B" is the
// heap added per card from card 10 to card 300; "growth_vs_card" sets it against the size of one card's
// file (target: far below 1, only the bookkeeping of the written file names may grow);
// "file_name_per_card_B" estimates that bookkeeping.
void BM_CardMemoryGrowth(benchmark::State &state)
{
    double after10 = 0, after100 = 0, after300 = 0, fileBytes = 0, namesBytes = 0, released = 0;
    for (auto _ : state) {
        Program program;
        startup::AppContext &ctx = *program.ctx;
        costing::openSpreadsheet(ctx); // what writeAllCostingCards starts with
        costing::CostingRun run(ctx);
        for (int id = 1; id <= kDishes; ++id) {
            const model::DishEntry &dish = ctx.menu.variant((id - 1) % kVariants + 1).dishes[(id - 1) / kVariants];
            if (!costing::exportCostingCard(run, id, kDate, dish.extraMarkup, QString()))
                state.SkipWithError("a card was not written");
            if (id == 10)
                after10 = double(benchsupport::heapInUse());
            else if (id == 100)
                after100 = double(benchsupport::heapInUse());
        }
        after300 = double(benchsupport::heapInUse());
        fileBytes = double(QFileInfo(ctx.excel->writtenFiles().constLast()).size());
        // What the stand-in keeps of every card: its file name in the list of written files.
        for (const QString &path : ctx.excel->writtenFiles())
            namesBytes += double(path.capacity()) * 2 + 32 + double(sizeof(QString));
        // Letting the stand-in go (the next command replaces it) shows what of the growth it held.
        ctx.excel.reset();
        released = double(benchsupport::heapInUse());
    }
    state.counters["heap_after_10_kB"] = after10 / 1024;
    state.counters["heap_after_100_kB"] = after100 / 1024;
    state.counters["heap_after_300_kB"] = after300 / 1024;
    const double perCard = (after300 - after10) / (kDishes - 10);
    state.counters["growth_per_card_B"] = perCard;
    state.counters["card_file_B"] = fileBytes;
    state.counters["growth_vs_card"] = fileBytes > 0 ? perCard / fileBytes : 0;
    state.counters["file_name_per_card_B"] = namesBytes / kDishes;
    state.counters["held_by_standin_per_card_B"] = (after300 - released) / kDishes;
}
BENCHMARK(BM_CardMemoryGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

NORVENA_BENCH_MAIN()
