#pragma once
// The three database files of a data folder made with the schema and opened as start-up opens them
// (connections 1, 2 and 3), for the tests' own programs and the benchmarks'.
#include "data/connection_registry.h"
#include "data/schema.h"
#include "startup/app_context.h"

namespace testing {

// ctx.paths.dataFolder names the folder to make.
inline void createAndOpenFileBases(startup::AppContext &ctx)
{
    data::createDataFolder(ctx.paths.dataFolder, ctx.paths.baseSubfolder, ctx.paths.templatesSubfolder, ctx.paths.files,
                           ctx.paths.tables);
    ctx.registry.setBaseFolder(ctx.paths.baseFolder());
    ctx.registry.setCatalogueTable(ctx.paths.tables.tableBlBases);
    ctx.registry.init();
    ctx.registry.open(ctx.paths.files.calc, ctx.paths.tables.tbNakl);
    ctx.registry.open(ctx.paths.files.prod, ctx.paths.tables.tbProd);
    ctx.registry.open(ctx.paths.files.bl, ctx.paths.tables.tableBlBases);
}

} // namespace testing
