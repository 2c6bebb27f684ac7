/*
 * Unpacks a template into memory, finds the parts a workbook is made of and adjusts them so that
 * the result can be saved as .xlsx. readPackage() fills entries, locateParts() parses the needed
 * ones into XML documents and the list of sheets, and releaseCopiedParts() then drops bytes that
 * the source archive still holds. prepareForSaving() changes the parsed documents last. copyFrom()
 * reaches the same state from another Impl without reading the file again. entries and entryIndex
 * must change together, since the index maps a lower-case name to a position in entries.
 */
#include "platform/xlsx/workbook_parts.h"

namespace platform::xlsx {

// Finds a part whatever the case of its name: "xl/Styles.xml" and "xl/styles.xml" are one entry.
// The pointer leads into entries, so it must not be kept across addEntry() or removeEntry().
Workbook::Impl::Entry *Workbook::Impl::entry(const std::string &name)
{
    auto it = entryIndex.find(lower(name));
    return it == entryIndex.end() ? nullptr : &entries[it->second];
}

void Workbook::Impl::removeEntry(const std::string &name)
{
    auto it = entryIndex.find(lower(name));
    if (it == entryIndex.end())
        return;
    entries.erase(entries.begin() + qsizetype(it->second));
    // Erasing moves the later entries down, so their stored positions are wrong: after removing
    // position 2, the old 3 is at 2. The index is therefore rebuilt whole.
    entryIndex.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        entryIndex.emplace(lower(entries[i].name), i);
}

void Workbook::Impl::addEntry(const std::string &name)
{
    entries.push_back({name, {}});
    // emplace() leaves an existing key as it is, so the name has to be new to the package.
    entryIndex.emplace(lower(name), entries.size() - 1);
}

void Workbook::Impl::damaged(const std::string &part) const
{
    fail(XlsxError::Kind::Damaged, QStringLiteral("Шаблон повреждён: %1 — испорчена часть %2")
                                       .arg(nativePath(path), QString::fromStdString(part)));
}

void Workbook::Impl::tooLarge(const std::string &part) const
{
    fail(XlsxError::Kind::TooLarge, QStringLiteral("Шаблон слишком велик: %1 — часть %2 больше %3 МБ вместе с "
                                                   "предыдущими частями")
                                        .arg(nativePath(path), QString::fromStdString(part))
                                        .arg(kMaxPackageBytes / (1024 * 1024)));
}

void Workbook::Impl::noWorksheet() const
{
    fail(XlsxError::Kind::NoWorksheet, QStringLiteral("В шаблоне нет листа: %1").arg(nativePath(path)));
}

// Returns false only when the part is absent, and the caller decides whether that matters; a part
// that is there but has no readable root element raises Damaged. The bytes are parsed from a copy,
// so the entry's data stays intact.
bool Workbook::Impl::parsePart(const std::string &name, pugi::xml_document &doc)
{
    Entry *e = entry(name);
    if (!e)
        return false;
    if (!doc.load_buffer(e->data.constData(), size_t(e->data.size()), kParseFlags, pugi::encoding_auto) ||
        !doc.document_element())
        damaged(name);
    return true;
}

// Unpacks the archive into entries and keeps it open as source. The zip source reads
// package->bytes in place and does not own them, so those bytes must live, unchanged, as long as
// the archive does.
void Workbook::Impl::readPackage(const QByteArray &bytes)
{
    // The archive stays open on the file's bytes: saving copies the parts left as they are from it.
    auto package = std::make_shared<SourcePackage>();
    package->bytes = bytes;
    libzip::Error error;
    libzip::Source src(
        zip_source_buffer_create(package->bytes.constData(), zip_uint64_t(package->bytes.size()), 0, error.get()));
    // libzip takes an empty file for an empty archive; for a template it is no package at all.
    libzip::Archive archive(src && !bytes.isEmpty() ? zip_open_from_source(src.get(), ZIP_RDONLY, error.get())
                                                    : nullptr);
    if (!archive)
        fail(XlsxError::Kind::NotZip,
             QStringLiteral("Шаблон повреждён: %1 — это не книга .xlsx или .xltx").arg(nativePath(path)));
    (void)src.release(); // the archive frees its source
    // Taken before the archive moves into the package; the move changes only the owner, so the
    // handle stays valid for the loop.
    zip_t *za = archive.get();
    package->archive = std::move(archive);
    source = package;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    qint64 total = 0;
    {
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
                damaged("#" + std::to_string(i));
            // Until the name is known, a damaged entry can be reported only by its number, as
            // "#3".
            const std::string name = st.name;
            if (name.empty() || name.back() == '/')
                continue;
            // Adds up the unpacked sizes the archive declares and tests the sum before memory is
            // taken for the part, so a small file that unpacks to a huge one is refused early.
            total += qint64(st.size);
            if (total > kMaxPackageBytes)
                tooLarge(name);
            QByteArray data(qsizetype(st.size), Qt::Uninitialized);
            {
                const libzip::File file(zip_fopen_index(za, zip_uint64_t(i), 0));
                if (!file)
                    damaged(name);
                // An empty part is not read at all: 0 bytes match its size of 0. For others a
                // short read counts as damage, which also makes the uninitialized buffer above
                // acceptable.
                const zip_int64_t got = st.size ? zip_fread(file.get(), data.data(), st.size) : 0;
                if (got != zip_int64_t(st.size))
                    damaged(name);
            }
            // Of two names that differ at most in case, the first one stands and the later is
            // ignored.
            if (entryIndex.count(lower(name)))
                continue;
            // i is the position in the archive, not in entries. If the archive starts with the
            // folder "xl/", the part after it becomes entries[0] with source index 1.
            entries.push_back({name, std::move(data), i});
            entryIndex.emplace(lower(name), entries.size() - 1);
        }
    }
}

// Frees the unpacked bytes of parts that can be fetched from the source archive again. It must run
// after locateParts(): a released part has empty data, and parsePart() would call it damaged.
void Workbook::Impl::releaseCopiedParts()
{
    if (!source)
        return;
    for (Entry &e : entries) {
        // A negative index means the archive has no such part, so there would be nowhere to get
        // its bytes from.
        if (e.sourceIndex < 0)
            continue;
        // Worksheets keep their bytes because locateParts() has parsed only the first one.
        const bool sheet = std::any_of(sheetSlots.begin(), sheetSlots.end(),
                                       [&](const SheetSlot &slot) { return slot.part == e.name; }) ||
                           e.name == sheetPart;
        if (!sheet)
            e.data = QByteArray();
    }
}

// Takes over another workbook's state. The source package and shared texts are shared through
// their pointers, while the XML documents, which edits change, are copied in full. pugixml nodes
// belong to one document, so the indexes are built anew from the copies.
void Workbook::Impl::copyFrom(const Impl &other)
{
    path = other.path;
    entries = other.entries;
    entryIndex = other.entryIndex;
    source = other.source;
    workbookPart = other.workbookPart;
    workbookRelsPart = other.workbookRelsPart;
    sheetPart = other.sheetPart;
    stylesPart = other.stylesPart;
    ctDoc.reset(other.ctDoc);
    workbookDoc.reset(other.workbookDoc);
    wbRelsDoc.reset(other.wbRelsDoc);
    stylesDoc.reset(other.stylesDoc);
    sheetDocPtr = std::make_unique<pugi::xml_document>();
    sheetDocPtr->reset(*other.sheetDocPtr);
    sheetName = other.sheetName;
    sharedStrings = other.sharedStrings;
    currentSheet = other.currentSheet;
    indexSheet();

    sheetSlots.clear();
    sheetSlots.reserve(other.sheetSlots.size());
    for (size_t i = 0; i < other.sheetSlots.size(); ++i) {
        const SheetSlot &from = other.sheetSlots[i];
        SheetSlot slot;
        slot.part = from.part;
        slot.name = from.name;
        slot.loaded = from.loaded;
        // A slot without a document stays without one in the copy.
        if (from.doc) {
            slot.doc = std::make_unique<pugi::xml_document>();
            slot.doc->reset(*from.doc);
        }
        sheetSlots.push_back(std::move(slot));
        // A sheet that was edited before and is waiting: indexed in its copied document.
        if (i != currentSheet && from.loaded && from.doc) {
            SheetSlot &waiting = sheetSlots.back();
            // indexSheet() works on the current sheet's members, so the waiting sheet is swapped
            // in, indexed and swapped out again. The two swaps must stay paired, or the copy would
            // end up with the wrong sheet current. The current sheet itself was indexed before the
            // loop.
            swapSheetState(waiting);
            indexSheet();
            swapSheetState(waiting);
        }
    }

    indexStyles();
    transitions = other.transitions;
}

// Gives the first internal relationship of a kind, or a null node. Only the end of the type is
// compared, because the transitional and strict forms of the format use different addresses before
// it. External targets are passed over since they lie outside the package.
pugi::xml_node Workbook::Impl::relationship(pugi::xml_document &rels, const char *typeSuffix)
{
    for (pugi::xml_node r = rels.document_element().first_child(); r; r = r.next_sibling())
        if (isLocal(r, "Relationship") && endsWith(r.attribute("Type").value(), typeSuffix) &&
            std::strcmp(r.attribute("TargetMode").value(), "External") != 0)
            return r;
    return {};
}

pugi::xml_node Workbook::Impl::overrideFor(const std::string &part)
{
    // Content types name parts from the root with a leading slash, and entries do without it:
    // "xl/calcChain.xml" is looked for as "/xl/calcchain.xml".
    const std::string want = lower("/" + part);
    for (pugi::xml_node o = ctDoc.document_element().first_child(); o; o = o.next_sibling())
        if (isLocal(o, "Override") && lower(o.attribute("PartName").value()) == want)
            return o;
    return {};
}

void Workbook::Impl::locateParts()
{
    if (!parsePart("[Content_Types].xml", ctDoc))
        noWorksheet();
    pugi::xml_document rootRels;
    // The root relationships may be missing or name no workbook; the usual "xl/workbook.xml" is
    // then tried. Content types, the workbook and its relationships are required.
    if (parsePart("_rels/.rels", rootRels)) {
        if (pugi::xml_node r = relationship(rootRels, "/officeDocument"))
            workbookPart = resolveTarget("", r.attribute("Target").value());
    }
    if (workbookPart.empty())
        workbookPart = "xl/workbook.xml";
    if (!parsePart(workbookPart, workbookDoc))
        noWorksheet();
    workbookRelsPart = relsPartOf(workbookPart);
    if (!parsePart(workbookRelsPart, wbRelsDoc))
        noWorksheet();

    // The first sheet whose relationship is a worksheet (a chart sheet is skipped).
    const std::string baseDir = dirOf(workbookPart);
    pugi::xml_node sheets = childLocal(workbookDoc.document_element(), "sheets");
    for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
        if (!isLocal(s, "sheet"))
            continue;
        const char *rid = nullptr;
        // The link to the sheet's part is an "id" attribute with a namespace prefix, usually r:id.
        // The prefix may be any, but there must be one, so a plain "id" is not mistaken for it.
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
            if (std::strcmp(localName(a.name()), "id") == 0 && std::strchr(a.name(), ':'))
                rid = a.value();
        if (!rid)
            continue;
        for (pugi::xml_node r = wbRelsDoc.document_element().first_child(); r; r = r.next_sibling()) {
            if (isLocal(r, "Relationship") && std::strcmp(r.attribute("Id").value(), rid) == 0 &&
                endsWith(r.attribute("Type").value(), "/worksheet")) {
                const std::string target = resolveTarget(baseDir, r.attribute("Target").value());
                // A sheet whose part is not in the package gets no slot, so it is not counted
                // among the sheets.
                if (entry(target)) {
                    SheetSlot slot;
                    // The entry's own spelling is stored rather than the target's, because
                    // releaseCopiedParts() compares these names exactly, case included.
                    slot.part = entry(target)->name;
                    slot.name = QString::fromUtf8(s.attribute("name").value());
                    if (sheetPart.empty()) {
                        sheetPart = slot.part;
                        sheetName = slot.name;
                    }
                    sheetSlots.push_back(std::move(slot));
                }
                break;
            }
        }
    }
    if (sheetPart.empty())
        noWorksheet();
    // The result can be ignored: the part is known to exist, and damage raises an error.
    parsePart(sheetPart, *sheetDocPtr);
    if (!isLocal(sheetDocPtr->document_element(), "worksheet"))
        noWorksheet();

    if (pugi::xml_node r = relationship(wbRelsDoc, "/styles")) {
        const std::string target = resolveTarget(baseDir, r.attribute("Target").value());
        if (entry(target))
            stylesPart = entry(target)->name;
    }
    if (stylesPart.empty())
        addDefaultStyles(baseDir);
    else
        parsePart(stylesPart, stylesDoc);

    if (pugi::xml_node r = relationship(wbRelsDoc, "/sharedStrings")) {
        const std::string part = resolveTarget(baseDir, r.attribute("Target").value());
        auto strings = std::make_shared<std::vector<QString>>();
        if (Entry *e = entry(part)) {
            // The part is saved from the source package, so its text is not kept: it is parsed where it
            // lies instead of in a copy (a template may hold hundreds of megabytes of texts).
            const bool copiedAsStored = source && e->sourceIndex >= 0;
            {
                // The document lives in its own block because, when parsed in place, its nodes
                // point into e->data. It has to be gone before that buffer is let go.
                pugi::xml_document sst;
                const bool parsed = copiedAsStored
                                        ? bool(sst.load_buffer_inplace(e->data.data(), size_t(e->data.size()),
                                                                       kParseFlags, pugi::encoding_auto))
                                        : bool(sst.load_buffer(e->data.constData(), size_t(e->data.size()), kParseFlags,
                                                               pugi::encoding_auto));
                if (!parsed || !sst.document_element())
                    damaged(part);
                // Cells refer to shared texts by position, counted from 0, so each si adds one
                // string even when it is empty; leaving one out would shift the texts after it.
                for (pugi::xml_node si = sst.document_element().first_child(); si; si = si.next_sibling())
                    if (isLocal(si, "si"))
                        strings->push_back(itemText(si));
            }
            if (copiedAsStored)
                e->data = QByteArray();
        }
        sharedStrings = std::move(strings);
    }
}

// Gives a workbook without styles a minimal set. A new part has to be known in three places to be
// valid: the entries, the content types and the workbook's relationships.
void Workbook::Impl::addDefaultStyles(const std::string &baseDir)
{
    stylesPart = baseDir + "styles.xml";
    if (entry(stylesPart)) // a part of that name that the workbook does not point to: leave it, use another
        stylesPart = baseDir + "styles_norvena.xml";
    stylesDoc.load_string(kDefaultStyles, kParseFlags);
    // The entry is added without bytes; the content is in stylesDoc.
    addEntry(stylesPart);
    pugi::xml_node types = ctDoc.document_element();
    // The new element takes the root's prefix, so it falls in the same namespace as its
    // neighbours.
    pugi::xml_node o = types.append_child((prefixOf(types) + "Override").c_str());
    o.append_attribute("PartName") = ("/" + stylesPart).c_str();
    o.append_attribute("ContentType") = kStylesType;
    pugi::xml_node rels = wbRelsDoc.document_element();
    pugi::xml_node r = rels.append_child((prefixOf(rels) + "Relationship").c_str());
    r.append_attribute("Id") = "rIdNorvenaStyles";
    r.append_attribute("Type") = kStylesRel;
    // The target is relative to the workbook's folder: with baseDir "xl/", the part
    // "xl/styles.xml" is written as "styles.xml".
    r.append_attribute("Target") = stylesPart.substr(baseDir.size()).c_str();
}

void Workbook::Impl::prepareForSaving()
{
    for (pugi::xml_node o = ctDoc.document_element().first_child(); o; o = o.next_sibling()) {
        // A template declares its main part with a content type of its own, which would not agree
        // with the .xlsx extension. Other types are left alone.
        if (isLocal(o, "Override") && std::strcmp(o.attribute("ContentType").value(), kTemplateMain) == 0)
            o.attribute("ContentType").set_value(kSheetMain);
    }
    // The calculation chain lists the cells that hold formulas, and edits would make it disagree
    // with the sheets. It is optional, so the part, its content type and its relationship all go.
    // Each pass removes the relationship it found, which is what ends the loop.
    while (pugi::xml_node r = relationship(wbRelsDoc, "/calcChain")) {
        const std::string target = resolveTarget(dirOf(workbookPart), r.attribute("Target").value());
        removeEntry(target);
        if (pugi::xml_node o = overrideFor(target))
            ctDoc.document_element().remove_child(o);
        wbRelsDoc.document_element().remove_child(r);
    }
    pugi::xml_node wb = workbookDoc.document_element();
    pugi::xml_node calcPr = childLocal(wb, "calcPr");
    // The schema fixes the order of the workbook's children, so a new calcPr must go in at its
    // place and not simply at the end.
    if (!calcPr)
        calcPr = insertInOrder(wb, prefixOf(wb), "calcPr", kBeforeCalcPr, std::size(kBeforeCalcPr));
    // Asks the application to recalculate on opening, so results stored in the template are not
    // shown for changed cells.
    setAttr(calcPr, "fullCalcOnLoad", "1");
}

} // namespace platform::xlsx
