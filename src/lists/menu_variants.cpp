#include "lists/menu_variants.h"

#include "startup/app_context.h"
#include "startup/settings_store.h"
#include "startup/startup_sequence.h"

#include <stdexcept>

namespace lists {

QString menuKey(int number)
{
    return platform::settings::numbered(platform::settings::Calc_Menu, number).key;
}

QStringList readMenuVariants(startup::AppContext &ctx)
{
    startup::loadMenuVariants(ctx);
    return ctx.menuVariants;
}

QList<MenuVariant> numberedVariants(const QStringList &names)
{
    QList<MenuVariant> variants;
    variants.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        variants.append({int(i) + 1, names[i]});
    return variants;
}

void saveMenuVariants(startup::AppContext &ctx, const QStringList &names)
{
    if (names.size() > kMaxMenuVariants)
        throw std::invalid_argument(kTooManyVariants.toStdString());
    startup::SettingsStore &s = ctx.settings;
    const int failuresBefore = s.writeFailures();
    for (int i = 1; i <= kMaxMenuVariants; ++i) {
        // removeAt with this index relies on the section the getAt just before it resolved ("Calc").
        if (!s.getAt(startup::section::Calc, menuKey(i), QString()).isEmpty())
            s.removeAt(startup::section::Calc, menuKey(i));
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        s.saveAt(startup::section::Calc, menuKey(int(i) + 1), names[i]);
    startup::loadMenuVariants(ctx);
    // The list shows what the settings hold: a change that was not written ends the action.
    s.requireWritten(failuresBefore);
}

} // namespace lists
