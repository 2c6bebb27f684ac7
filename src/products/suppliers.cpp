/*
 * Reads, adds, deletes and edits the rows of the suppliers table through the shared connection
 * registry, and reads the settings behind the suppliers grid and its popup. The registry works on
 * one current record set, so a method here opens its own before it touches a field. Rows read or
 * written are also noted in the registry by table and ID; store compares the row with that note
 * before it updates, and remove drops the note.
 */
#include "products/suppliers.h"

#include "data/connection_registry.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

namespace products {

namespace {
// What the window shows of a supplier and lets the user enter.
const QStringList &shownColumns()
{
    // The order is a contract: the value lists noted by all and add, and the indexes 0 and 1 used
    // in store, follow it.
    static const QStringList columns{supplier::Name, supplier::Comment};
    return columns;
}
} // namespace

void Suppliers::open()
{
    openWholeTable(m_ctx, kCalcConnection, suppliersTable(m_ctx));
}

QList<Supplier> Suppliers::all()
{
    open();
    data::ConnectionRegistry &reg = m_ctx.registry;
    QList<Supplier> result;
    const int count = reg.recordCount();
    for (int i = 0; i < count; ++i) {
        Supplier s;
        s.id = reg.field(supplier::ID).toInt();
        s.name = reg.field(supplier::Name).toString();
        s.comment = reg.field(supplier::Comment).toString();
        // The raw field values are noted, not the strings, because toString turns a null into an
        // empty text and the difference would be lost.
        reg.noteRowRead(suppliersTable(m_ctx), s.id, {reg.field(supplier::Name), reg.field(supplier::Comment)});
        result.append(s);
        reg.moveNext();
    }
    return result;
}

int Suppliers::add()
{
    open();
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.addNew();
    reg.update();
    // The ID is read back only after update has written the row, from the record moveLast goes to.
    reg.moveLast();
    const int id = reg.field(supplier::ID).toInt();
    // Two nulls stand for the empty name and comment, so store can edit the new supplier without
    // another read of the table.
    reg.noteRowRead(suppliersTable(m_ctx), id, {QVariant(), QVariant()});
    return id;
}

bool Suppliers::remove(int id)
{
    open(); // reports a missing table by its name
    data::ConnectionRegistry &reg = m_ctx.registry;
    // deleteRecord acts on the current record, so this query first narrows the set to the one
    // supplier.
    reg.requireQuery(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                     .arg(data::quoteName(suppliersTable(m_ctx)), data::quoteName(supplier::ID)),
                 {id});
    if (reg.recordCount() == 0)
        return false;
    reg.deleteRecord();
    reg.forgetRowRead(suppliersTable(m_ctx), id);
    return true;
}

void Suppliers::store(int id, SupplierField field, const QString &text)
{
    data::ConnectionRegistry &reg = m_ctx.registry;
    const QString table = suppliersTable(m_ctx);
    const QString column = field == SupplierField::Name ? supplier::Name : supplier::Comment;
    // The transaction starts before the row is compared, so that no other write fits between the
    // comparison and the UPDATE.
    data::Transaction transaction(reg, kCalcConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(kCalcConnection);
    QVariantList values = reg.requireRowAsRead(table, supplier::ID, id, shownColumns());
    const QVariant stored = text.isEmpty() ? QVariant() : QVariant(text);
    reg.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                       .arg(data::quoteName(table), data::quoteName(column), data::quoteName(supplier::ID)),
                   {stored, id});
    // Only the edited value is replaced: after a new comment, values[1] changes and values[0]
    // stays as the row held it.
    values[field == SupplierField::Name ? 0 : 1] = stored;
    reg.noteRowRead(table, id, values);
    transaction.commit();
}

SupplierGridSettings readSupplierGridSettings(const startup::SettingsStore &settings)
{
    SupplierGridSettings s;
    namespace key = platform::settings;
    // The field's default goes in as the fallback text, for example "200" for col1; a text that is
    // no whole number leaves the default and adds a problem.
    const auto read = [&](key::Place p, int &value) {
        p.fallback = QString::number(value);
        const QString text = settings.text(p);
        if (const auto v = startup::SettingsStore::toInt(text))
            value = *v;
        else
            s.problems.append(startup::SettingTypeError(p.section, p.key, text).message());
    };
    read(key::numbered(key::Window_ColumnWidth, 1, kSuppliersCaption), s.col1);
    read(key::numbered(key::Window_ColumnWidth, 2, kSuppliersCaption), s.col2);
    read(key::inSection(key::Window_SortColumn, kSuppliersCaption), s.sortCol);
    read(key::gridColumnOrder(kSuppliersCaption, QString(), 1), s.col1Order);
    read(key::gridColumnOrder(kSuppliersCaption, QString(), 2), s.col2Order);
    return s;
}

PopupLook readPopupLook(const startup::SettingsStore &settings)
{
    namespace key = platform::settings;
    PopupLook look;
    look.officeXpStyle = settings.flag(key::UserInterface_OfficeXpStyle);
    look.gradientHighlight = settings.flag(key::UserInterface_GradientHighlight);
    look.buttonHighlight = settings.flag(key::UserInterface_ButtonHighlight);
    look.headerStyle = settings.integer(key::UserInterface_HeaderStyle);
    return look;
}

QString deleteSupplierQuestion(const QString &name)
{
    return QStringLiteral("Удалить поставщика '") + name + QStringLiteral("'?");
}

} // namespace products
