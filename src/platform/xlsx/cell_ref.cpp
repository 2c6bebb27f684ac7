/*
 * Parses and formats A1-style references. Both public parsers trim the text and hand each corner
 * to one strict helper, which reports failure as false; they turn that into an exception quoting
 * the caller's original text. Column letters are read and written as a base-26 number without a
 * zero digit.
 */
#include "platform/xlsx/cell_ref.h"

#include "platform/xlsx/xlsx_error.h"

#include <algorithm>

namespace platform::xlsx {

int columnNumber(QStringView letters)
{
    // Three letters reach at most 18278 (ZZZ), so the sum cannot overflow; the limit check at the
    // end then refuses what lies past XFD (16384).
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t c = ch.unicode();
        int digit;
        if (c >= u'A' && c <= u'Z')
            digit = c - u'A' + 1;
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 1;
        else
            return 0;
        n = n * 26 + digit;
    }
    return n <= kMaxColumns ? n : 0;
}

QString columnName(int column)
{
    QString name;
    while (column > 0) {
        // Digits run from 1 to 26, hence the minus one. For 28, 27 % 26 = 1 gives "B" and 27 / 26
        // = 1 leaves "A", so "AB". Zero or a negative column gives an empty name.
        const int rem = (column - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return name;
}

int columnFromText(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok)
        return n >= 1 && n <= kMaxColumns ? n : 0;
    return columnNumber(t);
}

namespace {

bool parseCellPart(QStringView text, CellRef &out)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype lettersStart = i;
    // Non-ASCII letters, such as a Cyrillic "А" that looks like the Latin one, stop the scan and
    // make the reference fail.
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const int column = columnNumber(text.mid(lettersStart, i - lettersStart));
    if (column == 0)
        return false;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const QStringView digits = text.mid(i);
    // Seven digits are enough for the last row, 1048576, and always fit an int. A leading zero is
    // refused, so "A01" is no reference.
    if (digits.isEmpty() || digits.size() > 7 || digits[0] == u'0')
        return false;
    for (QChar d : digits)
        if (d < u'0' || d > u'9')
            return false;
    const int row = digits.toInt();
    if (row < 1 || row > kMaxRows)
        return false;
    out = {row, column};
    return true;
}

[[noreturn]] void badReference(const QString &reference)
{
    throw XlsxError(XlsxError::Kind::BadReference, QStringLiteral("Неверная ссылка на ячейку: «%1»").arg(reference));
}

} // namespace

CellRef parseCell(const QString &reference)
{
    CellRef ref;
    if (!parseCellPart(QStringView(reference).trimmed(), ref))
        badReference(reference);
    return ref;
}

Range parseRange(const QString &reference)
{
    const QStringView text = QStringView(reference).trimmed();
    const qsizetype colon = text.indexOf(u':');
    CellRef a, b;
    if (colon < 0) {
        if (!parseCellPart(text, a))
            badReference(reference);
        b = a;
    } else if (!parseCellPart(text.left(colon), a) || !parseCellPart(text.mid(colon + 1), b)) {
        badReference(reference);
    }
    // The corners are sorted here: "L10:A8" becomes rows 8 to 10 and columns 1 to 12.
    return {std::min(a.row, b.row), std::min(a.column, b.column), std::max(a.row, b.row), std::max(a.column, b.column)};
}

QString cellName(int row, int column) { return columnName(column) + QString::number(row); }

QString cellAddress(int row, int column)
{
    return QLatin1Char('$') + columnName(column) + QLatin1Char('$') + QString::number(row);
}

QString rangeAddress(const Range &range)
{
    const QString first = cellAddress(range.firstRow, range.firstColumn);
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return first;
    return first + QLatin1Char(':') + cellAddress(range.lastRow, range.lastColumn);
}

} // namespace platform::xlsx
