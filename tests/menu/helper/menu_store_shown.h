#pragma once
// Adding, storing and loading as the menu window does it: the replace question asked through the context's
// dialogs (a Yes/No box), and what the core returns shown through them too.
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "platform/dialogs.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

namespace testing {

inline menu::AskReplace askThrough(platform::Dialogs &dialogs)
{
    return [&dialogs](const menu::ReplaceQuestion &q) {
        return dialogs.message(q.text, q.title, platform::Icon::Question, platform::Buttons::YesNo) ==
               platform::Button::Yes;
    };
}

// Every variant of the context's menu stored, each one asked about; returns the number of variants written.
inline int storeMenuShown(startup::AppContext &ctx, const QDate &date, const std::function<qint32()> &pointOfSale,
                          int *dishes = nullptr)
{
    menu::StoreRequest request;
    request.pointOfSale = pointOfSale;
    request.askReplace = askThrough(ctx.dialogs);
    const menu::StoredMenu stored = menu::storeMenu(ctx, date, request);
    startup::showProblems(ctx.dialogs, stored.problems);
    if (dishes)
        *dishes = stored.dishes;
    return stored.stored;
}

inline menu::StoreResult storeVariantShown(startup::AppContext &ctx, const QString &dateText, qint32 pointOfSale,
                                           int variant)
{
    return menu::storeVariant(ctx, dateText, pointOfSale, variant, askThrough(ctx.dialogs));
}

inline std::optional<QDate> loadStoredMenuShown(startup::AppContext &ctx, const QString &dateText, qint32 pointOfSale,
                                                QStringList &names)
{
    const menu::LoadedMenu loaded = menu::loadStoredMenu(ctx, dateText, pointOfSale, names);
    startup::showProblems(ctx.dialogs, loaded.problems);
    return loaded.date;
}

// The point of sale at a position of the list, its message shown.
inline qint32 pointOfSaleShown(startup::AppContext &ctx, int position)
{
    startup::Problems problems;
    const qint32 id = menu::pointOfSaleAt(ctx, position, problems);
    startup::showProblems(ctx.dialogs, problems);
    return id;
}

// The dish added and what adding it met shown; returns its identifier (0: refused).
inline int addDishShown(startup::AppContext &ctx, const QString &dishName, const QString &baseTable, double output,
                        int variant, qint32 pointOfSale, const QString &shownOutput = {})
{
    const menu::AddedDish added =
        menu::addDishToMenu(ctx, dishName, baseTable, output, variant, pointOfSale, shownOutput);
    startup::showProblems(ctx.dialogs, added.problems);
    return added.id;
}

} // namespace testing
