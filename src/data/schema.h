#pragma once
// The three database files and their tables, created from the SQL text in data/schema.
#include "platform/settings_keys.h"

#include <QString>
#include <QStringList>

namespace data {

// Table names as the settings give them (defaults: the settings table).
struct TableNames {
    static QString d(const platform::settings::Key &k) { return platform::settings::defaultText(k); }
    QString tbProd = d(platform::settings::Prod_tbProd);             // products (product file)
    QString tbProdCalc = d(platform::settings::Prod_tbProdCalc);     // prices and markup rules
    QString tbReal = d(platform::settings::Prod_tbReal);             // points of sale
    QString tbNakl = d(platform::settings::Prod_tbNakl);             // invoices
    QString tbMenu = d(platform::settings::Prod_tbMenu);             // stored menus
    QString tbEDI = d(platform::settings::Prod_tbEDI);               // units
    QString tableClient = d(platform::settings::Calc_Table_Client);  // suppliers
    QString tableBlBases = d(platform::settings::Bl_Table_Bl_Bases); // dish-base catalogue
    // Tables beside the design's, with names of their own: the lines of the delivery notes (whose
    // headers are tbNakl's rows) and the stock movements.
    QString tbNaklLines = QStringLiteral("NaklLines");
    QString tbStock = QStringLiteral("StockMoves");
};

// File names of the three databases (settings NameBase, dbProd, NameBlBase).
struct FileNames {
    QString calc = platform::settings::defaultText(platform::settings::Calc_NameBase);
    QString prod = platform::settings::defaultText(platform::settings::Prod_dbProd);
    QString bl = platform::settings::defaultText(platform::settings::Bl_NameBlBase);
};

enum class DataFile { Calc, Prod, Bl };

// The schema of the server database that holds a base when the bases are on a PostgreSQL server.
QString serverSchema(DataFile file);

// The schema script of a file with the table names substituted (quoted).
QString schemaSql(DataFile file, const TableNames &names);
// The script that creates one dish-base table.
QString dishBaseSql(const QString &tableName);

// Splits a script into statements at ';' that ends a line; "--" comment lines are dropped.
QStringList splitSqlScript(const QString &script);
// Runs every statement of a script on an open Qt SQL connection inside one transaction.
// Throws EngineError with the failing statement's error.
void runSqlScript(const QString &connectionName, const QString &script);

// Creates (or completes) a database file with the schema of the given kind.
void createDatabaseFile(const QString &path, DataFile file, const TableNames &names);

// Creates a data folder for a new kitchen: baseSubfolder with the three files holding the schema and
// no rows, and an empty templates subfolder. Throws EngineError when a file cannot be written.
void createDataFolder(const QString &dataFolder, const QString &baseSubfolder, const QString &templatesSubfolder,
                      const FileNames &files, const TableNames &names);

class ConnectionRegistry;

// Creates the indexes the designed tables of an open file are read by, where they are missing. An index
// that cannot be made (a file that cannot be written, a table without the column) is left out: the
// tables are read without it. Tables the file does not have are skipped.
void ensureIndexes(ConnectionRegistry &registry, int connection, DataFile file, const TableNames &names);
// Creates the tables of the calculation file that came after the design (the delivery-note lines and
// the stock movements) with their indexes, through the registry on either engine, where they are missing.
// False when one could not be made (a file that cannot be written): their commands then say so.
bool ensureAddedTables(ConnectionRegistry &registry, int connection, const TableNames &names);

// How a dish base is read.
enum class DishBaseAccess {
    Indexed,  // the file's table has its indexes
    InMemory, // the file cannot be written: a copy of its rows in memory, with the indexes, hides the table
    AsIs,     // neither could be made (the table lacks a column the indexes need, or is missing)
};
// Gives a dish base its indexes where the file can be written; otherwise, with copyIntoMemory, reads its
// rows once into a temporary table of the same name with the same indexes (later queries read the copy).
DishBaseAccess prepareDishBase(ConnectionRegistry &registry, int connection, const QString &table, bool copyIntoMemory);

// Reads a dish base's rows once, in stored order, into a temporary table of the same name with the
// base's indexes; the engine finds it before the file's own table, so later queries read the copy.
// False (and no copy) when it cannot be made.
bool copyDishBaseIntoMemory(ConnectionRegistry &registry, int connection, const QString &table);

// Gives every dish base the catalogue lists its indexes, where the file can be written (start-up).
void ensureDishBaseIndexes(ConnectionRegistry &registry, int connection, const QString &catalogueTable);

// Whether a file starts with the SQLite header (as opposed to a Jet file or anything else).
bool isSqliteFile(const QString &path);
// Whether a file starts with the Jet (Access) header.
bool isJetFile(const QString &path);

} // namespace data
