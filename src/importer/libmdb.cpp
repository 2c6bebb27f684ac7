/*
 * Opens the libmdb shared library on demand and fills one table of function pointers, which api()
 * hands out.
 */
#include "importer/libmdb.h"

#include <dlfcn.h>

namespace importer::mdb {

namespace {

const Api *load()
{
    static Api loaded;
    void *library = dlopen("libmdb.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    bool complete = true;
// One missing symbol makes the whole table unusable, so callers need not check single pointers.
#define NORVENA_LIBMDB_LOAD(name)                                                                                      \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                          \
    complete = complete && loaded.name;
    NORVENA_LIBMDB_FUNCTIONS(NORVENA_LIBMDB_LOAD)
#undef NORVENA_LIBMDB_LOAD
    return complete ? &loaded : nullptr; // kept loaded for the rest of the run
}

} // namespace

const Api *api()
{
    // A failed load is remembered too and not tried again.
    static const Api *const functions = load();
    return functions;
}

} // namespace importer::mdb
