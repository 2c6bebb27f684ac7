/*
 * Indexes the style tables of the workbook and adds entries to them as cells are restyled. A
 * cell's style number selects an xf, which in turn refers to a font, a border and a number format
 * by number. indexStyles has to run first, since it fills the lists behind these lookups and makes
 * sure fonts, borders and xfs each have an entry. Changes never edit a shared font or border: a
 * modified copy is built in a scratch document and interned, which finds an equal entry or appends
 * a new one.
 */
#include "platform/xlsx/workbook_parts.h"

namespace platform::xlsx {

void Workbook::Impl::indexStyles()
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
    // Unlike the other tables this one may stay absent; numFmtId creates it when the first new
    // format needs it.
    numFmtsNode = childLocal(root, "numFmts");
    fontsNode = table("fonts");
    // Spreadsheet applications reserve the first two fills for "none" and "gray125", so a new
    // table has to start with both.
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
                // emplace keeps the first position of equal entries while the list keeps each of
                // them, so list positions still match the ids in the file. Fonts A, B, A give A=0
                // and B=1, and the next new font gets 3.
                index.emplace(keyOf(n), int(list.size()));
                list.push_back(n);
            }
    };
    collect(fontsNode, "font", fonts, fontIndex);
    collect(bordersNode, "border", borders, borderIndex);
    collect(cellXfsNode, "xf", xfs, xfIndex);
    // The lookups fall back to front(), which needs a list that is not empty.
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
    // The zeros refer to the first font, fill and border, which exist by now.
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
                customFormats[n.attribute("numFmtId").as_int()] = QString::fromUtf8(n.attribute("formatCode").value());
}

// A style number outside the table falls back to the first xf instead of failing; fonts and
// borders follow the same rule.
pugi::xml_node Workbook::Impl::xfNode(int style) const
{
    return style >= 0 && size_t(style) < xfs.size() ? xfs[size_t(style)] : xfs.front();
}

pugi::xml_node Workbook::Impl::fontNode(int id) const
{
    return id >= 0 && size_t(id) < fonts.size() ? fonts[size_t(id)] : fonts.front();
}

pugi::xml_node Workbook::Impl::borderNode(int id) const
{
    return id >= 0 && size_t(id) < borders.size() ? borders[size_t(id)] : borders.front();
}

// Formats defined in the file take precedence over built-in ones with the same id, and an unknown
// id reads as "General".
QString Workbook::Impl::formatCode(int id) const
{
    auto c = customFormats.find(id);
    if (c != customFormats.end())
        return c->second;
    auto b = builtinFormats().find(id);
    return b != builtinFormats().end() ? b->second : QStringLiteral("General");
}

// The element alone switches the flag on; when it has a val attribute, that value decides.
bool Workbook::Impl::fontFlag(pugi::xml_node font, const char *tag)
{
    pugi::xml_node n = childLocal(font, tag);
    if (!n)
        return false;
    pugi::xml_attribute val = n.attribute("val");
    return !val || attrTrue(val);
}

// Missing ids count as 0. The apply attributes of the xf are not consulted, only the ids
// themselves.
void Workbook::Impl::describeStyle(int style, CellInfo &info) const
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

// Entries are only ever appended, so ids already used by cells keep their meaning. The candidate
// is copied into the table, which leaves the scratch document free to be reset for the next
// change.
int Workbook::Impl::intern(pugi::xml_node table, std::vector<pugi::xml_node> &list,
                           std::unordered_map<std::string, int> &index, pugi::xml_node candidate)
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

// The font is copied because other styles may share it. Old elements of this tag are removed in
// both cases, so switching on leaves exactly one and switching off leaves none.
int Workbook::Impl::fontWith(int fontId, const char *tag, bool on)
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

// The sides come in the order left, right, top, bottom, matching the first four names. A null side
// keeps its old border, and a given one replaces it entirely, colour included. With only left set
// to "thin", the other sides are copied from the base.
int Workbook::Impl::borderWith(int borderId, const char *const sides[4])
{
    static const char *const names[] = {"left", "right", "top", "bottom", "diagonal", "vertical", "horizontal"};
    pugi::xml_node base = borderNode(borderId);
    scratch.reset();
    pugi::xml_node b = scratch.append_child((stp + "border").c_str());
    // Attributes of the border element itself, such as the diagonal directions, are carried over
    // as well.
    for (pugi::xml_attribute a = base.first_attribute(); a; a = a.next_attribute())
        b.append_attribute(a.name()) = a.value();
    for (int k = 0; k < 7; ++k) {
        pugi::xml_node old = childLocal(base, names[k]);
        if (k < 4 && sides[k]) {
            pugi::xml_node side = b.append_child((stp + names[k]).c_str());
            side.append_attribute("style") = sides[k];
            side.append_child((stp + "color").c_str()).append_attribute("auto") = 1;
        } else if (old) {
            // The five regular sides are written even when empty, whereas vertical and horizontal
            // appear only if the base has them.
            b.append_copy(old);
        } else if (k < 5) {
            b.append_child((stp + names[k]).c_str());
        }
    }
    return intern(bordersNode, borders, borderIndex, b);
}

// An equal code is reused, first from the file's own formats and then from the built-in ones,
// where only id 0 ignores case.
int Workbook::Impl::numFmtId(const QString &code)
{
    for (const auto &[id, text] : customFormats)
        if (text == code)
            return id;
    for (const auto &[id, text] : builtinFormats())
        if (text.compare(code, id == 0 ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return id;
    // A new id is at least 164 and above the highest custom one: 165 and 170 lead to 171, while a
    // lone 14 leads to 164.
    int id = 164;
    if (!customFormats.empty())
        id = std::max(id, customFormats.rbegin()->first + 1);
    if (!numFmtsNode)
        numFmtsNode =
            insertInOrder(stylesDoc.document_element(), stp, "numFmts", kStyleSheetOrder, std::size(kStyleSheetOrder));
    pugi::xml_node n = numFmtsNode.append_child((stp + "numFmt").c_str());
    n.append_attribute("numFmtId") = id;
    n.append_attribute("formatCode") = code.toUtf8().constData();
    customFormats[id] = code;
    setAttr(numFmtsNode, "count", int(customFormats.size()));
    return id;
}

// The text names the change for restyle: "b1" switches bold on and "b0" switches it off. The
// lambda starts from the font the xf already has, so its size, name and other flags survive.
void Workbook::Impl::setFontFlag(int row, int column, const char *tag, bool on)
{
    restyle(row, column, std::string(tag) + (on ? "1" : "0"), [&](pugi::xml_node x) {
        setAttr(x, "fontId", fontWith(x.attribute("fontId").as_int(0), tag, on));
        setAttr(x, "applyFont", "1");
    });
}

void Workbook::Impl::setFormat(int row, int column, const QString &code)
{
    // Resolved before restyle because the id is part of the text naming the change, for example
    // "n164".
    const int id = numFmtId(code);
    restyle(row, column, "n" + std::to_string(id), [&](pugi::xml_node x) {
        setAttr(x, "numFmtId", id);
        setAttr(x, "applyNumberFormat", "1");
    });
}

void Workbook::Impl::setBorders(int row, int column, const char *const sides[4])
{
    // A null side is written as "-" and each side ends in a comma, so a thin left border gives
    // "Bthin,-,-,-,". The capital B keeps these texts apart from "b1" and "b0" for bold.
    std::string change = "B";
    for (int k = 0; k < 4; ++k)
        change += std::string(sides[k] ? sides[k] : "-") + ',';
    restyle(row, column, change, [&](pugi::xml_node x) {
        setAttr(x, "borderId", borderWith(x.attribute("borderId").as_int(0), sides));
        setAttr(x, "applyBorder", "1");
    });
}

} // namespace platform::xlsx
