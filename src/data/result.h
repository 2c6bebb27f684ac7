#pragma once
// The current result of a connection: a cursor with DAO-like positioning over either the row
// identities of one base table (dynaset) or rows copied into memory (snapshot).
#include "data/engine_error.h"

#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace data {

EngineError noCurrentRecord();

// Row identities in query order. Blocks of fixed size keep growth free of large copies (a plain
// vector doubles and briefly holds both buffers); deleting at the front, as a delete-all loop does,
// costs nothing.
class RowIdList {
public:
    int size() const { return m_size; }
    qint64 at(int i) const
    {
        const size_t s = m_head + size_t(i);
        return m_blocks[s >> kShift][s & kMask];
    }
    void push_back(qint64 id);
    void clear()
    {
        m_blocks.clear();
        m_head = 0;
        m_size = 0;
        m_firstCapacity = 0;
    }
    void erase(int i);

private:
    static constexpr size_t kShift = 13;
    static constexpr size_t kBlock = size_t(1) << kShift;
    static constexpr size_t kMask = kBlock - 1;
    // Most results hold a few rows: the first block starts small and grows to a full block.
    static constexpr size_t kFirstBlock = 32;
    void set(int i, qint64 v)
    {
        const size_t s = m_head + size_t(i);
        m_blocks[s >> kShift][s & kMask] = v;
    }
    std::vector<std::unique_ptr<qint64[]>> m_blocks;
    size_t m_head = 0;
    int m_size = 0;
    size_t m_firstCapacity = 0; // capacity of m_blocks[0]
};

class Result {
public:
    virtual ~Result() = default;
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;

    const QStringList &fieldNames() const { return m_fields; }
    // Index of a field, matched without regard to letter case; -1 when the result has none.
    int fieldIndex(const QString &name) const;

    int count() const { return rows() - (m_deletedPending ? 1 : 0); }
    bool bof() const;
    bool eof() const;
    bool hasCurrent() const { return m_pos >= 0 && !m_deletedPending; }
    // Zero-based position of the current record, -1 before the first or past the last.
    int absolutePosition() const { return m_pos >= 0 ? m_pos : -1; }

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);
    void setAbsolutePosition(int position);

    QVariant field(const QString &name);

    virtual QString baseTable() const { return {}; }
    // Ends any read the result keeps open on its connection (a walk streams its rows through one
    // open statement); reading later goes on from pages. Called before transactions and schema changes.
    virtual void finishReading() {}
    // The connection's session broke and another takes its place: what the result reads on the old one is
    // let go without a word to the server; it reads on the new one from then on.
    virtual void sessionReplaced() {}
    virtual void addNew();
    virtual void edit();
    virtual void setField(const QString &name, const QVariant &value);
    virtual void update();
    virtual void remove();
    virtual void findFirst(const QString &criterion, const QVariantList &params) = 0;

protected:
    Result() = default;
    static constexpr int kBof = -1;
    static constexpr int kEof = -2;

    virtual int rows() const = 0;
    virtual void eraseRow(int index) = 0;
    // One field of a stored row; EngineError 3021 when the row no longer exists.
    virtual QVariant readValue(int row, int column) = 0;
    // Called after every move.
    virtual void positionChanged() {}

    void cancelEdit();
    void settlePendingDelete();
    void placeAt(qint64 target);

    enum class Mode { None, Adding, Editing };
    QStringList m_fields;
    int m_pos = kBof;
    bool m_deletedPending = false; // the current record was deleted; it is removed on the next move
    Mode m_mode = Mode::None;
    QMap<int, QVariant> m_buffer; // fields assigned since AddNew/Edit

private:
    int findField(const QString &name) const;
    struct NameHit {
        QString name;
        int index = -1;
    };
    static constexpr int kNameHits = 8;
    mutable NameHit m_nameHits[kNameHits];
    mutable unsigned m_nextHit = 0;
};

class ConnectionCache;

// Reads the record source into a dynaset when its rows belong to one base table, else a snapshot.
// Throws EngineError when the engine refuses the text.
std::unique_ptr<Result> openRecordSource(const std::shared_ptr<ConnectionCache> &cache, const QString &source,
                                         const QVariantList &params);

// The statements openRecordSource runs for the text, with their bound values.
QList<std::pair<QString, QVariantList>> openingStatements(const std::shared_ptr<ConnectionCache> &cache,
                                                          const QString &source, const QVariantList &params);

// An engine error from a Qt SQL error, keeping the engine's own text.
EngineError engineError(const class QSqlError &error);

} // namespace data
