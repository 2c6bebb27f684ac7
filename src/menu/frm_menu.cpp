/*
 * Runs the menu window, with the recipes on the left, the menu being composed on the right, and
 * the actions that add, delete, save and load. The menu itself lives in m_ctx.menu. After changing
 * it, a handler calls Generate_Tree_Menu to rebuild the right-hand tree from the model and reopen
 * the nodes noted in m_expand, then settles whether the point of sale may still be changed,
 * usually through Button. m_modified tells whether the menu holds changes that have not been
 * stored. Work that may fail runs inside guard.
 */
#include "menu/frm_menu.h"

#include "lists/points_of_sale.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "menu/recipe_tree.h"
#include "menu/recipe_tree_model.h"
#include "menu/tree_view.h"
#include "model/menu_model.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/office_pdf.h"
#include "platform/twips.h"
#include "platform/xlsx/spreadsheet.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/child_window.h"
#include "startup/keys.h"
#include "startup/main_window.h"
#include "startup/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <cmath>
#include <iterator>

namespace menu {

// The order matters: buildControls creates the widgets and tree models that setting the date and
// Form_Load then use.
frmMenu::frmMenu(startup::AppContext &ctx, MenuCommands commands, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_commands(std::move(commands))
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(kMenuTitle);
    buildControls();
    // Form_Initialize: the menu date is today.
    dtpDate->setDate(m_ctx.today());
    Form_Load();
}

// Runs an action under startup::guarded with the program's dialogs. Handlers wrap their work in it
// because Qt does not support exceptions that travel out of a slot into its event code.
void frmMenu::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

// Creates the controls first, then lays them out, and connects the signals last, so that no
// handler runs while some controls do not exist yet.
void frmMenu::buildControls()
{
    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };

    lblDate = label(QStringLiteral("lblDate"), QStringLiteral("&Дата"));
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setToolTip(QStringLiteral("Дата на которую составляется (составлено) меню"));
    dtpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpDate->setCalendarPopup(true);
    // The buddy makes the label's Alt shortcut, the letter after the ampersand, move the focus to
    // the field; the other labels with a buddy work the same way.
    lblDate->setBuddy(dtpDate);

    lblReal = label(QStringLiteral("lblReal"), QStringLiteral("д&ля"));
    cboReal = new QComboBox(this);
    cboReal->setObjectName(QStringLiteral("cboReal"));
    cboReal->setEditable(false);
    cboReal->setToolTip(QStringLiteral("Для кого составляется меню"));
    // The width hint follows the minimum length set below, not the longest name, so a long
    // point-of-sale name does not widen the window.
    cboReal->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboReal->setMinimumContentsLength(12);
    lblReal->setBuddy(cboReal);

    cmdReadMenu = new QPushButton(QStringLiteral("Загру&зить меню"), this);
    cmdReadMenu->setObjectName(QStringLiteral("cmdReadMenu"));
    cmdReadMenu->setToolTip(QStringLiteral("Загрузить выбранное меню"));
    cmdReadMenu->setAutoDefault(false);

    cboMenu = new QComboBox(this);
    cboMenu->setObjectName(QStringLiteral("cboMenu"));
    cboMenu->setEditable(true);
    // Text typed here never becomes an entry of the list, so the list holds just what
    // Load_Menu_Dates put there, and cmdReadMenu_Click can use it to check what was typed.
    cboMenu->setInsertPolicy(QComboBox::NoInsert);
    cboMenu->setToolTip(QStringLiteral("список дат на которые сохранено меню"));
    cboMenu->setAccessibleName(QStringLiteral("список дат на которые сохранено меню"));
    cboMenu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboMenu->setMinimumContentsLength(10);

    lblBl = label(QStringLiteral("lblBl"), QStringLiteral("&Блюда"));
    m_recipes = new RecipeTreeModel(m_ctx, this);
    m_recipes->setImageProvider(&startup::MainWindow::image);
    trvBl = new TreeView(this);
    trvBl->setModel(m_recipes);
    trvBl->setObjectName(QStringLiteral("trvBl"));
    trvBl->setToolTip(QStringLiteral("Доступ к рецептурам системы"));
    lblBl->setBuddy(trvBl);

    cmdAdd = new QPushButton(QStringLiteral(">"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setToolTip(QStringLiteral("добавить рецептуру в меню"));
    cmdAdd->setAutoDefault(false);
    cmdDel = new QPushButton(QStringLiteral("<"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdDel->setToolTip(QStringLiteral("удалить рецептуру из меню"));
    cmdDel->setAutoDefault(false);
    // The width comes from the font, three capital letters plus 16 pixels, so both buttons stay
    // equally wide at other font sizes.
    for (QPushButton *b : {cmdAdd, cmdDel})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 16);

    lblMenu = label(QStringLiteral("lblMenu"), QStringLiteral("&Меню"));
    m_menuTree = new MenuTreeModel(m_ctx.menu, this);
    trvMenu = new TreeView(this);
    trvMenu->setModel(m_menuTree);
    trvMenu->setObjectName(QStringLiteral("trvMenu"));
    trvMenu->setToolTip(QStringLiteral("структура меню"));
    lblMenu->setBuddy(trvMenu);

    LblBuff = label(QStringLiteral("LblBuff"), QString());
    // The search text reads as plainly as any label, after "Поиск:", with a hint when nothing matches.
    LblBuff->setAccessibleName(QStringLiteral("Текст поиска"));
    lblSearch = label(QStringLiteral("lblSearch"), QStringLiteral("Поиск:"));
    lblSearchHint = label(QStringLiteral("lblSearchHint"), QString());
    lblSearchHint->setWordWrap(true);
    QFont bold = LblBuff->font();
    bold.setBold(true);
    LblBuff->setFont(bold);

    lblOut = label(QStringLiteral("lblOut"), QStringLiteral("Пересчет на в&ыход"));
    txtOut = new QLineEdit(this);
    txtOut->setObjectName(QStringLiteral("txtOut"));
    txtOut->setToolTip(
        QStringLiteral("на какой выход пересчитать рецептуру (если не заполняется, то выход не пересчитывается)"));
    lblOut->setBuddy(txtOut);

    // The search works on the tree and writes to the three labels, so all four must exist by now.
    m_search = std::make_unique<RecipeSearch>(trvBl, LblBuff, lblSearch, lblSearchHint);
    // Each call places its second widget right after its first, so the calls have to follow the
    // chain from the date to the menu tree.
    setTabOrder(dtpDate, cboReal);
    setTabOrder(cboReal, cmdReadMenu);
    setTabOrder(cmdReadMenu, cboMenu);
    setTabOrder(cboMenu, trvBl);
    setTabOrder(trvBl, txtOut);
    setTabOrder(txtOut, cmdAdd);
    setTabOrder(cmdAdd, cmdDel);
    setTabOrder(cmdDel, trvMenu);
    Form_Resize();
    startup::keepPlacement(this, startup::PlacementKind::GeometryAndState);

    connect(cmdReadMenu, &QPushButton::clicked, this, [this] { cmdReadMenu_Click(); });

    // setModel gives the view its selection model, so this connection has to come after it; a
    // later setModel would leave it attached to the old one.
    connect(trvBl->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { guard([&] { recipeSelectionChanged(current); }); });
    // The result travels through a local variable because guard takes an action without a return
    // value. If the action fails, it is still false and the tree handles the key itself.
    trvBl->setKeyDownHook([this](QKeyEvent *e) {
        bool consumed = false;
        guard([&] { consumed = recipeKeyDown(e); });
        return consumed;
    });
    // Coming back to the tree starts a new search instead of continuing the old text.
    connect(trvBl, &TreeView::focusEntered, this, [this] { m_search->clear(); });

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(txtOut, &QLineEdit::returnPressed, this, [this] { txtOutEnter(); });

    // Both signals share one handler, which keeps m_expand in step with what the user opens and
    // closes.
    connect(trvMenu, &QTreeView::expanded, this, [this](const QModelIndex &index) { menuExpandChanged(index, true); });
    connect(trvMenu, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { menuExpandChanged(index, false); });
    connect(trvMenu, &TreeView::rightButtonUp, this, [this](QPoint pos) { openPopup(pos); });
    connect(trvMenu, &TreeView::keyUp, this, [this](int key) { menuKey(key); });
    connect(trvMenu, &QTreeView::doubleClicked, this, [this](const QModelIndex &) { CorPrice(); });
}

// Brings the window to its starting state. The steps are guarded one by one rather than together,
// so trouble with, say, the stored dates does not take the later steps with it.
void frmMenu::Form_Load()
{
    // Step 1, the placement, is the main window's: it restores it when it shows this window as a child.
    m_generating = false;
    cboMenu->clear();
    m_ctx.menu.reset(m_ctx.menuVariants);
    // A single empty name is the starting state of this list; Clear_Menu sets the same, and
    // loadStoredMenu is given the list to work with.
    m_storedMenuNames = QStringList{QString()};
    guard([this] { Load_Menu_Menu(); });
    guard([this] { Load_Menu_Dates(); });
    guard([this] { ShowSel(cboReal); });
    guard([this] { Prepare_Tree_Bl(); });
    guard([this] { Clear_Menu(false); });
    guard([this] { Prepare_Tree_Menu(); });
    // Comes last, so that nothing noted while the trees were being filled passes for the user's
    // choice.
    m_expand.clear();
}

QDate frmMenu::menuDate() const
{
    return dtpDate->date();
}

void frmMenu::setMenuDate(const QDate &date)
{
    dtpDate->setDate(date);
}

// --- Layout ---

void frmMenu::Form_Resize()
{
    // The date, the point of sale and the stored menus in one row; the two trees share the room below
    // with ">" and "<" between them; the search text and the output field under the recipe tree.
    auto *top = new QHBoxLayout;
    top->addWidget(lblDate);
    top->addWidget(dtpDate);
    top->addSpacing(8);
    top->addWidget(lblReal);
    top->addWidget(cboReal, 2);
    top->addSpacing(8);
    top->addWidget(cmdReadMenu);
    top->addWidget(cboMenu, 1);

    auto *buttons = new QVBoxLayout;
    // Moves the buttons down from the top edge of the trees. A twip is 1/1440 inch, so 300 of them
    // make 20 pixels at 96 dpi.
    buttons->addSpacing(platform::twipsToPixelsY(300, this));
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDel);
    buttons->addStretch(1);

    auto *out = new QHBoxLayout;
    out->addWidget(lblOut);
    out->addWidget(txtOut, 1);

    // Column 0 holds the recipes, column 1 the buttons and column 2 the menu; the search row spans
    // all three.
    auto *grid = new QGridLayout;
    grid->addWidget(lblBl, 0, 0);
    grid->addWidget(lblMenu, 0, 2);
    grid->addWidget(trvBl, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(trvMenu, 1, 2);
    auto *search = new QHBoxLayout;
    search->addWidget(lblSearch);
    search->addWidget(LblBuff);
    search->addWidget(lblSearchHint, 1);
    // The row keeps its height while empty, so the trees do not jump when typing starts.
    LblBuff->setMinimumHeight(LblBuff->fontMetrics().height());
    grid->addLayout(search, 2, 0, 1, 3);
    grid->addLayout(out, 3, 0);
    // Only the two tree columns stretch, and equally, so extra width is shared between them while
    // the buttons keep theirs. Row 1 alone takes the extra height.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    // Creating the layout with this window as parent installs it. Qt refuses a second layout on
    // the same widget, so this method must run once, when all the controls exist.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);
}

QSize frmMenu::sizeHint() const
{
    // Room for the top row and two trees that show a dish name with its price whole.
    const QSize least = layout() ? layout()->minimumSize() : QSize();
    return least.expandedTo(QSize(fontMetrics().averageCharWidth() * 140, fontMetrics().height() * 34));
}

// Fills the box with the names of the points of sale. Their order must match the table's rows,
// because the handlers turn the chosen index plus one into a table position.
void frmMenu::ShowSel(QComboBox *conTo)
{
    lists::PointsOfSale points(m_ctx);
    // Read before the box is cleared, so a failed read leaves the old entries in place.
    const QStringList names = points.names();
    conTo->clear();
    if (names.isEmpty()) {
        // The box is already empty here and stays so, with no current entry, until it is filled
        // again.
        m_ctx.dialogs.message(QStringLiteral("Нет точек реализации") + QLatin1Char('\n') +
                                  QStringLiteral("Перед работой необходимо их добавить"),
                              QStringLiteral("Точки реализации"), platform::Icon::Critical, platform::Buttons::Ok);
        return;
    }
    conTo->addItems(names);
    conTo->setCurrentIndex(0);
}

// --- Recipe tree ---

void frmMenu::Prepare_Tree_Bl()
{
    m_recipes->reload();
    const QModelIndex root = m_recipes->rootIndex();
    // An empty recipe tree is left without a selection, and cmdAdd_Click then asks for a recipe.
    if (m_recipes->rowCount(root) > 0) {
        trvBl->select(root);
        trvBl->expand(root);
    }
}

void frmMenu::recipeSelectionChanged(const QModelIndex &index)
{
    // A base's dishes, or a dish's products, are read when it is first selected.
    m_recipes->load(index);
}

// Returns true when the key is used up here. Enter goes to the output field, where a second Enter
// adds the dish and brings the focus back, so dishes can be added without the mouse; other keys go
// to the search.
bool frmMenu::recipeKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        txtOut->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return m_search->keyDown(event);
}

// --- Menu tree ---

void frmMenu::Prepare_Tree_Menu()
{
    // The variants must be in the model before its first row can be selected.
    m_menuTree->showVariants();
    if (m_menuTree->rowCount() > 0)
        trvMenu->select(m_menuTree->index(0, 0));
    m_menuTree->setImageProvider(&startup::MainWindow::image);
}

// Rebuilds the menu tree from the model. A rebuild loses the open and closed nodes of the view, so
// they are put back from m_expand afterwards.
void frmMenu::Generate_Tree_Menu()
{
    {
        // While the flag is up, menuExpandChanged ignores signals caused by the rebuild, which
        // would otherwise overwrite what the user chose. The scope guard lowers it even if rebuild
        // throws.
        m_generating = true;
        const auto generated = qScopeGuard([this] { m_generating = false; });
        m_menuTree->rebuild();
    }
    // The nodes the user left open are open again; every other node with children is closed.
    for (int v = 0; v < m_menuTree->rowCount(); ++v) {
        const QModelIndex variant = m_menuTree->index(v, 0);
        // The flag is down again here, but a signal from setExpanded only writes back the state
        // just read. Nodes without children are skipped and their noted state is left alone.
        if (m_menuTree->rowCount(variant) > 0)
            trvMenu->setExpanded(variant, m_expand.isExpanded(MenuTreeModel::place(variant)));
        for (int g = 0; g < m_menuTree->rowCount(variant); ++g) {
            const QModelIndex group = m_menuTree->index(g, 0, variant);
            if (m_menuTree->rowCount(group) > 0)
                trvMenu->setExpanded(group, m_expand.isExpanded(MenuTreeModel::place(group)));
        }
    }
}

void frmMenu::menuExpandChanged(const QModelIndex &index, bool expanded)
{
    // Places are noted instead of indexes, since an index does not survive a rebuild.
    if (!m_generating && index.isValid())
        m_expand.record(MenuTreeModel::place(index), expanded);
}

MenuTreeModel::Place frmMenu::selectedPlace() const
{
    return MenuTreeModel::place(trvMenu->selectedIndex());
}

// Lets the point of sale be changed while the first variant is missing or has no rows. Prices are
// taken for one point of sale, so a filled menu must keep the one it was priced for.
void frmMenu::Button()
{
    const QModelIndex first = m_menuTree->index(0, 0);
    cboReal->setEnabled(!first.isValid() || m_menuTree->rowCount(first) == 0);
}

// Empties the menu back to its bare variants. With ask set, anything but Yes leaves everything as
// it was; without it, the question is skipped.
void frmMenu::Clear_Menu(bool ask)
{
    if (ask && m_ctx.dialogs.message(QStringLiteral("Активное меню удалится,") + QLatin1Char('\n') +
                                         QStringLiteral("продолжить?"),
                                     QStringLiteral("Разработка меню"), platform::Icon::Information,
                                     platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    m_ctx.menu.reset(m_ctx.menuVariants);
    m_storedMenuNames = QStringList{QString()};
    m_modified = false;
    // Must follow the reset, because the tree is built from the model; Button in turn counts the
    // rows of the rebuilt tree.
    Generate_Tree_Menu();
    if (m_menuTree->rowCount() > 0)
        trvMenu->select(m_menuTree->index(0, 0));
    Button();
}

void frmMenu::cmdAdd_Click()
{
    guard([this] {
        // The selection in the menu tree names the variant that receives the dish, so without one
        // there is nowhere to add it.
        const QModelIndex target = trvMenu->selectedIndex();
        if (!target.isValid()) {
            m_ctx.dialogs.message(QStringLiteral("Необходимо выделить область вставки"), kMenuTitle,
                                  platform::Icon::Information, platform::Buttons::Ok);
            Button();
            return;
        }
        QModelIndex dish = trvBl->selectedIndex();
        // A selected product stands for the dish it belongs to; the selection moves up so that the
        // user sees which dish is taken.
        if (dish.isValid() && RecipeTreeModel::kind(dish) == RecipeNode::Product) {
            dish = dish.parent();
            trvBl->select(dish);
        }
        if (!dish.isValid() || RecipeTreeModel::kind(dish) != RecipeNode::Dish) {
            m_ctx.dialogs.message(QStringLiteral("Добавлять можно только отдельные рецептуры"), platform::kAppTitle,
                                  platform::Icon::None, platform::Buttons::Ok);
            Button();
            return;
        }
        // The variant under which the user clicked, whichever level.
        const int variant = MenuTreeModel::place(target).variant;
        const QString name = dish.data(RecipeTreeModel::NameRole).toString();
        const QString shownOutput = dish.data(RecipeTreeModel::OutputRole).toString();
        // A base name that leads to no table ends the action before the menu is touched.
        const std::optional<QString> table =
            baseTableByName(m_ctx, dish.data(RecipeTreeModel::BaseNameRole).toString());
        if (!table)
            return;

        // 0 asks for the dish's own output, so an empty field and a typed 0 mean the same.
        double newOut = 0;
        const QString outText = txtOut->text().trimmed();
        if (!outText.isEmpty()) {
            const platform::UserNumber v = platform::parseUserNumber(outText);
            // The message depends on what went wrong: -5 is a valid number and is refused for
            // being below zero, a number out of range is called too large, and "abc" is called no
            // number.
            if (!v.ok() || v.value < 0) {
                const QString fault = v.error == platform::UserNumberError::TooLarge ? QStringLiteral("слишком велик")
                                      : v.ok() ? QStringLiteral("не может быть меньше нуля")
                                               : QStringLiteral("не является числом");
                m_ctx.dialogs.message(QStringLiteral("Выход \"") + outText + QStringLiteral("\" ") + fault +
                                          QLatin1Char('\n') +
                                          QStringLiteral("Введите выход числом, например 200 или 150,5"),
                                      kMenuTitle, platform::Icon::Critical, platform::Buttons::Ok);
                return;
            }
            newOut = v.value;
        }
        // The box counts from 0 and the table from 1, so the first entry gives position 1; a box
        // without a choice gives 0, which is no row.
        const qint32 pointOfSale = ShowKodReal(m_ctx, cboReal->currentIndex() + 1);

        // Stays 0 when the dish is refused or the inner action fails. That action has its own
        // guard, so the tree and the list are brought up to date either way.
        int added = 0;
        guard([&] { added = Add_Bludo_To_Menu(m_ctx, name, *table, newOut, variant, pointOfSale, shownOutput); });

        Generate_Tree_Menu();
        // Opening the parents also reaches menuExpandChanged with the flag down, so these nodes
        // stay open after later rebuilds.
        if (const QModelIndex newest = m_menuTree->newestDish(); newest.isValid()) {
            // The user sees what was added: its variant and its group open, the dish selected.
            for (QModelIndex n = newest.parent(); n.isValid(); n = n.parent())
                trvMenu->expand(n);
            trvMenu->select(newest);
            trvMenu->scrollTo(newest);
        }
        // A dish priced for this point of sale locks the list; a refused one changes nothing.
        if (added > 0) {
            m_modified = true;
            // Set directly instead of through Button, which looks at the first variant only, while
            // the dish may have gone into another.
            cboReal->setEnabled(false);
        } else {
            Button();
        }
    });
}

void frmMenu::cmdDel_Click()
{
    guard([this] {
        const MenuTreeModel::Place dish = selectedPlace();
        // A variant or a group may be selected too, so the kind is checked before the place is
        // used as a dish.
        if (!trvMenu->selectedIndex().isValid() || dish.kind != MenuTreeModel::Kind::Dish) {
            m_ctx.dialogs.message(QStringLiteral("Удалить можно только блюдо"), kMenuTitle, platform::Icon::Critical,
                                  platform::Buttons::Ok);
            Button();
            return;
        }
        // False means that the model did not remove the dish, so neither the tree nor m_modified
        // changes.
        if (!m_ctx.menu.removeDish(dish.variant, dish.number)) {
            m_ctx.dialogs.message(QStringLiteral("Не удалось идентифицировать рецептуру"), kMenuTitle,
                                  platform::Icon::Critical, platform::Buttons::Ok);
            Button();
            return;
        }
        // The model has changed by now; the tree is rebuilt before Button, which may unlock the
        // point of sale if the first variant is now empty.
        m_modified = true;
        Generate_Tree_Menu();
        Button();
    });
}

// Enter in the output field adds the dish and returns to the recipes even if it was refused; the
// returning focus also clears the search text.
void frmMenu::txtOutEnter()
{
    cmdAdd_Click();
    trvBl->setFocus(Qt::OtherFocusReason);
}

// --- Stored menus ---

void frmMenu::Save_Menu()
{
    guard([this] {
        // Counts the variants worth storing, to compare with the number stored. If two have dishes
        // and one is stored, m_modified stays set; a menu without dishes gives 0 on both sides and
        // clears it.
        int withDishes = 0;
        for (const model::MenuVariant &v : m_ctx.menu.variants())
            if (!v.dishes.isEmpty())
                ++withDishes;
        int dishes = 0;
        // The point of sale is passed as a function, so it is looked up only if and when the
        // saving asks for it.
        const int stored = menu::Save_Menu(
            m_ctx, menuDate(), [this] { return ShowKodReal(m_ctx, cboReal->currentIndex() + 1); }, &dishes);
        if (stored > 0) {
            m_ctx.showStatus(QStringLiteral("Меню на %1 сохранено: %2 блюд")
                                 .arg(menuDate().toString(QStringLiteral("dd.MM.yyyy")))
                                 .arg(dishes),
                             QString());
        }
        // Stored whole, the menu has nothing left to lose.
        if (stored == withDishes)
            m_modified = false;
        // A date just stored can be loaded again without reopening the window.
        Load_Menu_Dates();
    });
    // Stands outside the guarded action, so it does not depend on how far the saving got.
    Button();
}

void frmMenu::Load_Menu_Dates()
{
    // An empty answer leaves the entries already in the box untouched.
    const QStringList dates = menu::Load_Menu_Dates(m_ctx);
    if (dates.isEmpty())
        return;
    // Taken before clear, which would lose the date the user had chosen or typed.
    const QString chosen = cboMenu->currentText();
    cboMenu->clear();
    // Adding entries to an empty box makes Qt select the first one, which is why the index is set
    // explicitly afterwards.
    cboMenu->addItems(dates);
    // No date is chosen until the user chooses one.
    cboMenu->setCurrentIndex(chosen.isEmpty() ? -1 : cboMenu->findText(chosen));
    // Text that matches no stored date is put back as typed, and an empty text keeps the field
    // empty.
    if (cboMenu->currentIndex() < 0)
        cboMenu->setEditText(chosen);
}

void frmMenu::cmdReadMenu_Click()
{
    guard([this] {
        const QString text = cboMenu->currentText().trimmed();
        // Only a date from the list can be loaded; other text is ignored without a message.
        if (text.isEmpty() || cboMenu->findText(text) < 0)
            return;
        const qint32 pointOfSale = ShowKodReal(m_ctx, cboReal->currentIndex() + 1);
        std::optional<QDate> date;
        {
            // The braces limit the busy cursor to the loading itself; date is declared outside
            // them because it is needed afterwards.
            platform::BusyCursor busy;
            date = loadStoredMenu(m_ctx, text, pointOfSale, m_storedMenuNames);
        }
        // Without a date, the tree, m_modified and the date field are left as they are.
        if (date) {
            // The menu now equals what is stored, so there is nothing unsaved.
            m_modified = false;
            Generate_Tree_Menu();
            // The variants of a loaded menu are open, so its dish bases show at once.
            for (int v = 0; v < m_menuTree->rowCount(); ++v)
                if (const QModelIndex variant = m_menuTree->index(v, 0); m_menuTree->rowCount(variant) > 0)
                    trvMenu->expand(variant);
            if (m_menuTree->rowCount() > 0)
                trvMenu->select(m_menuTree->index(0, 0));
            // The date field follows the loaded menu, so a later save goes to the same date unless
            // the user changes it.
            dtpDate->setDate(*date);
        }
        // Locks the point of sale if the loaded menu has filled the first variant.
        Button();
    });
}

} // namespace menu
