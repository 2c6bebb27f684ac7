/*
 * Lets the user add, delete, rename and re-rate the processing variants of the product on the
 * card, while ProcessingVariants does the storing. A change first calls holdProduct(), because the
 * variants belong to connection 2's current record and that record may have been moved meanwhile.
 * The write then runs inside writeShownRow(), which reports a conflict and reloads the card.
 * readRetentionMode() has to run before addColumns(), and Load_Menu_Meh() before the popup can
 * open.
 */
#include "products/processing_variants_window.h"

#include "platform/dialogs.h"
#include "platform/editable_grid.h"
#include "platform/popup_menu.h"
#include "products/product_grid_window.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QLineEdit>

namespace products {

namespace {
// Items of the popup.
enum ProcessingItem { AddVariantItem = 1, DeleteVariantItem, StandardItem };
} // namespace

ProcessingVariantsWindow::ProcessingVariantsWindow(startup::AppContext &ctx, ProductGridHost &host,
                                                   platform::EditableGrid *grid, QLineEdit *editor, QWidget *parent)
    : GridController(ctx, host, grid, parent), m_editor(editor), m_variants(ctx)
{
    keepColumnWidths(m_ctx, m_grid, platform::settings::Window_ProcessingColumnWidth);
}

void ProcessingVariantsWindow::Load_Menu_Meh()
{
    // The order of the items fixes their numbers from 1 and must match ProcessingItem: the second
    // arrives in popupClicked() as 2, DeleteVariantItem.
    makePopup(
        QStringLiteral("cPMeh"),
        {{QStringLiteral("&Добавить"), QStringLiteral("добавить вариант механической обработки")},
         {QStringLiteral("&Удалить"), QStringLiteral("удалить выделенный вариант обработки")},
         {QStringLiteral("&По-умолчанию"), QStringLiteral("сделать сохранность выделенного варианта стандартной")}});
}

void ProcessingVariantsWindow::readRetentionMode()
{
    m_retentionMode = retentionMode(m_ctx.settings);
}

void ProcessingVariantsWindow::addColumns()
{
    addGridColumns(
        m_ctx, m_grid,
        {{"nam01", QStringLiteral("Обработка"), 150, true}, {"pot01", retentionHeader(m_retentionMode), 50, true}},
        platform::settings::Window_ProcessingColumnWidth);
}

void ProcessingVariantsWindow::clear()
{
    m_grid->clearRows();
    m_shown = {};
}

void ProcessingVariantsWindow::Show_Meh()
{
    // The view is kept as well as drawn: openPopup() takes the seasonal and standard-only flags
    // from it.
    m_shown = m_variants.Show_Meh();
    m_grid->clearRows();
    for (const ProcessingRow &row : m_shown.rows)
        m_grid->addRow({row.name, row.value});
}

void ProcessingVariantsWindow::openPopup(const QPoint &globalPos)
{
    // A seasonal product has one fixed row per month, so no popup opens for it; code 0 means no
    // product is shown.
    if (m_shown.seasonal || m_host.currentCode() == 0)
        return;
    m_popup->setEnabled(DeleteVariantItem, !m_shown.standardOnly);
    m_popup->setEnabled(StandardItem, !m_shown.standardOnly);
    m_popup->popup(globalPos);
}

void ProcessingVariantsWindow::Meh_Obr_Add()
{
    if (!m_host.holdProduct())
        return;
    ProcessingVariants::AddResult added = ProcessingVariants::AddResult::Added;
    // The result leaves the write through `added`. On false the card and the grids have already
    // been reloaded, so nothing more is drawn here.
    if (!writeShownRow(
            m_ctx, [&] { added = m_variants.Meh_Obr_Add(); }, [this] { m_host.showProductAgain(); }))
        return;
    if (added == ProcessingVariants::AddResult::Full) {
        m_ctx.dialogs.message(QStringLiteral("Максимально может быть 12 вариантов.") + QLatin1Char('\n') +
                                  QStringLiteral("Удалите предыдующие варианты"),
                              kProcessingTitle, platform::Icon::Information, platform::Buttons::Ok);
        return;
    }
    Show_Meh();
    // A new variant takes the next slot and so the last row: after rows 0 to 3 it is row 4.
    m_grid->selectCell(m_grid->rowCount() - 1, 0);
    m_grid->setFocus();
}

void ProcessingVariantsWindow::Del_Meh_Obr()
{
    if (!m_host.holdProduct())
        return;
    const int row = m_grid->selectedRow();
    ProcessingVariants::DeleteResult deleted = ProcessingVariants::DeleteResult::Deleted;
    if (!writeShownRow(
            m_ctx, [&] { deleted = m_variants.Del_Meh_Obr(row < 0 ? 0 : row); }, [this] { m_host.showProductAgain(); }))
        return;
    // The Delete and Backspace keys come here without passing openPopup(), so a seasonal product
    // and a lone standard processing have to be handled here too; the first is left alone without
    // a box.
    switch (deleted) {
    case ProcessingVariants::DeleteResult::OnlyStandard:
        m_ctx.dialogs.message(QStringLiteral("Удалить единственную обработку невозможно"), kProcessingTitle,
                              platform::Icon::Information, platform::Buttons::Ok);
        break;
    case ProcessingVariants::DeleteResult::Seasonal:
        break;
    case ProcessingVariants::DeleteResult::Deleted:
        Show_Meh();
        break;
    }
    m_grid->setFocus();
}

void ProcessingVariantsWindow::Def_Meh_Obr()
{
    if (!m_host.holdProduct())
        return;
    const int row = m_grid->selectedRow();
    if (!writeShownRow(
            m_ctx, [&] { m_variants.Def_Meh_Obr(row); }, [this] { m_host.showProductAgain(); }))
        return;
    m_grid->setFocus();
}

void ProcessingVariantsWindow::popupClicked(int item)
{
    switch (item) {
    case AddVariantItem:
        Meh_Obr_Add();
        break;
    case DeleteVariantItem:
        Del_Meh_Obr();
        break;
    case StandardItem:
        Def_Meh_Obr();
        break;
    default:
        m_ctx.dialogs.info(kNoAssociation);
        m_grid->setFocus();
        break;
    }
}

void ProcessingVariantsWindow::editRequested(int row, int column)
{
    // The product is held first, since mayEdit() answers for the current record.
    if (!m_host.holdProduct() || !m_variants.mayEdit(row, column))
        return;
    m_grid->showEditor(m_editor, row, column, m_grid->text(row, column),
                       column == 1 ? platform::kNumberEntry : QString());
}

void ProcessingVariantsWindow::editEnded(int row, int column, const QString &text)
{
    if (!m_host.holdProduct())
        return;
    if (column == 0) {
        if (text.trimmed().isEmpty()) {
            badEntry(m_ctx, QStringLiteral("Введите название обработки"), m_grid, m_editor, row, column, QString(),
                     kProcessingTitle);
            return;
        }
        // The grid shows the trimmed name before it is stored, so success needs no redraw; after a
        // conflict showProductAgain() puts the stored names back.
        m_grid->setText(row, column, text.trimmed());
        writeShownRow(
            m_ctx, [&] { m_variants.storeName(row, text.trimmed()); }, [this] { m_host.showProductAgain(); });
        return;
    }
    // The setting may have changed since the columns were built, and the same digits mean a
    // percentage in one mode and grams of output in the other.
    readRetentionMode();
    const auto stored = retentionFromEntry(text, m_retentionMode);
    if (!stored) {
        badEntry(m_ctx, badRetentionText(text), m_grid, m_editor, row, column, platform::kNumberEntry,
                 kProcessingTitle);
        return;
    }
    if (!writeShownRow(
            m_ctx, [&] { m_variants.storeRetention(row, *stored); }, [this] { m_host.showProductAgain(); }))
        return;
    // The rows are rebuilt so that the cell shows the stored value in its own format and not the
    // typed text. This clears the grid, hence the selection afterwards.
    Show_Meh();
    m_grid->selectCell(row, column);
}

} // namespace products
