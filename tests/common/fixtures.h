#pragma once
// A test's own running program: recorded dialogs, settings in memory, and the three database files
// created with the schema in a temporary folder and opened as connections 1, 2 and 3.
#include "platform/dialogs.h"
#include "platform/settings_backend.h"
#include "startup/app_context.h"

#include <QTemporaryDir>
#include <QVariantList>

namespace testing {

class TestContext {
public:
    TestContext();
    ~TestContext();

    QTemporaryDir dir;
    platform::RecordingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx;

    // Creates NV_Bases/DB/{db101.mdb, db011.MDB, bl_base.mdb} with the schema under dir, points the
    // start-up values at them and opens them as connections 1, 2, 3 (as start-up does).
    void openDatabases();
    // The same bases on the tests' PostgreSQL cluster: made as files, moved onto a fresh database with
    // the --to-server copy, and opened as the server's schemas calc, prod, bl. False when the cluster
    // cannot run here (skipReason() says why; the test skips).
    bool openServerDatabases();
    static QString skipReason();
    // Opens the bases of a server database that holds them already (another workstation's view).
    void openServer(const QString &connection);
    // Whether the bases are on the server.
    bool onServer() const { return !ctx.paths.server.isEmpty(); }
    // Opens the bases on the engine a data row names: "sqlite" or "postgres". False: skip.
    bool openOn(const QString &engine);
    // Runs a statement on connection 1, 2 or 3 directly (fixture rows), bypassing the registry's result.
    void exec(int connection, const QString &sql, const QVariantList &params = {});
    // Runs a script of several statements on a connection.
    void script(int connection, const QString &sql);
    // Fills the open databases with the demo kitchen of data/demo (the same rows the demo folder holds).
    void loadDemoData();
    // Creates a dish-base table in the catalogue file and lists it in the catalogue.
    void addDishBase(const QString &name, const QString &table);
};

} // namespace testing
