#pragma once
// The workbook engine's inside, shared by its files (not for callers, who use workbook.h): the helpers
// over the XML parts and Workbook::Impl, whose work is split by subject: workbook_package.cpp (the zip
// package and its parts), workbook_sheet.cpp (cells), workbook_styles.cpp (fonts, borders, formats) and
// workbook_saving.cpp (the package written back). workbook.cpp holds the public class.
#include "platform/xlsx/workbook.h"
#include "platform/xlsx/zip_handles.h"

#include "platform/numbers.h"

#include <QDir>
#include <QUrl>

#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::xlsx {

namespace parts {

inline constexpr const char *kTemplateMain =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
inline constexpr const char *kSheetMain = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr const char *kStylesType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr const char *kStylesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
// Guards against packages that inflate to absurd sizes.
inline constexpr qint64 kMaxPackageBytes = qint64(512) * 1024 * 1024;
inline constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

inline QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] inline void fail(XlsxError::Kind kind, const QString &message)
{
    throw XlsxError(kind, message);
}

inline const char *localName(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

inline bool isLocal(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), name) == 0;
}

inline pugi::xml_node childLocal(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (isLocal(n, name))
            return n;
    return {};
}

// The namespace prefix ("" or "x:") that a document's elements carry.
inline std::string prefixOf(pugi::xml_node root)
{
    const char *name = root.name();
    const char *colon = std::strchr(name, ':');
    return colon ? std::string(name, colon - name + 1) : std::string();
}

inline void setAttr(pugi::xml_node node, const char *name, const char *value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

inline void setAttr(pugi::xml_node node, const char *name, int value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

inline bool attrTrue(pugi::xml_attribute a)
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

inline std::string keyOf(pugi::xml_node node)
{
    StringWriter w;
    node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.text;
}

inline QByteArray serialize(const pugi::xml_document &doc)
{
    StringWriter w;
    w.text.reserve(4096);
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray(w.text.data(), qsizetype(w.text.size()));
}

inline std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

inline std::string dirOf(const std::string &part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

inline std::string relsPartOf(const std::string &part)
{
    const size_t slash = part.rfind('/');
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return dirOf(part) + "_rels/" + name + ".rels";
}

// A relationship target resolved against the folder of its source part, without a leading "/".
inline std::string resolveTarget(const std::string &baseDir, const char *target)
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

inline bool endsWith(const char *text, const char *suffix)
{
    const size_t a = std::strlen(text), b = std::strlen(suffix);
    return a >= b && std::strcmp(text + a - b, suffix) == 0;
}

// Texts in cells: characters XML 1.0 cannot carry are written as _xHHHH_, as the format defines; a literal
// "_x" that looks like such an escape gets its underscore escaped.
inline bool looksLikeEscape(const QString &s, qsizetype i)
{
    if (i + 6 >= s.size() || s[i] != u'_' || s[i + 1] != u'x' || s[i + 6] != u'_')
        return false;
    for (int k = 2; k < 6; ++k)
        if (!isxdigit(s[i + k].unicode() < 128 ? int(s[i + k].unicode()) : 0))
            return false;
    return true;
}

inline std::string encodeText(const QString &text)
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

inline QString decodeText(const char *utf8)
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
inline QString itemText(pugi::xml_node item)
{
    if (pugi::xml_node t = childLocal(item, "t"))
        return decodeText(t.child_value());
    QString out;
    for (pugi::xml_node r = item.first_child(); r; r = r.next_sibling())
        if (isLocal(r, "r"))
            out += decodeText(childLocal(r, "t").child_value());
    return out;
}

inline std::string formatNumber(double v)
{
    return platform::writeMachineNumber(v);
}

// A formula that is one string literal ("..." with doubled inner quotes) has a known result: its text.
inline bool stringLiteral(const QString &formula, QString &value)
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

inline const std::map<int, QString> &builtinFormats()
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

inline BorderStyle borderStyleOf(pugi::xml_node side)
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

inline constexpr const char *kDefaultStyles =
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

inline pugi::xml_node insertInOrder(pugi::xml_node parent, const std::string &prefix, const char *name,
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

} // namespace parts

using namespace parts;

QString writeFailedMessage(const QString &path, const QString &reason);

// The template file as it was read, and the archive open on it: the parts a workbook does not rewrite are
// copied from there into every saved file as they are stored, without inflating and deflating them again.
// Shared by a workbook and its copies; never changed after it is made.
struct SourcePackage {
    QByteArray bytes; // declared first: the archive reads them until it is discarded
    libzip::Archive archive;

    SourcePackage() = default;
    SourcePackage(const SourcePackage &) = delete;
    SourcePackage &operator=(const SourcePackage &) = delete;
};

struct Workbook::Impl {
    struct Entry {
        std::string name;
        QByteArray data;              // empty for a part copied from the source package as it is stored
        zip_int64_t sourceIndex = -1; // the part's index in the source package, -1 for a part made here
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
    // Only read once the package is open, so copies of a workbook share them.
    std::shared_ptr<const std::vector<QString>> sharedStrings = std::make_shared<std::vector<QString>>();
    std::shared_ptr<const SourcePackage> source;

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

    // ---- package (workbook_package.cpp) ----

    // Makes this an independent copy of other: its documents copied and indexed anew, the source package
    // and the shared texts shared.
    void copyFrom(const Impl &other);

    Entry *entry(const std::string &name);

    void removeEntry(const std::string &name);

    void addEntry(const std::string &name);

    [[noreturn]] void damaged(const std::string &part) const;

    // A part that is whole but would take more memory than a template may: said as such, not as damage.
    [[noreturn]] void tooLarge(const std::string &part) const;

    [[noreturn]] void noWorksheet() const;

    // Parses a part into doc; false when the package has no such part.
    bool parsePart(const std::string &name, pugi::xml_document &doc);

    void readPackage(const QByteArray &bytes);

    // Lets go of the text of every part that saving copies from the source package (all but the sheets,
    // which are read when first selected, and the parts kept as documents).
    void releaseCopiedParts();

    // The first relationship of a type (matched by the end of its URI) in a .rels document.
    pugi::xml_node relationship(pugi::xml_document &rels, const char *typeSuffix);

    pugi::xml_node overrideFor(const std::string &part);

    void locateParts();

    void addDefaultStyles(const std::string &baseDir);

    // What the saved file needs: a normal workbook's content type, no stale calculation chain, and
    // formulas computed when the file is opened.
    void prepareForSaving();

    // ---- sheet (workbook_sheet.cpp) ----

    void swapSheetState(SheetSlot &slot);

    // Makes worksheet `index` (0-based) the one being edited; it is read and indexed when first selected.
    void selectSheet(size_t index);

    void indexSheet();

    int defaultStyle(int row, int column) const;

    static void checkPosition(int row, int column);

    RowEntry &ensureRow(int row);

    pugi::xml_node findCell(int row, int column) const;

    pugi::xml_node ensureCell(int row, int column);

    // The cells that share a formula hold only a reference to the one that carries its text. When that cell
    // is overwritten the others would point at nothing and the file would need repair: they keep their last
    // results as plain values instead.
    void unshareFormula(const char *si);

    void clearContent(pugi::xml_node c);

    void writeNumber(int row, int column, double value);

    void writeText(int row, int column, const QString &text);

    void writeFormula(int row, int column, QString formula);

    CellInfo read(int row, int column);

    // ---- styles (workbook_styles.cpp) ----

    void indexStyles();

    pugi::xml_node xfNode(int style) const;

    pugi::xml_node fontNode(int id) const;

    pugi::xml_node borderNode(int id) const;

    QString formatCode(int id) const;

    static bool fontFlag(pugi::xml_node font, const char *tag);

    void describeStyle(int style, CellInfo &info) const;

    // Index of an entry equal to the scratch node, appending it to the table when there is none.
    int intern(pugi::xml_node table, std::vector<pugi::xml_node> &list, std::unordered_map<std::string, int> &index,
               pugi::xml_node candidate);

    int fontWith(int fontId, const char *tag, bool on);

    // sides: left, right, top, bottom; nullptr keeps the side as it is.
    int borderWith(int borderId, const char *const sides[4]);

    int numFmtId(const QString &code);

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

    void setFontFlag(int row, int column, const char *tag, bool on);

    void setFormat(int row, int column, const QString &code);

    void setBorders(int row, int column, const char *const sides[4]);

    // ---- saving (workbook_saving.cpp) ----

    void updateDimension();

    Range usedRange() const;

    QByteArray build();
};

} // namespace platform::xlsx
