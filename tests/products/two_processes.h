#pragma once
// Two processes of a test program run at once and keeping step: each leaves a mark in a folder both see
// and waits for the other's.
#include "data/connection_registry.h"
#include "startup/app_context.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <array>

namespace testing {

// Opens a worker's bases as the program does: calc as connection 1 and, with `products`, prod as
// connection 2; BASES is a data folder's base folder or "server:" + a connection string. False when
// one does not open.
inline bool openBases(startup::AppContext &ctx, const QString &bases, bool products)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.init();
    if (bases.startsWith(QLatin1String("server:"))) {
        ctx.paths.server = bases.mid(7);
        reg.setServer({ctx.paths.server, QString()});
        reg.openServer(QStringLiteral("calc"), ctx.paths.tables.tbNakl);
        if (products)
            reg.openServer(QStringLiteral("prod"), ctx.paths.tables.tbProd);
    } else {
        reg.setBaseFolder(bases);
        reg.open(ctx.paths.files.calc, ctx.paths.tables.tbNakl);
        if (products)
            reg.open(ctx.paths.files.prod, ctx.paths.tables.tbProd);
    }
    return reg.connectionCount() == (products ? 2 : 1);
}

// Leaves ROLE's mark for `point` and waits (at most a minute) for OTHER's; false when it does not come.
inline bool meet(const QString &folder, const QString &point, const QString &role, const QString &other)
{
    QFile mark(folder + QLatin1Char('/') + point + QLatin1Char('.') + role);
    if (!mark.open(QIODevice::WriteOnly))
        return false;
    mark.close();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(folder + QLatin1Char('/') + point + QLatin1Char('.') + other)) {
        if (waited.elapsed() > 60000)
            return false;
        QThread::msleep(1);
    }
    return true;
}

// What two processes of one test said: each one's standard output, a line an entry; empty and `ok` false
// when one did not end with status 0 within three minutes.
struct PairOutput {
    bool ok = false;
    std::array<QStringList, 2> lines; // first, second
};

// Runs this test program twice at once as worker `name`: "-worker name ARGS... MEETING ROLE", MEETING a
// new folder for meet(), ROLE "first" and "second".
inline PairOutput runPair(const QString &name, const QStringList &args)
{
    PairOutput out;
    QTemporaryDir meeting;
    if (!meeting.isValid())
        return out;
    QProcess processes[2];
    for (int i = 0; i < 2; ++i) {
        processes[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processes[i].start(
            QCoreApplication::applicationFilePath(),
            QStringList{QStringLiteral("-worker"), name} + args +
                QStringList{meeting.path(), i == 0 ? QStringLiteral("first") : QStringLiteral("second")});
    }
    out.ok = true;
    for (int i = 0; i < 2; ++i) {
        out.ok = processes[i].waitForFinished(180000) && processes[i].exitStatus() == QProcess::NormalExit &&
                 processes[i].exitCode() == 0 && out.ok;
        out.lines[size_t(i)] =
            QString::fromUtf8(processes[i].readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return out;
}

} // namespace testing
