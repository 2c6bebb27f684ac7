#include "costing/export_pdf.h"

#include "platform/busy_cursor.h"
#include "platform/desktop_open.h"
#include "platform/office_pdf.h"
#include "platform/xlsx/spreadsheet.h"
#include "startup/app_context.h"

namespace costing {

PdfExport exportAsPdf(startup::AppContext &ctx, const std::function<void()> &command)
{
    PdfExport result;
    const QString soffice = platform::findLibreOffice();
    QStringList workbooks;
    // The command's stand-in: made as usual, but it only tells what it wrote.
    auto previous = ctx.makeSpreadsheet;
    ctx.makeSpreadsheet = [&](const QString &folder) {
        std::unique_ptr<platform::xlsx::Spreadsheet> s =
            previous ? previous(folder) : std::make_unique<platform::xlsx::Spreadsheet>(folder);
        if (s) {
            s->setOpener([](const QString &) { return true; });
            s->setWrittenHook([&workbooks](const QString &path) { workbooks << path; });
        }
        return s;
    };
    struct Restore {
        startup::AppContext &ctx;
        decltype(previous) &factory;
        ~Restore() { ctx.makeSpreadsheet = std::move(factory); }
    } restore{ctx, previous};
    command();
    if (workbooks.isEmpty())
        return {};

    if (soffice.isEmpty()) {
        result.problems.append(startup::Problem::error(platform::libreOfficeMissingText()));
        return result;
    }
    // LibreOffice may take minutes; no read of this command may keep another workstation's writers waiting.
    ctx.registry.endReads();
    platform::PdfConversion pdf;
    {
        platform::BusyCursor wait;
        pdf = platform::printBeside(soffice, workbooks);
    }
    if (!pdf.error.isEmpty())
        result.problems.append(startup::Problem::error(pdf.error));
    if (!platform::xlsx::Spreadsheet::openingDisabled()) {
        for (const QString &path : std::as_const(pdf.pdfs))
            if (const QString failed = platform::notOpenedMessage(path, platform::openOnDesktop(path));
                !failed.isEmpty())
                result.problems.append(startup::Problem::error(failed));
    }
    result.pdfs = pdf.pdfs;
    return result;
}

} // namespace costing
