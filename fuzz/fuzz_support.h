#pragma once
// What every fuzz target shares: a Qt core application made once, so that Qt's text codecs, SQL
// drivers and file engines behave as in the program, and a scratch file for readers that take a path.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzzing {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// A file of this process holding the input; rewritten for every run.
inline QString scratchFile(const char *suffix, const uint8_t *data, size_t size)
{
    static const QString path =
        QDir::tempPath() +
        QStringLiteral("/norvena-fuzz-%1%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(suffix));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

} // namespace fuzzing
