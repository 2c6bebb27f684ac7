/*
 * Turns one parsed batch command line into workbooks on disk and an exit status. runBatch parses
 * the arguments, runs the start-up sequence on an AppContext whose dialogs report to the error
 * stream, and hands both to a Run. Run::exec finds the point of sale, loads the stored menu into
 * ctx.menu, checks templates and output folder, and installs a spreadsheet factory that writes
 * into that folder. Each written path returns through a hook to Progress, whose list then serves
 * the output, the rollback and the PDF step. Issuing from stock and making PDFs wait until the
 * workbooks are known to be complete.
 */
#include "batch/batch_run.h"

#include "batch/batch_options.h"
#include "costing/costing_card.h"
#include "costing/menu_export.h"
#include "costing/menu_recost.h"
#include "costing/product_requirement.h"
#include "costing/workbook_helpers.h"
#include "deliveries/delivery_workbooks.h"
#include "deliveries/stock.h"
#include "deliveries/stock_documents.h"
#include "lists/points_of_sale.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "model/menu_model.h"
#include "platform/console_messages.h"
#include "platform/office_pdf.h"
#include "platform/xlsx/spreadsheet.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/startup_sequence.h"
#include "techcards/tech_card.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace batch {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Prints the written files, one a line, and the progress line of a long run on a terminal.
class Progress {
public:
    Progress(QTextStream &out, QTextStream &err, bool terminal) : m_out(out), m_err(err), m_terminal(terminal) {}

    // Has to be called before the first written(): the total decides whether a progress line is
    // shown at all and is the second figure in it.
    void expect(int total) { m_total = total; }
    void written(const QString &path)
    {
        // The path is recorded before the line is composed, so the count includes the file just
        // written. The old progress line is erased before the path is printed, otherwise the path
        // would run on behind it on a terminal that shows both streams.
        m_files << path;
        clearLine();
        m_out << native(path) << Qt::endl;
        if (showing()) {
            m_err << QStringLiteral("Записано %1 из %2").arg(m_files.size()).arg(m_total) << Qt::flush;
            m_lineShown = true;
        }
    }
    void finish() { clearLine(); }
    const QStringList &files() const { return m_files; }

private:
    // The limit is strict: a run of 20 files shows no progress line, a run of 21 does.
    bool showing() const { return m_terminal && m_total > 20; }
    void clearLine()
    {
        if (m_lineShown) {
            // Returns to the start of the line and erases to its end, so a shorter text that
            // follows leaves no remains of the longer one. m_lineShown keeps these control
            // characters out of an error stream that shows no progress line.
            m_err << "\r\033[K" << Qt::flush;
            m_lineShown = false;
        }
    }
    QTextStream &m_out;
    QTextStream &m_err;
    bool m_terminal;
    bool m_lineShown = false;
    int m_total = 0;
    QStringList m_files;
};

// The position (from 1) of the point of sale in the list the menu window shows; 0 when it is not there.
int pointPosition(const QStringList &names, const QString &wanted)
{
    // The exact spelling is tried first, which keeps names that differ only in letter case
    // selectable. With the list "Кафе", "кафе" the wanted "кафе" gives 2, while "КАФЕ" matches
    // both in the loop below and gives 0.
    const qsizetype exact = names.indexOf(wanted);
    if (exact >= 0)
        return int(exact) + 1;
    int found = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).trimmed().compare(wanted.trimmed(), Qt::CaseInsensitive) == 0) {
            if (found)
                return 0; // two points differ only in letter case: the name must be exact
            found = int(i) + 1;
        }
    }
    return found;
}

QString quotedList(const QStringList &names)
{
    QStringList q;
    for (const QString &n : names)
        q << QLatin1Char('"') + n + QLatin1Char('"');
    return q.join(QStringLiteral(", "));
}

// The output folder can take files: it is made when missing and a file is written and removed in it.
// createdFolder is the outermost folder made here (to be removed again when the run fails).
bool writableFolder(const QString &folder, QString &createdFolder)
{
    // Climbs from the wanted folder to the nearest ancestor that exists, before anything is made.
    // Stopping at the root ends the loop even when the whole path is absent.
    QString existing = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isRoot())
        existing = QFileInfo(existing).absolutePath();
    const QString target = QFileInfo(folder).absoluteFilePath();
    // A plain file standing under the wanted name is refused here, before mkpath is tried.
    if (QFileInfo::exists(target) && !QFileInfo(target).isDir())
        return false;
    if (!QFileInfo::exists(target)) {
        if (!QDir().mkpath(target))
            return false;
        // The first folder below the one that existed.
        QString made = target;
        // Climbs from the target until its parent is the folder that existed. With /a present and
        // /a/b/c wanted, made goes from /a/b/c to /a/b, and /a/b is what a failed run removes. The
        // second condition stops the climb at a root, which is its own parent.
        while (QFileInfo(made).absolutePath() != existing && QFileInfo(made).absolutePath() != made)
            made = QFileInfo(made).absolutePath();
        // Set before the probe below, so the caller can remove the new folders even when the probe
        // fails and the result is false.
        createdFolder = made;
    }
    // Opening the temporary file proves that the folder takes new files. QTemporaryFile picks a
    // unique name and deletes the file when probe goes out of scope, so nothing is left behind.
    QTemporaryFile probe(QDir(target).filePath(QStringLiteral(".norvena-XXXXXX.probe")));
    return probe.open();
}

void removeCreatedFolder(const QString &createdFolder)
{
    // Empty means that the run made no folder. The test is essential: a QDir built from an empty
    // path is the current directory, and removeRecursively would delete that.
    if (!createdFolder.isEmpty())
        QDir(createdFolder).removeRecursively();
}

// One batch run from the checked options to the exit status. It keeps references to the
// environment, options, context and dialogs, so all four must outlive it. createdFolder and the
// list in progress are together the record of what rollBack has to undo.
class Run {
public:
    Run(const BatchEnvironment &env, const BatchOptions &options, startup::AppContext &ctx,
        platform::ConsoleDialogs &dialogs)
        : env(env), o(options), ctx(ctx), dialogs(dialogs), progress(*env.out, *env.err, env.progressTerminal)
    {
    }

    int exec();

private:
    int stock();
    // Hands the status back so that a caller can report and leave in one statement.
    int fail(int status, const QString &line)
    {
        *env.err << line << Qt::endl;
        return status;
    }
    bool checkTemplate(const QString &stem, const QString &what);
    void printRecost(const costing::MenuRecost &recost);
    void rollBack();

    const BatchEnvironment &env;
    const BatchOptions &o;
    startup::AppContext &ctx;
    platform::ConsoleDialogs &dialogs;
    Progress progress;
    QString createdFolder;
};

bool Run::checkTemplate(const QString &stem, const QString &what)
{
    // A missing template and a legacy one both stop the run, each with its own message. The legacy
    // text goes through oneLine because the error stream carries one line per message.
    const costing::TemplateFile tpl = costing::findTemplate(ctx.paths.templatesFolder(), stem);
    if (tpl.state == costing::TemplateFile::State::Missing) {
        *env.err << QStringLiteral("Нет шаблона %1: %2").arg(what, native(tpl.path)) << Qt::endl;
        return false;
    }
    if (tpl.state == costing::TemplateFile::State::Legacy) {
        *env.err << platform::ConsoleDialogs::oneLine(costing::legacyTemplateMessage(tpl.path, stem)) << Qt::endl;
        return false;
    }
    return true;
}

void Run::rollBack()
{
    // The files are removed one by one because the output folder may have existed before the run,
    // in which case createdFolder is empty and the folder stays.
    for (const QString &path : progress.files())
        QFile::remove(path);
    removeCreatedFolder(createdFolder);
}

// --stock: the stock on hand at the date as «Остатки на дату» writes it.
int Run::stock()
{
    if (!checkTemplate(QStringLiteral("ostatki"), QStringLiteral("остатков")))
        return BadRequest;
    const QString folder = o.out.isEmpty() ? costing::outputFolder(ctx.settings) : o.out;
    // The report is read before the folder is touched, so a failure here leaves nothing on disk to
    // undo.
    deliveries::StockReport report;
    if (!startup::guarded(dialogs, [&] { report = deliveries::stockOnDate(ctx, o.date); }))
        return BadRequest;
    if (!writableFolder(folder, createdFolder)) {
        removeCreatedFolder(createdFolder);
        return fail(BadRequest, QStringLiteral("В папку %1 нельзя записать файлы").arg(native(folder)));
    }
    progress.expect(1);
    // The factory ignores its argument and captures the folder by value. The opener answers true
    // without opening anything, and the hook reports each file to progress, which is how the
    // rollback learns of it.
    ctx.makeSpreadsheet = [this, folder](const QString &) {
        auto s = std::make_unique<platform::xlsx::Spreadsheet>(folder);
        s->setOpener([](const QString &) { return true; });
        s->setWrittenHook([this](const QString &path) { progress.written(path); });
        return s;
    };
    // Drops a spreadsheet that the context may already hold, since it would not have come from the
    // factory just installed.
    ctx.excel.reset();
    QString written;
    // The result of guarded is not needed: if the export throws before the assignment, written
    // stays empty, and that is what decides below.
    startup::guarded(dialogs, [&] {
        const costing::WrittenWorkbook workbook = deliveries::previewStock(ctx, report);
        startup::showProblems(dialogs, workbook.problems);
        written = workbook.path;
    });
    // The factory and the hooks capture this Run, so both the factory and the spreadsheet are
    // released before the Run can go away.
    ctx.makeSpreadsheet = nullptr;
    ctx.excel.reset();
    progress.finish();
    if (written.isEmpty()) {
        rollBack();
        return fail(WriteFailed, QStringLiteral("Не все документы записаны; записанные удалены, ничего не оставлено"));
    }
    return Done;
}

int Run::exec()
{
    if (o.stock)
        return stock();
    // The point of sale, as the menu window's list shows it.
    QStringList points;
    if (!startup::guarded(dialogs, [&] { points = lists::PointsOfSale(ctx).names(); }))
        return BadRequest;
    // Positions count from 1, so 0 is free to mean that the name is absent or ambiguous. Below,
    // points.at(position - 1) turns the position back into a list index.
    const int position = pointPosition(points, o.point);
    if (position == 0)
        return fail(BadRequest,
                    points.isEmpty()
                        ? QStringLiteral("Нет точки реализации \"%1\": список точек реализации пуст").arg(o.point)
                        : QStringLiteral("Нет точки реализации \"%1\"; есть: %2").arg(o.point, quotedList(points)));
    // Starts at -1 so that a lookup which finds nothing is told from a valid id. The problems are
    // shown before the test, so the user has the reason when the run ends without a line of its
    // own.
    qint32 pointOfSale = -1;
    startup::Problems pointProblems;
    if (!startup::guarded(dialogs, [&] { pointOfSale = menu::pointOfSaleAt(ctx, position, pointProblems); }))
        return BadRequest;
    startup::showProblems(dialogs, pointProblems);
    if (pointOfSale < 0)
        return BadRequest;

    // The stored menu, loaded as «Загрузить меню» loads it into a freshly opened window.
    ctx.menu.reset(ctx.menuVariants);
    QStringList storedNames;
    std::optional<QDate> loaded;
    // Three outcomes are kept apart: an exception is reported by guarded, problems met while
    // reading are shown without ending the run, and an empty date means that no menu is stored for
    // that day and point.
    if (!startup::guarded(dialogs, [&] {
            const menu::LoadedMenu read = menu::loadStoredMenu(ctx, o.dateText, pointOfSale, storedNames);
            startup::showProblems(dialogs, read.problems);
            loaded = read.date;
        }))
        return BadRequest;
    if (!loaded)
        return fail(BadRequest,
                    QStringLiteral("Нет сохранённого меню на %1 для \"%2\"").arg(o.dateText, points.at(position - 1)));
    // From here on the documents and the stock issue carry the date of the loaded menu, while
    // messages repeat the date as the user typed it.
    const QDate date = *loaded;

    const QString pointName = points.at(position - 1);
    int variant = 0; // 0: every variant
    if (!o.variant.isEmpty()) {
        // A number below 1 means that the menu has no variant of that name; the message then lists
        // the names it does have.
        variant = ctx.menu.variantNumber(o.variant);
        if (variant < 1)
            return fail(BadRequest, QStringLiteral("В меню на %1 для \"%2\" нет варианта \"%3\"; есть: %4")
                                        .arg(o.dateText, pointName, o.variant, quotedList(ctx.menu.variantNames())));
        // Only the chosen variant keeps its dishes; its number stays.
        for (int v = 1; v <= ctx.menu.variantCount(); ++v)
            if (v != variant)
                ctx.menu.variant(v).dishes.clear();
    }

    // Everything a document needs is checked before the first is written.
    if (o.cards && !checkTemplate(QStringLiteral("calc"), QStringLiteral("калькуляции")))
        return BadRequest;
    if (o.ttk && !checkTemplate(QStringLiteral("ttk"), QStringLiteral("ТТК")))
        return BadRequest;
    if (o.tk && !checkTemplate(QStringLiteral("tk"), QStringLiteral("ТК")))
        return BadRequest;
    if (o.menu && !checkTemplate(QStringLiteral("menucalc"), QStringLiteral("меню")))
        return BadRequest;
    if (o.requirement && !checkTemplate(QStringLiteral("treb"), QStringLiteral("требования")))
        return BadRequest;
    // --recost by itself writes no file, so the output folder is then neither made nor probed.
    const bool writes = o.cards || o.ttk || o.tk || o.menu || o.requirement;
    const QString folder = o.out.isEmpty() ? costing::outputFolder(ctx.settings) : o.out;
    if (writes && !writableFolder(folder, createdFolder)) {
        removeCreatedFolder(createdFolder);
        return fail(BadRequest, QStringLiteral("В папку %1 нельзя записать файлы").arg(native(folder)));
    }
    // The search is made early but its result is judged only after the workbooks are written, so
    // an absent LibreOffice costs the PDFs and not the documents.
    const QString soffice = o.pdf ? platform::findLibreOffice() : QString();

    // Today's prices first, as «Применить» of the re-costing takes them over; the stored menu is not changed.
    if (o.recost) {
        // The new prices go into ctx.menu in memory, and the exports below read them from there.
        // If the calculation fails, no file exists yet, so removing the created folder is all the
        // undoing needed.
        costing::MenuRecost recost;
        if (!startup::guarded(dialogs, [&] { recost = costing::recostMenu(ctx, ctx.menu, pointOfSale); })) {
            removeCreatedFolder(createdFolder);
            return BadRequest;
        }
        printRecost(recost);
        costing::applyRecost(ctx.menu, recost);
    }
    if (!writes)
        return Done;

    // What the run is to write.
    int cards = 0;
    int menus = 0;
    // These counts feed both the progress total and the completeness tests below. Variants of 5, 0
    // and 3 dishes give 8 cards and 2 menus, since an empty variant adds no workbook; --cards
    // --ttk --menu then expects 8 + 8 + 2 = 18 files. Variants cleared for --variant add nothing.
    for (const model::MenuVariant &v : ctx.menu.variants()) {
        const int dishes = int(v.dishes.size());
        cards += dishes;
        menus += dishes > 0 ? 1 : 0;
    }
    progress.expect((o.cards ? cards : 0) + (o.ttk ? cards : 0) + (o.tk ? cards : 0) + (o.menu ? menus : 0) +
                    (o.requirement ? 1 : 0));

    // The window's commands write through a stand-in of this run: into the chosen folder, never opening.
    ctx.makeSpreadsheet = [this, folder](const QString &) {
        auto s = std::make_unique<platform::xlsx::Spreadsheet>(folder);
        s->setOpener([](const QString &) { return true; });
        s->setWrittenHook([this](const QString &path) { progress.written(path); });
        return s;
    };
    ctx.excel.reset();

    // Once this turns false, the later kinds of document are skipped, because everything written
    // so far is going to be removed.
    bool complete = true;
    if (o.cards) {
        int written = 0;
        startup::guarded(dialogs, [&] {
            written =
                variant ? costing::writeCostingCards(ctx, variant, 0, date) : costing::writeAllCostingCards(ctx, date);
        });
        // The exports report single failures as problems and carry on, so success is judged by
        // comparing the count with the number of dishes expected.
        complete = written == cards;
    }
    for (const auto &[wanted, kind] :
         {std::pair{o.ttk, techcards::CardKind::Ttk}, std::pair{o.tk, techcards::CardKind::Tk}}) {
        if (!complete || !wanted)
            continue;
        int written = 0;
        startup::guarded(dialogs, [&] {
            const costing::WrittenWorkbooks made = variant ? techcards::exportTechCards(ctx, kind, variant, 0, date)
                                                           : techcards::exportAllTechCards(ctx, kind, date);
            startup::showProblems(dialogs, made.problems);
            written = made.count;
        });
        complete = written == cards;
    }
    if (complete && o.menu) {
        int written = 0;
        startup::guarded(dialogs, [&] {
            const costing::WrittenWorkbooks menus = costing::exportMenu(ctx, date, pointName);
            startup::showProblems(dialogs, menus.problems);
            written = menus.count;
        });
        complete = written == menus;
    }
    // Filled while the requirement is written and kept outside the guarded call, so that the stock
    // issue further down posts the same quantities that the workbook shows.
    QList<deliveries::IssueLine> issue;
    if (complete && o.requirement) {
        QString written;
        startup::guarded(dialogs, [&] {
            std::vector<costing::DishPortions> dishes;
            // Every dish gets the same number of portions. Variant 0 stands for the whole menu
            // here, as in the header below.
            for (const costing::MenuDish &d : costing::menuDishes(ctx.menu, variant))
                dishes.push_back({d.dishId, o.portions});
            const costing::ProductRequirement requirement = costing::productRequirement(ctx, ctx.menu, dishes);
            const costing::RequirementHeader header{date, pointName,
                                                    variant ? ctx.menu.variantName(variant) : costing::kWholeMenu};
            const costing::WrittenWorkbook workbook = costing::exportRequirement(ctx, header, requirement);
            startup::showProblems(dialogs, workbook.problems);
            written = workbook.path;
            issue = deliveries::issueOf(requirement);
        });
        complete = !written.isEmpty();
    }
    ctx.makeSpreadsheet = nullptr;
    ctx.excel.reset();
    progress.finish();
    // All or nothing: one missing document removes the others too. This comes after finish(), so
    // the message starts on a clean line, and before the stock issue, so a failed run posts
    // nothing to stock.
    if (!complete) {
        rollBack();
        return fail(WriteFailed, QStringLiteral("Не все документы записаны; записанные удалены, ничего не оставлено"));
    }

    // The requirement leaves the stock as «Списать» takes it; a menu issued before is left as it is (the
    // answer that changes nothing).
    if (o.issue) {
        const QString variantName = variant ? ctx.menu.variantName(variant) : costing::kWholeMenu;
        bool issued = false;
        if (!startup::guarded(dialogs, [&] { issued = deliveries::hasIssue(ctx, date, pointOfSale, variant); }))
            return WriteFailed;
        // An existing issue only produces a message; the exit status is not changed by it, and the
        // PDFs are still made.
        if (issued) {
            *env.err << QStringLiteral("Меню на %1 для \"%2\" (%3) уже списано со склада; списание не заменено")
                            .arg(o.dateText, pointName, variantName)
                     << Qt::endl;
        } else if (!startup::guarded(dialogs, [&] { deliveries::postIssue(ctx, date, pointOfSale, variant, issue); })) {
            return WriteFailed;
        }
    }

    if (o.pdf && !progress.files().isEmpty()) {
        if (soffice.isEmpty())
            return fail(NoPdf, platform::libreOfficeMissingText());
        const platform::PdfConversion pdf = platform::printBeside(soffice, progress.files());
        // PDFs that were made are listed even when an error follows, so the output names them
        // although the status is NoPdf.
        for (const QString &placed : pdf.pdfs)
            *env.out << native(placed) << Qt::endl;
        if (!pdf.error.isEmpty())
            return fail(NoPdf, pdf.error);
    }
    return Done;
}

void Run::printRecost(const costing::MenuRecost &recost)
{
    for (const costing::RecostDish &d : recost.dishes) {
        // One line per dish with the old and the new price. The percentage and the mark for
        // missing prices are appended only when their texts are not empty, so no stray separator
        // appears.
        QString line =
            QStringLiteral("%1 (%2): было %3, стало %4")
                .arg(d.dish.name, d.variantName, costing::formatFixed2(d.oldPrice), costing::formatFixed2(d.newPrice));
        if (const QString percent = costing::percentText(d.percent); !percent.isEmpty())
            line += QStringLiteral(", ") + percent;
        if (const QString mark = costing::unpricedMark(d); !mark.isEmpty())
            line += QStringLiteral("; ") + mark;
        *env.out << line << Qt::endl;
    }
    QString total = QStringLiteral("%1: было %2, стало %3")
                        .arg(costing::recostLayout::kTotal, costing::formatFixed2(recost.oldTotal),
                             costing::formatFixed2(recost.newTotal));
    if (const QString percent = costing::percentText(recost.percent); !percent.isEmpty())
        total += QStringLiteral(", ") + percent;
    *env.out << total << Qt::endl;
}

} // namespace

// env.settings, env.out and env.err must be set by the caller, as they are used without a test.
// Declaration order matters as well: parsed, dialogs and ctx stand before run, which refers to
// them until it returns.
int runBatch(const BatchEnvironment &env)
{
    const ParsedOptions parsed = parseBatchOptions(env.arguments);
    if (!parsed.options) {
        *env.err << parsed.error << Qt::endl;
        return BadRequest;
    }
    platform::ConsoleDialogs dialogs(*env.err);
    startup::AppContext ctx(dialogs, *env.settings);
    startup::ProcessFacts facts;
    facts.programFolder = env.programFolder;
    facts.installedDemoFolder = env.installedDemoFolder;
    facts.documentsFolder = env.documentsFolder;
    facts.arguments = parsed.options->startupArguments;
    facts.currentFolder = QDir::currentPath();
    facts.anotherCopyRunning = false; // the batch only reads the data; a window may be open meanwhile
    if (startup::Main(ctx, facts).kind == startup::StartupDecision::Exit) {
        // The data folder is named only if start-up got far enough to determine one.
        if (!ctx.paths.dataFolder.isEmpty())
            *env.err << QStringLiteral("Папка данных: ") << QDir::toNativeSeparators(ctx.paths.dataFolder) << Qt::endl;
        return BadRequest;
    }
    // Called between start-up and the run, so what it changes in the context holds for the whole
    // of exec.
    if (env.prepare)
        env.prepare(ctx);
    Run run(env, *parsed.options, ctx, dialogs);
    return run.exec();
}

} // namespace batch
