#pragma once
// Reads just enough of a SELECT text to tell whether its rows can be held as the row identities of
// one base table (an updatable result) or must be copied (joins, DISTINCT, grouping, aggregates).
#include <QString>
#include <QStringList>

namespace data {

struct SelectShape {
    bool singleTable = false; // one base table, rows map one-to-one onto its rows
    QString selectList;       // text between SELECT and FROM
    QString from;             // FROM clause text (table and optional alias)
    QString table;            // the base table's name, unquoted
    QString where;            // condition after WHERE, empty when none
    QString orderBy;          // terms after ORDER BY, empty when none
    QString limit;            // "LIMIT ..." with its OFFSET, empty when none
};

SelectShape analyseSelect(const QString &sql);

// Whether a record source names a table rather than being an SQL text.
bool isBareTableName(const QString &source);

// The table a record source or statement works on: the table named alone, the table of a SELECT (the first
// after FROM), INSERT, UPDATE or DELETE, of an index or a table made, changed or dropped; unquoted. Empty
// when it names none.
QString statementTable(const QString &sql);

// For each "?" of the statement in order, the column whose value it is: the column of its place in an
// INSERT's list, or the name compared with or set to it ("Имя = ?"); empty where there is none.
QStringList parameterColumns(const QString &sql);

} // namespace data
