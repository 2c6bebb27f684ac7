// The workbook template reader: any bytes either open as a workbook whose cells and styles can be read,
// written and saved, or are refused with XlsxError.
#include "fuzz_support.h"
#include "platform/xlsx/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        platform::xlsx::Workbook wb = platform::xlsx::Workbook::fromBytes(bytes, QStringLiteral("fuzz.xltx"));
        const platform::xlsx::Range used = wb.usedRange();
        (void)used;
        for (int r = 1; r <= 12; ++r)
            for (int c = 1; c <= 4; ++c)
                (void)wb.cell(r, c);
        wb.setNumber(2, 2, 12.5);
        wb.setText(3, 1, QStringLiteral("Борщ"));
        wb.setBold(QStringLiteral("A1:C3"));
        wb.borderOutline(QStringLiteral("A1:C3"));
        (void)wb.toBytes();
    } catch (const platform::xlsx::XlsxError &) {
    }
    return 0;
}
