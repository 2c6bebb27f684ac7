#pragma once
// Templates read once for many workbooks: an export that makes one costing card per dish opens the same
// template for every card. The first open reads and parses the file; later ones give a copy of that state
// (Workbook::copy) while the file keeps its size and modification time. A changed file is read again.
// Meant to live as long as one command: what it holds is let go with it.
#include "platform/xlsx/workbook.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace platform::xlsx {

class TemplateCache {
public:
    // Like Workbook::open, and throwing the same errors. A template that could not be opened throws the
    // same error again, without being read, while the file is unchanged.
    Workbook open(const QString &path);
    // How many times a template file was read and parsed (not copied) so far.
    int reads() const { return reads_; }

private:
    struct Parsed {
        QString path; // absolute
        qint64 size = -1;
        QDateTime modified;
        std::optional<Workbook> workbook;
        std::optional<XlsxError> error;
    };
    std::vector<Parsed> parsed_;
    int reads_ = 0;
};

} // namespace platform::xlsx
