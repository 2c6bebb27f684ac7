#include "test_runner.h"

#include "pg_cluster.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace testing {
namespace {
std::vector<std::pair<const char *, TestFactory>> &registry()
{
    static std::vector<std::pair<const char *, TestFactory>> tests;
    return tests;
}

QStringList registeredNames()
{
    QStringList names;
    for (const auto &entry : registry())
        names << QString::fromLatin1(entry.first);
    return names;
}

// The locale the environment asks for, as the C library resolves it: LC_ALL first, then LANG.
QByteArray requestedLocale()
{
    for (const char *var : {"LC_ALL", "LANG"}) {
        const char *v = std::getenv(var);
        if (v && *v)
            return v;
    }
    return {};
}

// Switches the C library to the requested locale; a test must not quietly run in another one
// (glibc falls back to "C" when the locale is not generated).
bool switchLocale()
{
    const QByteArray wanted = requestedLocale();
    const char *got = std::setlocale(LC_ALL, "");
    if (!got) {
        std::fprintf(stderr,
                     "FAIL: the locale \"%s\" is not available on this machine (setlocale refused it); "
                     "run scripts/setup.sh\n",
                     wanted.constData());
        return false;
    }
    if (!wanted.isEmpty() && QByteArray(got) != wanted) {
        std::fprintf(stderr, "FAIL: asked for the locale \"%s\", the C library is in \"%s\"\n", wanted.constData(),
                     got);
        return false;
    }
    return true;
}

// Takes "-name value" out of the arguments; returns whether it was there.
bool takeOption(std::vector<char *> &args, const char *name, QString *value)
{
    for (size_t i = 1; i < args.size(); ++i) {
        if (QByteArray(args[i]) != name)
            continue;
        if (value) {
            if (i + 1 >= args.size())
                return false;
            *value = QString::fromLocal8Bit(args[i + 1]);
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        } else {
            args.erase(args.begin() + long(i));
        }
        return true;
    }
    return false;
}
} // namespace

namespace {
std::vector<std::pair<const char *, Worker>> &workers()
{
    static std::vector<std::pair<const char *, Worker>> list;
    return list;
}
} // namespace

WorkerRegistrar::WorkerRegistrar(const char *name, Worker worker) { workers().emplace_back(name, std::move(worker)); }

QString &fixtureEngine()
{
    static QString engine = QStringLiteral("sqlite");
    return engine;
}

bool serverAvailable() { return PgCluster::shared() != nullptr; }

Registrar::Registrar(const char *name, TestFactory factory)
{
    registry().emplace_back(name, std::move(factory));
}

int runAll(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    if (takeOption(args, "-list", nullptr)) {
        for (const auto &entry : registry())
            std::printf("%s\n", entry.first);
        return 0;
    }
    QString expect;
    if (takeOption(args, "-expect", &expect)) {
        QStringList want = expect.split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList have = registeredNames();
        want.sort();
        have.sort();
        if (want != have) {
            std::fprintf(stderr,
                         "FAIL: registered test classes (%s) differ from the build's list (%s); "
                         "re-run cmake\n",
                         qPrintable(have.join(QLatin1Char(','))), qPrintable(want.join(QLatin1Char(','))));
            return 1;
        }
        return 0;
    }
    QString only;
    const bool hasOnly = takeOption(args, "-only", &only);
    if (hasOnly && !registeredNames().contains(only)) {
        std::fprintf(stderr, "FAIL: no test class \"%s\" is registered\n", qPrintable(only));
        return 1;
    }

    if (!switchLocale())
        return 1;
    // Each run gets its own home, so that classes run in parallel never share the test-mode
    // configuration and documents folders.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "FAIL: cannot create a temporary home folder\n");
        return 1;
    }
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("NORVENA_NO_OPEN", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    int qtArgc = int(args.size());
    QApplication app(qtArgc, args.data());
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (QByteArray(args[i]) != "-worker")
            continue;
        QStringList words;
        for (size_t k = i + 2; k < args.size(); ++k)
            words << QString::fromLocal8Bit(args[k]);
        for (auto &[name, worker] : workers())
            if (QByteArray(args[i + 1]) == name)
                return worker(words);
        std::fprintf(stderr, "FAIL: no worker \"%s\" is registered\n", args[i + 1]);
        return 1;
    }
    // Texts the tests compare are the Russian user's; the C library stays in the locale of the run,
    // so the same assertions also prove that no number depends on it.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    int failed = 0;
    for (auto &[name, factory] : registry()) {
        if (hasOnly && only != QLatin1String(name))
            continue;
        std::unique_ptr<QObject> test(factory());
        if (!test) {
            // a class that cannot run here (no PostgreSQL cluster): said, and not failed
            std::printf("SKIP   : %s: %s\n", name, qPrintable(PgCluster::skipReason()));
            continue;
        }
        failed += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return failed == 0 ? 0 : 1;
}
} // namespace testing

int main(int argc, char **argv)
{
    return testing::runAll(argc, argv);
}
