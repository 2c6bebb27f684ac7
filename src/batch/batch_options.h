#pragma once
// The command line of the batch commands: which documents to make for which stored menu.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace batch {

struct BatchOptions {
    bool cards = false;       // --cards: the costing card of every dish (or of the variant's dishes)
    bool ttk = false;         // --ttk: the technical-technological card of every dish (or of the variant's)
    bool tk = false;          // --tk: the technological card of every dish (or of the variant's)
    bool menu = false;        // --menu: the menu workbooks
    bool requirement = false; // --requirement [PORTIONS]: the product requirement, PORTIONS of every dish
    int portions = 100;
    bool recost = false;          // --recost: today's prices before writing
    bool pdf = false;             // --pdf: each workbook also as PDF
    bool stock = false;           // --stock: the stock on hand at the date, alone
    bool issue = false;           // --issue (with --requirement): the requirement issued from stock
    QString dateText;             // --date dd.mm.yyyy, as typed
    QDate date;                   // the same, read
    QString point;                // --point NAME
    QString variant;              // --variant NAME; empty: every variant
    QString out;                  // --out DIR; empty: the output folder of the settings
    QStringList startupArguments; // the data-folder switches, handed to the start-up sequence as typed
};

struct ParsedOptions {
    std::optional<BatchOptions> options;
    QString error; // one line, when options is empty
};

// Whether the command line is meant for the batch commands (and so no window): it names a command, or a
// switch only they take (--date, --point, --variant, --out).
bool isBatchCommand(const QStringList &arguments);

// Reads the batch command line. Every option may be written "--key VALUE" or "--key=VALUE"; an option given
// twice keeps its last value. The data folder is given as the window takes it ("--dir=PATH", "--dir PATH",
// "/DIR:PATH"). A word that is no option, an option without its value, a date not in the form dd.mm.yyyy,
// a portions figure that the requirement dialog would refuse: an error naming it.
ParsedOptions parseBatchOptions(const QStringList &arguments);

// The lines --help shows for the batch commands.
QString batchHelpText();

} // namespace batch
