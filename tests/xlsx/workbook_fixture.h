#pragma once
// The workbook tests' own folder, the small templates they write into it and a save-and-reopen step.
#include "platform/xlsx/workbook.h"
#include "xlsx_test_util.h"

#include <QObject>
#include <QTemporaryDir>

Q_DECLARE_METATYPE(platform::xlsx::CellType)
Q_DECLARE_METATYPE(platform::xlsx::XlsxError::Kind)

namespace xlsxtest {

class WorkbookFixture : public QObject {
protected:
    QTemporaryDir dir_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    QString makeTemplate(const QString &name, const Parts &parts)
    {
        const QString p = path(name);
        if (!writeZip(p, parts))
            qFatal("cannot write test zip");
        return p;
    }

    static platform::xlsx::Workbook reopen(const platform::xlsx::Workbook &wb, const QString &file)
    {
        wb.save(file);
        return platform::xlsx::Workbook::open(file);
    }
};

} // namespace xlsxtest
