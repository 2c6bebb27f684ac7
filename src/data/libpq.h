/*
 * Declares a table of function pointers into libpq whose members and whose loading come from one
 * macro list, so the two cannot drift apart. Api expands the list into typed members, load() in
 * the source file expands it again into symbol lookups, and api() hands out the filled table.
 * Callers check the returned pointer for nullptr, then call through it, as in
 * api()->PQfinish(conn).
 */
#pragma once
// libpq's functions, loaded from the library when a server is first used: a program that works on files
// never maps it, nor the libraries it pulls in (ssl, kerberos, ldap). The Qt driver loads the same library.
#include <libpq-fe.h>

namespace data::pq {

// Each entry must be declared in libpq-fe.h, where decltype finds its type, and exported under the
// same spelling, since load() turns the name into the string it gives to dlsym. One name the
// installed library lacks makes the whole load fail, not just that function, so a new entry also
// raises the oldest libpq the program can work with.
#define NORVENA_LIBPQ_FUNCTIONS(F)                                                                                     \
    F(PQconndefaults)                                                                                                  \
    F(PQconninfoFree)                                                                                                  \
    F(PQconninfoParse)                                                                                                 \
    F(PQfreemem)                                                                                                       \
    F(PQconnectStartParams)                                                                                            \
    F(PQsetErrorVerbosity)                                                                                             \
    F(PQstatus)                                                                                                        \
    F(PQsocket)                                                                                                        \
    F(PQconnectPoll)                                                                                                   \
    F(PQconnectionNeedsPassword)                                                                                       \
    F(PQerrorMessage)                                                                                                  \
    F(PQfinish)                                                                                                        \
    F(PQconsumeInput)                                                                                                  \
    F(PQnfields)                                                                                                       \
    F(PQntuples)                                                                                                       \
    F(PQgetisnull)                                                                                                     \
    F(PQfformat)                                                                                                       \
    F(PQftype)                                                                                                         \
    F(PQgetvalue)                                                                                                      \
    F(PQexec)                                                                                                          \
    F(PQresultStatus)                                                                                                  \
    F(PQresultErrorField)                                                                                              \
    F(PQclear)                                                                                                         \
    F(PQgetResult)                                                                                                     \
    F(PQputCopyData)                                                                                                   \
    F(PQputCopyEnd)

// When api() returns a table, every member in it is set, so callers need no check per function.
struct Api {
// For PQexec this gives decltype(&::PQexec) PQexec = nullptr, a pointer with the header's own
// signature, so the compiler still checks arguments. The leading :: picks the global function, not
// the member of the same name being declared. decltype does not evaluate its operand, so nothing
// here needs libpq at link time.
#define NORVENA_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
    NORVENA_LIBPQ_FUNCTIONS(NORVENA_LIBPQ_MEMBER)
#undef NORVENA_LIBPQ_MEMBER
};

// The functions, the library loaded on the first call; nullptr when it cannot be loaded (then no server can
// be reached: the Qt driver needs it too).
const Api *api();

} // namespace data::pq
