#pragma once
// A workbook opened from a template (.xltx) or a workbook (.xlsx): its worksheets (the first one unless
// another is selected) and its shared styles are edited in memory and saved as a new .xlsx. Every other part of the
// package is copied as it is.
#include "platform/xlsx/cell_ref.h"
#include "platform/xlsx/xlsx_error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

namespace platform::xlsx {

enum class BorderStyle { None, Thin, Medium, Thick, Dashed, Dotted, Double, Hair, Other };

enum class CellType { Empty, Number, Text, Boolean, Error };

struct CellBorders {
    BorderStyle left = BorderStyle::None;
    BorderStyle top = BorderStyle::None;
    BorderStyle right = BorderStyle::None;
    BorderStyle bottom = BorderStyle::None;
};

// What a cell holds, as read back from the sheet.
struct CellInfo {
    CellType type = CellType::Empty; // of the value; for a formula, of its stored result (Empty when none)
    double number = 0;               // Number and Boolean
    QString text;                    // Text, and the code of an Error
    QString formula;                 // with its leading "=", empty when the cell holds no formula
    bool bold = false;
    bool italic = false;
    QString numberFormat = QStringLiteral("General");
    CellBorders borders;

    // A number as double, a text as QString, a Boolean as bool; invalid when empty.
    QVariant value() const;
};

class Workbook {
public:
    // Throws XlsxError: template missing, not a zip, legacy binary format, no worksheet, damaged part.
    static Workbook open(const QString &path);
    // The same from the file's bytes; path only names the template in messages.
    static Workbook fromBytes(const QByteArray &bytes, const QString &path);

    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;
    ~Workbook();

    // An independent workbook in the same state: edits of one never reach the other. What is only read
    // (the source package and the template's shared texts) is shared, not copied, so a copy costs about
    // what the sheets and styles take, however large the template's other parts are.
    Workbook copy() const;

    QString sourcePath() const;
    // The worksheets in the workbook's order (chart sheets are not counted). Everything below acts on the
    // selected one: the first when the workbook is opened.
    int sheetCount() const;
    int currentSheet() const; // 1-based
    // Throws XlsxError(NoWorksheet) for a number outside 1 .. sheetCount(), Damaged for a sheet that cannot
    // be read.
    void selectSheet(int number);
    QString sheetName() const;

    // Values. A reference is "B8" or "$B$8". Writing keeps the cell's style; a new cell takes its row's or
    // column's default style, as a spreadsheet application does when a value is typed in.
    void setNumber(int row, int column, double value); // throws BadValue for NaN and infinity
    void setNumber(const QString &reference, double value);
    void setText(int row, int column, const QString &text); // always text, even "=1" or "12"; "" clears the value
    void setText(const QString &reference, const QString &text);
    void setFormula(int row, int column, const QString &formula); // "=A1*2" or "A1*2"
    void setFormula(const QString &reference, const QString &formula);
    // Like assigning a cell's Value: numbers as numbers, a text starting with "=" as a formula, other texts as
    // texts, a null or invalid variant clears the value.
    void setValue(int row, int column, const QVariant &value);
    void setValue(const QString &reference, const QVariant &value);
    void clearValue(int row, int column);

    CellInfo cell(int row, int column) const;
    CellInfo cell(const QString &reference) const;

    // Fonts and formats; a reference may be a cell or a range ("A11:L11").
    void setBold(int row, int column, bool on = true);
    void setBold(const QString &reference, bool on = true);
    void setItalic(int row, int column, bool on = true);
    void setItalic(const QString &reference, bool on = true);
    void setNumberFormat(int row, int column, const QString &code);
    void setNumberFormat(const QString &reference, const QString &code);

    // Medium continuous outline (left, top, bottom and right edges of the range), automatic colour.
    void borderOutline(const Range &range);
    void borderOutline(const QString &reference);
    // Thin continuous horizontal rules between the rows of the range; a one-row range stays unchanged.
    void borderInside(const Range &range);
    void borderInside(const QString &reference);

    // The cells that hold anything (values or styles); an empty sheet gives a null range.
    Range usedRange() const;
    // Sizes of the shared style tables, for checks that styles are reused.
    int cellFormatCount() const;
    int fontCount() const;
    int borderCount() const;

    // The package as an .xlsx file.
    QByteArray toBytes() const;
    // Writes atomically (temporary file in the same folder, then rename); replaces an existing file.
    // Throws XlsxError(WriteFailed) naming the file; nothing half-written is left.
    void save(const QString &path) const;

private:
    Workbook();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The message for a file that could not be written, in one form for every caller.
QString writeFailedMessage(const QString &path, const QString &reason);

} // namespace platform::xlsx
