/*
 * Reads product names from the shared cursor in blocks and searches them. ProductNames takes the
 * record count once, when it is built; at, and find through it, call block, which reads a block on
 * first use and keeps it. The count and the blocks already read are not refreshed, so a new object
 * is needed to see later changes.
 */
#include "products/product_picker.h"

#include "data/connection_registry.h"
#include "products/product_card.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

namespace products {

QString entryName(const QVariant &fullName, const QVariant &shortName)
{
    for (const QVariant &name : {fullName, shortName})
        if (const QString text = name.toString().trimmed(); !text.isEmpty())
            return text;
    return kNoFullName;
}

ProductNames::ProductNames(startup::AppContext &ctx) : m_ctx(ctx)
{
    ProductCursor cursor(ctx);
    cursor.open();
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kProdConnection);
    m_count = qMax(reg.recordCount(), 0);
    // Rounds up, so that a partly filled last block has a place: 600 products give 855 / 256 = 3
    // blocks.
    m_blocks.resize(size_t((m_count + kBlock - 1) / kBlock));
}

QString ProductNames::at(int entry)
{
    if (entry < 0 || entry >= m_count)
        return {};
    // Entry 300 is place 44 of block 1.
    return block(entry / kBlock).value(entry % kBlock);
}

const QStringList &ProductNames::block(int index)
{
    // The block is stored only after all its names are read, so a read that throws is tried again
    // on the next call.
    std::optional<QStringList> &b = m_blocks[size_t(index)];
    if (b)
        return *b;
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.select(kProdConnection);
    const int place = reg.position();
    QStringList names;
    const int first = index * kBlock;
    const int n = qMin(kBlock, m_count - first);
    names.reserve(n);
    // Entries count from 0 and cursor positions from 1: block 1 starts at entry 256, which is
    // position 257.
    reg.goTo(first + 1, 1);
    for (int k = 0; k < n; ++k) {
        if (k > 0)
            reg.moveNext();
        names << entryName(reg.field(prod::FullName), reg.field(prod::Name));
    }
    // The cursor goes back where it stood: reading the list moves no product into view.
    if (place >= 1)
        reg.goTo(place, 1);
    else
        reg.moveFirst();
    b = std::move(names);
    return *b;
}

int ProductNames::find(const QString &search, int from, int step)
{
    // The search does not wrap round, and a start outside the list gives -1. The step must not be
    // 0, or a first entry without a match would be tested for ever.
    for (int i = from; i >= 0 && i < m_count; i += step)
        if (at(i).contains(search, Qt::CaseInsensitive))
            return i;
    return -1;
}

ProductNamesModel::ProductNamesModel(startup::AppContext &ctx, QObject *parent)
    : QAbstractListModel(parent), m_names(ctx)
{
}

int ProductNamesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_names.count();
}

QVariant ProductNamesModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_names.count())
        return {};
    try {
        return m_names.at(index.row());
    } catch (const data::EngineError &) {
        return {}; // a product that went away meanwhile shows an empty line; painting cannot report it
    }
}

int findEntry(const QStringList &names, const QString &search, int from, int step)
{
    for (int i = from; i >= 0 && i < names.size(); i += step)
        if (names.at(i).contains(search, Qt::CaseInsensitive))
            return i;
    return -1;
}

bool SearchText::backspace()
{
    if (m_text.isEmpty())
        return false;
    m_text.chop(1);
    return true;
}

void SearchText::append(QChar c)
{
    // The search ignores case, so the capital changes only what the picker displays.
    m_text += m_text.isEmpty() ? c.toUpper() : c;
}

} // namespace products
