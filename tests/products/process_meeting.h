#pragma once
// Two test processes keeping step: each leaves a mark in a folder both see and waits for the other's.
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

namespace testing {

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

} // namespace testing
