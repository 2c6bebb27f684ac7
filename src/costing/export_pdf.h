#pragma once
// The «PDF» entries of the export submenus: the export command runs as under «Excel», and every workbook it
// writes is printed to a PDF beside it by LibreOffice; the PDFs are opened instead of the workbooks. The
// printing runs in a worker thread, so the window stays usable meanwhile.
#include "startup/problem.h"

#include <QStringList>
#include <functional>

namespace startup {
class AppContext;
}

namespace costing {

struct PdfExport {
    QStringList workbooks;      // what the export command wrote
    QStringList pdfs;           // the PDFs placed beside the workbooks
    startup::Problems problems; // no LibreOffice, a failed conversion, a PDF the desktop could not open
};

// Runs the export command at once with a stand-in that opens nothing, then prints what it wrote to PDF in a
// worker thread that touches neither the registry nor a widget. `done` gets the outcome on the calling
// thread, from its event loop once LibreOffice has finished; at once when there is nothing to print or no
// LibreOffice (the workbooks stay and a problem says why). Returns the workbooks being printed, empty when
// `done` has been called already. A program that quits meanwhile waits for LibreOffice; `done` is not called.
// `done` must stay callable until then: what it refers to (the program's context) outlives the printing.
QStringList exportAsPdf(startup::AppContext &ctx, const std::function<void()> &command,
                        const std::function<void(const PdfExport &)> &done);

// The status bar's line while the workbooks are printed: «Печать в PDF: 2 файла…».
QString pdfProgressText(qsizetype workbooks);

// The status bar's line once they are: «Записан файл: …pdf», or «Записано 3 файла в папку …:» with the names on
// the lines below; «PDF не сделан» when none was.
QString pdfDoneText(const PdfExport &outcome);

} // namespace costing
