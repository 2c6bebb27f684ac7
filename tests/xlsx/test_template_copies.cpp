// Copies of an opened workbook and the template cache: a copy writes exactly what a freshly opened template
// with the same edits writes, copies never see each other's edits, and the parts nobody edits come out with
// the template's content.
#include "platform/xlsx/template_cache.h"
#include "platform/xlsx/workbook.h"
#include "test_runner.h"
#ifndef Q_MOC_RUN // moc reads the raw string literals there wrongly
#include "xlsx_test_util.h"
#endif

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using platform::xlsx::CellType;
using platform::xlsx::TemplateCache;
using platform::xlsx::Workbook;
using platform::xlsx::XlsxError;
using xlsxtest::builtTemplate;
using xlsxtest::minimalTemplate;
using xlsxtest::Parts;
using xlsxtest::readPart;

namespace {

// A default-constructed value, with null data and method -1, is also what QMap::value() gives for
// a part the package does not have.
struct StoredPart {
    QByteArray data;
    int method = -1; // the zip compression method it is stored with
};

// Every part of a package, by name.
QMap<QString, StoredPart> partsOf(const QByteArray &package)
{
    // A package that cannot be opened gives an empty map, so callers see it as missing parts and
    // not as an error of its own.
    QMap<QString, StoredPart> out;
    zip_t *za = xlsxtest::openPackage(package);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        // The name in st belongs to the archive, so it must be converted before zip_discard()
        // below.
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        StoredPart p;
        p.method = st.comp_method;
        // st.size is the uncompressed size, so the buffer takes the whole part in one read
        // whatever the compression.
        p.data.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        // A part that cannot be opened or read in full gets a marker text as its data, and the
        // loop goes on with the others.
        if (!f || zip_fread(f, p.data.data(), st.size) != zip_int64_t(st.size))
            p.data = "<unreadable>";
        if (f)
            zip_fclose(f);
        out.insert(QString::fromUtf8(st.name), p);
    }
    // The package was only read, so the archive is dropped without writing anything back.
    zip_discard(za);
    return out;
}

// Leaves out the compression method, so two packages compare equal when their parts hold the same
// bytes, however they are packed.
QMap<QString, QByteArray> contentsOf(const QByteArray &package)
{
    QMap<QString, QByteArray> out;
    const auto parts = partsOf(package);
    for (auto it = parts.begin(); it != parts.end(); ++it)
        out.insert(it.key(), it->data);
    return out;
}

// A package whose parts are each stored with the given method (deflate unless named in `stored`).
bool writeZipWith(const QString &path, const Parts &parts, const QStringList &stored)
{
    int err = 0;
    // ZIP_TRUNCATE drops whatever an existing file at this path holds, so no old parts survive
    // into the new package.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    for (const auto &[name, data] : parts) {
        // The last argument, 0, tells libzip neither to take over nor to free the bytes. It reads
        // them as late as zip_close(), so `parts` must stay alive and unchanged until then.
        zip_source_t *s = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t idx = s ? zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            zip_discard(za);
            return false;
        }
        // Names are compared whole, so an entry in `stored` must spell the full part name. Level 9
        // matters to deflate and has no effect on a stored part.
        zip_set_file_compression(za, zip_uint64_t(idx), stored.contains(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    // libzip writes the file here and not in the loop, so this result decides whether the package
    // exists.
    return zip_close(za) == 0;
}

// What a costing card, a menu or a requirement does to its workbook, in two halves so that a copy can be
// taken between them.
enum class Edits { None, CardCells, CardStyles, BothSheets };

// Must run before secondHalf() on the same workbook or on a copy of it, because the second half
// builds on the state this one leaves.
void firstHalf(Workbook &wb, Edits edits)
{
    switch (edits) {
    case Edits::None:
        break;
    case Edits::CardCells:
        wb.setText("F4", QStringLiteral("Борщ украинский"));
        // The numeric arguments are row and column, both counted from 1: this is A8.
        wb.setNumber(8, 1, 1);
        // The ampersand and angle brackets have to be escaped in the sheet's XML.
        wb.setText(8, 2, QStringLiteral("Свекла «столовая» & <лук>"));
        break;
    case Edits::CardStyles:
        wb.setNumber(8, 9, 0.05);
        // Creates new cell formats before the copy is taken, so a halfway copy has to bring along
        // more than the template's own styles.
        wb.borderOutline(QStringLiteral("A8:L10"));
        break;
    case Edits::BothSheets:
        wb.setText(7, 2, QStringLiteral("на первом"));
        // The second sheet stays selected when this half ends. secondHalf() edits F7 without
        // selecting a sheet, so a halfway copy must take over the selection as well.
        wb.selectSheet(2);
        wb.setNumber(7, 6, 1.25);
        break;
    }
}

void secondHalf(Workbook &wb, Edits edits)
{
    switch (edits) {
    case Edits::None:
        break;
    case Edits::CardCells:
        wb.setNumber(8, 10, 40.5);
        // Row 11, column 12 is L11, just below the range it sums.
        wb.setFormula(11, 12, QStringLiteral("=SUM(L8:L10)"));
        wb.setText("M4", QString());
        break;
    case Edits::CardStyles:
        wb.borderInside(QStringLiteral("A8:L10"));
        wb.setBold("A11:L11");
        wb.setItalic(15, 2);
        // I8 already has its number and the outline from the first half and the inner borders from
        // above; the new number format has to be combined with them, not replace them.
        wb.setNumberFormat(8, 9, QStringLiteral("0.000"));
        break;
    case Edits::BothSheets:
        // Applies to F7 of the second sheet, the cell that received 1.25 in the first half.
        wb.setBold(7, 6);
        wb.selectSheet(1);
        wb.setText(8, 2, QStringLiteral("снова на первом"));
        break;
    }
}

#ifndef Q_MOC_RUN // raw string literals
// A template whose cell A1 shows shared text 1, with the given shared-strings part.
QByteArray cellA1SharedString()
{
    // t="s" makes the value an index into the shared strings, counted from 0, so 1 picks the
    // second entry.
    return R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)";
}

// Takes the parts by value and returns the changed list, so the caller's own list stays as it was.
Parts withSharedStrings(Parts parts, const QByteArray &sst)
{
    // Relies on the order of minimalTemplate(): index 0 must be the content types and index 3 the
    // workbook's relationships. Each new element goes in just before the closing tag.
    parts[0].second.replace(
        "</Types>",
        R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>)");
    // The target is relative to the xl folder, which leads to the part appended below. The id must
    // not be used by another relationship in the same part.
    parts[3].second.replace(
        "</Relationships>",
        R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    parts.append({QStringLiteral("xl/sharedStrings.xml"), sst});
    return parts;
}

// "Строка 0" … "Строка n-1".
QByteArray sharedStrings(int n)
{
    QByteArray sst(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                   R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)");
    // The number in each text equals its index, so index 1 reads "Строка 1".
    for (int i = 0; i < n; ++i)
        sst += QStringLiteral("<si><t>Строка %1</t></si>").arg(i).toUtf8();
    sst += "</sst>";
    return sst;
}
#endif

} // namespace

// Lets Edits be used as a QTest data column, which passes values through Qt's meta-type system.
// The macro has to stand outside any namespace and before the first addColumn<Edits>().
Q_DECLARE_METATYPE(Edits)

class TemplateCopiesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // The directory lives as long as the test object and is shared by all its tests, so a test
    // that needs a particular name must clear it first.
    QString path(const QString &name) const { return dir_.filePath(name); }

private slots:
    // A copy taken before, between or after edits writes what the template opened afresh with the same
    // edits writes, part for part.
    void copyWritesWhatAFreshOpenWrites_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<bool>("copyBetweenHalves");

        // With no edits both halves do nothing, so this row compares a bare copy with a bare open.
        QTest::newRow("card template, untouched") << QStringLiteral("calc.xltx") << Edits::None << false;
        QTest::newRow("card cells, copied first") << QStringLiteral("calc.xltx") << Edits::CardCells << false;
        QTest::newRow("card cells, copied halfway") << QStringLiteral("calc.xltx") << Edits::CardCells << true;
        QTest::newRow("card styles, copied halfway") << QStringLiteral("calc.xltx") << Edits::CardStyles << true;
        QTest::newRow("menu template") << QStringLiteral("menucalc.xltx") << Edits::CardCells << false;
        QTest::newRow("requirement, both sheets, copied first")
            << QStringLiteral("treb.xltx") << Edits::BothSheets << false;
        // The copy is taken while sheet 2 is selected and both sheets are already edited or about
        // to be.
        QTest::newRow("requirement, copied on the second sheet")
            << QStringLiteral("treb.xltx") << Edits::BothSheets << true;
    }

    void copyWritesWhatAFreshOpenWrites()
    {
        QFETCH(QString, templateName);
        QFETCH(Edits, edits);
        QFETCH(bool, copyBetweenHalves);

        Workbook fresh = Workbook::open(builtTemplate(templateName));
        firstHalf(fresh, edits);
        secondHalf(fresh, edits);

        Workbook source = Workbook::open(builtTemplate(templateName));
        // With true, the source carries the first half and the copy adds the second. With false,
        // the source stays unedited and the copy receives both halves.
        if (copyBetweenHalves)
            firstHalf(source, edits);
        Workbook copy = source.copy();
        if (!copyBetweenHalves)
            firstHalf(copy, edits);
        secondHalf(copy, edits);

        QCOMPARE(copy.currentSheet(), fresh.currentSheet());
        // An equal count shows that the copy neither loses formats nor adds duplicates of those it
        // took over.
        QCOMPARE(copy.cellFormatCount(), fresh.cellFormatCount());
        const auto expected = contentsOf(fresh.toBytes());
        const auto actual = contentsOf(copy.toBytes());
        // Compared first, so the loop over the expected parts cannot overlook an extra part in the
        // copy. QMap keeps its keys sorted, so the order inside the package plays no role.
        QCOMPARE(actual.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // Edits of a copy reach neither the workbook it was copied from nor its other copies.
    void copiesAreIndependent()
    {
        const Workbook source = Workbook::open(builtTemplate(QStringLiteral("calc.xltx")));
        const int formats = source.cellFormatCount();
        // Both copies are taken before any edit, so a value that turns up in the wrong workbook
        // can only have come through data they share.
        Workbook a = source.copy();
        Workbook b = source.copy();
        a.setText("F4", QStringLiteral("Борщ"));
        a.setBold("B8");
        a.borderOutline(QStringLiteral("A8:L9"));
        b.setText("F4", QStringLiteral("Щи"));
        b.setNumber("L11", 12.5);

        QCOMPARE(a.cell("F4").text, QStringLiteral("Борщ"));
        QCOMPARE(b.cell("F4").text, QStringLiteral("Щи"));
        QCOMPARE(source.cell("F4").type, CellType::Empty);
        QCOMPARE(a.cell("L11").type, CellType::Empty);
        QCOMPARE(source.cell("L11").type, CellType::Empty);
        QVERIFY(a.cell("B8").bold);
        QVERIFY(!b.cell("B8").bold);
        // Bold and borders in one copy register new cell formats there and nowhere else. The other
        // copy writes only values, so its count stays at the template's.
        QCOMPARE(source.cellFormatCount(), formats);
        QCOMPARE(b.cellFormatCount(), formats);
        QVERIFY(a.cellFormatCount() > formats);
        // The template's own texts are read in every copy.
        QCOMPARE(b.cell("A3").text, QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № "));
        // Saves and reopens both, since shared data could also mix them up while the parts are
        // being written.
        QCOMPARE(Workbook::fromBytes(a.toBytes(), QStringLiteral("a.xlsx")).cell("F4").text, QStringLiteral("Борщ"));
        QCOMPARE(Workbook::fromBytes(b.toBytes(), QStringLiteral("b.xlsx")).cell("F4").text, QStringLiteral("Щи"));
    }

    // The parts no edit touches come out with the template's content, however they were stored there;
    // the saved file stores every part deflated.
    void untouchedPartsKeepTheTemplatesContent_data()
    {
        QTest::addColumn<QStringList>("storedUncompressed");
        QTest::newRow("all deflated") << QStringList();
        QTest::newRow("shared strings stored") << QStringList{QStringLiteral("xl/sharedStrings.xml")};
        QTest::newRow("every part stored")
            << QStringList{QStringLiteral("[Content_Types].xml"),      QStringLiteral("_rels/.rels"),
                           QStringLiteral("xl/workbook.xml"),          QStringLiteral("xl/_rels/workbook.xml.rels"),
                           QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/styles.xml"),
                           QStringLiteral("xl/sharedStrings.xml"),     QStringLiteral("docProps/app.xml")};
    }

    void untouchedPartsKeepTheTemplatesContent()
    {
        QFETCH(QStringList, storedUncompressed);
        // Entries 0 to 1999. The exact bytes are kept because the saved part is compared with
        // them, not just with the texts it holds.
        const QByteArray sst = sharedStrings(2000);
        Parts parts = withSharedStrings(minimalTemplate(cellA1SharedString()), sst);
        // None of the edits below concern this part; its unusual text would be lost if saving
        // produced the part anew.
        parts.append({QStringLiteral("docProps/app.xml"), QByteArray("<Properties>как было</Properties>")});
        const QString file = path(QStringLiteral("strings.xltx"));
        QVERIFY(writeZipWith(file, parts, storedUncompressed));

        TemplateCache cache;
        Workbook first = cache.open(file);
        QCOMPARE(first.cell("A1").text, QStringLiteral("Строка 1"));
        // Edited before the second open on purpose: if the cache handed out its own workbook and
        // not a copy, B1 would already be filled in `second`.
        first.setText("B1", QStringLiteral("новое"));
        Workbook second = cache.open(file);
        QCOMPARE(second.cell("A1").text, QStringLiteral("Строка 1"));
        QCOMPARE(second.cell("B1").type, CellType::Empty);

        for (const Workbook *wb : {&first, &second}) {
            const auto saved = partsOf(wb->toBytes());
            QCOMPARE(saved.value(QStringLiteral("xl/sharedStrings.xml")).data, sst);
            QCOMPARE(saved.value(QStringLiteral("docProps/app.xml")).data,
                     QByteArray("<Properties>как было</Properties>"));
            // Holds for each row, including the one where the template stored every part
            // uncompressed: the template's method is not carried over.
            for (auto it = saved.begin(); it != saved.end(); ++it)
                QVERIFY2(it->method == ZIP_CM_DEFLATE, qPrintable(it.key()));
            const Workbook back = Workbook::fromBytes(wb->toBytes(), QStringLiteral("back.xlsx"));
            QCOMPARE(back.cell("A1").text, QStringLiteral("Строка 1"));
            // The pointer tells which workbook is being checked, since only `first` had B1
            // written.
            QCOMPARE(back.cell("B1").text, wb == &first ? QStringLiteral("новое") : QString());
        }
    }

    // One read while the file stays as it is; a changed file is read again.
    void cacheReadsATemplateOnceWhileItIsUnchanged()
    {
        const QString file = path(QStringLiteral("calc.xltx"));
        // QFile::copy() refuses to replace an existing file, so the name is cleared first.
        QFile::remove(file);
        QVERIFY(QFile::copy(builtTemplate(QStringLiteral("calc.xltx")), file));
        TemplateCache cache;
        for (int i = 0; i < 3; ++i) {
            Workbook wb = cache.open(file);
            QCOMPARE(wb.cell("F4").type, CellType::Empty);
            // Each round edits the workbook it received, and the next round must find F4 empty
            // again although the file is not read a second time.
            wb.setText("F4", QStringLiteral("Блюдо %1").arg(i));
        }
        QCOMPARE(cache.reads(), 1);

        // Opened past the cache, so this read does not count in reads().
        Workbook changed = Workbook::open(file);
        changed.setText("A3", QStringLiteral("ИЗМЕНЁННЫЙ ШАБЛОН"));
        changed.save(file);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Moves the modification time a minute ahead, so the change can be noticed even if the
            // copy and the save fall within one tick of the file system's clock. The file has to
            // be open for setFileTime().
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        QCOMPARE(cache.open(file).cell("A3").text, QStringLiteral("ИЗМЕНЁННЫЙ ШАБЛОН"));
        // The call above reads the changed file and this one is served from the cache, so the
        // count goes from 1 to 2.
        QCOMPARE(cache.open(file).cell("A3").text, QStringLiteral("ИЗМЕНЁННЫЙ ШАБЛОН"));
        QCOMPARE(cache.reads(), 2);
    }

    // A template that cannot be opened says so every time, read once while it stays as it is; mended,
    // it opens.
    void cacheRepeatsAFailureUntilTheFileChanges()
    {
        const QString file = path(QStringLiteral("broken.xltx"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("это не книга");
        }
        TemplateCache cache;
        // The second round gets the same kind and message without another read: failures are
        // remembered as well as workbooks.
        for (int i = 0; i < 2; ++i) {
            try {
                cache.open(file);
                QFAIL("no exception");
            } catch (const XlsxError &e) {
                QCOMPARE(e.kind(), XlsxError::Kind::NotZip);
                QCOMPARE(e.message(), QStringLiteral("Шаблон повреждён: %1 — это не книга .xlsx или .xltx")
                                          .arg(QDir::toNativeSeparators(file)));
            }
        }
        QCOMPARE(cache.reads(), 1);

        QFile::remove(file);
        QVERIFY(QFile::copy(builtTemplate(QStringLiteral("calc.xltx")), file));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The mended file gets a clearly different time, so the remembered failure no longer
            // applies.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        QCOMPARE(cache.open(file).sheetName(), QStringLiteral("Калькуляция"));
        QCOMPARE(cache.reads(), 2);

        // A good workbook is cached by now, yet the missing file must be reported: the cache looks
        // at the file on every open and does not fall back on what it holds.
        QFile::remove(file);
        try {
            cache.open(file);
            QFAIL("no exception");
        } catch (const XlsxError &e) {
            QCOMPARE(e.kind(), XlsxError::Kind::TemplateMissing);
            QCOMPARE(e.message(), QStringLiteral("Шаблон не найден: %1").arg(QDir::toNativeSeparators(file)));
        }
    }
};

NORVENA_TEST(TemplateCopiesTest)
#include "test_template_copies.moc"
