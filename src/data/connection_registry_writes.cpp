// The registry's writes: statements that return no rows, schema changes, the checks that a row is as a
// window read it, and transactions.
#include "data/connection_registry.h"
#include "data/connection_registry_entry.h"

#include "data/engine.h"
#include "data/server_login.h"
#include "data/sql_shape.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace data {

namespace {

// The SQL type an engine type code stands for (the codes callers pass: 10 text, 0 the default).
bool sqlTypeFor(int code, QString &type)
{
    switch (code) {
    case 0:
        type.clear();
        return true;
    case 1:
        type = QStringLiteral("BOOLEAN");
        return true;
    case 2:
        type = QStringLiteral("TINYINT");
        return true;
    case 3:
        type = QStringLiteral("SMALLINT");
        return true;
    case 4:
        type = QStringLiteral("INTEGER");
        return true;
    case 5:
        type = QStringLiteral("DECIMAL");
        return true;
    case 6:
        type = QStringLiteral("REAL");
        return true;
    case 7:
        type = QStringLiteral("DOUBLE");
        return true;
    case 8:
        type = QStringLiteral("DATE");
        return true;
    case 10:
        type = QStringLiteral("TEXT");
        return true;
    case 11:
        type = QStringLiteral("BLOB");
        return true;
    case 12:
        type = QStringLiteral("TEXT");
        return true;
    default:
        return false;
    }
}

QString rowKey(const QString &path, const QString &table, const QVariant &id)
{
    // An integral key reads the same however the engine gave it (5, 5.0, "5").
    bool whole = false;
    const qlonglong n = id.toLongLong(&whole);
    const QString key = whole ? QString::number(n) : id.toString();
    return path + QLatin1Char('\n') + table.toCaseFolded() + QLatin1Char('\n') + key;
}

// The values in one text that compares equal exactly when the values do (a stored 5 and 5.0 alike).
QString valuesText(const QVariantList &values)
{
    QStringList parts;
    for (const QVariant &v : values) {
        if (v.isNull() || !v.isValid()) {
            parts << QStringLiteral("\x01");
            continue;
        }
        bool isNumber = false;
        const double d = v.typeId() == QMetaType::QString ? 0 : v.toDouble(&isNumber);
        parts << (isNumber ? QString::number(d, 'g', 17) : QLatin1Char('\x02') + v.toString());
    }
    return parts.join(QLatin1Char('\x1f'));
}

} // namespace

void ConnectionRegistry::alterField(const QString &fieldName, const QString &tableName, int typeCode,
                                       bool allowZeroLength)
{
    QString type;
    if (!sqlTypeFor(typeCode, type))
        throw EngineError(kInvalidFieldType, QStringLiteral("Недопустимый тип данных поля."));
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty()) {
        reportError(kNoConnection);
        return;
    }
    beforeWrite(*e);
    if (e->result)
        e->result->finishReading();
    // The engine refuses to change a table that a result holds open.
    if (e->result && e->result->baseTable().compare(tableName, Qt::CaseInsensitive) == 0)
        throw EngineError(kTableInUse, QStringLiteral("Таблица «") + tableName +
                                           QStringLiteral("» используется: она открыта текущим результатом."));
    Engine &engine = e->cache->engine();
    const bool server = engine.kind() == EngineKind::Postgres;
    QString sql =
        QStringLiteral("ALTER TABLE ") + quoteName(tableName) + QStringLiteral(" ADD COLUMN ") + quoteName(fieldName);
    if (!type.isEmpty())
        sql += QLatin1Char(' ') + (server ? postgresType(type) : type);
    else if (server)
        sql += QStringLiteral(" text");
    if (!allowZeroLength && type == QLatin1String("TEXT"))
        sql += QStringLiteral(" CHECK (") + quoteName(fieldName) + QStringLiteral(" <> '')");
    onConnection(
        *e, Access::Write, Retry::No, [&] { return tableName; },
        [&] {
            QSqlQuery q(QSqlDatabase::database(e->connection, false));
            const bool ok = q.exec(engine.translate(sql));
            e->cache->schemaChanged();
            if (!ok)
                throw engineError(q.lastError());
        });
}

void ConnectionRegistry::execute(const QString &sql, const QVariantList &params)
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty()) {
        reportError(kNoConnection);
        return;
    }
    executeOn(*e, sql, params);
}

void ConnectionRegistry::execute(int index, const QString &sql, const QVariantList &params)
{
    Entry *e = entryAt(index);
    if (!e)
        throw EngineError(0, kNoConnection);
    executeOn(*e, sql, params);
}

void ConnectionRegistry::executeOn(Entry &entry, const QString &sql, const QVariantList &params)
{
    refuseNul(sql, params);
    static const QRegularExpression reads(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    const Access access = reads.match(sql).hasMatch() ? Access::Read : Access::Write;
    if (access == Access::Read)
        holdRead(entry);
    else
        beforeWrite(entry); // a write outside a transaction commits at once
    onConnection(
        entry, access, Retry::No,
        [&] { return statementTable(sql); }, [&] { runStatement(entry, sql, params); });
}

void ConnectionRegistry::runStatement(Entry &entry, const QString &sql, const QVariantList &params)
{
    Entry *e = &entry;
    if (e->result)
        e->result->finishReading();
    Engine &engine = e->cache->engine();
    const QString text = engine.translate(sql);
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    const bool schemaWork = ddl.match(sql).hasMatch();
    bool ok;
    QSqlError error;
    if (schemaWork && params.isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(e->connection, false));
        ok = q.exec(text); // a server does not prepare schema statements
        error = q.lastError();
    } else {
        // The connection keeps the prepared statement: a text run row after row (an insert per stored
        // line) is prepared once.
        Statement st = e->cache->acquire(sql);
        QSqlQuery &prepared = st.query();
        for (int i = 0; i < params.size(); ++i)
            prepared.bindValue(i, Engine::bindable(params[i]));
        ok = prepared.exec();
        error = prepared.lastError();
        prepared.finish();
    }
    engine.noteWrite();
    if (schemaWork)
        e->cache->schemaChanged();
    if (!ok)
        throw engineError(error);
    engine.insertedWithKeys(sql);
}

void ConnectionRegistry::lockKey(int index, const QString &key)
{
    Entry *e = entryAt(index);
    if (!e)
        throw EngineError(0, kNoConnection);
    beforeWrite(*e);
    onConnection(
        *e, Access::Write, Retry::No, [] { return QString(); }, [&] { e->cache->engine().lockKey(key); });
}

void ConnectionRegistry::noteRowRead(const QString &table, const QVariant &id, const QVariantList &values)
{
    m_rowsRead.insert(rowKey(m_current, table, id), valuesText(values));
}

void ConnectionRegistry::requireRowUnchanged(const QString &table, const QVariant &id, const QVariantList &values)
{
    const auto it = m_rowsRead.constFind(rowKey(m_current, table, id));
    if (it != m_rowsRead.constEnd() && *it != valuesText(values))
        throw EngineError(kRowChanged, rowChangedText());
}

void ConnectionRegistry::forgetRowRead(const QString &table, const QVariant &id)
{
    m_rowsRead.remove(rowKey(m_current, table, id));
}

QList<QVariantList> ConnectionRegistry::lockRows(const QString &table, const QString &keyColumn, const QVariant &key,
                                                 const QStringList &columns)
{
    Entry *e = currentEntry();
    if (!e || e->slot.isEmpty() || !e->cache)
        throw EngineError(0, kNoConnection);
    refuseNul(key, keyColumn);
    return onConnection(
        *e, Access::Write, Retry::No, [&] { return table; },
        [&] { return readRows(*e, table, keyColumn, key, columns); });
}

QList<QVariantList> ConnectionRegistry::readRows(Entry &entry, const QString &table, const QString &keyColumn,
                                                 const QVariant &key, const QStringList &columns)
{
    Entry *e = &entry;
    const QString where = QStringLiteral(" FROM ") + quoteName(table) + QStringLiteral(" WHERE ") +
                          quoteName(keyColumn) + QStringLiteral(" = ?");
    if (e->cache->engine().kind() == EngineKind::Postgres) {
        // The row lock first: the read below then sees the row as the last writer committed it, and no
        // other workstation writes it before this transaction ends.
        if (e->result)
            e->result->finishReading();
        Statement st = e->cache->acquire(QStringLiteral("SELECT 1") + where + QStringLiteral(" FOR UPDATE"));
        QSqlQuery &q = st.query();
        q.bindValue(0, Engine::bindable(key));
        if (!q.exec())
            throw engineError(q.lastError());
        const bool found = q.next();
        q.finish();
        if (!found)
            return {};
    }
    QStringList names;
    for (const QString &c : columns)
        names << quoteName(c);
    // A result of its own, read as the connection's results read their values, so that what it gives
    // compares with what a window read through them.
    std::unique_ptr<Result> rows =
        openRecordSource(e->cache, QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + where, {key});
    QList<QVariantList> found;
    const int n = rows->count();
    if (n > 0)
        rows->moveFirst();
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            rows->moveNext();
        QVariantList values;
        values.reserve(columns.size());
        for (const QString &c : columns)
            values << rows->field(c);
        found << values;
    }
    rows->finishReading();
    return found;
}

std::optional<QVariantList> ConnectionRegistry::lockRow(const QString &table, const QString &keyColumn,
                                                        const QVariant &key, const QStringList &columns)
{
    const QList<QVariantList> rows = lockRows(table, keyColumn, key, columns);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QVariantList ConnectionRegistry::requireRowAsRead(const QString &table, const QString &keyColumn, const QVariant &key,
                                                  const QStringList &columns)
{
    const QList<QVariantList> rows = lockRows(table, keyColumn, key, columns);
    if (rows.isEmpty())
        throw EngineError(kRowChanged, rowDeletedText());
    const auto noted = m_rowsRead.constFind(rowKey(m_current, table, key));
    if (noted == m_rowsRead.constEnd())
        return rows.first();
    // A key that more than one row holds (a products table has no unique code): the row read is one of them.
    for (const QVariantList &row : rows)
        if (valuesText(row) == *noted)
            return row;
    throw EngineError(kRowChanged, rowChangedText());
}

// ---------------------------------------------------------------------------------------------------------------

QString ConnectionRegistry::beginTransaction(int index, bool writeLock)
{
    Entry *e = entryAt(index);
    if (!e)
        throw EngineError(0, kNoConnection);
    beforeWrite(*e); // the transaction reads what is committed when it begins
    // Nothing is written before BEGIN: a session that broke before it (or at it) is opened again.
    onConnection(
        *e, Access::Write, Retry::Yes, [] { return QString(); },
        [&] {
            finishReading(index);
            QSqlDatabase db = QSqlDatabase::database(e->connection, false);
            if (writeLock && db.driverName() == QLatin1String("QSQLITE")) {
                // The driver's commit and rollback end it as they end their own. A server takes its row locks as
                // it writes, and the callers' lockKey orders them.
                QSqlQuery begin(db);
                if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
                    throw engineError(begin.lastError());
            } else if (!db.transaction()) {
                throw engineError(db.lastError());
            }
        });
    ++e->transactions;
    e->cache->transactionBegan();
    return e->connection;
}

void ConnectionRegistry::commitTransaction(int index, const QString &connection)
{
    Entry *e = entryAt(index);
    if (!e || e->connection != connection)
        throw EngineError(kNoTransaction, QStringLiteral("Транзакция не начата."));
    finishReading(index);
    // A session that broke before COMMIT took the transaction with it.
    if (e->server() && !serverConnectionAlive(e->cache->db()))
        throw lostChanges(*e);
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.commit()) {
        // Broken at COMMIT: whether the server committed is not known (said so); the transaction stays
        // open for the rollback when it is not over.
        const EngineError error = engineError(db.lastError());
        if (connectionBroke(*e, error))
            throw EngineError(kConnectionLost, QStringLiteral("Связь с сервером баз данных «") + placeOf(*e) +
                                                   QStringLiteral("» прервалась при записи: неизвестно, записаны ли "
                                                                  "изменения. Проверьте данные и повторите действие."));
        throw described(*e, error, Access::Write, {});
    }
    --e->transactions;
    e->cache->transactionEnded();
}

void ConnectionRegistry::rollbackTransaction(int index, const QString &connection) noexcept
{
    Entry *e = entryAt(index);
    if (!e || e->connection != connection)
        return; // its session broke and was replaced: the server has rolled it back
    try {
        finishReading(index);
    } catch (...) {
        // the rollback below matters more than a result's open read
    }
    --e->transactions;
    e->cache->transactionEnded();
    if (e->server() && !serverConnectionAlive(e->cache->db()))
        return;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    db.rollback();
}

// ---------------------------------------------------------------------------------------------------------------

Transaction::Transaction(ConnectionRegistry &registry, int connectionIndex, Kind kind)
    : m_registry(registry), m_index(connectionIndex)
{
    m_connection = m_registry.beginTransaction(m_index, kind == Kind::Write);
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active)
        m_registry.rollbackTransaction(m_index, m_connection);
}

void Transaction::commit()
{
    if (!m_active)
        throw EngineError(kNoTransaction, QStringLiteral("Транзакция не начата."));
    m_registry.commitTransaction(m_index, m_connection);
    m_active = false;
}

} // namespace data
