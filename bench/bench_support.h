#pragma once
// Shared set-up of the benchmark programs: a Qt application, a Russian locale and a scratch folder; the
// counters of a measurement beside its bare counterpart; the heap in use; the templates the build makes.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#define NORVENA_BENCH_MAIN()                                                                                           \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        qputenv("NORVENA_NO_OPEN", "1");                                                                               \
        QApplication app(argc, argv);                                                                                  \
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));                                               \
        ::benchmark::Initialize(&argc, argv);                                                                          \
        ::benchmark::RunSpecifiedBenchmarks();                                                                         \
        ::benchmark::Shutdown();                                                                                       \
        return 0;                                                                                                      \
    }

namespace benchsupport {

// The counters of a measurement taken beside its reference in the same run: the mean milliseconds of
// each under its name, "ratio" (measured over reference) and the "limit" the ratio is held to.
inline void reportRatio(benchmark::State &state, const char *measuredName, double measuredNs, const char *referenceName,
                        double referenceNs, double limit)
{
    const double n = double(state.iterations());
    state.counters[referenceName] = referenceNs / n / 1e6;
    state.counters[measuredName] = measuredNs / n / 1e6;
    state.counters["ratio"] = measuredNs / referenceNs;
    state.counters["limit"] = limit;
}

// Runs a measured side and its floor in turn within each iteration, the one first that went second the
// time before, so that neither always finds the caches as the other left them; each returns the
// nanoseconds it took. Reports both and their ratio as reportRatio does.
template <class Measured, class Floor>
void interleave(benchmark::State &state, const char *measuredName, Measured &&measured, const char *floorName,
                Floor &&floor, double limit)
{
    double measuredNs = 0, floorNs = 0;
    bool floorFirst = true;
    for (auto _ : state) {
        if (floorFirst) {
            floorNs += floor();
            measuredNs += measured();
        } else {
            measuredNs += measured();
            floorNs += floor();
        }
        floorFirst = !floorFirst;
    }
    reportRatio(state, measuredName, measuredNs, floorName, floorNs, limit);
}

// The nanoseconds f takes as the program runs a user's command: in one turn of the event loop, after the
// loop has waited, and up to the end of that turn: `endTurn` is what the loop does once the command has
// returned (the connections' read transactions of the command end), and its time is counted too.
template <class F, class End> double commandNs(F &&f, End &&endTurn)
{
    double ns = 0;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        QElapsedTimer t;
        t.start();
        f();
        endTurn();
        ns = double(t.nsecsElapsed());
        loop.quit();
    });
    loop.exec();
    return ns;
}

// A new T that lives until the application ends: the kept objects are destroyed before the application
// object is, as their database connections must close before it does.
template <class T, class... Args> T &keepUntilExit(Args &&...args)
{
    static std::vector<std::unique_ptr<T>> kept;
    static const bool registered = [] {
        qAddPostRoutine([] { kept.clear(); });
        return true;
    }();
    (void)registered;
    kept.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return *kept.back();
}

// The nanoseconds a call takes; a result it returns is kept from the optimiser.
template <class F> double elapsedNs(F &&f)
{
    QElapsedTimer t;
    t.start();
    if constexpr (std::is_void_v<decltype(f())>)
        f();
    else
        benchmark::DoNotOptimize(f());
    return double(t.nsecsElapsed());
}

// The bytes of the heap in use now.
inline size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

#ifdef NORVENA_BINARY_DIR
// A template as the build makes it (<build>/NV_Bases/Шаблоны).
inline QString builtTemplate(const QString &name)
{
    return QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/") + name;
}
#endif

} // namespace benchsupport
