#pragma once
// Every test file of a folder registers its test classes here; the folder's one executable runs them all.
#include <QObject>
#include <functional>

namespace testing {

using TestFactory = std::function<QObject *()>;

struct Registrar {
    Registrar(const char *name, TestFactory factory);
};

int runAll(int argc, char **argv);

} // namespace testing

#define NORVENA_TEST(Class) static ::testing::Registrar registrar_##Class(#Class, [] { return new Class; });
