// A Jet file whose new SQLite file cannot be made or written: the import says why, leaves no file and no
// connection of its own behind.
#include "data/schema.h"
#include "import_helpers.h"
#include "importer/importer.h"
#include "test_runner.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace importtest;

namespace {

QStringList importConnections()
{
    QStringList found;
    for (const QString &name : QSqlDatabase::connectionNames())
        if (name.startsWith(QLatin1String("import-")))
            found << name;
    return found;
}

} // namespace

class JetFileFailureTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void fileThatCannotBeCreated()
    {
        const QString jet = jetFixture("dates.mdb");
        const QString target = m_dir.filePath(QStringLiteral("нет такой папки/db011.MDB"));
        importer::FileReport report;
        QString error;
        QVERIFY(!importer::importJetFile(jet, target, data::DataFile::Prod, {}, report, &error));
        const QString expected = QStringLiteral("Файл «") + jet + QStringLiteral("»: не удалось создать файл «") +
                                 target + QStringLiteral("»: ");
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        QVERIFY2(error.size() > expected.size(), qPrintable(error)); // the driver's reason follows
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(importConnections(), QStringList());
    }

    // The schema fails inside the file's transaction (a table name the engine keeps for itself): it is
    // rolled back, the half-written file removed, the reason given.
    void failureInsideTheTransaction()
    {
        const QString jet = jetFixture("nwind.mdb");
        const QString target = m_dir.filePath(QStringLiteral("db101.mdb"));
        data::TableNames names;
        names.tbReal = QStringLiteral("sqlite_точки");
        importer::FileReport report;
        QString error;
        QVERIFY(!importer::importJetFile(jet, target, data::DataFile::Calc, names, report, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Файл «") + jet + QStringLiteral("»: ")), qPrintable(error));
        QVERIFY2(error.contains(names.tbReal), qPrintable(error));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("-journal")));
        QCOMPARE(importConnections(), QStringList());

        // The same target then imports as usual.
        QVERIFY2(importer::importJetFile(jet, target, data::DataFile::Calc, {}, report, &error), qPrintable(error));
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(importConnections(), QStringList());
    }
};

NORVENA_TEST(JetFileFailureTest)
#include "test_jet_file_failures.moc"
