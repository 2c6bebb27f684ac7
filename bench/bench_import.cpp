// Importing nwind.mdb, against what the same work costs with the stock tools: mdb-export of every
// table plus loading the exported rows into SQLite with one transaction per table; the two in turn.
#include "../tests/importer/import_helpers.h"
#include "bench_support.h"
#include "importer/importer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QString nwind()
{
    return QStringLiteral(NORVENA_JET_DATA_DIR "/nwind.mdb");
}

// Doubles quotes inside the name before wrapping it, so a"b becomes "a""b"; names with spaces or
// reserved words then work as SQL identifiers. The argument is a copy because replace changes it
// in place.
QString quoteId(QString s)
{
    return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The program's import of nwind.mdb into a new SQLite file; returns the nanoseconds and the rows written.
double importNs(const QString &target, qint64 &rows, benchmark::State &state)
{
    importer::FileReport report;
    QString error;
    QElapsedTimer t;
    t.start();
    const bool ok = importer::importJetFile(nwind(), target, std::nullopt, {}, report, &error);
    const double ns = double(t.nsecsElapsed());
    if (!ok)
        state.SkipWithError(error.toUtf8().constData());
    rows = 0;
    for (const importer::TableReport &t : report.tables)
        rows += t.rowsWritten;
    QFile::remove(target);
    return ns;
}

// The stock tools: mdb-export of every table, each loaded into SQLite in one transaction with one prepared
// insert; returns the nanoseconds and the rows loaded.
double mdbExportNs(const QString &target, const QStringList &tables, qint64 &rows)
{
    QElapsedTimer t;
    t.start();
    rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(target);
        db.open();
        for (const QString &table : tables) {
            QList<QStringList> exported = importtest::mdbExport(nwind(), table);
            const QStringList header = exported.takeFirst();
            QStringList columns, marks;
            for (const QString &c : header) {
                columns << quoteId(c);
                marks << QStringLiteral("?");
            }
            QSqlQuery q(db);
            q.exec(QStringLiteral("CREATE TABLE ") + quoteId(table) + QStringLiteral(" (") +
                   columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO ") + quoteId(table) + QStringLiteral(" VALUES (") +
                      marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
            for (const QStringList &row : exported) {
                for (int i = 0; i < row.size(); ++i)
                    q.bindValue(i, row[i].isEmpty() ? QVariant() : QVariant(row[i]));
                q.exec();
                ++rows;
            }
            db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    const double ns = double(t.nsecsElapsed());
    QFile::remove(target);
    return ns;
}

// Both in turn within each iteration; "ratio" is the import over the stock tools (target: at most 2).
void BM_ImportNwindAgainstMdbExport(benchmark::State &state)
{
    if (!importtest::haveMdbTools()) {
        state.SkipWithError("mdb-export is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("nwind.sqlite"));
    const QString theirs = dir.filePath(QStringLiteral("export.sqlite"));
    const QStringList tables = importtest::mdbTables(nwind());
    qint64 rows = 0, exportedRows = 0;
    benchsupport::interleave(
        state, "import_ms", [&] { return importNs(ours, rows, state); }, "mdb_export_ms",
        [&] { return mdbExportNs(theirs, tables, exportedRows); }, 2.0);
    state.counters["rows"] = double(rows);
    state.counters["exported_rows"] = double(exportedRows);
}
BENCHMARK(BM_ImportNwindAgainstMdbExport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

NORVENA_BENCH_MAIN()
