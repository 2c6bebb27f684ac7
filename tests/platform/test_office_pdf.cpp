#include "platform/office_pdf.h"
#include "test_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A stand-in for soffice that behaves as LibreOffice does with a long command line: it makes "<base>.pdf"
// in --outdir for the first `limit` workbooks only and still ends with code 0; a workbook whose name holds
// "испорчен" never gets one. Each call appends the number of workbooks it was given to calls.log.
QString writeStandIn(const QDir &dir, int limit)
{
    const QString path = dir.filePath(QStringLiteral("soffice"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write(QStringLiteral("#!/bin/sh\n"
                                "out=''; n=0; made=0\n"
                                "while [ $# -gt 0 ]; do\n"
                                "  case \"$1\" in\n"
                                "    --outdir) out=$2; shift ;;\n"
                                "    -*|pdf) ;;\n"
                                "    *испорчен*) n=$((n+1)) ;;\n"
                                "    *) n=$((n+1)); if [ $made -lt %1 ]; then b=$(basename \"$1\"); "
                                "printf x > \"$out/${b%.*}.pdf\"; made=$((made+1)); fi ;;\n"
                                "  esac\n"
                                "  shift\n"
                                "done\n"
                                "echo $n >> '%2'\n")
                     .arg(limit)
                     .arg(dir.filePath(QStringLiteral("calls.log")))
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

QStringList makeWorkbooks(const QDir &dir, int count, const QString &dish = QStringLiteral("блюдо"))
{
    QStringList books;
    for (int i = 1; i <= count; ++i) {
        const QString path = dir.filePath(QStringLiteral("Калькуляция %1 %2 03.01.2027.xlsx").arg(dish).arg(i));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("PK");
        books << path;
    }
    return books;
}

QList<int> callSizes(const QDir &dir)
{
    QFile log(dir.filePath(QStringLiteral("calls.log")));
    QList<int> sizes;
    if (log.open(QIODevice::ReadOnly))
        for (const QByteArray &line : log.readAll().split('\n'))
            if (!line.isEmpty())
                sizes << line.toInt();
    return sizes;
}

} // namespace

// Printing many workbooks to PDF: every one gets its PDF although LibreOffice drops names past a limit.
class OfficePdfTest : public QObject {
    Q_OBJECT
private slots:
    void everyWorkbookGetsItsPdf_data()
    {
        QTest::addColumn<int>("workbooks");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("calls");
        QTest::newRow("a few") << 4 << 247 << QList<int>{4};
        QTest::newRow("300 cards") << 300 << 247 << QList<int>{100, 100, 100};
        QTest::newRow("a part dropped is asked again") << 150 << 60 << QList<int>{100, 50, 40};
    }
    void everyWorkbookGetsItsPdf()
    {
        QFETCH(int, workbooks);
        QFETCH(int, limit);
        QFETCH(QList<int>, calls);
        QTemporaryDir tools, cards;
        const QString soffice = writeStandIn(QDir(tools.path()), limit);
        const QStringList books = makeWorkbooks(QDir(cards.path()), workbooks);

        const platform::PdfConversion pdf = platform::printBeside(soffice, books);

        QCOMPARE(pdf.error, QString());
        QCOMPARE(pdf.failed, QStringList());
        QCOMPARE(pdf.pdfs.size(), books.size());
        for (qsizetype i = 0; i < books.size(); ++i) {
            const QFileInfo book(books.at(i));
            QCOMPARE(pdf.pdfs.at(i), book.absoluteDir().filePath(book.completeBaseName() + QStringLiteral(".pdf")));
            QVERIFY(QFileInfo(pdf.pdfs.at(i)).isFile());
        }
        QCOMPARE(callSizes(QDir(tools.path())), calls);
    }

    // A workbook LibreOffice never converts is named, and no PDF of the others is left half-placed.
    void aWorkbookThatNeverConvertsIsNamed()
    {
        QTemporaryDir tools, cards;
        const QString soffice = writeStandIn(QDir(tools.path()), 247);
        const QStringList books =
            makeWorkbooks(QDir(cards.path()), 2) + makeWorkbooks(QDir(cards.path()), 1, QStringLiteral("испорчен"));

        const platform::PdfConversion pdf = platform::printBeside(soffice, books);

        QCOMPARE(pdf.failed, QStringList{books.at(2)});
        QCOMPARE(pdf.error,
                 QStringLiteral("PDF не сделан: LibreOffice не сделал PDF: ") + QDir::toNativeSeparators(books.at(2)));
        QCOMPARE(QDir(cards.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList());
    }
};

NORVENA_TEST(OfficePdfTest)
#include "test_office_pdf.moc"
