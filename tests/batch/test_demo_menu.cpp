// The demo data folder's stored menu (data/demo/menu.sql) and the README's commands without a window,
// run as written on a copy of the demo folder the build makes.
#include "fixtures.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "model/menu_model.h"
#include "platform/office_pdf.h"
#include "platform/settings_backend.h"
#include "test_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kDate = QStringLiteral("22.12.2026");
const QStringList kVariants = {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")};

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Copies a folder with everything below it.
bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &fi : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir() ? !copyFolder(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

// The commands of the README's section "Без окна": its first shell block, as the shell reads it (one
// command a line, "\" at a line's end going on to the next).
QStringList readmeCommands()
{
    const QString readme = readText(QStringLiteral(NORVENA_SOURCE_DIR "/README.md"));
    const qsizetype section = readme.indexOf(QStringLiteral("### Без окна"));
    const qsizetype start = readme.indexOf(QStringLiteral("```sh\n"), section);
    const qsizetype end = readme.indexOf(QStringLiteral("```"), start + 6);
    if (section < 0 || start < 0 || end < 0)
        return {};
    QStringList commands;
    QString current;
    for (const QString &line : readme.mid(start + 6, end - start - 6).split(QLatin1Char('\n'))) {
        current += line;
        if (current.endsWith(QLatin1Char('\\'))) {
            current.chop(1);
            continue;
        }
        if (!current.trimmed().isEmpty())
            commands << current.trimmed();
        current.clear();
    }
    return commands;
}

} // namespace

class DemoMenuTest : public QObject {
    Q_OBJECT
private slots:
    // Every stored line is the line the program makes when it adds that dish to the menu today: the same
    // product, masses, output and cost to the last bit, so loading the demo menu and composing it again
    // agree everywhere (cards, requirement, re-costing).
    void storedMenuIsWhatTheProgramComposes()
    {
        testing::TestContext t;
        t.openDatabases();
        t.loadDemoData();
        t.script(1, readText(QStringLiteral(NORVENA_SOURCE_DIR "/data/demo/menu.sql")));
        t.ctx.today = [] { return QDate(2026, 12, 22); };
        t.ctx.menuVariants = kVariants;
        QStringList names;
        QVERIFY(menu::loadStoredMenu(t.ctx, kDate, 1, names));
        QCOMPARE(names, kVariants);
        const model::MenuModel stored = t.ctx.menu;

        const QHash<QString, QString> tables = {{QStringLiteral("Первые и третьи блюда"), QStringLiteral("bl_soups")},
                                                {QStringLiteral("Вторые блюда и закуски"), QStringLiteral("bl_mains")}};
        model::MenuModel loaded = stored;
        t.ctx.menu.reset(kVariants);
        int dishes = 0;
        for (int v = 1; v <= kVariants.size(); ++v) {
            for (const model::DishEntry &dish : loaded.variant(v).dishes) {
                const QList<model::DishLine> &lines = loaded.lines(dish.id);
                QVERIFY(!lines.isEmpty());
                const QString table = tables.value(lines.first().baseName);
                QVERIFY2(!table.isEmpty(), qPrintable(lines.first().baseName));
                const int k = menu::addDishToMenu(t.ctx, dish.name, table, 0, v, 1);
                QVERIFY2(k > 0, qPrintable(t.dialogs.texts().join(QLatin1Char('|'))));
                const QList<model::DishLine> &fresh = t.ctx.menu.lines(k);
                QCOMPARE(fresh.size(), lines.size());
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    const model::DishLine &a = lines[i];
                    const model::DishLine &b = fresh[i];
                    const QByteArray where = (dish.name + QStringLiteral(", строка %1").arg(i + 1)).toUtf8();
                    QVERIFY2(a.productCode == b.productCode, where);
                    QVERIFY2(a.gross == b.gross && a.net == b.net, where);
                    QVERIFY2(a.cost == b.cost,
                             where + QByteArray::number(a.cost, 'g', 17) + " / " + QByteArray::number(b.cost, 'g', 17));
                    QVERIFY2(a.shortName == b.shortName && a.fullName == b.fullName, where);
                }
                const model::DishEntry &freshDish = t.ctx.menu.variant(v).dishes.last();
                QCOMPARE(freshDish.output, dish.output);
                QCOMPARE(freshDish.code, dish.code);
                ++dishes;
            }
        }
        QCOMPARE(dishes, 9);
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    // The README's commands, as written, on a copy of the demo folder that the user's settings name: each
    // ends with status 0 and nothing on stderr, every file it lists exists, and the re-costing finds the
    // stored prices unchanged.
    void readmeCommandsWorkAsWritten()
    {
        const QStringList commands = readmeCommands();
        QCOMPARE(commands.size(), 4);
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("NV_Bases"));
        QVERIFY(copyFolder(QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases"), data));
        QDir().mkpath(home.filePath(QStringLiteral("config/Норвена")));
        platform::QSettingsBackend(home.filePath(QStringLiteral("config/Норвена/Норвена.ini")))
            .setValue(QStringLiteral("Data"), QStringLiteral("Dir_book"), data);
        // "norvena" on PATH is the built program.
        const QString bin = home.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QVERIFY(QFile::link(QStringLiteral(NORVENA_PROGRAM), bin + QStringLiteral("/norvena")));
        const bool office = !platform::findLibreOffice().isEmpty();

        for (const QString &command : commands) {
            if (command.contains(QLatin1String("--pdf")) && !office) {
                qWarning("LibreOffice is not installed: %s not run", qPrintable(command));
                continue;
            }
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DOCUMENTS_DIR"})
                env.remove(QString::fromLatin1(name));
            env.insert(QStringLiteral("HOME"), home.path());
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
            env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
            QVERIFY(p.waitForFinished(600000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(command + '\n' + err));
            QCOMPARE(err, QString());
            int files = 0;
            static const QRegularExpression recost(QStringLiteral("^(.*): было (\\S+), стало (\\S+)(, .*)?$"));
            for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (const auto m = recost.match(line); m.hasMatch()) {
                    QVERIFY2(m.captured(2) == m.captured(3), qPrintable(line));
                    continue;
                }
                QVERIFY2(QFileInfo(line).isFile(), qPrintable(line));
                ++files;
            }
            // The nine dishes of the stored menu (six of the main variant) have their cards.
            QVERIFY2(files >= (command.contains(QLatin1String("--variant")) ? 6 : 9), qPrintable(out));
        }
    }
};

NORVENA_TEST(DemoMenuTest)
#include "test_demo_menu.moc"
