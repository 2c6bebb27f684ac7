// Importing nwind.mdb, against what the same work costs with the stock tools: mdb-export of every
// table plus loading the exported rows into SQLite with one transaction per table.
#include "../tests/importer/import_helpers.h"
#include "bench_support.h"
#include "importer/importer.h"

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

void BM_ImportNwind(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("nwind.sqlite"));
    qint64 rows = 0;
    for (auto _ : state) {
        importer::FileReport report;
        QString error;
        if (!importer::importJetFile(nwind(), target, std::nullopt, {}, report, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        // Starts again at zero for each import, so the counter shows the rows of one import and
        // not the sum over the iterations.
        rows = 0;
        for (const importer::TableReport &t : report.tables)
            rows += t.rowsWritten;
        state.PauseTiming();
        // The target goes while the clock is stopped, so the next iteration again starts without a
        // file.
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ImportNwind)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MdbExportAndLoad(benchmark::State &state)
{
    if (!importtest::haveMdbTools()) {
        state.SkipWithError("mdb-export is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("export.sqlite"));
    const QStringList tables = importtest::mdbTables(nwind());
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        {
            // The inner block ends the lives of db and the queries on it before removeDatabase
            // below, which needs the connection to be out of use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
            db.setDatabaseName(target);
            db.open();
            for (const QString &table : tables) {
                QList<QStringList> exported = importtest::mdbExport(nwind(), table);
                // The first exported row holds the column names; taking it off leaves data rows
                // alone for the insert loop.
                const QStringList header = exported.takeFirst();
                QStringList columns, marks;
                for (const QString &c : header) {
                    columns << quoteId(c);
                    marks << QStringLiteral("?");
                }
                QSqlQuery q(db);
                q.exec(QStringLiteral("CREATE TABLE ") + quoteId(table) + QStringLiteral(" (") +
                       columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
                // One commit per table; without the transaction SQLite would commit after each
                // inserted row, and that would dominate the time.
                db.transaction();
                q.prepare(QStringLiteral("INSERT INTO ") + quoteId(table) + QStringLiteral(" VALUES (") +
                          marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
                for (const QStringList &row : exported) {
                    // An empty exported field is bound as NULL, so an empty text and a missing
                    // value end up the same here.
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
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MdbExportAndLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

NORVENA_BENCH_MAIN()
