// The .reg reader over an export whose first value never closes its quote: every line after it belongs
// to that value, and the value is refused at the end of the file. The time per line must stay the same however long the file is (a reader that scans
// the growing value again for each line takes 1.8 s for 1 000 lines and minutes for 20 000).
#include "bench_support.h"
#include "importer/importer.h"
#include "platform/settings_backend.h"

#include <QByteArray>

namespace {

QByteArray unclosedExport(int lines)
{
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\\xd0\x9d\xd0\xbe\xd1\x80\xd0\xb2"
                      "\xd0\xb5\xd0\xbd\xd0\xb0\\Calc]\r\n"
                      "\"Broken\"=\"no closing quote\r\n";
    // Lines of a text without quotes (a note pasted into a value), so nothing closes the value.
    for (int i = 0; i < lines; ++i)
        text += "line " + QByteArray::number(i) + " of a long note, with no quote in it at all\r\n";
    return text;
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
    state.counters["ns_per_line"] =
        benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegUnclosedQuote)->Arg(1000)->Arg(4000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

NORVENA_BENCH_MAIN()
