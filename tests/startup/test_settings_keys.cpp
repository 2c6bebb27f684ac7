/*
 * Checks how a settings key turns into a place (section, key and default) and how values are read
 * and written through such places. The first test compares the three parts as plain lists, with no
 * store involved. The other two put a MemorySettingsBackend under the accessors, so a test can
 * look at the raw stored text or plant a bad one directly in b.values.
 */
#include "platform/settings_backend.h"
#include "platform/settings_keys.h"
#include "startup/settings_store.h"
#include "test_runner.h"

#include <QTest>

namespace key = platform::settings;

// The places made from the settings table, and the typed accessors over them.
class SettingsKeysTest : public QObject {
    Q_OBJECT
private slots:
    void places_data()
    {
        QTest::addColumn<QStringList>("place");
        QTest::addColumn<QStringList>("expected"); // section, key, default
        // Flattens the place into a list of three texts, so that one comparison covers section,
        // key and default.
        const auto row = [](const char *name, const key::Place &p, const QStringList &expected) {
            QTest::newRow(name) << QStringList{p.section, p.key, p.fallback} << expected;
        };
        row("declared", key::at(key::Prod_tbReal), {"Prod", "tbReal", "dt103"});
        row("cyrillic", key::at(key::MenuTemplate_FirstRow), {"ШаблонМеню", "ПерваяСтрока", "10"});
        // The declared key has no fixed section of its own here: the window's name is passed in
        // and becomes the section, so the same key serves every window.
        row("window", key::inSection(key::Window_WindowState, QStringLiteral("Меню")), {"Меню", "WindowState", "0"});
        // The number is appended to the declared name: Menu and 12 give "Menu12", with no padding
        // or separator.
        row("numbered", key::numbered(key::Calc_Menu, 12), {"Calc", "Menu12", ""});
        row("numbered in a window", key::numbered(key::Window_MarkupColumnWidth, 3, QStringLiteral("Продукты")),
            {"Продукты", "ncl3", ""});
        // Built as grid name, "Col", column number, "Order": sgrNac and 2 give "sgrNacCol2Order".
        // Without a grid name the key simply starts at "Col".
        row("grid order", key::gridColumnOrder(QStringLiteral("Продукты"), QStringLiteral("sgrNac"), 2),
            {"Продукты", "sgrNacCol2Order", ""});
        row("grid order without a name", key::gridColumnOrder(QStringLiteral("Поставщики"), QString(), 1),
            {"Поставщики", "Col1Order", ""});
    }
    void places()
    {
        QFETCH(QStringList, place);
        QFETCH(QStringList, expected);
        QCOMPARE(place, expected);
    }

    void accessorsReadDeclaredDefaultsAndStoredValues()
    {
        platform::MemorySettingsBackend b;
        startup::SettingsStore s(b);
        QCOMPARE(s.text(key::Calc_sTitle), QStringLiteral("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № "));
        // Nothing is stored, so the default given by the caller is returned; this form serves a
        // default that is known only at run time, such as a folder.
        QCOMPARE(s.text(key::Data_Dir_book, QStringLiteral("/prog/NV_Bases")), QStringLiteral("/prog/NV_Bases"));
        QCOMPARE(s.integer(key::MenuTemplate_PriceColumn), 10);
        QCOMPARE(s.flag(key::MenuTemplate_HighlightGroups), true);
        s.store(key::MenuTemplate_PriceColumn, 12);
        s.store(key::Calc_boolProcUseInBase, false);
        s.store(key::numbered(key::Calc_Menu, 2), QStringLiteral("Диетическое меню"));
        // Looks past the accessors at what was stored: the number 12 is kept as text, and false is
        // kept as the word "False".
        QCOMPARE(b.values.value(b.id("ШаблонМеню", "КолонкаЦена")), QStringLiteral("12"));
        QCOMPARE(b.values.value(b.id("Calc", "boolProcUseInBase")), QStringLiteral("False"));
        QCOMPARE(b.values.value(b.id("Calc", "Menu2")), QStringLiteral("Диетическое меню"));
        QCOMPARE(s.integer(key::MenuTemplate_PriceColumn), 12);
        // Written straight into the map, since the typed store() calls above would not produce a
        // word where a number is expected.
        b.values.insert(b.id("ШаблонМеню", "ПерваяСтрока"), QStringLiteral("десять"));
        try {
            s.integer(key::MenuTemplate_FirstRow);
            // Reached only if integer() returned normally; QFAIL then leaves the test, so a silent
            // fallback to the default 10 counts as a failure.
            QFAIL("no SettingTypeError");
        } catch (const startup::SettingTypeError &e) {
            QCOMPARE(e.message(), QStringLiteral("Неверное значение настройки ШаблонМеню\\ПерваяСтрока: \"десять\""));
        }
    }

    // Below the start-up layer (the import) an empty text is "not set" and reads the declared default.
    void backendTextTreatsEmptyAsUnset()
    {
        platform::MemorySettingsBackend b;
        QCOMPARE(key::settingText(b, key::Prod_tbMenu), QStringLiteral("Menu"));
        // The key now exists in the backend, unlike in the check before it, and the result must be
        // the same.
        b.values.insert(b.id("Prod", "tbMenu"), QString());
        QCOMPARE(key::settingText(b, key::Prod_tbMenu), QStringLiteral("Menu"));
        b.values.insert(b.id("Prod", "tbMenu"), QStringLiteral("Меню2024"));
        QCOMPARE(key::settingText(b, key::Prod_tbMenu), QStringLiteral("Меню2024"));
    }
};

NORVENA_TEST(SettingsKeysTest)
#include "test_settings_keys.moc"
