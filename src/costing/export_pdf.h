#pragma once
// The «PDF» entries of the export submenus: the export command runs as under «Excel», and every workbook it
// writes is printed to a PDF beside it by LibreOffice; the PDFs are opened instead of the workbooks.
#include <QStringList>
#include <functional>

namespace startup {
class AppContext;
}

namespace costing {

// Runs the export command with a stand-in that opens nothing, then prints what it wrote to PDF. Without
// LibreOffice, or when the conversion fails, the workbooks stay and the message says why. Returns the PDFs.
QStringList exportAsPdf(startup::AppContext &ctx, const std::function<void()> &command);

} // namespace costing
