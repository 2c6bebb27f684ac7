/*
 * Flattens a menu into tree rows (variant, dish base, dish), each row naming its parent by a text
 * key and appended after that parent. A key is a kind prefix plus numbers from Key_Pad4, so a node
 * can be led back to its variant from keys alone. ExpandState keeps open or closed flags under
 * such text keys.
 */
#include "menu/menu_tree.h"

#include "menu/recipe_tree.h"
#include "model/menu_model.h"
#include "startup/keys.h"

#include <QLocale>

namespace menu {

QString variantKey(platform::Dialogs &dialogs, int variant)
{
    return kPrefixVariant + startup::Key_Pad4(dialogs, variant);
}

QString groupKey(platform::Dialogs &dialogs, int variant, int group)
{
    return kPrefixGroup + startup::Key_Pad4(dialogs, variant) + startup::Key_Pad4(dialogs, group);
}

QString menuDishKey(platform::Dialogs &dialogs, int variant, int dish)
{
    return kPrefixDish + startup::Key_Pad4(dialogs, variant) + startup::Key_Pad4(dialogs, dish);
}

QString menuDishText(const QString &name, double salePrice, const QString &out)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return name + QStringLiteral(" [") + locale.toString(salePrice, 'f', 2) + QStringLiteral("] [") + out +
           QLatin1Char(']');
}

MenuTreeItems menuTreeItems(platform::Dialogs &dialogs, const model::MenuModel &menuModel)
{
    MenuTreeItems result;
    for (int v = 1; v <= menuModel.variantCount(); ++v) {
        const QString vKey = variantKey(dialogs, v);
        result.items.append({vKey, QString(), menuModel.variantName(v), kImageVariant});
        // Restarts for each variant, so group numbers begin at 1 again; the variant number inside
        // the group key keeps them distinct.
        QList<std::pair<QString, QString>> groups; // text, key, in order of first occurrence
        for (const model::DishEntry &entry : menuModel.variant(v).dishes) {
            const int k = entry.id;
            const QList<model::DishLine> &lines = menuModel.lines(k);
            // The first line alone decides the group; a dish without lines goes under a group with
            // an empty name.
            const QString baseName = lines.isEmpty() ? QString() : lines.first().baseName;
            QString gKey;
            for (const auto &g : groups)
                if (g.first == baseName) {
                    gKey = g.second;
                    break;
                }
            // Bases A, B, A give groups 1 and 2, and the third dish reuses group 1.
            if (gKey.isEmpty()) {
                gKey = groupKey(dialogs, v, int(groups.size()) + 1);
                groups.append({baseName, gKey});
                result.items.append({gKey, vKey, baseName, kImageGroup});
            }
            const QString dKey = menuDishKey(dialogs, v, k);
            result.items.append(
                {dKey, gKey, menuDishText(entry.name, menuModel.salePrice(entry), entry.output), kImageDish});
            // Ids are compared with the model's dish count; newestDishKey keeps its initial value
            // when no entry matches.
            if (k == menuModel.dishCount())
                result.newestDishKey = dKey;
        }
    }
    return result;
}

QList<MenuTreeItem> variantItems(platform::Dialogs &dialogs, const QStringList &menuNames)
{
    QList<MenuTreeItem> items;
    for (int v = 1; v <= menuNames.size(); ++v)
        items.append({variantKey(dialogs, v), QString(), menuNames[v - 1], -1});
    return items;
}

void ExpandState::reset()
{
    m_pairs.clear();
    // The seeded empty key reads as collapsed, since its flag is not "True".
    m_pairs.emplace_back(QString(), QString());
}

void ExpandState::record(const QString &key, bool expanded)
{
    const QString flag = expanded ? QStringLiteral("True") : QStringLiteral("False");
    // Overwriting in place keeps one pair per key, which the first-match lookup relies on.
    for (auto &p : m_pairs)
        if (p.first == key) {
            p.second = flag;
            return;
        }
    m_pairs.emplace_back(key, flag);
}

bool ExpandState::ShowExpandByKey(const QString &key) const
{
    for (const auto &p : m_pairs)
        if (p.first == key)
            return p.second == QLatin1String("True");
    // A key never recorded counts as collapsed.
    return false;
}

// Only a variant's own key ends in the variant number, so a group looks one level up and a dish
// two. For dish 12 in group 3 of variant 2, the grandparent key yields 2. Other keys give 0, which
// is no variant, as numbering starts at 1.
int targetVariant(const QString &key, const QString &parentKey, const QString &grandparentKey)
{
    if (isMMenu(key))
        return startup::Key_Last4(key);
    if (isSMenu(key))
        return startup::Key_Last4(parentKey);
    if (isBl(key))
        return startup::Key_Last4(grandparentKey);
    return 0;
}

} // namespace menu
