/*
 * Copies a folder of three data files into an empty PostgreSQL database, as one all-or-nothing
 * transaction. The command line entry asks copyToServer for the move; that resolves the source
 * files, running old Jet ones through the import first, logs in, and hands each file to copyFile.
 * copyFile creates a schema and its tables, streams the rows through copyRows, then adds keys,
 * counters and indexes. Inside the transaction a failure is thrown as Stop, which undoes the work
 * on all files; outside it a failure only fills the report and returns false.
 */
#include "importer/to_server.h"

#include "data/connection_registry.h"
#include "data/engine.h"
#include "data/server_copy.h"
#include "data/server_login.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>
#include <cmath>
#include <stdexcept>

namespace importer {

namespace {

// Quotes a name or value for messages shown to people. SQL text takes name() below instead.
QString q(const QString &s)
{
    return QStringLiteral("«") + s + QStringLiteral("»");
}
// Identifiers cannot be bound as parameters, so table, column and schema names pass through here
// before they are joined into SQL text.
QString name(const QString &n)
{
    return data::quoteName(n);
}

// A reason to stop; the transaction is rolled back.
struct Stop : std::runtime_error {
    explicit Stop(const QString &why) : std::runtime_error(why.toStdString()), message(why) {}
    // The text is kept as a QString too, so the Russian message reaches the report without a trip
    // back from the bytes of what().
    QString message;
};

// Owns one named Qt database connection for the length of a scope. Queries made on it must be gone
// before it is destroyed, since Qt expects no users of a connection when it is removed; declare it
// outside the scope that holds them.
class Connection {
public:
    // The UUID keeps the names apart: addDatabase with a name already in use would replace that
    // connection, and the server and source connections are open together.
    Connection(const QString &driver, const QString &label) : m_name(label + QUuid::createUuid().toString())
    {
        m_db = QSqlDatabase::addDatabase(driver, m_name);
    }
    ~Connection()
    {
        m_db.close();
        // Our own handle has to be let go before removeDatabase, or Qt counts the connection as
        // still in use and warns.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Executes one statement and throws Stop on failure, so callers never test for errors themselves.
// Without parameters the text goes straight to exec, which the CREATE and ALTER statements need,
// as PostgreSQL does not prepare those; with parameters they are bound by position to the question
// marks.
QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery query(db);
    // Must be set before exec to take effect. Rows are then read once, in order, without the
    // driver keeping those already passed, which matters for large tables; callers may only step
    // with next().
    query.setForwardOnly(true);
    if (params.isEmpty()) {
        if (!query.exec(sql))
            throw Stop(query.lastError().databaseText().trimmed() + QStringLiteral(" (") + sql + QLatin1Char(')'));
        return query;
    }
    if (!query.prepare(sql))
        throw Stop(query.lastError().databaseText().trimmed());
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params[i]);
    if (!query.exec())
        throw Stop(query.lastError().databaseText().trimmed());
    return query;
}

// One source column: its name, its type as SQLite declares it (used in messages and to spot an
// integer key), and the server type that convert() goes by.
struct Column {
    QString name;
    QString declared;
    QString pgType;
    // True for each column of the primary key, so several columns have it set when the key is
    // composite.
    bool key = false;
};

// The server keeps names of at most this many bytes (longer ones it cuts short without a word).
constexpr int kServerNameBytes = 63;

// A name the server keeps whole: longer ones refuse the move, naming what to shorten.
void requireServerName(const QString &what, const QString &name)
{
    // The limit counts UTF-8 bytes, not letters: 31 Cyrillic letters take 62 bytes and pass, 32
    // take 64 and are refused.
    const qsizetype bytes = name.toUtf8().size();
    if (bytes > kServerNameBytes)
        throw Stop(
            what + QLatin1Char(' ') + q(name) + QStringLiteral(" длиннее ") + QString::number(kServerNameBytes) +
            QStringLiteral(" байт (") + QString::number(bytes) +
            QStringLiteral("): сервер баз данных укоротил бы его; дайте более короткое имя и повторите перенос"));
}

// An index name the server keeps whole and no other table or index of the schema has: a longer one keeps
// as much of its start as fits, followed by a short hash of the whole name.
QString serverIndexName(const QString &name, QSet<QString> &used)
{
    QString fitted = name;
    // A name that fits but is already taken goes the same way as a long one, and gets the hash
    // suffix too.
    if (fitted.toUtf8().size() > kServerNameBytes || used.contains(fitted)) {
        const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
        QString head;
        for (const QChar c : name) {
            // Nine bytes are held back for the underscore and eight hash digits. A 70-letter Latin
            // name keeps its first 54 letters, and 54 + 9 gives exactly 63 bytes.
            if ((head + c).toUtf8().size() > kServerNameBytes - 9)
                break;
            head += c;
        }
        // A character outside the basic plane is two QChars. If the limit fell between them, the
        // lone first half is dropped, as it would not be valid text.
        if (!head.isEmpty() && head.back().isHighSurrogate())
            head.chop(1);
        // On a clash the eight-digit window slides one digit along the hash. SHA-1 gives 40 hex
        // digits, so the last window, digits 31 to 38, is still full length. The result depends
        // only on the name and the names already used.
        for (int salt = 0; salt < 32; ++salt) {
            fitted = head + QLatin1Char('_') + QString::fromLatin1(hash.mid(salt, 8));
            if (!used.contains(fitted))
                break;
        }
    }
    used.insert(fitted);
    return fitted;
}

// The condition of a partial index from its CREATE INDEX text: what follows WHERE after the column list.
QString indexCondition(const QString &sql)
{
    int depth = 0;
    bool seenList = false;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            // A doubled quote inside a quoted part closes it and opens it again at once, so
            // 'it''s' needs no case of its own.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            // SQLite also accepts names in square brackets, which close with a different character
            // than they open with.
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0 && !seenList) {
                seenList = true;
                const QString rest = sql.mid(i + 1).trimmed();
                // The character after WHERE is checked so that a longer word beginning the same
                // way is not taken for it; WHERE(c > 0) without a space is accepted.
                if (rest.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive) &&
                    (rest.size() == 5 || rest[5].isSpace() || rest[5] == QLatin1Char('(')))
                    return rest.mid(5).trimmed();
                return {};
            }
        }
    }
    return {};
}

// A value as the server column takes it; nullopt when it cannot hold it.
std::optional<QVariant> convert(const QVariant &v, const QString &pgType)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (pgType == QLatin1String("integer") || pgType == QLatin1String("smallint") ||
        pgType == QLatin1String("bigint")) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // toLongLong would round a fraction, so a double passes only when it is whole: 3.0 becomes
        // 3, while 3.5 falls through and ends as nullopt.
        if (ok && (v.typeId() != QMetaType::Double || std::floor(v.toDouble()) == v.toDouble()))
            return QVariant(n);
        // Catches whole numbers written as text with a point or exponent, such as "12.0" or "1e3".
        // The 9e18 bound keeps the cast within 64 bits.
        const double d = v.toDouble(&ok);
        if (ok && std::floor(d) == d && std::fabs(d) < 9e18)
            return QVariant(qlonglong(d));
        return std::nullopt;
    }
    if (pgType == QLatin1String("double precision") || pgType == QLatin1String("numeric")) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Text that is not a number, infinity and NaN all count as not fitting.
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        if (pgType == QLatin1String("numeric") && v.typeId() == QMetaType::QString)
            return v; // exact as written
        return QVariant(d);
    }
    if (pgType == QLatin1String("bytea"))
        return QVariant(v.toByteArray());
    // A blob in a text column is read as UTF-8.
    if (v.typeId() == QMetaType::QByteArray)
        return QVariant(QString::fromUtf8(v.toByteArray()));
    return QVariant(v.toString());
}

// "таблица «t», строка n" + what follows.
QString rowPlace(const QString &table, qint64 row)
{
    return QStringLiteral("таблица ") + q(table) + QStringLiteral(", строка ") + QString::number(row);
}

// One value as the bulk copy's text format writes it (the value converted for its column).
void appendValue(QByteArray &to, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        data::ServerCopy::appendNull(to);
        return;
    case QMetaType::LongLong:
        to.append(QByteArray::number(v.toLongLong()));
        return;
    case QMetaType::Double:
        // the shortest text that reads back as the same number
        to.append(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1());
        return;
    case QMetaType::QByteArray:
        // The copy format treats the backslash as its own escape, so two must be sent for the
        // server to see \x. The bytes 01 FF go out as \\x01ff.
        to.append("\\\\x"); // bytea's hex form, its backslash escaped
        to.append(v.toByteArray().toHex());
        return;
    default:
        data::ServerCopy::appendText(to, v.toString().toUtf8());
    }
}

// The rows of `table` in stored order into `target` through one bulk copy, every value converted and checked
// before it is sent.
void copyRows(QSqlDatabase &src, QSqlDatabase &pg, const QString &target, const QString &table,
              const std::vector<Column> &columns, const QStringList &names, TableReport &report)
{
    // The same list serves the SELECT and the COPY, which keeps the value at position i in step
    // with columns[i].
    const QString list = names.join(QStringLiteral(", "));
    QSqlQuery rows = run(src, QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + name(table) +
                                  QStringLiteral(" ORDER BY rowid"));
    std::optional<data::ServerCopy> copy;
    try {
        copy.emplace(pg,
                     QStringLiteral("COPY ") + target + QStringLiteral(" (") + list + QStringLiteral(") FROM STDIN"));
    } catch (const data::EngineError &e) {
        // Turned into Stop because that is what copyToServer catches to roll back.
        throw Stop(e.description());
    }
    QByteArray &out = copy->buffer();
    const int n = int(columns.size());
    while (rows.next()) {
        ++report.rowsRead;
        for (int i = 0; i < n; ++i) {
            const Column &column = columns[size_t(i)];
            const QVariant value = rows.value(i);
            const std::optional<QVariant> v = convert(value, column.pgType);
            if (!v)
                throw Stop(rowPlace(table, report.rowsRead) + QStringLiteral(", поле ") + q(column.name) +
                           QStringLiteral(": значение ") + q(value.toString()) +
                           QStringLiteral(" не помещается в поле типа ") + column.declared);
            // PostgreSQL text cannot hold character 0. Checking here, after conversion, also
            // covers blobs decoded to text, and lets the message name the row and field.
            if (v->typeId() == QMetaType::QString && v->toString().contains(QChar(0)))
                throw Stop(rowPlace(table, report.rowsRead) + QStringLiteral(", поле ") + q(column.name) +
                           QStringLiteral(": текст содержит нулевой символ (код 0), сервер такой текст не "
                                          "принимает; уберите этот символ из текста и повторите перенос"));
            if (i > 0)
                out.append('\t');
            appendValue(out, *v);
        }
        out.append('\n');
        // Called after each whole row, so the buffer need not hold the full table.
        copy->flushSome();
    }
    // Errors the server finds in the rows surface here. Its line number is shown as the row
    // number, which holds because each row is closed by one newline; a line of zero or less means
    // no particular row is known.
    if (const std::optional<data::ServerCopy::Failure> failed = copy->finish()) {
        if (failed->line > 0)
            throw Stop(rowPlace(table, failed->line) + QStringLiteral(": ") + failed->message);
        throw Stop(QStringLiteral("таблица ") + q(table) + QStringLiteral(": ") + failed->message);
    }
    // Set only once the server has accepted the whole copy, so the two counts agree for a finished
    // table.
    report.rowsWritten = report.rowsRead;
}

// Moves one SQLite file into a new schema. For each table the order is create, copy rows, add
// keys, set the counter, build indexes. It expects an open transaction on pg and commits nothing
// itself; views and indexes it cannot carry over are left as notes in the report.
void copyFile(QSqlDatabase &src, QSqlDatabase &pg, const QString &schema, FileReport &file)
{
    run(pg, QStringLiteral("CREATE SCHEMA ") + name(schema));
    // Made before the tables, whose date columns refer to it. As a domain over text it takes dates
    // as they are written in the file.
    run(pg, QStringLiteral("CREATE DOMAIN ") + name(schema) + QStringLiteral(".norvena_date AS text"));
    const QString in = name(schema) + QLatin1Char('.');

    QStringList tables;
    {
        // SQLite's internal tables start with sqlite_ and are left out. The underscore is escaped
        // because LIKE would otherwise let it match any character.
        QSqlQuery t = run(src, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                              "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
        while (t.next())
            tables << t.value(0).toString();
        QSqlQuery v = run(src, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid"));
        while (v.next())
            file.notes << QStringLiteral("представление ") + q(v.value(0).toString()) +
                              QStringLiteral(" не перенесено: создайте его на сервере заново");
    }
    // Tables and indexes share their names in a schema.
    QSet<QString> taken(tables.cbegin(), tables.cend());
    // All table names are checked before the first table is created, so a name that is too long
    // stops the move before any rows are copied.
    for (const QString &table : std::as_const(tables))
        requireServerName(QStringLiteral("имя таблицы"), table);
    QHash<QString, qint64> sequences;
    {
        // SQLite creates sqlite_sequence only once a table with AUTOINCREMENT exists, so selecting
        // from it unchecked would fail on other files.
        QSqlQuery has = run(src, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"));
        if (has.next() && has.value(0).toInt() > 0) {
            QSqlQuery s = run(src, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
            while (s.next())
                sequences.insert(s.value(0).toString(), s.value(1).toLongLong());
        }
    }

    for (const QString &table : std::as_const(tables)) {
        TableReport report;
        report.sourceTable = table;
        report.targetTable = table;
        std::vector<Column> columns;
        int keys = 0;
        {
            QSqlQuery c =
                run(src, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {table});
            while (c.next()) {
                Column col;
                col.name = c.value(0).toString();
                col.declared = c.value(1).toString();
                col.pgType = data::postgresType(col.declared);
                // The domain lives in the file's own schema, so its name has to be qualified.
                // convert() does not list the qualified name and so treats the value as text.
                if (col.pgType == QLatin1String("norvena_date"))
                    col.pgType = in + QStringLiteral("norvena_date");
                col.key = c.value(2).toInt() > 0;
                keys += col.key ? 1 : 0;
                requireServerName(QStringLiteral("таблица ") + q(table) + QStringLiteral(": имя поля"), col.name);
                columns.push_back(col);
            }
        }
        // A single integer key is the row identity on the server, as the rowid it stands for in SQLite; a
        // table without one gets a hidden identity that keeps the stored order. The keys are made after the
        // rows, as the indexes are: each is built once over all of them.
        QString identity;
        QStringList defs;
        QStringList keyNames;
        for (const Column &c : columns) {
            QString def = name(c.name) + QLatin1Char(' ');
            // Only the exact word INTEGER, in any case, makes a single key stand for the rowid in
            // SQLite; INT does not, and such a key goes the hidden identity way.
            const bool integer = c.declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            if (c.key && keys == 1 && integer) {
                identity = c.name;
                // BY DEFAULT lets the copy supply the file's own key values. The hidden column
                // below can be ALWAYS, since the copy never names it.
                def += QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY");
            } else {
                def += c.pgType;
            }
            if (c.key)
                keyNames << name(c.name);
            defs << def;
        }
        QStringList keyDefs;
        if (identity.isEmpty()) {
            defs << name(QString::fromLatin1(data::kHiddenRowColumn)) +
                        QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY");
            keyDefs << QStringLiteral("PRIMARY KEY (") + name(QString::fromLatin1(data::kHiddenRowColumn)) +
                           QLatin1Char(')');
            // The hidden column already takes the table's one primary key, so the file's own key,
            // single or composite, is kept as a UNIQUE constraint.
            if (!keyNames.isEmpty())
                keyDefs << QStringLiteral("UNIQUE (") + keyNames.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            keyDefs << QStringLiteral("PRIMARY KEY (") + name(identity) + QLatin1Char(')');
        }
        run(pg, QStringLiteral("CREATE TABLE ") + in + name(table) + QStringLiteral(" (") +
                    defs.join(QStringLiteral(", ")) + QLatin1Char(')'));

        // Rows in the stored order, so that the server's order is the file's (a hidden identity numbers them
        // as they come), all in one bulk copy.
        QStringList names;
        for (const Column &c : columns)
            names << name(c.name);
        copyRows(src, pg, in + name(table), table, columns, names, report);
        for (const QString &key : std::as_const(keyDefs))
            run(pg, QStringLiteral("ALTER TABLE ") + in + name(table) + QStringLiteral(" ADD ") + key);
        // Rows copied with explicit keys do not move the identity's counter; without this step the
        // first new row would start from 1 and could clash with a copied one.
        if (!identity.isEmpty()) {
            // New rows continue the counter where the file left it (past deleted rows too).
            qint64 next = sequences.value(table, 0);
            QSqlQuery m =
                run(src, QStringLiteral("SELECT max(") + name(identity) + QStringLiteral(") FROM ") + name(table));
            if (m.next() && !m.value(0).isNull())
                next = std::max(next, m.value(0).toLongLong());
            // With false the given number is itself the next one handed out. If sqlite_sequence
            // says 12 and the largest key left is 9, next is 12 and the new row gets 13; an empty
            // table with no recorded counter starts at 1.
            run(pg, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, false)"),
                {in + name(table), identity, next + 1});
            report.notes << QStringLiteral("следующий ") + identity + QStringLiteral(": ") + QString::number(next + 1);
        }

        QSqlQuery indexes =
            run(src, QStringLiteral("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)"), {table});
        struct Index {
            QString name;
            bool unique;
            bool partial;
        };
        std::vector<Index> list;
        while (indexes.next())
            if (indexes.value(2).toString() != QLatin1String("pk"))
                list.push_back(
                    {indexes.value(0).toString(), indexes.value(1).toInt() != 0, indexes.value(3).toInt() != 0});
        QStringList columnNames;
        for (const Column &c : columns)
            columnNames << c.name;
        for (const Index &index : list) {
            QStringList cols;
            bool expression = false;
            QSqlQuery info =
                run(src, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index.name});
            while (info.next()) {
                // SQLite reports no name for an index part that is not a plain column, such as an
                // expression.
                if (info.value(0).isNull())
                    expression = true;
                else
                    cols << name(info.value(0).toString());
            }
            // A partial index keeps its condition, in the words the server's queries are turned into, so
            // that the queries it serves still find it.
            QString condition;
            if (index.partial) {
                QSqlQuery text =
                    run(src, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"),
                        {index.name});
                if (text.next())
                    condition = indexCondition(text.value(0).toString());
            }
            // A partial index whose condition could not be found is left out as well: created
            // without it, a unique one would forbid duplicates the file allows.
            if (expression || cols.isEmpty() || (index.partial && condition.isEmpty())) {
                report.notes << QStringLiteral("индекс ") + q(index.name) +
                                    QStringLiteral(" по выражению не перенесен: создайте его на сервере заново");
                continue;
            }
            QString indexName = index.name;
            // SQLite's automatic names for UNIQUE constraints are replaced by the table name and
            // the index's place in the list, counted from 1: the second one of table t becomes
            // t_2. The place comes from pointer arithmetic, so index must stay a reference into
            // list.
            if (indexName.startsWith(QLatin1String("sqlite_autoindex_")))
                indexName = table + QStringLiteral("_") + QString::number(&index - list.data() + 1);
            const QString shownName = indexName;
            indexName = serverIndexName(indexName, taken);
            run(pg,
                QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE ") : QString()) +
                    QStringLiteral("INDEX ") + name(indexName) + QStringLiteral(" ON ") + in + name(table) +
                    QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')') +
                    (condition.isEmpty() ? QString()
                                         : QStringLiteral(" WHERE ") + data::serverCondition(condition, columnNames)));
            report.notes << QStringLiteral("индекс ") + q(shownName) + QStringLiteral(" создан") +
                                (indexName == shownName ? QString() : QStringLiteral(" под именем ") + q(indexName)) +
                                (condition.isEmpty() ? QString() : QStringLiteral(", для строк, где ") + condition);
        }
        file.tables << report;
    }
}

} // namespace

// Lays the report out as indented lines: the import's own report first if there was one, then
// files with their tables and notes, and the error last. It ends with a newline, so callers need
// not add one.
QString ServerCopyReport::text() const
{
    QStringList lines;
    if (import)
        lines << import->text().trimmed();
    lines << QStringLiteral("Перенос данных из ") + q(from) + QStringLiteral(" на сервер ") + q(to);
    for (const FileReport &f : files) {
        lines << QStringLiteral("Файл ") + q(f.source) + QStringLiteral(" -> схема ") + q(f.target);
        for (const TableReport &t : f.tables) {
            lines << QStringLiteral("  Таблица ") + q(t.sourceTable) + QStringLiteral(": прочитано строк ") +
                         QString::number(t.rowsRead) + QStringLiteral(", записано ") + QString::number(t.rowsWritten);
            for (const QString &n : t.notes)
                lines << QStringLiteral("    ") + n;
        }
        for (const QString &n : f.notes)
            lines << QStringLiteral("  ") + n;
    }
    if (!notCopied.isEmpty()) {
        lines << QStringLiteral("Не перенесено:");
        for (const QString &n : notCopied)
            lines << QStringLiteral("  ") + n;
    }
    if (!error.isEmpty())
        lines << QStringLiteral("Перенос не выполнен: ") + error;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Returns true only after the commit. On false, report.error says why, and report.loginFailure is
// set as well when the server refused the login, so that the caller can ask for a password. The
// source files are opened read-only.
bool copyToServer(const QString &folder, const QString &connection, const QString &password, ServerCopyReport &report,
                  const ImportOptions &options)
{
    report.from = folder;
    report.to = data::serverDisplayName(connection);
    auto fail = [&](const QString &why) {
        report.error = why;
        return false;
    };
    const QFileInfo info(folder);
    if (!info.isDir())
        return fail(QStringLiteral("папка ") + q(folder) + QStringLiteral(" не найдена"));
    const QDir base(QDir(info.absoluteFilePath()).filePath(options.baseSubfolder));
    const std::pair<data::DataFile, QString> files[] = {{data::DataFile::Calc, options.files.calc},
                                                        {data::DataFile::Prod, options.files.prod},
                                                        {data::DataFile::Bl, options.files.bl}};

    // An old Jet folder goes through the import first, into a folder of its own that is removed after.
    QTemporaryDir imported;
    QDir sourceBase = base;
    bool jet = false;
    // One Jet file among the three is enough to send the whole folder through the import.
    for (const auto &[kind, file] : files)
        if (data::isJetFile(base.filePath(file)))
            jet = true;
    if (jet) {
        if (!imported.isValid())
            return fail(QStringLiteral("нет временной папки для переноса старых баз"));
        const QString to = imported.path() + QStringLiteral("/NV_Bases");
        ImportReport r;
        ImportOptions o = options;
        o.sofficeProgram = QString(); // templates stay in the folder; the server holds no files
        const bool ok = importDataFolder(folder, to, r, o);
        // Stored before the result is tested, so the import's report is shown for a failed import
        // too.
        report.import = r;
        if (!ok)
            return fail(QStringLiteral("старые базы не прочитаны"));
        sourceBase = QDir(QDir(to).filePath(options.baseSubfolder));
    }
    // Checked for all three files before connecting, so a missing or foreign file is reported
    // without touching the server.
    for (const auto &[kind, file] : files) {
        if (!sourceBase.exists(file))
            return fail(QStringLiteral("нет файла базы ") + q(sourceBase.filePath(file)));
        if (!data::isSqliteFile(sourceBase.filePath(file)))
            return fail(QStringLiteral("файл ") + q(sourceBase.filePath(file)) +
                        QStringLiteral(" не является базой SQLite или Jet"));
    }

    Connection pg(QStringLiteral("QPSQL"), QStringLiteral("to-server-"));
    // Qt returns an invalid database when the driver plugin cannot be loaded.
    if (!pg.db().isValid())
        return fail(QStringLiteral("нет драйвера PostgreSQL (пакет libqt6sql6-psql)"));
    if (const std::optional<data::ServerError> refused = data::openServerConnection(pg.db(), {connection, password})) {
        report.loginFailure = refused->kind();
        return fail(refused->description());
    }
    try {
        // Only an empty database: the three schemas must not be there, nor any table of the user's.
        QSqlQuery existing = run(pg.db(), QStringLiteral("SELECT n.nspname FROM pg_namespace n WHERE n.nspname IN "
                                                         "('calc', 'prod', 'bl') OR EXISTS (SELECT 1 FROM pg_class c "
                                                         "WHERE c.relnamespace = n.oid AND c.relkind IN ('r', 'v', "
                                                         "'m', 'p') AND n.nspname NOT IN ('pg_catalog', "
                                                         "'information_schema') AND n.nspname NOT LIKE 'pg\\_%') "
                                                         "ORDER BY 1"));
        QStringList found;
        while (existing.next())
            found << q(existing.value(0).toString());
        if (!found.isEmpty())
            return fail(QStringLiteral("база данных на сервере не пуста (схемы ") + found.join(QStringLiteral(", ")) +
                        QStringLiteral("); данные переносятся только в пустую базу"));
        // PostgreSQL can roll back CREATE SCHEMA and CREATE TABLE like row changes, so one
        // transaction around all three files leaves the database empty after a failure, ready for
        // another try.
        if (!pg.db().transaction())
            return fail(pg.db().lastError().databaseText().trimmed());
        for (const auto &[kind, file] : files) {
            // Made anew for each file and closed at the end of the turn, so the last one is
            // released before the temporary folder is removed.
            Connection src(QStringLiteral("QSQLITE"), QStringLiteral("to-server-src-"));
            src.db().setDatabaseName(sourceBase.filePath(file));
            src.db().setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!src.db().open())
                throw Stop(src.db().lastError().text());
            FileReport fr;
            // After an import the report names the user's original file, not the temporary copy
            // that is read.
            fr.source = jet ? base.filePath(file) : sourceBase.filePath(file);
            fr.target = data::serverSchema(kind);
            fr.format = QStringLiteral("SQLite");
            copyFile(src.db(), pg.db(), data::serverSchema(kind), fr);
            report.files << fr;
        }
        if (!pg.db().commit())
            throw Stop(pg.db().lastError().databaseText().trimmed());
    } catch (const Stop &s) {
        pg.db().rollback();
        // Files finished before the failure were rolled back too, so the report must not list them
        // as moved.
        report.files.clear();
        return fail(s.message);
    }
    return true;
}

QString toServerHelpText()
{
    return QStringLiteral("  --to-server СТРОКА_ПОДКЛЮЧЕНИЯ ПАПКА\n"
                          "                 перенести папку данных (базы SQLite или старые базы Jet) в пустую базу\n"
                          "                 PostgreSQL, например \"host=server dbname=kitchen user=ivanova\"\n"
                          "  --server=СТРОКА_ПОДКЛЮЧЕНИЯ\n"
                          "                 работать с базами на сервере PostgreSQL (без ключа: настройка\n"
                          "                 Data\\Server, если она задана)\n");
}

// Returns nullopt when the option is absent, so that the caller can go on with its other work;
// otherwise an exit code: 0 for success, 1 for a failed move, 2 for missing arguments.
std::optional<int> toServerCommandLine(const QStringList &args, QTextStream &out, QTextStream &err,
                                       const std::function<std::optional<QString>(const QString &)> &askPassword)
{
    const qsizetype at = args.indexOf(QLatin1String("--to-server"));
    if (at < 0)
        return std::nullopt;
    // Both values must follow the option: with three arguments and the option at position 1, 1 + 2
    // is not below 3 and the usage line is printed.
    if (at + 2 >= args.size()) {
        err << QStringLiteral("Укажите сервер и папку: norvena --to-server \"host=... dbname=... user=...\" ПАПКА")
            << Qt::endl;
        return 2;
    }
    const QString connection = args.at(at + 1);
    const QString folder = args.at(at + 2);
    QString password;
    // The first try goes without a password. Only if the server asks for one is the user prompted,
    // and only once; the second try runs copyToServer from the start with a fresh report. A prompt
    // that returns nothing falls through to the login error.
    for (int attempt = 0;; ++attempt) {
        ServerCopyReport report;
        const bool ok = copyToServer(folder, connection, password, report);
        if (report.loginFailure == data::ServerError::Kind::NeedsPassword && attempt == 0 && askPassword) {
            if (std::optional<QString> pw = askPassword(data::serverDisplayName(connection))) {
                password = *pw;
                continue;
            }
        }
        // A refused login means nothing was copied, so only the reason goes to the error stream;
        // other results, failures included, are printed as the full report.
        if (report.loginFailure) {
            err << report.error << Qt::endl;
            return 1;
        }
        out << report.text();
        out.flush();
        return ok ? 0 : 1;
    }
}

} // namespace importer
