/*
 * Lets the user choose a menu variant and a number of portions per dish, then writes the product
 * requirement to a workbook or passes it to an issue command. The variant box drives fillDishes,
 * which loads the dish table and enables the buttons. Both commands start with askedPortions,
 * which turns the typed texts into numbers or stops at the first bad one, and then call
 * productRequirement. Writing closes the dialog on success; issuing leaves it open.
 */
#include "costing/requirement_dialog.h"

#include "costing/requirement_dishes_model.h"
#include "model/menu_model.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

namespace costing {

namespace {

// What the portions editor takes while the user types: a number so far, as the user-number reader reads
// it. Every such entry can be ended with Enter; whether it is a whole number of portions is checked, with a
// message naming it, when the requirement is written.
class PortionsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Invalid makes the line edit refuse the keystroke. Intermediate is not used, because it
        // would keep Enter from committing the entry.
        return platform::isUserNumberPrefix(input) ? Acceptable : Invalid;
    }
};

// Keeps the standard editor and adds the entry rule and right alignment to it.
class PortionsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class chooses the editor by the type of the cell's value, so anything but a
        // line edit is passed through unchanged. The validator is a child of the editor and is
        // deleted with it.
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setValidator(new PortionsValidator(line));
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return editor;
    }
};

} // namespace

RequirementDialog::RequirementDialog(startup::AppContext &ctx, int variant, const QDate &menuDate,
                                     const QString &pointOfSale, QWidget *parent, IssueCommand issue)
    : QDialog(parent), m_ctx(ctx), m_date(menuDate), m_pointOfSale(pointOfSale), m_issue(std::move(issue))
{
    setObjectName(QStringLiteral("frmTreb"));
    setWindowTitle(title());

    auto *lblVariant = new QLabel(QStringLiteral("&Меню"), this);
    m_variants = new QComboBox(this);
    m_variants->setObjectName(QStringLiteral("m_variants"));
    m_variants->setToolTip(QStringLiteral("Вариант меню, блюда которого выдаются со склада"));
    lblVariant->setBuddy(m_variants);
    // Each item carries its variant number as data, with 0 for the whole menu. variant() reads
    // that number, so the item texts are free to change.
    m_variants->addItem(kWholeMenu, 0);
    for (int v = 1; v <= ctx.menu.variantCount(); ++v)
        m_variants->addItem(ctx.menu.variantName(v), v);
    // findData returns -1 for a variant that is not in the list, and the maximum turns this into
    // index 0, the whole menu.
    m_variants->setCurrentIndex(std::max(0, m_variants->findData(variant)));

    auto *lblDishes = new QLabel(QStringLiteral("&Блюда и число порций"), this);
    m_dishes = new RequirementDishesModel(this);
    m_dishGrid = new QTableView(this);
    m_dishGrid->setObjectName(QStringLiteral("grdDishes"));
    m_dishGrid->setToolTip(QStringLiteral("Порций: целое число не меньше 0"));
    m_dishGrid->setModel(m_dishes);
    // The view does not take ownership of a delegate, hence the grid as its parent.
    m_dishGrid->setItemDelegateForColumn(RequirementDishesModel::PortionsColumn, new PortionsDelegate(m_dishGrid));
    m_dishGrid->horizontalHeader()->setSectionResizeMode(RequirementDishesModel::DishColumn, QHeaderView::Stretch);
    m_dishGrid->verticalHeader()->setVisible(false);
    m_dishGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    lblDishes->setBuddy(m_dishGrid);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        // Stays false if writeRequirement does not finish, so the dialog closes only after a
        // workbook was written; otherwise the typed portions remain for another try.
        bool written = false;
        startup::guarded(m_ctx.dialogs, [&] { written = writeRequirement(); });
        if (written)
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Without a command there is no issue button, and fillDishes tests the pointer for that
    // reason. The action role keeps a click from accepting or rejecting the dialog.
    if (m_issue) {
        m_issueButton = m_buttons->addButton(QStringLiteral("&Списать"), QDialogButtonBox::ActionRole);
        m_issueButton->setObjectName(QStringLiteral("cmdIssue"));
        m_issueButton->setToolTip(QStringLiteral("Списать продукты требования со склада на дату меню"));
        connect(m_issueButton, &QPushButton::clicked, this,
                [this] { startup::guarded(m_ctx.dialogs, [&] { issueRequirement(); }); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblVariant);
    layout->addWidget(m_variants);
    layout->addWidget(lblDishes);
    layout->addWidget(m_dishGrid);
    layout->addWidget(m_buttons);
    resize(520, 420);

    // Connected after the initial selection and after the buttons exist, because fillDishes uses
    // them. Selecting the starting variant therefore triggers nothing, and the first fill is made
    // explicitly.
    connect(m_variants, &QComboBox::currentIndexChanged, this, [this] { fillDishes(); });
    fillDishes();
}

int RequirementDialog::variant() const
{
    return m_variants->currentData().toInt();
}

void RequirementDialog::fillDishes()
{
    m_dishes->setDishes(menuDishes(m_ctx.menu, variant()));
    // A variant without listed dishes leaves nothing to write or issue, so both buttons are
    // disabled until another variant is chosen.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_dishes->rowCount() > 0);
    if (m_issueButton)
        m_issueButton->setEnabled(m_dishes->rowCount() > 0);
}

// Reads the rows in order and stops at the first text that is no valid number of portions: it
// names the text in a message, moves to that cell and returns nothing. An empty list is a
// different outcome and means that there are no rows.
std::optional<std::vector<DishPortions>> RequirementDialog::askedPortions()
{
    std::vector<DishPortions> asked;
    const std::vector<RequirementRow> &rows = m_dishes->rows();
    for (int row = 0; row < int(rows.size()); ++row) {
        const QString &text = rows[size_t(row)].portions;
        const std::optional<int> portions = parsePortions(text);
        if (!portions) {
            m_ctx.dialogs.message(portionsMessage(text), title(), platform::Icon::Warning, platform::Buttons::Ok);
            m_dishGrid->setCurrentIndex(m_dishes->index(row, RequirementDishesModel::PortionsColumn));
            m_dishGrid->setFocus(Qt::OtherFocusReason);
            return std::nullopt;
        }
        // A dish with 0 portions is kept: its products appear in the requirement with quantity 0
        // and can still have a unit price.
        asked.push_back({rows[size_t(row)].dish.dishId, *portions});
    }
    return asked;
}

bool RequirementDialog::issueRequirement()
{
    const std::optional<std::vector<DishPortions>> asked = askedPortions();
    // The command is tested here as well as when the button is created, since an empty one must
    // not be called.
    if (!asked || asked->empty() || !m_issue)
        return false;
    // The requirement starts empty and is filled below. The inner block ends the busy cursor
    // before the command runs, which receives this dialog and may need the user.
    RequirementIssue issue{
        m_date, m_pointOfSale, variant(), variant() == 0 ? kWholeMenu : m_variants->currentText(), {}};
    {
        platform::BusyCursor wait;
        issue.requirement = productRequirement(m_ctx, m_ctx.menu, *asked);
    }
    m_issue(m_ctx, this, issue);
    // True says that the command was called; whatever it achieved is not reported back here.
    return true;
}

bool RequirementDialog::writeRequirement()
{
    const std::optional<std::vector<DishPortions>> asked = askedPortions();
    if (!asked || asked->empty())
        return false;
    platform::BusyCursor wait;
    const ProductRequirement requirement = productRequirement(m_ctx, m_ctx.menu, *asked);
    const RequirementHeader header{m_date, m_pointOfSale, variant() == 0 ? kWholeMenu : m_variants->currentText()};
    const WrittenWorkbook written = exportRequirement(m_ctx, header, requirement);
    // Problems are shown whether or not a path came back; the path alone decides the success.
    startup::showProblems(m_ctx.dialogs, written.problems);
    // Replaced on each attempt, so a failed export after a successful one clears the earlier path.
    m_written = written.path;
    // Where the workbook went, as every export of the menu window says it.
    if (!m_written.isEmpty())
        m_ctx.showStatus(QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(m_written), m_written);
    return !m_written.isEmpty();
}

void showRequirementDialog(startup::AppContext &ctx, QWidget *parent, int variant, const QDate &menuDate,
                           const QString &pointOfSale)
{
    // The empty command gives the dialog without its issue button.
    showIssuingRequirementDialog(ctx, parent, variant, menuDate, pointOfSale, {});
}

void showIssuingRequirementDialog(startup::AppContext &ctx, QWidget *parent, int variant, const QDate &menuDate,
                                  const QString &pointOfSale, IssueCommand issue)
{
    // Tests the whole menu and not the requested variant: if just that variant is empty, the
    // dialog still opens and the user can switch to another.
    if (menuDishes(ctx.menu).empty()) {
        ctx.dialogs.message(QStringLiteral("В меню нет блюд"), RequirementDialog::title(), platform::Icon::Information,
                            platform::Buttons::Ok);
        return;
    }
    RequirementDialog dialog(ctx, variant, menuDate, pointOfSale, parent, std::move(issue));
    dialog.exec();
}

} // namespace costing
