// The connection registry: connections, results, positions, record changes and its messages.
#include "test_runner.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "platform/dialogs.h"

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
const char *kGoods = R"SQL(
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

// The doubled apostrophe stores the name bl_o'k, which the lookup by table name must find. The
// third row has a null table name. Base_ID holds three rows, the count the tests expect of
// connection 3, and Каталог is a second catalogue that is used only after setCatalogueTable names
// it.
const char *kCatalogue = R"SQL(
CREATE TABLE Base_ID (ID INTEGER PRIMARY KEY AUTOINCREMENT, BD_Name TEXT, BD_Table TEXT);
INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Первые блюда', 'bl_soup'), ('Выпечка', 'bl_o''k'),
    ('Без таблицы', NULL);
CREATE TABLE Каталог (ID INTEGER PRIMARY KEY AUTOINCREMENT, BD_Name TEXT, BD_Table TEXT);
INSERT INTO Каталог (BD_Name, BD_Table) VALUES ('Салаты', 'bl_salad');
)SQL";

// Builds a database file by running a script over a connection of its own. The random name keeps
// it apart from the registry's connections, and closing and removing it leaves the file free for
// the registry to open.
void createDb(const QString &path, const QString &script)
{
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The handle lives in this block because Qt expects no copy of a connection to be left
        // when its name is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        data::runSqlScript(name, script);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Creates the file or replaces its content. The bytes reach the disk when f goes out of scope and
// closes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each test works on a fresh folder and a fresh registry with real SQLite files. Failures come in
// two forms that the tests keep apart: a message box, recorded in m_dialogs, and a thrown
// EngineError with a number. Two notions of place are also kept apart: the current record of a
// connection's result, and lastPosition(), a zero-based figure shared by all connections which
// only some calls bring up to date and on which BD_Count depends.
class TestConnectionRegistry : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before m_reg, so it outlives the registry that is built on it.
    RecordingDialogs m_dialogs;
    std::unique_ptr<ConnectionRegistry> m_reg;

    // The folder is the registry's base folder as well, so a file made here is the one BD_Open
    // finds by its bare name.
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }
    ConnectionRegistry &reg() { return *m_reg; }

    // Connections 1 (goods), 2 (a second goods file) and 3 (catalogue), opened as start-up does.
    void openThree()
    {
        // The files have to exist first, since BD_Open reports an absent file and doesn't create
        // it.
        createDb(path(QStringLiteral("db101.mdb")), QString::fromUtf8(kGoods));
        createDb(path(QStringLiteral("db011.MDB")), QString::fromUtf8(kGoods));
        createDb(path(QStringLiteral("bl_base.mdb")), QString::fromUtf8(kCatalogue));
        reg().BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        reg().BD_Open(QStringLiteral("db011.MDB"), QStringLiteral("goods"));
        reg().BD_Open(QStringLiteral("bl_base.mdb"), QStringLiteral("Base_ID"));
        QCOMPARE(reg().connectionCount(), 3);
        // Tests start from connection 1, on the first of its ten goods rows.
        reg().BD_Select(QStringLiteral("1"));
    }

    // Passes only when f throws an EngineError with this number. Its text is not compared, so
    // tests that care about the wording catch the error themselves. An exception of another type
    // is not caught here.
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

    // Collects the names from the current record on. The count is taken once, before the first
    // move, and the last BD_MoveNext steps off the last row, so the result is left past its end.
    // Called again without BD_MoveFirst it would get a count of 0 and return an empty list.
    QStringList walkNames()
    {
        QStringList out;
        const int n = reg().BD_Count();
        for (int i = 0; i < n; ++i) {
            out << reg().BD_Field(QStringLiteral("Имя")).toString();
            reg().BD_MoveNext();
        }
        return out;
    }

private slots:
    // Qt Test runs this before each test function and before each of its data rows, so no row sees
    // files, connections or messages of another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_dialogs.clear();
        m_reg = std::make_unique<ConnectionRegistry>(m_dialogs);
        m_reg->setBaseFolder(m_dir->path());
        m_reg->BD_Init();
    }

    void cleanup()
    {
        // The registry goes first, so that it no longer stands on the files when the folder is
        // deleted with them.
        m_reg.reset();
        m_dir.reset();
    }

    // --- opening ---------------------------------------------------------------------------------------------

    void openRegistersFileAndSetsPosition()
    {
        // Checks what opening and selecting leave behind: the index counted from 1, the full path,
        // the position and the row count of the chosen connection. Two files must also get two
        // different SQL connection names, or one would take the place of the other in Qt's list.
        openThree();
        m_dialogs.clear();
        QCOMPARE(reg().currentIndex(), 1);
        QCOMPARE(reg().currentPath(), path(QStringLiteral("db101.mdb")));
        reg().BD_Select(QStringLiteral("3"));
        QCOMPARE(reg().currentPath(), path(QStringLiteral("bl_base.mdb")));
        QCOMPARE(reg().currentIndex(), 3);
        QCOMPARE(reg().lastPosition(), 0);
        QCOMPARE(reg().BD_Count(), 3);
        QVERIFY(!reg().sqlConnectionName(1).isEmpty());
        QVERIFY(reg().sqlConnectionName(1) != reg().sqlConnectionName(2));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // An absent file is answered with a message box, not an exception, and takes no entry in the
    // table. SQLite would by default create the file on opening, so its absence has to be noticed
    // before that.
    void openMissingFile()
    {
        reg().BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Файл базы отсутствует в списке")});
        QCOMPARE(m_dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(m_dialogs.last().icon, platform::Icon::None);
        QCOMPARE(m_dialogs.last().buttons, platform::Buttons::Ok);
        QCOMPARE(reg().connectionCount(), 0);
        QVERIFY(!QFile::exists(path(QStringLiteral("db101.mdb")))); // no empty file left behind
    }

    // A folder with a drive letter and backslashes must lead to the same message as any other
    // absent file, not to an exception.
    void openWindowsFormFolderIsMissing()
    {
        reg().setBaseFolder(QStringLiteral("E:\\Prog\\NV_Bases\\DB"));
        reg().BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Файл базы отсутствует в списке")});
        QCOMPARE(reg().connectionCount(), 0);
    }

    void openFolderWithCyrillicSpacesAndSigns()
    {
        // The signs #, ? and % have a meaning of their own in SQLite's URI file names, so a path
        // treated as a URI would point to another file.
        const QString folder = m_dir->path() + QStringLiteral("/Норвена данные #1 ?50%");
        QVERIFY(QDir().mkpath(folder));
        createDb(folder + QStringLiteral("/db101.mdb"), QString::fromUtf8(kGoods));
        // The folder is given with a trailing slash here, yet currentPath() must not show a
        // doubled one.
        reg().setBaseFolder(folder + QLatin1Char('/'));
        reg().BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        QVERIFY(m_dialogs.boxes.isEmpty());
        QCOMPARE(reg().currentPath(), folder + QStringLiteral("/db101.mdb"));
        QCOMPARE(reg().BD_Count(), 10);
        reg().BD_Edit();
        reg().BD_SetField(QStringLiteral("Имя"), QStringLiteral("записано"));
        reg().BD_Update();
        // After a stored change the folder holds the one file only: nothing was written under a
        // shortened name and no journal is left.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("db101.mdb")});
    }

    // The refusal goes by the file, not the table: units was never opened, but db101.mdb is
    // already connection 1. The call neither adds an entry nor switches to the existing one, so
    // connection 2 stays current with its ten rows.
    void openSameFileTwice()
    {
        openThree();
        m_dialogs.clear();
        reg().BD_Select(QStringLiteral("2"));
        reg().BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("units"));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("К этой базе уже подключены")});
        QCOMPARE(m_dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(reg().connectionCount(), 3);
        QCOMPARE(reg().currentIndex(), 2); // nothing changed
        QCOMPARE(reg().BD_Count(), 10);
    }

    void openDamagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray jet(2048, '\0');
        // The text is 15 bytes long and replaces as many zero bytes, so the size stays 2048.
        jet.replace(4, 15, "Standard Jet DB");
        QTest::newRow("jet file") << jet;
        QTest::newRow("text") << QByteArray("Это не база данных, а просто текст.\n").repeated(40);
        // The length is given because the header's sixteenth byte is a zero, at which a plain C
        // string would end. The header is thus right and only what follows it is nonsense, so the
        // fault is met later than in the other two rows.
        QByteArray sqliteHeaderOnly("SQLite format 3\0", 16);
        sqliteHeaderOnly += QByteArray(200, 'x');
        QTest::newRow("broken sqlite") << sqliteHeaderOnly;
    }

    // Unlike an absent file, a file that is no usable database makes BD_Open throw. Nothing is
    // registered, no box is shown, and the file keeps its size, so opening must not try to set it
    // up as a new database.
    void openDamagedFile()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path(QStringLiteral("db101.mdb")), bytes);
        try {
            reg().BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
            QFAIL("a damaged file opened");
        } catch (const EngineError &e) {
            // Either wording will do, as the three kinds of damage need not be noticed at the same
            // point.
            QVERIFY2(e.description().contains(QStringLiteral("not a database")) ||
                         e.description().contains(QStringLiteral("malformed")),
                     qPrintable(e.description()));
            QVERIFY(e.number() != 0);
        }
        QCOMPARE(reg().connectionCount(), 0);
        QVERIFY(m_dialogs.boxes.isEmpty());
        QCOMPARE(QFile(path(QStringLiteral("db101.mdb"))).size(), qint64(bytes.size())); // left as it was
    }

    // The file itself opens here and only its record source fails. The entry must therefore not be
    // kept when the first result can't be opened; if it were, the second BD_Open would answer that
    // the file is already connected.
    void openMissingTableThrows()
    {
        createDb(path(QStringLiteral("db101.mdb")), QString::fromUtf8(kGoods));
        try {
            reg().BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("dt104"));
            QFAIL("missing table opened");
        } catch (const EngineError &e) {
            QCOMPARE(e.description(), QStringLiteral("no such table: dt104"));
        }
        QCOMPARE(reg().connectionCount(), 0);
        // nothing registered: the same file opens afterwards
        reg().BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        QCOMPARE(reg().connectionCount(), 1);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // An empty table is a successful opening: the connection has a result, but no record, which
    // shows as position -1 and count 0.
    void openEmptyTable()
    {
        createDb(path(QStringLiteral("db101.mdb")), QString::fromUtf8(kGoods));
        reg().BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("empty"));
        QCOMPARE(reg().lastPosition(), -1);
        QCOMPARE(reg().BD_Count(), 0);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // --- queries -----------------------------------------------------------------------------------------------

    void emptyQueryResult_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("empty table") << QStringLiteral("empty") << QVariantList{};
        QTest::newRow("no row matches") << QStringLiteral("SELECT * FROM goods WHERE Kol > ?") << QVariantList{100};
        // Kol runs from 1 to 10, so 0 matches nothing. This covers the empty case for a join,
        // which is read as a read-only snapshot and not as the rows of one table.
        QTest::newRow("join, no row") << QStringLiteral("SELECT g.Имя, u.Pref FROM goods g, units u WHERE g.Kol = ?")
                                      << QVariantList{0};
    }

    // A result without rows is at both ends at once. The query is no failure and shows no message,
    // but reading a field throws because there is no current record.
    void emptyQueryResult()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, params);
        openThree();
        m_dialogs.clear();
        reg().BD_Query(source, params);
        QCOMPARE(reg().lastPosition(), -1);
        QCOMPARE(reg().BD_Count(), 0);
        QVERIFY(reg().BD_EOF());
        QVERIFY(reg().BD_BOF());
        QVERIFY(m_dialogs.boxes.isEmpty());
        expectEngineError([&] { reg().BD_Field(QStringLiteral("Имя")); }, data::kNoCurrentRecord);
    }

    // A failed query must not touch the open result. The first query gives four rows and one move
    // leads to ID 2 at zero-based position 1; after the syntax error the position, the count and
    // the record are all as they were.
    void syntaxErrorKeepsPreviousResult()
    {
        openThree();
        reg().BD_Query(QStringLiteral("SELECT * FROM goods WHERE Kol <= ?"), {4});
        reg().BD_MoveNext();
        m_dialogs.clear();
        reg().BD_Query(QStringLiteral("SELEC * FRM goods"));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("near \"SELEC\": syntax error")});
        QCOMPARE(m_dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(reg().lastPosition(), 1);
        QCOMPARE(reg().BD_Count(), 4);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 2);
    }

    // SQLite by default takes a double-quoted name that matches no column for a text value, so a
    // misspelt column would quietly give its own name in every row. These rows require an error
    // instead, in the select list as well as in a condition.
    void quotedUnknownColumnIsAnError_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::newRow("select list") << QStringLiteral("SELECT \"Nope\" FROM goods")
                                     << QStringLiteral("no such column: Nope");
        QTest::newRow("where") << QStringLiteral("SELECT * FROM goods WHERE \"Имя\" = \"Продукт 1\"")
                               << QStringLiteral("no such column: Продукт 1");
        QTest::newRow("quoteName of a misspelt column")
            << QStringLiteral("SELECT ") + data::quoteName(QStringLiteral("Цена")) + QStringLiteral(" FROM goods")
            << QStringLiteral("no such column: Цена");
    }

    // The same fault is reported in two ways: BD_Query shows a message box, BD_Execute throws. The
    // text is the same in both.
    void quotedUnknownColumnIsAnError()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        openThree();
        m_dialogs.clear();
        reg().BD_Query(sql);
        QCOMPARE(m_dialogs.texts(), QStringList{text});
        try {
            reg().BD_Execute(sql);
            QFAIL("accepted");
        } catch (const EngineError &e) {
            QCOMPARE(e.description(), text);
        }
    }

    // The name is wrapped in double quotes and each quote inside it is doubled, so a"b becomes
    // "a""b". An empty name is refused with an engine error whose number is 0.
    void quoteNameQuotesInnerQuotes()
    {
        QCOMPARE(data::quoteName(QStringLiteral("dt010")), QStringLiteral("\"dt010\""));
        QCOMPARE(data::quoteName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
        expectEngineError([] { data::quoteName(QString()); }, 0);
    }

    // A table name with a space and quotes must survive the whole way from quoteName through
    // BD_Open and BD_Query, with and without a condition.
    void tableNameWithQuoteAndSpaceInSettings()
    {
        createDb(path(QStringLiteral("db101.mdb")), QStringLiteral("CREATE TABLE \"Меню \"\"А\"\"\" (ID INTEGER);\n"
                                                                   "INSERT INTO \"Меню \"\"А\"\"\" VALUES (7);"));
        reg().BD_Open(QStringLiteral("db101.mdb"),
                      QStringLiteral("SELECT * FROM ") + data::quoteName(QStringLiteral("Меню \"А\"")));
        QCOMPARE(reg().BD_Field(QStringLiteral("id")).toInt(), 7);
        reg().BD_Query(QStringLiteral("SELECT * FROM ") + data::quoteName(QStringLiteral("Меню \"А\"")) +
                           QStringLiteral(" WHERE ID = ?"),
                       {7});
        QCOMPARE(reg().BD_Count(), 1);
    }

    void boundValueWithApostrophe()
    {
        openThree();
        // The text holds an apostrophe, a semicolon, a statement and a comment mark. Set as a
        // field, bound to a query and bound to a search, it must remain a plain value each time.
        const QString name = QStringLiteral("Салат «Д'Артаньян»; DROP TABLE goods; --");
        reg().BD_AddNew();
        reg().BD_SetField(QStringLiteral("Имя"), name);
        reg().BD_Update();
        reg().BD_Query(QStringLiteral("SELECT * FROM goods WHERE Имя = ?"), {name});
        QCOMPARE(reg().BD_Count(), 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("Имя")).toString(), name);
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_FindFirst(QStringLiteral("Имя = ?"), {name});
        // The file starts with ten goods, so the added row gets ID 11.
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 11);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // --- moves and positions ----------------------------------------------------------------------------------

    void moveNextPastLast()
    {
        // lastPosition() counts from 0 and BD_Position from 1, hence 9 and 10 on the last of ten
        // rows.
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_MoveLast();
        QCOMPARE(reg().lastPosition(), 9);
        QCOMPARE(reg().BD_Position(), 10);
        reg().BD_MoveNext();
        QCOMPARE(reg().lastPosition(), -1);
        QVERIFY(reg().BD_EOF());
        QCOMPARE(reg().BD_Position(), 0);
        // The count is 0 although the result still has ten rows: with the last position at -1,
        // BD_Count answers 0. Callers must therefore take the count before they walk off the end.
        QCOMPARE(reg().BD_Count(), 0);
        // The first step past the last row is allowed, a second one throws. BD_MovePrevious then
        // leads back to the last row.
        expectEngineError([&] { reg().BD_MoveNext(); }, data::kNoCurrentRecord);
        expectEngineError([&] { reg().BD_Field(QStringLiteral("Имя")); }, data::kNoCurrentRecord);
        reg().BD_MovePrevious();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 10);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // The mirror of moving past the end: one step before the first row is allowed and leaves no
    // current record, the next one throws, and BD_MoveNext returns to the first row.
    void movePreviousBeforeFirst()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_MovePrevious();
        QVERIFY(reg().BD_BOF());
        QCOMPARE(reg().lastPosition(), -1);
        expectEngineError([&] { reg().BD_Field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        expectEngineError([&] { reg().BD_MovePrevious(); }, data::kNoCurrentRecord);
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 1);
    }

    // On an empty result the two jumps differ: BD_MoveFirst does nothing and says nothing, while
    // BD_MoveLast throws.
    void moveFirstOnEmptyIsQuiet()
    {
        openThree();
        reg().BD_Query(QStringLiteral("empty"));
        reg().BD_MoveFirst();
        QCOMPARE(reg().lastPosition(), -1);
        expectEngineError([&] { reg().BD_MoveLast(); }, data::kNoCurrentRecord);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // The last position belongs to the registry and not to a connection. The walk on connection 1
    // leaves -1, and after the switch connection 2 answers 0 though its ten rows are untouched.
    // Only a new query there sets the position again and brings the right count, 2 for units.
    void selectAfterWalkPastEnd()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(walkNames().size(), 10);
        QCOMPARE(reg().lastPosition(), -1);
        reg().BD_Select(QStringLiteral("2"));
        QCOMPARE(reg().BD_Count(), 0);
        reg().BD_Query(QStringLiteral("units"));
        QCOMPARE(reg().BD_Count(), 2);
    }

    // The units result of connection 2 has two rows, so a count of 10 can only come from the
    // result that connection 1 kept open during the switch.
    void countAfterSelectAnswersFromLastPosition()
    {
        openThree();
        reg().BD_Select(QStringLiteral("2"));
        reg().BD_Query(QStringLiteral("units"));
        reg().BD_Select(QStringLiteral("1"));
        QCOMPARE(reg().BD_Count(), 10); // connection 1's result; last position left by connection 2
        QCOMPARE(reg().lastPosition(), 0);
    }

    // Mode 1 goes to the given position counted from 1. Any other mode tried here moves by
    // position - 1 from the current record: from 3 with 5 that is four steps on, to 7; from 6 with
    // -2 it is three steps back, to 3; and 1 means no move at all.
    void goTo_data()
    {
        QTest::addColumn<int>("start"); // 1-based position reached first with mode 1, 0 = right after the query
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("id"); // 0: past the end
        QTest::newRow("mode 0 right after query") << 0 << 5 << 0 << 5;
        QTest::newRow("mode 1 right after query") << 0 << 5 << 1 << 5;
        QTest::newRow("mode 1 from elsewhere") << 8 << 5 << 1 << 5;
        QTest::newRow("mode 0 moves from current") << 3 << 5 << 0 << 7;
        QTest::newRow("mode 0 position 1 stays") << 4 << 1 << 0 << 4;
        QTest::newRow("mode 2 behaves as 0") << 2 << 3 << 2 << 4;
        // From 3, nineteen steps lead beyond the ten rows. The relative mode then ends past the
        // last row without an error.
        QTest::newRow("mode 0 beyond the end") << 3 << 20 << 0 << 0;
        QTest::newRow("mode 0 backwards") << 6 << -2 << 0 << 3;
    }

    void goTo()
    {
        QFETCH(int, start);
        QFETCH(int, position);
        QFETCH(int, mode);
        QFETCH(int, id);
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        if (start > 0)
            reg().BD_GoTo(start, 1);
        reg().BD_GoTo(position, mode);
        // Checked before BD_Position is called, because that call would bring the last position up
        // to date.
        QCOMPARE(reg().lastPosition(), 0); // BD_GoTo leaves it
        if (id == 0) {
            QVERIFY(reg().BD_EOF());
        } else {
            QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), id);
            // In goods the ID of a row equals its position, so one expected figure serves for both
            // checks.
            QCOMPARE(reg().BD_Position(), id);
        }
    }

    // The absolute mode accepts 1 to 10 here. 0 and 11 throw, unlike a relative move beyond the
    // end, and the current record stays on the first row.
    void goToOutOfRange()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        expectEngineError([&] { reg().BD_GoTo(11, 1); }, data::kInvalidArgument);
        expectEngineError([&] { reg().BD_GoTo(0, 1); }, data::kInvalidArgument);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 1);
    }

    // BD_GoTo moves the record but not the last position; BD_Position and BD_Count are what bring
    // it up to date. After a jump to 7 it is still 0, then 6 once BD_Position was asked, and after
    // a jump to 3 BD_Count makes it 2.
    void positionUpdatesLastPosition()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_GoTo(7, 1);
        QCOMPARE(reg().lastPosition(), 0);
        QCOMPARE(reg().BD_Position(), 7);
        QCOMPARE(reg().lastPosition(), 6);
        reg().BD_GoTo(3, 1);
        QCOMPARE(reg().BD_Count(), 10);
        QCOMPARE(reg().lastPosition(), 2);
    }

    // --- connections that do not exist -----------------------------------------------------------------------

    void noSuchConnection()
    {
        openThree();
        reg().BD_Select(QStringLiteral("7"));
        // Cleared after the selection, so only the messages of the calls below are counted.
        m_dialogs.clear();
        const QString text = QStringLiteral("Нет такого подключения к базе");
        QVERIFY(!reg().BD_Query(QStringLiteral("goods")));
        QCOMPARE(m_dialogs.texts(), QStringList{text});
        QCOMPARE(reg().BD_Count(), 0);
        // The answer without a connection is -1, distinct from the 0 given when a result has no
        // current record.
        QCOMPARE(reg().BD_Position(), -1);
        QCOMPARE(reg().flExist(QStringLiteral("ID")), false);
        QVERIFY(!reg().BD_Field(QStringLiteral("ID")).isValid());
        reg().BD_MoveFirst();
        // One message for each of the six calls: query, count, position, field test, field read
        // and move. None of them throws; they return neutral values.
        QCOMPARE(m_dialogs.texts(), QStringList(6, text));
        QCOMPARE(reg().currentIndex(), 0);
    }

    // flExist compares names exactly, in Latin and Cyrillic alike, whereas BD_Field ignores case.
    // A name can therefore be readable through BD_Field and still be reported as absent here. The
    // last row shows that an alias counts as a field name.
    void flExistCaseSensitive_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("exists");
        QTest::newRow("has it") << QStringLiteral("goods") << QStringLiteral("Code_Dish") << true;
        QTest::newRow("other case") << QStringLiteral("goods") << QStringLiteral("code_dish") << false;
        QTest::newRow("cyrillic other case") << QStringLiteral("goods") << QStringLiteral("имя") << false;
        QTest::newRow("cyrillic") << QStringLiteral("goods") << QStringLiteral("Имя") << true;
        QTest::newRow("without it") << QStringLiteral("Menu") << QStringLiteral("Code_Dish") << false;
        QTest::newRow("snapshot") << QStringLiteral("SELECT DISTINCT Kol AS Code_Dish FROM goods")
                                  << QStringLiteral("Code_Dish") << true;
    }

    void flExistCaseSensitive()
    {
        QFETCH(QString, source);
        QFETCH(QString, field);
        QFETCH(bool, exists);
        openThree();
        reg().BD_Query(source);
        QCOMPARE(reg().flExist(field), exists);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void flExistOnFreeEntry()
    {
        // After BD_Init the table holds one free entry, which the empty current connection names.
        QCOMPARE(reg().flExist(QStringLiteral("ID")), false);
        QCOMPARE(m_dialogs.boxes.size(), 1);
        // The parts of this text are divided by bare carriage returns, and both title and icon
        // differ from those of the other registry messages.
        QCOMPARE(m_dialogs.last().text,
                 QStringLiteral("Ошибочная ссылка на базу!\rРабота_с_ДБ_новая\rflExist\rКод: 0"));
        QCOMPARE(m_dialogs.last().title, QStringLiteral("Норвена"));
        QCOMPARE(m_dialogs.last().icon, platform::Icon::Critical);
    }

    // --- fields ------------------------------------------------------------------------------------------------

    void fieldNamesIgnoreCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("as declared") << QStringLiteral("Имя2") << QVariant(QStringLiteral("Второе имя"));
        QTest::newRow("cyrillic lower") << QStringLiteral("имя2") << QVariant(QStringLiteral("Второе имя"));
        QTest::newRow("cyrillic upper") << QStringLiteral("ИМЯ") << QVariant(QStringLiteral("Продукт 2"));
        QTest::newRow("latin upper") << QStringLiteral("PRICE") << QVariant(3.0);
        QTest::newRow("integer") << QStringLiteral("kol") << QVariant(qlonglong(2));
    }

    void fieldNamesIgnoreCase()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        openThree();
        // Row 2 is the only one with Имя2 filled, and its price is 2 * 1.5 = 3.
        reg().BD_Query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {2});
        const QVariant v = reg().BD_Field(name);
        QCOMPARE(v, value);
        // The type is compared separately because Qt can find variants equal when they hold the
        // same number in different types.
        QCOMPARE(v.typeId(), value.typeId());
    }

    void unknownFieldIsAnError()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        expectEngineError([&] { reg().BD_Field(QStringLiteral("Цена")); }, data::kItemNotFound);
    }

    // Integers arrive as 64-bit values, DOUBLE as double and text as QString. A null must be an
    // invalid QVariant, not merely a null of some type, as callers test isValid(). The field names
    // come in the order of the table's declaration.
    void valuesKeepTheirTypes()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).typeId(), int(QMetaType::LongLong));
        QCOMPARE(reg().BD_Field(QStringLiteral("Price")).typeId(), int(QMetaType::Double));
        QCOMPARE(reg().BD_Field(QStringLiteral("Price")).toDouble(), 1.5);
        QCOMPARE(reg().BD_Field(QStringLiteral("Имя")).typeId(), int(QMetaType::QString));
        const QVariant null = reg().BD_Field(QStringLiteral("Имя2"));
        QVERIFY(null.isNull());
        QVERIFY(!null.isValid());
        QCOMPARE(reg().fieldNames(), (QStringList{"ID", "Имя", "Имя2", "Price", "Kol", "l72", "Date", "Code_Dish"}));
    }

    // --- record changes ---------------------------------------------------------------------------------------

    void addNewKeepsPreviousCurrent()
    {
        // Adding a record has three stages: BD_AddNew starts an empty one, BD_SetField fills it,
        // and BD_Update stores it. While it is being filled BD_Field reads the new record;
        // afterwards the record that was current before, here ID 3, is current again.
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_GoTo(3, 1);
        reg().BD_AddNew();
        QVERIFY(!reg().BD_Field(QStringLiteral("Имя")).isValid()); // the new, empty record
        reg().BD_SetField(QStringLiteral("имя"), QStringLiteral("Морковь"));
        reg().BD_SetField(QStringLiteral("Price"), 2.25);
        // The text "7" goes into an integer column and must come back as the number 7, so the
        // value is converted to the column's type.
        reg().BD_SetField(QStringLiteral("Kol"), QStringLiteral("7"));
        reg().BD_Update();
        QCOMPARE(reg().lastPosition(), 0);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 3);
        QCOMPARE(reg().BD_Count(), 11);
        // The new row stands after the ten old ones, so it is reached by a move and not by the
        // update itself.
        reg().BD_MoveLast();
        QCOMPARE(reg().BD_Field(QStringLiteral("Имя")).toString(), QStringLiteral("Морковь"));
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 11);
        QCOMPARE(reg().BD_Field(QStringLiteral("Kol")), QVariant(qlonglong(7)));
        reg().BD_Query(QStringLiteral("SELECT * FROM goods WHERE Имя = ?"), {QStringLiteral("Морковь")});
        QCOMPARE(reg().BD_Count(), 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("Price")).toDouble(), 2.25);
    }

    // There was no current record before the add, so there is none after it, even though the
    // result now has a row. BD_MoveFirst is needed to reach it and to give BD_Count a valid
    // position.
    void addNewOnEmptyResult()
    {
        openThree();
        reg().BD_Query(QStringLiteral("empty"));
        reg().BD_AddNew();
        reg().BD_SetField(QStringLiteral("x"), QStringLiteral("первая"));
        reg().BD_Update();
        QVERIFY(reg().BD_EOF() || reg().BD_BOF()); // still no current record, as before AddNew
        reg().BD_MoveFirst();
        QCOMPARE(reg().BD_Field(QStringLiteral("x")).toString(), QStringLiteral("первая"));
        QCOMPARE(reg().BD_Count(), 1);
    }

    void editUpdate()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_GoTo(4, 1);
        reg().BD_Edit();
        // A decimal comma is accepted in text meant for a number: "12,5" is stored as 12.5.
        reg().BD_SetField(QStringLiteral("Price"), QStringLiteral("12,5"));
        QCOMPARE(reg().BD_Field(QStringLiteral("Price")).toDouble(), 12.5); // the edit buffer
        // An invalid QVariant stores a null.
        reg().BD_SetField(QStringLiteral("Имя2"), QVariant());
        reg().BD_SetField(QStringLiteral("Date"), QDate(2024, 5, 12));
        reg().BD_Update();
        QCOMPARE(reg().BD_Field(QStringLiteral("Price")), QVariant(12.5));
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 4);
        // The row is read again through a new query, so the values come from the table and not
        // from the result that was edited.
        reg().BD_Query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {4});
        QCOMPARE(reg().BD_Field(QStringLiteral("Price")), QVariant(12.5));
        QCOMPARE(reg().BD_Field(QStringLiteral("Date")).toDate(), QDate(2024, 5, 12));
        QVERIFY(!reg().BD_Field(QStringLiteral("Имя2")).isValid());
    }

    // An edit lives only until the next move. Going one row on and back shows the stored name
    // again, and a later BD_Update throws because no edit is open any more.
    void editWithoutUpdateIsDroppedByAMove()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_Edit();
        reg().BD_SetField(QStringLiteral("Имя"), QStringLiteral("Не сохранено"));
        reg().BD_MoveNext();
        reg().BD_MovePrevious();
        QCOMPARE(reg().BD_Field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 1"));
        expectEngineError([&] { reg().BD_Update(); }, data::kUpdateWithoutEdit);
    }

    // Each row gives one reason for BD_SetField to throw. 70000 does not fit a SMALLINT, whose
    // largest value is 32767, and an empty text is no number, so it must not quietly become 0.
    void setFieldErrors_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("number");
        QTest::newRow("outside edit") << false << QStringLiteral("Имя") << QVariant(QStringLiteral("x"))
                                      << data::kUpdateWithoutEdit;
        QTest::newRow("unknown field") << true << QStringLiteral("Цена") << QVariant(1) << data::kItemNotFound;
        QTest::newRow("text into a number")
            << true << QStringLiteral("Price") << QVariant(QStringLiteral("дорого")) << data::kConversionError;
        QTest::newRow("empty text into a number")
            << true << QStringLiteral("Kol") << QVariant(QString()) << data::kConversionError;
        QTest::newRow("small integer overflow")
            << true << QStringLiteral("l72") << QVariant(70000) << data::kNumericOverflow;
        QTest::newRow("not a date") << true << QStringLiteral("Date") << QVariant(QStringLiteral("вчера"))
                                    << data::kConversionError;
    }

    void setFieldErrors()
    {
        QFETCH(bool, editing);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, number);
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        if (editing)
            reg().BD_Edit();
        expectEngineError([&] { reg().BD_SetField(field, value); }, number);
        // A refused value leaves the edit open, and storing it must still work, with the record
        // unchanged.
        if (editing)
            reg().BD_Update();
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(reg().BD_Field(QStringLiteral("Price")).toDouble(), 1.5); // nothing stored
    }

    // A deleted record keeps its place until the next move: it can't be read or edited, but the
    // position isn't lost. With row 3 deleted the count is 9, BD_MoveNext lands on ID 4, which now
    // has position 3, and BD_MovePrevious then gives ID 2.
    void deleteLeavesDeletedCurrent()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_GoTo(3, 1);
        reg().BD_Delete();
        expectEngineError([&] { reg().BD_Field(QStringLiteral("Имя")); }, data::kNoCurrentRecord);
        expectEngineError([&] { reg().BD_Edit(); }, data::kNoCurrentRecord);
        QCOMPARE(reg().BD_Count(), 9);
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 4);
        QCOMPARE(reg().BD_Position(), 3);
        reg().BD_MovePrevious();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 2);
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(reg().BD_Count(), 9);
    }

    // The same rule in the other directions. From deleted row 5 the step back gives 4, and from
    // the deleted last row the step on reaches the end. Two of ten rows are gone, so 8 are counted
    // after BD_MoveFirst.
    void deleteThenMovePreviousAndFirst()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_GoTo(5, 1);
        reg().BD_Delete();
        reg().BD_MovePrevious();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 4);
        reg().BD_MoveLast();
        reg().BD_Delete();
        reg().BD_MoveNext();
        QVERIFY(reg().BD_EOF());
        reg().BD_MoveFirst();
        QCOMPARE(reg().BD_Count(), 8);
    }

    void deleteAll_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("left");
        QTest::newRow("whole table") << QStringLiteral("goods") << 0;
        // Kol above 6 holds for 7, 8, 9 and 10, so six rows stay in the table.
        QTest::newRow("some rows, reversed")
            << QStringLiteral("SELECT * FROM goods WHERE Kol > 6 ORDER BY Kol DESC") << 6;
    }

    void deleteAll()
    {
        QFETCH(QString, source);
        QFETCH(int, left);
        openThree();
        reg().BD_Query(source);
        const int n = reg().BD_Count();
        // Delete and then move on, once per counted row. This works because the move after a
        // deletion goes to the very next row; if the deletion itself moved on, every second row
        // would be skipped.
        for (int i = 0; i < n; ++i) {
            reg().BD_Delete();
            reg().BD_MoveNext();
        }
        QVERIFY(reg().BD_EOF());
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(reg().BD_Count(), left);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void snapshotIsReadOnly_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("first");
        // The row g.Kol <= 3 meets one unit only, so three rows come out.
        QTest::newRow("comma join") << QStringLiteral("SELECT g.Имя, u.Pref FROM goods g, units u WHERE u.ID = 2 "
                                                      "AND g.Kol <= 3 ORDER BY g.ID")
                                    << 3 << QStringLiteral("pref") << QVariant(QStringLiteral("г"));
        // Kol equals a unit's ID for 1 and 2 only, hence two rows.
        QTest::newRow("join") << QStringLiteral("SELECT * FROM goods JOIN units ON units.ID = goods.Kol") << 2
                              << QStringLiteral("Koef") << QVariant(1.0);
        // Kol / 4 is an integer division: 1 to 3 give 0, 4 to 7 give 1 and 8 to 10 give 2, so
        // three distinct values.
        QTest::newRow("distinct") << QStringLiteral("SELECT DISTINCT Kol / 4 AS q FROM goods ORDER BY 1") << 3
                                  << QStringLiteral("Q") << QVariant(qlonglong(0));
        QTest::newRow("aggregate") << QStringLiteral("SELECT Max(Price) AS m FROM goods") << 1 << QStringLiteral("m")
                                   << QVariant(15.0);
        // Of the values 1 to 10 five are even and five odd, so both groups count 5.
        QTest::newRow("group") << QStringLiteral("SELECT Kol % 2 AS odd, count(*) AS n FROM goods GROUP BY 1") << 2
                               << QStringLiteral("n") << QVariant(qlonglong(5));
        // The subselect gives 2 to 10, which leaves only unit 1.
        QTest::newRow("not in subselect")
            << QStringLiteral("SELECT * FROM units WHERE ID NOT IN (SELECT Kol FROM goods WHERE Kol > 1)") << 1
            << QStringLiteral("Pref") << QVariant(QStringLiteral("кг"));
    }

    // A result that is not the rows of one table can be read and walked like any other, but edit,
    // add and delete throw the read-only error, each at its first call and not only when storing.
    void snapshotIsReadOnly()
    {
        QFETCH(QString, sql);
        QFETCH(int, count);
        QFETCH(QString, field);
        QFETCH(QVariant, first);
        openThree();
        reg().BD_Query(sql);
        QVERIFY2(m_dialogs.boxes.isEmpty(), qPrintable(m_dialogs.texts().join(QLatin1Char('\n'))));
        QCOMPARE(reg().BD_Count(), count);
        QCOMPARE(reg().BD_Field(field), first);
        // The outer query of this row reads a single table, so the read-only checks don't apply to
        // it.
        if (!sql.contains(QLatin1String("NOT IN"))) {
            expectEngineError([&] { reg().BD_Edit(); }, data::kReadOnly);
            expectEngineError([&] { reg().BD_AddNew(); }, data::kReadOnly);
            expectEngineError([&] { reg().BD_Delete(); }, data::kReadOnly);
        }
        reg().BD_MoveLast();
        QCOMPARE(reg().BD_Position(), count);
    }

    void findFirst_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("id"); // 0: not found
        QTest::newRow("number") << QStringLiteral("goods") << QStringLiteral("Kol > ?") << QVariantList{5} << 6;
        QTest::newRow("text literal") << QStringLiteral("goods") << QStringLiteral("Имя = 'Продукт 3'")
                                      << QVariantList{} << 3;
        // The underscore stands for exactly one character, so "Продукт 10" matches and "Продукт 1"
        // does not.
        QTest::newRow("like") << QStringLiteral("goods") << QStringLiteral("Имя LIKE ?")
                              << QVariantList{QStringLiteral("%т 1_")} << 10;
        // The first match goes by the result's order. With Kol falling from 10, the first value
        // below 5 is 4 and not 1.
        QTest::newRow("in query order") << QStringLiteral("SELECT * FROM goods ORDER BY Kol DESC")
                                        << QStringLiteral("Kol < ?") << QVariantList{5} << 4;
        // The criterion may use an alias from the select list.
        QTest::newRow("field list") << QStringLiteral("SELECT ID, Kol AS k FROM goods") << QStringLiteral("k = 8")
                                    << QVariantList{} << 8;
        // Kol 7 exists in the table but not in this result, so it must not be found.
        QTest::newRow("outside the result")
            << QStringLiteral("SELECT * FROM goods WHERE Kol < 5") << QStringLiteral("Kol = 7") << QVariantList{} << 0;
        QTest::newRow("not found") << QStringLiteral("goods") << QStringLiteral("Kol = ?") << QVariantList{42} << 0;
        QTest::newRow("snapshot") << QStringLiteral("SELECT DISTINCT ID, Kol FROM goods ORDER BY ID DESC")
                                  << QStringLiteral("Kol <= ?") << QVariantList{2} << 2;
    }

    void findFirst()
    {
        QFETCH(QString, source);
        QFETCH(QString, criterion);
        QFETCH(QVariantList, params);
        QFETCH(int, id);
        openThree();
        reg().BD_Query(source);
        // The search starts from the last row to show that it looks from the first record and not
        // from the current one: Kol > 5 must still give 6.
        reg().BD_MoveLast();
        const int last = reg().lastPosition();
        reg().BD_FindFirst(criterion, params);
        QCOMPARE(reg().lastPosition(), last); // BD_FindFirst leaves it
        if (id) {
            QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), id);
        } else {
            // not found: no current record
            expectEngineError([&] { reg().BD_Field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        }
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // A criterion that can't be run throws and leaves the current record where it was, at ID 4.
    // That differs from a search that runs but finds nothing, after which there is no current
    // record.
    void findFirstBadCriterion()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_GoTo(4, 1);
        expectEngineError([&] { reg().BD_FindFirst(QStringLiteral("\"Нет\" = 1")); }, 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 4);
    }

    void orderedDynasetIsWritable()
    {
        openThree();
        // Alias, condition and order together still leave the rows of one table, so the result can
        // be edited. Kol from 2 to 4 gives three rows, the name "Продукт 4" first.
        reg().BD_Query(QStringLiteral("SELECT Имя AS N, Price FROM goods WHERE Kol BETWEEN ? AND ? ORDER BY N DESC"),
                       {2, 4});
        QCOMPARE(reg().BD_Count(), 3);
        QCOMPARE(reg().BD_Field(QStringLiteral("n")).toString(), QStringLiteral("Продукт 4"));
        reg().BD_Edit();
        reg().BD_SetField(QStringLiteral("Price"), 99);
        reg().BD_Update();
        QCOMPARE(reg().BD_Field(QStringLiteral("price")).toDouble(), 99.0);
        // The walk must go on in the same order after the update.
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("N")).toString(), QStringLiteral("Продукт 3"));
        reg().BD_Query(QStringLiteral("SELECT Price FROM goods WHERE ID = 4"));
        QCOMPARE(reg().BD_Field(QStringLiteral("Price")).toDouble(), 99.0);
    }

    void largeResultReadsEveryRow_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("stored order") << QString();
        QTest::newRow("reversed") << QStringLiteral(" ORDER BY ID DESC");
        // 7919 and 1000 have no common divisor, so the IDs 1 to 1000 give 1000 different keys and
        // the order is fully determined.
        QTest::newRow("scattered") << QStringLiteral(" ORDER BY (ID * 7919) % 1000");
    }

    void largeResultReadsEveryRow()
    {
        QFETCH(QString, order);
        createDb(path(QStringLiteral("big.db")),
                 QStringLiteral("CREATE TABLE big (ID INTEGER PRIMARY KEY, a TEXT, b DOUBLE);\n"
                                "INSERT INTO big WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                "WHERE n < 1000) SELECT n, 'r' || n, n / 4.0 FROM c;\n"
                                "DELETE FROM big WHERE ID % 97 = 0;"));
        reg().BD_Open(QStringLiteral("big.db"), QStringLiteral("SELECT * FROM big") + order);
        const int n = reg().BD_Count();
        // Ten multiples of 97 lie between 1 and 1000, from 97 to 970, and they were deleted.
        QCOMPARE(n, 990);
        QList<int> ids;
        for (int i = 0; i < n; ++i) {
            const int id = reg().BD_Field(QStringLiteral("ID")).toInt();
            QCOMPARE(reg().BD_Field(QStringLiteral("a")).toString(), QStringLiteral("r%1").arg(id));
            QCOMPARE(reg().BD_Field(QStringLiteral("b")).toDouble(), id / 4.0);
            ids << id;
            reg().BD_MoveNext();
        }
        // With 990 reads and 990 different IDs, no row was given twice or left out where one page
        // follows another.
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 990);
        // jumps back and forth, and an edit in the middle of a cached page
        reg().BD_GoTo(500, 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), ids[499]);
        reg().BD_Edit();
        reg().BD_SetField(QStringLiteral("a"), QStringLiteral("изменено"));
        reg().BD_Update();
        reg().BD_GoTo(3, 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), ids[2]);
        // The jump to row 3 and back means the text may be read anew; either way it must be the
        // changed one.
        reg().BD_GoTo(500, 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("a")).toString(), QStringLiteral("изменено"));
        reg().BD_GoTo(990, 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), ids[989]);
    }

    // A result of more rows than one page, with rows 97, 194, ... missing: 990 rows of ID 1..1000.
    void openBig(const QString &source, const QVariantList &params = {})
    {
        createDb(path(QStringLiteral("big.db")),
                 QStringLiteral("CREATE TABLE big (ID INTEGER PRIMARY KEY, a TEXT, b DOUBLE);\n"
                                "INSERT INTO big WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                "WHERE n < 1000) SELECT n, 'r' || n, n / 4.0 FROM c;\n"
                                "DELETE FROM big WHERE ID % 97 = 0;"));
        // The file is opened on the whole table first, because only BD_Query is given bound values
        // here.
        reg().BD_Open(QStringLiteral("big.db"), QStringLiteral("big"));
        if (source != QLatin1String("big"))
            QVERIFY(reg().BD_Query(source, params));
    }

    QList<int> walkIds()
    {
        QList<int> ids;
        reg().BD_MoveFirst();
        reg().forEachRecord([&] { ids << reg().BD_Field(QStringLiteral("ID")).toInt(); });
        return ids;
    }

    void addNewToALargeResult_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("before"); // rows of the result before the add
        QTest::addColumn<int>("firstId");
        QTest::newRow("whole table") << QStringLiteral("big") << 990 << 1;
        // b is ID / 4, so b > 10 starts at ID 41. Of the 960 IDs from there to 1000, ten are
        // missing, which leaves 950.
        QTest::newRow("where the new row does not meet")
            << QStringLiteral("SELECT * FROM big WHERE b > 10") << 950 << 41;
        QTest::newRow("ordered") << QStringLiteral("SELECT * FROM big ORDER BY ID DESC") << 990 << 1000;
    }

    // Rows added to a result are counted at once and stand after its rows, the current record stays,
    // whether the result has been walked or not.
    void addNewToALargeResult()
    {
        QFETCH(QString, source);
        QFETCH(int, before);
        QFETCH(int, firstId);
        openBig(source);
        QCOMPARE(reg().BD_Count(), before);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), firstId);
        for (const QString &name : {QStringLiteral("первая"), QStringLiteral("вторая")}) {
            reg().BD_AddNew();
            reg().BD_SetField(QStringLiteral("a"), name);
            // 1.5 does not meet the condition b > 10 of the second data row. The added record must
            // be part of that result all the same until the query is run again.
            reg().BD_SetField(QStringLiteral("b"), 1.5);
            reg().BD_Update();
            QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), firstId);
        }
        QCOMPARE(reg().BD_Count(), before + 2);
        const QList<int> ids = walkIds();
        QCOMPARE(ids.size(), before + 2);
        QCOMPARE(ids.at(0), firstId);
        // 1000 is the highest ID left in the table, so SQLite gives the new rows 1001 and 1002.
        // They stand at the end even in the result ordered by falling ID.
        QCOMPARE(ids.mid(before), (QList<int>{1001, 1002}));
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), before + 2);
        reg().BD_MoveLast();
        QCOMPARE(reg().BD_Field(QStringLiteral("a")).toString(), QStringLiteral("вторая"));
        reg().BD_GoTo(before + 1, 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("a")).toString(), QStringLiteral("первая"));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // An add halfway through a walk must neither break it off nor move it. The record reached
    // before stays current, the rest follows in order, and the new row comes last, so 991
    // different IDs are read in all.
    void addNewInTheMiddleOfAWalk()
    {
        openBig(QStringLiteral("big"));
        QList<int> ids;
        for (int i = 0; i < 300; ++i) {
            ids << reg().BD_Field(QStringLiteral("ID")).toInt();
            reg().BD_MoveNext();
        }
        reg().BD_AddNew();
        reg().BD_SetField(QStringLiteral("a"), QStringLiteral("новая"));
        reg().BD_Update();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 304); // 97, 194 and 291 are missing
        QCOMPARE(reg().BD_Count(), 991);
        while (!reg().BD_EOF()) {
            ids << reg().BD_Field(QStringLiteral("ID")).toInt();
            reg().BD_MoveNext();
        }
        QCOMPARE(ids.size(), 991);
        QCOMPARE(ids.last(), 1001);
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 991);
    }

    void findFirstInALargeResult_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("sourceParams");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("id");       // 0: not found
        QTest::addColumn<int>("position"); // BD_Position of the found record
        QTest::addColumn<int>("nextId");
        const QVariantList none;
        const QString whole = QStringLiteral("big");
        const QString above = QStringLiteral("SELECT * FROM big WHERE b > ?");
        // The position is the ID less the missing rows before it: seven multiples of 97 lie below
        // 700, so 700 - 7 = 693.
        QTest::newRow("whole table") << whole << none << QStringLiteral("ID = ?") << QVariantList{700} << 700 << 693
                                     << 701;
        QTest::newRow("first of several")
            << whole << none << QStringLiteral("b > ? AND a LIKE '%5'") << QVariantList{100} << 405 << 401 << 406;
        QTest::newRow("in the first page") << whole << none << QStringLiteral("ID = 3") << none << 3 << 3 << 4;
        // The condition drops the first 40 IDs and nine are missing up to 900, so the position is
        // 900 - 40 - 9 = 851.
        QTest::newRow("where and criterion")
            << above << QVariantList{10} << QStringLiteral("ID >= ?") << QVariantList{900} << 900 << 851 << 901;
        // From 1000 down to 499 there are 502 IDs, five of them missing, which makes position 497.
        QTest::newRow("ordered") << QStringLiteral("SELECT * FROM big ORDER BY ID DESC") << none
                                 << QStringLiteral("ID < ?") << QVariantList{500} << 499 << 497 << 498;
        // 194 is twice 97, so it is one of the deleted rows.
        QTest::newRow("missing row") << whole << none << QStringLiteral("ID = ?") << QVariantList{194} << 0 << 0 << 0;
        QTest::newRow("outside the result")
            << above << QVariantList{10} << QStringLiteral("ID = 5") << none << 0 << 0 << 0;
    }

    // Finding a record in a result too large to hold its rows: the found record is current, at its place in
    // the result's order, and the walk goes on from there.
    void findFirstInALargeResult()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, sourceParams);
        QFETCH(QString, criterion);
        QFETCH(QVariantList, params);
        QFETCH(int, id);
        QFETCH(int, position);
        QFETCH(int, nextId);
        openBig(source, sourceParams);
        reg().BD_FindFirst(criterion, params);
        if (!id) {
            expectEngineError([&] { reg().BD_Field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
            return;
        }
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), id);
        QCOMPARE(reg().BD_Field(QStringLiteral("a")).toString(), QStringLiteral("r%1").arg(id));
        QCOMPARE(reg().BD_Position(), position);
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), nextId);
        // One step on and two back end one place before the found record, so the position is right
        // in both directions.
        reg().BD_MovePrevious();
        reg().BD_MovePrevious();
        QCOMPARE(reg().BD_Position(), position - 1);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // A row deleted by a statement, not by BD_Delete, keeps its place in the result. Position 2
    // can still be reached but has no current record, and the next step gives ID 3.
    void rowDeletedByAStatementIsNoCurrentRecord()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_Execute(QStringLiteral("DELETE FROM goods WHERE ID = ?"), {2});
        reg().BD_GoTo(2, 1);
        expectEngineError([&] { reg().BD_Field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 3);
    }

    // --- walks: rows streamed from the first record, pages elsewhere -------------------------------------------

    void editEveryRowDuringAWalk()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        const int n = reg().BD_Count();
        for (int i = 0; i < n; ++i) {
            const double price = reg().BD_Field(QStringLiteral("Price")).toDouble();
            reg().BD_Edit();
            reg().BD_SetField(QStringLiteral("Price"), price * 2);
            reg().BD_Update();
            QCOMPARE(reg().BD_Field(QStringLiteral("Price")).toDouble(), price * 2);
            reg().BD_MoveNext();
        }
        reg().BD_Query(QStringLiteral("SELECT sum(Price) AS s FROM goods"));
        QCOMPARE(reg().BD_Field(QStringLiteral("s")).toDouble(), 165.0);
    }

    void walkAgainFromTheFirstRecord()
    {
        openThree();
        reg().BD_Query(QStringLiteral("SELECT * FROM goods WHERE Kol % 2 = ?"), {0});
        const QStringList first = walkNames();
        // The first walk ended past the last row, where BD_Count gives 0. Without this move the
        // second walk would be empty.
        reg().BD_MoveFirst();
        QCOMPARE(walkNames(), first);
        QCOMPARE(first, (QStringList{"Продукт 2", "Продукт 4", "Продукт 6", "Продукт 8", "Продукт 10"}));
    }

    // A walk broken off by a deletion and then by jumps. Row 3 goes, so nine rows stay: position 9
    // is ID 10 and position 1 is still ID 1.
    void partWalkThenDeleteAndJump()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_MoveNext();
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 3);
        reg().BD_Delete();
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 4);
        QCOMPARE(reg().BD_Count(), 9);
        reg().BD_GoTo(9, 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 10);
        reg().BD_GoTo(1, 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 1);
    }

    // Statements run through BD_Execute change the table but not which rows the result has. Its
    // third place stays, without a current record, once ID 3 is deleted, and the last record is ID
    // 10, not the row inserted later.
    void statementDuringAWalkKeepsMembership()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 1);
        reg().BD_Execute(QStringLiteral("DELETE FROM goods WHERE ID = ?"), {3});
        reg().BD_Execute(QStringLiteral("INSERT INTO goods (Имя) VALUES (?)"), {QStringLiteral("позже")});
        QCOMPARE(reg().BD_Count(), 10); // the result's rows were fixed before the statements ran
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 2);
        reg().BD_MoveNext();
        expectEngineError([&] { reg().BD_Field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        reg().BD_MoveLast();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 10);
    }

    void rowsWrittenBesideTheRegistryDuringAWalk()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 1);
        {
            // The second argument keeps Qt from opening the connection if it is closed. The
            // statements run on the registry's own SQL connection, but past the registry, which
            // isn't told of them.
            QSqlQuery q(QSqlDatabase::database(reg().sqlConnectionName(1), false));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO goods (Имя) VALUES ('сбоку')")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM goods WHERE ID = 5")));
        }
        // Rows are read as they stream; the count given at the query holds at most.
        QStringList names;
        const int n = reg().BD_Count();
        QCOMPARE(n, 10);
        // Both limits are needed: the deleted row makes fewer records come than were counted, and
        // the inserted one must not make them more.
        for (int i = 0; i < n && !reg().BD_EOF(); ++i) {
            names << reg().BD_Field(QStringLiteral("Имя")).toString();
            reg().BD_MoveNext();
        }
        QVERIFY(!names.contains(QStringLiteral("Продукт 5")));
        QVERIFY(names.size() <= 10);
        QCOMPARE(names.first(), QStringLiteral("Продукт 1"));
        QVERIFY(reg().BD_EOF());
    }

    void transactionAndSchemaChangeDuringAWalk()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 1);
        {
            // Never committed, so the end of the block rolls the update back. That is why Kol of
            // the second row is 2 below and not 0.
            data::Transaction t(reg(), 1);
            reg().BD_Execute(QStringLiteral("UPDATE goods SET Kol = 0"));
        }
        // The column is added to another table while the goods result is still in use, and that
        // walk must carry on.
        reg().BD_AlterField(QStringLiteral("Code_Dish"), QStringLiteral("Menu"), 10, true);
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("Kol")).toInt(), 2);
        reg().BD_Query(QStringLiteral("Menu"));
        QVERIFY(reg().flExist(QStringLiteral("Code_Dish")));
    }

    // SQLite gives no row identity for a view or a table made WITHOUT ROWID, so there is nothing
    // to write a changed record back by. All three sources hold the prices 1.5, 3.0 and 4.5, which
    // lets one test check them.
    void viewsAndTablesWithoutRowIdentitiesAreReadOnly_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("source");
        QTest::newRow("view") << QStringLiteral("CREATE VIEW cheap AS SELECT * FROM goods WHERE Price < 5;")
                              << QStringLiteral("cheap");
        QTest::newRow("view in sql") << QStringLiteral("CREATE VIEW cheap AS SELECT * FROM goods WHERE Price < 5;")
                                     << QStringLiteral("SELECT * FROM cheap ORDER BY ID");
        QTest::newRow("without rowid") << QStringLiteral("CREATE TABLE cheap (ID INTEGER PRIMARY KEY, Price DOUBLE) "
                                                         "WITHOUT ROWID;\nINSERT INTO cheap VALUES (1, 1.5), "
                                                         "(2, 3.0), (3, 4.5);")
                                       << QStringLiteral("cheap");
    }

    void viewsAndTablesWithoutRowIdentitiesAreReadOnly()
    {
        QFETCH(QString, script);
        QFETCH(QString, source);
        openThree();
        // Run after openThree, so the view or table is new to a connection that is already open.
        data::runSqlScript(reg().sqlConnectionName(1), script);
        reg().BD_Query(source);
        QVERIFY2(m_dialogs.boxes.isEmpty(), qPrintable(m_dialogs.texts().join(QLatin1Char('\n'))));
        QCOMPARE(reg().BD_Count(), 3);
        reg().BD_MoveLast();
        QCOMPARE(reg().BD_Field(QStringLiteral("Price")).toDouble(), 4.5);
        expectEngineError([&] { reg().BD_Edit(); }, data::kReadOnly);
    }

    // Random moves, reads and changes against a plain list of the rows the result should show.
    void randomWalkAgreesWithAModel_data()
    {
        QTest::addColumn<QString>("source");
        // The seed is fixed for each row, so a failing sequence of moves comes again on the next
        // run.
        QTest::addColumn<quint32>("seed");
        QTest::newRow("stored order 1") << QStringLiteral("big") << 1u;
        QTest::newRow("stored order 2") << QStringLiteral("big") << 2u;
        QTest::newRow("stored order, where") << QStringLiteral("SELECT * FROM big WHERE ID > 0") << 3u;
        QTest::newRow("ordered") << QStringLiteral("SELECT * FROM big ORDER BY ID DESC") << 4u;
        // 601 is prime and the IDs stop at 600, so all first keys differ and the order is clear.
        QTest::newRow("scattered") << QStringLiteral("SELECT * FROM big ORDER BY (ID * 7919) % 601") << 5u;
    }

    void randomWalkAgreesWithAModel()
    {
        QFETCH(QString, source);
        QFETCH(quint32, seed);
        createDb(path(QStringLiteral("big.db")),
                 QStringLiteral("CREATE TABLE big (ID INTEGER PRIMARY KEY, a TEXT);\n"
                                "INSERT INTO big WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                "WHERE n < 600) SELECT n, 'r' || n FROM c;"));
        reg().BD_Open(QStringLiteral("big.db"), source);

        // The model: the texts in result order, the position (-1 before the first, size past the last)
        // and whether the current record was deleted.
        QStringList rows;
        {
            QSqlQuery q(QSqlDatabase::database(reg().sqlConnectionName(1), false));
            // The model takes the ORDER BY of the source, or the stored order by ID when there is
            // none. The condition ID > 0 can be left out because it holds for every row.
            QString order = source.contains(QLatin1String("ORDER BY"))
                                ? source.mid(source.indexOf(QLatin1String("ORDER BY")))
                                : QStringLiteral("ORDER BY ID");
            QVERIFY(q.exec(QStringLiteral("SELECT a FROM big ") + order + QStringLiteral(", ID")));
            while (q.next())
                rows << q.value(0).toString();
        }
        int pos = 0;
        bool deleted = false;
        // A deleted record is not the end, even on the last row: its place still exists until the
        // next move.
        auto eof = [&] { return !deleted && (rows.isEmpty() || pos >= rows.size()); };
        auto current = [&] { return !deleted && pos >= 0 && pos < rows.size(); };
        // Takes a deleted row out of the model at the move that leaves it. The following row then
        // slides into the same index. So for a step on, this alone is the move, and a step back
        // must also lower pos by one.
        auto settle = [&] {
            if (deleted) {
                rows.removeAt(pos);
                deleted = false;
            }
        };
        // Tells whether the call threw an engine error, so that the model can decide whether it
        // should have.
        auto expectThrow = [&](const std::function<void()> &f) {
            bool thrown = false;
            try {
                f();
            } catch (const EngineError &) {
                thrown = true;
            }
            return thrown;
        };

        QRandomGenerator rng(seed);
        int added = 0;
        for (int step = 0; step < 3000; ++step) {
            // The figure picks the action by weight: out of 100, 40 step on, 6 step back, 9 jump
            // to a fixed place, 5 move relatively, 8 delete, 4 add, 6 edit, 4 count and 18 read.
            const int op = int(rng.bounded(100));
            const QString where = QStringLiteral("step %1 op %2").arg(step).arg(op);
            if (op < 40) {
                const bool thrown = expectThrow([&] { reg().BD_MoveNext(); });
                if (deleted) {
                    settle();
                } else if (eof()) {
                    QVERIFY2(thrown, qPrintable(where));
                    continue;
                } else {
                    pos = pos < 0 ? 0 : pos + 1;
                }
                QVERIFY2(!thrown, qPrintable(where));
            } else if (op < 46) {
                const bool thrown = expectThrow([&] { reg().BD_MovePrevious(); });
                if (deleted) {
                    settle();
                    pos = pos - 1;
                } else if (pos < 0 || rows.isEmpty()) {
                    QVERIFY2(thrown, qPrintable(where));
                    continue;
                } else {
                    // From past the end a step back gives the last row; otherwise it goes one
                    // down, to -1 before the first.
                    pos = pos >= rows.size() ? int(rows.size()) - 1 : pos - 1;
                }
                QVERIFY2(!thrown, qPrintable(where));
            } else if (op < 50) {
                reg().BD_MoveFirst();
                settle();
                pos = 0;
            } else if (op < 55) {
                settle();
                // The range runs from 0 to one past the row count, so both invalid neighbours of
                // the valid positions are tried.
                const int to = int(rng.bounded(int(rows.size()) + 2));
                const bool thrown = expectThrow([&] { reg().BD_GoTo(to, 1); });
                QCOMPARE(thrown, to < 1 || to > rows.size());
                if (!thrown)
                    pos = to - 1;
            } else if (op < 60) {
                const int by = int(rng.bounded(11)) - 5;
                if (by == 0 || deleted || (pos < 0 && by < 0) || (pos >= rows.size() && by > 0) || rows.isEmpty()) {
                    continue; // the edges are covered elsewhere
                }
                // Mode 0 moves by its argument less one, so a step of 3 is passed as 4.
                reg().BD_GoTo(by + 1, 0);
                // A relative move stops just before the first or just past the last row.
                pos = qBound(-1, pos + by, int(rows.size()));
            } else if (op < 68) {
                const bool thrown = expectThrow([&] { reg().BD_Delete(); });
                QCOMPARE(thrown, !current());
                if (!thrown)
                    deleted = true;
            } else if (op < 72) {
                const QString text = QStringLiteral("new %1").arg(++added);
                reg().BD_AddNew();
                reg().BD_SetField(QStringLiteral("a"), text);
                reg().BD_Update();
                // A new row goes to the end whatever the order of the source, and pos is not
                // changed.
                rows << text;
            } else if (op < 78) {
                const bool thrown = expectThrow([&] { reg().BD_Edit(); });
                QCOMPARE(thrown, !current());
                if (!thrown) {
                    const QString text = QStringLiteral("edit %1").arg(step);
                    // The column is declared as a; the capital checks that writing ignores case
                    // too.
                    reg().BD_SetField(QStringLiteral("A"), text);
                    reg().BD_Update();
                    rows[pos] = text;
                }
            } else if (op < 82) {
                // A deleted record still answers with its position; before the first and past the
                // last row the answer is 0.
                QCOMPARE(reg().BD_Position(), current() ? pos + 1 : (deleted ? pos + 1 : 0));
                // BD_Count gives 0 off the rows however many there are, so only another answer is
                // compared. A deleted row still in the model is taken off.
                if (reg().BD_Count() != 0)
                    QCOMPARE(reg().BD_Count(), int(rows.size()) - (deleted ? 1 : 0));
            } else {
                if (current()) {
                    QCOMPARE(reg().BD_Field(QStringLiteral("a")).toString(), rows[pos]);
                } else {
                    QVERIFY2(expectThrow([&] { reg().BD_Field(QStringLiteral("a")); }), qPrintable(where));
                }
            }
            if (pos >= rows.size() && !deleted)
                pos = int(rows.size());
        }
        // What the result showed is what the table holds.
        settle();
        // Counts the table itself, so adds and deletes must have reached it and not just the
        // result.
        reg().BD_Query(QStringLiteral("SELECT count(*) AS n FROM big"));
        QCOMPARE(reg().BD_Field(QStringLiteral("n")).toInt(), int(rows.size()));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // --- whether a query opened, and queries run again ---------------------------------------------------------

    void queryTellsWhetherItOpened_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("count");
        QTest::newRow("table") << QStringLiteral("units") << QVariantList{} << true << QStringList{} << 2;
        QTest::newRow("bound value") << QStringLiteral("SELECT * FROM goods WHERE Kol <= ?") << QVariantList{3} << true
                                     << QStringList{} << 3;
        QTest::newRow("empty result") << QStringLiteral("SELECT * FROM goods WHERE Kol > ?") << QVariantList{100}
                                      << true << QStringList{} << 0;
        QTest::newRow("join") << QStringLiteral("SELECT g.Имя, u.Pref FROM goods g, units u WHERE g.Kol = ?")
                              << QVariantList{1} << true << QStringList{} << 2;
        QTest::newRow("syntax error") << QStringLiteral("SELEC * FRM goods") << QVariantList{} << false
                                      << QStringList{QStringLiteral("near \"SELEC\": syntax error")} << 10;
        QTest::newRow("missing table") << QStringLiteral("SELECT * FROM Нет") << QVariantList{} << false
                                       << QStringList{QStringLiteral("no such table: Нет")} << 10;
        QTest::newRow("missing column") << QStringLiteral("SELECT Нет FROM goods") << QVariantList{} << false
                                        << QStringList{QStringLiteral("no such column: Нет")} << 10;
    }

    void queryTellsWhetherItOpened()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, params);
        QFETCH(bool, opened);
        QFETCH(QStringList, messages);
        QFETCH(int, count);
        openThree();
        QVERIFY(reg().BD_Query(QStringLiteral("goods")));
        m_dialogs.clear();
        QCOMPARE(reg().BD_Query(source, params), opened);
        QCOMPARE(m_dialogs.texts(), messages);
        QCOMPARE(reg().BD_Count(), count);
    }

    // Results of about one page: read whole by the query, or counted and streamed.
    void resultsAroundOnePage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("where");
        // The sizes lie just below, at and just above 256, with one tiny and one larger result
        // beside them, since an error of one row would show at the edge.
        for (int n : {1, 255, 256, 257, 600}) {
            QTest::addRow("%d rows", n) << n << QString();
            QTest::addRow("%d rows, where", n) << n << QStringLiteral(" WHERE ID % 2 = ?");
        }
    }

    void resultsAroundOnePage()
    {
        QFETCH(int, rows);
        QFETCH(QString, where);
        // The IDs are the even numbers 2, 4, 6 and so on. The condition ID % 2 = 0 thus keeps
        // every row, so both forms expect the same count, and an ID can't be mistaken for a
        // position.
        createDb(path(QStringLiteral("page.db")),
                 QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, a TEXT);\n"
                                "INSERT INTO t WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                "WHERE n < %1) SELECT n * 2, 'r' || (n * 2) FROM c;")
                     .arg(rows));
        reg().BD_Open(QStringLiteral("page.db"), QStringLiteral("t"));
        const QVariantList params = where.isEmpty() ? QVariantList{} : QVariantList{0};
        QVERIFY(reg().BD_Query(QStringLiteral("SELECT * FROM t") + where, params));
        const int n = reg().BD_Count();
        QCOMPARE(n, rows);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), (i + 1) * 2);
            QCOMPARE(reg().BD_Field(QStringLiteral("a")).toString(), QStringLiteral("r%1").arg((i + 1) * 2));
            reg().BD_MoveNext();
        }
        QVERIFY(reg().BD_EOF());
        QCOMPARE(reg().BD_Position(), 0);
        // A jump from past the end back to the last row, whose ID is twice the row count.
        reg().BD_GoTo(n, 1);
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), rows * 2);
        reg().BD_MoveFirst();
        reg().BD_Delete();
        reg().BD_MoveNext();
        // Holds for a single row too: after the deletion and the move the count is 0.
        QCOMPARE(reg().BD_Count(), rows - 1);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void sameTextWithOtherValues()
    {
        openThree();
        const QString sql = QStringLiteral("SELECT Имя, Price FROM goods WHERE ID = ?");
        // The values repeat, change, miss (there is no ID 11) and come back to 3. A statement kept
        // from an earlier run must take the new value each time and not show rows of the last one.
        for (int id : {3, 3, 4, 11, 3}) {
            QVERIFY(reg().BD_Query(sql, {id}));
            if (id > 10) {
                QCOMPARE(reg().BD_Count(), 0);
                continue;
            }
            QCOMPARE(reg().BD_Count(), 1);
            QCOMPARE(reg().BD_Field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт %1").arg(id));
            QCOMPARE(reg().BD_Field(QStringLiteral("Price")).toDouble(), id * 1.5);
        }
        // Another connection's query of the same text reads its own file.
        reg().BD_Select(QStringLiteral("2"));
        reg().BD_Execute(QStringLiteral("UPDATE goods SET Имя = ? WHERE ID = 3"), {QStringLiteral("другой файл")});
        QVERIFY(reg().BD_Query(sql, {3}));
        QCOMPARE(reg().BD_Field(QStringLiteral("Имя")).toString(), QStringLiteral("другой файл"));
        reg().BD_Select(QStringLiteral("1"));
        QVERIFY(reg().BD_Query(sql, {3}));
        QCOMPARE(reg().BD_Field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 3"));
    }

    // A text run before is run again as the table is now, whoever changed it.
    void repeatedTextAfterSchemaChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("column added") << QStringLiteral("ALTER TABLE units ADD COLUMN Extra TEXT;")
                                      << QStringList{QStringLiteral("ID"), QStringLiteral("Pref"),
                                                     QStringLiteral("Koef"), QStringLiteral("Extra")};
        QTest::newRow("table made anew")
            << QStringLiteral("DROP TABLE units;\nCREATE TABLE units (ID INTEGER PRIMARY KEY, Koef DOUBLE);\n"
                              "INSERT INTO units VALUES (1, 1), (2, 0.001);")
            << QStringList{QStringLiteral("ID"), QStringLiteral("Koef")};
        QTest::newRow("made a view") << QStringLiteral("ALTER TABLE units RENAME TO units_old;\n"
                                                       "CREATE VIEW units AS SELECT ID, Koef FROM units_old;")
                                     << QStringList{QStringLiteral("ID"), QStringLiteral("Koef")};
    }

    // Both the bare table name and a statement with a bound value are run before the change and
    // again after it. A column list remembered from the first run would show up in fieldNames().
    void repeatedTextAfterSchemaChange()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, fields);
        openThree();
        QVERIFY(reg().BD_Query(QStringLiteral("units")));
        QVERIFY(reg().BD_Query(QStringLiteral("SELECT * FROM units WHERE ID = ?"), {2}));
        QVERIFY(reg().BD_Query(QStringLiteral("goods"))); // nothing holds the units table open
        data::runSqlScript(reg().sqlConnectionName(1), change);
        for (const QString &source : {QStringLiteral("units"), QStringLiteral("SELECT * FROM units WHERE ID = ?")}) {
            QVERIFY(reg().BD_Query(source, source == QLatin1String("units") ? QVariantList{} : QVariantList{2}));
            QCOMPARE(reg().fieldNames(), fields);
            reg().BD_MoveLast();
            // Koef 0.001 belongs to ID 2, which is the last record of either source in all three
            // cases.
            QCOMPARE(reg().BD_Field(QStringLiteral("Koef")).toDouble(), 0.001);
        }
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // Values changed by another statement after the query and before the first read are read as they are now.
    void rowsChangedBesideTheRegistryBeforeTheFirstRead()
    {
        openThree();
        // The rows are 1, 2 and 3. With 2 deleted before anything is read, ID 3 comes second and
        // the third counted place is left without a record.
        QVERIFY(reg().BD_Query(QStringLiteral("SELECT * FROM goods WHERE Kol <= ?"), {3}));
        {
            QSqlQuery q(QSqlDatabase::database(reg().sqlConnectionName(1), false));
            QVERIFY(q.exec(QStringLiteral("UPDATE goods SET Имя = 'сбоку' WHERE ID = 1")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM goods WHERE ID = 2")));
        }
        QCOMPARE(reg().BD_Count(), 3);
        QCOMPARE(reg().BD_Field(QStringLiteral("Имя")).toString(), QStringLiteral("сбоку"));
        reg().BD_MoveNext();
        QCOMPARE(reg().BD_Field(QStringLiteral("ID")).toInt(), 3);
        // The count given at the query holds at most: the row that went away is no current record.
        reg().BD_MoveNext();
        expectEngineError([&] { reg().BD_Field(QStringLiteral("ID")); }, data::kNoCurrentRecord);
        reg().BD_MoveNext();
        QVERIFY(reg().BD_EOF());
    }

    // More texts than the connection keeps prepared: each still reads its own rows, the first one again too.
    void moreTextsThanAreKept()
    {
        openThree();
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < 300; ++k) {
                // The factor k makes 300 different texts. For k = 25 the row is ID 6, whose Kol is
                // 6, so v must be 150. The second round runs each text again after many others.
                const QString sql = QStringLiteral("SELECT ID, Kol * %1 AS v FROM goods WHERE ID = ?").arg(k);
                QVERIFY(reg().BD_Query(sql, {k % 10 + 1}));
                QCOMPARE(reg().BD_Field(QStringLiteral("v")).toInt(), (k % 10 + 1) * k);
            }
        }
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // Statements kept for later hold nothing open: the tables they read can be changed and dropped.
    void keptStatementsHoldNoTable()
    {
        openThree();
        QVERIFY(reg().BD_Query(QStringLiteral("Menu")));
        QVERIFY(reg().BD_Query(QStringLiteral("SELECT * FROM Menu WHERE ID > ?"), {0}));
        // Another result has to be current, because BD_AlterField refuses a table that the open
        // result reads.
        QVERIFY(reg().BD_Query(QStringLiteral("goods")));
        reg().BD_AlterField(QStringLiteral("Code_Dish"), QStringLiteral("Menu"), 10, true);
        {
            data::Transaction t(reg(), 1);
            reg().BD_Execute(QStringLiteral("INSERT INTO Menu (NameBl, Code_Dish) VALUES (?, ?)"),
                             {QStringLiteral("Щи"), QStringLiteral("12")});
            t.commit();
        }
        QVERIFY(reg().BD_Query(QStringLiteral("Menu")));
        QCOMPARE(reg().BD_Field(QStringLiteral("Code_Dish")).toString(), QStringLiteral("12"));
        QVERIFY(reg().BD_Query(QStringLiteral("goods")));
        reg().BD_Execute(QStringLiteral("DROP TABLE Menu"));
        m_dialogs.clear();
        QVERIFY(!reg().BD_Query(QStringLiteral("Menu")));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("no such table: Menu")});
        // The goods result opened before the table was dropped survives the failed query.
        QCOMPARE(reg().BD_Count(), 10);
    }

    // --- structure --------------------------------------------------------------------------------------------

    void alterFieldAddsColumn()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods")); // start-up re-queries another table first
        reg().BD_AlterField(QStringLiteral("Code_Dish"), QStringLiteral("Menu"), 10, true);
        reg().BD_Query(QStringLiteral("Menu"));
        QVERIFY(reg().flExist(QStringLiteral("Code_Dish")));
        reg().BD_AddNew();
        // An empty text and not a null; the check below expects it back as such, since the column
        // was added with empty text allowed.
        reg().BD_SetField(QStringLiteral("Code_Dish"), QString(""));
        reg().BD_Update();
        reg().BD_MoveFirst();
        QCOMPARE(reg().BD_Field(QStringLiteral("Code_Dish")), QVariant(QString("")));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void alterFieldErrors()
    {
        openThree();
        reg().BD_Query(QStringLiteral("Menu"));
        // The name is given in lower case to show that the open table is recognised whatever the
        // case.
        expectEngineError([&] { reg().BD_AlterField(QStringLiteral("Code_Dish"), QStringLiteral("menu"), 10, true); },
                          data::kTableInUse);
        reg().BD_Query(QStringLiteral("goods"));
        try {
            // A column that exists already is refused with the database's own message, while a
            // type number that is not known gets an error number of the registry.
            reg().BD_AlterField(QStringLiteral("NameBl"), QStringLiteral("Menu"), 10, true);
            QFAIL("added a column twice");
        } catch (const EngineError &e) {
            QCOMPARE(e.description(), QStringLiteral("duplicate column name: NameBl"));
        }
        expectEngineError([&] { reg().BD_AlterField(QStringLiteral("x"), QStringLiteral("Menu"), 99, true); },
                          data::kInvalidFieldType);
    }

    // With the last argument false the column refuses an empty text. The refusal comes from
    // BD_Update; BD_SetField still takes the value into the edit buffer.
    void alterFieldWithoutZeroLength()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        reg().BD_AlterField(QStringLiteral("Note"), QStringLiteral("Menu"), 10, false);
        reg().BD_Query(QStringLiteral("Menu"));
        reg().BD_AddNew();
        reg().BD_SetField(QStringLiteral("Note"), QString(""));
        QVERIFY_THROWS_EXCEPTION(EngineError, reg().BD_Update());
    }

    // --- catalogue ----------------------------------------------------------------------------------------------

    void baseName_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::newRow("listed") << QString() << QStringLiteral("bl_soup") << QStringLiteral("Первые блюда");
        QTest::newRow("with apostrophe") << QString() << QStringLiteral("bl_o'k") << QStringLiteral("Выпечка");
        // The table name must match exactly, so capitals find nothing. A name that isn't found
        // gives an empty text and no message.
        QTest::newRow("other case is another name") << QString() << QStringLiteral("BL_SOUP") << QString();
        QTest::newRow("not listed") << QString() << QStringLiteral("bl_none") << QString();
        QTest::newRow("empty name") << QString() << QString() << QString();
        QTest::newRow("catalogue from settings")
            << QStringLiteral("Каталог") << QStringLiteral("bl_salad") << QStringLiteral("Салаты");
    }

    // The lookup has a side effect callers must know: it leaves connection 3 current, with the
    // catalogue as its open result. The test stands on connection 1 beforehand, so the switch
    // shows even when nothing is found.
    void baseName()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, table);
        QFETCH(QString, name);
        openThree();
        if (!catalogue.isEmpty())
            reg().setCatalogueTable(catalogue);
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(reg().BD_BaseName(table), name);
        QCOMPARE(reg().currentIndex(), 3);
        QVERIFY(reg().flExist(QStringLiteral("BD_Name")));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // With no such catalogue table the answer is an empty text plus the database's message in a
    // box, not an exception, and connection 3 is current all the same.
    void baseNameWithoutCatalogue()
    {
        openThree();
        reg().setCatalogueTable(QStringLiteral("Нет_такой"));
        QCOMPARE(reg().BD_BaseName(QStringLiteral("bl_soup")), QString());
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("no such table: Нет_такой")});
        QCOMPARE(reg().currentIndex(), 3);
    }

    // --- transactions -------------------------------------------------------------------------------------------

    void transactionRollsBackOnScopeExit()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        {
            data::Transaction t(reg(), 1);
            for (int i = 0; i < 3; ++i) {
                reg().BD_AddNew();
                reg().BD_SetField(QStringLiteral("Имя"), QStringLiteral("временный"));
                reg().BD_Update();
            }
            reg().BD_Delete();
            reg().BD_Execute(QStringLiteral("UPDATE goods SET Kol = 0"));
        }
        reg().BD_Query(QStringLiteral("SELECT * FROM goods WHERE Kol > 0"));
        QCOMPARE(reg().BD_Count(), 10);
    }

    void transactionCommits()
    {
        openThree();
        reg().BD_Query(QStringLiteral("goods"));
        {
            data::Transaction t(reg(), 1);
            reg().BD_AddNew();
            reg().BD_SetField(QStringLiteral("Имя"), QStringLiteral("постоянный"));
            reg().BD_Update();
            t.commit();
            // The first commit ends the transaction, so a second one throws.
            expectEngineError([&] { t.commit(); }, data::kNoTransaction);
        }
        // a fresh registry on the same file sees the row
        RecordingDialogs other;
        ConnectionRegistry second(other);
        second.setBaseFolder(m_dir->path());
        // A new registry needs the same preparation as in init: the base folder, then BD_Init, and
        // only then BD_Open.
        second.BD_Init();
        second.BD_Open(QStringLiteral("db101.mdb"), QStringLiteral("SELECT * FROM goods WHERE Имя = 'постоянный'"));
        QCOMPARE(second.BD_Count(), 1);
    }

    // A transaction covers the connection whose number it is given, not the one that happens to be
    // current. The deletion on connection 2 stays after the rollback on connection 1, so nine rows
    // are left. A number without a connection makes the constructor throw.
    void transactionOnlyOnItsConnection()
    {
        openThree();
        reg().BD_Select(QStringLiteral("2"));
        reg().BD_Query(QStringLiteral("goods"));
        {
            data::Transaction t(reg(), 1);
            reg().BD_Delete(); // connection 2: not part of the transaction
        }
        reg().BD_Query(QStringLiteral("goods"));
        QCOMPARE(reg().BD_Count(), 9);
        QVERIFY_THROWS_EXCEPTION(EngineError, data::Transaction(reg(), 5));
    }

    // BD_Init drops every entry, and numbering starts again: the catalogue, connection 3 before,
    // is opened as 1.
    void initEmptiesTheTable()
    {
        openThree();
        reg().BD_Init();
        QCOMPARE(reg().connectionCount(), 0);
        reg().BD_Open(QStringLiteral("bl_base.mdb"), QStringLiteral("Base_ID"));
        QCOMPARE(reg().currentIndex(), 1);
        QCOMPARE(reg().BD_Count(), 3);
    }
};

NORVENA_TEST(TestConnectionRegistry)
#include "tst_connection_registry.moc"
