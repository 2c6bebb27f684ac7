// The workbook template reader: any bytes either open as a workbook whose cells and styles can be read,
// written and saved, and copied into an independent workbook, or are refused with XlsxError.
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
        // A copy starts from the same state and goes its own way.
        platform::xlsx::Workbook copy = wb.copy();
        copy.setText(3, 1, QStringLiteral("Щи"));
        copy.setItalic(QStringLiteral("B2:D4"));
        if (wb.cell(3, 1).text != QStringLiteral("Борщ") || copy.cell(3, 1).text != QStringLiteral("Щи") ||
            copy.cell(2, 2).number != 12.5)
            __builtin_trap();
        (void)copy.toBytes();
    } catch (const platform::xlsx::XlsxError &) {
    }
    return 0;
}
