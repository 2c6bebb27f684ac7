#pragma once
// What the tests compare the import with: mdb-export (mdbtools) of the same Jet file, and small
// helpers to read the SQLite files written.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>
#include <QVariant>

namespace importtest {

inline QString jetFixture(const char *name)
{
    return QStringLiteral(NORVENA_JET_DATA_DIR "/") + name;
}

inline bool haveMdbTools() { return !QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty(); }

inline QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    // mdbtools read their arguments in the locale's encoding; a locale that is not installed
    // (LANG=ru_RU.UTF-8 on a bare machine) would make them refuse a table name such as "Umsätze".
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

inline QStringList mdbTables(const QString &file)
{
    QStringList out;
    for (const QByteArray &line : run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).split('\n'))
        if (!line.trimmed().isEmpty())
            out << QString::fromUtf8(line);
    return out;
}

// mdb-export's CSV: header row first; a field that was null or empty is an empty string (mdb-export
// cannot tell them apart); dates as yyyy-MM-dd HH:mm:ss; binary as upper-case hex.
inline QList<QStringList> mdbExport(const QString &file, const QString &table)
{
    const QString text = QString::fromUtf8(
        run(QStringLiteral("mdb-export"),
            {QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-T"),
             QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-b"), QStringLiteral("hex"), file, table}));
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

// A read-only look into a SQLite file written by the import.
class SqliteLook {
public:
    explicit SqliteLook(const QString &path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
    }
    ~SqliteLook()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        QList<QVariantList> out;
        if (!q.exec())
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
            out << r;
        }
        return out;
    }
    QVariant value(const QString &sql, const QVariantList &params = {}) const
    {
        const QList<QVariantList> r = rows(sql, params);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    QStringList tables() const
    {
        QStringList out;
        for (const QVariantList &r : rows(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid")))
            out << r[0].toString();
        return out;
    }
    // Declared column names and types of a table, in order.
    QList<std::pair<QString, QString>> columns(const QString &table) const
    {
        QList<std::pair<QString, QString>> out;
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        for (const QVariantList &r : rows(QStringLiteral("PRAGMA table_info(\"") + quoted + QStringLiteral("\")")))
            out << std::pair{r[1].toString(), r[2].toString()};
        return out;
    }

private:
    QString m_name;
};

// A fingerprint of every file under a folder (names, sizes, contents), to prove it was not touched.
inline QByteArray folderFingerprint(const QString &folder)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &f : files) {
        h.addData(f.toUtf8());
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            h.addData(file.readAll());
    }
    return h.result();
}

inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace importtest
