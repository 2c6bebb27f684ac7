/*
 * Turns the open workbook into the bytes of an .xlsx file. Each sheet that has been read first
 * gets its used range recalculated from the cell index. Parts held as XML documents are then
 * serialized, the rest are taken from the source package or from their entry's data, and libzip
 * packs them all into an archive in memory. Sheets are handled by selecting them one after
 * another, so the selection changes during the work and is put back before the parts are gathered.
 */
#include "platform/xlsx/workbook_parts.h"

namespace platform::xlsx {

void Workbook::Impl::updateDimension()
{
    pugi::xml_node ws = sheetDocPtr->document_element();
    pugi::xml_node dim = childLocal(ws, "dimension");
    const Range used = usedRange();
    // An empty sheet gives "A1", a lone cell in row 2, column 2 gives "B2", and cells reaching
    // from there to row 5, column 4 give "B2:D5".
    const QString ref =
        used.firstRow == 0 ? QStringLiteral("A1")
        : (used.firstRow == used.lastRow && used.firstColumn == used.lastColumn)
            ? cellName(used.firstRow, used.firstColumn)
            : cellName(used.firstRow, used.firstColumn) + QLatin1Char(':') + cellName(used.lastRow, used.lastColumn);
    if (!dim)
        dim = insertInOrder(ws, sp, "dimension", kBeforeDimension, std::size(kBeforeDimension));
    setAttr(dim, "ref", ref.toLatin1().constData());
}

// Rows come in ascending order, so the first one with cells is the top and the last one visited is
// the bottom; only the columns need min and max. Cells in columns 3 to 5 of row 2 and 1 to 4 of
// row 7 give rows 2 to 7, columns 1 to 5. firstRow stays 0 when there are no cells, which
// updateDimension tests.
Range Workbook::Impl::usedRange() const
{
    Range r;
    for (const auto &[rowNo, re] : rows) {
        if (re.cells.empty())
            continue;
        if (r.firstRow == 0) {
            r.firstRow = rowNo;
            r.firstColumn = re.cells.begin()->first;
            r.lastColumn = re.cells.rbegin()->first;
        }
        r.lastRow = rowNo;
        r.firstColumn = std::min(r.firstColumn, re.cells.begin()->first);
        r.lastColumn = std::max(r.lastColumn, re.cells.rbegin()->first);
    }
    return r;
}

QByteArray Workbook::Impl::build()
{
    // Every sheet that was edited gets its dimension; the one being edited stays selected.
    const size_t editing = currentSheet;
    for (size_t i = 0; i < sheetSlots.size(); ++i) {
        // The loaded flag says nothing about the current sheet, hence the separate test. A sheet
        // never read has no index to measure and keeps its stored form.
        if (i != editing && !sheetSlots[i].loaded)
            continue;
        selectSheet(i);
        updateDimension();
    }
    selectSheet(editing);
    // Pointers into the slots, valid because no other sheet is selected from here on.
    std::unordered_map<std::string, const pugi::xml_document *> parkedSheets;
    for (size_t i = 0; i < sheetSlots.size(); ++i)
        if (i != currentSheet && sheetSlots[i].loaded)
            parkedSheets.emplace(sheetSlots[i].part, sheetSlots[i].doc.get());
    // A part left as it is keeps its index in the source package and is copied from there as stored.
    struct OutPart {
        std::string name;
        QByteArray data;
        zip_int64_t sourceIndex = -1;
    };
    std::vector<OutPart> parts;
    parts.reserve(entries.size());
    const std::string ctName = entry("[Content_Types].xml")->name;
    parts.push_back({ctName, serialize(ctDoc)});
    for (const Entry &e : entries) {
        if (e.name == ctName)
            continue;
        // Parts with a live document are tested before the source index, since copying by index
        // would bring back their content without the edits.
        if (e.name == sheetPart)
            parts.push_back({e.name, serialize(*sheetDocPtr)});
        else if (auto parked = parkedSheets.find(e.name); parked != parkedSheets.end())
            parts.push_back({e.name, serialize(*parked->second)});
        else if (e.name == stylesPart)
            parts.push_back({e.name, serialize(stylesDoc)});
        else if (e.name == workbookPart)
            parts.push_back({e.name, serialize(workbookDoc)});
        else if (e.name == workbookRelsPart)
            parts.push_back({e.name, serialize(wbRelsDoc)});
        else if (source && e.sourceIndex >= 0)
            parts.push_back({e.name, QByteArray(), e.sourceIndex});
        else
            parts.push_back({e.name, e.data});
    }

    auto zipFailed = [&](const char *what) -> XlsxError {
        return XlsxError(XlsxError::Kind::WriteFailed, QStringLiteral("Не удалось собрать книгу из шаблона %1: %2")
                                                           .arg(nativePath(path), QString::fromUtf8(what)));
    };
    libzip::Error error;
    const libzip::Source out(zip_source_buffer_create(nullptr, 0, 0, error.get()));
    if (!out)
        throw zipFailed("zip_source_buffer_create");
    libzip::Archive za(zip_open_from_source(out.get(), ZIP_TRUNCATE, error.get()));
    if (!za)
        throw zipFailed("zip_open_from_source");
    // The archive frees its source when it is closed; this reference keeps the written bytes to read.
    zip_source_keep(out.get());
    static const char empty[1] = {0};
    // libzip reads these buffers only when the archive is closed, so the parts list and the source
    // archive must outlive closeArchive.
    for (const OutPart &part : parts) {
        const QByteArray &data = part.data;
        // A part of the source package: its stored (compressed) bytes are taken over unless the method
        // differs from deflate, which libzip then recompresses.
        libzip::Source s(
            part.sourceIndex >= 0
                ? zip_source_zip(za.get(), source->archive.get(), zip_uint64_t(part.sourceIndex), 0, 0, -1)
                : zip_source_buffer(za.get(), data.isEmpty() ? empty : data.constData(), zip_uint64_t(data.size()), 0));
        // Adding takes over the source only on success; on failure it still belongs to s, which is
        // why the release comes after the check.
        const zip_int64_t idx = s ? zip_file_add(za.get(), part.name.c_str(), s.get(), ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0)
            throw zipFailed(zip_strerror(za.get()));
        (void)s.release(); // the archive frees the part's source
        zip_set_file_compression(za.get(), zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
    }
    std::string why;
    if (!libzip::closeArchive(za, why))
        throw zipFailed(why.c_str());
    QByteArray bytes;
    if (zip_source_open(out.get()) == 0) {
        zip_source_seek(out.get(), 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(out.get());
        zip_source_seek(out.get(), 0, SEEK_SET);
        bytes.resize(qsizetype(std::max<zip_int64_t>(size, 0)));
        const zip_int64_t got = size > 0 ? zip_source_read(out.get(), bytes.data(), zip_uint64_t(size)) : 0;
        zip_source_close(out.get());
        // A short read or an unknown size ends as empty bytes, so the check below reports every
        // read failure; a finished archive is never empty.
        if (got != size)
            bytes.clear();
    }
    if (bytes.isEmpty())
        throw zipFailed("zip_source_read");
    return bytes;
}

} // namespace platform::xlsx
