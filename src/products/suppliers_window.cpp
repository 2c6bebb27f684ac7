#include "products/suppliers_window.h"

#include "data/engine_error.h"
#include "platform/dialogs.h"
#include "platform/editable_grid.h"
#include "platform/popup_menu.h"
#include "platform/twips.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace products {

namespace {
// The size the window opens at, in twips; the grid fills the window.
constexpr int kInitialWidth = 7200, kInitialHeight = 4800;
constexpr int kIdWidth = 50;
// The number a type mismatch carries in the error report.
constexpr int kTypeMismatch = 13;
const QString kModule = QStringLiteral("frmPostavshiki");
} // namespace

SuppliersWindow::SuppliersWindow(startup::AppContext &ctx, QWidget *parent)
    : QWidget(parent), sgrPostav(new platform::EditableGrid(this)), m_ctx(ctx), m_suppliers(ctx)
{
    setWindowTitle(kSuppliersCaption);
    sgrPostav->setObjectName(QStringLiteral("sgrPostav"));
    sgrPostav->setAccessibleName(kSuppliersCaption);
    sgrPostav->setSelectionBehavior(QAbstractItemView::SelectRows);

    guard([this] { setUpGrid(); });
    const bool popupBuilt = buildPopup();
    if (popupBuilt)
        guard([this] { load(); });

    connect(sgrPostav, &platform::EditableGrid::rightButtonReleased, this,
            [this](const QPoint &pos) { guard([this, pos] { openPopup(pos); }); });
    connect(sgrPostav, &platform::EditableGrid::keyPressed, this, [this](int key) {
        if (key == Qt::Key_Menu && sgrPostav->selectedRow() >= 0)
            guard([this] { openPopup(mapToGlobal(sgrPostav->geometry().topLeft())); });
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sgrPostav);
    if (!popupBuilt)
        QTimer::singleShot(0, this, [this] { closeWindow(); });
}

void SuppliersWindow::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

void SuppliersWindow::setUpGrid()
{
    const SupplierGridSettings s = readSupplierGridSettings(m_ctx.settings);
    for (const QString &problem : s.problems)
        m_ctx.dialogs.message(problem, platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
    sgrPostav->setUpdatesEnabled(false);
    sgrPostav->addColumn(QStringLiteral("colName"), QStringLiteral("Название"), s.col1);
    sgrPostav->addColumn(QStringLiteral("colComm"), QStringLiteral("Комментарий"), s.col2);
    sgrPostav->addColumn(QStringLiteral("colID"), QStringLiteral("ID"), kIdWidth, false);
    sgrPostav->setProperty("Tag", s.sortCol);
    // Column 1 is placed last so that it wins when both ask for the same place: with both orders at their
    // default of 1 the columns keep their own order.
    for (auto [column, order] : {std::pair{colComm, s.col2Order}, std::pair{colName, s.col1Order}})
        if (order >= 1 && order <= 2)
            sgrPostav->setDisplayOrder(column, order);
    sgrPostav->setUpdatesEnabled(true);
}

bool SuppliersWindow::buildPopup()
{
    // The error report names the procedure by its design name, typo included.
    const QString procedure = QStringLiteral("Load_Menu_Poastav");
    try {
        const PopupLook look = readPopupLook(m_ctx.settings);
        cPPostav = new platform::PopupMenu(this);
        cPPostav->menu()->setObjectName(QStringLiteral("cPPostav"));
        cPPostav->setOfficeXpStyle(look.officeXpStyle);
        cPPostav->setGradientHighlight(look.gradientHighlight);
        // The menu has no button or header look of its own; ButtonHighlight and HeaderStyle are only checked.
        cPPostav->addItem(QStringLiteral("&Добавить"));
        cPPostav->addItem(QStringLiteral("&Удалить"));
        connect(cPPostav, &platform::PopupMenu::clicked, this,
                [this](int item) { guard([this, item] { runPopupItem(item); }); });
        return true;
    } catch (const startup::SettingTypeError &e) {
        platform::Err_Report(m_ctx.dialogs, e.message(), kModule, procedure, kTypeMismatch);
    } catch (const data::ReportedError &) {
    } catch (const data::EngineError &e) {
        platform::Err_Report(m_ctx.dialogs, e.description(), kModule, procedure, e.number());
    } catch (const std::exception &e) {
        platform::Err_Report(m_ctx.dialogs, startup::errorText(e), kModule, procedure, 0);
    }
    delete cPPostav;
    cPPostav = nullptr;
    return false;
}

void SuppliersWindow::load()
{
    sgrPostav->clearRows();
    const QList<Supplier> suppliers = m_suppliers.all();
    sgrPostav->setUpdatesEnabled(false);
    for (const Supplier &s : suppliers)
        sgrPostav->addRow({s.name, s.comment, QString::number(s.id)});
    sgrPostav->setUpdatesEnabled(true);
}

void SuppliersWindow::openPopup(const QPoint &globalPos)
{
    if (!cPPostav)
        return;
    // "Удалить" only for a row the user sees selected: the grid's current cell alone (set when it gets
    // the focus, kept after a click below the rows) selects nothing.
    const int row = sgrPostav->selectedRow();
    cPPostav->setEnabled(kDeleteItem, row >= 0 && sgrPostav->selectionModel()->isSelected(sgrPostav->currentIndex()));
    cPPostav->popup(globalPos);
}

void SuppliersWindow::runPopupItem(int item)
{
    switch (item) {
    case kAddItem:
        addSupplier();
        break;
    case kDeleteItem:
        deleteSupplier();
        break;
    default:
        break;
    }
}

void SuppliersWindow::addSupplier()
{
    const int id = m_suppliers.add();
    const int row = sgrPostav->addRow({QString(), QString(), QString::number(id)});
    sgrPostav->selectCell(row, colName);
}

void SuppliersWindow::deleteSupplier()
{
    const int row = sgrPostav->selectedRow();
    if (row < 0)
        return;
    const platform::Button answer =
        m_ctx.dialogs.message(deleteSupplierQuestion(sgrPostav->text(row, colName)), kSuppliersCaption,
                              platform::Icon::Question, platform::Buttons::YesNo);
    if (answer != platform::Button::Yes)
        return;
    // A supplier another window has deleted already is gone all the same: its row goes too.
    m_suppliers.remove(sgrPostav->text(row, colID).toInt());
    sgrPostav->removeRow(row);
}

QSize SuppliersWindow::sizeHint() const
{
    return QSize(platform::twipsToPixelsX(kInitialWidth, this), platform::twipsToPixelsY(kInitialHeight, this));
}

void SuppliersWindow::closeWindow()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->close();
            return;
        }
    close();
}

} // namespace products
