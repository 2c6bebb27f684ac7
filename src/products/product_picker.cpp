#include "products/product_picker.h"

#include "data/connection_registry.h"
#include "products/product_card.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

namespace products {

QStringList pickerNames(startup::AppContext &ctx)
{
    ProductCursor cursor(ctx);
    cursor.open();
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kProdConnection);
    QStringList names;
    reg.forEachRecord([&] {
        const QVariant name = reg.BD_Field(prod::FullName);
        names << (name.isNull() ? kNoFullName : name.toString());
    });
    reg.BD_MoveFirst();
    return names;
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
    m_text += m_text.isEmpty() ? c.toUpper() : c;
}

} // namespace products
