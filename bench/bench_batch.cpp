// 300 costing cards of a stored menu (20 product lines a dish, three variants, ten dish bases): the batch
// command `--cards` against the window's own command code on the same data (the stored menu loaded as
// «Загрузить меню» loads it, then «Экспорт всей калькуляции»), the two in turn within one run. The batch
// run includes its start-up (opening the three bases) and its checks; target: <= 1.3x the window's code.
// Memory: the heap in use after the 10th, 100th and 300th written card of a batch run (read as each
// file's line is printed), which should stay flat apart from the list of written file names.
#include "bench_support.h"

#include "batch/batch_run.h"
#include "costing/costing_card.h"
#include "data/schema.h"
#include "menu/menu_storage.h"
#include "platform/dialogs.h"
#include "platform/office_pdf.h"
#include "platform/settings_backend.h"
#include "platform/xlsx/spreadsheet.h"
#include "startup/app_context.h"
#include "startup/startup_sequence.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUrl>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kDishes = 300;
constexpr int kLines = 20;
constexpr int kVariants = 3;
const QString kDateText = QStringLiteral("22.12.2026");
const QStringList kVariantNames{QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                                QStringLiteral("Банкетное меню")};

// A data folder with the schema, one point of sale and the stored menu of `dishes` dishes.
struct DataFolder {
    QTemporaryDir dir;
    int dishes;
    QString data() const { return dir.path() + QStringLiteral("/NV_Bases"); }

    explicit DataFolder(int dishCount = kDishes) : dishes(dishCount)
    {
        const startup::StartupValues v;
        data::createDataFolder(data(), v.baseSubfolder, v.templatesSubfolder, v.files, v.tables);
        const QString calcTemplate = benchsupport::builtTemplate(QStringLiteral("calc.xltx"));
        if (!QFile::copy(calcTemplate,
                         data() + QStringLiteral("/") + v.templatesSubfolder + QStringLiteral("/calc.xltx")))
            qFatal("no built costing template %s", qPrintable(calcTemplate));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
            db.setDatabaseName(data() + QStringLiteral("/") + v.baseSubfolder + QStringLiteral("/") + v.files.calc);
            if (!db.open())
                qFatal("cannot open the calculation file");
            QSqlQuery q(db);
            q.exec(QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (1, 'Столовая')").arg(v.tables.tbReal));
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO %1 (ID_Real, Date, NameMenu, BaseName, NameBl, Code_Dish, Out, Kol, "
                                     "KodProd, Price, Brutto, Netto, SN, FN) VALUES (1, ?, ?, ?, ?, ?, 250, ?, ?, ?, "
                                     "?, ?, ?, ?)")
                          .arg(v.tables.tbMenu));
            for (int d = 1; d <= dishes; ++d) {
                for (int i = 1; i <= kLines; ++i) {
                    const QString product = QStringLiteral("Продукт %1 «%2»").arg(i).arg(d);
                    for (const QVariant &value :
                         {QVariant(kDateText), QVariant(kVariantNames.at((d - 1) % kVariants)),
                          QVariant(QStringLiteral("Сборник %1").arg(d % 10)),
                          QVariant(QStringLiteral("Блюдо %1").arg(d)), QVariant(QString::number(d)),
                          QVariant(d % 4 == 0 ? 12.5 : 0.0), QVariant(i), QVariant(0.0125 * i * (40.5 + i)),
                          QVariant(0.0125 * i), QVariant(0.01 * i), QVariant(product), QVariant(product)})
                        q.addBindValue(value);
                    if (!q.exec())
                        qFatal("%s", qPrintable(q.lastError().text()));
                }
            }
            db.commit();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    }
};

// A text device that reads the heap as each written file's line arrives.
class HeapProbe : public QIODevice {
public:
    HeapProbe() { open(QIODevice::WriteOnly); }
    int lines = 0;
    double after10 = 0, after100 = 0, after300 = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        for (qint64 i = 0; i < size; ++i) {
            if (data[i] != '\n')
                continue;
            ++lines;
            if (lines == 10)
                after10 = double(benchsupport::heapInUse());
            else if (lines == 100)
                after100 = double(benchsupport::heapInUse());
            else if (lines == kDishes)
                after300 = double(benchsupport::heapInUse());
        }
        return size;
    }
};

QStringList batchArguments(const DataFolder &folder, const QString &out)
{
    return {QStringLiteral("--cards"),  QStringLiteral("--date"), kDateText, QStringLiteral("--point"),
            QStringLiteral("Столовая"), QStringLiteral("--out"),  out,       QStringLiteral("--dir=") + folder.data()};
}

// The window's code: start-up done beforehand (not timed), then «Загрузить меню» and «Экспорт всей
// калькуляции»; returns the nanoseconds of the load and the cards.
double windowCardsNs(const DataFolder &folder, int run, benchmark::State &state)
{
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx(dialogs, settings);
    settings.setValue(QStringLiteral("Documents"), QStringLiteral("Dir_Output"),
                      folder.dir.path() + QStringLiteral("/window%1").arg(run));
    startup::ProcessFacts facts;
    facts.programFolder = folder.dir.path();
    facts.arguments = {QStringLiteral("--dir=") + folder.data()};
    if (startup::Main(ctx, facts).kind != startup::StartupDecision::ShowMainWindow)
        state.SkipWithError("start-up failed");
    ctx.menu.reset(ctx.menuVariants);

    QElapsedTimer t;
    t.start();
    QStringList names;
    const auto date = menu::loadStoredMenu(ctx, kDateText, 1, names);
    const int cards = date ? costing::writeAllCostingCards(ctx, *date) : 0;
    const double ns = double(t.nsecsElapsed());
    if (cards != folder.dishes || !dialogs.boxes.isEmpty())
        state.SkipWithError("not every card was written");
    return ns;
}

// `norvena --cards` in this process: start-up, checks, load, cards, one line per file (timed whole).
double batchCardsNs(const DataFolder &folder, const QString &outFolder, const QStringList &more, HeapProbe &probe,
                    benchmark::State &state, int lines = kDishes)
{
    platform::MemorySettingsBackend settings;
    probe.lines = 0;
    QTextStream out(&probe);
    QString errText;
    QTextStream err(&errText);
    batch::BatchEnvironment env;
    env.arguments = batchArguments(folder, outFolder) + more;
    env.programFolder = folder.dir.path();
    env.settings = &settings;
    env.out = &out;
    env.err = &err;

    QElapsedTimer t;
    t.start();
    const int status = batch::runBatch(env);
    const double ns = double(t.nsecsElapsed());
    err.flush();
    if (status != 0 || probe.lines != lines || !errText.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("the batch run failed: ") + errText));
    return ns;
}

// Both in turn within each iteration on the same data folder, the one first that went second before;
// "ratio" is the batch run over the window's code (target: at most 1.3).
void BM_BatchCardsAgainstWindow(benchmark::State &state)
{
    DataFolder folder;
    HeapProbe probe;
    int run = 0;
    benchsupport::interleave(
        state, "batch_ms",
        [&] {
            return batchCardsNs(folder, folder.dir.path() + QStringLiteral("/batch%1").arg(++run), {}, probe, state);
        },
        "window_ms", [&] { return windowCardsNs(folder, ++run, state); }, 1.3);
    state.counters["cards"] = probe.lines;
    state.counters["heap_after_10_kB"] = probe.after10 / 1024;
    state.counters["heap_after_100_kB"] = probe.after100 / 1024;
    state.counters["heap_after_300_kB"] = probe.after300 / 1024;
    state.counters["growth_per_card_B"] = (probe.after300 - probe.after10) / (kDishes - 10);
}
BENCHMARK(BM_BatchCardsAgainstWindow)->Unit(benchmark::kMillisecond)->Iterations(6);

// `--cards --pdf` for the cards of a stored menu of 200 or 300 dishes (in this process, as
// BM_BatchCardsAgainstWindow runs it: the workbooks, then LibreOffice over them) against the floor, `soffice
// --convert-to pdf` over the same workbooks (written once beforehand by the command itself) with a
// LibreOffice profile made before the run; the two in turn within each iteration. The floor is the least
// that makes the PDFs: one LibreOffice start for all of them where one call takes them, with nothing else of
// the program. One call does not take 300: LibreOffice converts the first 247 of these 300 names and drops
// the rest without a word, so for 300 the floor is two calls of 150. Target: <= 1.3x.
void BM_BatchCardsPdfAgainstSoffice(benchmark::State &state)
{
    const QString soffice = platform::findLibreOffice();
    if (soffice.isEmpty()) {
        state.SkipWithError("LibreOffice (soffice) is not installed");
        return;
    }
    const int dishes = int(state.range(0));
    DataFolder folder(dishes);
    HeapProbe probe;
    const QString written = folder.dir.path() + QStringLiteral("/written");
    int run = 0;
    batchCardsNs(folder, written, {}, probe, state, dishes);
    QStringList workbooks;
    for (const QFileInfo &f : QDir(written).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files))
        workbooks << f.absoluteFilePath();
    if (workbooks.size() != dishes) {
        state.SkipWithError("the batch command did not write every workbook");
        return;
    }
    const QString profile = QUrl::fromLocalFile(folder.dir.path() + QStringLiteral("/profile")).toString();
    // One soffice call over `files` into `outdir`; false when it did not make every PDF.
    auto convert = [&](const QString &outdir, const QStringList &files) {
        QProcess p;
        p.setProgram(soffice);
        p.setArguments(QStringList{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                   QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                   outdir} +
                       files);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        return p.waitForFinished(1200000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    auto pdfsIn = [](const QString &outdir) {
        return QDir(outdir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
    };
    convert(folder.dir.path() + QStringLiteral("/warm-up"), workbooks.mid(0, 1)); // the profile is made here
    const int calls = (dishes + 199) / 200;
    auto floor = [&] {
        const QString outdir = folder.dir.path() + QStringLiteral("/soffice%1").arg(++run);
        QElapsedTimer t;
        t.start();
        bool ok = true;
        for (int c = 0; c < calls; ++c)
            ok =
                convert(outdir, workbooks.mid(c * dishes / calls, (c + 1) * dishes / calls - c * dishes / calls)) && ok;
        const double ns = double(t.nsecsElapsed());
        if (!ok || pdfsIn(outdir) != dishes)
            state.SkipWithError(
                qPrintable(QStringLiteral("soffice made %1 PDFs of %2").arg(pdfsIn(outdir)).arg(dishes)));
        return ns;
    };
    auto batch = [&] {
        return batchCardsNs(folder, folder.dir.path() + QStringLiteral("/pdf%1").arg(++run), {QStringLiteral("--pdf")},
                            probe, state, 2 * dishes);
    };
    benchsupport::interleave(state, "batch_pdf_s", batch, "soffice_s", floor, 1.3);
    for (const char *name : {"batch_pdf_s", "soffice_s"})
        state.counters[name] = state.counters[name] / 1000;
    state.counters["soffice_calls"] = calls;
}
BENCHMARK(BM_BatchCardsPdfAgainstSoffice)->Arg(200)->Arg(300)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

NORVENA_BENCH_MAIN()
