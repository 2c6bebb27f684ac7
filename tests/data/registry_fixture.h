/*
 * Gives the registry tests their SQLite fixture scripts and a base class that builds a new
 * registry over a new temporary folder before a test and drops both after it. openThree writes
 * three base files and opens them as connections 1 to 3, leaving 1 current; openBig adds a larger
 * table for results longer than one page. The walking helpers and expectEngineError then work on
 * whatever connection and result the registry has current. Messages of the registry are recorded
 * in m_dialogs, where tests compare them.
 */
#pragma once
// What the connection registry tests share: the fixture bases and a registry over a temporary folder.

#include "data/connection_registry.h"
#include "data/schema.h"
#include "platform/dialogs.h"
#include "registry_notices.h"
#include "script_db.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>

using data::ConnectionRegistry;
using data::EngineError;
using platform::RecordingDialogs;

namespace {

// Goods: ten rows, ID 1..10, Имя "Продукт n", Price n*1.5, Kol n; Имя2 null except in row 2.
const char *const kGoods = R"SQL(
CREATE TABLE goods (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Имя TEXT,
    Имя2 TEXT,
    Price DOUBLE,
    Kol INTEGER,
    l72 SMALLINT,
    Date DATE,
    Code_Dish TEXT
);
INSERT INTO goods (Имя, Price, Kol) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10)
    SELECT 'Продукт ' || n, n * 1.5, n FROM c;
UPDATE goods SET Имя2 = 'Второе имя' WHERE ID = 2;
CREATE TABLE empty (ID INTEGER PRIMARY KEY, Имя TEXT, x TEXT);
CREATE TABLE units (ID INTEGER PRIMARY KEY, Pref TEXT, Koef DOUBLE);
INSERT INTO units (ID, Pref, Koef) VALUES (1, 'кг', 1), (2, 'г', 0.001);
CREATE TABLE Menu (ID INTEGER PRIMARY KEY AUTOINCREMENT, NameBl TEXT);
)SQL";

// The doubled apostrophe is SQL escaping, so the stored table name is bl_o'k. The row with a null
// table and the second catalogue, Каталог, serve the baseName tests.
const char *const kCatalogue = R"SQL(
CREATE TABLE Base_ID (ID INTEGER PRIMARY KEY AUTOINCREMENT, BD_Name TEXT, BD_Table TEXT);
INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Первые блюда', 'bl_soup'), ('Выпечка', 'bl_o''k'),
    ('Без таблицы', NULL);
CREATE TABLE Каталог (ID INTEGER PRIMARY KEY AUTOINCREMENT, BD_Name TEXT, BD_Table TEXT);
INSERT INTO Каталог (BD_Name, BD_Table) VALUES ('Салаты', 'bl_salad');
)SQL";

using testing::createDb;

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Every test of the registry starts with an empty registry over a new temporary folder.
class RegistryTestBase : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingDialogs m_dialogs;
    std::unique_ptr<ConnectionRegistry> m_reg;

    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }
    // Valid between init and cleanup, while m_reg is set.
    ConnectionRegistry &reg() { return *m_reg; }

    // Connections 1 (goods), 2 (a second goods file) and 3 (catalogue), opened as start-up does.
    void openThree()
    {
        createDb(path(QStringLiteral("db101.mdb")), QString::fromUtf8(kGoods));
        createDb(path(QStringLiteral("db011.MDB")), QString::fromUtf8(kGoods));
        createDb(path(QStringLiteral("bl_base.mdb")), QString::fromUtf8(kCatalogue));
        reg().open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        reg().open(QStringLiteral("db011.MDB"), QStringLiteral("goods"));
        reg().open(QStringLiteral("bl_base.mdb"), QStringLiteral("Base_ID"));
        // A missing or already connected file is told in a box rather than thrown, so the count is
        // what reveals an open that did nothing.
        QCOMPARE(reg().connectionCount(), 3);
        reg().select(QStringLiteral("1"));
    }

    // Passes when f throws an EngineError with this number; returning normally is a failure, and
    // another exception type is not caught here.
    void expectEngineError(const std::function<void()> &f, int number)
    {
        try {
            f();
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), number);
            return;
        }
        QFAIL("no engine error");
    }

    // Starts at the current record and does not rewind, so the caller must stand on the first one;
    // otherwise the count of moves would run past the end.
    QStringList walkNames()
    {
        QStringList out;
        const int n = reg().recordCount();
        for (int i = 0; i < n; ++i) {
            out << reg().field(QStringLiteral("Имя")).toString();
            reg().moveNext();
        }
        return out;
    }

    // A result of more rows than one page, with rows 97, 194, ... missing: 990 rows of ID 1..1000.
    void openBig(const QString &source, const QVariantList &params = {})
    {
        // b is a quarter of the ID, which a double holds exactly: row 3 has 0.75.
        createDb(path(QStringLiteral("big.db")),
                 QStringLiteral("CREATE TABLE big (ID INTEGER PRIMARY KEY, a TEXT, b DOUBLE);\n"
                                "INSERT INTO big WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                "WHERE n < 1000) SELECT n, 'r' || n, n / 4.0 FROM c;\n"
                                "DELETE FROM big WHERE ID % 97 = 0;"));
        reg().open(QStringLiteral("big.db"), QStringLiteral("big"));
        // open has already read the whole table, so a query is needed for another source only.
        if (source != QLatin1String("big"))
            QVERIFY(reg().query(source, params));
    }

    // Rewinds first, so unlike walkNames it does not depend on where the result stands.
    QList<int> walkIds()
    {
        QList<int> ids;
        reg().moveFirst();
        reg().forEachRecord([&] { ids << reg().field(QStringLiteral("ID")).toInt(); });
        return ids;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The recorder is a plain member that outlives a single test, so boxes of the previous one
        // are dropped here.
        m_dialogs.clear();
        m_reg = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogs));
        m_reg->setBaseFolder(m_dir->path());
        m_reg->init();
    }

    void cleanup()
    {
        // The registry goes before the folder, because a file still held open cannot be deleted on
        // Windows.
        m_reg.reset();
        m_dir.reset();
    }
};
