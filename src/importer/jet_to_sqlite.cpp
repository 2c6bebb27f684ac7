/*
 * Copies the tables of one Jet file into a newly created SQLite file, inside a single transaction.
 * importJetFile opens the source, runs the schema script when a data file kind is given, then
 * hands each Jet table to copyTable, which prepares the target columns and inserts rows as
 * JetDatabase::readRows delivers them. Helpers report trouble by throwing Failure; importJetFile
 * turns that into an error text and deletes the unfinished file. Oddities that don't stop the
 * copy, such as renamed columns or renumbered rows, are collected in the reports. Table names are
 * matched through their case-folded form.
 */
#include "data/connection_registry.h"
#include "data/schema.h"
#include "data/scratch_connection.h"
#include "importer/importer.h"
#include "importer/jet_reader.h"
#include "importer/jet_values.h"
#include "importer/quotes.h"

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace importer {

namespace {

// Not derived from std::exception, so importJetFile needs a catch clause of its own for it, beside
// the one for exceptions thrown by library code.
struct Failure {
    QString message;
};

// The new file's own connection; a file that cannot be made is a failure of the import.
std::unique_ptr<data::ScratchConnection> createFile(const QString &path)
{
    try {
        return std::make_unique<data::ScratchConnection>(path, QStringLiteral("import-"));
    } catch (const data::EngineError &e) {
        throw Failure{QStringLiteral("не удалось создать файл ") + inQuotes(path) + QStringLiteral(": ") +
                      e.description()};
    }
}

// The transaction that writes one new file: rolled back when it ends without commit().
class FileTransaction {
public:
    // Throws if the transaction cannot begin; the destructor then never runs, so nothing is rolled
    // back that was not started.
    explicit FileTransaction(QSqlDatabase db) : m_db(std::move(db))
    {
        if (!m_db.transaction())
            throw Failure{m_db.lastError().text()};
    }
    ~FileTransaction()
    {
        // Reached during stack unwinding too, which is how a Failure thrown halfway through a
        // table undoes the tables copied before it.
        if (!m_committed)
            m_db.rollback();
    }
    // A copy would roll back at the end of its own life, while the original was still writing.
    FileTransaction(const FileTransaction &) = delete;
    FileTransaction &operator=(const FileTransaction &) = delete;

    void commit()
    {
        if (!m_db.commit())
            throw Failure{m_db.lastError().text()};
        // Set only after the database accepted the commit; when commit() throws, the flag is still
        // false and the destructor rolls back.
        m_committed = true;
    }

private:
    QSqlDatabase m_db;
    bool m_committed = false;
};

// Throws Failure with the database's message and the first 200 characters of the statement, enough
// to recognise it without quoting a whole CREATE TABLE.
void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw Failure{query.lastError().text() + QStringLiteral("\n") + sql.left(200)};
}

void execScript(QSqlDatabase db, const QString &script)
{
    QSqlQuery query(db);
    // Qt's SQLite driver executes one statement per call, so the script has to be split first. A
    // failing statement throws and the rest are not run.
    for (const QString &stmt : data::splitSqlScript(script))
        exec(query, stmt);
}

struct TargetColumn {
    QString name;
    QString declaredType;
    bool integerKey = false; // INTEGER PRIMARY KEY: the row's identity, assigned by the database
};

QList<TargetColumn> tableInfo(QSqlDatabase db, const QString &table)
{
    QSqlQuery query(db);
    exec(query, QStringLiteral("PRAGMA table_info(") + data::quoteName(table) + QLatin1Char(')'));
    QList<TargetColumn> out;
    int keyColumns = 0;
    while (query.next()) {
        TargetColumn c;
        c.name = query.value(1).toString();
        c.declaredType = query.value(2).toString();
        // SQLite makes a key column the row id only when its declared type is exactly INTEGER, in
        // any case; a key declared INT or BIGINT is an ordinary column and gets no number by
        // itself.
        c.integerKey =
            query.value(5).toInt() == 1 && c.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        if (query.value(5).toInt() > 0)
            ++keyColumns;
        out << c;
    }
    // A composite key has no row id column. For PRIMARY KEY (a, b) with both INTEGER, a has place
    // 1 and was flagged above; two key columns were counted, so the flag is cleared again.
    if (keyColumns > 1)
        for (TargetColumn &c : out)
            c.integerKey = false;
    return out;
}

// A target table whose layout is fixed by the program. With dishBase set, copyTable creates the
// table itself when it meets the matching Jet table; otherwise the schema script has created it
// beforehand.
struct Designed {
    QString name;
    bool dishBase = false;
};

QList<QString> designedTables(data::DataFile kind, const data::TableNames &n)
{
    switch (kind) {
    case data::DataFile::Calc:
        return {n.tableClient, n.tbProdCalc, n.tbReal, n.tbNakl, n.tbEDI, n.tbMenu};
    case data::DataFile::Prod:
        return {n.tbProd};
    case data::DataFile::Bl:
        return {n.tableBlBases};
    }
    return {};
}

// The result points into the list owned by jet, so it is usable only while that list stands
// unchanged. Null when no name matches.
const JetTable *findTable(const JetDatabase &jet, const QString &name)
{
    const QString folded = name.toCaseFolded();
    for (const JetTable &t : jet.tables())
        if (t.name.toCaseFolded() == folded)
            return &t;
    return nullptr;
}

// The dish-base tables the catalogue lists (its BD_Table column), in catalogue order.
QStringList catalogueTables(JetDatabase &jet, const QString &catalogue)
{
    const JetTable *t = findTable(jet, catalogue);
    if (!t)
        return {};
    int column = -1;
    for (int i = 0; i < t->columns.size(); ++i)
        if (t->columns[i].name.toCaseFolded() == QStringLiteral("bd_table"))
            column = i;
    if (column < 0)
        return {};
    QStringList out;
    QString error;
    if (!jet.readRows(
            t->name,
            [&](const QVariantList &row) {
                const QString name = row[column].toString();
                // Drops empty names and exact repeats; names that differ only in case pass here
                // and are caught by the caller's folded lookup.
                if (!name.isEmpty() && !out.contains(name))
                    out << name;
                return true;
            },
            &error))
        throw Failure{error};
    return out;
}

// Creates or completes the target table, copies the rows and fills tr. A null designed means the
// table is built from the Jet columns under its own name. Must run inside the caller's
// transaction, since a throw can leave the table half filled.
void copyTable(QSqlDatabase db, JetDatabase &jet, const JetTable &jt, const Designed *designed, TableReport &tr)
{
    QSqlQuery query(db);
    const QString target = designed ? designed->name : jt.name;
    tr.sourceTable = jt.name;
    tr.targetTable = target;
    const QString quotedTarget = data::quoteName(target);

    // The shared index is what the row loop relies on: row[i], jt.columns[i], targets[i] and
    // kinds[i] all speak of the same column.
    QList<TargetColumn> targets; // one per Jet column, same order
    if (designed) {
        if (designed->dishBase)
            execScript(db, data::dishBaseSql(target));
        const QList<TargetColumn> existing = tableInfo(db, target);
        QStringList designedNames;
        for (const TargetColumn &c : existing)
            designedNames << c.name;
        QStringList matched;
        for (const JetColumn &jc : jt.columns) {
            const QString name = designedColumnName(designedNames, jc.name);
            const auto it =
                std::find_if(existing.begin(), existing.end(), [&](const TargetColumn &c) { return c.name == name; });
            if (it != existing.end()) {
                targets << *it;
                matched << name;
                if (name != jc.name)
                    tr.renamedColumns << std::pair{jc.name, name};
            } else {
                // A Jet column without a designed counterpart is appended to the table, so its
                // data is kept. It is never the key, as SQLite cannot add a primary key column
                // with ALTER TABLE.
                TargetColumn c{jc.name, declaredTypeFor(jc), false};
                exec(query, QStringLiteral("ALTER TABLE ") + quotedTarget + QStringLiteral(" ADD COLUMN ") +
                                data::quoteName(c.name) + QLatin1Char(' ') + c.declaredType);
                targets << c;
            }
        }
        for (const QString &name : designedNames)
            if (!matched.contains(name))
                tr.notes << QStringLiteral("столбца ") + inQuotes(name) +
                                QStringLiteral(" в старой таблице нет: в новой он пуст");
    } else {
        QStringList defs;
        int autoColumns = 0;
        for (const JetColumn &jc : jt.columns)
            autoColumns += jc.autoNumber ? 1 : 0;
        for (const JetColumn &jc : jt.columns) {
            // SQLite allows one primary key per table, so with two autonumber columns neither
            // becomes the key and both keep their stored numbers as plain values.
            TargetColumn c{jc.name, declaredTypeFor(jc), jc.autoNumber && autoColumns == 1};
            QString def = data::quoteName(c.name) + QLatin1Char(' ') + c.declaredType;
            if (c.integerKey)
                def += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
            defs << def;
            targets << c;
        }
        exec(query, QStringLiteral("CREATE TABLE ") + quotedTarget + QStringLiteral(" (\n    ") +
                        defs.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)"));
    }

    for (const JetColumn &jc : jt.columns) {
        if (jc.type == JetType::Complex)
            tr.notes << QStringLiteral("столбец ") + inQuotes(jc.name) +
                            QStringLiteral(": вложения и многозначные поля не переносятся, столбец пуст");
    }

    QStringList names, marks;
    int keyColumn = -1;
    QList<TargetKind> kinds;
    for (int i = 0; i < targets.size(); ++i) {
        names << data::quoteName(targets[i].name);
        marks << QStringLiteral("?");
        kinds << targetKind(targets[i].declaredType);
        if (targets[i].integerKey)
            keyColumn = i;
    }
    QSqlQuery insert(db);
    if (!targets.isEmpty() && !insert.prepare(QStringLiteral("INSERT INTO ") + quotedTarget + QStringLiteral(" (") +
                                              names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                              marks.join(QStringLiteral(", ")) + QLatin1Char(')')))
        throw Failure{insert.lastError().text()};

    // Turns false as soon as a key is not greater than the one before it: 3, 5, 4 fails at 4, and
    // so does a repeat such as 3, 3. Rows with a null key are left out of the comparison, and a
    // refused key counts with its stored value, not its replacement.
    bool ordered = true;
    std::optional<qlonglong> previousKey;
    QVariantList values;
    values.resize(targets.size());
    QString readError;
    QString writeError;
    const bool read = jet.readRows(
        jt.name,
        [&](const QVariantList &row) {
            ++tr.rowsRead;
            for (int i = 0; i < targets.size(); ++i) {
                Converted c = convertValue(row[i], jt.columns[i].type, kinds[i]);
                if (!c.problem.isEmpty())
                    tr.notes << QStringLiteral("строка ") + QString::number(tr.rowsRead) +
                                    QStringLiteral(", столбец ") + inQuotes(targets[i].name) + QStringLiteral(": ") +
                                    c.problem;
                values[i] = c.value;
                // Every position is bound again for each row, which also undoes the null the retry
                // below may have put in the key's place.
                insert.bindValue(i, c.value);
            }
            if (keyColumn >= 0 && !values[keyColumn].isNull()) {
                const qlonglong key = values[keyColumn].toLongLong();
                if (previousKey && key <= *previousKey)
                    ordered = false;
                previousKey = key;
            }
            if (!insert.exec()) {
                // Copied before the retry, whose own outcome replaces the query's last error; the
                // note further down quotes this first one.
                const QSqlError e = insert.lastError();
                // A repeated or unusable row number: the row still goes over, with a new number.
                if (keyColumn < 0 || values[keyColumn].isNull()) {
                    writeError = e.text();
                    return false;
                }
                // A null in the row id column makes SQLite choose the number. That number may
                // belong to a later row: with keys 1, 2, 2, 3 the third row gets 3, then the
                // fourth is refused and gets 4, each with its own note. If the first error had
                // another cause, the retry fails as well and the import ends.
                insert.bindValue(keyColumn, QVariant());
                if (!insert.exec()) {
                    writeError = insert.lastError().text();
                    return false;
                }
                tr.notes << QStringLiteral("строка ") + QString::number(tr.rowsRead) + QStringLiteral(", столбец ") +
                                inQuotes(targets[keyColumn].name) + QStringLiteral(": номер ") +
                                values[keyColumn].toString() + QStringLiteral(" не принят (") + e.databaseText() +
                                QStringLiteral("); строке дан номер ") + insert.lastInsertId().toString();
            } else if (keyColumn >= 0 && values[keyColumn].isNull()) {
                tr.notes << QStringLiteral("строка ") + QString::number(tr.rowsRead) + QStringLiteral(", столбец ") +
                                inQuotes(targets[keyColumn].name) +
                                QStringLiteral(": номера не было; строке дан номер ") +
                                insert.lastInsertId().toString();
            }
            ++tr.rowsWritten;
            return true;
        },
        &readError);
    // Tested before the result of readRows, because a failed write stops the reading early and
    // would otherwise be reported as a read error or a wrong row count.
    if (!writeError.isEmpty())
        throw Failure{QStringLiteral("не удалось записать строку ") + QString::number(tr.rowsRead) +
                      QStringLiteral(" таблицы ") + inQuotes(jt.name) + QStringLiteral(": ") + writeError};
    if (!read)
        throw Failure{readError};
    // Reading can succeed and still deliver too few rows: 998 read where the table definition
    // states 1000 fails the whole import instead of quietly losing two.
    if (tr.rowsRead != jt.rowCount)
        throw Failure{QStringLiteral("в таблице ") + inQuotes(jt.name) + QStringLiteral(" прочитано строк: ") +
                      QString::number(tr.rowsRead) + QStringLiteral(" из ") + QString::number(jt.rowCount) +
                      QStringLiteral(", файл повреждён. Восстановите его (сжатие и восстановление базы) и повторите "
                                     "перенос")};
    // SQLite keeps a table with such a key sorted by it, so the stored order of the Jet file is
    // lost. ordered can only be false when there is a key column, so the index is valid here.
    if (!ordered)
        tr.notes << QStringLiteral("в старом файле строки шли не по возрастанию ") + inQuotes(targets[keyColumn].name) +
                        QStringLiteral("; в новой базе они идут по ") + inQuotes(targets[keyColumn].name);
}

// The rollback journal lies beside the database under the same name plus "-journal"; one left
// behind could be applied to a later file of that name.
void removeFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

// Returns false with error set on failure, so error must not be null. By then report may already
// describe tables that were copied and then discarded with the file. Without a kind, no schema is
// run and each table takes its layout from the Jet columns.
bool importJetFile(const QString &jetPath, const QString &sqlitePath, std::optional<data::DataFile> kind,
                   const data::TableNames &tables, FileReport &report, QString *error)
{
    report.source = jetPath;
    JetDatabase jet;
    QString why;
    if (!jet.open(jetPath, &why)) {
        *error = QStringLiteral("Файл ") + inQuotes(jetPath) +
                 QStringLiteral(" повреждён или не является базой Jet/Access (") + why + QStringLiteral(")");
        return false;
    }
    report.format = jet.version();
    // Has to come before the try block: the handlers below delete sqlitePath, and this exit keeps
    // them from deleting a file that was there already.
    if (QFile::exists(sqlitePath)) {
        *error = QStringLiteral("Файл ") + inQuotes(sqlitePath) + QStringLiteral(" уже существует");
        return false;
    }
    try {
        // Declared before the transaction, so it is destroyed after it: on a throw the rollback
        // runs first, then the connection goes, and only then does the handler delete the file.
        const std::unique_ptr<data::ScratchConnection> out = createFile(sqlitePath);
        QSqlDatabase db = out->db();
        FileTransaction transaction(db);
        QHash<QString, Designed> designed; // folded table name -> designed table
        // QHash has no dependable order; this list gives the notes about absent tables a stable
        // one.
        QStringList designedOrder;
        if (kind) {
            execScript(db, data::schemaSql(*kind, tables));
            for (const QString &t : designedTables(*kind, tables)) {
                designed.insert(t.toCaseFolded(), Designed{t, false});
                designedOrder << t;
            }
            if (*kind == data::DataFile::Bl) {
                for (const QString &t : catalogueTables(jet, tables.tableBlBases)) {
                    // Skips names the schema already covers and repeats differing only in case, so
                    // "Soup" followed by "SOUP" gives one entry, spelled as the first.
                    if (designed.contains(t.toCaseFolded()))
                        continue;
                    designed.insert(t.toCaseFolded(), Designed{t, true});
                    designedOrder << t;
                }
            }
        }
        for (const JetTable &jt : jet.tables()) {
            TableReport tr;
            const auto it = designed.constFind(jt.name.toCaseFolded());
            // Nothing is inserted into designed from here on, so the pointer to its value holds
            // during the call. Tables that are not designed are copied too, under their own names.
            copyTable(db, jet, jt, it == designed.constEnd() ? nullptr : &*it, tr);
            report.tables << tr;
        }
        for (const QString &t : designedOrder) {
            if (findTable(jet, t))
                continue;
            // The two cases differ in the new file: a dish base is created only while its Jet
            // table is copied, so an absent one leaves no table behind, whereas the others come
            // from the schema script and stay empty.
            if (designed.value(t.toCaseFolded()).dishBase)
                report.notes << QStringLiteral("таблица ") + inQuotes(t) +
                                    QStringLiteral(" указана в каталоге баз блюд, но в файле её нет");
            else
                report.notes << QStringLiteral("таблицы ") + inQuotes(t) +
                                    QStringLiteral(" в старом файле нет: в новом она создана пустой");
        }
        // Taken after the last read, so that it includes what libmdb said during the row copies as
        // well as on opening.
        for (const QString &w : jet.takeWarnings())
            report.notes << QStringLiteral("libmdb: ") + w;
        transaction.commit();
    } catch (const Failure &f) {
        // The try block's objects are already destroyed here, so the file is removed after its
        // rollback and not under an open transaction.
        removeFile(sqlitePath);
        *error = QStringLiteral("Файл ") + inQuotes(jetPath) + QStringLiteral(": ") + f.message;
        return false;
    } catch (const std::exception &e) {
        removeFile(sqlitePath);
        *error = QStringLiteral("Файл ") + inQuotes(jetPath) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

} // namespace importer
