// The settings file: plain UTF-8 names, values that read back as written, files of earlier versions,
// and writes that fail.
#include "platform/settings_backend.h"
#include "test_runner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::QSettingsBackend;

namespace {
// A file that cannot be opened gives the same empty array as an empty file, so a check on the
// result needs to expect some text or compare with bytes read earlier.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Opening for writing creates the file but not its folder, so a caller with a path from
    // freshFile() first stores a value through a backend. A short write stops the whole run,
    // because the checks that follow would be reading the wrong input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// What the earlier version (QSettings' own INI format) wrote for a few values.
const QByteArray kEscaped = "[General]\n"
                            "top=1\n"
                            "\n"
                            "[Calc]\n"
                            "GlobalNac=\"12,5\"\n"
                            "Key%20With%20Space=1\n"
                            "list=\"a, b\"\n"
                            "bare=a, b\n"
                            "nl=a\\nb\n"
                            "\n"
                            "[Documents]\n"
                            "TTK\\Dir=x y\n"
                            "\n"
                            "[%U041E%U043A%U043D%U043E%20%U041F%U0440%U043E%U0434%U0443%U043A%U0442%U044B]\n"
                            "Left=10\n"
                            "\n"
                            "[%U0428%U0430%U0431%U043B%U043E%U043D%U041C%U0435%U043D%U044E]\n"
                            "%U042F%U0447%U0435%U0439%U043A%U0430=A1\n"
                            "%U0418%U043C%U044F=\xD0\x91\xD0\xBE\xD1\x80\xD1\x89\n";
} // namespace

// The tests share one temporary folder but not a settings file. Values are mostly checked through
// a second backend on the same path, so they come from the disk and not from the memory of the
// writer.
class SettingsFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Raised before use, so the first path is s1/Норвена.ini and the next s2/Норвена.ini. It also
    // counts on from one data row to the next, which keeps a row from finding the values of the
    // row before.
    int count_ = 0;
    // The folder s1, s2 and so on does not exist yet. The first write through a backend has to
    // create it, and the Cyrillic file name puts a non-ASCII path through every test that uses it.
    QString freshFile() { return dir_.filePath(QStringLiteral("s%1/Норвена.ini").arg(++count_)); }

private slots:
    void cyrillicNamesAreWrittenPlain()
    {
        const QString file = freshFile();
        {
            QSettingsBackend b(file);
            b.setValue(QStringLiteral("ШаблонМеню"), QStringLiteral("Строка"), QStringLiteral("12"));
            b.setValue(QStringLiteral("Меню"), QStringLiteral("Left"), QStringLiteral("5"));
            b.setValue(QStringLiteral("Calc"), QStringLiteral("GlobalNac"), QStringLiteral("12,5"));
            // A section name with a backslash is split in the file: the part before it becomes the
            // header and the rest goes in front of the key. "Documents\TTK" with "Dir" is stored
            // under [Documents] as TTK\Dir, and is asked for by the same two names when read.
            b.setValue(QStringLiteral("Documents\\TTK"), QStringLiteral("Dir"), QStringLiteral("/дом/Норвена"));
            b.setValue(QStringLiteral("Окно Продукты"), QStringLiteral("Ширина столбца 1"), QStringLiteral("900"));
            QCOMPARE(b.writeFailures(), 0);
        }
        const QString text = QString::fromUtf8(readAll(file));
        QVERIFY2(text.contains(QStringLiteral("[ШаблонМеню]\nСтрока=12\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("[Меню]\nLeft=5\n")));
        // The quotes keep 12,5 one text. In the INI format of QSettings a bare comma separates the
        // entries of a list.
        QVERIFY(text.contains(QStringLiteral("[Calc]\nGlobalNac=\"12,5\"\n")));
        QVERIFY(text.contains(QStringLiteral("[Documents]\nTTK\\Dir=/дом/Норвена\n")));
        QVERIFY(text.contains(QStringLiteral("[Окно Продукты]\nШирина столбца 1=900\n")));
        // None of the values stored above has a percent sign, so one found here could come only
        // from an escaped name.
        QVERIFY(!text.contains(u'%'));

        QSettingsBackend back(file);
        QCOMPARE(back.value(QStringLiteral("ШаблонМеню"), QStringLiteral("Строка")), QStringLiteral("12"));
        QCOMPARE(back.value(QStringLiteral("Calc"), QStringLiteral("GlobalNac")), QStringLiteral("12,5"));
        QCOMPARE(back.value(QStringLiteral("Documents\\TTK"), QStringLiteral("Dir")), QStringLiteral("/дом/Норвена"));
        QCOMPARE(back.value(QStringLiteral("Окно Продукты"), QStringLiteral("Ширина столбца 1")),
                 QStringLiteral("900"));
    }

    // A section set by hand in a text editor is read as typed.
    void handWrittenFileReads()
    {
        const QString file = freshFile();
        // This write is here for the folder it creates. The value x is gone once writeAll
        // truncates the file.
        QSettingsBackend(file).setValue(QStringLiteral("Calc"), QStringLiteral("x"), QStringLiteral("1"));
        // The spaces around the name, the equals sign and the value are there to be dropped: "
        // НачальнаяСтрока = 12 " has to read as the name НачальнаяСтрока with the value 12. The
        // comment line before the first section has to be skipped.
        writeAll(file, QStringLiteral("; set by hand\n[ШаблонМеню]\n  НачальнаяСтрока = 12 \n\n[Calc]\n"
                                      "GlobalNac=7,5\n")
                           .toUtf8());
        QSettingsBackend b(file);
        QCOMPARE(b.value(QStringLiteral("ШаблонМеню"), QStringLiteral("НачальнаяСтрока")), QStringLiteral("12"));
        // A bare comma is the decimal comma typed by hand, not a list.
        QCOMPARE(b.value(QStringLiteral("Calc"), QStringLiteral("GlobalNac")), QStringLiteral("7,5"));
    }

    void valuesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // An empty value has to come back as a stored empty text. That differs from a missing
        // name, for which the result of value() tests false.
        QTest::newRow("empty") << "k"
                               << "";
        // Spaces typed around a value are dropped on reading, so these survive only if the writer
        // marks them as part of the value.
        QTest::newRow("spaces at the ends") << "k"
                                            << "  spaced  ";
        QTest::newRow("specials") << "k"
                                  << "a;b=c\"d\\e#f";
        QTest::newRow("line break") << "k"
                                    << "a\nb\tc";
        // The literal is split because a hex escape takes in every hex digit that follows:
        // "\x01b2" would be one character, not the control character 1 followed by b2.
        QTest::newRow("control character") << "k"
                                           << "a\x01"
                                              "b2";
        QTest::newRow("list") << "k"
                              << "a, b, c";
        // QSettings itself uses a leading @ to mark encoded types, as in @Variant(...). Here it is
        // ordinary text and must stay so.
        QTest::newRow("at sign") << "k"
                                 << "@Variant(x)";
        QTest::newRow("percent") << "k"
                                 << "50%";
        QTest::newRow("Cyrillic") << "Имя"
                                  << "Борщ «украинский»";
        // The name holds the characters that end a name, start a comment, begin an escape and
        // enclose a section, so the line cannot simply be cut at its first equals sign.
        QTest::newRow("key with specials") << "a=b;c%d [e]"
                                           << "1";
        QTest::newRow("key with edge spaces") << " k "
                                              << "1";
        QTest::newRow("section-like value") << "k"
                                            << "[Calc]";
    }
    void valuesReadBackAsWritten()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString file = freshFile();
        QSettingsBackend(file).setValue(QStringLiteral("Раздел"), key, value);
        // A new backend has to load the value under test and write it out again beside "after". A
        // value that spilled over its line, such as "a\nb\tc", would damage one of the two.
        QSettingsBackend(file).setValue(QStringLiteral("Раздел"), QStringLiteral("after"), QStringLiteral("2"));
        QSettingsBackend b(file);
        QCOMPARE(b.value(QStringLiteral("Раздел"), key), value);
        QCOMPARE(b.value(QStringLiteral("Раздел"), QStringLiteral("after")), QStringLiteral("2"));
        // And the file as such, parsed again, holds the same.
        const auto parsed = platform::ini::parse(readAll(file));
        // parse() gives one flat map whose keys are the section and the name joined by a slash,
        // such as Раздел/k.
        QCOMPARE(parsed.value(QStringLiteral("Раздел/") + key), value);
    }

    // A file of the earlier version reads, and is rewritten in the plain form when opened.
    void escapedFileReadsAndIsRewrittenPlain()
    {
        const QString file = freshFile();
        QSettingsBackend(file).setValue(QStringLiteral("Calc"), QStringLiteral("x"), QStringLiteral("1"));
        writeAll(file, kEscaped);
        // Makes sure the sample counts as escaped at all. Otherwise the opposite check after the
        // rewrite would prove nothing.
        QVERIFY(platform::ini::hasEscapedNames(kEscaped));
        QSettingsBackend b(file);
        QCOMPARE(b.value(QStringLiteral("ШаблонМеню"), QStringLiteral("Ячейка")), QStringLiteral("A1"));
        QCOMPARE(b.value(QStringLiteral("ШаблонМеню"), QStringLiteral("Имя")), QStringLiteral("Борщ"));
        QCOMPARE(b.value(QStringLiteral("Окно Продукты"), QStringLiteral("Left")), QStringLiteral("10"));
        QCOMPARE(b.value(QStringLiteral("Calc"), QStringLiteral("Key With Space")), QStringLiteral("1"));
        QCOMPARE(b.value(QStringLiteral("Calc"), QStringLiteral("GlobalNac")), QStringLiteral("12,5"));
        QCOMPARE(b.value(QStringLiteral("Calc"), QStringLiteral("list")), QStringLiteral("a, b"));
        // The unquoted form is a list to QSettings. Its entries have to come back joined as the
        // one text "a, b", the same as for the quoted line.
        QCOMPARE(b.value(QStringLiteral("Calc"), QStringLiteral("bare")), QStringLiteral("a, b"));
        QCOMPARE(b.value(QStringLiteral("Calc"), QStringLiteral("nl")), QStringLiteral("a\nb"));
        QCOMPARE(b.value(QStringLiteral("Documents\\TTK"), QStringLiteral("Dir")), QStringLiteral("x y"));

        // Nothing was set on the backend before this read, so opening the file and reading from it
        // must be enough to bring about the rewrite.
        const QByteArray rewritten = readAll(file);
        QVERIFY(!platform::ini::hasEscapedNames(rewritten));
        const QString text = QString::fromUtf8(rewritten);
        // The names come out sorted: Имя stands before Ячейка, though the sample has them the
        // other way round.
        QVERIFY2(text.contains(QStringLiteral("[ШаблонМеню]\nИмя=Борщ\nЯчейка=A1\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("[Окно Продукты]\nLeft=10\n")));
        QVERIFY(text.contains(QStringLiteral("[General]\ntop=1\n")));
        // Every value survived the rewrite.
        QCOMPARE(platform::ini::parse(rewritten), platform::ini::parse(kEscaped));
    }

    // A read-only file (even for root) or one that cannot be created: nothing changes, each failure is
    // counted and reported with the file's path.
    void unwritableFile_data()
    {
        QTest::addColumn<bool>("readOnlyFile"); // else the folder's place is taken by a file
        QTest::newRow("read-only file") << true;
        QTest::newRow("no folder") << false;
    }
    void unwritableFile()
    {
        QFETCH(bool, readOnlyFile);
        QString file;
        QByteArray before;
        if (readOnlyFile) {
            file = freshFile();
            QSettingsBackend(file).setValue(QStringLiteral("Calc"), QStringLiteral("Menu1"),
                                            QStringLiteral("Основное"));
            // On Unix these bits stop neither root nor a write that puts a new file in place of
            // the old one. The failure counted below therefore depends on the backend respecting
            // them itself.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            before = readAll(file);
        } else {
            // A plain file now has the name the folder would need, so no path below it can be
            // created, whatever rights the user has.
            writeAll(dir_.filePath(QStringLiteral("taken")), "x");
            file = dir_.filePath(QStringLiteral("taken/Норвена.ini"));
        }
        QSettingsBackend b(file);
        QStringList reported;
        b.onWriteFailure = [&](const QString &where) { reported << where; };
        b.setValue(QStringLiteral("Calc"), QStringLiteral("Menu2"), QStringLiteral("Диета"));
        // Exactly one failure also means that opening the backend on such a path counted none.
        QCOMPARE(b.writeFailures(), 1);
        QCOMPARE(reported, QStringList{file});
        // The refused value is not kept in memory either, so the backend goes on showing what the
        // file holds.
        QVERIFY(!b.value(QStringLiteral("Calc"), QStringLiteral("Menu2")));
        if (readOnlyFile) {
            // The result is true although the file keeps the entry. The failed write shows in the
            // counter, which goes from 1 to 2, and the old value can still be read.
            QVERIFY(b.remove(QStringLiteral("Calc"), QStringLiteral("Menu1")));
            QCOMPARE(b.writeFailures(), 2);
            QCOMPARE(b.value(QStringLiteral("Calc"), QStringLiteral("Menu1")), QStringLiteral("Основное"));
            QCOMPARE(readAll(file), before);
            // Made writable again so that the temporary folder can be deleted at the end, which
            // some platforms refuse for a read-only file.
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    // Writes kept together (an import) reach the file in one write when committed: until then the file
    // is as it was, while the writer reads them back.
    void keptWritesAreOneWrite()
    {
        const QString file = freshFile();
        QSettingsBackend(file).setValue(QStringLiteral("Calc"), QStringLiteral("Menu1"), QStringLiteral("Основное"));
        const QByteArray before = readAll(file);
        QSettingsBackend b(file);
        b.beginWrites();
        for (int i = 2; i <= 4; ++i)
            b.setValue(QStringLiteral("Calc"), QStringLiteral("Menu%1").arg(i), QStringLiteral("Вариант %1").arg(i));
        // A removal is kept back like a value: Menu1 is gone for this backend at once, while the
        // file still has it until the commit.
        QVERIFY(b.remove(QStringLiteral("Calc"), QStringLiteral("Menu1")));
        QCOMPARE(b.value(QStringLiteral("Calc"), QStringLiteral("Menu3")), QStringLiteral("Вариант 3"));
        QVERIFY(!b.value(QStringLiteral("Calc"), QStringLiteral("Menu1")));
        QCOMPARE(readAll(file), before);
        // The result is the number of kept writes that failed, not the number stored: four changes
        // that all succeed give 0.
        QCOMPARE(b.commitWrites(), 0);
        QCOMPARE(b.writeFailures(), 0);
        QSettingsBackend reader(file);
        QCOMPARE(reader.value(QStringLiteral("Calc"), QStringLiteral("Menu4")), QStringLiteral("Вариант 4"));
        QVERIFY(!reader.value(QStringLiteral("Calc"), QStringLiteral("Menu1")));
        // After the commit every write goes to the file at once again.
        b.setValue(QStringLiteral("Calc"), QStringLiteral("Menu5"), QStringLiteral("Вариант 5"));
        QCOMPARE(QSettingsBackend(file).value(QStringLiteral("Calc"), QStringLiteral("Menu5")),
                 QStringLiteral("Вариант 5"));
    }

    // Kept writes that the file refuses when they are stored are each a failed write, reported with the file.
    void keptWritesThatCannotBeStored()
    {
        // A name other than "taken", since the folder is shared with the test above, which may
        // already have used that one.
        writeAll(dir_.filePath(QStringLiteral("taken2")), "x");
        const QString file = dir_.filePath(QStringLiteral("taken2/Норвена.ini"));
        QSettingsBackend b(file);
        QStringList reported;
        b.onWriteFailure = [&](const QString &where) { reported << where; };
        {
            platform::KeptSettingsWrites writes(b);
            b.setValue(QStringLiteral("Calc"), QStringLiteral("Menu1"), QStringLiteral("Основное"));
            b.setValue(QStringLiteral("Calc"), QStringLiteral("Menu2"), QStringLiteral("Диета"));
            // Two values were kept, so the result is 2, although they go to the same file.
            QCOMPARE(writes.commit(), 2);
        }
        // Still 2 after the guard has gone out of scope: its end neither tries the writes again
        // nor counts them twice.
        QCOMPARE(b.writeFailures(), 2);
        QCOMPARE(reported, (QStringList{file, file}));
        // A failed commit also drops the kept values, which could be read back before it.
        QVERIFY(!b.value(QStringLiteral("Calc"), QStringLiteral("Menu1")));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the code moc generates for it is
// included below, after the full definition. Without it the program would not link, and QTest
// finds the test slots through that code.
NORVENA_TEST(SettingsFileTest)
#include "test_settings_file.moc"
