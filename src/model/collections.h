#pragma once
// The dish and ration collections of the in-memory menu: clsBludo (an entry owning one line),
// colBludo (an ordered list of entries, positions from 1, optional case-insensitive keys) and
// colRation (a ration owning one dish list).
#include "model/cls_prods.h"

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace model {

// A position outside 1 .. Count, a key that is not present, or a key added twice.
// The list is unchanged when it is thrown.
class CollectionError : public std::runtime_error {
public:
    explicit CollectionError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

class clsBludo {
public:
    // The entry's line; the same object on every read.
    model::clsProds &clsProds() { return m_line; }
    const model::clsProds &clsProds() const { return m_line; }

private:
    model::clsProds m_line;
};

class colBludo {
public:
    colBludo() = default;
    colBludo(const colBludo &other);
    colBludo &operator=(const colBludo &other);
    colBludo(colBludo &&) noexcept = default;
    colBludo &operator=(colBludo &&) noexcept = default;

    // Appends an empty entry (under the key when it is not empty) and returns it. The reference stays
    // valid until the entry is removed or the list is destroyed.
    clsBludo &Add(const QString &key = QString());
    clsBludo &Item(int position);
    const clsBludo &Item(int position) const;
    clsBludo &Item(const QString &key);
    const clsBludo &Item(const QString &key) const;
    int Count() const { return int(m_entries.size()); }
    void Remove(int position);
    void Remove(const QString &key);
    bool isEmpty() const { return m_entries.empty(); }
    // Whether an entry carries that key (letter case ignored).
    bool contains(const QString &key) const { return indexOfKey(key) >= 0; }

private:
    struct Slot {
        QString key; // empty: no key
        clsBludo entry;
    };
    using Slots = std::vector<std::unique_ptr<Slot>>;

public:
    // Enumeration in position order: over Slots::iterator or Slots::const_iterator, giving clsBludo or
    // const clsBludo.
    template <typename SlotIterator, typename Entry> class EntryIterator {
    public:
        explicit EntryIterator(SlotIterator it) : m_it(it) {}
        Entry &operator*() const { return (*m_it)->entry; }
        Entry *operator->() const { return &(*m_it)->entry; }
        EntryIterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const EntryIterator &o) const { return m_it != o.m_it; }
        bool operator==(const EntryIterator &o) const { return m_it == o.m_it; }

    private:
        SlotIterator m_it;
    };
    using iterator = EntryIterator<Slots::iterator, clsBludo>;
    using const_iterator = EntryIterator<Slots::const_iterator, const clsBludo>;
    iterator begin() { return iterator(m_entries.begin()); }
    iterator end() { return iterator(m_entries.end()); }
    const_iterator begin() const { return const_iterator(m_entries.begin()); }
    const_iterator end() const { return const_iterator(m_entries.end()); }

private:
    int indexOfKey(const QString &key) const;
    void checkPosition(int position) const;
    int checkedKey(const QString &key) const;

    Slots m_entries;
};

class colRation {
public:
    // The ration's dish list; the same list on every read.
    model::colBludo &colBludo() { return m_dishes; }
    const model::colBludo &colBludo() const { return m_dishes; }

private:
    model::colBludo m_dishes;
};

} // namespace model
