#pragma once
// A data folder on disk with the demo kitchen, the built templates and a menu stored for 22.12.2026 at
// "Столовая": variant 1 "Основное меню" Борщ, Котлеты, Чай с лимоном; variant 2 "Диетическое меню" Щи.
// The batch commands run on it in this process (runBatch) or as the built program.
#include "batch/batch_run.h"
#include "fixtures.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "model/menu_model.h"
#include "platform/settings_backend.h"
#include "platform/xlsx/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace batchtest {

inline const QString kDateText = QStringLiteral("22.12.2026");
inline const QDate kDate(2026, 12, 22);
inline const QString kPoint = QStringLiteral("Столовая");
inline const QStringList kVariants = {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                                      QStringLiteral("Банкетное меню")};

struct RunResult {
    int status = -1;
    QStringList out; // lines
    QStringList err;
    QString errText; // as written, control characters included
};

inline QStringList lines(const QString &text)
{
    QStringList l = text.split(QLatin1Char('\n'));
    while (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

class Fixture : public testing::TestContext {
public:
    Fixture()
    {
        openDatabases();
        loadDemoData();
        QDir().mkpath(ctx.paths.templatesFolder());
        for (const char *name : {"calc.xltx", "menucalc.xltx", "treb.xltx", "ttk.xltx", "tk.xltx"})
            installTemplate(QString::fromLatin1(name));
        ctx.today = [] { return kDate; };
        ctx.menuVariants = kVariants;
        for (int i = 0; i < kVariants.size(); ++i)
            setSetting(QStringLiteral("Calc"), QStringLiteral("Menu%1").arg(i + 1), kVariants.at(i));
        setSetting(QStringLiteral("Documents"), QStringLiteral("Dir_Output"), windowFolder());
    }

    QString dataFolder() const { return ctx.paths.dataFolder; }
    QString windowFolder() const { return dir.path() + QStringLiteral("/окно"); }
    QString batchFolder() const { return dir.path() + QStringLiteral("/без окна"); }
    QString configFolder() const { return dir.path() + QStringLiteral("/config"); }

    // A setting for both this context and the built program (its INI under XDG_CONFIG_HOME).
    void setSetting(const QString &section, const QString &key, const QString &value)
    {
        settings.setValue(section, key, value);
        QDir().mkpath(configFolder() + QStringLiteral("/Норвена"));
        platform::QSettingsBackend(configFolder() + QStringLiteral("/Норвена/Норвена.ini"))
            .setValue(section, key, value);
    }

    void installTemplate(const QString &name)
    {
        const QString target = ctx.paths.templatesFolder() + QLatin1Char('/') + name;
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/") + name, target))
            qFatal("the built template %s is missing", qPrintable(name));
    }
    void removeTemplate(const QString &name) { QFile::remove(ctx.paths.templatesFolder() + QLatin1Char('/') + name); }

    // Composes and stores the menu of the header comment (for "Столовая", ID 1).
    void storeDemoMenu()
    {
        ctx.menu.reset(kVariants);
        const QString soups = QStringLiteral("bl_soups");
        QVERIFY(menu::addDishToMenu(ctx, QStringLiteral("Борщ"), soups, 0, 1, 1) > 0);
        QVERIFY(menu::addDishToMenu(ctx, QStringLiteral("Котлеты рубленые из говядины"), QStringLiteral("bl_mains"), 0,
                                    1, 1) > 0);
        QVERIFY(menu::addDishToMenu(ctx, QStringLiteral("Чай с лимоном"), soups, 0, 1, 1) > 0);
        QVERIFY(menu::addDishToMenu(ctx, QStringLiteral("Щи из свежей капусты"), soups, 300, 2, 1) > 0);
        QCOMPARE(menu::storeVariant(ctx, kDateText, 1, 1), menu::StoreResult::Stored);
        QCOMPARE(menu::storeVariant(ctx, kDateText, 1, 2), menu::StoreResult::Stored);
        QVERIFY2(dialogs.boxes.isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
        ctx.menu.reset(kVariants);
    }

    // The batch command in this process, on this data folder (unless the arguments name one) and these settings.
    RunResult run(QStringList arguments, bool terminal = false)
    {
        if (!arguments.join(QLatin1Char(' ')).contains(QLatin1String("--dir")))
            arguments << QStringLiteral("--dir=") + dataFolder();
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        batch::BatchEnvironment env;
        env.arguments = arguments;
        env.programFolder = dir.path();
        env.settings = &settings;
        env.out = &out;
        env.err = &err;
        env.progressTerminal = terminal;
        env.prepare = [](startup::AppContext &c) { c.today = [] { return kDate; }; };
        RunResult r;
        r.status = batch::runBatch(env);
        out.flush();
        err.flush();
        r.out = lines(outText);
        r.err = lines(errText);
        r.errText = errText;
        return r;
    }

    // Stores a menu of `dishes` dishes for 23.12.2026: Борщ at outputs 100, 110, ... (each its own dish).
    void storeLongMenu(int dishes)
    {
        ctx.menu.reset(kVariants);
        for (int i = 0; i < dishes; ++i)
            QVERIFY(menu::addDishToMenu(ctx, QStringLiteral("Борщ"), QStringLiteral("bl_soups"), 100 + 10 * i, 1, 1) >
                    0);
        QCOMPARE(menu::storeVariant(ctx, QStringLiteral("23.12.2026"), 1, 1), menu::StoreResult::Stored);
        ctx.menu.reset(kVariants);
    }

    // The built program, with no display and the settings of this fixture.
    RunResult runProgram(const QString &program, QStringList arguments, const QString &path = QString())
    {
        arguments << QStringLiteral("--dir=") + dataFolder();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
        env.insert(QStringLiteral("HOME"), dir.path());
        if (!path.isNull())
            env.insert(QStringLiteral("PATH"), path);
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        RunResult r;
        if (!p.waitForFinished(600000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = lines(QString::fromUtf8(p.readAllStandardOutput()));
        r.err = lines(QString::fromUtf8(p.readAllStandardError()));
        return r;
    }

    // Every file below a folder (hidden ones too), relative to it; empty when the folder is missing.
    static QStringList filesIn(const QString &folder)
    {
        QStringList out;
        const QDir d(folder);
        for (const QFileInfo &fi :
             d.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
            out << fi.fileName();
        return out;
    }
};

// Compares two workbooks cell by cell over both used ranges: value, formula, fonts, number format, borders.
inline bool sameCells(const QString &expectedPath, const QString &actualPath, QString &difference)
{
    using platform::xlsx::Workbook;
    const Workbook a = Workbook::open(expectedPath);
    const Workbook b = Workbook::open(actualPath);
    const auto ra = a.usedRange();
    const auto rb = b.usedRange();
    if (!(ra == rb)) {
        difference = QStringLiteral("used ranges differ");
        return false;
    }
    for (int r = ra.firstRow; r <= ra.lastRow; ++r) {
        for (int c = ra.firstColumn; c <= ra.lastColumn; ++c) {
            const auto x = a.cell(r, c);
            const auto y = b.cell(r, c);
            const bool same = x.type == y.type && x.number == y.number && x.text == y.text && x.formula == y.formula &&
                              x.bold == y.bold && x.italic == y.italic && x.numberFormat == y.numberFormat &&
                              x.borders.left == y.borders.left && x.borders.top == y.borders.top &&
                              x.borders.right == y.borders.right && x.borders.bottom == y.borders.bottom;
            if (!same) {
                difference = QStringLiteral("cell %1,%2: '%3' vs '%4'")
                                 .arg(r)
                                 .arg(c)
                                 .arg(x.value().toString(), y.value().toString());
                return false;
            }
        }
    }
    return true;
}

} // namespace batchtest
