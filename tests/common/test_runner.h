#pragma once
// Every test file of a folder registers its test classes here; the folder's one executable runs them.
// CTest runs each class as its own entry ("-only Class"), once per locale the folder is tested in.
#include <QObject>
#include <QString>
#include <functional>

namespace testing {

using TestFactory = std::function<QObject *()>;

struct Registrar {
    Registrar(const char *name, TestFactory factory);
};

// A helper process a test starts from its own executable ("-worker name args..."): the function runs
// instead of the tests and its result is the process's exit code.
using Worker = std::function<int(const QStringList &args)>;
struct WorkerRegistrar {
    WorkerRegistrar(const char *name, Worker worker);
};

// Options besides Qt Test's own:
//   -list              prints the registered classes, one a line, and runs nothing;
//   -only Class        runs one class (fails when no such class is registered);
//   -expect A,B,...    fails unless exactly these classes are registered (the build's list is current);
//   -worker name ...   runs a registered worker with the words after its name.
// Fails before running anything when the C library cannot switch to the locale LC_ALL/LANG asks for.
int runAll(int argc, char **argv);

} // namespace testing

#define NORVENA_TEST(Class) static ::testing::Registrar registrar_##Class(#Class, [] { return new Class; });

namespace testing {
// The engine the fixtures open their bases on ("sqlite" or "postgres"), for the class being run.
QString &fixtureEngine();
// Whether the tests' PostgreSQL cluster runs (started on first call).
bool serverAvailable();

// A class run again with its bases on the PostgreSQL cluster.
template <class T> class OnServer : public T {
public:
    OnServer() { fixtureEngine() = QStringLiteral("postgres"); }
    ~OnServer() override { fixtureEngine() = QStringLiteral("sqlite"); }
};
} // namespace testing

// Registers Class a second time as ClassOnServer: the same cases with the fixtures' bases on PostgreSQL
// (skipped, with the reason, when no cluster can be started here).
#define NORVENA_SERVER_TEST(Class)                                                                                     \
    static ::testing::Registrar registrar_##Class##OnServer(#Class "OnServer", []() -> QObject * {                   \
        if (!::testing::serverAvailable())                                                                             \
            return nullptr;                                                                                            \
        return new ::testing::OnServer<Class>;                                                                         \
    });
