/*
 * Builds zip packages from a list of named parts and reads single parts back out of saved bytes,
 * so that tests can make odd templates and check the raw XML. minimalTemplate() assembles the
 * fixed texts below into a consistent workbook, and writeZip() puts it on disk. readPart() goes
 * through openPackage() to look inside a result. The archive code uses libzip directly and not
 * Workbook, so a fault in Workbook's packaging cannot hide itself.
 */
#pragma once
// Small packages made by the tests themselves, and a look inside saved ones.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <zip.h>

namespace xlsxtest {

using Parts = QList<QPair<QString, QByteArray>>;

// The build must define NORVENA_BINARY_DIR as a string literal, since it is joined to the folder
// name at compile time. The templates must be there before the tests run.
inline QString builtTemplate(const QString &name)
{
    return QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/") + name;
}

inline bool writeZip(const QString &path, const Parts &parts)
{
    int err = 0;
    // ZIP_TRUNCATE drops the contents of an existing file, so parts from an earlier run cannot
    // remain.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    for (const auto &[name, data] : parts) {
        // The last argument 0 means libzip does not free the buffer. It does not copy it either,
        // so the data must stay alive until zip_close(). It does, as parts belongs to the caller.
        zip_source_t *s = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        // Once the part is added, the archive owns the source. The flag marks the name as UTF-8.
        if (!s || zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(za);
            return false;
        }
    }
    // The file is written only here, so a full disk or a missing folder can show up at this point,
    // after all the parts were accepted.
    return zip_close(za) == 0;
}

// A package in memory opened for reading (close it with zip_discard); null when it is not a zip.
inline zip_t *openPackage(const QByteArray &package)
{
    zip_error_t error;
    zip_error_init(&error);
    // The package bytes are not copied: the caller must keep them alive and unchanged until the
    // returned archive is discarded.
    zip_source_t *src = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
    zip_t *za = zip_open_from_source(src, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    // An opened archive takes over the source and frees it later. If opening fails, the source
    // still belongs to this function and must be freed here.
    if (!za)
        zip_source_free(src);
    return za;
}

// One part of a saved package; a null array when it has no such part.
inline QByteArray readPart(const QByteArray &package, const QString &name)
{
    zip_t *za = openPackage(package);
    if (!za)
        return {};
    QByteArray out;
    zip_stat_t st;
    // When the part is not found, out is never filled and stays null, which the package test uses
    // to prove that a part is gone.
    if (zip_stat(za, name.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t *f = zip_fopen(za, name.toUtf8().constData(), 0);
        out.resize(qsizetype(st.size));
        // A part that cannot be opened or is read short gives a null array, not a half-filled one.
        if (!f || zip_fread(f, out.data(), st.size) != zip_int64_t(st.size))
            out = QByteArray();
        if (f)
            zip_fclose(f);
        // An existing part of zero length becomes empty but not null, so it can be told from an
        // absent one.
        if (st.size == 0 && f)
            out = QByteArray("");
    }
    zip_discard(za);
    return out;
}

// A file that cannot be opened gives a null array and no error. isEmpty() does not tell it from an
// empty file; isNull() is true when opening fails.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// minimalTemplate() fills in or removes the two placeholders in the last line. The workbook is
// declared as a template, so a test can see the type change on saving.
inline const char *kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(%STYLES%%CALC%</Types>)";

// The entry point of the package: a reader follows this relationship to find xl/workbook.xml.
inline const char *kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// The r:id of the sheet is looked up in the workbook's relationships, where minimalTemplate()
// gives rId1 to the worksheet. openErrors() cuts the sheet element out by its exact text, so the
// two must be changed together.
inline const char *kWorkbook = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                               R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                               R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                               R"(<sheets><sheet name="Лист1" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// One font, one border and one cell format, so a cell without a style index gets format 0, Arial
// 11. The count attributes must agree with the elements inside.
inline const char *kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Arial"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(</styleSheet>)";

// The rows are inserted as they are, without escaping, so the caller must pass finished XML. An
// empty array gives a sheet without rows.
inline QByteArray sheetXml(const QByteArray &sheetData)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                      R"(<sheetData>)") +
           sheetData + QByteArray("</sheetData></worksheet>");
}

// A template of the simplest form: one sheet, optional styles and calculation chain.
inline Parts minimalTemplate(const QByteArray &sheetData = {}, bool withStyles = true, bool withCalcChain = false)
{
    QByteArray types(kContentTypes);
    types.replace(
        "%STYLES%",
        withStyles
            ? R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
            : "");
    types.replace(
        "%CALC%",
        withCalcChain
            ? R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
            : "");
    // Targets are relative to the xl folder, so worksheets/sheet1.xml means
    // xl/worksheets/sheet1.xml.
    QByteArray rels(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)");
    // Each optional part needs three entries under one flag: a content type above, a relationship
    // here and the part itself below. Leaving one out would make the package inconsistent.
    if (withStyles)
        rels +=
            R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)";
    if (withCalcChain)
        rels +=
            R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)";
    rels += "</Relationships>";
    // Tests replace parts by position, index 2 for the workbook and 4 for the sheet. Keep this
    // order and append optional parts after it, so that the flags do not shift these positions.
    Parts parts = {{QStringLiteral("[Content_Types].xml"), types},
                   {QStringLiteral("_rels/.rels"), kRootRels},
                   {QStringLiteral("xl/workbook.xml"), kWorkbook},
                   {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                   {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(sheetData)}};
    if (withStyles)
        parts.append({QStringLiteral("xl/styles.xml"), kStyles});
    // The chain names A1 only, so a caller that asks for it should pass sheet data with a formula
    // in A1.
    if (withCalcChain)
        parts.append(
            {QStringLiteral("xl/calcChain.xml"),
             R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
             R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="A1" i="1"/></calcChain>)"});
    return parts;
}

} // namespace xlsxtest
