// A second copy of the program for the menu storage tests: stores the same menu into the calculation
// file of a data folder at the same moments as another copy, as a copy on another workplace would.
//   menu_store_helper BASE_FOLDER TRIALS MEETING first|second|alone
// Trial i stores variant 1 (two dishes of 100 lines, each line 0.25 for one portion) for 05.03.2008 and
// point of sale 1, answering "yes" to replacing a stored menu. Both copies start each trial together:
// each leaves a mark in MEETING (a folder both see) and waits for the other's. Each store prints a line:
// "stored" (no menu was stored), "replaced" (the other copy's menu was stored and was replaced), or the
// message shown. When both have stored, the first copy counts the menu's rows ("rows N") and empties the
// table for the next trial, so that every trial starts with no menu stored. A copy "alone" meets no one.
#include "../../products/two_processes.h"
#include "dish_builder.h"
#include "menu_store_shown.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "startup/app_context.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx(dialogs, settings);
    ctx.registry.setBaseFolder(args[1]);
    ctx.registry.init();
    ctx.registry.open(ctx.paths.files.calc, ctx.paths.tables.tbNakl);

    ctx.menuVariants = {QStringLiteral("Основное"), QStringLiteral("Диетическое")};
    ctx.menu.reset(ctx.menuVariants);
    for (int d = 0; d < 2; ++d) {
        QList<testing::ProductLine> lines;
        for (int k = 1; k <= 100; ++k)
            lines.append({k, QStringLiteral("Продукт %1").arg(k), QStringLiteral("П%1").arg(k), 10, 8, 0.25});
        testing::addDish(ctx.menu, 1,
                         {d == 0 ? QStringLiteral("Борщ") : QStringLiteral("Котлета"),
                          QStringLiteral("Сборник рецептур"), QStringLiteral("250"), 0, QString()},
                         lines);
    }

    const QString &meeting = args[3];
    const QString &role = args[4];
    const bool first = role == QLatin1String("first");
    const QString other = first ? QStringLiteral("second") : QStringLiteral("first");
    const bool alone = role == QLatin1String("alone");
    auto meet = [&](const char *point, int trial) {
        return alone || testing::meet(meeting, QString::fromLatin1(point) + QString::number(trial), role, other);
    };
    QSqlDatabase db = QSqlDatabase::database(ctx.registry.sqlConnectionName(1), false);

    QTextStream out(stdout);
    const int trials = args[2].toInt();
    for (int i = 0; i < trials; ++i) {
        if (!meet("store", i))
            return 4;
        dialogs.clear();
        const int stored = testing::storeMenuShown(ctx, QDate(2008, 3, 5), [] { return 1; });
        QStringList shown;
        bool asked = false;
        for (const platform::RecordingDialogs::Box &b : dialogs.boxes) {
            if (b.buttons != platform::Buttons::Ok)
                asked = true;
            else if (!b.text.startsWith(QStringLiteral("В меню: ")))
                shown << QString(b.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        out << (stored == 1 ? (asked ? QStringLiteral("replaced") : QStringLiteral("stored"))
                            : shown.join(QLatin1Char(' ')))
            << Qt::endl;
        if (!meet("stored", i))
            return 4;
        if (first) {
            ctx.registry.finishReading(1);
            QSqlQuery q(db);
            // Inside a write transaction: a store still running is waited for.
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")) || !q.exec(QStringLiteral("SELECT count(*) FROM Menu")) ||
                !q.next())
                return 3;
            out << "rows " << q.value(0).toInt() << Qt::endl;
            q.finish();
            if (!q.exec(QStringLiteral("DELETE FROM Menu")) || !q.exec(QStringLiteral("COMMIT")))
                return 3;
        }
        if (!meet("next", i))
            return 4;
    }
    return 0;
}
