// Build-time tool: creates a data folder from the schema and, optionally, fills it from demo SQL scripts.
//   norvena_mkdata FOLDER [DEMO_SQL_DIR]
#include "data/engine_error.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTextStream>

// Creates the folder first, since the scripts fill database files that must already have their
// tables. Each script then runs over its own short-lived SQLite connection, in the order of the
// parts list, so the calculation file is opened twice: first for calc.sql, last for menu.sql. The
// exit status is 2 for a missing argument, 1 for an unreadable script or an EngineError, and 0
// otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // The program's own name counts as the first argument, so FOLDER makes the size 2 and
    // DEMO_SQL_DIR makes it 3.
    if (args.size() < 2) {
        err << "usage: norvena_mkdata FOLDER [DEMO_SQL_DIR]\n";
        return 2;
    }
    const QString folder = args.at(1);
    const data::FileNames files;
    const data::TableNames tables;
    try {
        data::createDataFolder(folder, QStringLiteral("DB"), QStringLiteral("Шаблоны"), files, tables);
        if (args.size() > 2) {
            const QString demo = args.at(2);
            // menu.sql, the stored menu of the demo folder, goes into the calculation file after calc.sql.
            const std::pair<QString, QString> parts[] = {{files.calc, QStringLiteral("calc.sql")},
                                                         {files.prod, QStringLiteral("prod.sql")},
                                                         {files.bl, QStringLiteral("bl.sql")},
                                                         {files.calc, QStringLiteral("menu.sql")}};
            for (const auto &[file, script] : parts) {
                QFile f(demo + QLatin1Char('/') + script);
                if (!f.open(QIODevice::ReadOnly)) {
                    err << "cannot read " << f.fileName() << "\n";
                    return 1;
                }
                // One name serves every pass, so each pass must remove its connection before the
                // next adds it again.
                const QString conn = QStringLiteral("mkdata");
                {
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
                    db.setDatabaseName(folder + QStringLiteral("/DB/") + file);
                    db.open();
                    // The script runner is given only the connection's name, so the connection has
                    // to be registered under it beforehand.
                    data::runSqlScript(conn, QString::fromUtf8(f.readAll()));
                    db.close();
                }
                // Stands outside the inner block because Qt warns that a connection is still in
                // use while a QSqlDatabase handle to it lives.
                QSqlDatabase::removeDatabase(conn);
            }
        }
    } catch (const data::EngineError &e) {
        err << e.description() << "\n";
        return 1;
    }
    return 0;
}
