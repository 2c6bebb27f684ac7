/*
 * Flattens the menu model into rows for a tree of variants, dish bases and dishes, and works back
 * from a node's key to the variant it belongs to. The keys carry variant numbers and composition
 * slot numbers, so they hold only until a dish is removed and the slots are renumbered. Beside
 * this it remembers which nodes are expanded and removes a dish while keeping the slot numbers in
 * step across the variants.
 */
#include "menu/menu_tree.h"

#include "menu/menu_error.h"
#include "menu/recipe_tree.h"
#include "model/menu_model.h"
#include "startup/keys.h"

#include <QLocale>

namespace menu {

namespace {

// A dish entry's identifier; entries are written by this program, so anything else is a damaged menu.
int dishId(const model::clsProds &entry)
{
    // A number that parses but lies outside the slots is returned as it is; callers check the
    // range where they need it.
    bool ok = false;
    const int k = entry.ID().trimmed().toInt(&ok);
    if (!ok)
        throw MenuError(
            QStringLiteral("Неверный идентификатор блюда \"%1\" в меню: \"%2\"").arg(entry.FullName(), entry.ID()));
    return k;
}

} // namespace

QString variantKey(platform::Dialogs &dialogs, int variant)
{
    return kPrefixVariant + startup::Key_Pad4(dialogs, variant);
}

QString groupKey(platform::Dialogs &dialogs, int variant, int group)
{
    // The variant comes before the group, so the last number in this key is the group's. That is
    // why targetVariant goes to the parent node for the variant.
    return kPrefixGroup + startup::Key_Pad4(dialogs, variant) + startup::Key_Pad4(dialogs, group);
}

QString menuDishKey(platform::Dialogs &dialogs, int variant, int dish)
{
    return kPrefixDish + startup::Key_Pad4(dialogs, variant) + startup::Key_Pad4(dialogs, dish);
}

QString menuDishText(const QString &name, double salePrice, const QString &out)
{
    // The decimal sign follows the default locale while digit grouping is off: 1234.5 is shown as
    // "1234,50" under a Russian locale, with no gap after the 1.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return name + QStringLiteral(" [") + locale.toString(salePrice, 'f', 2) + QStringLiteral("] [") + out +
           QLatin1Char(']');
}

MenuTreeItems menuTreeItems(platform::Dialogs &dialogs, model::MenuModel &menuModel)
{
    MenuTreeItems result;
    const int variants = menuModel.rationCount();
    for (int v = 1; v <= variants; ++v) {
        const QString vKey = variantKey(dialogs, v);
        // There may be fewer names than rations; the extra variants get a node with an empty
        // caption.
        const QString vName = v <= menuModel.MenuNames.size() ? menuModel.MenuNames[v - 1] : QString();
        result.items.append({vKey, QString(), vName, kImageVariant});
        QList<std::pair<QString, QString>> groups; // text, key, in order of first occurrence
        for (const model::clsBludo &dish : menuModel.Rations(v).colBludo()) {
            const model::clsProds &entry = dish.clsProds();
            const int k = dishId(entry);
            QString baseName;
            // The base is taken from the dish's first product line. A dish with an empty slot or a
            // number out of range goes into a group with an empty name.
            if (k >= 1 && k <= menuModel.compositionCount() && !menuModel.Composition(k).isEmpty())
                baseName = menuModel.Composition(k).Item(1).clsProds().ID();
            QString gKey;
            for (const auto &g : groups)
                if (g.first == baseName) {
                    gKey = g.second;
                    break;
                }
            // An empty key means that no group of this base exists yet. Groups are numbered from 1
            // within each variant, and the group's row is added before its first dish, so a parent
            // precedes its children.
            if (gKey.isEmpty()) {
                gKey = groupKey(dialogs, v, int(groups.size()) + 1);
                groups.append({baseName, gKey});
                result.items.append({gKey, vKey, baseName, kImageGroup});
            }
            const double price = model::MenuModel::salePrice(entry.SV(), menuModel.Dish_Cost(k));
            const QString dKey = menuDishKey(dialogs, v, k);
            result.items.append({dKey, gKey, menuDishText(entry.FullName(), price, entry.out()), kImageDish});
            // New compositions are appended at the end, so the dish in the last slot is the one
            // added most recently.
            if (k == menuModel.compositionCount())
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
    m_pairs.emplace_back(QString(), QString());
}

void ExpandState::record(const QString &key, bool expanded)
{
    const QString flag = expanded ? QStringLiteral("True") : QStringLiteral("False");
    // An existing pair is overwritten, so a key has one flag and the look-up's first match is the
    // latest state.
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
    // A node that was never recorded counts as collapsed.
    return false;
}

int GetIDMenuGromName(const QStringList &menuNames, const QString &variantName)
{
    for (int v = 0; v < menuNames.size(); ++v)
        if (menuNames[v].compare(variantName, Qt::CaseInsensitive) == 0)
            return v + 1;
    // Variants count from 1, so -1 cannot be mistaken for one. Among names differing only in
    // letter case the first wins.
    return -1;
}

int targetVariant(const QString &key, const QString &parentKey, const QString &grandparentKey)
{
    // Only a variant's key ends in the variant number, so a group looks to its parent and a dish
    // to its grandparent. Any other key gives 0, which is no variant.
    if (isMMenu(key))
        return startup::Key_Last4(key);
    if (isSMenu(key))
        return startup::Key_Last4(parentKey);
    if (isBl(key))
        return startup::Key_Last4(grandparentKey);
    return 0;
}

bool removeDish(model::MenuModel &menuModel, int variant, int dish)
{
    model::colBludo &ration = menuModel.Rations(variant).colBludo();
    int position = 0;
    for (int i = 1; i <= ration.Count(); ++i)
        if (dishId(ration.Item(i).clsProds()) == dish) {
            position = i;
            break;
        }
    if (position == 0)
        return false;

    // The entry goes first, so the renumbering below no longer meets the removed dish.
    ration.Remove(position);
    const int last = menuModel.compositionCount();
    // Removing the only slot resets the composition instead of shrinking it to no slots.
    if (dish == last && dish == 1) {
        menuModel.resetComposition();
    } else if (dish == last) {
        // No entry can point past the last slot, so nothing needs renumbering.
        menuModel.resizeComposition(last - 1);
    } else {
        menuModel.removeComposition(dish);
        // Slots are numbered across all variants, so each ration is walked. Removing slot 3 of 5
        // turns entries 4 and 5 into 3 and 4, wherever they stand.
        for (int v = 1; v <= menuModel.rationCount(); ++v)
            for (model::clsBludo &entry : menuModel.Rations(v).colBludo()) {
                const int k = dishId(entry.clsProds());
                if (k > dish)
                    entry.clsProds().setID(QString::number(k - 1));
            }
    }
    return true;
}

} // namespace menu
