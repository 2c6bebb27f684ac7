/*
 * Runs the window in which a menu is composed: a recipe tree on the left, the menu tree on the
 * right, and controls to add, remove, store and load. Changes go to the menu model in the
 * application context first; rebuildMenuTree() then makes the tree anew from it and reopens the
 * nodes recorded in m_expand. The flag m_modified, the set m_touched and the prints in m_stored
 * tell what differs from the stored menu, and they must be updated together with each change. Most
 * user actions run through guard(), and their problems are shown through the dialogs of the
 * context.
 */
#include "menu/menu_window.h"

#include "lists/points_of_sale.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "menu/recipe_tree_model.h"
#include "menu/tree_view.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/russian_plural.h"
#include "platform/twips.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/child_window.h"
#include "startup/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace menu {

namespace {

// How many recent outputs the output field lists.
constexpr int kRecentOutputs = 10;

} // namespace

// The controls must exist before the date is set, and prepareWindow() comes last because it fills
// the lists and both trees.
MenuWindow::MenuWindow(startup::AppContext &ctx, MenuCommands commands, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_commands(std::move(commands))
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(kMenuTitle);
    buildControls();
    // The menu date is today until the user chooses one or loads a stored menu.
    m_date->setDate(m_ctx.today());
    prepareWindow();
}

// The action returns nothing, so a caller that needs a result captures a variable and presets it
// to the value that holds if the action does not get to its end.
void MenuWindow::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

// The order matters in places: a tree gets its model before its selection model is connected, and
// the search gets its tree and labels after they are made. The handlers are connected last.
void MenuWindow::buildControls()
{
    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };

    m_dateLabel = label(QStringLiteral("lblDate"), QStringLiteral("&Дата"));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("dtpDate"));
    m_date->setToolTip(QStringLiteral("Дата на которую составляется (составлено) меню"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_dateLabel->setBuddy(m_date);

    m_pointOfSaleLabel = label(QStringLiteral("lblReal"), QStringLiteral("д&ля"));
    m_pointOfSale = new QComboBox(this);
    m_pointOfSale->setObjectName(QStringLiteral("cboReal"));
    m_pointOfSale->setEditable(false);
    m_pointOfSale->setToolTip(QStringLiteral("Для кого составляется меню"));
    m_pointOfSale->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pointOfSale->setMinimumContentsLength(12);
    m_pointOfSaleLabel->setBuddy(m_pointOfSale);

    m_loadButton = new QPushButton(QStringLiteral("Загру&зить меню"), this);
    m_loadButton->setObjectName(QStringLiteral("cmdReadMenu"));
    m_loadButton->setToolTip(QStringLiteral("Загрузить выбранное меню"));
    m_loadButton->setAutoDefault(false);

    m_storedDates = new QComboBox(this);
    m_storedDates->setObjectName(QStringLiteral("cboMenu"));
    m_storedDates->setEditable(true);
    // Text typed by the user is not added to the list, so loadChosenMenu() can tell a stored date
    // from other text by looking it up there.
    m_storedDates->setInsertPolicy(QComboBox::NoInsert);
    m_storedDates->setToolTip(QStringLiteral("список дат на которые сохранено меню"));
    m_storedDates->setAccessibleName(QStringLiteral("список дат на которые сохранено меню"));
    m_storedDates->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_storedDates->setMinimumContentsLength(10);

    m_recipeLabel = label(QStringLiteral("lblBl"), QStringLiteral("&Блюда"));
    m_recipeModel = new RecipeTreeModel(m_ctx, this);
    m_recipeModel->setImageProvider(&startup::MainWindow::image);
    m_recipeTree = new TreeView(this);
    m_recipeTree->setModel(m_recipeModel);
    m_recipeTree->setObjectName(QStringLiteral("trvBl"));
    connect(m_recipeModel, &RecipeTreeModel::problemsMet, this,
            [this](const startup::Problems &problems) { startup::showProblems(m_ctx.dialogs, problems); });
    m_recipeTree->setToolTip(QStringLiteral("Доступ к рецептурам системы"));
    m_recipeLabel->setBuddy(m_recipeTree);

    m_addButton = new QPushButton(QStringLiteral(">"), this);
    m_addButton->setObjectName(QStringLiteral("cmdAdd"));
    m_addButton->setToolTip(QStringLiteral("добавить рецептуру в меню"));
    m_addButton->setAutoDefault(false);
    m_removeButton = new QPushButton(QStringLiteral("<"), this);
    m_removeButton->setObjectName(QStringLiteral("cmdDel"));
    m_removeButton->setToolTip(QStringLiteral("удалить рецептуру из меню"));
    m_removeButton->setAutoDefault(false);
    // Both buttons get the width of three letters M plus 16 pixels, so they line up between the
    // trees.
    for (QPushButton *b : {m_addButton, m_removeButton})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 16);

    m_menuLabel = label(QStringLiteral("lblMenu"), QStringLiteral("&Меню"));
    m_menuTreeModel = new MenuTreeModel(m_ctx.menu, this);
    m_menuTree = new TreeView(this);
    m_menuTree->setModel(m_menuTreeModel);
    m_menuTree->setObjectName(QStringLiteral("trvMenu"));
    m_menuTree->setToolTip(QStringLiteral("структура меню"));
    m_menuLabel->setBuddy(m_menuTree);

    m_searchText = label(QStringLiteral("LblBuff"), QString());
    // The search text reads as plainly as any label, after "Поиск:", with a hint when nothing matches.
    m_searchText->setAccessibleName(QStringLiteral("Текст поиска"));
    m_searchCaption = label(QStringLiteral("lblSearch"), QStringLiteral("Поиск:"));
    m_searchHint = label(QStringLiteral("lblSearchHint"), QString());
    m_searchHint->setWordWrap(true);
    QFont bold = m_searchText->font();
    bold.setBold(true);
    m_searchText->setFont(bold);

    m_outputLabel = label(QStringLiteral("lblOut"), QStringLiteral("Пересчет на в&ыход"));
    // The field keeps the outputs used last in its list; nothing is completed from it while typing, so the
    // output added is always the one typed or chosen.
    m_outputBox = new QComboBox(this);
    m_outputBox->setObjectName(QStringLiteral("cboOut"));
    m_outputBox->setEditable(true);
    m_outputBox->setInsertPolicy(QComboBox::NoInsert);
    m_outputBox->setCompleter(nullptr);
    // A new output goes in at the top, so once ten are listed the next one pushes the oldest off
    // the end.
    m_outputBox->setMaxCount(kRecentOutputs);
    m_outputBox->setAccessibleName(QStringLiteral("Пересчет на выход"));
    m_output = m_outputBox->lineEdit();
    m_output->setObjectName(QStringLiteral("txtOut"));
    const QString outputTip =
        QStringLiteral("на какой выход пересчитать рецептуру (если не заполняется, то выход не пересчитывается)");
    m_output->setToolTip(outputTip);
    m_outputBox->setToolTip(outputTip);
    m_outputLabel->setBuddy(m_output);

    m_search = std::make_unique<RecipeSearch>(m_recipeTree, m_searchText, m_searchCaption, m_searchHint);
    // Each call places its second control right after its first, so the calls must follow the
    // chain from the date to the menu tree. A new control has to be linked in between two
    // neighbours.
    setTabOrder(m_date, m_pointOfSale);
    setTabOrder(m_pointOfSale, m_loadButton);
    setTabOrder(m_loadButton, m_storedDates);
    setTabOrder(m_storedDates, m_recipeTree);
    setTabOrder(m_recipeTree, m_outputBox);
    setTabOrder(m_outputBox, m_addButton);
    setTabOrder(m_addButton, m_removeButton);
    setTabOrder(m_removeButton, m_menuTree);
    layOutControls();
    startup::keepPlacement(this, startup::PlacementKind::GeometryAndState);

    connect(m_loadButton, &QPushButton::clicked, this, [this] { loadChosenMenu(); });

    // The selection model belongs to the model set above. Setting another model on the tree would
    // bring a new selection model, and this connection would stay with the old one.
    connect(m_recipeTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { guard([&] { recipeSelectionChanged(current); }); });
    // The hook reports whether the key was consumed; it reports false when recipeKeyDown() does
    // not finish.
    m_recipeTree->setKeyDownHook([this](QKeyEvent *e) {
        bool consumed = false;
        guard([&] { consumed = recipeKeyDown(e); });
        return consumed;
    });
    connect(m_recipeTree, &TreeView::focusEntered, this, [this] { m_search->clear(); });

    connect(m_addButton, &QPushButton::clicked, this, [this] { addSelectedDish(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeSelectedDish(); });
    // Enter in the output field adds the dish, whether the key reaches the list or its text box.
    m_outputBox->installEventFilter(this);
    m_output->installEventFilter(this);

    // These signals also come when the code opens or closes a node, not just when the user does.
    // menuExpandChanged() records both, except while the tree is being rebuilt.
    connect(m_menuTree, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { menuExpandChanged(index, true); });
    connect(m_menuTree, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { menuExpandChanged(index, false); });
    connect(m_menuTree, &TreeView::rightButtonUp, this, [this](QPoint pos) { openPopup(pos); });
    connect(m_menuTree, &TreeView::keyUp, this, [this](int key) { menuTreeKey(key); });
    connect(m_menuTree, &QTreeView::doubleClicked, this, [this](const QModelIndex &) { correctPrice(); });
}

// The menu model is reset before the trees are filled, because the menu tree reads its variants
// from it. clearMenu(false) brings the change tracking to its starting state without asking, and
// showMenuVariants() then replaces the nodes it built by plain ones without pictures. The expand
// memory is emptied last, so nothing recorded during these steps remains.
void MenuWindow::prepareWindow()
{
    // Step 1, the placement, is the main window's: it restores it when it shows this window as a child.
    m_generating = false;
    m_storedDates->clear();
    m_ctx.menu.reset(m_ctx.menuVariants);
    m_storedMenuNames = QStringList{QString()};
    guard([this] { buildPopupMenu(); });
    guard([this] { fillStoredDates(); });
    guard([this] { fillPointsOfSale(m_pointOfSale); });
    guard([this] { buildRecipeTree(); });
    guard([this] { clearMenu(false); });
    guard([this] { showMenuVariants(); });
    m_expand.clear();
}

QDate MenuWindow::menuDate() const
{
    return m_date->date();
}

void MenuWindow::setMenuDate(const QDate &date)
{
    m_date->setDate(date);
}

// --- Layout ---

void MenuWindow::layOutControls()
{
    // The date, the point of sale and the stored menus in one row; the two trees share the room below
    // with ">" and "<" between them; the search text and the output field under the recipe tree.
    auto *top = new QHBoxLayout;
    top->addWidget(m_dateLabel);
    top->addWidget(m_date);
    top->addSpacing(8);
    top->addWidget(m_pointOfSaleLabel);
    top->addWidget(m_pointOfSale, 2);
    top->addSpacing(8);
    top->addWidget(m_loadButton);
    top->addWidget(m_storedDates, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addSpacing(platform::twipsToPixelsY(300, this));
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);

    auto *out = new QHBoxLayout;
    out->addWidget(m_outputLabel);
    out->addWidget(m_outputBox, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(m_recipeLabel, 0, 0);
    grid->addWidget(m_menuLabel, 0, 2);
    grid->addWidget(m_recipeTree, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_menuTree, 1, 2);
    auto *search = new QHBoxLayout;
    search->addWidget(m_searchCaption);
    search->addWidget(m_searchText);
    search->addWidget(m_searchHint, 1);
    // The row keeps its height while empty, so the trees do not jump when typing starts.
    m_searchText->setMinimumHeight(m_searchText->fontMetrics().height());
    grid->addLayout(search, 2, 0, 1, 3);
    grid->addLayout(out, 3, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);
}

// The larger value wins in each direction: the layout's minimum, or 140 average characters by 34
// text lines. Before a layout exists the text measure alone decides.
QSize MenuWindow::sizeHint() const
{
    // Room for the top row and two trees that show a dish name with its price whole.
    const QSize least = layout() ? layout()->minimumSize() : QSize();
    return least.expandedTo(QSize(fontMetrics().averageCharWidth() * 140, fontMetrics().height() * 34));
}

// The list is emptied before the names are checked, so without points of sale nothing is selected
// and the current index is -1.
void MenuWindow::fillPointsOfSale(QComboBox *list)
{
    lists::PointsOfSale points(m_ctx);
    const QStringList names = points.names();
    list->clear();
    if (names.isEmpty()) {
        m_ctx.dialogs.message(QStringLiteral("Нет точек реализации") + QLatin1Char('\n') +
                                  QStringLiteral("Перед работой необходимо их добавить"),
                              QStringLiteral("Точки реализации"), platform::Icon::Critical, platform::Buttons::Ok);
        return;
    }
    list->addItems(names);
    list->setCurrentIndex(0);
}

// --- Recipe tree ---

void MenuWindow::buildRecipeTree()
{
    m_recipeModel->reload();
    const QModelIndex root = m_recipeModel->rootIndex();
    // An empty recipe tree is left without a selection. Selecting the root makes it the starting
    // point for the keyboard and the search.
    if (m_recipeModel->rowCount(root) > 0) {
        m_recipeTree->select(root);
        m_recipeTree->expand(root);
    }
}

void MenuWindow::recipeSelectionChanged(const QModelIndex &index)
{
    // A base's dishes, or a dish's products, are read when it is first selected.
    m_recipeModel->load(index);
}

// Enter leads to the output field, where a second Enter adds the dish and brings the focus back to
// this tree. That lets the user add dish after dish from the keyboard. Other keys go to the
// search.
bool MenuWindow::recipeKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_output->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return m_search->keyDown(event);
}

// --- Menu tree ---

void MenuWindow::showMenuVariants()
{
    m_menuTreeModel->showVariants();
    if (m_menuTreeModel->rowCount() > 0)
        m_menuTree->select(m_menuTreeModel->index(0, 0));
    // The variant nodes made by showVariants() have image number -1, so they stay without pictures
    // even with the provider set; rebuild() gives nodes real numbers.
    m_menuTreeModel->setImageProvider(&startup::MainWindow::image);
}

// The reset of the model makes the view forget which nodes were open, so their state is put back
// from m_expand. Indexes taken before the call must not be used after it.
void MenuWindow::rebuildMenuTree()
{
    {
        m_generating = true;
        // The flag falls at the end of this block, even when rebuild() throws; left standing, it
        // would stop the recording of what the user opens. The nodes are reopened after it has
        // fallen, which does no harm: the signals write back the value just read.
        const auto generated = qScopeGuard([this] { m_generating = false; });
        m_menuTreeModel->rebuild();
    }
    // The nodes the user left open are open again; every other node with children is closed.
    for (int v = 0; v < m_menuTreeModel->rowCount(); ++v) {
        const QModelIndex variant = m_menuTreeModel->index(v, 0);
        // A node without children is skipped, and what was remembered for its place is kept for
        // when it has children again.
        if (m_menuTreeModel->rowCount(variant) > 0)
            m_menuTree->setExpanded(variant, m_expand.isExpanded(MenuTreeModel::place(variant)));
        for (int g = 0; g < m_menuTreeModel->rowCount(variant); ++g) {
            const QModelIndex group = m_menuTreeModel->index(g, 0, variant);
            if (m_menuTreeModel->rowCount(group) > 0)
                m_menuTree->setExpanded(group, m_expand.isExpanded(MenuTreeModel::place(group)));
        }
    }
}

// The state is kept by place and not by index, because the next rebuild makes indexes void.
// Closing a variant with number 2 therefore still holds after a dish is added elsewhere.
void MenuWindow::menuExpandChanged(const QModelIndex &index, bool expanded)
{
    if (!m_generating && index.isValid())
        m_expand.record(MenuTreeModel::place(index), expanded);
}

// Without a selection this gives the default place, kind Variant with variant 0, so a caller must
// check the kind or the selected index before using the variant.
MenuTreeModel::Place MenuWindow::selectedPlace() const
{
    return MenuTreeModel::place(m_menuTree->selectedIndex());
}

void MenuWindow::updatePointOfSaleLock()
{
    const QModelIndex first = m_menuTreeModel->index(0, 0);
    m_pointOfSale->setEnabled(!first.isValid() || m_menuTreeModel->rowCount(first) == 0);
}

// With ask set, an answer other than Yes leaves the menu, the tree and the tracking as they were.
// Otherwise the model is emptied first and the tree is rebuilt from it. The expand memory is not
// emptied here, so variants and groups the user left open open again when they are filled anew.
void MenuWindow::clearMenu(bool ask)
{
    if (ask && m_ctx.dialogs.message(QStringLiteral("Активное меню удалится,") + QLatin1Char('\n') +
                                         QStringLiteral("продолжить?"),
                                     QStringLiteral("Разработка меню"), platform::Icon::Information,
                                     platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    m_ctx.menu.reset(m_ctx.menuVariants);
    m_storedMenuNames = QStringList{QString()};
    m_modified = false;
    // Without the stored date and prints, a variant filled from now on counts as changed until it
    // is stored or loaded.
    m_stored = {};
    m_touched.clear();
    rebuildMenuTree();
    if (m_menuTreeModel->rowCount() > 0)
        m_menuTree->select(m_menuTreeModel->index(0, 0));
    updatePointOfSaleLock();
}

void MenuWindow::addSelectedDish()
{
    guard([this] { addDish(); });
}

// Adds the dish selected in the recipe tree to the variant selected in the menu tree. The checks
// come first and return before the menu is changed. The result steers addFromOutputField():
// BadOutput means the focus must stay in the output field for a correction, while Added and
// Refused let it go back to the recipe tree.
MenuWindow::Adding MenuWindow::addDish()
{
    const QModelIndex target = m_menuTree->selectedIndex();
    if (!target.isValid()) {
        m_ctx.dialogs.message(QStringLiteral("Необходимо выделить область вставки"), kMenuTitle,
                              platform::Icon::Information, platform::Buttons::Ok);
        updatePointOfSaleLock();
        return Adding::Refused;
    }
    QModelIndex dish = m_recipeTree->selectedIndex();
    // With a product selected, its dish is meant: the parent is taken and also selected, so the
    // user sees which dish is added.
    if (dish.isValid() && RecipeTreeModel::kind(dish) == RecipeNode::Product) {
        dish = dish.parent();
        m_recipeTree->select(dish);
    }
    if (!dish.isValid() || RecipeTreeModel::kind(dish) != RecipeNode::Dish) {
        m_ctx.dialogs.message(QStringLiteral("Добавлять можно только отдельные рецептуры"), platform::kAppTitle,
                              platform::Icon::None, platform::Buttons::Ok);
        updatePointOfSaleLock();
        return Adding::Refused;
    }
    // The variant under which the user clicked, whichever level.
    const int variant = MenuTreeModel::place(target).variant;
    const QString name = dish.data(RecipeTreeModel::NameRole).toString();
    const QString shownOutput = dish.data(RecipeTreeModel::OutputRole).toString();
    const std::optional<QString> table = baseTableByName(m_ctx, dish.data(RecipeTreeModel::BaseNameRole).toString());
    if (!table)
        return Adding::Refused;

    // An empty field leaves 0, which stands for the recipe's own output; a typed 0 gives the same
    // value.
    double newOut = 0;
    const QString outText = m_output->text().trimmed();
    if (!outText.isEmpty()) {
        const platform::UserNumber v = platform::parseUserNumber(outText);
        if (!v.ok() || v.value < 0) {
            // A negative number parses well, so ok() holds and the sign is the fault: "-5" is
            // reported as less than zero, "abc" as no number.
            const QString fault = v.error == platform::UserNumberError::TooLarge ? QStringLiteral("слишком велик")
                                  : v.ok() ? QStringLiteral("не может быть меньше нуля")
                                           : QStringLiteral("не является числом");
            m_ctx.dialogs.message(QStringLiteral("Выход \"") + outText + QStringLiteral("\" ") + fault +
                                      QLatin1Char('\n') +
                                      QStringLiteral("Введите выход числом, например 200 или 150,5"),
                                  kMenuTitle, platform::Icon::Critical, platform::Buttons::Ok);
            // The user corrects what was typed: the field has the focus and its text is selected.
            m_output->setFocus(Qt::OtherFocusReason);
            m_output->selectAll();
            return Adding::BadOutput;
        }
        newOut = v.value;
    }
    const qint32 pointOfSale = chosenPointOfSale();

    AddedDish added;
    guard([&] { added = addDishToMenu(m_ctx, name, *table, newOut, variant, pointOfSale, shownOutput); });
    startup::showProblems(m_ctx.dialogs, added.problems);

    // The rebuild voids the index in target; the variant was read from it as a plain number
    // beforehand and can still be used below.
    rebuildMenuTree();
    if (const QModelIndex newest = m_menuTreeModel->newestDish(); newest.isValid()) {
        // The user sees what was added: its variant and its group open, the dish selected.
        for (QModelIndex n = newest.parent(); n.isValid(); n = n.parent())
            m_menuTree->expand(n);
        m_menuTree->select(newest);
        m_menuTree->scrollTo(newest);
    }
    // A dish priced for this point of sale locks the list; a refused one changes nothing.
    if (added.id > 0) {
        m_modified = true;
        m_touched.insert(variant);
        m_pointOfSale->setEnabled(false);
        // The next dish goes in at its own output unless one is typed (or chosen) for it.
        rememberOutput(outText);
        return Adding::Added;
    }
    updatePointOfSaleLock();
    return Adding::Refused;
}

// The lookup counts positions from 1: the third entry has index 2 and is asked for as 3, and with
// nothing selected it is asked for as 0. Problems are shown here, so the callers need not handle
// them.
qint32 MenuWindow::chosenPointOfSale()
{
    startup::Problems problems;
    const qint32 id = pointOfSaleAt(m_ctx, m_pointOfSale->currentIndex() + 1, problems);
    startup::showProblems(m_ctx.dialogs, problems);
    return id;
}

// Moves the output to the top of the list. With "200" and "150" listed, using "150" gives "150",
// "200". An empty output leaves the list alone, and the field is cleared in both cases.
void MenuWindow::rememberOutput(const QString &output)
{
    if (!output.isEmpty()) {
        // The old entry is removed first, or the same output would be listed twice.
        if (const int found = m_outputBox->findText(output); found >= 0)
            m_outputBox->removeItem(found);
        m_outputBox->insertItem(0, output);
    }
    // Inserting into an empty list can make the new item current, so the selection is dropped as
    // well as the text.
    m_outputBox->setCurrentIndex(-1);
    m_outputBox->clearEditText();
}

void MenuWindow::removeSelectedDish()
{
    guard([this] {
        // The place is a copy of plain numbers, so its variant can still be used after the rebuild
        // has voided the selected index.
        const MenuTreeModel::Place dish = selectedPlace();
        if (!m_menuTree->selectedIndex().isValid() || dish.kind != MenuTreeModel::Kind::Dish) {
            m_ctx.dialogs.message(QStringLiteral("Удалить можно только блюдо"), kMenuTitle, platform::Icon::Critical,
                                  platform::Buttons::Ok);
            updatePointOfSaleLock();
            return;
        }
        // When the model refuses, the tree and the change tracking stay as they are, since nothing
        // was removed.
        if (!m_ctx.menu.removeDish(dish.variant, dish.number)) {
            m_ctx.dialogs.message(QStringLiteral("Не удалось идентифицировать рецептуру"), kMenuTitle,
                                  platform::Icon::Critical, platform::Buttons::Ok);
            updatePointOfSaleLock();
            return;
        }
        m_modified = true;
        m_touched.insert(dish.variant);
        rebuildMenuTree();
        // The next dish goes where this one was: its variant is selected.
        m_menuTree->select(m_menuTreeModel->find({MenuTreeModel::Kind::Variant, dish.variant, 0}));
        updatePointOfSaleLock();
    });
}

// The window is a child of its subwindow by the time it is shown, which is what watchFocus()
// needs; in the constructor the parent may still be another widget.
void MenuWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchFocus();
}

// Brings the focus back to the control the user last used when the subwindow becomes active again.
// m_focusKept follows the focus inside this window, and m_focusAtStateChange holds its value from
// before a change of window state. The event filter takes that copy and the handler of
// windowStateChanged puts it back.
void MenuWindow::watchFocus()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The window can be shown many times, but the filter and the connections are set up once.
    // Without a subwindow as parent nothing is marked, so a later showing tries again.
    if (m_watchingFocus || !sub)
        return;
    m_watchingFocus = true;
    sub->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The new focus is null when the application loses it, and may lie in another window; in
        // both cases the last control of this window is kept.
        if (now && isAncestorOf(now))
            m_focusKept = now;
    });
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // A change of state (maximised, restored) moved the focus on its own: the user's control is kept.
        if (m_focusAtStateChange) {
            m_focusKept = *m_focusAtStateChange;
            m_focusAtStateChange.reset();
        }
        // Just the step from inactive to active goes on; maximising a window that is already
        // active ends here.
        if (before.testFlag(Qt::WindowActive) || !now.testFlag(Qt::WindowActive))
            return;
        // After the area has given the focus where it would, on the next turn of the event loop.
        QTimer::singleShot(0, this, [this] {
            // The state is checked again because it may have changed before the timer ran: another
            // subwindow may be active, or the control may be hidden or disabled.
            auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
            if (m_focusKept && sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub &&
                m_focusKept->isVisible() && m_focusKept->isEnabled())
                m_focusKept->setFocus(Qt::OtherFocusReason);
        });
    });
}

// A filter sees the state change before the subwindow handles it, so the focus can be copied
// before it moves. A copy not yet used is not overwritten, or a second change could replace the
// user's control by one the first change had focused.
bool MenuWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowStateChange && !m_focusAtStateChange)
        m_focusAtStateChange = m_focusKept;
    if ((watched == m_outputBox || watched == m_output) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // While the list is open, Enter belongs to it and chooses an entry; it adds the dish when
        // the list is closed. The event then ends here, so the combo box does not handle the key
        // as well.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_outputBox->view()->isVisible()) {
            addFromOutputField();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Starting from Refused sends the focus back to the recipe tree even when addDish() does not
// finish. Gaining the focus also clears the search text there, so the next search starts empty.
void MenuWindow::addFromOutputField()
{
    Adding adding = Adding::Refused;
    guard([&] { adding = addDish(); });
    // After a wrong output the field keeps the focus for the correction.
    if (adding != Adding::BadOutput)
        m_recipeTree->setFocus(Qt::OtherFocusReason);
}

// --- Stored menus ---

bool MenuWindow::untouched(int variant) const
{
    // An empty variant has nothing to compare, so it counts as untouched unless a dish was added
    // to it or removed from it since the last store, load or clearing. A variant with dishes must
    // match the stored date, the point of sale and its own print; with another date chosen the
    // same dishes count as changed.
    if (m_ctx.menu.variant(variant).dishes.isEmpty())
        return !m_touched.contains(variant);
    const auto print = m_stored.prints.constFind(variant);
    return m_stored.dateText == menuDateText(menuDate()) && m_stored.pointOfSale == m_pointOfSale->currentIndex() &&
           print != m_stored.prints.constEnd() && *print == variantPrint(m_ctx.menu, variant);
}

// Prints hold for one date and one point of sale, so a change of either drops them all, as does
// anew. Otherwise they are merged: with variants 1 and 2 remembered and just 2 stored again, the
// print of 1 stays and that of 2 is replaced.
void MenuWindow::rememberStored(const QString &dateText, const QList<int> &variants, bool anew)
{
    if (anew || m_stored.dateText != dateText || m_stored.pointOfSale != m_pointOfSale->currentIndex())
        m_stored = {dateText, m_pointOfSale->currentIndex(), {}};
    for (int v : variants)
        m_stored.prints.insert(v, variantPrint(m_ctx.menu, v));
}

void MenuWindow::storeMenu()
{
    guard([this] {
        // Compared below with the variants stored plus those left untouched. With three filled
        // variants, two stored and one unchanged make three and the menu is no longer modified; if
        // one of them is not stored, the sum is two and the mark stays.
        int withDishes = 0;
        for (const model::MenuVariant &v : m_ctx.menu.variants())
            if (!v.dishes.isEmpty())
                ++withDishes;
        StoreRequest request;
        // The storing code gets these as callbacks, so the point of sale is looked up and the
        // question about replacing is put when it calls for them. An answer other than Yes means
        // no.
        request.pointOfSale = [this] { return chosenPointOfSale(); };
        request.askReplace = [this](const ReplaceQuestion &q) {
            return m_ctx.dialogs.message(q.text, q.title, platform::Icon::Question, platform::Buttons::YesNo) ==
                   platform::Button::Yes;
        };
        request.untouched = [this](int v) { return untouched(v); };
        const QString dateText = menuDateText(menuDate());
        const StoredMenu stored = menu::storeMenu(m_ctx, menuDate(), request);
        // Just the variants written are remembered, so a variant that was not stored still counts
        // as changed next time.
        rememberStored(dateText, stored.written, false);
        // The user has been told about the empty variants; the next store names them only when touched again.
        m_touched.clear();
        startup::showProblems(m_ctx.dialogs, stored.problems);
        const QString date = menuDate().toString(QStringLiteral("dd.MM.yyyy"));
        // The second message, that nothing has changed, appears when nothing was stored, some
        // variant was untouched and no problem came up beyond the one entry expected when there
        // are empty variants.
        if (stored.stored > 0)
            m_ctx.showStatus(
                QStringLiteral("Меню на %1 сохранено: %2").arg(date, platform::dishCountText(stored.dishes)),
                QString());
        else if (stored.untouched > 0 && stored.problems.size() == (stored.empty.isEmpty() ? 0 : 1))
            m_ctx.showStatus(QStringLiteral("Меню на %1 уже сохранено, изменений нет").arg(date), QString());
        // Stored whole, the menu has nothing left to lose.
        if (stored.stored + stored.untouched == withDishes)
            m_modified = false;
        // A date just stored can be loaded again without reopening the window.
        fillStoredDates();
    });
    updatePointOfSaleLock();
}

// With no stored dates the list is left as it is. Otherwise it is filled anew, and the text in the
// field is carried over, whether it is in the list or not.
void MenuWindow::fillStoredDates()
{
    const QStringList dates = menu::storedMenuDates(m_ctx);
    if (dates.isEmpty())
        return;
    // The text has to be read before clear(), which empties the field too.
    const QString chosen = m_storedDates->currentText();
    m_storedDates->clear();
    m_storedDates->addItems(dates);
    // No date is chosen until the user chooses one.
    m_storedDates->setCurrentIndex(chosen.isEmpty() ? -1 : m_storedDates->findText(chosen));
    if (m_storedDates->currentIndex() < 0)
        m_storedDates->setEditText(chosen);
}

void MenuWindow::loadChosenMenu()
{
    guard([this] {
        const QString text = m_storedDates->currentText().trimmed();
        // Text that is empty or not among the stored dates is ignored without a message.
        if (text.isEmpty() || m_storedDates->findText(text) < 0)
            return;
        const qint32 pointOfSale = chosenPointOfSale();
        LoadedMenu loaded;
        {
            // The busy cursor lasts for this block alone, so it is gone before the problems are
            // shown and the user has to answer a dialog.
            platform::BusyCursor busy;
            loaded = loadStoredMenu(m_ctx, text, pointOfSale, m_storedMenuNames, m_ctx.menuVariants);
        }
        startup::showProblems(m_ctx.dialogs, loaded.problems);
        // Without a date nothing was loaded for showing, and the tree and the change tracking are
        // left alone.
        if (loaded.date)
            showLoaded(*loaded.date);
        updatePointOfSaleLock();
    });
}

// Takes the loaded menu as the stored state, then rebuilds the tree and opens what has dishes. It
// expects the model to hold the loaded menu already.
void MenuWindow::showLoaded(const QDate &date)
{
    m_modified = false;
    m_touched.clear();
    QList<int> all;
    for (int v = 1; v <= m_ctx.menu.variantCount(); ++v)
        all.append(v);
    // The prints are taken anew for each variant, so those of the menu shown before cannot make a
    // loaded variant look changed. The date passed here agrees with menuDate() once the date field
    // is set further down.
    rememberStored(menuDateText(date), all, true);
    rebuildMenuTree();
    // The loaded variants are open down to their dishes, so what was loaded shows at once.
    QStringList loaded;
    for (int v = 0; v < m_menuTreeModel->rowCount(); ++v) {
        const QModelIndex variant = m_menuTreeModel->index(v, 0);
        if (m_menuTreeModel->rowCount(variant) == 0)
            continue;
        // These openings are recorded like the user's own, so the loaded variants stay open when
        // the next dish is added.
        m_menuTree->expand(variant);
        for (int g = 0; g < m_menuTreeModel->rowCount(variant); ++g)
            m_menuTree->expand(m_menuTreeModel->index(g, 0, variant));
        // Rows count from 0 and variants from 1, so row 0 shows the name and the number of dishes
        // of variant 1.
        loaded << m_ctx.menu.variantName(v + 1) + QStringLiteral(" — ") +
                      platform::dishCountText(m_ctx.menu.variant(v + 1).dishes.size());
    }
    if (m_menuTreeModel->rowCount() > 0)
        m_menuTree->select(m_menuTreeModel->index(0, 0));
    m_date->setDate(date);
    m_ctx.showStatus(QStringLiteral("Меню на %1 загружено: %2")
                         .arg(date.toString(QStringLiteral("dd.MM.yyyy")), loaded.join(QStringLiteral(", "))),
                     QString());
}

} // namespace menu
