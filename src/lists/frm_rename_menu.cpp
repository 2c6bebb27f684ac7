/*
 * Edits the list of menu variants, using the widget itself as the working copy. Each edit takes
 * the shown names through items(), changes that copy, hands the complete list to Save_Params and
 * then updates the widget. If saving throws, the widget is left as it was. ListWindow calls the
 * overrides for its buttons, keys and double click.
 */
#include "lists/frm_rename_menu.h"

#include "lists/menu_variants.h"
#include "platform/dialogs.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QListWidget>
#include <QPushButton>

namespace lists {

frmRenameMenu::frmRenameMenu(startup::AppContext &ctx, QWidget *parent)
    : ListWindow(ctx, QStringLiteral("Варианты меню"), QStringLiteral("lMenu"), parent)
{
    setObjectName(QStringLiteral("frmRenameMenu"));
    // The base constructor has already set general tooltips; these replace them, and the
    // accessible descriptions are set again to match.
    addButton()->setToolTip(QStringLiteral("Добавить новую позицию"));
    deleteButton()->setToolTip(QStringLiteral("Удалить выделенное"));
    addButton()->setAccessibleDescription(addButton()->toolTip());
    deleteButton()->setAccessibleDescription(deleteButton()->toolTip());
    startup::guarded(ctx.dialogs, [this] { load(); });
}

void frmRenameMenu::load()
{
    const QStringList names = readMenuVariants(m_ctx);
    list()->addItems(names);
    if (!names.isEmpty())
        list()->setCurrentRow(0);
}

QStringList frmRenameMenu::items() const
{
    QStringList names;
    for (int i = 0; i < list()->count(); ++i)
        names.append(list()->item(i)->text());
    return names;
}

void frmRenameMenu::renameItem()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QListWidgetItem *item = list()->item(row);
    const auto answer =
        m_ctx.dialogs.input(QStringLiteral("Введите новое название:"), QStringLiteral("Меню"), item->text());
    if (!answer || answer->isEmpty())
        return;
    QStringList names = items();
    names[row] = *answer;
    // Stored first: a failed write leaves the list showing what the settings hold.
    Save_Params(m_ctx, names);
    item->setText(*answer);
}

void frmRenameMenu::deleteItem()
{
    const int row = rowToDelete();
    if (row < 0)
        return;
    QStringList names = items();
    // Later names move up one place: removing row 1 from A, B, C stores A, C, with C now at row 1.
    names.removeAt(row);
    Save_Params(m_ctx, names);
    delete list()->takeItem(row);
    list()->clearSelection();
    list()->setCurrentRow(-1);
}

void frmRenameMenu::addItem()
{
    // The limit is tested before the name is asked for, so the user does not type one in vain.
    if (!canAddVariant(list()->count())) {
        m_ctx.dialogs.message(kTooManyVariants, QStringLiteral("Меню"), platform::Icon::Information,
                              platform::Buttons::Ok);
        return;
    }
    const auto answer =
        m_ctx.dialogs.input(QStringLiteral("Введите наименование:"), QStringLiteral("Меню"), kDefaultVariantName);
    if (!answer || answer->isEmpty())
        return;
    QStringList names = items();
    names.append(*answer);
    Save_Params(m_ctx, names);
    // Appended at the end in both the stored list and the widget, which keeps their rows aligned.
    list()->addItem(*answer);
    list()->setCurrentRow(list()->count() - 1);
}

} // namespace lists
