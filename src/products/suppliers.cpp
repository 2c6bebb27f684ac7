#include "products/suppliers.h"

#include "data/connection_registry.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

namespace products {

void Suppliers::open()
{
    openWholeTable(m_ctx, kCalcConnection, suppliersTable(m_ctx));
}

QList<Supplier> Suppliers::all()
{
    open();
    data::ConnectionRegistry &reg = m_ctx.registry;
    QList<Supplier> result;
    const int count = reg.BD_Count();
    for (int i = 0; i < count; ++i) {
        Supplier s;
        s.id = reg.BD_Field(supplier::ID).toInt();
        s.name = reg.BD_Field(supplier::Name).toString();
        s.comment = reg.BD_Field(supplier::Comment).toString();
        result.append(s);
        reg.BD_MoveNext();
    }
    return result;
}

int Suppliers::add()
{
    open();
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.BD_AddNew();
    reg.BD_Update();
    reg.BD_MoveLast();
    return reg.BD_Field(supplier::ID).toInt();
}

bool Suppliers::remove(int id)
{
    open(); // reports a missing table by its name
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.requireQuery(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                     .arg(data::quoteName(suppliersTable(m_ctx)), data::quoteName(supplier::ID)),
                 {id});
    if (reg.BD_Count() == 0)
        return false;
    reg.BD_Delete();
    return true;
}

SupplierGridSettings readSupplierGridSettings(const startup::SettingsStore &settings)
{
    SupplierGridSettings s;
    const auto read = [&](const QString &key, int &value) {
        const QString text = settings.get(kSuppliersCaption, key, QString::number(value));
        if (const auto v = startup::SettingsStore::toInt(text))
            value = *v;
        else
            s.problems.append(startup::SettingTypeError(kSuppliersCaption, key, text).message());
    };
    read(QStringLiteral("col1"), s.col1);
    read(QStringLiteral("col2"), s.col2);
    read(QStringLiteral("sgrSortCol"), s.sortCol);
    read(QStringLiteral("Col1Order"), s.col1Order);
    read(QStringLiteral("Col2Order"), s.col2Order);
    return s;
}

PopupLook readPopupLook(const startup::SettingsStore &settings)
{
    const QString section = QStringLiteral("UserInterface");
    PopupLook look;
    look.officeXpStyle = settings.getFlag(section, QStringLiteral("OfficeXpStyle"), QStringLiteral("True"));
    look.gradientHighlight = settings.getFlag(section, QStringLiteral("GradientHighlight"), QStringLiteral("False"));
    look.buttonHighlight = settings.getFlag(section, QStringLiteral("ButtonHighlight"), QStringLiteral("False"));
    look.headerStyle = settings.getInt(section, QStringLiteral("HeaderStyle"), QStringLiteral("1"));
    return look;
}

QString deleteSupplierQuestion(const QString &name)
{
    return QStringLiteral("Удалить поставщика '") + name + QStringLiteral("'?");
}

} // namespace products
