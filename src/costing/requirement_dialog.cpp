#include "costing/requirement_dialog.h"

#include "model/menu_model.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace costing {

RequirementDialog::RequirementDialog(startup::AppContext &ctx, int variant, const QDate &menuDate,
                                     const QString &pointOfSale, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_date(menuDate), m_pointOfSale(pointOfSale)
{
    setObjectName(QStringLiteral("frmTreb"));
    setWindowTitle(title());

    auto *lblVariant = new QLabel(QStringLiteral("&Меню"), this);
    cboVariant = new QComboBox(this);
    cboVariant->setObjectName(QStringLiteral("cboVariant"));
    cboVariant->setToolTip(QStringLiteral("Вариант меню, блюда которого выдаются со склада"));
    lblVariant->setBuddy(cboVariant);
    cboVariant->addItem(kWholeMenu, 0);
    for (int v = 1; v <= ctx.menu.variantCount(); ++v)
        cboVariant->addItem(ctx.menu.variantName(v), v);
    cboVariant->setCurrentIndex(std::max(0, cboVariant->findData(variant)));

    auto *lblDishes = new QLabel(QStringLiteral("&Блюда и число порций"), this);
    grdDishes = new QTableWidget(0, 3, this);
    grdDishes->setObjectName(QStringLiteral("grdDishes"));
    grdDishes->setToolTip(QStringLiteral("Порций: целое число не меньше 0"));
    grdDishes->setHorizontalHeaderLabels({QStringLiteral("Блюдо"), QStringLiteral("Выход"), QStringLiteral("Порций")});
    grdDishes->horizontalHeader()->setSectionResizeMode(colDish, QHeaderView::Stretch);
    grdDishes->verticalHeader()->setVisible(false);
    grdDishes->setSelectionMode(QAbstractItemView::SingleSelection);
    lblDishes->setBuddy(grdDishes);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        bool written = false;
        startup::guarded(m_ctx.dialogs, [&] { written = writeRequirement(); });
        if (written)
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblVariant);
    layout->addWidget(cboVariant);
    layout->addWidget(lblDishes);
    layout->addWidget(grdDishes);
    layout->addWidget(m_buttons);
    resize(520, 420);

    connect(cboVariant, &QComboBox::currentIndexChanged, this, [this] { fillDishes(); });
    fillDishes();
}

int RequirementDialog::variant() const
{
    return cboVariant->currentData().toInt();
}

void RequirementDialog::fillDishes()
{
    m_dishes = menuDishes(m_ctx.menu, variant());
    grdDishes->setRowCount(0);
    grdDishes->setRowCount(int(m_dishes.size()));
    for (int row = 0; row < int(m_dishes.size()); ++row) {
        const MenuDish &d = m_dishes[size_t(row)];
        for (const auto &[column, text] : {std::pair{int(colDish), d.name}, std::pair{int(colOutput), d.output},
                                           std::pair{int(colPortions), QString::number(kDefaultPortions)}}) {
            auto *item = new QTableWidgetItem(text);
            if (column != colPortions)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdDishes->setItem(row, column, item);
        }
    }
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_dishes.empty());
}

bool RequirementDialog::writeRequirement()
{
    std::vector<DishPortions> asked;
    for (int row = 0; row < int(m_dishes.size()); ++row) {
        const QTableWidgetItem *item = grdDishes->item(row, colPortions);
        const QString text = item ? item->text() : QString();
        const std::optional<int> portions = parsePortions(text);
        if (!portions) {
            m_ctx.dialogs.message(portionsMessage(text), title(), platform::Icon::Warning, platform::Buttons::Ok);
            grdDishes->setCurrentCell(row, colPortions);
            grdDishes->setFocus(Qt::OtherFocusReason);
            return false;
        }
        asked.push_back({m_dishes[size_t(row)].dishId, *portions});
    }
    if (asked.empty())
        return false;
    platform::BusyCursor wait;
    const ProductRequirement requirement = productRequirement(m_ctx, m_ctx.menu, asked);
    const RequirementHeader header{m_date, m_pointOfSale, variant() == 0 ? kWholeMenu : cboVariant->currentText()};
    m_written = Preview_Requirement(m_ctx, header, requirement);
    // Where the workbook went, as every export of the menu window says it.
    if (!m_written.isEmpty())
        m_ctx.showStatus(QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(m_written), m_written);
    return !m_written.isEmpty();
}

void showRequirementDialog(startup::AppContext &ctx, QWidget *parent, int variant, const QDate &menuDate,
                           const QString &pointOfSale)
{
    if (menuDishes(ctx.menu).empty()) {
        ctx.dialogs.message(QStringLiteral("В меню нет блюд"), RequirementDialog::title(), platform::Icon::Information,
                            platform::Buttons::Ok);
        return;
    }
    RequirementDialog dialog(ctx, variant, menuDate, pointOfSale, parent);
    dialog.exec();
}

} // namespace costing
