// A second copy of the program for the menu storage tests: stores the same menu into the calculation
// file of a data folder at the same moments as another copy, as a copy on another workplace would.
//   menu_store_helper BASE_FOLDER TRIALS START_AT_MS STEP_MS first|second
// Trial i stores variant 1 (two dishes of 100 lines, each line 0.25 for one portion) for 05.03.2008 and
// point of sale 1 at START_AT_MS + i * STEP_MS (milliseconds since the epoch), answering "yes" to
// replacing a stored menu. Each store prints a line: "stored", or the message shown. The first copy
// also counts the menu's rows half a step later ("rows N") and empties the table for the next trial,
// so that every trial starts with no menu stored.
#include "dish_builder.h"
#include "menu_store_shown.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "startup/app_context.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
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

    const qint64 startAt = args[3].toLongLong();
    const qint64 step = args[4].toLongLong();
    const bool first = args[5] == QLatin1String("first");
    auto waitUntil = [](qint64 at) {
        while (QDateTime::currentMSecsSinceEpoch() < at)
            QThread::msleep(1);
    };
    QSqlDatabase db = QSqlDatabase::database(ctx.registry.sqlConnectionName(1), false);

    QTextStream out(stdout);
    const int trials = args[2].toInt();
    for (int i = 0; i < trials; ++i) {
        waitUntil(startAt + i * step);
        dialogs.clear();
        const int stored = testing::storeMenuShown(ctx, QDate(2008, 3, 5), [] { return 1; });
        QStringList shown;
        for (const platform::RecordingDialogs::Box &b : dialogs.boxes)
            if (b.buttons == platform::Buttons::Ok && !b.text.startsWith(QStringLiteral("В меню: ")))
                shown << QString(b.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << (stored == 1 ? QStringLiteral("stored") : shown.join(QLatin1Char(' '))) << Qt::endl;
        if (!first)
            continue;
        waitUntil(startAt + i * step + step / 2);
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
    return 0;
}
