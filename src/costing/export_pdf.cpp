#include "costing/export_pdf.h"

#include "platform/desktop_open.h"
#include "platform/office_pdf.h"
#include "platform/russian_plural.h"
#include "platform/xlsx/spreadsheet.h"
#include "startup/app_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <memory>

namespace costing {

namespace {

// What the worker hands back: the conversion, written by the worker and read after its end only.
struct Printing {
    QString soffice;
    QStringList workbooks;
    platform::PdfConversion pdf;
};

PdfExport finish(const Printing &p)
{
    PdfExport result;
    result.workbooks = p.workbooks;
    if (!p.pdf.error.isEmpty())
        result.problems.append(startup::Problem::error(p.pdf.error));
    if (!platform::xlsx::Spreadsheet::openingDisabled()) {
        for (const QString &path : p.pdf.pdfs)
            if (const QString failed = platform::notOpenedMessage(path, platform::openOnDesktop(path));
                !failed.isEmpty())
                result.problems.append(startup::Problem::error(failed));
    }
    result.pdfs = p.pdf.pdfs;
    return result;
}

} // namespace

QStringList exportAsPdf(startup::AppContext &ctx, const std::function<void()> &command,
                        const std::function<void(const PdfExport &)> &done)
{
    const QString soffice = platform::findLibreOffice();
    QStringList workbooks;
    QList<const platform::xlsx::Spreadsheet *> made;
    // The command's stand-in: made as usual, but it only tells what it wrote.
    auto previous = ctx.makeSpreadsheet;
    ctx.makeSpreadsheet = [&](const QString &folder) {
        std::unique_ptr<platform::xlsx::Spreadsheet> s =
            previous ? previous(folder) : std::make_unique<platform::xlsx::Spreadsheet>(folder);
        if (s) {
            s->setOpener([](const QString &) { return true; });
            s->setWrittenHook([&workbooks](const QString &path) { workbooks << path; });
            made << s.get();
        }
        return s;
    };
    struct Restore {
        startup::AppContext &ctx;
        decltype(previous) &factory;
        const QList<const platform::xlsx::Spreadsheet *> &made;
        ~Restore()
        {
            ctx.makeSpreadsheet = std::move(factory);
            // The stand-in tells this function what it writes: no later command may write through it.
            if (made.contains(ctx.excel.get()))
                ctx.excel.reset();
        }
    } restore{ctx, previous, made};
    command();
    if (workbooks.isEmpty())
        return {};

    if (soffice.isEmpty()) {
        PdfExport result;
        result.workbooks = workbooks;
        result.problems.append(startup::Problem::error(platform::libreOfficeMissingText()));
        done(result);
        return {};
    }
    // LibreOffice takes seconds; no read of this command may keep another workstation's writers waiting.
    ctx.registry.endReads();

    auto printing = std::make_shared<Printing>(Printing{soffice, workbooks, {}});
    QThread *worker =
        QThread::create([printing] { printing->pdf = platform::printBeside(printing->soffice, printing->workbooks); });
    // finished comes from the worker; with the worker object (of this thread) as context it is queued here.
    QObject::connect(worker, &QThread::finished, worker, [worker, printing, done] {
        worker->deleteLater();
        done(finish(*printing));
    });
    // The thread must have ended before the application object goes.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, worker, [worker] {
            worker->disconnect();
            worker->wait();
        });
    worker->start();
    return workbooks;
}

QString pdfProgressText(qsizetype workbooks)
{
    return QStringLiteral("Печать в PDF: ") +
           platform::countText(workbooks, QStringLiteral("файл"), QStringLiteral("файла"), QStringLiteral("файлов")) +
           QStringLiteral("…");
}

QString pdfDoneText(const PdfExport &outcome)
{
    if (outcome.pdfs.isEmpty())
        return QStringLiteral("PDF не сделан");
    if (outcome.pdfs.size() == 1)
        return QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(outcome.pdfs.first());
    // As the menu window says what it wrote: the status bar shows the first line, its tooltip the names.
    QStringList names;
    for (const QString &f : outcome.pdfs)
        names << QFileInfo(f).fileName();
    return QStringLiteral("Записано %1 в папку %2:")
               .arg(platform::countText(outcome.pdfs.size(), QStringLiteral("файл"), QStringLiteral("файла"),
                                        QStringLiteral("файлов")),
                    QDir::toNativeSeparators(QFileInfo(outcome.pdfs.last()).absolutePath())) +
           QLatin1Char('\n') + names.join(QLatin1Char('\n'));
}

} // namespace costing
