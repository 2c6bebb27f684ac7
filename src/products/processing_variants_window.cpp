/*
 * Runs the grid of processing variants: checks what is typed into its two columns and carries out
 * adding, deleting and making standard. Each of these commands first has the host hold the
 * product, then writes through storeShownRow, and stops as soon as either returns false. Adding
 * and deleting then load the model again, and its reset switches the popup's actions. The heading
 * mode goes from readRetentionMode to addColumns, so the mode has to be read before the columns
 * are set up.
 */
#include "products/processing_variants_window.h"

#include "platform/dialogs.h"
#include "platform/entry_delegate.h"
#include "products/processing_variants_model.h"
#include "products/product_grid_view.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace products {

ProcessingVariantsWindow::ProcessingVariantsWindow(startup::AppContext &ctx, ProductGridHost &host,
                                                   ProductGridView *view, QLineEdit *editor, QWidget *parent)
    : GridController(ctx, host, view, parent), m_model(new ProcessingVariantsModel(ctx, host, this)), m_variants(ctx)
{
    m_view->setModel(m_model);
    connect(m_model, &ProcessingVariantsModel::problemsMet, this,
            [this](const startup::Problems &problems) { startup::showProblems(m_ctx.dialogs, problems); });
    // The check returns the message to show, or nullopt to accept the text. A name of spaces alone
    // counts as empty.
    m_delegate->setLineEditor(
        0, editor, false,
        [](const QModelIndex &, const QString &text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return QStringLiteral("Введите название обработки");
            return std::nullopt;
        },
        kProcessingTitle);
    m_delegate->setLineEditor(
        1, editor, true,
        [this](const QModelIndex &, const QString &text) -> std::optional<QString> {
            // The mode comes from the settings at each check, not from m_retentionMode, which
            // keeps what the last readRetentionMode call found.
            if (!retentionFromEntry(text, retentionMode(m_ctx.settings)))
                return badRetentionText(text);
            return std::nullopt;
        },
        kProcessingTitle);
    connect(m_model, &ProcessingVariantsModel::retentionStored, this, [this](int row) { m_view->selectCell(row, 1); });
    keepColumnWidths(m_ctx, m_view, platform::settings::Window_ProcessingColumnWidth);
}

void ProcessingVariantsWindow::buildPopup()
{
    makePopup(QStringLiteral("cPMeh"));
    addCommand(QStringLiteral("&Добавить"), QStringLiteral("добавить вариант механической обработки"),
               [this] { addVariant(); });
    m_deleteAction = addCommand(QStringLiteral("&Удалить"), QStringLiteral("удалить выделенный вариант обработки"),
                                [this] { deleteVariant(); });
    m_standardAction =
        addCommand(QStringLiteral("&По-умолчанию"),
                   QStringLiteral("сделать сохранность выделенного варианта стандартной"), [this] { makeStandard(); });
    // A reset can bring a product with the standard processing only, or take one away, so the
    // actions follow each reset. The connection covers later resets; the call after it sets the
    // state for the rows already there.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateActions(); });
    updateActions();
}

void ProcessingVariantsWindow::updateActions()
{
    // Null until buildPopup has made the actions. Both exist before buildPopup first calls this,
    // so one test covers the two.
    if (!m_deleteAction)
        return;
    const bool named = !m_model->shown().standardOnly;
    m_deleteAction->setEnabled(named);
    m_standardAction->setEnabled(named);
}

void ProcessingVariantsWindow::readRetentionMode()
{
    m_retentionMode = retentionMode(m_ctx.settings);
}

void ProcessingVariantsWindow::addColumns()
{
    m_model->setHeaderMode(m_retentionMode);
    setUpColumns(m_ctx, m_view, ProcessingVariantsModel::columns(m_retentionMode),
                 platform::settings::Window_ProcessingColumnWidth);
}

void ProcessingVariantsWindow::clear()
{
    m_model->clear();
}

void ProcessingVariantsWindow::showVariants()
{
    m_model->load();
}

void ProcessingVariantsWindow::openPopup(const QPoint &globalPos)
{
    // A seasonal product and an empty card (code 0) get no popup. The delete key does not pass
    // through here, so deleteVariant has to cope with a seasonal product itself.
    if (m_model->shown().seasonal || m_host.currentCode() == 0)
        return;
    m_popup->popup(globalPos);
}

void ProcessingVariantsWindow::addVariant()
{
    if (!m_host.holdProduct())
        return;
    // Filled in by the lambda through its reference: storeShownRow tells whether the write went
    // through, this tells what came of it.
    ProcessingVariants::AddResult added = ProcessingVariants::AddResult::Added;
    if (!storeShownRow(
            m_ctx, [&] { added = m_variants.addVariant(); }, [this] { m_host.showProductAgain(); }))
        return;
    if (added == ProcessingVariants::AddResult::Full) {
        m_ctx.dialogs.message(QStringLiteral("Максимально может быть 12 вариантов.") + QLatin1Char('\n') +
                                  QStringLiteral("Удалите предыдующие варианты"),
                              kProcessingTitle, platform::Icon::Information, platform::Buttons::Ok);
        return;
    }
    showVariants();
    // Takes the last row as the new variant, so it has to follow the reload: with 3 rows before
    // and 4 after, row 3 is selected.
    m_view->selectCell(m_model->rowCount() - 1, 0);
    m_view->setFocus();
}

void ProcessingVariantsWindow::deleteVariant()
{
    if (!m_host.holdProduct())
        return;
    const int row = m_view->selectedRow();
    ProcessingVariants::DeleteResult deleted = ProcessingVariants::DeleteResult::Deleted;
    if (!storeShownRow(
            m_ctx, [&] { deleted = m_variants.deleteVariant(row < 0 ? 0 : row); },
            [this] { m_host.showProductAgain(); }))
        return;
    switch (deleted) {
    case ProcessingVariants::DeleteResult::OnlyStandard:
        m_ctx.dialogs.message(QStringLiteral("Удалить единственную обработку невозможно"), kProcessingTitle,
                              platform::Icon::Information, platform::Buttons::Ok);
        break;
    // Reached by the delete key, as the popup does not open for a seasonal product; it ends
    // without a message or a reload.
    case ProcessingVariants::DeleteResult::Seasonal:
        break;
    case ProcessingVariants::DeleteResult::Deleted:
        showVariants();
        break;
    }
    m_view->setFocus();
}

void ProcessingVariantsWindow::makeStandard()
{
    if (!m_host.holdProduct())
        return;
    const int row = m_view->selectedRow();
    if (!storeShownRow(
            m_ctx, [&] { m_variants.makeStandard(row); }, [this] { m_host.showProductAgain(); }))
        return;
    m_view->setFocus();
}

} // namespace products
