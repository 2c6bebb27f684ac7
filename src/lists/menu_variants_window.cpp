/*
 * Sets up the shared list window for menu variants, supplying its texts and model, and blocks
 * adding once the list is full.
 */
#include "lists/menu_variants_window.h"

#include "lists/menu_variants_model.h"
#include "platform/dialogs.h"
#include "startup/app_context.h"

#include <QPushButton>

namespace lists {

namespace {
ListWindowTexts menuVariantsTexts()
{
    return {QStringLiteral("Варианты меню"), QStringLiteral("lMenu"), QStringLiteral("Меню"), QStringLiteral("Меню"),
            kDefaultVariantName};
}
} // namespace

// The base constructor takes the new model over and loads it, so the list is already filled when
// this body runs.
MenuVariantsWindow::MenuVariantsWindow(startup::AppContext &ctx, QWidget *parent)
    : ListWindow(ctx, menuVariantsTexts(), new MenuVariantsModel(ctx), parent)
{
    setObjectName(QStringLiteral("frmRenameMenu"));
    addButton()->setToolTip(QStringLiteral("Добавить новую позицию"));
    deleteButton()->setToolTip(QStringLiteral("Удалить выделенное"));
    addButton()->setAccessibleDescription(addButton()->toolTip());
    deleteButton()->setAccessibleDescription(deleteButton()->toolTip());
}

MenuVariantsModel *MenuVariantsWindow::variants() const
{
    // The cast holds because the constructor passes a MenuVariantsModel to the base.
    return static_cast<MenuVariantsModel *>(model());
}

bool MenuVariantsWindow::mayAdd()
{
    // Asked before the name box opens: 99 rows still allow one more, 100 do not.
    if (canAddVariant(model()->rowCount()))
        return true;
    m_ctx.dialogs.message(kTooManyVariants, QStringLiteral("Меню"), platform::Icon::Information, platform::Buttons::Ok);
    return false;
}

} // namespace lists
