/*
 * Reads and edits worksheet cells directly in the sheet's pugixml tree, one sheet at a time.
 * selectSheet swaps the working fields with a slot per sheet and parses a sheet on its first
 * visit; indexSheet then builds ordered maps of rows and cells over the nodes. Lookups and writes
 * go through those maps, so a new node and its map entry must be made together. A write runs
 * ensureCell, then clearContent, then adds the new content, while read turns a cell's attributes
 * and children into a CellInfo.
 */
#include "platform/xlsx/workbook_parts.h"

#include <cmath>

namespace platform::xlsx {

// One exchange serves both to park a sheet and to bring one in. The node handles in sheetData and
// rows point into the document, so they have to travel together with sheetDocPtr.
void Workbook::Impl::swapSheetState(SheetSlot &slot)
{
    std::swap(sheetPart, slot.part);
    std::swap(sheetName, slot.name);
    std::swap(sheetDocPtr, slot.doc);
    std::swap(sp, slot.sp);
    std::swap(sheetData, slot.sheetData);
    std::swap(rows, slot.rows);
    std::swap(colStyles, slot.colStyles);
}

void Workbook::Impl::selectSheet(size_t index)
{
    if (index == currentSheet)
        return;
    SheetSlot &from = sheetSlots[currentSheet];
    swapSheetState(from);
    // The parked state is now the one to come back to. Without the mark a return to this sheet
    // would parse the part again and drop its edits.
    from.loaded = true;
    SheetSlot &to = sheetSlots[index];
    const bool loaded = to.loaded;
    swapSheetState(to);
    currentSheet = index;
    if (loaded)
        return;
    // sheetPart came in with the swap, so it already names the part to parse; the remaining fields
    // are reset because the index must hold nodes of the new document.
    sheetDocPtr = std::make_unique<pugi::xml_document>();
    sp.clear();
    sheetData = pugi::xml_node();
    rows.clear();
    colStyles.clear();
    if (!parsePart(sheetPart, *sheetDocPtr) || !isLocal(sheetDocPtr->document_element(), "worksheet"))
        damaged(sheetPart);
    indexSheet();
}

void Workbook::Impl::indexSheet()
{
    pugi::xml_node ws = sheetDocPtr->document_element();
    sp = prefixOf(ws);
    sheetData = childLocal(ws, "sheetData");
    if (!sheetData)
        damaged(sheetPart);
    int lastRow = 0;
    for (pugi::xml_node r = sheetData.first_child(); r; r = r.next_sibling()) {
        if (!isLocal(r, "row"))
            continue;
        // A missing number reads as 0 and so fails the test below. After row 5 such a row becomes
        // 6, and the number is written back; a number that is present but repeated, falling or
        // above kMaxRows counts as damage.
        int rowNo = r.attribute("r").as_int(0);
        if (rowNo <= lastRow || rowNo > kMaxRows) {
            if (r.attribute("r"))
                damaged(sheetPart);
            rowNo = lastRow + 1;
            setAttr(r, "r", rowNo);
        }
        lastRow = rowNo;
        RowEntry &re = rows[rowNo];
        re.node = r;
        int lastCol = 0;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (!isLocal(c, "c"))
                continue;
            int col = 0;
            if (pugi::xml_attribute a = c.attribute("r")) {
                CellRef ref;
                try {
                    ref = parseCell(QString::fromUtf8(a.value()));
                } catch (const XlsxError &) {
                    damaged(sheetPart);
                }
                if (ref.row != rowNo)
                    damaged(sheetPart);
                col = ref.column;
            } else {
                // A cell without a reference follows its predecessor: after column 3 in row 7 it
                // becomes column 4, D7.
                col = lastCol + 1;
                setAttr(c, "r", cellName(rowNo, col).toLatin1().constData());
            }
            // A repeated column is refused like a falling one, since emplace would keep just the
            // first of the two nodes.
            if (col <= lastCol)
                damaged(sheetPart);
            lastCol = col;
            re.cells.emplace(col, c);
        }
    }
    if (pugi::xml_node cols = childLocal(ws, "cols"))
        for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling())
            if (isLocal(c, "col") && c.attribute("style").as_int(0) > 0)
                colStyles.push_back(
                    {c.attribute("min").as_int(), c.attribute("max").as_int(), c.attribute("style").as_int()});
}

// A row marked customFormat wins over the columns, even when its style is 0. Otherwise the first
// range that holds the column decides, both ends included: with a range 2 to 4 of style 7, column
// 4 gives 7 and column 5 gives 0.
int Workbook::Impl::defaultStyle(int row, int column) const
{
    auto it = rows.find(row);
    if (it != rows.end() && attrTrue(it->second.node.attribute("customFormat")))
        return it->second.node.attribute("s").as_int(0);
    for (const ColStyle &c : colStyles)
        if (column >= c.min && column <= c.max)
            return c.style;
    return 0;
}

void Workbook::Impl::checkPosition(int row, int column)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        fail(XlsxError::Kind::BadReference,
             QStringLiteral("Неверная ссылка на ячейку: строка %1, столбец %2").arg(row).arg(column));
}

Workbook::Impl::RowEntry &Workbook::Impl::ensureRow(int row)
{
    // lower_bound finds the first row at or after the wanted one, which is also the insertion
    // point: with rows 2 and 9, row 5 goes before 9. This keeps the rows of the file ascending.
    auto it = rows.lower_bound(row);
    if (it != rows.end() && it->first == row)
        return it->second;
    const std::string name = sp + "row";
    pugi::xml_node n = it == rows.end() ? sheetData.append_child(name.c_str())
                                        : sheetData.insert_child_before(name.c_str(), it->second.node);
    n.append_attribute("r") = row;
    return rows.emplace_hint(it, row, RowEntry{n, {}})->second;
}

pugi::xml_node Workbook::Impl::findCell(int row, int column) const
{
    auto r = rows.find(row);
    if (r == rows.end())
        return {};
    auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? pugi::xml_node() : c->second;
}

pugi::xml_node Workbook::Impl::ensureCell(int row, int column)
{
    // Checked before ensureRow, so that a bad position leaves no empty row behind.
    checkPosition(row, column);
    RowEntry &re = ensureRow(row);
    auto it = re.cells.lower_bound(column);
    if (it != re.cells.end() && it->first == column)
        return it->second;
    const std::string name = sp + "c";
    pugi::xml_node c;
    // Keeps the cells in column order. The first cell of a row is prepended, so that it stands
    // ahead of other children the row may have.
    if (it != re.cells.end())
        c = re.node.insert_child_before(name.c_str(), it->second);
    else if (!re.cells.empty())
        c = re.node.insert_child_after(name.c_str(), re.cells.rbegin()->second);
    else
        c = re.node.prepend_child(name.c_str());
    c.append_attribute("r") = cellName(row, column).toLatin1().constData();
    // A new cell takes over the style its empty position had from the row or column.
    if (const int s = defaultStyle(row, column))
        c.append_attribute("s") = s;
    // The optional spans hint may not cover the new column, so it is dropped.
    re.node.remove_attribute("spans");
    re.cells.emplace_hint(it, column, c);
    return c;
}

void Workbook::Impl::unshareFormula(const char *si)
{
    // Copied because si may point into the very formula node that the loop removes.
    const std::string group = si;
    for (auto &[rowNo, re] : rows)
        for (auto &[col, cell] : re.cells) {
            pugi::xml_node f = childLocal(cell, "f");
            if (f && std::strcmp(f.attribute("t").value(), "shared") == 0 && group == f.attribute("si").value())
                cell.remove_child(f);
        }
}

void Workbook::Impl::clearContent(pugi::xml_node c)
{
    // The cell with ref holds the text of a shared formula; the other cells of the group refer to
    // it and would be left without a source, so their formulas go too. Their stored values stay.
    if (pugi::xml_node f = childLocal(c, "f");
        f && std::strcmp(f.attribute("t").value(), "shared") == 0 && f.attribute("ref"))
        unshareFormula(f.attribute("si").value());
    for (pugi::xml_node n = c.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (isLocal(n, "f") || isLocal(n, "v") || isLocal(n, "is"))
            c.remove_child(n);
        n = next;
    }
    c.remove_attribute("t");
    c.remove_attribute("cm");
    c.remove_attribute("vm");
}

void Workbook::Impl::writeNumber(int row, int column, double value)
{
    // Refused before ensureCell, so a NaN or infinity leaves the old content in place.
    if (!std::isfinite(value))
        fail(XlsxError::Kind::BadValue, QStringLiteral("Недопустимое число для ячейки %1").arg(cellName(row, column)));
    pugi::xml_node c = ensureCell(row, column);
    clearContent(c);
    c.prepend_child((sp + "v").c_str()).text().set(formatNumber(value).c_str());
}

void Workbook::Impl::writeText(int row, int column, const QString &text)
{
    pugi::xml_node c = ensureCell(row, column);
    clearContent(c);
    // Empty text leaves a blank cell that keeps its style; it also guards front and back below.
    if (text.isEmpty())
        return;
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node is = c.prepend_child((sp + "is").c_str());
    pugi::xml_node t = is.append_child((sp + "t").c_str());
    if (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n') || text.contains(u'\t'))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(encodeText(text).c_str());
}

void Workbook::Impl::writeFormula(int row, int column, QString formula)
{
    // The file stores a formula without its equals sign: =A1+1 is kept as A1+1, and read puts the
    // sign back.
    if (formula.startsWith(u'='))
        formula.remove(0, 1);
    pugi::xml_node c = ensureCell(row, column);
    clearContent(c);
    if (formula.isEmpty())
        return;
    QString literal;
    if (stringLiteral(formula, literal)) {
        c.append_attribute("t") = "str";
        c.prepend_child((sp + "v").c_str()).text().set(encodeText(literal).c_str());
    }
    // Prepended after the value was, so that f precedes v as the format requires.
    c.prepend_child((sp + "f").c_str()).text().set(encodeText(formula).c_str());
}

CellInfo Workbook::Impl::read(int row, int column)
{
    CellInfo info;
    pugi::xml_node c = findCell(row, column);
    // The row and column defaults apply only where there is no cell; an existing cell without s
    // has style 0.
    const int style = c ? c.attribute("s").as_int(0) : defaultStyle(row, column);
    describeStyle(style, info);
    if (!c)
        return info;
    if (pugi::xml_node f = childLocal(c, "f"))
        info.formula = QLatin1Char('=') + decodeText(f.child_value());
    const char *t = c.attribute("t").value();
    pugi::xml_node v = childLocal(c, "v");
    if (!std::strcmp(t, "inlineStr")) {
        info.type = CellType::Text;
        info.text = itemText(childLocal(c, "is"));
    } else if (!v) {
        return info;
    } else if (!std::strcmp(t, "s")) {
        // An empty or out-of-range index gives a text cell with empty text, not an error.
        const int idx = v.text().as_int(-1);
        info.type = CellType::Text;
        if (idx >= 0 && size_t(idx) < sharedStrings->size())
            info.text = (*sharedStrings)[size_t(idx)];
    } else if (!std::strcmp(t, "str") || !std::strcmp(t, "d")) {
        info.type = CellType::Text;
        info.text = decodeText(v.child_value());
    } else if (!std::strcmp(t, "b")) {
        info.type = CellType::Boolean;
        info.number = v.text().as_int() ? 1 : 0;
    } else if (!std::strcmp(t, "e")) {
        info.type = CellType::Error;
        info.text = QString::fromUtf8(v.child_value());
    } else if (const auto number = platform::readMachineNumber(std::string_view(v.child_value()))) {
        info.type = CellType::Number;
        info.number = *number;
    } else {
        // Not a number although typed as one (a damaged or hand-made part): keep what it says.
        info.type = CellType::Text;
        info.text = QString::fromUtf8(v.child_value());
    }
    return info;
}

} // namespace platform::xlsx
