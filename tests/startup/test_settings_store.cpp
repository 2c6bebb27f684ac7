/*
 * Checks how SettingsStore turns numeric section indexes into section names and how it keeps typed
 * values as text. A test puts a value straight into a MemorySettingsBackend and reads it through a
 * store built on top, or writes through the store and then inspects the backend. The store
 * remembers the section of its last call and uses it for an index its table lacks, so the order of
 * calls inside a test matters. Deleting goes by a different index table from reading and writing.
 * The last test leaves the store out and runs the file-based backend on a real ini file.
 */
#include "platform/settings_backend.h"
#include "startup/settings_store.h"
#include "test_runner.h"

#include <QTemporaryDir>
#include <QTest>

using startup::SettingsStore;

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Indexes 4 and 11 to 14 have no row because the read table lacks them;
    // unknownIndexUsesLastSection covers those.
    void getSectionTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("section");
        QTest::newRow("0") << 0 << "Data";
        QTest::newRow("1") << 1 << "Documents";
        QTest::newRow("2") << 2 << "Bl";
        QTest::newRow("3") << 3 << "Prod";
        QTest::newRow("5") << 5 << "MB";
        QTest::newRow("6") << 6 << "Language";
        QTest::newRow("7") << 7 << "Losses";
        QTest::newRow("8") << 8 << "HelpSystem";
        QTest::newRow("9") << 9 << "User";
        QTest::newRow("10") << 10 << "UserInterface";
        QTest::newRow("15") << 15 << "Calc";
        QTest::newRow("16") << 16 << "ШаблонМеню";
    }
    void getSectionTable()
    {
        QFETCH(int, index);
        QFETCH(QString, section);
        platform::MemorySettingsBackend b;
        b.setValue(section, QStringLiteral("k"), QStringLiteral("v"));
        SettingsStore s(b);
        // The default "d" differs from the stored "v", so a lookup in a wrong section would show
        // up as "d".
        QCOMPARE(s.getAt(index, QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("v"));
        QCOMPARE(s.lastSection(), section);
    }

    // Indexes missing from a table use the section of the previous call.
    void unknownIndexUsesLastSection_data()
    {
        QTest::addColumn<int>("index");
        for (int i : {4, 11, 12, 13, 14, 17, 99})
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void unknownIndexUsesLastSection()
    {
        QFETCH(int, index);
        platform::MemorySettingsBackend b;
        b.setValue(QStringLiteral("Prod"), QStringLiteral("tbProd"), QStringLiteral("t1"));
        SettingsStore s(b);
        // The key dbProd is not stored, so the default comes back, yet the call still makes Prod
        // the remembered section. Index 4, for example, then finds "t1" under Prod.
        QCOMPARE(s.getAt(3, QStringLiteral("dbProd"), QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(s.getAt(index, QStringLiteral("tbProd"), QStringLiteral("d")), QStringLiteral("t1"));
        // Writing follows the same fallback as reading: the unknown index must put the key into
        // Prod and leave that section remembered.
        s.saveAt(index, QStringLiteral("new"), QStringLiteral("n"));
        QCOMPARE(b.value(QStringLiteral("Prod"), QStringLiteral("new")).value_or(QString()), QStringLiteral("n"));
    }

    void deleteTableDiffers_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("section");
        // The same number can mean different things: MB is index 5 for reading but 4 for deleting,
        // and 11 to 14 name sections that the read table does not know.
        QTest::newRow("4 is MB") << 4 << "MB";
        QTest::newRow("11") << 11 << "Documents\\TTK";
        QTest::newRow("12") << 12 << "Documents\\TTKk";
        QTest::newRow("13") << 13 << "Documents\\TK";
        QTest::newRow("14") << 14 << "Documents\\TTKk_prom";
        QTest::newRow("10") << 10 << "UserInterface";
    }
    void deleteTableDiffers()
    {
        QFETCH(int, index);
        QFETCH(QString, section);
        QCOMPARE(SettingsStore::sectionForDelete(index), section);
        // 5 and 15 are valid for reading but have no entry for deleting. The function is called on
        // the class, without a store, so no remembered section can fill the gap and the result is
        // empty.
        QVERIFY(SettingsStore::sectionForDelete(5).isEmpty());
        QVERIFY(SettingsStore::sectionForDelete(15).isEmpty());
    }

    // The menu-variant editor deletes "Calc" keys with index 15 right after reading with 15.
    void deleteWithIndex15AfterRead()
    {
        platform::MemorySettingsBackend b;
        b.setValue(QStringLiteral("Calc"), QStringLiteral("Menu2"), QStringLiteral("Диетическое меню"));
        b.setValue(QStringLiteral("Data"), QStringLiteral("Menu2"), QStringLiteral("other"));
        SettingsStore s(b);
        // Makes Data the remembered section first. The read with 15 must then move it to Calc, or
        // the removal below would hit the Menu2 key in Data.
        s.getAt(0, QStringLiteral("Dir_book"), QString());
        QCOMPARE(s.getAt(15, QStringLiteral("Menu2"), QString()), QStringLiteral("Диетическое меню"));
        s.removeAt(15, QStringLiteral("Menu2"));
        QVERIFY(!b.value(QStringLiteral("Calc"), QStringLiteral("Menu2")));
        QVERIFY(b.value(QStringLiteral("Data"), QStringLiteral("Menu2")));
    }

    void textForms()
    {
        platform::MemorySettingsBackend b;
        SettingsStore s(b);
        // The argument type picks the text form: the int 1 becomes "1", the bool false becomes
        // "False", and the double 12.5 is written with a decimal comma as "12,5". getDouble has to
        // take that comma back.
        s.saveAt(15, QStringLiteral("bReCalcPrice"), 1);
        s.saveAt(15, QStringLiteral("boolProcUseInBase"), false);
        s.saveAt(15, QStringLiteral("GlobalNac"), 12.5);
        QCOMPARE(*b.value(QStringLiteral("Calc"), QStringLiteral("bReCalcPrice")), QStringLiteral("1"));
        QCOMPARE(*b.value(QStringLiteral("Calc"), QStringLiteral("boolProcUseInBase")), QStringLiteral("False"));
        QCOMPARE(*b.value(QStringLiteral("Calc"), QStringLiteral("GlobalNac")), QStringLiteral("12,5"));
        QCOMPARE(s.getDouble(QStringLiteral("Calc"), QStringLiteral("GlobalNac"), QStringLiteral("0")), 12.5);
    }

    void missingKeyReadsDefaultAndStoresNothing()
    {
        platform::MemorySettingsBackend b;
        SettingsStore s(b);
        QCOMPARE(s.getAt(1, QStringLiteral("Shablon_Folder"), QStringLiteral("Шаблоны")), QStringLiteral("Шаблоны"));
        QVERIFY(b.values.isEmpty());
    }

    void typedReaders_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("intOk");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<bool>("flagOk");
        QTest::addColumn<bool>("flagValue");
        QTest::newRow("10") << "10" << true << 10 << true << true;
        QTest::newRow("True") << "True" << false << 0 << true << true;
        QTest::newRow("False") << "False" << false << 0 << true << false;
        // The second character is a letter that looks like a zero, so neither reader may accept
        // the text or cut it down to 1.
        QTest::newRow("letter") << "1о" << false << 0 << false << false;
        // An empty stored value counts as present: the defaults "10" and "True" would both parse,
        // but they are not used and both readers throw.
        QTest::newRow("empty") << "" << false << 0 << false << false;
        QTest::newRow("0") << "0" << true << 0 << true << false;
    }
    void typedReaders()
    {
        QFETCH(QString, stored);
        QFETCH(bool, intOk);
        QFETCH(int, intValue);
        QFETCH(bool, flagOk);
        QFETCH(bool, flagValue);
        platform::MemorySettingsBackend b;
        b.setValue(QStringLiteral("ШаблонМеню"), QStringLiteral("ПерваяСтрока"), stored);
        SettingsStore s(b);
        try {
            const int v = s.getInt(QStringLiteral("ШаблонМеню"), QStringLiteral("ПерваяСтрока"), QStringLiteral("10"));
            // Getting here means getInt did not throw, so the row must expect success. The catch
            // branch checks the reverse, and intValue has no effect in rows with intOk false.
            QVERIFY(intOk);
            QCOMPARE(v, intValue);
        } catch (const startup::SettingTypeError &e) {
            QVERIFY(!intOk);
            QCOMPARE(e.message(),
                     QStringLiteral("Неверное значение настройки ШаблонМеню\\ПерваяСтрока: \"%1\"").arg(stored));
        }
        try {
            const bool v =
                s.getFlag(QStringLiteral("ШаблонМеню"), QStringLiteral("ПерваяСтрока"), QStringLiteral("True"));
            QVERIFY(flagOk);
            QCOMPARE(v, flagValue);
        } catch (const startup::SettingTypeError &) {
            QVERIFY(!flagOk);
        }
    }

    // The real backend keeps Cyrillic sections and keys and survives a new instance.
    void qsettingsBackendRoundTrip()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Норвена.ini"));
        {
            // The inner block ends the first backend before a second one opens the same file.
            platform::QSettingsBackend b(file);
            b.setValue(QStringLiteral("ШаблонМеню"), QStringLiteral("КолонкаИмя"), QStringLiteral("3"));
            b.setValue(QStringLiteral("Calc"), QStringLiteral("summ100bl"), QStringLiteral("Общая стоимость, руб."));
            b.setValue(QStringLiteral("Documents\\TTK"), QStringLiteral("x"), QStringLiteral("1"));
        }
        platform::QSettingsBackend b(file);
        QCOMPARE(*b.value(QStringLiteral("ШаблонМеню"), QStringLiteral("КолонкаИмя")), QStringLiteral("3"));
        QCOMPARE(*b.value(QStringLiteral("Calc"), QStringLiteral("summ100bl")),
                 QStringLiteral("Общая стоимость, руб."));
        // The result tells whether something was deleted: true for the stored key, false when the
        // same removal is repeated. The backslash is part of the section name.
        QVERIFY(b.remove(QStringLiteral("Documents\\TTK"), QStringLiteral("x")));
        QVERIFY(!b.remove(QStringLiteral("Documents\\TTK"), QStringLiteral("x")));
        QVERIFY(!b.value(QStringLiteral("Documents\\TTK"), QStringLiteral("x")));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, or the
// slots have no meta-object code to be found by.
NORVENA_TEST(SettingsStoreTest)
#include "test_settings_store.moc"
