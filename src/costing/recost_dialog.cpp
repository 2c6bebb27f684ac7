/*
 * Shows the menu's dishes re-priced at current prices and lets the user take those prices over or
 * export the table. The constructor runs recostMenu once and stores the result in the table model;
 * the grid, the recipe note, applyPrices and writeWorkbook all read that one result through
 * recost(). The two commands are actions run through startup::guarded, and their buttons follow
 * the actions' enabled state. Prices can be taken over once per dialog, while the export can be
 * repeated.
 */
#include "costing/recost_dialog.h"

#include "costing/recost_table_model.h"
#include "costing/workbook_helpers.h"
#include "model/menu_model.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "platform/russian_plural.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace costing {

namespace {

// Builds a button that stands in for an action. Text and tooltip are copied once, so the action
// must have its tooltip before this call; a later change to either does not reach the button.
QPushButton *buttonFor(QAction *action, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    button->setObjectName(objectName);
    button->setToolTip(action->toolTip());
    // The signal connected below reports changes only, so the present state has to be copied here.
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    return button;
}

} // namespace

RecostDialog::RecostDialog(startup::AppContext &ctx, qint32 pointOfSaleId, const QDate &menuDate,
                           const QString &pointOfSale, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_date(menuDate), m_pointOfSale(pointOfSale), m_table(new RecostTableModel(this))
{
    setObjectName(QStringLiteral("frmRecost"));
    setWindowTitle(title());
    {
        // The block ends the busy cursor as soon as the prices are worked out. The result must be
        // in the model before the recipe note is built and updateActions runs, as both read it.
        platform::BusyCursor wait;
        m_table->setRecost(recostMenu(ctx, ctx.menu, pointOfSaleId));
    }

    // The caption gives today's date, the day of the prices; the menu's own date is kept in m_date
    // for the workbook.
    auto *lblGrid = new QLabel(QStringLiteral("&Блюда меню по ценам на %1").arg(dateText(ctx.today())), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdRecost"));
    m_grid->setToolTip(QStringLiteral("Цена одной порции в меню и по текущим ценам продуктов"));
    m_grid->setModel(m_table);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    lblGrid->setBuddy(m_grid);

    m_apply = makeAction(QStringLiteral("&Применить"), &RecostDialog::applyPrices);
    m_apply->setToolTip(QStringLiteral("Принять текущие цены в меню (меню нужно будет сохранить)"));
    m_excel = makeAction(QStringLiteral("&Excel"), &RecostDialog::writeWorkbook);
    m_excel->setToolTip(QStringLiteral("Записать таблицу в книгу Excel"));
    m_applyButton = buttonFor(m_apply, QStringLiteral("cmdApply"), this);
    m_excelButton = buttonFor(m_excel, QStringLiteral("cmdExcel"), this);
    m_closeButton = new QPushButton(QStringLiteral("&Закрыть"), this);
    m_closeButton->setObjectName(QStringLiteral("cmdClose"));
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the table closes the dialog; the new prices are taken only when «Применить» itself is pressed.
    m_closeButton->setDefault(true);

    // Dishes whose recipe changed since they were added are named below the table.
    m_recipeNote = new QLabel(changedRecipesNote(recost()), this);
    m_recipeNote->setObjectName(QStringLiteral("lblRecipeChanged"));
    m_recipeNote->setWordWrap(true);
    m_recipeNote->setVisible(!m_recipeNote->text().isEmpty());

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_applyButton);
    row->addWidget(m_excelButton);
    row->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblGrid);
    layout->addWidget(m_grid);
    layout->addWidget(m_recipeNote);
    layout->addLayout(row);
    resize(900, 480);

    m_grid->resizeColumnsToContents();
    // Needs the model already set on the grid, since a header without sections has no dish column
    // to stretch. The other columns keep the width fitted to their contents.
    m_grid->horizontalHeader()->setSectionResizeMode(RecostTableModel::DishColumn, QHeaderView::Stretch);
    updateActions();
}

const MenuRecost &RecostDialog::recost() const
{
    return m_table->recost();
}

// The body runs inside startup::guarded when the action is triggered. A direct call to applyPrices
// or writeWorkbook bypasses that guard, so its exceptions reach the caller.
QAction *RecostDialog::makeAction(const QString &name, void (RecostDialog::*body)())
{
    auto *action = new QAction(name, this);
    connect(action, &QAction::triggered, this,
            [this, body] { startup::guarded(m_ctx.dialogs, [this, body] { (this->*body)(); }); });
    return action;
}

void RecostDialog::updateActions()
{
    // Applying is possible while it has not been done and there is at least one dish. The Excel
    // action is left alone, so it stays available after the prices are taken over.
    m_apply->setEnabled(!m_applied && !recost().dishes.empty());
}

void RecostDialog::applyPrices()
{
    // The method is public and can be called without the action, so the disabled button alone
    // would not keep it to one run.
    if (m_applied)
        return;
    // The flag is set after the costs are in the menu: if applyRecost throws, the command stays
    // enabled and applied() stays false. The figures in the table are not recomputed, so the old
    // prices and differences remain visible after applying.
    const int changed = applyRecost(m_ctx.menu, recost());
    m_applied = true;
    updateActions();
    m_ctx.showStatus(
        QStringLiteral("Текущие цены приняты в меню: ") +
            platform::countText(changed, QStringLiteral("блюдо"), QStringLiteral("блюда"), QStringLiteral("блюд")) +
            QStringLiteral("; меню нужно сохранить"),
        QString());
}

void RecostDialog::writeWorkbook()
{
    platform::BusyCursor wait;
    const WrittenWorkbook written = exportRecost(m_ctx, recost(), m_date, m_pointOfSale);
    startup::showProblems(m_ctx.dialogs, written.problems);
    const QString &path = written.path;
    // An empty path means that no workbook was written; the problems shown above are then the
    // whole outcome.
    if (path.isEmpty())
        return;
    // Each successful export adds its path, so pressing the button twice leaves two entries.
    m_written.append(path);
    // Where the workbook went, as every export of the menu window says it.
    m_ctx.showStatus(QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(path), path);
}

bool showRecostDialog(startup::AppContext &ctx, QWidget *parent, qint32 pointOfSaleId, const QDate &menuDate,
                      const QString &pointOfSale)
{
    // menuDishes leaves out entries without product lines, so a menu made up solely of such
    // entries also counts as empty.
    if (menuDishes(ctx.menu).empty()) {
        ctx.dialogs.message(QStringLiteral("В меню нет блюд"), RecostDialog::title(), platform::Icon::Information,
                            platform::Buttons::Ok);
        return false;
    }
    RecostDialog dialog(ctx, pointOfSaleId, menuDate, pointOfSale, parent);
    dialog.exec();
    // The answer comes from the flag and not from exec(), because the close button rejects the
    // dialog even after the prices were applied.
    return dialog.applied();
}

} // namespace costing
