/*
 * Opens libpq.so.5 at run time, fills one table of its function pointers and hands out the table's
 * address; api() runs load() once and keeps the outcome.
 */
#include "data/libpq.h"

#include <dlfcn.h>
#include <mutex>

namespace data::pq {

namespace {

const Api *load()
{
    static Api loaded;
    void *library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    bool complete = true;
#define NORVENA_LIBPQ_LOAD(name)                                                                                       \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                          \
    complete = complete && loaded.name;
    NORVENA_LIBPQ_FUNCTIONS(NORVENA_LIBPQ_LOAD)
#undef NORVENA_LIBPQ_LOAD
    return complete ? &loaded : nullptr; // the library stays loaded: the Qt driver shares it
}

} // namespace

const Api *api()
{
    // A failed load is kept too: nullptr stays the answer until the program restarts.
    static const Api *const functions = load();
    return functions;
}

} // namespace data::pq
