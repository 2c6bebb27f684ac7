/*
 * Gives callers one workbook object over a private Impl, which holds the parsed package and does
 * the editing. open() reads the file and hands its bytes to fromBytes(), which runs the Impl steps
 * that unpack, locate and index the parts. Editing methods turn a text reference into rows and
 * columns and pass the change to the Impl, on whichever sheet is selected. toBytes() has the Impl
 * build a package from that state, and save() puts those bytes on disk. Failures travel as
 * XlsxError with a message ready to show.
 */
#include "platform/xlsx/workbook_parts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform::xlsx {

QVariant CellInfo::value() const
{
    switch (type) {
    case CellType::Number:
        return number;
    case CellType::Boolean:
        return number != 0;
    // An error cell comes back as its code in a QString, so a caller who must tell it from
    // ordinary text has to look at type.
    case CellType::Text:
    case CellType::Error:
        return text;
    case CellType::Empty:
        break;
    }
    return {};
}

QString writeFailedMessage(const QString &path, const QString &reason)
{
    // Both values go in through one arg() call, so a "%2" that happens to be in the path is not
    // taken for the place of the reason.
    return QStringLiteral("Не удалось записать файл %1: %2").arg(nativePath(path), reason);
}

// The constructor, moves and destructor are defined here because unique_ptr can destroy an Impl
// only where its full type is known. A moved-from workbook has a null d: it may be assigned to or
// destroyed, but its other methods would dereference null.
Workbook::Workbook() : d(std::make_unique<Impl>()) {}
Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        fail(XlsxError::Kind::TemplateMissing, QStringLiteral("Шаблон не найден: %1").arg(nativePath(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(XlsxError::Kind::TemplateMissing, QStringLiteral("Не удалось прочитать шаблон: %1").arg(nativePath(path)));
    const QByteArray bytes = file.readAll();
    file.close();
    return fromBytes(bytes, path);
}

Workbook Workbook::fromBytes(const QByteArray &bytes, const QString &path)
{
    static const char oleMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // Tested before unpacking: readPackage() would turn such a file down as NotZip, and the user
    // would not learn that saving it in the newer format helps.
    if (bytes.startsWith(QByteArray(oleMagic, 8)))
        fail(XlsxError::Kind::LegacyFormat,
             QStringLiteral("Шаблон %1 сохранён в старом формате Excel 97–2003. "
                            "Откройте его в табличном редакторе и сохраните как шаблон .xltx")
                 .arg(nativePath(path)));

    Workbook wb;
    Impl &d = *wb.d;
    // Set first, because the errors raised by the steps below name the template by this path.
    d.path = path;
    // The order is fixed: locateParts() parses what readPackage() unpacked, releaseCopiedParts()
    // may drop bytes only once they are parsed, and indexing needs the parsed documents.
    d.readPackage(bytes);
    d.locateParts();
    d.releaseCopiedParts();
    d.indexSheet();
    d.indexStyles();
    d.prepareForSaving();
    return wb;
}

Workbook Workbook::copy() const
{
    Workbook wb;
    wb.d->copyFrom(*d);
    return wb;
}

QString Workbook::sourcePath() const
{
    return d->path;
}
QString Workbook::sheetName() const
{
    return d->sheetName;
}

void Workbook::setNumber(int row, int column, double value)
{
    d->writeNumber(row, column, value);
}
void Workbook::setNumber(const QString &reference, double value)
{
    const CellRef c = parseCell(reference);
    d->writeNumber(c.row, c.column, value);
}
int Workbook::sheetCount() const
{
    return int(d->sheetSlots.size());
}
int Workbook::currentSheet() const
{
    return int(d->currentSheet) + 1;
}

void Workbook::selectSheet(int number)
{
    if (number < 1 || number > sheetCount())
        fail(XlsxError::Kind::NoWorksheet,
             QStringLiteral("В книге %1 нет листа %2").arg(nativePath(d->path)).arg(number));
    // Callers count sheets from 1 and the Impl from 0, so sheet 2 is slot 1. The check above also
    // keeps 0 from wrapping round to a huge size_t.
    d->selectSheet(size_t(number - 1));
}

void Workbook::setText(int row, int column, const QString &text)
{
    d->writeText(row, column, text);
}
void Workbook::setText(const QString &reference, const QString &text)
{
    const CellRef c = parseCell(reference);
    d->writeText(c.row, c.column, text);
}

void Workbook::setFormula(int row, int column, const QString &formula)
{
    d->writeFormula(row, column, formula);
}
void Workbook::setFormula(const QString &reference, const QString &formula)
{
    const CellRef c = parseCell(reference);
    d->writeFormula(c.row, c.column, formula);
}

void Workbook::setValue(int row, int column, const QVariant &value)
{
    // A variant may have a type and still be null; a null Double would otherwise be written as the
    // number 0.
    if (!value.isValid() || value.isNull()) {
        clearValue(row, column);
        return;
    }
    switch (value.typeId()) {
    // Booleans go in as numbers too: true is written as 1, not as a Boolean cell.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        d->writeNumber(row, column, value.toDouble());
        return;
    default:
        break;
    }
    const QString text = value.toString();
    // "=A1*2" becomes a formula, while a lone "=" has nothing to calculate and stays text.
    // setText() skips this test, so it suits text from users that may begin with "=".
    if (text.startsWith(u'=') && text.size() > 1)
        d->writeFormula(row, column, text);
    else
        d->writeText(row, column, text);
}

void Workbook::setValue(const QString &reference, const QVariant &value)
{
    const CellRef c = parseCell(reference);
    setValue(c.row, c.column, value);
}

void Workbook::clearValue(int row, int column)
{
    Impl::checkPosition(row, column);
    if (pugi::xml_node c = d->findCell(row, column))
        d->clearContent(c);
}

CellInfo Workbook::cell(int row, int column) const
{
    Impl::checkPosition(row, column);
    return d->read(row, column);
}

CellInfo Workbook::cell(const QString &reference) const
{
    const CellRef c = parseCell(reference);
    return d->read(c.row, c.column);
}

namespace {
// Both ends are included, row by row: A11:L11 gives 12 calls. A range whose last row or column
// lies before its first gives none.
template <typename F> void forEachCell(const Range &r, F f)
{
    for (int row = r.firstRow; row <= r.lastRow; ++row)
        for (int column = r.firstColumn; column <= r.lastColumn; ++column)
            f(row, column);
}
} // namespace

void Workbook::setBold(int row, int column, bool on)
{
    d->setFontFlag(row, column, "b", on);
}
void Workbook::setBold(const QString &reference, bool on)
{
    forEachCell(parseRange(reference), [&](int r, int c) { d->setFontFlag(r, c, "b", on); });
}

void Workbook::setItalic(int row, int column, bool on)
{
    d->setFontFlag(row, column, "i", on);
}
void Workbook::setItalic(const QString &reference, bool on)
{
    forEachCell(parseRange(reference), [&](int r, int c) { d->setFontFlag(r, c, "i", on); });
}

void Workbook::setNumberFormat(int row, int column, const QString &code)
{
    d->setFormat(row, column, code);
}
void Workbook::setNumberFormat(const QString &reference, const QString &code)
{
    forEachCell(parseRange(reference), [&](int r, int c) { d->setFormat(r, c, code); });
}

void Workbook::borderOutline(const Range &range)
{
    // Both corners are checked before the loop, so a bad range is refused before a cell has been
    // changed.
    Impl::checkPosition(range.firstRow, range.firstColumn);
    Impl::checkPosition(range.lastRow, range.lastColumn);
    forEachCell(range, [&](int r, int c) {
        // The order is left, right, top, bottom. For A1:C3, A1 gets left and top, B1 only top, C3
        // right and bottom, and B2 is passed over.
        const char *sides[4] = {c == range.firstColumn ? "medium" : nullptr, c == range.lastColumn ? "medium" : nullptr,
                                r == range.firstRow ? "medium" : nullptr, r == range.lastRow ? "medium" : nullptr};
        if (sides[0] || sides[1] || sides[2] || sides[3])
            d->setBorders(r, c, sides);
    });
}

void Workbook::borderOutline(const QString &reference)
{
    borderOutline(parseRange(reference));
}

void Workbook::borderInside(const Range &range)
{
    Impl::checkPosition(range.firstRow, range.firstColumn);
    Impl::checkPosition(range.lastRow, range.lastColumn);
    if (range.firstRow == range.lastRow)
        return;
    forEachCell(range, [&](int r, int c) {
        // Each inner rule is set from both sides, as the bottom of one row and the top of the
        // next. For rows 5 to 7, row 5 gets a bottom, row 6 both and row 7 a top.
        const char *sides[4] = {nullptr, nullptr, r > range.firstRow ? "thin" : nullptr,
                                r < range.lastRow ? "thin" : nullptr};
        d->setBorders(r, c, sides);
    });
}

void Workbook::borderInside(const QString &reference)
{
    borderInside(parseRange(reference));
}

Range Workbook::usedRange() const
{
    return d->usedRange();
}
int Workbook::cellFormatCount() const
{
    return int(d->xfs.size());
}
int Workbook::fontCount() const
{
    return int(d->fonts.size());
}
int Workbook::borderCount() const
{
    return int(d->borders.size());
}

QByteArray Workbook::toBytes() const
{
    return d->build();
}

void Workbook::save(const QString &path) const
{
    // Built before the file is opened, so an error while building leaves the disk untouched.
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw XlsxError(XlsxError::Kind::WriteFailed,
                        writeFailedMessage(path, QStringLiteral("нет доступа к папке или папка не существует")));
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw XlsxError(XlsxError::Kind::WriteFailed,
                        writeFailedMessage(path, QStringLiteral("ошибка записи (возможно, диск заполнен)")));
    }
    // The target is replaced only here. On the earlier throws the QSaveFile is destroyed
    // uncommitted, which discards its temporary file and keeps the old target.
    if (!file.commit())
        throw XlsxError(XlsxError::Kind::WriteFailed,
                        writeFailedMessage(path, QStringLiteral("ошибка записи (возможно, диск заполнен)")));
}

} // namespace platform::xlsx
