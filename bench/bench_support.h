#pragma once
// Shared set-up of the benchmark programs: a Qt application, a Russian locale and a scratch folder.
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#define NORVENA_BENCH_MAIN()                                                                           \
    int main(int argc, char **argv)                                                                    \
    {                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                       \
        qputenv("NORVENA_NO_OPEN", "1");                                                               \
        QApplication app(argc, argv);                                                                  \
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));                               \
        ::benchmark::Initialize(&argc, argv);                                                          \
        ::benchmark::RunSpecifiedBenchmarks();                                                         \
        ::benchmark::Shutdown();                                                                       \
        return 0;                                                                                      \
    }
