#pragma once
// A running program with the built templates in its templates folder, an output folder of its own and a
// menu model filled by hand, as adding dishes would fill it.
#include "costing/workbook_helpers.h"
#include "dish_builder.h"
#include "fixtures.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "startup/action_guard.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTest>

namespace costingtest {

struct Line {
    QString name;
    // Gross mass for one portion; the cards show it for 100 portions, so 0.05 appears as 5.
    double brutto = 0;
    double en = 0; // cost for one portion
};

inline QString builtTemplate(const QString &name)
{
    return QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/") + name;
}

inline const QString kSbornik = QStringLiteral("Сборник рецептур");
inline const QString kDiet = QStringLiteral("Диетические блюда");

class Fixture : public testing::TestContext {
public:
    explicit Fixture(const QStringList &variants = {QStringLiteral("Основное меню"),
                                                    QStringLiteral("Диетическое меню")})
    {
        openDatabases();
        // The folder has to exist before the templates are installed, because QFile::copy creates
        // no folders.
        QDir().mkpath(templatesFolder());
        installTemplate(QStringLiteral("calc.xltx"));
        installTemplate(QStringLiteral("menucalc.xltx"));
        installTemplate(QStringLiteral("treb.xltx"));
        installTemplate(QStringLiteral("pereocenka.xltx"));
        setSetting(QStringLiteral("Documents"), QStringLiteral("Dir_Output"), outputFolder());
        ctx.menu.reset(variants);
        ctx.menuVariants = variants;
    }

    QString templatesFolder() const { return ctx.paths.templatesFolder(); }
    // Named here but not created, so a test can tell that a failed command left nothing behind.
    QString outputFolder() const { return dir.path() + QStringLiteral("/Документы"); }

    void installTemplate(const QString &name)
    {
        // QFile::copy refuses to overwrite, so an earlier copy is removed first; this also
        // restores a template that a test has changed.
        const QString target = templatesFolder() + QLatin1Char('/') + name;
        QFile::remove(target);
        if (!QFile::copy(builtTemplate(name), target))
            qFatal("the built template %s is missing", qPrintable(builtTemplate(name)));
    }
    void removeTemplate(const QString &name) { QFile::remove(templatesFolder() + QLatin1Char('/') + name); }

    void setSetting(const QString &section, const QString &key, const QString &value)
    {
        settings.setValue(section, key, value);
    }
    void setCalc(const QString &key, const QString &value) { setSetting(QStringLiteral("Calc"), key, value); }

    // Adds a dish to variant v with its product lines; returns its identifier.
    int addDish(int variant, const QString &name, const QList<Line> &lines, double sv = 0,
                const QString &code = QString(), const QString &base = kSbornik,
                const QString &out = QStringLiteral("250"))
    {
        QList<testing::ProductLine> products;
        for (const Line &l : lines)
            products.append({0, l.name, l.name, l.brutto, l.brutto, l.en});
        return testing::addDish(ctx.menu, variant, {name, base, out, sv, code}, products);
    }

    // The three-line dish of the card tests: S = 40 for one portion.
    int addBorsch(int variant = 1, double sv = 0, const QString &code = QStringLiteral("17"))
    {
        // The costs add up as 10 + 8 + 22 = 40.
        return addDish(variant, QStringLiteral("Борщ"),
                       {{QStringLiteral("Свекла"), 0.05, 10},
                        {QStringLiteral("Капуста"), 0.04, 8},
                        {QStringLiteral("Говядина"), 0.08, 22}},
                       sv, code);
    }

    // What a command gave back, as the user sees it: its problems shown as their boxes, the file it wrote.
    QString shown(const costing::WrittenWorkbook &workbook)
    {
        startup::showProblems(dialogs, workbook.problems);
        return workbook.path;
    }

    // The same for a command that writes several: the number written.
    int shown(const costing::WrittenWorkbooks &workbooks)
    {
        startup::showProblems(dialogs, workbooks.problems);
        return workbooks.count;
    }

    // ctx.excel stays null until a command starts it, which counts as no files written.
    QStringList written() const { return ctx.excel ? ctx.excel->writtenFiles() : QStringList(); }
    // Reopens the saved file from disk; i must be a valid index into written().
    platform::xlsx::Workbook writtenWorkbook(int i) const { return platform::xlsx::Workbook::open(written().at(i)); }

    // Message boxes only (input boxes left out).
    QList<platform::RecordingDialogs::Box> messages() const
    {
        QList<platform::RecordingDialogs::Box> out;
        for (const auto &b : dialogs.boxes)
            if (b.kind == platform::RecordingDialogs::Box::Message)
                out.append(b);
        return out;
    }
};

inline const QDate kDate(2026, 12, 22);

// The parts are joined by carriage returns and stay in place when empty: a message alone gives the
// text, three returns in a row and "Код: 0".
inline QString errReport(const QString &message, const QString &module = QString(),
                         const QString &procedure = QString())
{
    return message + QLatin1Char('\r') + module + QLatin1Char('\r') + procedure + QStringLiteral("\rКод: 0");
}

} // namespace costingtest
