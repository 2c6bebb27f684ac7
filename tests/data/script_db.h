#pragma once
// A SQLite file made from a script of statements, as the registry tests' fixture bases are.

#include "data/schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QTest>
#include <QUuid>

namespace testing {

inline void createDb(const QString &path, const QString &script)
{
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        data::runSqlScript(name, script);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace testing
