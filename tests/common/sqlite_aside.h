#pragma once
// A database file read or changed beside the program, as another tool would: its own connection,
// opened and removed again for each call.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace testing {

// The column names of a table, in their order; empty when the file or table cannot be read.
inline QStringList tableColumns(const QString &file, const QString &table)
{
    QStringList cols;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(file);
        db.open();
        const QSqlRecord r = db.record(table);
        for (int i = 0; i < r.count(); ++i)
            cols << r.fieldName(i);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return cols;
}

// Runs one statement on the file; true when it ran.
inline bool runAside(const QString &file, const QString &sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("aside"));
        db.setDatabaseName(file);
        ok = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("aside"));
    return ok;
}

} // namespace testing
