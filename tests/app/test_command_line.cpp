// The program's own command line, run as a user runs it: a new data folder made with the names of the
// user's settings, where the program then looks for it.
#include "platform/settings_backend.h"
#include "test_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1;
    QString out, err;
};

Run runProgram(const QTemporaryDir &home, const QStringList &args, const QString &workingFolder)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), home.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(NORVENA_PROGRAM), args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QStringList tablesOf(const QString &file)
{
    QStringList tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            while (q.next())
                tables << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return tables;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // A kitchen with its own names in the settings gets a folder the program can open.
    void createDataUsesTheNamesOfTheSettings()
    {
        QTemporaryDir home;
        QDir().mkpath(home.filePath(QStringLiteral("config/Норвена")));
        {
            platform::QSettingsBackend settings(home.filePath(QStringLiteral("config/Норвена/Норвена.ini")));
            settings.setValue(QStringLiteral("Data"), QStringLiteral("Dir_of_Base"), QStringLiteral("Базы"));
            settings.setValue(QStringLiteral("Calc"), QStringLiteral("NameBase"), QStringLiteral("kitchen.db"));
            settings.setValue(QStringLiteral("Prod"), QStringLiteral("dbProd"), QStringLiteral("products.db"));
            settings.setValue(QStringLiteral("Prod"), QStringLiteral("tbMenu"), QStringLiteral("Меню столовой"));
            settings.setValue(QStringLiteral("Documents"), QStringLiteral("Shablon_Folder"), QStringLiteral("Бланки"));
        }
        const QString folder = home.filePath(QStringLiteral("Кухня"));
        const Run r = runProgram(home, {QStringLiteral("--create-data"), folder}, home.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Создана папка данных: ") + folder + QLatin1Char('\n'));
        QVERIFY(QFileInfo(folder + QStringLiteral("/Базы/kitchen.db")).isFile());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Базы/products.db")).isFile());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Базы/bl_base.mdb")).isFile());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Бланки")).isDir());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/DB")));
        QVERIFY2(tablesOf(folder + QStringLiteral("/Базы/kitchen.db")).contains(QStringLiteral("Меню столовой")),
                 qPrintable(tablesOf(folder + QStringLiteral("/Базы/kitchen.db")).join(QLatin1Char(','))));
    }

    // A relative folder is made in the folder the program was started from.
    void createDataTakesARelativeFolderFromTheCurrentOne()
    {
        QTemporaryDir home;
        QDir(home.path()).mkdir(QStringLiteral("work"));
        const Run r = runProgram(home, {QStringLiteral("--create-data"), QStringLiteral("new")},
                                 home.filePath(QStringLiteral("work")));
        QCOMPARE(r.status, 0);
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("work/new/DB/db101.mdb"))).isFile());
    }
};

NORVENA_TEST(CommandLineTest)
#include "test_command_line.moc"
