#pragma once
// The «PDF» entries of the export submenus: the export command runs as under «Excel», and every workbook it
// writes is printed to a PDF beside it by LibreOffice; the PDFs are opened instead of the workbooks.
#include "startup/problem.h"

#include <QStringList>
#include <functional>

namespace startup {
class AppContext;
}

namespace costing {

struct PdfExport {
    QStringList pdfs;           // the PDFs placed beside the workbooks
    startup::Problems problems; // no LibreOffice, a failed conversion, a PDF the desktop could not open
};

// Runs the export command with a stand-in that opens nothing, then prints what it wrote to PDF. Without
// LibreOffice, or when the conversion fails, the workbooks stay and a problem says why.
PdfExport exportAsPdf(startup::AppContext &ctx, const std::function<void()> &command);

} // namespace costing
