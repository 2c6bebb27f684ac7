// Start-up from the process's start to a shown main window: the program (`norvena --dir=` the kitchen-size
// folder of bench/kitchen_data.h, 1 000 000 stored rows) against the floor, a bare QApplication showing a
// QMainWindow with a QMdiArea (bench/bare_main_window.cpp), each run as a child process in turn within every
// iteration. Both get the same probe preloaded (bench/shown_probe.cpp), which ends the process once its
// main window has painted; the time is from the spawn to the child's end, the memory its peak resident set
// (getrusage of the child). The floor is the least a shown main window of the same kind takes: the same Qt
// libraries, platform plugin and window classes, and nothing else. Targets: time <= 1.3x, memory <= 1.2x.
#include "bench_child.h"
#include "bench_support.h"
#include "kitchen_data.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using benchsupport::ChildRun;
using benchsupport::runChild;

struct Children {
    QTemporaryDir home;
    QString folder = kitchen::dataFolder(QStringLiteral(NORVENA_BINARY_DIR "/bench-data"));
    QStringList env;

    Children()
    {
        const QString h = home.path();
        env = {QStringLiteral("LD_PRELOAD=") + QStringLiteral(NORVENA_SHOWN_PROBE),
               QStringLiteral("QT_QPA_PLATFORM=offscreen"),
               QStringLiteral("NORVENA_NO_OPEN=1"),
               QStringLiteral("HOME=") + h,
               QStringLiteral("XDG_CONFIG_HOME=") + h + QStringLiteral("/config"),
               QStringLiteral("XDG_DATA_HOME=") + h + QStringLiteral("/data"),
               QStringLiteral("XDG_CACHE_HOME=") + h + QStringLiteral("/cache"),
               QStringLiteral("LANG=ru_RU.UTF-8"),
               QStringLiteral("LC_ALL=ru_RU.UTF-8")};
    }
    ChildRun program() const
    {
        return runChild(QStringLiteral(NORVENA_PROGRAM), {QStringLiteral("--dir=") + folder}, env);
    }
    ChildRun bare() const { return runChild(QStringLiteral(NORVENA_BARE_WINDOW), {}, env); }
};

void BM_StartUpFromProcessStart(benchmark::State &state)
{
    Children children;
    // The first start of each writes its settings and fills the file caches; the runs measured are starts
    // as on any later day.
    if (children.program().status != 0 || children.bare().status != 0) {
        state.SkipWithError("a child did not reach a shown main window (status 3: a dialog at start-up)");
        return;
    }
    double programPeak = 0, barePeak = 0;
    int failures = 0;
    auto program = [&] {
        const ChildRun r = children.program();
        failures += r.status != 0;
        programPeak += r.peakKb;
        return r.ns;
    };
    auto bare = [&] {
        const ChildRun r = children.bare();
        failures += r.status != 0;
        barePeak += r.peakKb;
        return r.ns;
    };
    benchsupport::interleave(state, "program_ms", program, "bare_window_ms", bare, 1.3);
    if (failures)
        state.SkipWithError("a child did not reach a shown main window");
    state.counters["program_rss_MB"] = programPeak / double(state.iterations()) / 1024;
    state.counters["bare_rss_MB"] = barePeak / double(state.iterations()) / 1024;
    state.counters["rss_ratio"] = programPeak / barePeak;
    state.counters["rss_limit"] = 1.2;
}
BENCHMARK(BM_StartUpFromProcessStart)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

NORVENA_BENCH_MAIN()
