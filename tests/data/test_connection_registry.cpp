// The connection registry: opening, queries, connections, fields, structure, catalogue and transactions.
#include "registry_fixture.h"
#include "registry_notices.h"
#include "test_runner.h"

#include <QRandomGenerator>

// Checks ConnectionRegistry against real SQLite files: which connection and record are current
// after a call, what a result holds, and how a failure is told. A typical test calls openThree,
// clears the recorded boxes, acts, and then compares both the state and the boxes. Failures come
// in two forms that callers must tell apart: some operations show a message and keep going, others
// throw EngineError. The base class supplies a new registry and folder for each test, so tests do
// not depend on one another's order.
class TestConnectionRegistry : public RegistryTestBase {
    Q_OBJECT

private slots:
    // --- opening ---------------------------------------------------------------------------------------------

    void openRegistersFileAndSetsPosition()
    {
        openThree();
        m_dialogs.clear();
        QCOMPARE(reg().currentIndex(), 1);
        QCOMPARE(reg().currentPath(), path(QStringLiteral("db101.mdb")));
        reg().select(QStringLiteral("3"));
        QCOMPARE(reg().currentPath(), path(QStringLiteral("bl_base.mdb")));
        QCOMPARE(reg().currentIndex(), 3);
        // Positions count from zero: 0 is the first record of this three-row result, while an
        // empty one gives -1, as in openEmptyTable.
        QCOMPARE(reg().lastPosition(), 0);
        QCOMPARE(reg().recordCount(), 3);
        QVERIFY(!reg().sqlConnectionName(1).isEmpty());
        // Qt replaces a database connection when its name is added again, so two open files must
        // not share a name.
        QVERIFY(reg().sqlConnectionName(1) != reg().sqlConnectionName(2));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void openMissingFile()
    {
        reg().open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Файл базы отсутствует в списке")});
        QCOMPARE(m_dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(m_dialogs.last().icon, platform::Icon::None);
        QCOMPARE(m_dialogs.last().buttons, platform::Buttons::Ok);
        QCOMPARE(reg().connectionCount(), 0);
        // SQLite by default creates a missing file when opening it, so the registry has to look
        // for the file before the driver gets the path.
        QVERIFY(!QFile::exists(path(QStringLiteral("db101.mdb")))); // no empty file left behind
    }

    void openWindowsFormFolderIsMissing()
    {
        // Outside Windows the backslashes are ordinary characters of a name, so this is simply a
        // folder that does not exist; it must end in the usual message, not in an exception.
        reg().setBaseFolder(QStringLiteral("E:\\Prog\\NV_Bases\\DB"));
        reg().open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Файл базы отсутствует в списке")});
        QCOMPARE(reg().connectionCount(), 0);
    }

    void openFolderWithCyrillicSpacesAndSigns()
    {
        // In a SQLite URI the signs #, ? and % have a meaning of their own, so a path passed on as
        // a URI without escaping would name a different file.
        const QString folder = m_dir->path() + QStringLiteral("/Норвена данные #1 ?50%");
        QVERIFY(QDir().mkpath(folder));
        createDb(folder + QStringLiteral("/db101.mdb"), QString::fromUtf8(kGoods));
        // The folder is given with a trailing slash here and without one in init; currentPath must
        // contain a single slash in both cases.
        reg().setBaseFolder(folder + QLatin1Char('/'));
        reg().open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        QVERIFY(m_dialogs.boxes.isEmpty());
        QCOMPARE(reg().currentPath(), folder + QStringLiteral("/db101.mdb"));
        QCOMPARE(reg().recordCount(), 10);
        reg().edit();
        reg().setField(QStringLiteral("Имя"), QStringLiteral("записано"));
        reg().update();
        // Listing the folder after a write shows that the data went into this file and that no
        // journal or misnamed second file remains.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("db101.mdb")});
    }

    void openSameFileTwice()
    {
        openThree();
        m_dialogs.clear();
        // Connection 2 is made current so that the checks below can tell "nothing changed" from a
        // jump to connection 1, which owns the file. Ten records mean goods is still the result;
        // units has two.
        reg().select(QStringLiteral("2"));
        reg().open(QStringLiteral("db101.mdb"), QStringLiteral("units"));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("К этой базе уже подключены")});
        QCOMPARE(m_dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(reg().connectionCount(), 3);
        QCOMPARE(reg().currentIndex(), 2); // nothing changed
        QCOMPARE(reg().recordCount(), 10);
    }

    void openDamagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray jet(2048, '\0');
        // Overwrites 15 bytes from offset 4 with a text of 15, so the size stays 2048.
        jet.replace(4, 15, "Standard Jet DB");
        QTest::newRow("jet file") << jet;
        QTest::newRow("text") << QByteArray("Это не база данных, а просто текст.\n").repeated(40);
        // The explicit length 16 keeps the zero byte that ends the SQLite signature. The signature
        // is therefore valid and the damage starts behind it, in the 200 filler bytes.
        QByteArray sqliteHeaderOnly("SQLite format 3\0", 16);
        sqliteHeaderOnly += QByteArray(200, 'x');
        QTest::newRow("broken sqlite") << sqliteHeaderOnly;
    }

    void openDamagedFile()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path(QStringLiteral("db101.mdb")), bytes);
        try {
            reg().open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
            QFAIL("a damaged file opened");
        } catch (const EngineError &e) {
            // Both wordings are SQLite's own; which one comes depends on how far it reads before
            // it meets the damage.
            QVERIFY2(e.description().contains(QStringLiteral("not a database")) ||
                         e.description().contains(QStringLiteral("malformed")),
                     qPrintable(e.description()));
            QVERIFY(e.number() != 0);
        }
        QCOMPARE(reg().connectionCount(), 0);
        QVERIFY(m_dialogs.boxes.isEmpty());
        QCOMPARE(QFile(path(QStringLiteral("db101.mdb"))).size(), qint64(bytes.size())); // left as it was
    }

    void openMissingTableThrows()
    {
        createDb(path(QStringLiteral("db101.mdb")), QString::fromUtf8(kGoods));
        try {
            reg().open(QStringLiteral("db101.mdb"), QStringLiteral("dt104"));
            QFAIL("missing table opened");
        } catch (const EngineError &e) {
            // The description is the engine's text unchanged, and the failure is thrown, whereas a
            // missing file is told in a box.
            QCOMPARE(e.description(), QStringLiteral("no such table: dt104"));
        }
        QCOMPARE(reg().connectionCount(), 0);
        // nothing registered: the same file opens afterwards
        reg().open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        QCOMPARE(reg().connectionCount(), 1);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void openEmptyTable()
    {
        createDb(path(QStringLiteral("db101.mdb")), QString::fromUtf8(kGoods));
        reg().open(QStringLiteral("db101.mdb"), QStringLiteral("empty"));
        QCOMPARE(reg().lastPosition(), -1);
        QCOMPARE(reg().recordCount(), 0);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // --- queries -----------------------------------------------------------------------------------------------

    void emptyQueryResult_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("empty table") << QStringLiteral("empty") << QVariantList{};
        // Kol runs from 1 to 10 in goods, so neither a value above 100 here nor 0 in the join
        // below matches a row.
        QTest::newRow("no row matches") << QStringLiteral("SELECT * FROM goods WHERE Kol > ?") << QVariantList{100};
        QTest::newRow("join, no row") << QStringLiteral("SELECT g.Имя, u.Pref FROM goods g, units u WHERE g.Kol = ?")
                                      << QVariantList{0};
    }

    void emptyQueryResult()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, params);
        openThree();
        m_dialogs.clear();
        reg().query(source, params);
        QCOMPARE(reg().lastPosition(), -1);
        QCOMPARE(reg().recordCount(), 0);
        // An empty result is at its start and its end at once, so a loop running until atEnd does
        // not enter its body.
        QVERIFY(reg().atEnd());
        QVERIFY(reg().atStart());
        QVERIFY(m_dialogs.boxes.isEmpty());
        // Reading a field without a current record throws; it does not return a null value that
        // could pass for an empty column.
        expectEngineError([&] { reg().field(QStringLiteral("Имя")); }, data::kNoCurrentRecord);
    }

    void syntaxErrorKeepsPreviousResult()
    {
        openThree();
        reg().query(QStringLiteral("SELECT * FROM goods WHERE Kol <= ?"), {4});
        // Moves to the second of four rows. Position 1, count 4 and ID 2 below would not all hold
        // if the failed query had replaced the result or rewound it.
        reg().moveNext();
        m_dialogs.clear();
        reg().query(QStringLiteral("SELEC * FRM goods"));
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("near \"SELEC\": syntax error")});
        QCOMPARE(m_dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(reg().lastPosition(), 1);
        QCOMPARE(reg().recordCount(), 4);
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 2);
    }

    void quotedUnknownColumnIsAnError_data()
    {
        // By default SQLite takes a double-quoted name it cannot resolve as a string literal.
        // "Nope" would then return the same text for every row, and "Продукт 1" would match the
        // first row, so a misspelt column would go unnoticed. The registry must make these errors.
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

    void quotedUnknownColumnIsAnError()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        openThree();
        m_dialogs.clear();
        reg().query(sql);
        QCOMPARE(m_dialogs.texts(), QStringList{text});
        try {
            // The same statement fails in both ways: query shows the text in a box, execute throws
            // it.
            reg().execute(sql);
            QFAIL("accepted");
        } catch (const EngineError &e) {
            QCOMPARE(e.description(), text);
        }
    }

    void quoteNameQuotesInnerQuotes()
    {
        QCOMPARE(data::quoteName(QStringLiteral("dt010")), QStringLiteral("\"dt010\""));
        QCOMPARE(data::quoteName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
        // An empty name is refused with error number 0 instead of being quoted to an empty
        // identifier.
        expectEngineError([] { data::quoteName(QString()); }, 0);
    }

    void tableNameWithQuoteAndSpaceInSettings()
    {
        // Inside a quoted SQL name a quote is doubled, so this script creates the table Меню "А",
        // the name quoteName must reproduce below.
        createDb(path(QStringLiteral("db101.mdb")), QStringLiteral("CREATE TABLE \"Меню \"\"А\"\"\" (ID INTEGER);\n"
                                                                   "INSERT INTO \"Меню \"\"А\"\"\" VALUES (7);"));
        // The second argument of open may be a SELECT as well as a bare table name.
        reg().open(QStringLiteral("db101.mdb"),
                   QStringLiteral("SELECT * FROM ") + data::quoteName(QStringLiteral("Меню \"А\"")));
        QCOMPARE(reg().field(QStringLiteral("id")).toInt(), 7);
        reg().query(QStringLiteral("SELECT * FROM ") + data::quoteName(QStringLiteral("Меню \"А\"")) +
                        QStringLiteral(" WHERE ID = ?"),
                    {7});
        QCOMPARE(reg().recordCount(), 1);
    }

    void boundValueWithApostrophe()
    {
        openThree();
        // Put into the SQL text, the apostrophe would end the literal and the rest would be read
        // as SQL. As a bound value it stays data in setField, query and findFirst alike.
        const QString name = QStringLiteral("Салат «Д'Артаньян»; DROP TABLE goods; --");
        reg().addNew();
        reg().setField(QStringLiteral("Имя"), name);
        reg().update();
        reg().query(QStringLiteral("SELECT * FROM goods WHERE Имя = ?"), {name});
        QCOMPARE(reg().recordCount(), 1);
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), name);
        reg().query(QStringLiteral("goods"));
        reg().findFirst(QStringLiteral("Имя = ?"), {name});
        // The fixture has IDs 1 to 10, so the added row is 11.
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 11);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    // --- connections that do not exist -----------------------------------------------------------------------

    void noSuchConnection()
    {
        openThree();
        reg().select(QStringLiteral("7"));
        // Cleared after select, so the messages counted below come from the calls that use the
        // missing connection.
        m_dialogs.clear();
        const QString text = QStringLiteral("Нет такого подключения к базе");
        QVERIFY(!reg().query(QStringLiteral("goods")));
        QCOMPARE(m_dialogs.texts(), QStringList{text});
        QCOMPARE(reg().recordCount(), 0);
        QCOMPARE(reg().position(), -1);
        QCOMPARE(reg().hasField(QStringLiteral("ID")), false);
        QVERIFY(!reg().field(QStringLiteral("ID")).isValid());
        reg().moveFirst();
        // One message for each of the six calls: query, recordCount, position, hasField, field and
        // moveFirst. Each also returns a neutral value where it has one, so a caller goes on
        // without an exception.
        QCOMPARE(m_dialogs.texts(), QStringList(6, text));
        QCOMPARE(reg().currentIndex(), 0);
    }

    // hasField compares names with their case, although field finds them without it, as
    // fieldNamesIgnoreCase shows. A column can therefore be readable under a spelling for which
    // hasField says false.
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
        // The check looks at the columns of the result, not of the table, so an alias in a SELECT
        // DISTINCT counts.
        QTest::newRow("snapshot") << QStringLiteral("SELECT DISTINCT Kol AS Code_Dish FROM goods")
                                  << QStringLiteral("Code_Dish") << true;
    }

    void flExistCaseSensitive()
    {
        QFETCH(QString, source);
        QFETCH(QString, field);
        QFETCH(bool, exists);
        openThree();
        reg().query(source);
        QCOMPARE(reg().hasField(field), exists);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void flExistOnFreeEntry()
    {
        // After init the table holds one free entry, which the empty current connection names.
        QCOMPARE(reg().hasField(QStringLiteral("ID")), false);
        QCOMPARE(m_dialogs.boxes.size(), 1);
        // The box joins text, module and procedure with carriage returns; the registry itself
        // hands them over as separate fields of a Notice, as failuresGoToTheOwner shows.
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
        // SQLite folds case for ASCII letters only, so Cyrillic names match here only if the
        // registry folds them itself.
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
        // Row 2 is the one with a second name; its price is 2 * 1.5 = 3.0 and its Kol is 2.
        reg().query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {2});
        const QVariant v = reg().field(name);
        QCOMPARE(v, value);
        // QVariant compares numbers across types, so 3 and 3.0 would pass the line above; the type
        // is checked on its own.
        QCOMPARE(v.typeId(), value.typeId());
    }

    void unknownFieldIsAnError()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        expectEngineError([&] { reg().field(QStringLiteral("Цена")); }, data::kItemNotFound);
    }

    void valuesKeepTheirTypes()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        QCOMPARE(reg().field(QStringLiteral("ID")).typeId(), int(QMetaType::LongLong));
        QCOMPARE(reg().field(QStringLiteral("Price")).typeId(), int(QMetaType::Double));
        QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), 1.5);
        QCOMPARE(reg().field(QStringLiteral("Имя")).typeId(), int(QMetaType::QString));
        const QVariant null = reg().field(QStringLiteral("Имя2"));
        QVERIFY(null.isNull());
        // A null column arrives as an invalid QVariant. isNull is true for a typed null as well,
        // so this second check tells the two apart.
        QVERIFY(!null.isValid());
        QCOMPARE(reg().fieldNames(), (QStringList{"ID", "Имя", "Имя2", "Price", "Kol", "l72", "Date", "Code_Dish"}));
    }

    // --- structure --------------------------------------------------------------------------------------------

    void alterFieldAddsColumn()
    {
        openThree();
        reg().query(QStringLiteral("goods")); // start-up re-queries another table first
        reg().alterField(QStringLiteral("Code_Dish"), QStringLiteral("Menu"), 10, true);
        reg().query(QStringLiteral("Menu"));
        QVERIFY(reg().hasField(QStringLiteral("Code_Dish")));
        reg().addNew();
        // QString("") is empty but not null, and the comparison after the update expects it back
        // as empty text, not as a null.
        reg().setField(QStringLiteral("Code_Dish"), QString(""));
        reg().update();
        reg().moveFirst();
        QCOMPARE(reg().field(QStringLiteral("Code_Dish")), QVariant(QString("")));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void alterFieldErrors()
    {
        openThree();
        reg().query(QStringLiteral("Menu"));
        // Menu is the current result, so changing it is refused. The name is given as "menu",
        // which shows that this check ignores case.
        expectEngineError([&] { reg().alterField(QStringLiteral("Code_Dish"), QStringLiteral("menu"), 10, true); },
                          data::kTableInUse);
        // Leaves Menu so that the table is no longer in use and the next two calls reach their own
        // errors: the duplicate column and the unknown type 99.
        reg().query(QStringLiteral("goods"));
        try {
            reg().alterField(QStringLiteral("NameBl"), QStringLiteral("Menu"), 10, true);
            QFAIL("added a column twice");
        } catch (const EngineError &e) {
            QCOMPARE(e.description(), QStringLiteral("duplicate column name: NameBl"));
        }
        expectEngineError([&] { reg().alterField(QStringLiteral("x"), QStringLiteral("Menu"), 99, true); },
                          data::kInvalidFieldType);
    }

    void alterFieldWithoutZeroLength()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        reg().alterField(QStringLiteral("Note"), QStringLiteral("Menu"), 10, false);
        reg().query(QStringLiteral("Menu"));
        reg().addNew();
        reg().setField(QStringLiteral("Note"), QString(""));
        // With the last argument of alterField false the column refuses empty text. setField still
        // accepts the value; the error comes when the row is written.
        QVERIFY_THROWS_EXCEPTION(EngineError, reg().update());
    }

    // --- catalogue ----------------------------------------------------------------------------------------------

    void baseName_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::newRow("listed") << QString() << QStringLiteral("bl_soup") << QStringLiteral("Первые блюда");
        QTest::newRow("with apostrophe") << QString() << QStringLiteral("bl_o'k") << QStringLiteral("Выпечка");
        // Table names are matched with their case, unlike field names, so BL_SOUP finds nothing
        // although bl_soup is listed.
        QTest::newRow("other case is another name") << QString() << QStringLiteral("BL_SOUP") << QString();
        QTest::newRow("not listed") << QString() << QStringLiteral("bl_none") << QString();
        // The catalogue has a row whose table is null; an empty argument must not bring back its
        // name, "Без таблицы".
        QTest::newRow("empty name") << QString() << QString() << QString();
        QTest::newRow("catalogue from settings")
            << QStringLiteral("Каталог") << QStringLiteral("bl_salad") << QStringLiteral("Салаты");
    }

    void baseName()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, table);
        QFETCH(QString, name);
        openThree();
        // An empty value in a data row leaves the registry's default catalogue in place.
        if (!catalogue.isEmpty())
            reg().setCatalogueTable(catalogue);
        reg().query(QStringLiteral("goods"));
        QCOMPARE(reg().baseName(table), name);
        // baseName has a side effect: it leaves connection 3 current with the catalogue as its
        // result. A caller working on connection 1, as here, must select it again before going on.
        QCOMPARE(reg().currentIndex(), 3);
        QVERIFY(reg().hasField(QStringLiteral("BD_Name")));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void baseNameWithoutCatalogue()
    {
        openThree();
        reg().setCatalogueTable(QStringLiteral("Нет_такой"));
        // A missing catalogue table gives an empty name and a box, not an exception, and
        // connection 3 still ends up current.
        QCOMPARE(reg().baseName(QStringLiteral("bl_soup")), QString());
        QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("no such table: Нет_такой")});
        QCOMPARE(reg().currentIndex(), 3);
    }

    // --- transactions -------------------------------------------------------------------------------------------

    void transactionRollsBackOnScopeExit()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        {
            // Bound to connection 1 and ended by its scope: leaving the block without commit
            // undoes the record edits and the direct UPDATE together.
            data::Transaction t(reg(), 1);
            for (int i = 0; i < 3; ++i) {
                reg().addNew();
                reg().setField(QStringLiteral("Имя"), QStringLiteral("временный"));
                reg().update();
            }
            reg().deleteRecord();
            reg().execute(QStringLiteral("UPDATE goods SET Kol = 0"));
        }
        // Queried again because the earlier result was read inside the transaction. Had the UPDATE
        // stayed, no row would match Kol > 0.
        reg().query(QStringLiteral("SELECT * FROM goods WHERE Kol > 0"));
        QCOMPARE(reg().recordCount(), 10);
    }

    void transactionCommits()
    {
        openThree();
        reg().query(QStringLiteral("goods"));
        {
            data::Transaction t(reg(), 1);
            reg().addNew();
            reg().setField(QStringLiteral("Имя"), QStringLiteral("постоянный"));
            reg().update();
            t.commit();
            // commit ends the transaction, so a second one throws; the destructor then has nothing
            // to roll back, and the row stays.
            expectEngineError([&] { t.commit(); }, data::kNoTransaction);
        }
        // a fresh registry on the same file sees the row
        RecordingDialogs other;
        // A second connection to the file sees committed data only, so finding the row proves that
        // it left the first connection's transaction.
        ConnectionRegistry second(testing::shownOn(other));
        second.setBaseFolder(m_dir->path());
        second.init();
        second.open(QStringLiteral("db101.mdb"), QStringLiteral("SELECT * FROM goods WHERE Имя = 'постоянный'"));
        QCOMPARE(second.recordCount(), 1);
    }

    void transactionOnlyOnItsConnection()
    {
        openThree();
        reg().select(QStringLiteral("2"));
        reg().query(QStringLiteral("goods"));
        {
            data::Transaction t(reg(), 1);
            reg().deleteRecord(); // connection 2: not part of the transaction
        }
        reg().query(QStringLiteral("goods"));
        // Ten rows less the deleted one. The nine also show that starting a transaction on
        // connection 1 did not make it current: the delete would then have been rolled back.
        QCOMPARE(reg().recordCount(), 9);
        // A transaction on a connection that does not exist throws, where the calls in
        // noSuchConnection show a message.
        QVERIFY_THROWS_EXCEPTION(EngineError, data::Transaction(reg(), 5));
    }

    // The registry shows nothing itself: what a failed operation has to say goes to its owner's handler,
    // a plain message or the error report naming its module and procedure.
    void failuresGoToTheOwner()
    {
        // Declared before the registry, whose handler keeps a reference to it, so the list is
        // destroyed after it.
        QList<data::Notice> told;
        ConnectionRegistry own([&told](const data::Notice &notice) { told << notice; });
        own.setBaseFolder(m_dir->path());
        own.init();
        QCOMPARE(own.hasField(QStringLiteral("ID")), false); // the free entry
        createDb(path(QStringLiteral("db101.mdb")), QString::fromUtf8(kGoods));
        own.open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
        QVERIFY(!own.query(QStringLiteral("SELECT * FROM \"Нет_такой\"")));
        QCOMPARE(told.size(), 2);
        QCOMPARE(told[0].text, QStringLiteral("Ошибочная ссылка на базу!"));
        QCOMPARE(told[0].module, QStringLiteral("Работа_с_ДБ_новая"));
        QCOMPARE(told[0].procedure, QStringLiteral("flExist"));
        // A plain message has an empty module and procedure; filled ones mark an error report.
        QCOMPARE(told[1], (data::Notice{QStringLiteral("no such table: Нет_такой"), QString(), QString()}));
        // m_dialogs is wired to the fixture's own registry, so it stays empty unless something
        // bypasses the handler given above.
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void initEmptiesTheTable()
    {
        openThree();
        reg().init();
        QCOMPARE(reg().connectionCount(), 0);
        // This file was connection 3 before init. It now opens without the "already connected"
        // refusal and gets number 1, so init forgets both the paths and the numbering, while the
        // base folder remains set.
        reg().open(QStringLiteral("bl_base.mdb"), QStringLiteral("Base_ID"));
        QCOMPARE(reg().currentIndex(), 1);
        QCOMPARE(reg().recordCount(), 3);
    }
};

NORVENA_TEST(TestConnectionRegistry)
#include "test_connection_registry.moc"
