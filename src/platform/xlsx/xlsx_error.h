#pragma once
// The one exception type of the workbook engine. Its text is shown to the user as it is.
#include <QString>
#include <stdexcept>

namespace platform::xlsx {

class XlsxError : public std::runtime_error {
public:
    enum class Kind {
        TemplateMissing, // no file at the path
        NotZip,          // not an Office Open XML package at all
        LegacyFormat,    // an Excel 97-2003 binary file (.xlt/.xls)
        NoWorksheet,     // a package without a worksheet
        Damaged,         // a part is missing or is not well-formed XML
        TooLarge,        // the parts would take more memory than a template may
        BadReference,    // a cell or range reference that cannot be read
        BadValue,        // a value that a cell cannot hold (NaN, infinity)
        WriteFailed,     // the file could not be written
        StartFailed,     // the spreadsheet stand-in could not be created
    };

    XlsxError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message)
    {
    }

    Kind kind() const { return kind_; }
    const QString &message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

} // namespace platform::xlsx
