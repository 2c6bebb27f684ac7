#include "platform/xlsx/workbook.h"

#include "platform/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::xlsx {

namespace {

constexpr const char *kTemplateMain = "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr const char *kSheetMain = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char *kStylesType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr const char *kStylesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
// Guards against packages that inflate to absurd sizes.
constexpr qint64 kMaxPackageBytes = qint64(512) * 1024 * 1024;
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

QString nativePath(const QString &path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void fail(XlsxError::Kind kind, const QString &message) { throw XlsxError(kind, message); }

const char *localName(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool isLocal(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), name) == 0;
}

pugi::xml_node childLocal(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (isLocal(n, name))
            return n;
    return {};
}

// The namespace prefix ("" or "x:") that a document's elements carry.
std::string prefixOf(pugi::xml_node root)
{
    const char *name = root.name();
    const char *colon = std::strchr(name, ':');
    return colon ? std::string(name, colon - name + 1) : std::string();
}

void setAttr(pugi::xml_node node, const char *name, const char *value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

void setAttr(pugi::xml_node node, const char *name, int value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

bool attrTrue(pugi::xml_attribute a)
{
    if (!a)
        return false;
    const char *v = a.value();
    return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0;
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void *data, size_t size) override { text.append(static_cast<const char *>(data), size); }
};

std::string keyOf(pugi::xml_node node)
{
    StringWriter w;
    node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.text;
}

QByteArray serialize(const pugi::xml_document &doc)
{
    StringWriter w;
    w.text.reserve(4096);
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray(w.text.data(), qsizetype(w.text.size()));
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string dirOf(const std::string &part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string relsPartOf(const std::string &part)
{
    const size_t slash = part.rfind('/');
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return dirOf(part) + "_rels/" + name + ".rels";
}

// A relationship target resolved against the folder of its source part, without a leading "/".
std::string resolveTarget(const std::string &baseDir, const char *target)
{
    std::string t = QUrl::fromPercentEncoding(QByteArray(target)).toStdString();
    std::string path = (!t.empty() && t[0] == '/') ? t.substr(1) : baseDir + t;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string piece = path.substr(start, end - start);
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto &p : parts) {
        if (!out.empty())
            out += '/';
        out += p;
    }
    return out;
}

bool endsWith(const char *text, const char *suffix)
{
    const size_t a = std::strlen(text), b = std::strlen(suffix);
    return a >= b && std::strcmp(text + a - b, suffix) == 0;
}

// Texts in cells: characters XML 1.0 cannot carry are written as _xHHHH_, as the format defines; a literal
// "_x" that looks like such an escape gets its underscore escaped.
bool looksLikeEscape(const QString &s, qsizetype i)
{
    if (i + 6 >= s.size() || s[i] != u'_' || s[i + 1] != u'x' || s[i + 6] != u'_')
        return false;
    for (int k = 2; k < 6; ++k)
        if (!isxdigit(s[i + k].unicode() < 128 ? int(s[i + k].unicode()) : 0))
            return false;
    return true;
}

std::string encodeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t c = ch.unicode();
        if (looksLikeEscape(text, i)) {
            out += QStringLiteral("_x005F_");
            continue;
        }
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += ch;
            out += text[++i];
            continue;
        }
        const bool bad = (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF || ch.isSurrogate();
        if (bad) {
            if (ch.isSurrogate())
                out += QChar(0xFFFD);
            else
                out += QStringLiteral("_x%1_").arg(int(c), 4, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
        } else {
            out += ch;
        }
    }
    return out.toStdString();
}

QString decodeText(const char *utf8)
{
    QString s = QString::fromUtf8(utf8);
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (looksLikeEscape(s, i)) {
            out += QChar(char16_t(s.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 6;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The text of a string item: <t>, or the runs <r><t> of rich text.
QString itemText(pugi::xml_node item)
{
    if (pugi::xml_node t = childLocal(item, "t"))
        return decodeText(t.child_value());
    QString out;
    for (pugi::xml_node r = item.first_child(); r; r = r.next_sibling())
        if (isLocal(r, "r"))
            out += decodeText(childLocal(r, "t").child_value());
    return out;
}

std::string formatNumber(double v)
{
    return platform::writeMachineNumber(v);
}

// A formula that is one string literal ("..." with doubled inner quotes) has a known result: its text.
bool stringLiteral(const QString &formula, QString &value)
{
    if (formula.size() < 2 || !formula.startsWith(u'"') || !formula.endsWith(u'"'))
        return false;
    QString out;
    for (qsizetype i = 1; i < formula.size() - 1; ++i) {
        if (formula[i] == u'"') {
            if (i + 1 < formula.size() - 1 && formula[i + 1] == u'"') {
                out += u'"';
                ++i;
            } else {
                return false;
            }
        } else {
            out += formula[i];
        }
    }
    value = out;
    return true;
}

const std::map<int, QString> &builtinFormats()
{
    static const std::map<int, QString> formats = {
        {0, QStringLiteral("General")},
        {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},
        {9, QStringLiteral("0%")},
        {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")},
        {12, QStringLiteral("# ?/?")},
        {13, QStringLiteral("# ?\?/?\?")},
        {14, QStringLiteral("mm-dd-yy")},
        {15, QStringLiteral("d-mmm-yy")},
        {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")},
        {22, QStringLiteral("m/d/yy h:mm")},
        {37, QStringLiteral("#,##0 ;(#,##0)")},
        {38, QStringLiteral("#,##0 ;[Red](#,##0)")},
        {39, QStringLiteral("#,##0.00;(#,##0.00)")},
        {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
        {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mmss.0")},
        {48, QStringLiteral("##0.0E+0")},
        {49, QStringLiteral("@")},
    };
    return formats;
}

BorderStyle borderStyleOf(pugi::xml_node side)
{
    if (!side)
        return BorderStyle::None;
    const char *s = side.attribute("style").value();
    if (!*s || !std::strcmp(s, "none"))
        return BorderStyle::None;
    if (!std::strcmp(s, "thin"))
        return BorderStyle::Thin;
    if (!std::strcmp(s, "medium"))
        return BorderStyle::Medium;
    if (!std::strcmp(s, "thick"))
        return BorderStyle::Thick;
    if (!std::strcmp(s, "dashed"))
        return BorderStyle::Dashed;
    if (!std::strcmp(s, "dotted"))
        return BorderStyle::Dotted;
    if (!std::strcmp(s, "double"))
        return BorderStyle::Double;
    if (!std::strcmp(s, "hair"))
        return BorderStyle::Hair;
    return BorderStyle::Other;
}

constexpr const char *kDefaultStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

// Order of the children of <styleSheet>; a table that is missing is inserted at its place.
const char *const kStyleSheetOrder[] = {"numFmts",    "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
                                        "cellStyles", "dxfs",  "tableStyles", "colors",  "extLst"};

// Children of <workbook> that must precede <calcPr>.
const char *const kBeforeCalcPr[] = {"fileVersion",        "fileSharing",        "workbookPr",
                                     "workbookProtection", "bookViews",          "sheets",
                                     "functionGroups",     "externalReferences", "definedNames"};

// Children of <worksheet> that may precede <dimension>.
const char *const kBeforeDimension[] = {"sheetPr"};

pugi::xml_node insertInOrder(pugi::xml_node parent, const std::string &prefix, const char *name,
                             const char *const *order, size_t orderSize)
{
    // A name missing from the order comes after all of it.
    size_t pos = 0;
    while (pos < orderSize && std::strcmp(order[pos], name) != 0)
        ++pos;
    // After the last existing child that comes earlier in the order.
    pugi::xml_node after;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        for (size_t k = 0; k < pos; ++k)
            if (isLocal(n, order[k]))
                after = n;
    }
    const std::string full = prefix + name;
    return after ? parent.insert_child_after(full.c_str(), after) : parent.prepend_child(full.c_str());
}

} // namespace

QVariant CellInfo::value() const
{
    switch (type) {
    case CellType::Number:
        return number;
    case CellType::Boolean:
        return number != 0;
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
    return QStringLiteral("Не удалось записать файл %1: %2").arg(nativePath(path), reason);
}

struct Workbook::Impl {
    struct Entry {
        std::string name;
        QByteArray data;
    };
    struct RowEntry {
        pugi::xml_node node;
        std::map<int, pugi::xml_node> cells;
    };
    struct ColStyle {
        int min, max, style;
    };

    QString path;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> entryIndex; // lower-case name -> entries index

    std::string workbookPart, workbookRelsPart, sheetPart, stylesPart;
    pugi::xml_document ctDoc, workbookDoc, wbRelsDoc, stylesDoc;
    std::unique_ptr<pugi::xml_document> sheetDocPtr = std::make_unique<pugi::xml_document>();
    QString sheetName;
    std::vector<QString> sharedStrings;

    std::string sp;  // element prefix of the sheet
    std::string stp; // element prefix of the styles
    pugi::xml_node sheetData;
    std::map<int, RowEntry> rows;
    std::vector<ColStyle> colStyles;

    // Every worksheet of the workbook in its order. The one being edited lives in the members above; the
    // others wait here, read when first selected.
    struct SheetSlot {
        std::string part;
        QString name;
        std::unique_ptr<pugi::xml_document> doc;
        std::string sp;
        pugi::xml_node sheetData;
        std::map<int, RowEntry> rows;
        std::vector<ColStyle> colStyles;
        bool loaded = false; // holds an indexed sheet (meaningless for the current one)
    };
    std::vector<SheetSlot> sheetSlots;
    size_t currentSheet = 0;

    pugi::xml_node numFmtsNode, fontsNode, bordersNode, cellXfsNode;
    std::vector<pugi::xml_node> fonts, borders, xfs;
    std::unordered_map<std::string, int> fontIndex, borderIndex, xfIndex;
    std::map<int, QString> customFormats;
    std::unordered_map<std::string, int> transitions; // "<xf>|<change>" -> derived xf
    pugi::xml_document scratch;

    // ---- package ----

    Entry *entry(const std::string &name)
    {
        auto it = entryIndex.find(lower(name));
        return it == entryIndex.end() ? nullptr : &entries[it->second];
    }

    void removeEntry(const std::string &name)
    {
        auto it = entryIndex.find(lower(name));
        if (it == entryIndex.end())
            return;
        entries.erase(entries.begin() + qsizetype(it->second));
        entryIndex.clear();
        for (size_t i = 0; i < entries.size(); ++i)
            entryIndex.emplace(lower(entries[i].name), i);
    }

    void addEntry(const std::string &name)
    {
        entries.push_back({name, {}});
        entryIndex.emplace(lower(name), entries.size() - 1);
    }

    [[noreturn]] void damaged(const std::string &part) const
    {
        fail(XlsxError::Kind::Damaged, QStringLiteral("Шаблон повреждён: %1 — испорчена часть %2")
                                           .arg(nativePath(path), QString::fromStdString(part)));
    }

    // A part that is whole but would take more memory than a template may: said as such, not as damage.
    [[noreturn]] void tooLarge(const std::string &part) const
    {
        fail(XlsxError::Kind::Damaged, QStringLiteral("Шаблон слишком велик: %1 — часть %2 больше %3 МБ вместе с "
                                                      "предыдущими частями")
                                           .arg(nativePath(path), QString::fromStdString(part))
                                           .arg(kMaxPackageBytes / (1024 * 1024)));
    }

    [[noreturn]] void noWorksheet() const
    {
        fail(XlsxError::Kind::NoWorksheet, QStringLiteral("В шаблоне нет листа: %1").arg(nativePath(path)));
    }

    // Parses a part into doc; false when the package has no such part.
    bool parsePart(const std::string &name, pugi::xml_document &doc)
    {
        Entry *e = entry(name);
        if (!e)
            return false;
        if (!doc.load_buffer(e->data.constData(), size_t(e->data.size()), kParseFlags, pugi::encoding_auto) ||
            !doc.document_element())
            damaged(name);
        return true;
    }

    void readPackage(const QByteArray &bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        // libzip takes an empty file for an empty archive; for a template it is no package at all.
        zip_t *za = src && !bytes.isEmpty() ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
        zip_error_fini(&error);
        if (!za) {
            if (src)
                zip_source_free(src);
            fail(XlsxError::Kind::NotZip,
                 QStringLiteral("Шаблон повреждён: %1 — это не книга .xlsx или .xltx").arg(nativePath(path)));
        }
        const std::unique_ptr<zip_t, void (*)(zip_t *)> archive(za, zip_discard);
        const zip_int64_t count = zip_get_num_entries(za, 0);
        qint64 total = 0;
        {
            for (zip_int64_t i = 0; i < count; ++i) {
                zip_stat_t st;
                zip_stat_init(&st);
                if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
                    damaged("#" + std::to_string(i));
                const std::string name = st.name;
                if (name.empty() || name.back() == '/')
                    continue;
                total += qint64(st.size);
                if (total > kMaxPackageBytes)
                    tooLarge(name);
                zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
                if (!zf)
                    damaged(name);
                QByteArray data(qsizetype(st.size), Qt::Uninitialized);
                const zip_int64_t got = st.size ? zip_fread(zf, data.data(), st.size) : 0;
                zip_fclose(zf);
                if (got != zip_int64_t(st.size))
                    damaged(name);
                if (entryIndex.count(lower(name)))
                    continue;
                entries.push_back({name, std::move(data)});
                entryIndex.emplace(lower(name), entries.size() - 1);
            }
        }
    }

    // The first relationship of a type (matched by the end of its URI) in a .rels document.
    pugi::xml_node relationship(pugi::xml_document &rels, const char *typeSuffix)
    {
        for (pugi::xml_node r = rels.document_element().first_child(); r; r = r.next_sibling())
            if (isLocal(r, "Relationship") && endsWith(r.attribute("Type").value(), typeSuffix) &&
                std::strcmp(r.attribute("TargetMode").value(), "External") != 0)
                return r;
        return {};
    }

    pugi::xml_node overrideFor(const std::string &part)
    {
        const std::string want = lower("/" + part);
        for (pugi::xml_node o = ctDoc.document_element().first_child(); o; o = o.next_sibling())
            if (isLocal(o, "Override") && lower(o.attribute("PartName").value()) == want)
                return o;
        return {};
    }

    void locateParts()
    {
        if (!parsePart("[Content_Types].xml", ctDoc))
            noWorksheet();
        pugi::xml_document rootRels;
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
            for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
                if (std::strcmp(localName(a.name()), "id") == 0 && std::strchr(a.name(), ':'))
                    rid = a.value();
            if (!rid)
                continue;
            for (pugi::xml_node r = wbRelsDoc.document_element().first_child(); r; r = r.next_sibling()) {
                if (isLocal(r, "Relationship") && std::strcmp(r.attribute("Id").value(), rid) == 0 &&
                    endsWith(r.attribute("Type").value(), "/worksheet")) {
                    const std::string target = resolveTarget(baseDir, r.attribute("Target").value());
                    if (entry(target)) {
                        SheetSlot slot;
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
            pugi::xml_document sst;
            if (parsePart(resolveTarget(baseDir, r.attribute("Target").value()), sst))
                for (pugi::xml_node si = sst.document_element().first_child(); si; si = si.next_sibling())
                    if (isLocal(si, "si"))
                        sharedStrings.push_back(itemText(si));
        }
    }

    void addDefaultStyles(const std::string &baseDir)
    {
        stylesPart = baseDir + "styles.xml";
        if (entry(stylesPart)) // a part of that name that the workbook does not point to: leave it, use another
            stylesPart = baseDir + "styles_norvena.xml";
        stylesDoc.load_string(kDefaultStyles, kParseFlags);
        addEntry(stylesPart);
        pugi::xml_node types = ctDoc.document_element();
        pugi::xml_node o = types.append_child((prefixOf(types) + "Override").c_str());
        o.append_attribute("PartName") = ("/" + stylesPart).c_str();
        o.append_attribute("ContentType") = kStylesType;
        pugi::xml_node rels = wbRelsDoc.document_element();
        pugi::xml_node r = rels.append_child((prefixOf(rels) + "Relationship").c_str());
        r.append_attribute("Id") = "rIdNorvenaStyles";
        r.append_attribute("Type") = kStylesRel;
        r.append_attribute("Target") = stylesPart.substr(baseDir.size()).c_str();
    }

    // What the saved file needs: a normal workbook's content type, no stale calculation chain, and
    // formulas computed when the file is opened.
    void prepareForSaving()
    {
        for (pugi::xml_node o = ctDoc.document_element().first_child(); o; o = o.next_sibling()) {
            if (isLocal(o, "Override") && std::strcmp(o.attribute("ContentType").value(), kTemplateMain) == 0)
                o.attribute("ContentType").set_value(kSheetMain);
        }
        while (pugi::xml_node r = relationship(wbRelsDoc, "/calcChain")) {
            const std::string target = resolveTarget(dirOf(workbookPart), r.attribute("Target").value());
            removeEntry(target);
            if (pugi::xml_node o = overrideFor(target))
                ctDoc.document_element().remove_child(o);
            wbRelsDoc.document_element().remove_child(r);
        }
        pugi::xml_node wb = workbookDoc.document_element();
        pugi::xml_node calcPr = childLocal(wb, "calcPr");
        if (!calcPr)
            calcPr = insertInOrder(wb, prefixOf(wb), "calcPr", kBeforeCalcPr, std::size(kBeforeCalcPr));
        setAttr(calcPr, "fullCalcOnLoad", "1");
    }

    // ---- sheet ----

    void swapSheetState(SheetSlot &slot)
    {
        std::swap(sheetPart, slot.part);
        std::swap(sheetName, slot.name);
        std::swap(sheetDocPtr, slot.doc);
        std::swap(sp, slot.sp);
        std::swap(sheetData, slot.sheetData);
        std::swap(rows, slot.rows);
        std::swap(colStyles, slot.colStyles);
    }

    // Makes worksheet `index` (0-based) the one being edited; it is read and indexed when first selected.
    void selectSheet(size_t index)
    {
        if (index == currentSheet)
            return;
        SheetSlot &from = sheetSlots[currentSheet];
        swapSheetState(from);
        from.loaded = true;
        SheetSlot &to = sheetSlots[index];
        const bool loaded = to.loaded;
        swapSheetState(to);
        currentSheet = index;
        if (loaded)
            return;
        sheetDocPtr = std::make_unique<pugi::xml_document>();
        sp.clear();
        sheetData = pugi::xml_node();
        rows.clear();
        colStyles.clear();
        if (!parsePart(sheetPart, *sheetDocPtr) || !isLocal(sheetDocPtr->document_element(), "worksheet"))
            damaged(sheetPart);
        indexSheet();
    }

    void indexSheet()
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
                    col = lastCol + 1;
                    setAttr(c, "r", cellName(rowNo, col).toLatin1().constData());
                }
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

    int defaultStyle(int row, int column) const
    {
        auto it = rows.find(row);
        if (it != rows.end() && attrTrue(it->second.node.attribute("customFormat")))
            return it->second.node.attribute("s").as_int(0);
        for (const ColStyle &c : colStyles)
            if (column >= c.min && column <= c.max)
                return c.style;
        return 0;
    }

    static void checkPosition(int row, int column)
    {
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            fail(XlsxError::Kind::BadReference,
                 QStringLiteral("Неверная ссылка на ячейку: строка %1, столбец %2").arg(row).arg(column));
    }

    RowEntry &ensureRow(int row)
    {
        auto it = rows.lower_bound(row);
        if (it != rows.end() && it->first == row)
            return it->second;
        const std::string name = sp + "row";
        pugi::xml_node n = it == rows.end() ? sheetData.append_child(name.c_str())
                                            : sheetData.insert_child_before(name.c_str(), it->second.node);
        n.append_attribute("r") = row;
        return rows.emplace_hint(it, row, RowEntry{n, {}})->second;
    }

    pugi::xml_node findCell(int row, int column) const
    {
        auto r = rows.find(row);
        if (r == rows.end())
            return {};
        auto c = r->second.cells.find(column);
        return c == r->second.cells.end() ? pugi::xml_node() : c->second;
    }

    pugi::xml_node ensureCell(int row, int column)
    {
        checkPosition(row, column);
        RowEntry &re = ensureRow(row);
        auto it = re.cells.lower_bound(column);
        if (it != re.cells.end() && it->first == column)
            return it->second;
        const std::string name = sp + "c";
        pugi::xml_node c;
        if (it != re.cells.end())
            c = re.node.insert_child_before(name.c_str(), it->second);
        else if (!re.cells.empty())
            c = re.node.insert_child_after(name.c_str(), re.cells.rbegin()->second);
        else
            c = re.node.prepend_child(name.c_str());
        c.append_attribute("r") = cellName(row, column).toLatin1().constData();
        if (const int s = defaultStyle(row, column))
            c.append_attribute("s") = s;
        re.node.remove_attribute("spans");
        re.cells.emplace_hint(it, column, c);
        return c;
    }

    // The cells that share a formula hold only a reference to the one that carries its text. When that cell
    // is overwritten the others would point at nothing and the file would need repair: they keep their last
    // results as plain values instead.
    void unshareFormula(const char *si)
    {
        const std::string group = si;
        for (auto &[rowNo, re] : rows)
            for (auto &[col, cell] : re.cells) {
                pugi::xml_node f = childLocal(cell, "f");
                if (f && std::strcmp(f.attribute("t").value(), "shared") == 0 && group == f.attribute("si").value())
                    cell.remove_child(f);
            }
    }

    void clearContent(pugi::xml_node c)
    {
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

    void writeNumber(int row, int column, double value)
    {
        if (!std::isfinite(value))
            fail(XlsxError::Kind::BadValue,
                 QStringLiteral("Недопустимое число для ячейки %1").arg(cellName(row, column)));
        pugi::xml_node c = ensureCell(row, column);
        clearContent(c);
        c.prepend_child((sp + "v").c_str()).text().set(formatNumber(value).c_str());
    }

    void writeText(int row, int column, const QString &text)
    {
        pugi::xml_node c = ensureCell(row, column);
        clearContent(c);
        if (text.isEmpty())
            return;
        c.append_attribute("t") = "inlineStr";
        pugi::xml_node is = c.prepend_child((sp + "is").c_str());
        pugi::xml_node t = is.append_child((sp + "t").c_str());
        if (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n') || text.contains(u'\t'))
            t.append_attribute("xml:space") = "preserve";
        t.text().set(encodeText(text).c_str());
    }

    void writeFormula(int row, int column, QString formula)
    {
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
        c.prepend_child((sp + "f").c_str()).text().set(encodeText(formula).c_str());
    }

    CellInfo read(int row, int column)
    {
        CellInfo info;
        pugi::xml_node c = findCell(row, column);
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
            const int idx = v.text().as_int(-1);
            info.type = CellType::Text;
            if (idx >= 0 && size_t(idx) < sharedStrings.size())
                info.text = sharedStrings[size_t(idx)];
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

    // ---- styles ----

    void indexStyles()
    {
        pugi::xml_node root = stylesDoc.document_element();
        if (!isLocal(root, "styleSheet"))
            damaged(stylesPart);
        stp = prefixOf(root);
        auto table = [&](const char *name) {
            pugi::xml_node n = childLocal(root, name);
            if (!n)
                n = insertInOrder(root, stp, name, kStyleSheetOrder, std::size(kStyleSheetOrder));
            return n;
        };
        numFmtsNode = childLocal(root, "numFmts");
        fontsNode = table("fonts");
        if (!childLocal(root, "fills")) {
            pugi::xml_node fills = table("fills");
            fills.append_child((stp + "fill").c_str())
                .append_child((stp + "patternFill").c_str())
                .append_attribute("patternType") = "none";
            fills.append_child((stp + "fill").c_str())
                .append_child((stp + "patternFill").c_str())
                .append_attribute("patternType") = "gray125";
            setAttr(fills, "count", 2);
        }
        bordersNode = table("borders");
        cellXfsNode = table("cellXfs");
        auto collect = [](pugi::xml_node parent, const char *name, std::vector<pugi::xml_node> &list,
                          std::unordered_map<std::string, int> &index) {
            for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
                if (isLocal(n, name)) {
                    index.emplace(keyOf(n), int(list.size()));
                    list.push_back(n);
                }
        };
        collect(fontsNode, "font", fonts, fontIndex);
        collect(bordersNode, "border", borders, borderIndex);
        collect(cellXfsNode, "xf", xfs, xfIndex);
        if (fonts.empty()) {
            pugi::xml_node f = fontsNode.append_child((stp + "font").c_str());
            f.append_child((stp + "sz").c_str()).append_attribute("val") = 11;
            f.append_child((stp + "name").c_str()).append_attribute("val") = "Calibri";
            fontIndex.emplace(keyOf(f), 0);
            fonts.push_back(f);
            setAttr(fontsNode, "count", 1);
        }
        if (borders.empty()) {
            pugi::xml_node b = bordersNode.append_child((stp + "border").c_str());
            for (const char *side : {"left", "right", "top", "bottom", "diagonal"})
                b.append_child((stp + side).c_str());
            borderIndex.emplace(keyOf(b), 0);
            borders.push_back(b);
            setAttr(bordersNode, "count", 1);
        }
        if (xfs.empty()) {
            pugi::xml_node x = cellXfsNode.append_child((stp + "xf").c_str());
            for (const char *a : {"numFmtId", "fontId", "fillId", "borderId"})
                x.append_attribute(a) = 0;
            xfIndex.emplace(keyOf(x), 0);
            xfs.push_back(x);
            setAttr(cellXfsNode, "count", 1);
        }
        if (numFmtsNode)
            for (pugi::xml_node n = numFmtsNode.first_child(); n; n = n.next_sibling())
                if (isLocal(n, "numFmt"))
                    customFormats[n.attribute("numFmtId").as_int()] =
                        QString::fromUtf8(n.attribute("formatCode").value());
    }

    pugi::xml_node xfNode(int style) const
    {
        return style >= 0 && size_t(style) < xfs.size() ? xfs[size_t(style)] : xfs.front();
    }

    pugi::xml_node fontNode(int id) const
    {
        return id >= 0 && size_t(id) < fonts.size() ? fonts[size_t(id)] : fonts.front();
    }

    pugi::xml_node borderNode(int id) const
    {
        return id >= 0 && size_t(id) < borders.size() ? borders[size_t(id)] : borders.front();
    }

    QString formatCode(int id) const
    {
        auto c = customFormats.find(id);
        if (c != customFormats.end())
            return c->second;
        auto b = builtinFormats().find(id);
        return b != builtinFormats().end() ? b->second : QStringLiteral("General");
    }

    static bool fontFlag(pugi::xml_node font, const char *tag)
    {
        pugi::xml_node n = childLocal(font, tag);
        if (!n)
            return false;
        pugi::xml_attribute val = n.attribute("val");
        return !val || attrTrue(val);
    }

    void describeStyle(int style, CellInfo &info) const
    {
        pugi::xml_node xf = xfNode(style);
        pugi::xml_node font = fontNode(xf.attribute("fontId").as_int(0));
        info.bold = fontFlag(font, "b");
        info.italic = fontFlag(font, "i");
        info.numberFormat = formatCode(xf.attribute("numFmtId").as_int(0));
        pugi::xml_node border = borderNode(xf.attribute("borderId").as_int(0));
        info.borders.left = borderStyleOf(childLocal(border, "left"));
        info.borders.top = borderStyleOf(childLocal(border, "top"));
        info.borders.right = borderStyleOf(childLocal(border, "right"));
        info.borders.bottom = borderStyleOf(childLocal(border, "bottom"));
    }

    // Index of an entry equal to the scratch node, appending it to the table when there is none.
    int intern(pugi::xml_node table, std::vector<pugi::xml_node> &list, std::unordered_map<std::string, int> &index,
               pugi::xml_node candidate)
    {
        std::string key = keyOf(candidate);
        auto it = index.find(key);
        if (it != index.end())
            return it->second;
        pugi::xml_node added = table.append_copy(candidate);
        const int id = int(list.size());
        list.push_back(added);
        index.emplace(std::move(key), id);
        setAttr(table, "count", int(list.size()));
        return id;
    }

    int fontWith(int fontId, const char *tag, bool on)
    {
        scratch.reset();
        pugi::xml_node f = scratch.append_copy(fontNode(fontId));
        while (pugi::xml_node n = childLocal(f, tag))
            f.remove_child(n);
        if (on) {
            // <b> first, <i> right after it, as spreadsheet applications write them.
            pugi::xml_node b = childLocal(f, "b");
            const std::string name = stp + tag;
            if (std::strcmp(tag, "i") == 0 && b)
                f.insert_child_after(name.c_str(), b);
            else
                f.prepend_child(name.c_str());
        }
        return intern(fontsNode, fonts, fontIndex, f);
    }

    // sides: left, right, top, bottom; nullptr keeps the side as it is.
    int borderWith(int borderId, const char *const sides[4])
    {
        static const char *const names[] = {"left", "right", "top", "bottom", "diagonal", "vertical", "horizontal"};
        pugi::xml_node base = borderNode(borderId);
        scratch.reset();
        pugi::xml_node b = scratch.append_child((stp + "border").c_str());
        for (pugi::xml_attribute a = base.first_attribute(); a; a = a.next_attribute())
            b.append_attribute(a.name()) = a.value();
        for (int k = 0; k < 7; ++k) {
            pugi::xml_node old = childLocal(base, names[k]);
            if (k < 4 && sides[k]) {
                pugi::xml_node side = b.append_child((stp + names[k]).c_str());
                side.append_attribute("style") = sides[k];
                side.append_child((stp + "color").c_str()).append_attribute("auto") = 1;
            } else if (old) {
                b.append_copy(old);
            } else if (k < 5) {
                b.append_child((stp + names[k]).c_str());
            }
        }
        return intern(bordersNode, borders, borderIndex, b);
    }

    int numFmtId(const QString &code)
    {
        for (const auto &[id, text] : customFormats)
            if (text == code)
                return id;
        for (const auto &[id, text] : builtinFormats())
            if (text.compare(code, id == 0 ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
                return id;
        int id = 164;
        if (!customFormats.empty())
            id = std::max(id, customFormats.rbegin()->first + 1);
        if (!numFmtsNode)
            numFmtsNode = insertInOrder(stylesDoc.document_element(), stp, "numFmts", kStyleSheetOrder,
                                        std::size(kStyleSheetOrder));
        pugi::xml_node n = numFmtsNode.append_child((stp + "numFmt").c_str());
        n.append_attribute("numFmtId") = id;
        n.append_attribute("formatCode") = code.toUtf8().constData();
        customFormats[id] = code;
        setAttr(numFmtsNode, "count", int(customFormats.size()));
        return id;
    }

    // The cell format that differs from `style` by one change; each (style, change) pair is worked out once.
    template <typename Edit> int derive(int style, const std::string &change, Edit edit)
    {
        if (style < 0 || size_t(style) >= xfs.size())
            style = 0;
        std::string key = std::to_string(style) + '|' + change;
        auto it = transitions.find(key);
        if (it != transitions.end())
            return it->second;
        pugi::xml_document local;
        pugi::xml_node x = local.append_copy(xfs[size_t(style)]);
        edit(x);
        const int result = intern(cellXfsNode, xfs, xfIndex, x);
        transitions.emplace(std::move(key), result);
        return result;
    }

    void restyle(int row, int column, const std::string &change, const auto &edit)
    {
        pugi::xml_node c = ensureCell(row, column);
        const int style = c.attribute("s").as_int(0);
        const int next = derive(style, change, edit);
        if (next == 0)
            c.remove_attribute("s");
        else
            setAttr(c, "s", next);
    }

    void setFontFlag(int row, int column, const char *tag, bool on)
    {
        restyle(row, column, std::string(tag) + (on ? "1" : "0"), [&](pugi::xml_node x) {
            setAttr(x, "fontId", fontWith(x.attribute("fontId").as_int(0), tag, on));
            setAttr(x, "applyFont", "1");
        });
    }

    void setFormat(int row, int column, const QString &code)
    {
        const int id = numFmtId(code);
        restyle(row, column, "n" + std::to_string(id), [&](pugi::xml_node x) {
            setAttr(x, "numFmtId", id);
            setAttr(x, "applyNumberFormat", "1");
        });
    }

    void setBorders(int row, int column, const char *const sides[4])
    {
        std::string change = "B";
        for (int k = 0; k < 4; ++k)
            change += std::string(sides[k] ? sides[k] : "-") + ',';
        restyle(row, column, change, [&](pugi::xml_node x) {
            setAttr(x, "borderId", borderWith(x.attribute("borderId").as_int(0), sides));
            setAttr(x, "applyBorder", "1");
        });
    }

    // ---- saving ----

    void updateDimension()
    {
        pugi::xml_node ws = sheetDocPtr->document_element();
        pugi::xml_node dim = childLocal(ws, "dimension");
        const Range used = usedRange();
        const QString ref = used.firstRow == 0 ? QStringLiteral("A1")
                            : (used.firstRow == used.lastRow && used.firstColumn == used.lastColumn)
                                ? cellName(used.firstRow, used.firstColumn)
                                : cellName(used.firstRow, used.firstColumn) + QLatin1Char(':') +
                                      cellName(used.lastRow, used.lastColumn);
        if (!dim)
            dim = insertInOrder(ws, sp, "dimension", kBeforeDimension, std::size(kBeforeDimension));
        setAttr(dim, "ref", ref.toLatin1().constData());
    }

    Range usedRange() const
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

    QByteArray build()
    {
        // Every sheet that was edited gets its dimension; the one being edited stays selected.
        const size_t editing = currentSheet;
        for (size_t i = 0; i < sheetSlots.size(); ++i) {
            if (i != editing && !sheetSlots[i].loaded)
                continue;
            selectSheet(i);
            updateDimension();
        }
        selectSheet(editing);
        std::unordered_map<std::string, const pugi::xml_document *> parkedSheets;
        for (size_t i = 0; i < sheetSlots.size(); ++i)
            if (i != currentSheet && sheetSlots[i].loaded)
                parkedSheets.emplace(sheetSlots[i].part, sheetSlots[i].doc.get());
        std::vector<std::pair<std::string, QByteArray>> parts;
        parts.reserve(entries.size());
        const std::string ctName = entry("[Content_Types].xml")->name;
        parts.emplace_back(ctName, serialize(ctDoc));
        for (const Entry &e : entries) {
            if (e.name == ctName)
                continue;
            if (e.name == sheetPart)
                parts.emplace_back(e.name, serialize(*sheetDocPtr));
            else if (auto parked = parkedSheets.find(e.name); parked != parkedSheets.end())
                parts.emplace_back(e.name, serialize(*parked->second));
            else if (e.name == stylesPart)
                parts.emplace_back(e.name, serialize(stylesDoc));
            else if (e.name == workbookPart)
                parts.emplace_back(e.name, serialize(workbookDoc));
            else if (e.name == workbookRelsPart)
                parts.emplace_back(e.name, serialize(wbRelsDoc));
            else
                parts.emplace_back(e.name, e.data);
        }

        auto zipFailed = [&](const char *what) -> XlsxError {
            return XlsxError(XlsxError::Kind::WriteFailed, QStringLiteral("Не удалось собрать книгу из шаблона %1: %2")
                                                               .arg(nativePath(path), QString::fromUtf8(what)));
        };
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (!out) {
            zip_error_fini(&error);
            throw zipFailed("zip_source_buffer_create");
        }
        zip_source_keep(out);
        zip_t *za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
        zip_error_fini(&error);
        if (!za) {
            zip_source_free(out);
            zip_source_free(out);
            throw zipFailed("zip_open_from_source");
        }
        static const char empty[1] = {0};
        for (const auto &[name, data] : parts) {
            zip_source_t *s =
                zip_source_buffer(za, data.isEmpty() ? empty : data.constData(), zip_uint64_t(data.size()), 0);
            const zip_int64_t idx = s ? zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
            if (idx < 0) {
                if (s)
                    zip_source_free(s);
                const std::string why = zip_strerror(za);
                zip_discard(za);
                zip_source_free(out);
                throw zipFailed(why.c_str());
            }
            zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
        }
        if (zip_close(za) != 0) {
            const std::string why = zip_strerror(za);
            zip_discard(za);
            zip_source_free(out);
            throw zipFailed(why.c_str());
        }
        QByteArray bytes;
        if (zip_source_open(out) == 0) {
            zip_source_seek(out, 0, SEEK_END);
            const zip_int64_t size = zip_source_tell(out);
            zip_source_seek(out, 0, SEEK_SET);
            bytes.resize(qsizetype(std::max<zip_int64_t>(size, 0)));
            const zip_int64_t got = size > 0 ? zip_source_read(out, bytes.data(), zip_uint64_t(size)) : 0;
            zip_source_close(out);
            if (got != size)
                bytes.clear();
        }
        zip_source_free(out);
        if (bytes.isEmpty())
            throw zipFailed("zip_source_read");
        return bytes;
    }
};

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
    if (bytes.startsWith(QByteArray(oleMagic, 8)))
        fail(XlsxError::Kind::LegacyFormat,
             QStringLiteral("Шаблон %1 сохранён в старом формате Excel 97–2003. "
                            "Откройте его в табличном редакторе и сохраните как шаблон .xltx")
                 .arg(nativePath(path)));

    Workbook wb;
    Impl &d = *wb.d;
    d.path = path;
    d.readPackage(bytes);
    d.locateParts();
    d.indexSheet();
    d.indexStyles();
    d.prepareForSaving();
    return wb;
}

QString Workbook::sourcePath() const { return d->path; }
QString Workbook::sheetName() const { return d->sheetName; }

void Workbook::setNumber(int row, int column, double value) { d->writeNumber(row, column, value); }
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
    d->selectSheet(size_t(number - 1));
}

void Workbook::setText(int row, int column, const QString &text) { d->writeText(row, column, text); }
void Workbook::setText(const QString &reference, const QString &text)
{
    const CellRef c = parseCell(reference);
    d->writeText(c.row, c.column, text);
}

void Workbook::setFormula(int row, int column, const QString &formula) { d->writeFormula(row, column, formula); }
void Workbook::setFormula(const QString &reference, const QString &formula)
{
    const CellRef c = parseCell(reference);
    d->writeFormula(c.row, c.column, formula);
}

void Workbook::setValue(int row, int column, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clearValue(row, column);
        return;
    }
    switch (value.typeId()) {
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
template <typename F> void forEachCell(const Range &r, F f)
{
    for (int row = r.firstRow; row <= r.lastRow; ++row)
        for (int column = r.firstColumn; column <= r.lastColumn; ++column)
            f(row, column);
}
} // namespace

void Workbook::setBold(int row, int column, bool on) { d->setFontFlag(row, column, "b", on); }
void Workbook::setBold(const QString &reference, bool on)
{
    forEachCell(parseRange(reference), [&](int r, int c) { d->setFontFlag(r, c, "b", on); });
}

void Workbook::setItalic(int row, int column, bool on) { d->setFontFlag(row, column, "i", on); }
void Workbook::setItalic(const QString &reference, bool on)
{
    forEachCell(parseRange(reference), [&](int r, int c) { d->setFontFlag(r, c, "i", on); });
}

void Workbook::setNumberFormat(int row, int column, const QString &code) { d->setFormat(row, column, code); }
void Workbook::setNumberFormat(const QString &reference, const QString &code)
{
    forEachCell(parseRange(reference), [&](int r, int c) { d->setFormat(r, c, code); });
}

void Workbook::borderOutline(const Range &range)
{
    Impl::checkPosition(range.firstRow, range.firstColumn);
    Impl::checkPosition(range.lastRow, range.lastColumn);
    forEachCell(range, [&](int r, int c) {
        const char *sides[4] = {c == range.firstColumn ? "medium" : nullptr, c == range.lastColumn ? "medium" : nullptr,
                                r == range.firstRow ? "medium" : nullptr, r == range.lastRow ? "medium" : nullptr};
        if (sides[0] || sides[1] || sides[2] || sides[3])
            d->setBorders(r, c, sides);
    });
}

void Workbook::borderOutline(const QString &reference) { borderOutline(parseRange(reference)); }

void Workbook::borderInside(const Range &range)
{
    Impl::checkPosition(range.firstRow, range.firstColumn);
    Impl::checkPosition(range.lastRow, range.lastColumn);
    if (range.firstRow == range.lastRow)
        return;
    forEachCell(range, [&](int r, int c) {
        const char *sides[4] = {nullptr, nullptr, r > range.firstRow ? "thin" : nullptr,
                                r < range.lastRow ? "thin" : nullptr};
        d->setBorders(r, c, sides);
    });
}

void Workbook::borderInside(const QString &reference) { borderInside(parseRange(reference)); }

Range Workbook::usedRange() const { return d->usedRange(); }
int Workbook::cellFormatCount() const { return int(d->xfs.size()); }
int Workbook::fontCount() const { return int(d->fonts.size()); }
int Workbook::borderCount() const { return int(d->borders.size()); }

QByteArray Workbook::toBytes() const { return d->build(); }

void Workbook::save(const QString &path) const
{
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
    if (!file.commit())
        throw XlsxError(XlsxError::Kind::WriteFailed,
                        writeFailedMessage(path, QStringLiteral("ошибка записи (возможно, диск заполнен)")));
}

} // namespace platform::xlsx
