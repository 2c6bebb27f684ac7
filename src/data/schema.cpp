#include "data/schema.h"

#include "data/connection_registry.h"
#include "data/engine_error.h"
#include "schema_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace data {

namespace {
QString indexName(const QString &table, const QString &column)
{
    return quoteName(QStringLiteral("ix_") + table + QLatin1Char('_') + column);
}

class ScratchConnection {
public:
    explicit ScratchConnection(const QString &path)
        : m_name(QStringLiteral("schema-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw EngineError(db.lastError().nativeErrorCode().toInt(), db.lastError().text());
    }
    ~ScratchConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    const QString &name() const { return m_name; }

private:
    QString m_name;
};
} // namespace

QString schemaSql(DataFile file, const TableNames &n)
{
    QString sql;
    switch (file) {
    case DataFile::Calc:
        sql = QString::fromUtf8(kSql_calc);
        sql.replace(QStringLiteral("{tbProdCalc_KodProd}"), indexName(n.tbProdCalc, QStringLiteral("KodProd")));
        sql.replace(QStringLiteral("{Table_Client}"), quoteName(n.tableClient));
        sql.replace(QStringLiteral("{tbProdCalc}"), quoteName(n.tbProdCalc));
        sql.replace(QStringLiteral("{tbReal}"), quoteName(n.tbReal));
        sql.replace(QStringLiteral("{tbNakl}"), quoteName(n.tbNakl));
        sql.replace(QStringLiteral("{tbEDI}"), quoteName(n.tbEDI));
        sql.replace(QStringLiteral("{tbMenu}"), quoteName(n.tbMenu));
        break;
    case DataFile::Prod:
        sql = QString::fromUtf8(kSql_prod);
        sql.replace(QStringLiteral("{tbProd_Код}"), indexName(n.tbProd, QStringLiteral("Код")));
        sql.replace(QStringLiteral("{tbProd}"), quoteName(n.tbProd));
        break;
    case DataFile::Bl:
        sql = QString::fromUtf8(kSql_bl);
        sql.replace(QStringLiteral("{Table_Bl_Bases}"), quoteName(n.tableBlBases));
        break;
    }
    return sql;
}

QString dishBaseSql(const QString &tableName)
{
    QString sql = QString::fromUtf8(kSql_bl_dish_base);
    sql.replace(QStringLiteral("{dish_base}"), quoteName(tableName));
    return sql;
}

QStringList splitSqlScript(const QString &script)
{
    QStringList out;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("--")) && current.trimmed().isEmpty())
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            const QString stmt = current.trimmed();
            if (stmt.size() > 1)
                out << stmt.left(stmt.size() - 1);
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

void runSqlScript(const QString &connectionName, const QString &script)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction())
        throw EngineError(db.lastError().nativeErrorCode().toInt(), db.lastError().text());
    QSqlQuery q(db);
    for (const QString &stmt : splitSqlScript(script)) {
        if (!q.exec(stmt)) {
            const QSqlError e = q.lastError();
            db.rollback();
            throw EngineError(e.nativeErrorCode().toInt(), e.text() + QStringLiteral("\n") + stmt.left(200));
        }
    }
    if (!db.commit())
        throw EngineError(db.lastError().nativeErrorCode().toInt(), db.lastError().text());
}

void createDatabaseFile(const QString &path, DataFile file, const TableNames &names)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ScratchConnection c(path);
    runSqlScript(c.name(), schemaSql(file, names));
}

void createDataFolder(const QString &dataFolder, const QString &baseSubfolder, const QString &templatesSubfolder,
                      const FileNames &files, const TableNames &names)
{
    const QString base = dataFolder + QLatin1Char('/') + baseSubfolder;
    if (!QDir().mkpath(base) || !QDir().mkpath(dataFolder + QLatin1Char('/') + templatesSubfolder))
        throw EngineError(0, QStringLiteral("Не удалось создать папку ") + base);
    createDatabaseFile(base + QLatin1Char('/') + files.calc, DataFile::Calc, names);
    createDatabaseFile(base + QLatin1Char('/') + files.prod, DataFile::Prod, names);
    createDatabaseFile(base + QLatin1Char('/') + files.bl, DataFile::Bl, names);
}

namespace {
QByteArray head(const QString &path, int n)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(n);
}
} // namespace

bool isSqliteFile(const QString &path)
{
    return head(path, 16) == QByteArray("SQLite format 3\0", 16);
}

bool isJetFile(const QString &path)
{
    const QByteArray h = head(path, 32);
    return h.size() >= 20 && h.mid(4, 15) == QByteArray("Standard Jet DB") ||
           h.size() >= 20 && h.mid(4, 15) == QByteArray("Standard ACE DB");
}

QString serverSchema(DataFile file)
{
    switch (file) {
    case DataFile::Calc:
        return QStringLiteral("calc");
    case DataFile::Prod:
        return QStringLiteral("prod");
    case DataFile::Bl:
        return QStringLiteral("bl");
    }
    return {};
}

} // namespace data
