// Registry exports (.reg) of the old settings into the settings store, and the command line.
#include "importer/importer.h"
#include "platform/settings_backend.h"
#include "test_runner.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

// The sort of export regedit writes of the old settings, with a foreign section and values the
// settings store has no use for.
const char *const kExport = "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена]\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\Calc]\n"
                            "\"Menu1\"=\"Основное меню\"\n"
                            "\"Menu2\"=\"Диетическое меню\"\n"
                            "\"GlobalNac\"=\"12,5\"\n"
                            "\"summ100bl\"=\"Общая стоимость сырьевого набора на 100 блюд\"\n"
                            "\"NameBase\"=\"db101.mdb\"\n"
                            "\"Path\"=\"C:\\\\Program Files\\\\Норвена\\\\\"\n"
                            "\"Quoted\"=\"Столовая \\\"Ромашка\\\"\"\n"
                            "\"Empty\"=\"\"\n"
                            "\"lCount\"=dword:0000000a\n"
                            "\"Blob\"=hex:01,02,03\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\ШаблонМеню]\n"
                            "\"ПерваяСтрока\"=\"10\"\n"
                            "\"ВыделятьЖГруппы\"=\"True\"\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\Documents\\TTK]\n"
                            "\"Shablon\"=\"ttk.xlt\"\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\Продукты]\n"
                            "\"Height\"=\"4755\"\n"
                            "\"col1\"=\"200\"\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Другая программа\\Main]\n"
                            "\"Key\"=\"value\"\n";

// Turns text with bare line feeds into the bytes of an export file. The "utf16" and "cp1251" forms
// get CRLF line ends, while "utf8bom" and the fallback keep the bare LF, so the rows of
// importSettings() cover both kinds of line end. A name not listed here gives plain UTF-8 without
// a mark.
QByteArray encoded(const QString &text, const QString &encoding)
{
    QString crlf = text;
    crlf.replace("\n", "\r\n");
    // QStringEncoder writes no byte order mark unless asked to, so the two bytes FF FE are put in
    // front by hand.
    if (encoding == "utf16")
        return QByteArray("\xff\xfe", 2) + QStringEncoder(QStringEncoder::Utf16LE)(crlf);
    if (encoding == "utf8bom")
        return QByteArray("\xef\xbb\xbf") + text.toUtf8();
    if (encoding == "cp1251") {
        // Windows-1251 is looked up by name because Qt has no built-in constant for it, and
        // whether it is found depends on how Qt was built. importSettings_data() asks isValid()
        // first, so this branch is reached only where the converter exists.
        QStringEncoder e("windows-1251");
        return e(crlf);
    }
    return text.toUtf8();
}

} // namespace

// Each case feeds a registry export, or the path of a missing one, to importSettings() or to
// commandLine(), then checks the store, the report and the two output streams. Qt Test runs a slot
// once for every row made by the slot of the same name ending in _data. All cases share m_dir,
// which is deleted with the test object, so files written by one case are still there for the next
// and names must not clash by accident.
class SettingsImportTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every export goes to the same file name, so a returned path holds its contents just until
    // the next call.
    QString writeReg(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath("settings.reg");
        QFile f(path);
        // Truncate matters because of the shared name: without it, a short export written after a
        // long one would keep the long one's tail. The file is closed, and so flushed, when f goes
        // out of scope on return.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

private slots:
    // The header and the encoding vary while the body stays the same, so every row must lead to
    // the same stored values and the same report.
    void importSettings_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("version 5, UTF-16LE with BOM") << "Windows Registry Editor Version 5.00"
                                                      << "utf16";
        QTest::newRow("version 5, UTF-8") << "Windows Registry Editor Version 5.00"
                                          << "utf8";
        QTest::newRow("version 5, UTF-8 with BOM") << "Windows Registry Editor Version 5.00"
                                                   << "utf8bom";
        QTest::newRow("REGEDIT4, UTF-8") << "REGEDIT4"
                                         << "utf8";
        // The row is added only if the converter is there. Otherwise encoded() would have nothing
        // to encode with, and the case would fail for a reason that has nothing to do with the
        // import.
        if (QStringEncoder("windows-1251").isValid())
            QTest::newRow("REGEDIT4, Windows-1251") << "REGEDIT4"
                                                    << "cp1251";
    }
    void importSettings()
    {
        QFETCH(QString, header);
        QFETCH(QString, encoding);
        // kExport is a UTF-8 literal, so it is decoded explicitly before encoded() turns it into
        // the encoding of the row.
        const QString path = writeReg(encoded(header + "\n\n" + QString::fromUtf8(kExport), encoding));
        platform::MemorySettingsBackend settings;
        importer::ImportReport report;
        QVERIFY2(importer::importSettings(path, settings, report), qPrintable(report.text()));

        // What must arrive, 14 values in all: 9 + 2 + 1 + 2 by section. The dword 0000000a is
        // hexadecimal and is stored as the decimal text "10". Each doubled backslash in Path
        // becomes one, and \" in Quoted becomes a plain quote. A nested key keeps its backslash in
        // the section name, as in Documents\TTK.
        const QList<std::tuple<QString, QString, QString>> expected = {
            {"Calc", "Menu1", "Основное меню"},
            {"Calc", "Menu2", "Диетическое меню"},
            {"Calc", "GlobalNac", "12,5"},
            {"Calc", "summ100bl", "Общая стоимость сырьевого набора на 100 блюд"},
            {"Calc", "NameBase", "db101.mdb"},
            {"Calc", "Path", "C:\\Program Files\\Норвена\\"},
            {"Calc", "Quoted", "Столовая \"Ромашка\""},
            {"Calc", "Empty", ""},
            {"Calc", "lCount", "10"},
            {"ШаблонМеню", "ПерваяСтрока", "10"},
            {"ШаблонМеню", "ВыделятьЖГруппы", "True"},
            {"Documents\\TTK", "Shablon", "ttk.xlt"},
            {"Продукты", "Height", "4755"},
            {"Продукты", "col1", "200"},
        };
        // Comparing with an optional tells a value stored as empty text, like "Empty", from a
        // value that was not stored at all.
        for (const auto &[section, key, value] : expected)
            QCOMPARE(settings.value(section, key), std::optional<QString>(value));
        // The loop would not notice anything extra. The equal count proves that neither Blob nor
        // the value of the foreign section got in.
        QCOMPARE(settings.values.size(), expected.size());

        const QString text = report.text();
        // Calc holds ten values in the export and reports nine, because Blob is left out while
        // lCount is counted as moved and also gets a line of its own about its conversion.
        const QStringList lines = {
            "Настройки:",
            "  значение «lCount» раздела «HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\Calc» "
            "(dword) записано числом 10",
            "  раздел «Calc»: перенесено значений 9",
            "  раздел «ШаблонМеню»: перенесено значений 2",
            "  раздел «Documents\\TTK»: перенесено значений 1",
            "  раздел «Продукты»: перенесено значений 2",
            "Не перенесено:",
            "  значение «Blob» раздела «HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\Calc» не "
            "текст (hex:01,02,03…): не перенесено, задайте его в программе заново",
            "  раздел «HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Другая программа\\Main» не относится "
            "к "
            "настройкам программы: не перенесён",
        };
        // Whole lines are looked up, so a line with other text around it does not pass, but
        // neither the order of the lines nor further lines in the report are checked.
        for (const QString &l : lines)
            QVERIFY2(text.split('\n').contains(l), qPrintable(l + "\n---\n" + text));
    }

    // Through the program's own INI store, nested sections come back under their backslash name.
    void intoIniStore()
    {
        const QString path =
            writeReg(encoded("Windows Registry Editor Version 5.00\n\n" + QString::fromUtf8(kExport), "utf16"));
        // The INI file lies in m_dir next to the export and is read back through the same backend
        // object that the import wrote to.
        platform::QSettingsBackend settings(m_dir.filePath("Норвена.ini"));
        importer::ImportReport report;
        QVERIFY(importer::importSettings(path, settings, report));
        QCOMPARE(settings.value("Documents\\TTK", "Shablon"), std::optional<QString>("ttk.xlt"));
        QCOMPARE(settings.value("Calc", "Path"), std::optional<QString>("C:\\Program Files\\Норвена\\"));
        QCOMPARE(settings.value("ШаблонМеню", "ПерваяСтрока"), std::optional<QString>("10"));
    }

    // The byte pairs are little-endian: 01,04 is U+0401 and 36,04 is U+0436. The last pair 00,00
    // ends the string and must not be stored, or the comparison with the two-letter text would
    // fail. The backslash at the line end joins the next line, whose indentation is skipped.
    void hexTextAndLineContinuation()
    {
        // "Ёж" as UTF-16LE with its terminating zero, over two lines as regedit wraps them.
        const QString path =
            writeReg(encoded("Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\User]\n"
                             "\"Name_Org\"=hex(1):01,04,\\\n  36,04,00,00\n",
                             "utf8"));
        platform::MemorySettingsBackend settings;
        importer::ImportReport report;
        QVERIFY2(importer::importSettings(path, settings, report), qPrintable(report.text()));
        QCOMPARE(settings.value("User", "Name_Org"), std::optional<QString>("Ёж"));
    }

    // A text with a NUL inside (only the hex form can hold one) is not imported, and said so by name.
    void aTextWithANulInsideIsNotImported()
    {
        // The pairs read "d", "t", zero, "0", zero. The last zero is the ordinary terminator; the
        // third pair is the one inside the text.
        const QString path =
            writeReg(encoded("Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\Prod]\n"
                             "\"tbProd\"=hex(1):64,00,74,00,00,00,30,00,00,00\n"
                             "\"tbEDI\"=\"dt105\"\n",
                             "utf8"));
        platform::MemorySettingsBackend settings;
        importer::ImportReport report;
        QVERIFY2(importer::importSettings(path, settings, report), qPrintable(report.text()));
        // The value must be absent altogether, not cut to "dt" at the zero. The import still
        // succeeds, and the value after it is stored.
        QCOMPARE(settings.value("Prod", "tbProd"), std::nullopt);
        QCOMPARE(settings.value("Prod", "tbEDI"), std::optional<QString>("dt105"));
        QVERIFY2(report.text().split('\n').contains(
                     "  значение «tbProd» раздела «HKEY_CURRENT_USER\\Software\\VB and VBA Program "
                     "Settings\\Норвена\\Prod» содержит нулевой символ (код 0): не перенесено, задайте его в программе "
                     "заново"),
                 qPrintable(report.text()));
    }

    // A value whose quote never closes takes the rest of the file and is refused by name; the values
    // before it are written. (How long it takes is bench/bench_reg's business.)
    void unclosedQuote()
    {
        // The bytes go to writeReg() directly: UTF-8 without a mark, with bare line feeds.
        QByteArray text = "Windows Registry Editor Version 5.00\n\n"
                          "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\Calc]\n"
                          "\"Menu1\"=\"Основное меню\"\n"
                          "\"Broken\"=\"no closing quote\n";
        // None of these lines has a quote, so the search for the closing one runs through all
        // 20000 of them to the end of the file.
        for (int i = 0; i < 20000; ++i)
            text += "line " + QByteArray::number(i) + " of a note without quotes\n";
        const QString path = writeReg(text);
        platform::MemorySettingsBackend settings;
        importer::ImportReport report;
        QVERIFY2(importer::importSettings(path, settings, report), qPrintable(report.error));
        QCOMPARE(settings.value("Calc", "Menu1"), std::optional<QString>("Основное меню"));
        QCOMPARE(settings.values.size(), 1);
        // The list must hold exactly this one entry: the swallowed lines belong to Broken and are
        // not reported one by one.
        QCOMPARE(report.notImported, QStringList{"значение «Broken» не разобрано: нет закрывающей кавычки"});
    }

    // A text with line breaks inside goes on over its lines, escapes included, up to its closing quote.
    void multiLineText()
    {
        // In the file, the second line of Note ends in two backslashes. They are one escaped
        // backslash followed by a real line break, not the line continuation that hex data uses.
        // The two spaces before "second" belong to the text and are kept, unlike the indentation
        // in hex data.
        const QString path = writeReg("REGEDIT4\n\n"
                                      "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Норвена\\Calc]\n"
                                      "\"Note\"=\"first \\\"line\\\"\n  second \\\\\nthird\"\n"
                                      "\"After\"=\"x\"\n");
        platform::MemorySettingsBackend settings;
        importer::ImportReport report;
        QVERIFY2(importer::importSettings(path, settings, report), qPrintable(report.error));
        QCOMPARE(settings.value("Calc", "Note"), std::optional<QString>("first \"line\"\n  second \\\nthird"));
        // Reading must resume right after the closing quote, so the value that follows is found.
        QCOMPARE(settings.value("Calc", "After"), std::optional<QString>("x"));
    }

    // The error column holds just the end of the message, since its beginning names a path that
    // differs from run to run.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("no header") << QByteArray("[HKEY_CURRENT_USER\\Software]\n\"a\"=\"b\"\n")
                                   << "не является экспортом реестра: нет заголовка «Windows Registry Editor Version "
                                      "5.00» или «REGEDIT4»";
        QTest::newRow("empty file") << QByteArray()
                                    << "не является экспортом реестра: нет заголовка «Windows Registry Editor Version "
                                       "5.00» или «REGEDIT4»";
        // The header is right here, so this row gets past the header check and fails because no
        // section belongs to the program.
        QTest::newRow("other program only")
            << QByteArray("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"a\"=\"b\"\n")
            << "нет настроек программы (разделов …\\Норвена\\…)";
    }
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = writeReg(bytes);
        platform::MemorySettingsBackend settings;
        importer::ImportReport report;
        QVERIFY(!importer::importSettings(path, settings, report));
        QVERIFY2(report.error.endsWith(error), qPrintable(report.error));
        // The two accepted openings are two grammatical forms, one for a message about the file
        // itself and one about what is in it. Both must name the path.
        QVERIFY(report.error.startsWith("файл «" + path + "»") || report.error.startsWith("в файле «" + path + "»"));
        // A refused file must leave the store untouched.
        QVERIFY(settings.values.isEmpty());
    }

    void missingFile()
    {
        platform::MemorySettingsBackend settings;
        importer::ImportReport report;
        QVERIFY(!importer::importSettings(m_dir.filePath("none.reg"), settings, report));
        QCOMPARE(report.error, "файл «" + m_dir.filePath("none.reg") + "» не найден");
    }

    // commandLine() gives an empty optional when the arguments ask for no import. The negation
    // tests for that emptiness, not for an exit code: an optional holding 0 would fail here.
    void commandLineIgnoresOtherArguments()
    {
        QString o, e;
        // A QTextStream over a QString appends to it at once, so o and e can be read without a
        // flush. Both strings must outlive the streams.
        QTextStream out(&o), err(&e);
        platform::MemorySettingsBackend settings;
        QVERIFY(!importer::commandLine({"norvena", "--dir=/data"}, out, err, settings));
        QVERIFY(!importer::commandLine({"norvena"}, out, err));
        QVERIFY(o.isEmpty() && e.isEmpty());
    }

    // One folder gets the same message as none, because --import needs both the old and the new
    // one.
    void commandLineUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("import without folders")
            << QStringList{"norvena", "--import"}
            << "Укажите старую и новую папку данных: norvena --import <старая папка> <новая папка>\n";
        QTest::newRow("import with one folder")
            << QStringList{"norvena", "--import", "/old"}
            << "Укажите старую и новую папку данных: norvena --import <старая папка> <новая папка>\n";
        QTest::newRow("settings without file")
            << QStringList{"norvena", "--import-settings"}
            << "Укажите файл экспорта реестра: norvena --import-settings <файл.reg>\n";
    }
    // Exit code 2 is kept for wrong arguments; a failed import gives 1 and a successful one 0, as
    // the cases below check. The message must be the whole of the error output.
    void commandLineUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QString o, e;
        QTextStream out(&o), err(&e);
        platform::MemorySettingsBackend settings;
        QCOMPARE(importer::commandLine(args, out, err, settings), std::optional<int>(2));
        QCOMPARE(e, message);
    }

    void commandLineImportsSettings()
    {
        const QString path =
            writeReg(encoded("Windows Registry Editor Version 5.00\n\n" + QString::fromUtf8(kExport), "utf16"));
        QString o, e;
        QTextStream out(&o), err(&e);
        platform::MemorySettingsBackend settings;
        QCOMPARE(importer::commandLine({"norvena", "--import-settings", path}, out, err, settings),
                 std::optional<int>(0));
        QCOMPARE(settings.value("Calc", "Menu1"), std::optional<QString>("Основное меню"));
        // The report of a successful run goes to the normal output, and the error output stays
        // empty.
        QVERIFY(o.contains("  раздел «Calc»: перенесено значений 9\n"));
        QVERIFY(e.isEmpty());
    }

    // A settings file that cannot be written: nothing is reported as moved, the file is unchanged and
    // the command fails with the count and the file.
    void commandLineWithReadOnlySettings()
    {
        const QString path =
            writeReg(encoded("Windows Registry Editor Version 5.00\n\n" + QString::fromUtf8(kExport), "utf16"));
        const QString ini = m_dir.filePath("readonly/Норвена.ini");
        // This temporary backend lives for one statement. The file has to be on disk after it, as
        // the next line changes the permissions of that file.
        platform::QSettingsBackend(ini).setValue("Calc", "Menu1", "Старое");
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are kept for comparison after the run, which also catches a rewrite that
        // leaves the values equal but the file different.
        const QByteArray before = f.readAll();
        f.close();
        QString o, e;
        QTextStream out(&o), err(&e);
        platform::QSettingsBackend settings(ini);
        QCOMPARE(importer::commandLine({"norvena", "--import-settings", path}, out, err, settings),
                 std::optional<int>(1));
        // The count is that of the importable values in kExport, 9 + 2 + 1 + 2 = 14. Blob and the
        // foreign section are not among them, as they were never to be written.
        QCOMPARE(e, "Настройки не перенесены: не записано значений 14 из 14: Не удалось записать настройки в " + ini +
                        "\n");
        QVERIFY(!o.contains("перенесено значений"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // The backend must also answer with the old value, so a failed write leaves no new value
        // behind in memory.
        QCOMPARE(settings.value("Calc", "Menu1"), std::optional<QString>("Старое"));
        // Windows does not delete a read-only file, so the write permission is given back before
        // m_dir is cleaned up.
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A settings file whose folder cannot be made: the one write of the import fails, and so every value
    // is reported as not written.
    void commandLineWithSettingsFolderThatCannotBeMade()
    {
        const QString path =
            writeReg(encoded("Windows Registry Editor Version 5.00\n\n" + QString::fromUtf8(kExport), "utf16"));
        // An ordinary file takes the name that the settings folder would need, so making the
        // folder fails whatever permissions the user has.
        QFile taken(m_dir.filePath("taken"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        const QString ini = m_dir.filePath("taken/Норвена.ini");
        QString o, e;
        QTextStream out(&o), err(&e);
        platform::QSettingsBackend settings(ini);
        QCOMPARE(importer::commandLine({"norvena", "--import-settings", path}, out, err, settings),
                 std::optional<int>(1));
        QCOMPARE(e, "Настройки не перенесены: не записано значений 14 из 14: Не удалось записать настройки в " + ini +
                        "\n");
        QVERIFY(!o.contains("перенесено значений"));
        // There was no earlier value here, so after the failure the backend must have none at all.
        QVERIFY(!settings.value("Calc", "Menu1"));
    }

    void commandLineReportsFailure()
    {
        QString o, e;
        QTextStream out(&o), err(&e);
        platform::MemorySettingsBackend settings;
        const QString from = m_dir.filePath("no such folder");
        QCOMPARE(importer::commandLine({"norvena", "--import", from, m_dir.filePath("new")}, out, err, settings),
                 std::optional<int>(1));
        QCOMPARE(e, "Перенос не выполнен: папка «" + from + "» не найдена\n");
        // A missing source folder is noticed before the target is made, so no empty new folder is
        // left behind.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("new")));
    }

    // The line break at the end of each text ties the option and its arguments to one complete
    // line of the help.
    void texts()
    {
        QVERIFY(importer::helpText().contains("  --import СТАРАЯ_ПАПКА НОВАЯ_ПАПКА\n"));
        QVERIFY(importer::helpText().contains("  --import-settings ФАЙЛ.reg\n"));
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated .moc has to be included below the class;
// without it the class has no meta-object and does not link.
NORVENA_TEST(SettingsImportTest)
#include "test_settings_import.moc"
