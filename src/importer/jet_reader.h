#pragma once
// Reading Jet (Access) files through libmdb: the user tables, their columns and every row in the
// order the file stores them.
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

struct S_MdbTableDef; // libmdb's table definition

namespace importer {

// Jet column types (the codes libmdb uses).
enum class JetType {
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    Long = 0x04,
    Money = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0a,
    Ole = 0x0b,
    Memo = 0x0c,
    RepId = 0x0f,
    Numeric = 0x10,
    Complex = 0x12,
};

struct JetColumn {
    QString name;
    JetType type = JetType::Text;
    int size = 0;
    bool autoNumber = false;
    bool shortDate = false; // the column's display format is a date without time
};

struct JetTable {
    QString name;
    QList<JetColumn> columns;
    qint64 rowCount = 0; // as the table definition states it
};

// What a row value holds, by column type:
//   Bool -> bool; Byte, Int, Long -> qlonglong; Money -> double (exact to four decimals);
//   Single -> double (the shortest decimal that reads back as the stored single); Double -> double;
//   DateTime -> double (Jet's day count, converted by the writer, see jet_values.h);
//   Text, Memo, RepId -> QString; Numeric -> QString (its exact decimal text);
//   Binary, Ole -> QByteArray; Complex and unknown types -> null. A null value is a null QVariant.
class JetDatabase {
public:
    JetDatabase();
    ~JetDatabase();
    JetDatabase(const JetDatabase &) = delete;
    JetDatabase &operator=(const JetDatabase &) = delete;

    // Opens the file read-only and reads its catalogue. On failure returns false and sets error: also for
    // a file cut short (not a whole number of pages, or a catalogue with fewer rows than it states).
    bool open(const QString &path, QString *error);
    // "JET3", "JET4", "ACE12" ...
    QString version() const;
    // The user tables (system tables left out), in catalogue order.
    const QList<JetTable> &tables() const;
    // Calls onRow for every row of the table in stored order; onRow returns false to stop early.
    // Returns false (with error set) when the table cannot be read, and when libmdb could not read one of
    // its pages (the error names the table and quotes libmdb).
    bool readRows(const QString &table, const std::function<bool(const QVariantList &)> &onRow, QString *error);
    // What libmdb said on the way that did not stop the reading (a column type it does not know ...),
    // since the last call; never left on stderr.
    QStringList takeWarnings();

private:
    bool openFile(const QString &path, QString *error);
    bool readTable(const QString &table, const std::function<bool(const QVariantList &)> &onRow, QString *error,
                   bool *stopped);
    // Reads the rows of a table definition and frees it.
    bool readDefinition(::S_MdbTableDef *t, const QString &table,
                        const std::function<bool(const QVariantList &)> &onRow, QString *error, bool *stopped);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The code page a Jet 3 file declares in its (RC4-scrambled) header; 0 when none is declared or the
// file is not Jet 3. Jet 3 stores texts in that code page, Jet 4 in UTF-16.
int jet3CodePage(const QString &path);

} // namespace importer
