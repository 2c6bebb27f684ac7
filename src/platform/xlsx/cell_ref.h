#pragma once
// A1 references: "B8", "$B$8", "A8:L10". Rows and columns are 1-based.
#include <QString>

namespace platform::xlsx {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

struct CellRef {
    int row = 0;
    int column = 0;
    friend bool operator==(const CellRef &, const CellRef &) = default;
};

struct Range {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    friend bool operator==(const Range &, const Range &) = default;
};

// "A" -> 1, "AB" -> 28; 0 when the text is not a column name within the sheet's limits.
int columnNumber(QStringView letters);
// 1 -> "A", 28 -> "AB".
QString columnName(int column);
// A column given either as letters ("J") or as a number ("10"); 0 when it is neither.
int columnFromText(const QString &text);

// Throw XlsxError(BadReference) when the text is no reference.
CellRef parseCell(const QString &reference);
Range parseRange(const QString &reference); // "A1" gives a one-cell range; the corners may come in any order

// "B8"
QString cellName(int row, int column);
// "$B$8", as the spreadsheet's .Address gives it.
QString cellAddress(int row, int column);
// "$A$8:$L$10"; a one-cell range gives "$A$8".
QString rangeAddress(const Range &range);

} // namespace platform::xlsx
