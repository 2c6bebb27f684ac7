/*
 * Shows the points of sale in a ListWindow and writes each change through m_points before touching
 * the widget. Rows are addressed by number alone, so the widget and m_points must keep the same
 * order. The base class calls the three overrides from its buttons, keys and double click.
 */
#include "lists/freal.h"

#include "platform/dialogs.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QListWidget>

namespace lists {

fReal::fReal(startup::AppContext &ctx, QWidget *parent)
    : ListWindow(ctx, QStringLiteral("Точки реализации"), QStringLiteral("lReal"), parent), m_points(ctx)
{
    setObjectName(QStringLiteral("fReal"));
    startup::guarded(ctx.dialogs, [this] { load(); });
}

void fReal::load()
{
    const QStringList names = m_points.names();
    list()->addItems(names);
    if (!names.isEmpty())
        list()->setCurrentRow(0);
}

void fReal::renameItem()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QListWidgetItem *item = list()->item(row);
    const auto answer = m_ctx.dialogs.input(QStringLiteral("Введите новое название:"),
                                            QStringLiteral("Точки реализации"), item->text());
    // A cancelled dialog and an empty name both leave everything as it was.
    if (!answer || answer->isEmpty())
        return;
    // The row first: a failed write leaves the list showing what the table holds.
    m_points.rename(row, *answer);
    item->setText(*answer);
}

void fReal::deleteItem()
{
    const int row = rowToDelete();
    if (row < 0)
        return;
    m_points.remove(row);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list()->takeItem(row);
    // Nothing stays selected, so pressing Delete again does not go on to the neighbouring row.
    list()->clearSelection();
    list()->setCurrentRow(-1);
}

void fReal::addItem()
{
    const auto answer = m_ctx.dialogs.input(QStringLiteral("Введите наименование:"), QStringLiteral("Меню"),
                                            QStringLiteral("точка реализации"));
    if (!answer || answer->isEmpty())
        return;
    m_points.add(*answer);
    list()->addItem(*answer);
    list()->setCurrentRow(list()->count() - 1);
}

} // namespace lists
