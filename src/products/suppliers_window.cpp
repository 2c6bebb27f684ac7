/*
 * Builds the suppliers window: a grid over SuppliersModel, one line editor lent to its cells, and
 * a popup with the add and delete actions. The constructor wires the signals first, then applies
 * the grid settings, builds the popup and loads the rows. Without a popup nothing is loaded and
 * the window closes itself. User actions run through guard and change the data by way of the
 * model, whose signals and the grid's selection keep the delete action up to date.
 */
#include "products/suppliers_window.h"

#include "data/engine_error.h"
#include "platform/dialogs.h"
#include "platform/entry_delegate.h"
#include "platform/popup_look.h"
#include "platform/twips.h"
#include "products/product_grid_view.h"
#include "products/suppliers_model.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace products {

namespace {
// The size the window opens at, in twips; the grid fills the window.
constexpr int kInitialWidth = 7200, kInitialHeight = 4800;
// The number a type mismatch carries in the error report.
constexpr int kTypeMismatch = 13;
const QString kModule = QStringLiteral("frmPostavshiki");
} // namespace

SuppliersWindow::SuppliersWindow(startup::AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_grid(new ProductGridView(this)), m_editor(new QLineEdit(this)),
      m_model(new SuppliersModel(ctx, this)), m_delegate(new platform::EntryDelegate(ctx.dialogs, this)),
      m_add(new QAction(QStringLiteral("&Добавить"), this)), m_delete(new QAction(QStringLiteral("&Удалить"), this))
{
    setWindowTitle(kSuppliersCaption);
    m_grid->setObjectName(QStringLiteral("sgrPostav"));
    m_grid->setAccessibleName(kSuppliersCaption);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The model must be set before the selection signals are connected below, because setting a
    // model gives the view a new selection model.
    m_grid->setModel(m_model);
    connect(m_model, &SuppliersModel::problemsMet, this,
            [this](const startup::Problems &problems) { startup::showProblems(m_ctx.dialogs, problems); });
    m_grid->setItemDelegate(m_delegate);
    // The window's own editor, lent to the grid for each entry of a name or a comment.
    m_editor->setObjectName(QStringLiteral("txtEdit"));
    m_editor->setAccessibleName(kSuppliersCaption);
    m_editor->setFrame(false);
    m_editor->hide();
    // Both columns share the one editor, as only one cell is edited at a time.
    m_delegate->setLineEditor(supplierColumn::Name, m_editor, false, nullptr, kSuppliersCaption);
    m_delegate->setLineEditor(supplierColumn::Comment, m_editor, false, nullptr, kSuppliersCaption);

    m_add->setObjectName(QStringLiteral("mnuAdd"));
    m_delete->setObjectName(QStringLiteral("mnuDelete"));
    connect(m_add, &QAction::triggered, this, [this] { guard([this] { addSupplier(); }); });
    connect(m_delete, &QAction::triggered, this, [this] { guard([this] { deleteSupplier(); }); });
    // The delete action depends on both the current cell and the selection, and either can change
    // without the other. A reset or a removed row can take both away, so those signals are
    // followed too.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateActions(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateActions(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { updateActions(); });

    guard([this] { setUpGrid(); });
    const bool popupBuilt = buildPopup();
    if (popupBuilt)
        guard([this] { load(); });
    // An explicit call sets the first state, also when load was skipped and no signal came.
    updateActions();

    connect(m_grid, &ProductGridView::rightButtonReleased, this,
            [this](const QPoint &pos) { guard([this, pos] { openPopup(pos); }); });
    // The Menu key has no mouse position, so the popup opens at the grid's top left corner, and
    // only when a row is selected.
    connect(m_grid, &ProductGridView::keyPressed, this, [this](int key) {
        if (key == Qt::Key_Menu && m_grid->selectedRow() >= 0)
            guard([this] { openPopup(mapToGlobal(m_grid->geometry().topLeft())); });
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    // Closing waits for the event loop, since the constructor is still running and the caller may
    // not yet have put the widget into its sub-window.
    if (!popupBuilt)
        QTimer::singleShot(0, this, [this] { closeWindow(); });
}

// Single way to startup::guarded for actions that may throw, such as load, which empties the model
// and throws on.
void SuppliersWindow::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

// Bad settings are shown one by one and do not stop the setup, as their defaults are already in
// place. A display order outside 1 to 2 is ignored. With order 2 for the name and 1 for the
// comment, the comment is put first and then the name second.
void SuppliersWindow::setUpGrid()
{
    const SupplierGridSettings s = readSupplierGridSettings(m_ctx.settings);
    for (const QString &problem : s.problems)
        m_ctx.dialogs.message(problem, platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
    const QList<GridColumn> &columns = SuppliersModel::columns();
    // The hidden ID column has no setting, so its width comes from the column list.
    const int widths[] = {s.col1, s.col2, columns.at(supplierColumn::Id).width};
    for (int c = 0; c < supplierColumn::Count; ++c) {
        m_grid->setColumnHidden(c, !columns.at(c).visible);
        m_grid->setColumnWidthTwips(c, widths[c]);
    }
    m_grid->setProperty("Tag", s.sortCol);
    // Column 1 is placed last so that it wins when both ask for the same place: with both orders at their
    // default of 1 the columns keep their own order.
    for (auto [column, order] :
         {std::pair{supplierColumn::Comment, s.col2Order}, std::pair{supplierColumn::Name, s.col1Order}})
        if (order >= 1 && order <= 2)
            m_grid->setDisplayOrder(column, order);
}

bool SuppliersWindow::buildPopup()
{
    // The error report names the procedure by its design name, typo included.
    const QString procedure = QStringLiteral("Load_Menu_Poastav");
    // The look is read before the menu is created, so a bad setting leaves m_popup null. Each
    // failure ends in the cleanup below; a ReportedError adds no second report.
    try {
        const PopupLook look = readPopupLook(m_ctx.settings);
        m_popup = new QMenu(this);
        m_popup->setObjectName(QStringLiteral("cPPostav"));
        // The menu has no button or header look of its own; ButtonHighlight and HeaderStyle are only checked.
        platform::setPopupLook(m_popup, look.officeXpStyle, look.gradientHighlight);
        m_popup->addAction(m_add);
        m_popup->addAction(m_delete);
        return true;
    } catch (const startup::SettingTypeError &e) {
        platform::reportError(m_ctx.dialogs, e.message(), kModule, procedure, kTypeMismatch);
    } catch (const data::ReportedError &) {
    } catch (const data::EngineError &e) {
        platform::reportError(m_ctx.dialogs, e.description(), kModule, procedure, e.number());
    } catch (const std::exception &e) {
        platform::reportError(m_ctx.dialogs, startup::errorText(e), kModule, procedure, 0);
    }
    // Deleting null is allowed here, and the two actions survive because the window is their
    // parent, not the menu.
    delete m_popup;
    m_popup = nullptr;
    return false;
}

void SuppliersWindow::load()
{
    m_model->load();
}

void SuppliersWindow::updateActions()
{
    // "Удалить" only for a row the user sees selected: the grid's current cell alone (set when it gets
    // the focus, kept after a click below the rows) selects nothing.
    const QModelIndex current = m_grid->currentIndex();
    // isSelected is asked as well as isValid, since a current cell may exist without a selection.
    m_delete->setEnabled(current.isValid() && m_grid->selectionModel()->isSelected(current));
}

void SuppliersWindow::openPopup(const QPoint &globalPos)
{
    if (m_popup)
        m_popup->popup(globalPos);
}

void SuppliersWindow::addSupplier()
{
    const int row = m_model->add();
    // Selecting the new row's name cell also enables the delete action through the selection
    // signals.
    m_grid->selectCell(row, supplierColumn::Name);
}

void SuppliersWindow::deleteSupplier()
{
    const int row = m_grid->selectedRow();
    // supplier gives null for a row number out of range, so no selected row ends the action
    // without a question.
    const Supplier *supplier = m_model->supplier(row);
    if (!supplier)
        return;
    const platform::Button answer = m_ctx.dialogs.message(deleteSupplierQuestion(supplier->name), kSuppliersCaption,
                                                          platform::Icon::Question, platform::Buttons::YesNo);
    if (answer != platform::Button::Yes)
        return;
    m_model->remove(row);
}

QSize SuppliersWindow::sizeHint() const
{
    return QSize(platform::twipsToPixelsX(kInitialWidth, this), platform::twipsToPixelsY(kInitialHeight, this));
}

void SuppliersWindow::closeWindow()
{
    // In an MDI area the frame around this widget is what must close, so the parents are searched
    // upwards for it; a window without such a frame closes itself.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->close();
            return;
        }
    close();
}

} // namespace products
