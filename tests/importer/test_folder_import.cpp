// A whole old data folder (three Jet files, templates) moved into a new one.
#include "data/schema.h"
#include "fixtures.h"
#include "import_helpers.h"
#include "importer/importer.h"
#include "platform/settings_backend.h"
#include "startup/startup_sequence.h"
#include "test_runner.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace importtest;

namespace {

// The QVERIFY here returns from this helper alone, so a failed open marks the test as failed while
// the calling function goes on to its next statement.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile::open creates a file but not its folders, so the parent path is made first. This also
    // lets a test create the whole target folder just by writing one file into it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The lengths are passed explicitly and have to follow the text: 2 letters, 2 escaped bytes and
// the 9 characters of " template" make 13. In kLegacy, 8 leading bytes and the 7 characters of "
// legacy" make 15.
const QByteArray kZip("PK\x03\x04 template", 13);
const QByteArray kLegacy("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1 legacy", 15);

} // namespace

// Each test runs the import on a freshly built old folder and then looks at three things: the
// report, the new folder, and what else lies in the temporary folder around them. The tests share
// nothing but the paths set by init(), so they can run in any order.
class FolderImportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_old;
    // Only a path after init(). Tests about an existing target create the folder themselves, and
    // the failure tests rely on its absence to show that nothing was written.
    QString m_new;

    // old/DB with nwind as the calculation and dish-base files and dates as the product file, a
    // lock file, templates in both formats, and a stray file.
    void makeOldFolder()
    {
        // QFile::copy does not create missing folders, so DB has to exist before the three copies.
        QDir().mkpath(m_old + "/DB");
        QVERIFY(QFile::copy(jetFixture("nwind.mdb"), m_old + "/DB/db101.mdb"));
        QVERIFY(QFile::copy(jetFixture("dates.mdb"), m_old + "/DB/db011.MDB"));
        // The upper-case name is deliberate input: the import has to find this file and write it
        // as bl_base.mdb, which threeFileLayout() checks.
        QVERIFY(QFile::copy(jetFixture("nwind.mdb"), m_old + "/DB/BL_BASE.mdb"));
        writeFile(m_old + "/DB/db101.ldb", "");
        writeFile(m_old + "/Шаблоны/calc.xlt", kLegacy);
        // The extension says old format but the bytes are those of kZip, so the import has to
        // judge a template by its content. This one is copied under the .xltx extension, while
        // calc.xlt needs a converter.
        writeFile(m_old + "/Шаблоны/menucalc.xlt", kZip);
        writeFile(m_old + "/Шаблоны/свой.xltx", kZip);
        writeFile(m_old + "/readme.txt", "old notes");
    }

private slots:
    // QtTest calls this before every test function and again before every data row, so both rows
    // of refusesTarget() start from an untouched pair of paths.
    void init()
    {
        // Assigning the new directory destroys the previous QTemporaryDir, which removes the
        // folder of the test before.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_old = m_dir->filePath("старые данные"); // a path with Cyrillic letters and a space
        m_new = m_dir->filePath("new");
        makeOldFolder();
    }

    void threeFileLayout()
    {
        // Taken before the import starts. The fingerprint covers paths and contents, so an added,
        // removed, renamed or rewritten file in the old folder would change it; timestamps are not
        // part of it.
        const QByteArray before = folderFingerprint(m_old);
        importer::ImportOptions options;
        // The optional is set but holds an empty program name, which is different from leaving it
        // unset. The result for calc.xlt then stays the same whether or not the machine has
        // LibreOffice.
        options.sofficeProgram = QString(); // no converter
        importer::ImportReport report;
        QVERIFY2(importer::importDataFolder(m_old, m_new, report, options), qPrintable(report.text()));
        QVERIFY(report.ok());

        // The old folder is untouched and no temporary folder is left beside the new one.
        QCOMPARE(folderFingerprint(m_old), before);
        // Lists the parent of both folders, hidden entries included, so a working folder left
        // there by the import would show up as a third name. Latin letters sort before Cyrillic
        // ones.
        QCOMPARE(entries(m_dir->path()), (QStringList{"new", "старые данные"}));

        // The designed file names, SQLite content.
        QCOMPARE(entries(m_new), (QStringList{"DB", "Шаблоны"}));
        // The names are those of the design, not of the source: BL_BASE.mdb comes out in lower
        // case. The .mdb extensions stay although the content is now SQLite, which is why the
        // content is checked separately.
        QCOMPARE(entries(m_new + "/DB"), (QStringList{"bl_base.mdb", "db011.MDB", "db101.mdb"}));
        for (const QString &f : entries(m_new + "/DB"))
            QVERIFY2(data::isSqliteFile(m_new + "/DB/" + f), qPrintable(f));

        {
            // The braces end the life of the SqliteLook, and with it the read-only connection,
            // before the next file is examined.
            const SqliteLook calc(m_new + "/DB/db101.mdb");
            const QStringList tables = calc.tables();
            // The names are UTF-8 literals and "Umsätze" is not ASCII, so they are decoded
            // explicitly for the lookup. The list mixes designed tables with tables that exist
            // only in the old file: both have to be present.
            for (const char *t : {"dt101", "dt102", "dt103", "dt104", "dt105", "Menu", "Orders", "Umsätze"})
                QVERIFY2(tables.contains(QString::fromUtf8(t)), t);
            QCOMPARE(calc.value("SELECT count(*) FROM Orders").toInt(), 830);
            // The old file has no Menu table. The import creates it from the design, so it exists
            // with no rows, and its declared column types can be checked next.
            QCOMPARE(calc.value("SELECT count(*) FROM Menu").toInt(), 0);
            QVERIFY(calc.columns("Menu").contains(std::pair<QString, QString>{"Code_Dish", "TEXT"}));
            // value() gives a null QVariant when the query returns no row, so a non-null result
            // means that the index exists.
            QVERIFY(!calc.value("SELECT name FROM sqlite_master WHERE name='ix_dt102_KodProd'").isNull());
            QVERIFY(!calc.value("SELECT name FROM sqlite_master WHERE name='ix_Menu_Date'").isNull());
        }
        {
            const SqliteLook prod(m_new + "/DB/db011.MDB");
            // tables() lists by rowid of sqlite_master, so this also fixes the order: the two
            // designed tables come first, then the table that only the old file knows.
            QCOMPARE(prod.tables(), (QStringList{"dt010", "Nutrition", "DateTest"}));
            QCOMPARE(prod.value("SELECT count(*) FROM DateTest").toInt(), 6);
        }
        {
            const SqliteLook bl(m_new + "/DB/bl_base.mdb");
            QVERIFY(bl.tables().contains("Base_ID"));
            QCOMPARE(bl.value("SELECT count(*) FROM Customers").toInt(), 91);
        }

        // Templates: the new format is copied, the legacy one is listed with what to do.
        QCOMPARE(entries(m_new + "/Шаблоны"), (QStringList{"menucalc.xltx", "свой.xltx"}));
        QFile converted(m_new + "/Шаблоны/menucalc.xltx");
        QVERIFY(converted.open(QIODevice::ReadOnly));
        // Compared byte for byte: a template that already has the new format changes its name, not
        // its content.
        QCOMPARE(converted.readAll(), kZip);
        QVERIFY(
            report.templates.contains("«menucalc.xlt» уже в формате Office Open XML: скопирован как «menucalc.xltx»"));
        QVERIFY(report.templates.contains("«свой.xltx» скопирован"));

        const QString text = report.text();
        // The first line repeats the paths as they were passed in, while the file lines use the
        // canonical path. The two differ when the temporary folder is reached through a symbolic
        // link, so the expectation has to build them differently.
        const QStringList expectedLines = {
            "Перенос данных из «" + m_old + "» в «" + m_new + "»",
            "Файл «" + QFileInfo(m_old).canonicalFilePath() + "/DB/db101.mdb» (JET3) -> «DB/db101.mdb»",
            "  Таблица «Orders»: прочитано строк 830, записано 830",
            "  таблицы «Menu» в старом файле нет: в новом она создана пустой",
            "Файл «" + QFileInfo(m_old).canonicalFilePath() + "/DB/db011.MDB» (JET4) -> «DB/db011.MDB»",
            "  Таблица «DateTest»: прочитано строк 6, записано 6",
            "Файл «" + QFileInfo(m_old).canonicalFilePath() + "/DB/BL_BASE.mdb» (JET3) -> «DB/bl_base.mdb»",
            "Шаблоны:",
            "Не перенесено:",
            "  шаблон «calc.xlt» в старом формате не преобразован (LibreOffice не установлен): откройте его в "
            "табличном редакторе и сохраните шаблон как .xltx («calc.xltx») в папке «Шаблоны» новой папки данных",
            "  файл блокировки «DB/db101.ldb» не нужен; если старая программа запущена, закройте её и повторите "
            "перенос",
            "  «readme.txt» из старой папки данных не перенесено",
        };
        // Splitting first makes each comparison one of whole lines, so wrong indentation or extra
        // text at the end of a line fails. The order of the lines is not checked.
        const QStringList lines = text.split('\n');
        for (const QString &l : expectedLines)
            QVERIFY2(lines.contains(l), qPrintable(l + "\n---\n" + text.left(3000)));
        QVERIFY(!text.contains("Перенос не выполнен"));
    }

    // The program starts on the imported folder as it does on its own: no box, three connections, the
    // old tables readable through the registry.
    void programStartsOnTheResult()
    {
        importer::ImportOptions options;
        // emplace() without arguments stores an empty QString in the optional, the same state as
        // assigning QString() in the other tests.
        options.sofficeProgram.emplace(); // no converter
        importer::ImportReport report;
        QVERIFY2(importer::importDataFolder(m_old, m_new, report, options), qPrintable(report.text()));

        testing::TestContext t;
        startup::ProcessFacts facts;
        // This test puts nothing into the program folder; the imported data is named by the --dir
        // argument.
        facts.programFolder = m_dir->filePath("prog");
        facts.arguments = {"--dir=" + m_new};
        const startup::StartupDecision d = startup::Main(t.ctx, facts);
        // Checked before the decision, so that a failed start shows the texts of its message boxes
        // rather than just an unexpected kind.
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join('|')));
        QCOMPARE(d.kind, startup::StartupDecision::ShowMainWindow);
        QCOMPARE(t.ctx.registry.connectionCount(), 3);
        QCOMPARE(t.ctx.menuVariants, (QStringList{"Основное меню", "Диетическое меню", "Банкетное меню"}));

        data::ConnectionRegistry &r = t.ctx.registry;
        // query() and recordCount() carry no connection argument: they work on the connection
        // selected last, so select() has to come before each pair.
        r.select("1");
        QVERIFY(r.query("SELECT * FROM Orders"));
        QCOMPARE(r.recordCount(), 830);
        r.select("3");
        QVERIFY(r.query("SELECT * FROM Customers"));
        QCOMPARE(r.recordCount(), 91);
        // The earlier check covered the start alone. This one also catches a box raised by the two
        // selects and queries.
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    // With LibreOffice a legacy template is converted by it, called with an argument list.
    void legacyTemplateConverted()
    {
        const QString fake = m_dir->filePath("bin/soffice");
        writeFile(
            fake,
            "#!/bin/sh\n"
            "printf '%s\\n' \"$@\" > \"$0.args\"\n"
            "prev=''; for a in \"$@\"; do [ \"$prev\" = '--outdir' ] && out=\"$a\"; prev=\"$a\"; last=\"$a\"; done\n"
            "name=$(basename \"$last\"); name=${name%.*}\n"
            "printf 'PK\\003\\004converted' > \"$out/$name.xltx\"\n");
        // A file written through QFile is not executable by default, and without the owner's
        // execute bit the import could not start the script.
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        importer::ImportOptions options;
        options.sofficeProgram = fake;
        importer::ImportReport report;
        QVERIFY2(importer::importDataFolder(m_old, m_new, report, options), qPrintable(report.text()));
        QFile converted(m_new + "/Шаблоны/calc.xltx");
        QVERIFY(converted.open(QIODevice::ReadOnly));
        // The literal is split because a hex escape takes every hex digit that follows: in one
        // piece, the "c" of "converted" would become part of \x04.
        QCOMPARE(converted.readAll(), QByteArray("PK\x03\x04"
                                                 "converted"));
        QVERIFY(report.templates.contains("«calc.xlt» преобразован LibreOffice в «calc.xltx»"));
        QFile argsFile(fake + ".args");
        QVERIFY(argsFile.open(QIODevice::ReadOnly));
        // Dropping empty parts removes the one after the final line break, so last() is really the
        // last argument, the source file.
        const QStringList args = QString::fromUtf8(argsFile.readAll()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(args.contains("--headless"));
        // The filter name contains spaces and still has to arrive as one argument. If --convert-to
        // were missing, indexOf() would give -1 and value(0) the first argument, so the comparison
        // would fail without reading out of range.
        QCOMPARE(args.value(args.indexOf("--convert-to") + 1), QString("xltx:Calc MS Excel 2007 XML Template"));
        QVERIFY(args.last().endsWith("/calc.xlt"));
        // The converter has to be given a path outside the old folder, so that anything it writes
        // beside its input does not land among the user's originals.
        QVERIFY(!args.last().startsWith(m_old));
        // A converted template must not also be listed as left behind. The search text is part of
        // "menucalc.xlt" too, so the loop covers both .xlt templates.
        for (const QString &line : report.notImported)
            QVERIFY2(!line.contains("calc.xlt"), qPrintable(line));
    }

    // One row has a base file where the import would write its own, the other an unrelated file.
    // Both are refused, each with its own wording in the middle of the message.
    void refusesTarget_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("message");
        QTest::newRow("holds bases") << "DB/db101.mdb"
                                     << "уже содержит базы";
        QTest::newRow("not empty") << "notes.txt"
                                   << "не пуста";
    }
    void refusesTarget()
    {
        QFETCH(QString, existing);
        QFETCH(QString, message);
        // Writing the file also creates m_new and, for "DB/db101.mdb", its DB subfolder.
        writeFile(m_new + "/" + existing, "keep me");
        const QByteArray before = folderFingerprint(m_new);
        importer::ImportReport report;
        QVERIFY(!importer::importDataFolder(m_old, m_new, report));
        QCOMPARE(report.error, "папка «" + m_new + "» " + message +
                                   ": перенос в неё не выполняется, чтобы ничего не затереть. Укажите новую или пустую "
                                   "папку");
        // The report has to be usable after a refusal as well: its text ends with the same reason
        // that is in report.error.
        QVERIFY(report.text().endsWith("Перенос не выполнен: " + report.error + "\n"));
        QCOMPARE(folderFingerprint(m_new), before);
        QCOMPARE(entries(m_dir->path()), (QStringList{"new", "старые данные"}));
    }

    void acceptsEmptyTarget()
    {
        // The counterpart of refusesTarget(): a folder that exists is accepted as long as it has
        // no entries.
        QDir().mkpath(m_new);
        importer::ImportReport report;
        importer::ImportOptions options;
        options.sofficeProgram = QString();
        QVERIFY2(importer::importDataFolder(m_old, m_new, report, options), qPrintable(report.text()));
        QCOMPARE(entries(m_new + "/DB").size(), 3);
    }

    void refusesTargetInsideSource()
    {
        const QByteArray before = folderFingerprint(m_old);
        importer::ImportReport report;
        // The target lies two levels down, so the check has to recognise any depth and not just a
        // direct child of the old folder.
        QVERIFY(!importer::importDataFolder(m_old, m_old + "/DB/new", report));
        QCOMPARE(report.error, "новая папка «" + m_old + "/DB/new» находится в старой папке «" + m_old +
                                   "»: старая папка не изменяется, укажите новую папку вне её");
        QCOMPARE(folderFingerprint(m_old), before);
    }

    void missingBase()
    {
        // Removing one of the three bases is enough to stop the import, and the message names just
        // the missing one.
        QVERIFY(QFile::remove(m_old + "/DB/db011.MDB"));
        importer::ImportReport report;
        QVERIFY(!importer::importDataFolder(m_old, m_new, report));
        QCOMPARE(report.error, "Нет полного комплекта баз: в папке «" + QFileInfo(m_old).canonicalFilePath() +
                                   "/DB» нет «db011.MDB»");
        QVERIFY(!QFileInfo::exists(m_new));
    }

    // A damaged file stops the whole import: no new folder, nothing left half-written.
    void damagedJetLeavesNoTarget()
    {
        QFile f(m_old + "/DB/BL_BASE.mdb");
        // ReadWrite keeps the existing content; WriteOnly would truncate the file before it could
        // be read.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Overwrites every 7919th byte from 300000 on with a value computed from its offset, so
        // the damage is the same in each run. At i = 300000 the product is 9300000 and its low
        // byte 0x20. The bytes before that offset stay as they were, so the damage is found in a
        // table rather than on opening.
        for (qsizetype i = 300000; i < bytes.size(); i += 7919)
            bytes[i] = char((i * 31) & 0xff);
        // readAll() left the position at the end, and writing there would append a second copy
        // instead of replacing the first.
        f.seek(0);
        f.write(bytes);
        f.close();
        importer::ImportOptions options;
        options.sofficeProgram = QString();
        importer::ImportReport report;
        QVERIFY(!importer::importDataFolder(m_old, m_new, report, options));
        // The start and the end of the message are checked separately because the table name and
        // the details of the damage stand between them.
        QVERIFY2(
            report.error.startsWith("Файл «" + QFileInfo(m_old).canonicalFilePath() + "/DB/BL_BASE.mdb»: в таблице «"),
            qPrintable(report.error));
        QVERIFY2(report.error.endsWith(", файл повреждён. Восстановите его (сжатие и восстановление базы) и повторите "
                                       "перенос. Новая папка не создана"),
                 qPrintable(report.error));
        QVERIFY(!QFileInfo::exists(m_new));
        QCOMPARE(entries(m_dir->path()), QStringList{"старые данные"});
    }

    void notAJetFile()
    {
        // Replaces the base created by init(): WriteOnly truncates it, so nothing of the Jet file
        // remains.
        writeFile(m_old + "/DB/db101.mdb", "this is not a database");
        importer::ImportReport report;
        QVERIFY(!importer::importDataFolder(m_old, m_new, report));
        QCOMPARE(report.error, "файл «" + QFileInfo(m_old).canonicalFilePath() +
                                   "/DB/db101.mdb» не является базой Jet/Access. Новая папка не создана");
        QCOMPARE(entries(m_dir->path()), QStringList{"старые данные"});
    }

    // Folder, file and table names come from the settings, with the program's defaults.
    void optionsFromSettings()
    {
        platform::MemorySettingsBackend settings;
        // The backend is still empty, so every value read here is a default.
        importer::ImportOptions o = importer::optionsFromSettings(settings);
        QCOMPARE(o.baseSubfolder, QString("DB"));
        QCOMPARE(o.templatesSubfolder, QString("Шаблоны"));
        QCOMPARE(o.files.calc, QString("db101.mdb"));
        QCOMPARE(o.tables.tbMenu, QString("Menu"));
        settings.setValue("Data", "Dir_of_Base", "Базы");
        settings.setValue("Calc", "NameBase", "calc.mdb");
        settings.setValue("Prod", "tbMenu", "Меню");
        settings.setValue("Bl", "Table_Bl_Bases", "Каталог");
        o = importer::optionsFromSettings(settings);
        QCOMPARE(o.baseSubfolder, QString("Базы"));
        QCOMPARE(o.files.calc, QString("calc.mdb"));
        // NameBase was set in the Calc section only, so the product file keeps its default name:
        // each setting is overridden on its own.
        QCOMPARE(o.files.prod, QString("db011.MDB"));
        QCOMPARE(o.tables.tbMenu, QString("Меню"));
        QCOMPARE(o.tables.tableBlBases, QString("Каталог"));
    }

    // A points-of-sale table of its own name is created under that name, and no table of the default one.
    void pointsOfSaleTableFromSettings()
    {
        platform::MemorySettingsBackend settings;
        settings.setValue("Prod", "tbReal", "Точки");
        settings.setValue("Prod", "tbProdCalc", "Цены");
        importer::ImportOptions options = importer::optionsFromSettings(settings);
        QCOMPARE(options.tables.tbReal, QString("Точки"));
        options.sofficeProgram = QString(); // no converter
        importer::ImportReport report;
        QVERIFY2(importer::importDataFolder(m_old, m_new, report, options), qPrintable(report.text()));
        const SqliteLook calc(m_new + "/DB/db101.mdb");
        const QStringList tables = calc.tables();
        QVERIFY2(tables.contains("Точки"), qPrintable(tables.join(", ")));
        QVERIFY2(tables.contains("Цены"), qPrintable(tables.join(", ")));
        // The configured names replace the defaults. Finding dt102 or dt103 as well would mean
        // that the schema had been created under both names.
        QVERIFY2(!tables.contains("dt103"), qPrintable(tables.join(", ")));
        QVERIFY2(!tables.contains("dt102"), qPrintable(tables.join(", ")));
        QCOMPARE(calc.value("SELECT count(*) FROM \"Точки\"").toInt(), 0);
        QVERIFY(report.text().split('\n').contains("  таблицы «Точки» в старом файле нет: в новом она создана пустой"));
    }
};

// The .moc file is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit, where the full definition is visible.
NORVENA_TEST(FolderImportTest)
#include "test_folder_import.moc"
