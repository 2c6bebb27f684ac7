#pragma once
// libmdb's functions, loaded from the library when an old Jet base is first read: the program does not map it
// at start. glib must come first: mdbtools.h includes it inside extern "C", which C++ templates reject.
#include <glib.h>
#include <mdbtools.h>

namespace importer::mdb {

#define NORVENA_LIBMDB_FUNCTIONS(F)                                                                                    \
    F(mdb_open)                                                                                                        \
    F(mdb_close)                                                                                                       \
    F(mdb_read_table)                                                                                                  \
    F(mdb_read_columns)                                                                                                \
    F(mdb_free_tabledef)                                                                                               \
    F(mdb_free_catalog)                                                                                                \
    F(mdb_kkd_to_props)                                                                                                \
    F(mdb_is_system_table)                                                                                             \
    F(mdb_col_is_shortdate)                                                                                            \
    F(mdb_rewind_table)                                                                                                \
    F(mdb_fetch_row)                                                                                                   \
    F(mdb_find_row)                                                                                                    \
    F(mdb_crack_row)                                                                                                   \
    F(mdb_col_to_string)                                                                                               \
    F(mdb_numeric_to_string)                                                                                           \
    F(mdb_ole_read_full)

struct Api {
#define NORVENA_LIBMDB_MEMBER(name) decltype(&::name) name = nullptr;
    NORVENA_LIBMDB_FUNCTIONS(NORVENA_LIBMDB_MEMBER)
#undef NORVENA_LIBMDB_MEMBER
};

// The functions, the library loaded on the first call; nullptr when it cannot be loaded.
const Api *api();

// What the user is told when it cannot.
inline const char *const kNoLibrary = "нет библиотеки mdbtools libmdb (пакет libmdb3)";

} // namespace importer::mdb
