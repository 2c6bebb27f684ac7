#pragma once
// What the benchmarks of the whole program share: checks that stop a run whose figures would mean
// nothing, a program of their own over scratch bases, and a menu of many dishes composed by hand.
#include "data/connection_registry.h"
#include "data/schema.h"
#include "file_bases.h"
#include "model/menu_model.h"
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "startup/app_context.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace benchsupport {

// Stops the run: a time measured over a wrong result is no figure.
inline void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// A running program of its own: the three database files in a scratch folder, opened as start-up does.
struct ScratchProgram {
    QTemporaryDir dir;
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx{dialogs, settings};

    ScratchProgram()
    {
        ctx.paths.programFolder = dir.path();
        ctx.paths.dataFolder = dir.path() + QStringLiteral("/NV_Bases");
        testing::createAndOpenFileBases(ctx);
    }
    QSqlDatabase db(int connection) const
    {
        return QSqlDatabase::database(ctx.registry.sqlConnectionName(connection), false);
    }
    void run(int connection, const QString &script)
    {
        data::runSqlScript(ctx.registry.sqlConnectionName(connection), script);
    }
};

// The walks of the registry benchmarks over a table "goods" (ID, Name, Price, Kol): three fields read a
// row and summed, so that both walks read the same values. The bare one runs `select` forward only.
inline double bareWalkGoods(const QSqlDatabase &db, const QString &select = QStringLiteral("SELECT * FROM goods"))
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(select);
    double sum = 0;
    while (q.next()) {
        sum += q.value(1).toString().size();
        sum += q.value(2).toDouble();
        sum += q.value(3).toInt();
    }
    return sum;
}

// The registry's walk of "goods" on its current connection: moveNext with three field reads a row.
// `rows`, when given, receives the count the walk went over.
inline double registryWalkGoods(data::ConnectionRegistry &r, int *rows = nullptr)
{
    r.query(QStringLiteral("goods"));
    const int n = r.recordCount();
    if (rows)
        *rows = n;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += r.field(QStringLiteral("Name")).toString().size();
        sum += r.field(QStringLiteral("Price")).toDouble();
        sum += r.field(QStringLiteral("Kol")).toInt();
        r.moveNext();
    }
    return sum;
}

// A program that writes costing cards, without bases: the costing template copied into its templates
// folder, its output folder set, the menu reset to the variants (the caller composes it).
struct CardProgram {
    QTemporaryDir dir;
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    std::unique_ptr<startup::AppContext> ctx;

    CardProgram(const QString &calcTemplate, const QStringList &variants)
    {
        ctx = std::make_unique<startup::AppContext>(dialogs, settings);
        ctx->paths.dataFolder = dir.path();
        const QString templates = ctx->paths.templatesFolder();
        QDir().mkpath(templates);
        if (!QFile::copy(calcTemplate, templates + QStringLiteral("/calc.xltx")))
            qFatal("cannot copy the costing template %s", qPrintable(calcTemplate));
        settings.setValue(QStringLiteral("Documents"), QStringLiteral("Dir_Output"),
                          dir.path() + QStringLiteral("/out"));
        ctx->menu.reset(variants);
    }
};

// The menu the card benchmarks write: `dishes` dishes "Блюдо d" of `lines` product lines, output 150/50,
// dish d in variant (d - 1) % variants + 1; every fourth dish has the sale price `correctedPrice` set by
// hand (0: none has).
inline void composeCardMenu(model::MenuModel &m, int dishes, int lines, int variants, double correctedPrice = 0)
{
    for (int d = 1; d <= dishes; ++d) {
        const QString name = QStringLiteral("Блюдо %1").arg(d);
        model::DishEntry dish;
        dish.name = name;
        dish.output = QStringLiteral("150/50");
        dish.extraMarkup = d % 4 == 0 ? correctedPrice : 0;
        QList<model::DishLine> composition;
        for (int i = 1; i <= lines; ++i) {
            model::DishLine p;
            p.fullName = QStringLiteral("Продукт %1 «%2»").arg(i).arg(d);
            p.gross = 0.0125 * i;
            p.net = 0.01 * i;
            p.dishName = name;
            p.output = QStringLiteral("150/50");
            p.baseName = QStringLiteral("Сборник рецептур");
            p.cost = 0.0125 * i * (40.5 + i);
            composition.append(p);
        }
        m.addDish((d - 1) % variants + 1, dish, composition);
    }
}

} // namespace benchsupport
