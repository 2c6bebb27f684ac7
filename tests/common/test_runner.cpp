#include "test_runner.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <vector>

namespace testing {
namespace {
std::vector<std::pair<const char *, TestFactory>> &registry()
{
    static std::vector<std::pair<const char *, TestFactory>> tests;
    return tests;
}
} // namespace

Registrar::Registrar(const char *name, TestFactory factory)
{
    registry().emplace_back(name, std::move(factory));
}

int runAll(int argc, char **argv)
{
    qputenv("NORVENA_NO_OPEN", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // "-only Name" runs a single registered class.
    QString only;
    std::vector<char *> args(argv, argv + argc);
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (QByteArray(args[i]) == "-only") {
            only = QString::fromLocal8Bit(args[i + 1]);
            args.erase(args.begin() + i, args.begin() + i + 2);
            break;
        }
    }
    int failed = 0;
    for (auto &[name, factory] : registry()) {
        if (!only.isEmpty() && only != QLatin1String(name))
            continue;
        std::unique_ptr<QObject> test(factory());
        failed += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return failed == 0 ? 0 : 1;
}
} // namespace testing

int main(int argc, char **argv)
{
    return testing::runAll(argc, argv);
}
