#pragma once
// Workbooks printed to PDF by LibreOffice in headless mode (soffice --headless --convert-to pdf).
#include <QString>
#include <QStringList>

namespace platform {

// The soffice program on PATH; empty when LibreOffice is not installed.
QString findLibreOffice();

// What a user without LibreOffice is told, naming what to install.
QString libreOfficeMissingText();
// The tooltip of a «PDF» entry that is disabled because LibreOffice is not installed.
QString libreOfficeHint();

struct PdfConversion {
    QStringList pdfs;   // one per workbook converted, in the order given
    QStringList failed; // the workbooks that got no PDF
    QString error;      // empty when every workbook got its PDF
};

// Converts every workbook to "<its base name>.pdf" in outFolder with soffice (a hundred workbooks a call) and a profile
// of its own (a running LibreOffice of the user is not disturbed). A PDF of that name in outFolder is replaced, so
// callers convert into a folder of their own.
PdfConversion convertToPdf(const QString &soffice, const QStringList &workbooks, const QString &outFolder);

// Every workbook printed to a PDF beside it ("<folder>/<base>.pdf", numbered when taken): converted in a
// temporary folder, then each PDF moved beside its workbook; an existing file is never replaced. When a
// conversion fails no PDF is placed, and error says why.
PdfConversion printBeside(const QString &soffice, const QStringList &workbooks);

// The PDF placed beside its workbook: "<folder>/<base>.pdf", or "<base> (2).pdf" ... when that is taken;
// an existing file is never replaced. Returns the new path, empty when the move failed.
QString placeBeside(const QString &pdf, const QString &workbook);

} // namespace platform
