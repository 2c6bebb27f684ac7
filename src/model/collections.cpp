/*
 * Keeps dish entries in an ordered list of separately allocated slots, so an entry's address
 * survives appends and the removal of its neighbours. Positions and keys are both checked and
 * turned into a vector index before anything is read or erased, and a bad one throws
 * CollectionError. Copying duplicates the slots, so two lists do not share entries.
 */
#include "model/collections.h"

namespace model {

CollectionError::CollectionError(const QString &message) : std::runtime_error(message.toStdString()) {}

colBludo::colBludo(const colBludo &other)
{
    m_entries.reserve(other.m_entries.size());
    for (const auto &slot : other.m_entries)
        m_entries.push_back(std::make_unique<Slot>(*slot));
}

colBludo &colBludo::operator=(const colBludo &other)
{
    if (this != &other) {
        // The copy is finished before the old slots are released, so a failed allocation leaves
        // this list as it was.
        colBludo copy(other);
        m_entries = std::move(copy.m_entries);
    }
    return *this;
}

int colBludo::indexOfKey(const QString &key) const
{
    // An empty key marks a slot without a key and never matches, which lets Add append many such
    // entries without a duplicate error.
    if (key.isEmpty())
        return -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const QString &k = m_entries[i]->key;
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void colBludo::checkPosition(int position) const
{
    if (position < 1 || position > Count())
        throw CollectionError(
            QStringLiteral("В списке нет элемента с номером %1 (элементов: %2)").arg(position).arg(Count()));
}

int colBludo::checkedKey(const QString &key) const
{
    const int i = indexOfKey(key);
    if (i < 0)
        throw CollectionError(QStringLiteral("В списке нет элемента с ключом \"%1\"").arg(key));
    return i;
}

clsBludo &colBludo::Add(const QString &key)
{
    if (indexOfKey(key) >= 0)
        throw CollectionError(QStringLiteral("Элемент с ключом \"%1\" уже есть в списке").arg(key));
    auto slot = std::make_unique<Slot>();
    slot->key = key;
    m_entries.push_back(std::move(slot));
    return m_entries.back()->entry;
}

clsBludo &colBludo::Item(int position)
{
    checkPosition(position);
    return m_entries[size_t(position - 1)]->entry;
}

const clsBludo &colBludo::Item(int position) const
{
    checkPosition(position);
    return m_entries[size_t(position - 1)]->entry;
}

clsBludo &colBludo::Item(const QString &key) { return m_entries[size_t(checkedKey(key))]->entry; }

const clsBludo &colBludo::Item(const QString &key) const { return m_entries[size_t(checkedKey(key))]->entry; }

void colBludo::Remove(int position)
{
    checkPosition(position);
    // Later entries move down one position: after Remove(1), the former second entry is Item(1).
    m_entries.erase(m_entries.begin() + (position - 1));
}

void colBludo::Remove(const QString &key) { m_entries.erase(m_entries.begin() + checkedKey(key)); }

} // namespace model
