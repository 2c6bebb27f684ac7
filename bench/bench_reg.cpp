// The .reg import.
// 1. The reader over an export whose first value never closes its quote: every line after it belongs to
//    that value, and the value is refused at the end of the file. The time per line must stay the same
//    however long the file is (a reader that scans the growing value again for each line takes 1.8 s for
//    1 000 lines and minutes for 20 000).
// 2. An import of 1 000 / 4 000 / 20 000 values into the settings file on disk: one write of the file, so
//    the time per value stays the same (a write and sync of the file per value took 7-8 ms a value:
//    7.5 s for 1 000 values, 33 s for 4 000).
// 3. One value written into a settings file of 100 / 4 000 values, as the settings window writes a
//    keystroke's text.
#include "bench_support.h"
#include "importer/importer.h"
#include "platform/settings_backend.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QByteArray kCalcSection =
    "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\\xd0\x9d\xd0\xbe\xd1\x80\xd0\xb2"
    "\xd0\xb5\xd0\xbd\xd0\xb0\\Calc]\r\n";

QByteArray unclosedExport(int lines)
{
    QByteArray text =
        "Windows Registry Editor Version 5.00\r\n\r\n" + kCalcSection + "\"Broken\"=\"no closing quote\r\n";
    // Lines of a text without quotes (a note pasted into a value), so nothing closes the value.
    for (int i = 0; i < lines; ++i)
        text += "line " + QByteArray::number(i) + " of a long note, with no quote in it at all\r\n";
    return text;
}

// An export of `values` texts in section Calc.
QByteArray valuesExport(int values)
{
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n" + kCalcSection;
    for (int i = 0; i < values; ++i)
        text += "\"Key" + QByteArray::number(i) + "\"=\"value number " + QByteArray::number(i) + "\"\r\n";
    return text;
}

// Seconds per item (the time of an iteration over the items it handled), shown with a prefix: "256ns".
benchmark::Counter secondsPer(int items)
{
    return benchmark::Counter(double(items),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RegUnclosedQuote(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const QByteArray text = unclosedExport(lines);
    for (auto _ : state) {
        platform::MemorySettingsBackend settings;
        importer::ImportReport report;
        const bool ok = importer::importSettingsData(text, QStringLiteral("broken.reg"), settings, report);
        benchmark::DoNotOptimize(ok);
        if (ok || report.notImported.isEmpty())
            state.SkipWithError("the unclosed value was not refused");
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["seconds_per_line"] = secondsPer(lines);
}
BENCHMARK(BM_RegUnclosedQuote)->Arg(1000)->Arg(4000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RegImportIntoFile(benchmark::State &state)
{
    const int values = int(state.range(0));
    const QByteArray text = valuesExport(values);
    QTemporaryDir folder;
    int run = 0;
    for (auto _ : state) {
        platform::QSettingsBackend settings(folder.filePath(QStringLiteral("run%1.ini").arg(++run)));
        importer::ImportReport report;
        const bool ok = importer::importSettingsData(text, QStringLiteral("values.reg"), settings, report);
        if (!ok || settings.value(QStringLiteral("Calc"), QStringLiteral("Key%1").arg(values - 1)) !=
                       QStringLiteral("value number %1").arg(values - 1))
            state.SkipWithError("the values were not imported");
    }
    state.SetItemsProcessed(state.iterations() * values);
    state.counters["seconds_per_value"] = secondsPer(values);
}
BENCHMARK(BM_RegImportIntoFile)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SettingsWindowWrite(benchmark::State &state)
{
    const int values = int(state.range(0));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Норвена.ini"));
    {
        platform::QSettingsBackend fill(file);
        importer::ImportReport report;
        importer::importSettingsData(valuesExport(values), QStringLiteral("values.reg"), fill, report);
    }
    platform::QSettingsBackend settings(file);
    int n = 0;
    for (auto _ : state)
        settings.setValue(QStringLiteral("Calc"), QStringLiteral("summ100bl"), QStringLiteral("Сумма %1").arg(++n));
    if (settings.writeFailures() > 0)
        state.SkipWithError("a write failed");
}
BENCHMARK(BM_SettingsWindowWrite)->Arg(100)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

NORVENA_BENCH_MAIN()
