#pragma once
// The product picker's logic: the full names of all products in cursor order and the type-ahead search.
#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace startup {
class AppContext;
}

namespace products {

inline const QString kNoFullName = QStringLiteral("[без имени]");

// A product's entry in the picker: its full name (Имя2), its short name (Имя) when it has no full name, and
// "[без имени]" when it has neither.
QString entryName(const QVariant &fullName, const QVariant &shortName);

// The picker's entries: every product's entryName in cursor order, entry i standing
// for the product at position i + 1. Opening reads the whole products table on connection 2 as the cursor
// and leaves it on the first product; the names are read from it a block at a time when they are first
// asked for (shown or searched), so that opening costs the same however many products there are. Reading
// a block leaves the cursor where it stood.
class ProductNames {
public:
    explicit ProductNames(startup::AppContext &ctx);
    int count() const { return m_count; }
    QString at(int entry);
    // The first entry from `from` on (step +1) or back (step -1) whose text contains the search text,
    // ignoring case; -1 when none.
    int find(const QString &search, int from, int step = 1);

private:
    static constexpr int kBlock = 256;
    const QStringList &block(int index);
    startup::AppContext &m_ctx;
    int m_count = 0;
    std::vector<std::optional<QStringList>> m_blocks;
};

// The entries as a list model for the picker's list view (display role only).
class ProductNamesModel : public QAbstractListModel {
public:
    ProductNamesModel(startup::AppContext &ctx, QObject *parent = nullptr);
    ProductNames &names() { return m_names; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    mutable ProductNames m_names;
};

// The first entry from `from` on (step +1) or back (step -1) whose text contains the search text,
// ignoring case; -1 when none.
int findEntry(const QStringList &names, const QString &search, int from, int step = 1);

// The search text of the picker, changed by the keys typed into the list.
class SearchText {
public:
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }
    // Backspace: drops the last character; false when there was none.
    bool backspace();
    // Appends a character; the first character of a search text is turned to upper case.
    void append(QChar c);

private:
    QString m_text;
};

} // namespace products
