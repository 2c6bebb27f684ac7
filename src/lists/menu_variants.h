#pragma once
// The menu variants: names under "Menu1" .. "Menu100" of section "Calc", renumbered without gaps after
// every change.
#include <QList>
#include <QString>
#include <QStringList>

namespace startup {
class AppContext;
}

namespace lists {

// Keys above this number are never read back, so no more variants can be kept.
constexpr int kMaxMenuVariants = 100;

inline const QString kDefaultVariantName = QStringLiteral("(наименование меню)");
inline const QString kTooManyVariants =
    QStringLiteral("Больше 100 вариантов меню сохранить нельзя.\rУдалите ненужный вариант перед добавлением нового.");

// One menu variant: its number in the program's variant list (variant k is the k-th name, from 1) and
// its name.
struct MenuVariant {
    int number = 0;
    QString name;

    friend bool operator==(const MenuVariant &, const MenuVariant &) = default;
};

// "Menu" + number, without leading zeros.
QString menuKey(int number);

// The variants as the window shows them: the rule of the start-up's variant list (defaults written when
// none is configured); also refreshes the program's menu-variant list.
QStringList readMenuVariants(startup::AppContext &ctx);

// The names numbered in order from 1.
QList<MenuVariant> numberedVariants(const QStringList &names);

// Deletes every non-empty key "Menu1" .. "Menu100", writes the names under "Menu1", "Menu2", ... in
// order and re-reads the program's variant list. More than kMaxMenuVariants names throw
// std::invalid_argument and change nothing. A write that fails throws startup::SettingsNotWritten after
// the re-read (the failure is reported by the settings store), so a window keeps showing what is stored.
void saveMenuVariants(startup::AppContext &ctx, const QStringList &names);

// Whether one more variant can be added to a list of that size.
inline bool canAddVariant(int count)
{
    return count < kMaxMenuVariants;
}

} // namespace lists
