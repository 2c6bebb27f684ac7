// A damaged Jet file whose table has lost the list of its pages: libmdb would walk the missing list and
// crash; the import refuses the file instead, naming it and the table, and leaves no target.
#include "data/schema.h"
#include "import_helpers.h"
#include "importer/importer.h"
#include "importer/jet_reader.h"
#include "test_runner.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace importtest;

class JetDamagedPagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The file (dates.mdb as the fuzzer left it) has a catalogue whose page list is empty.
    void tableWithoutPageListIsRefused()
    {
        const QString jet = jetFixture("usage_map_lost.mdb");
        importer::JetDatabase db;
        QString error;
        QVERIFY(!db.open(jet, &error));
        QCOMPARE(error, QStringLiteral("не читается список таблиц, файл обрезан или повреждён (не читается список "
                                       "страниц таблицы «MSysObjects»)"));

        const QString target = m_dir.filePath(QStringLiteral("db011.MDB"));
        importer::FileReport report;
        QVERIFY(!importer::importJetFile(jet, target, data::DataFile::Prod, {}, report, &error));
        QCOMPARE(error, QStringLiteral("Файл «%1» повреждён или не является базой Jet/Access (не читается список "
                                       "таблиц, файл обрезан или повреждён (не читается список страниц таблицы "
                                       "«MSysObjects»))")
                            .arg(jet));
        QVERIFY(!QFileInfo::exists(target));
    }
};

NORVENA_TEST(JetDamagedPagesTest)
#include "test_jet_damaged_pages.moc"
