/*
 * Shows the bases of dishes and the dishes of the chosen base at the left, and one dish at the
 * right, where it can be edited, stored, copied or deleted. Choosing a base loads its dishes and
 * shows the first, and choosing a dish reads it into the editor and keeps a snapshot of what was
 * read. The editor counts as modified when its content differs from that snapshot, and choosing
 * another base or dish, or closing the window, first passes through maySwitch(), which offers to
 * store the changes. While the code itself moves a selection it sets m_switching, so that the
 * selection slots do not answer. Collections of recipes are read-only except for the texts and
 * losses of the technological card; own bases can be changed in full.
 */
#include "recipes/recipes_window.h"

#include "menu/recipe_tree.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_keys.h"
#include "platform/twips.h"
#include "recipes/line_delegates.h"
#include "recipes/own_bases.h"
#include "recipes/recipe_models.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/child_window.h"
#include "startup/settings_store.h"

#include <cmath>
#include <limits>

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

namespace recipes {

namespace {

inline const QString kCaption = QStringLiteral("Рецептуры");
// A twip is 1/1440 inch, so 15600 by 9000 is about 10.8 by 6.25 inches, or 1040 by 600 pixels at
// 96 dots per inch.
constexpr int kInitialWidth = 15600; // twips
constexpr int kInitialHeight = 9000;

QString quoted(const QString &text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// "1 блюдо", "3 блюда", "11 блюд".
QString dishesText(int n)
{
    // The last two digits are checked first, because 11 to 14 take "блюд" whatever their last
    // digit. So 21 gives "21 блюдо" and 22 gives "22 блюда", but 112 has last2 = 12 and stays "112
    // блюд".
    const int last2 = n % 100;
    const int last = n % 10;
    const char *word = "блюд";
    if (last2 < 11 || last2 > 14) {
        if (last == 1)
            word = "блюдо";
        else if (last >= 2 && last <= 4)
            word = "блюда";
    }
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

// A button that triggers the action and follows its state.
QPushButton *buttonFor(QAction *action, const QString &name, QWidget *parent)
{
    // The text and tooltip are copied once, so a later change of the action's text would not reach
    // the button.
    auto *button = new QPushButton(action->text(), parent);
    button->setObjectName(name);
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    // enabledChanged reports changes only, so the state the action has now must be copied by hand.
    button->setEnabled(action->isEnabled());
    return button;
}

// The letter after "&" in the text moves the focus to the buddy. These letters are different
// across the window's labels, tabs and the save button; a new label needs a free one, since Qt
// treats a shared letter as ambiguous and does not act on it directly.
QLabel *labelFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Tab moves on to the next field instead of typing a tab character, so the keyboard can leave the
// box.
QPlainTextEdit *textBox(const QString &name, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    return box;
}

// A loss as typed: empty is none (the settings' default), a text that is no number is NaN, which the store
// refuses with its message.
std::optional<double> typedLoss(const QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // NaN and not an empty value: an empty one would read as a cleared box and quietly give the
    // dish the settings' loss.
    const auto v = menu::massValue(text);
    return v ? *v : std::numeric_limits<double>::quiet_NaN();
}

// The way back from typedLoss(): no value gives an empty box, in which the placeholder shows
// through. A value that is not finite is also shown as empty.
QString lossText(const std::optional<double> &v)
{
    return v && std::isfinite(*v) ? platform::writeUserNumber(*v) : QString();
}

} // namespace

// The order matters. The actions come first, because buildLayout() makes buttons and popups from
// them; the connections come after it, because the widgets and their selection models exist only
// then. The bases are read last, when the slots are connected, so that choosing the first base
// fills the rest of the window by the same path as a click.
RecipesWindow::RecipesWindow(startup::AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_basesModel(new BasesModel(ctx, this)), m_dishesModel(new DishListModel(ctx, this)),
      m_linesModel(new DishLinesModel(this)), m_products(new ProductChoicesModel(ctx, this))
{
    setObjectName(QStringLiteral("frmRecipes"));
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    startup::keepPlacement(this, startup::PlacementKind::Geometry);

    m_newBase = makeAction(QStringLiteral("Новая база…"), QStringLiteral("actNewBase"), &RecipesWindow::newBase);
    m_newBase->setToolTip(QStringLiteral("Создать свою базу блюд"));
    m_renameBase =
        makeAction(QStringLiteral("Переименовать базу…"), QStringLiteral("actRenameBase"), &RecipesWindow::renameBase);
    m_renameBase->setToolTip(QStringLiteral("Дать своей базе другое название"));
    m_deleteBase =
        makeAction(QStringLiteral("Удалить базу"), QStringLiteral("actDeleteBase"), &RecipesWindow::deleteBase);
    m_deleteBase->setToolTip(QStringLiteral("Удалить свою базу со всеми её блюдами"));
    m_newDish = makeAction(QStringLiteral("Новое блюдо"), QStringLiteral("actNewDish"), &RecipesWindow::newDish,
                           QKeySequence(Qt::CTRL | Qt::Key_N));
    m_newDish->setToolTip(QStringLiteral("Добавить блюдо в свою базу (Ctrl+N)"));
    m_deleteDish =
        makeAction(QStringLiteral("Удалить блюдо"), QStringLiteral("actDeleteDish"), &RecipesWindow::deleteDish);
    m_deleteDish->setToolTip(QStringLiteral("Удалить блюдо из своей базы"));
    // Made by hand and not by makeAction(), because copying needs a target base, which a body
    // without arguments cannot take. The entries of m_copyMenu carry the targets and do the
    // guarded call.
    m_copyDish = new QAction(QStringLiteral("Копировать в свою базу"), this);
    m_copyDish->setObjectName(QStringLiteral("actCopyDish"));
    m_copyDish->setToolTip(QStringLiteral("Скопировать блюдо со всеми продуктами в свою базу, чтобы изменить его"));
    m_copyMenu = new QMenu(this);
    m_copyMenu->setObjectName(QStringLiteral("mnuCopyDish"));
    m_copyMenu->setTitle(m_copyDish->text());
    m_copyDish->setMenu(m_copyMenu);
    m_save = makeAction(QStringLiteral("&Сохранить"), QStringLiteral("actSaveDish"), &RecipesWindow::save,
                        QKeySequence(Qt::CTRL | Qt::Key_S));
    m_save->setToolTip(QStringLiteral("Сохранить блюдо (Ctrl+S)"));
    m_revert =
        makeAction(QStringLiteral("Отменить изменения"), QStringLiteral("actRevertDish"), &RecipesWindow::revert);
    m_revert->setToolTip(QStringLiteral("Прочитать блюдо из базы заново"));
    // The keys named in the tooltips of the line actions are not shortcuts of the actions:
    // eventFilter() handles them, so they work only while the grid of lines has the focus.
    m_addLine = makeAction(QStringLiteral("Добавить продукт"), QStringLiteral("actAddLine"), &RecipesWindow::addLine);
    m_addLine->setToolTip(QStringLiteral("Добавить строку после выбранной (Insert)"));
    m_deleteLine =
        makeAction(QStringLiteral("Удалить продукт"), QStringLiteral("actDeleteLine"), &RecipesWindow::deleteLine);
    m_deleteLine->setToolTip(QStringLiteral("Удалить выбранную строку (Delete)"));
    m_lineUp = makeAction(QStringLiteral("Выше"), QStringLiteral("actLineUp"), &RecipesWindow::lineUp);
    m_lineUp->setToolTip(QStringLiteral("Поставить строку выше (Ctrl+Вверх)"));
    m_lineDown = makeAction(QStringLiteral("Ниже"), QStringLiteral("actLineDown"), &RecipesWindow::lineDown);
    m_lineDown->setToolTip(QStringLiteral("Поставить строку ниже (Ctrl+Вниз)"));

    buildLayout();
    m_linesModel->setRefusalHandler([this](const QString &message) { refused(message); });

    // The slots take no arguments and read the current index themselves, which lets the code call
    // them directly as well.
    connect(m_bases->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RecipesWindow::baseChosen);
    connect(m_dishes->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RecipesWindow::dishChosen);
    connect(m_copyDish, &QAction::triggered, this, [this] {
        // One own base: straight there; several: the user picks one.
        const QList<QAction *> targets = m_copyMenu->actions();
        if (targets.size() == 1)
            targets.first()->trigger();
        else if (!targets.isEmpty())
            m_copyMenu->popup(m_copyButton->mapToGlobal(QPoint(0, m_copyButton->height())));
    });
    // Each edit compares the whole editor with the snapshot again, so typing a text back to what
    // was loaded turns saving off once more.
    for (QLineEdit *edit : {m_name, m_code, m_output})
        connect(edit, &QLineEdit::textChanged, this, &RecipesWindow::updateActions);
    for (QPlainTextEdit *edit : {m_technology, m_serving, m_storage, m_quality})
        connect(edit, &QPlainTextEdit::textChanged, this, &RecipesWindow::updateActions);
    for (QLineEdit *edit : {m_lossProtein, m_lossFat, m_lossCarbohydrates})
        connect(edit, &QLineEdit::textChanged, this, &RecipesWindow::updateActions);
    connect(m_linesModel, &DishLinesModel::linesEdited, this, &RecipesWindow::updateActions);
    // Moving and deleting depend on which line is current, so a mere change of row must refresh
    // the actions too.
    connect(m_lines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RecipesWindow::updateActions);

    // The editor is brought into its "no dish" state before anything is read, so the window is
    // consistent even when the bases cannot be loaded.
    clearEditor();
    startup::guarded(ctx.dialogs, [this] { reloadBases(QString()); });
    updateActions();
}

RecipesWindow::~RecipesWindow() = default;

// Makes an action whose body is a method of this window, run through guarded() so that a command's
// failure is handled in one place and the methods need no handling of their own. A key works only
// while the focus is in this window or its children, so the same key in another window is left
// alone; for that the action must also be added to the window.
QAction *RecipesWindow::makeAction(const QString &text, const QString &name, void (RecipesWindow::*body)(),
                                   const QKeySequence &key)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    // The body is copied into the outer lambda, which lives as long as the connection; the inner
    // one may refer to it, as it is finished before the call returns.
    connect(action, &QAction::triggered, this,
            [this, body] { startup::guarded(m_ctx.dialogs, [&] { (this->*body)(); }); });
    return action;
}

// Creates every widget and must run once, after the actions exist and before anything is connected
// to a selection model. The widgets are owned by their Qt parents, so nothing here is deleted by
// hand.
void RecipesWindow::buildLayout()
{
    // The bases and their dishes at the left.
    m_bases = new QTreeView(this);
    m_bases->setObjectName(QStringLiteral("lstBases"));
    m_bases->setAccessibleName(QStringLiteral("Базы блюд"));
    m_bases->setToolTip(QStringLiteral("Базы блюд: свои изменяются, сборники рецептур только читаются"));
    // The bases are one flat list, so the tree shows no branches and opens nothing.
    m_bases->setRootIsDecorated(false);
    m_bases->setItemsExpandable(false);
    m_bases->setUniformRowHeights(true);
    m_bases->setModel(m_basesModel);
    // A tree stretches its last column by default, and that would override the resize mode given
    // to the kind column below.
    m_bases->header()->setStretchLastSection(false);
    m_bases->header()->setSectionResizeMode(BasesModel::NameColumn, QHeaderView::Stretch);
    m_bases->header()->setSectionResizeMode(BasesModel::KindColumn, QHeaderView::ResizeToContents);
    m_bases->setContextMenuPolicy(Qt::CustomContextMenu);

    m_dishes = new QTableView(this);
    m_dishes->setObjectName(QStringLiteral("grdDishes"));
    m_dishes->setAccessibleName(QStringLiteral("Блюда базы"));
    m_dishes->setToolTip(QStringLiteral("Блюда выбранной базы"));
    m_dishes->setModel(m_dishesModel);
    m_dishes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dishes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dishes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next widget instead of walking through its cells; the tab order
    // set below relies on it.
    m_dishes->setTabKeyNavigation(false);
    m_dishes->verticalHeader()->hide();
    // Rows of one height: a base of 9 999 dishes is laid out without measuring each.
    m_dishes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_dishes->verticalHeader()->setDefaultSectionSize(m_dishes->fontMetrics().height() + 6);
    m_dishes->horizontalHeader()->setSectionResizeMode(DishListModel::NameColumn, QHeaderView::Stretch);
    m_dishes->horizontalHeader()->setSectionResizeMode(DishListModel::OutputColumn, QHeaderView::Interactive);
    m_dishes->horizontalHeader()->setSectionResizeMode(DishListModel::CodeColumn, QHeaderView::Interactive);
    m_dishes->setColumnWidth(DishListModel::OutputColumn, platform::twipsToPixelsX(1000, this));
    m_dishes->setColumnWidth(DishListModel::CodeColumn, platform::twipsToPixelsX(800, this));
    m_dishes->setContextMenuPolicy(Qt::CustomContextMenu);

    m_copyButton = new QToolButton(this);
    m_copyButton->setObjectName(QStringLiteral("cmdCopyDish"));
    m_copyButton->setDefaultAction(m_copyDish);
    // The main part of the button triggers m_copyDish, which picks the only target or opens the
    // menu; the arrow opens the menu directly.
    m_copyButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_copyButton->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(labelFor(QStringLiteral("&Базы блюд:"), m_bases, left));
    leftLayout->addWidget(m_bases, 2);
    auto *baseButtons = new QHBoxLayout;
    baseButtons->addWidget(buttonFor(m_newBase, QStringLiteral("cmdNewBase"), left));
    baseButtons->addWidget(buttonFor(m_renameBase, QStringLiteral("cmdRenameBase"), left));
    baseButtons->addWidget(buttonFor(m_deleteBase, QStringLiteral("cmdDeleteBase"), left));
    baseButtons->addStretch(1);
    leftLayout->addLayout(baseButtons);
    leftLayout->addWidget(labelFor(QStringLiteral("Б&люда:"), m_dishes, left));
    // With the stretch of 2 above and 5 here, the bases get two sevenths of the height to share
    // and the dishes five.
    leftLayout->addWidget(m_dishes, 5);
    auto *dishButtons = new QHBoxLayout;
    dishButtons->addWidget(buttonFor(m_newDish, QStringLiteral("cmdNewDish"), left));
    dishButtons->addWidget(buttonFor(m_deleteDish, QStringLiteral("cmdDeleteDish"), left));
    dishButtons->addWidget(m_copyButton);
    dishButtons->addStretch(1);
    leftLayout->addLayout(dishButtons);

    // The dish at the right.
    auto *right = new QWidget(this);
    m_name = new QLineEdit(right);
    m_name->setObjectName(QStringLiteral("txtDishName"));
    m_name->setToolTip(QStringLiteral("Название блюда, одно в своей базе"));
    m_code = new QLineEdit(right);
    m_code->setObjectName(QStringLiteral("txtDishCode"));
    m_code->setToolTip(QStringLiteral("Номер блюда в сборнике рецептур"));
    m_output = new QLineEdit(right);
    m_output->setObjectName(QStringLiteral("txtDishOut"));
    m_output->setToolTip(QStringLiteral("Выход одной порции: число или числа через «/», например 150/50"));
    m_state = new QLabel(right);
    m_state->setObjectName(QStringLiteral("lblDishState"));

    auto *fields = new QFormLayout;
    fields->addRow(labelFor(QStringLiteral("&Название:"), m_name, right), m_name);
    auto *codeAndOut = new QHBoxLayout;
    codeAndOut->addWidget(m_code, 1);
    codeAndOut->addWidget(labelFor(QStringLiteral("&Выход:"), m_output, right));
    codeAndOut->addWidget(m_output, 1);
    fields->addRow(labelFor(QStringLiteral("&Код блюда:"), m_code, right), codeAndOut);

    m_lines = new QTableView(right);
    m_lines->setObjectName(QStringLiteral("grdLines"));
    m_lines->setAccessibleName(QStringLiteral("Продукты блюда"));
    m_lines->setToolTip(QStringLiteral("Продукты блюда в порядке рецептуры, массы брутто и нетто на выход блюда"));
    m_lines->setModel(m_linesModel);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any typed key opens an editor, but only in cells the model allows to be edited. The event
    // filter sees the keys before the grid, so Insert and Delete act on the line and do not start
    // an edit.
    m_lines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_lines->setTabKeyNavigation(false);
    m_lines->verticalHeader()->hide();
    m_lines->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_lines->verticalHeader()->setDefaultSectionSize(m_lines->fontMetrics().height() + 8);
    m_lines->horizontalHeader()->setSectionResizeMode(DishLinesModel::ProductColumn, QHeaderView::Stretch);
    m_lines->setColumnWidth(DishLinesModel::NumberColumn, platform::twipsToPixelsX(500, this));
    m_lines->setColumnWidth(DishLinesModel::CodeColumn, platform::twipsToPixelsX(800, this));
    m_lines->setColumnWidth(DishLinesModel::GrossColumn, platform::twipsToPixelsX(1100, this));
    m_lines->setColumnWidth(DishLinesModel::NetColumn, platform::twipsToPixelsX(1100, this));
    // A view does not own its delegates, so they get the grid as parent and are deleted with it.
    m_lines->setItemDelegateForColumn(DishLinesModel::GrossColumn, new MassDelegate(m_lines));
    m_lines->setItemDelegateForColumn(DishLinesModel::NetColumn, new MassDelegate(m_lines));
    m_lines->setItemDelegateForColumn(
        DishLinesModel::ProductColumn,
        new ProductDelegate(
            m_products, m_linesModel, [this](const QString &message) { refused(message); }, m_lines));
    m_lines->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *recipe = new QWidget(right);
    auto *recipeLayout = new QVBoxLayout(recipe);
    recipeLayout->addWidget(m_lines, 1);
    auto *lineButtons = new QHBoxLayout;
    lineButtons->addWidget(buttonFor(m_addLine, QStringLiteral("cmdAddLine"), recipe));
    lineButtons->addWidget(buttonFor(m_deleteLine, QStringLiteral("cmdDeleteLine"), recipe));
    lineButtons->addWidget(buttonFor(m_lineUp, QStringLiteral("cmdLineUp"), recipe));
    lineButtons->addWidget(buttonFor(m_lineDown, QStringLiteral("cmdLineDown"), recipe));
    lineButtons->addStretch(1);
    recipeLayout->addLayout(lineButtons);

    auto *card = new QWidget(right);
    m_technology = textBox(QStringLiteral("txtTechnology"), card);
    m_serving = textBox(QStringLiteral("txtServing"), card);
    m_storage = textBox(QStringLiteral("txtStorage"), card);
    m_quality = textBox(QStringLiteral("txtQuality"), card);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(labelFor(QStringLiteral("Технология &приготовления:"), m_technology, card));
    cardLayout->addWidget(m_technology, 3);
    cardLayout->addWidget(labelFor(QStringLiteral("&Оформление и подача:"), m_serving, card));
    cardLayout->addWidget(m_serving, 1);
    cardLayout->addWidget(labelFor(QStringLiteral("&Условия и сроки хранения:"), m_storage, card));
    cardLayout->addWidget(m_storage, 1);
    cardLayout->addWidget(labelFor(QStringLiteral("Вне&шний вид, цвет, вкус, запах:"), m_quality, card));
    cardLayout->addWidget(m_quality, 1);
    // The dish's own losses on cooking; an empty box takes the settings' value, shown in it greyed.
    auto *losses = new QHBoxLayout;
    losses->addWidget(new QLabel(QStringLiteral("Потери при тепловой обработке, %:"), card));
    // Makes one loss box with its label and adds both to the row. The settings' value is only a
    // placeholder: the box's text stays empty, so typedLoss() still reports "none" for it. The
    // text is read from the settings once, as the box is built.
    const auto lossBox = [&](const char *name, const QString &label, const platform::settings::Key &key) {
        auto *edit = new QLineEdit(card);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(m_ctx.settings.text(key));
        edit->setToolTip(QStringLiteral("Пусто: значение из настроек"));
        losses->addWidget(labelFor(label, edit, card));
        losses->addWidget(edit);
        return edit;
    };
    m_lossProtein = lossBox("txtLossProtein", QStringLiteral("б&елки"), platform::settings::TTKk_LossProtein);
    m_lossFat = lossBox("txtLossFat", QStringLiteral("&жиры"), platform::settings::TTKk_LossFat);
    m_lossCarbohydrates =
        lossBox("txtLossCarbohydrates", QStringLiteral("у&глеводы"), platform::settings::TTKk_LossCarbohydrates);
    losses->addStretch(1);
    cardLayout->addLayout(losses);

    m_tabs = new QTabWidget(right);
    m_tabs->setObjectName(QStringLiteral("tabDish"));
    m_tabs->addTab(recipe, QStringLiteral("&Рецептура"));
    m_tabs->addTab(card, QStringLiteral("&Технологическая карта"));

    m_state->setWordWrap(true);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(buttonFor(m_save, QStringLiteral("cmdSaveDish"), right));
    bottom->addWidget(buttonFor(m_revert, QStringLiteral("cmdRevertDish"), right));

    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(fields);
    rightLayout->addWidget(m_tabs, 1);
    rightLayout->addWidget(m_state);
    rightLayout->addLayout(bottom);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splRecipes"));
    // Neither side can be dragged down to nothing, so the list and the editor both stay in reach.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    const int margin = platform::twipsToPixelsX(120, this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(splitter);

    // Each call places the second widget right after the first, so the calls form a chain and must
    // stay in this order.
    setTabOrder(m_bases, m_dishes);
    setTabOrder(m_dishes, m_name);
    setTabOrder(m_name, m_code);
    setTabOrder(m_code, m_output);
    setTabOrder(m_output, m_tabs);
    setTabOrder(m_tabs, m_lines);

    // Popups: the window's own actions, as the buttons have them.
    const auto popup = [this](QAbstractItemView *view, QList<QAction *> actions) {
        connect(view, &QWidget::customContextMenuRequested, this, [this, view, actions](const QPoint &at) {
            QMenu menu(this);
            menu.setObjectName(QStringLiteral("mnuRecipesPopup"));
            for (QAction *a : actions) {
                if (a)
                    menu.addAction(a);
                else
                    menu.addSeparator();
            }
            // A scrolling view reports the point in its viewport's coordinates, so the viewport
            // must map it, or the popup would be off by the header.
            menu.exec(view->viewport()->mapToGlobal(at));
        });
    };
    popup(m_bases, {m_newBase, m_renameBase, m_deleteBase});
    popup(m_dishes, {m_newDish, m_deleteDish, nullptr, m_copyDish});
    popup(m_lines, {m_addLine, m_deleteLine, nullptr, m_lineUp, m_lineDown});
    // Key presses go to the view that has the focus, so the filter sits on the views themselves.
    for (QWidget *w :
         {static_cast<QWidget *>(m_bases), static_cast<QWidget *>(m_dishes), static_cast<QWidget *>(m_lines)})
        w->installEventFilter(this);
    startup::nameButtons(this);
}

// The preferred size, raised to what the layout needs, so that large fonts cannot make the window
// start smaller than its content.
QSize RecipesWindow::sizeHint() const
{
    return QSize(platform::twipsToPixelsX(kInitialWidth, this), platform::twipsToPixelsY(kInitialHeight, this))
        .expandedTo(layout()->minimumSize());
}

// Turns keys pressed in the three lists into actions, the same key meaning a different action in
// each. It returns true for a key it knows, which keeps the view from handling that key too.
bool RecipesWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    QAction *action = nullptr;
    // Keys an open editor passes on are its own.
    if (watched == m_lines && !m_lines->indexWidget(m_lines->currentIndex())) {
        if (key->key() == Qt::Key_Insert)
            action = m_addLine;
        else if (key->key() == Qt::Key_Delete)
            action = m_deleteLine;
        else if (ctrl && key->key() == Qt::Key_Up)
            action = m_lineUp;
        else if (ctrl && key->key() == Qt::Key_Down)
            action = m_lineDown;
    } else if (watched == m_dishes) {
        if (key->key() == Qt::Key_Delete)
            action = m_deleteDish;
        else if (key->key() == Qt::Key_Insert)
            action = m_newDish;
    } else if (watched == m_bases) {
        if (key->key() == Qt::Key_Delete)
            action = m_deleteBase;
        else if (key->key() == Qt::Key_Insert)
            action = m_newBase;
        else if (key->key() == Qt::Key_F2)
            action = m_renameBase;
    }
    if (!action)
        return QWidget::eventFilter(watched, event);
    // A disabled action is not run, yet its key is still swallowed: Delete in a read-only
    // collection does nothing at all.
    if (action->isEnabled())
        action->trigger();
    return true;
}

// The window stays open when the user cancels the question, and also when the answer was to save
// and the saving failed, so the typed text is not lost with it.
void RecipesWindow::closeEvent(QCloseEvent *event)
{
    if (!maySwitch()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// --- State ----------------------------------------------------------------------------------------------

QString RecipesWindow::currentTable() const
{
    // The base selected in the list, or an empty string when there is none. This may differ from
    // m_editedTable, the base the dish in the editor came from: while a base is being switched,
    // the list is already ahead.
    const QModelIndex i = m_bases->currentIndex();
    return i.isValid() ? m_basesModel->base(i.row()).table : QString();
}

// False when no base is selected, so callers need no check of their own.
bool RecipesWindow::currentIsOwn() const
{
    const QModelIndex i = m_bases->currentIndex();
    return i.isValid() && m_basesModel->base(i.row()).own;
}

// Takes the fields as they are typed, without trimming or checking, so even an added space counts
// as a change. storedName() gives the form of the name used to find the dish after it is stored.
DishDraft RecipesWindow::draft() const
{
    DishDraft d;
    d.name = m_name->text();
    d.code = m_code->text();
    d.output = m_output->text();
    d.lines = m_linesModel->lines();
    return d;
}

// The values are matched to the fields of DishTexts by position alone. The four texts have one
// type, and so do the three losses, so swapped entries would compile and end up in the wrong
// fields.
DishTexts RecipesWindow::texts() const
{
    return {m_technology->toPlainText(),
            m_serving->toPlainText(),
            m_storage->toPlainText(),
            m_quality->toPlainText(),
            {typedLoss(m_lossProtein), typedLoss(m_lossFat), typedLoss(m_lossCarbohydrates)}};
}

// False without a dish in the editor. For a new dish the snapshot is empty, so one in which
// nothing was typed can be left without a question.
bool RecipesWindow::isModified() const
{
    return m_editing && (draft() != m_loaded || texts() != m_loadedTexts);
}

// The row of the current line, or -1 when there is none; addLine() passes the -1 on, the other
// commands stop at it.
int RecipesWindow::selectedLine() const
{
    const QModelIndex i = m_lines->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Works out the state of all actions and the status text anew from the window's fields and changes
// nothing else, so it may be called at any time and as often as needed. It must follow every
// change of m_editing, m_original, the selection or the copy menu.
void RecipesWindow::updateActions()
{
    const bool baseChosen = m_bases->currentIndex().isValid();
    const bool own = currentIsOwn();
    // The editor has three states: m_editing false is no dish, m_editing with an empty m_original
    // is a new dish not yet stored, and m_editing with a name is a stored dish.
    const bool dishShown = m_editing && !m_original.isEmpty();
    m_renameBase->setEnabled(own);
    m_deleteBase->setEnabled(own);
    m_newDish->setEnabled(own);
    m_deleteDish->setEnabled(own && dishShown);
    m_copyDish->setEnabled(baseChosen && dishShown && !m_copyMenu->actions().isEmpty());
    const bool modified = isModified();
    const bool isNew = m_editing && m_original.isEmpty();
    // A new dish can be saved before anything is typed. In a collection saving is turned on by
    // changed texts or losses, as nothing else can be edited there.
    m_save->setEnabled(modified || (isNew && own));
    m_revert->setEnabled(modified);
    const bool linesEditable = m_editing && own;
    const int line = selectedLine();
    m_addLine->setEnabled(linesEditable);
    m_deleteLine->setEnabled(linesEditable && line >= 0);
    m_lineUp->setEnabled(linesEditable && line > 0);
    // With 3 lines, row 1 can go down (2 < 3) but row 2, the last, cannot (3 < 3 is false).
    m_lineDown->setEnabled(linesEditable && line >= 0 && line + 1 < m_linesModel->rowCount());

    QString state;
    if (!baseChosen)
        state = QStringLiteral("Нет баз блюд: создайте свою базу.");
    else if (!m_editing)
        state = own ? QStringLiteral("Своя база: выберите блюдо или добавьте новое.")
                    : QStringLiteral("Сборник рецептур: выберите блюдо.");
    else if (isNew)
        state = QStringLiteral("Новое блюдо.");
    else
        state = own ? QStringLiteral("Своя база: блюдо можно изменять.")
                    : QStringLiteral("Сборник рецептур: изменяются только тексты технологической карты.");
    if (modified)
        state += QStringLiteral(" Есть несохранённые изменения.");
    m_state->setText(state);
}

// Uses m_editing, so that must be set before the call. Without a dish the fields and the tabs are
// disabled; for a dish of a collection they stay enabled but the name, code, output and lines
// cannot be changed, so their text can still be selected and copied. The card's texts and losses
// are not locked, because they may be edited for collections too.
void RecipesWindow::setEditorEditable(bool own)
{
    for (QLineEdit *edit : {m_name, m_code, m_output})
        edit->setReadOnly(!own);
    m_linesModel->setEditable(own);
    const bool editing = m_editing;
    for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_code), static_cast<QWidget *>(m_output),
                       static_cast<QWidget *>(m_tabs)})
        w->setEnabled(editing);
}

// Shows why an edit of a line was not accepted; both the lines model and the product delegate
// report here.
void RecipesWindow::refused(const QString &message)
{
    m_ctx.dialogs.message(message, platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
}

// --- Loading --------------------------------------------------------------------------------------------

void RecipesWindow::fillCopyMenu()
{
    // Must run after each load of the bases, or the menu would offer bases that are gone or carry
    // an old name. clear() deletes the entries the menu owns, and their connections go with them.
    // The current base is also offered when it is an own one, so a dish can be copied within its
    // base.
    m_copyMenu->clear();
    for (int row = 0; row < m_basesModel->rowCount(); ++row) {
        const BaseEntry &b = m_basesModel->base(row);
        if (!b.own)
            continue;
        QAction *a = m_copyMenu->addAction(b.name);
        a->setObjectName(QStringLiteral("actCopyTo_") + b.table);
        // The lambda gets its own copy of the table, because the entry belongs to the model and
        // the next load may replace it.
        const QString table = b.table;
        connect(a, &QAction::triggered, this,
                [this, table] { startup::guarded(m_ctx.dialogs, [&] { copyDishTo(table); }); });
    }
}

// Reads the bases again and selects the given one, or the first when it is not found, as with the
// empty name passed after a deletion. Loading can move the selection, so it is done under
// m_switching. Unsaved changes must be dealt with by the caller.
void RecipesWindow::reloadBases(const QString &table)
{
    m_switching = true;
    m_basesModel->load();
    m_switching = false;
    fillCopyMenu();
    int row = m_basesModel->rowOfTable(table);
    if (row < 0 && m_basesModel->rowCount() > 0)
        row = 0;
    // No base has row -1, so baseChosen() takes the next selection for a change even when the new
    // base lands on the same row as the old one.
    m_baseRow = -1;
    if (row >= 0)
        m_bases->setCurrentIndex(m_basesModel->index(row, 0)); // shows its dishes
    else
        baseChosen();
    updateActions();
}

// Reads the dishes of the current base again and marks the given one without touching the editor:
// m_switching keeps dishChosen() quiet. The caller loads or clears the editor itself. An empty or
// unknown name leaves m_dishRow at -1.
void RecipesWindow::reloadDishes(const QString &dish)
{
    m_switching = true;
    m_dishesModel->load(currentTable());
    const int row = m_dishesModel->rowOfName(dish);
    if (row >= 0) {
        m_dishes->setCurrentIndex(m_dishesModel->index(row, 0));
        m_dishes->scrollTo(m_dishes->currentIndex());
    }
    m_dishRow = row;
    m_switching = false;
}

// Brings the editor into the "no dish" state and drops whatever was typed without asking, so
// callers settle unsaved changes first. m_editing is cleared at the start, so the signals fired
// while the fields are emptied cannot report a modified dish.
void RecipesWindow::clearEditor()
{
    m_editing = false;
    m_original.clear();
    m_editedTable.clear();
    m_loaded = DishDraft{};
    m_loadedTexts = DishTexts{};
    putIntoEditor(m_loaded, m_loadedTexts);
    setEditorEditable(false);
    updateActions();
}

// Only fills the widgets. Every setter may fire a change signal and so run updateActions() on a
// half-filled editor; callers therefore set the snapshot before this and call updateActions() once
// more after it.
void RecipesWindow::putIntoEditor(const DishDraft &d, const DishTexts &t)
{
    m_name->setText(d.name);
    m_code->setText(d.code);
    m_output->setText(d.output);
    m_linesModel->setLines(d.lines);
    m_technology->setPlainText(t.technology);
    m_serving->setPlainText(t.serving);
    m_storage->setPlainText(t.storage);
    m_quality->setPlainText(t.quality);
    m_lossProtein->setText(lossText(t.losses.protein));
    m_lossFat->setText(lossText(t.losses.fat));
    m_lossCarbohydrates->setText(lossText(t.losses.carbohydrates));
}

// Reads a dish of the current base into the editor, replacing what is there without asking. Both
// reads come before any field is changed, so if one of them throws, the former dish and its
// snapshot stay as they were.
void RecipesWindow::loadDish(const QString &name)
{
    const QString table = currentTable();
    const std::optional<DishDraft> d = readDish(m_ctx, table, name);
    if (!d) {
        // The editor is emptied before the message, so while it is open no dish is shown that the
        // base no longer has.
        clearEditor();
        m_ctx.dialogs.message(
            QStringLiteral("Блюда %1 в базе больше нет: возможно, его удалили на другом рабочем месте.")
                .arg(quoted(name)),
            platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
        reloadDishes(QString());
        updateActions();
        return;
    }
    const DishTexts t = readTexts(m_ctx, table, name);
    m_editing = true;
    m_original = name;
    // The base is remembered with the dish, because store() can run when another base is already
    // selected.
    m_editedTable = table;
    m_loaded = *d;
    m_loadedTexts = t;
    putIntoEditor(m_loaded, m_loadedTexts);
    setEditorEditable(currentIsOwn());
    updateActions();
}

// Selecting the row runs baseChosen() before setCurrentIndex() returns, and the user may cancel
// there. The result therefore tells whether the base is really the current one, not just whether
// it exists.
bool RecipesWindow::showBase(const QString &table)
{
    const int row = m_basesModel->rowOfTable(table);
    if (row < 0)
        return false;
    m_bases->setCurrentIndex(m_basesModel->index(row, 0));
    return currentTable() == table;
}

// Looks in the list of the current base only, so showBase() must come first for a dish of another
// base. True means the editor now holds the dish; a cancelled question or a failed read gives
// false.
bool RecipesWindow::showDish(const QString &name)
{
    const int row = m_dishesModel->rowOfName(name);
    if (row < 0)
        return false;
    m_dishes->setCurrentIndex(m_dishesModel->index(row, 0));
    return m_editing && m_original == name;
}

// Runs after the selection has moved, so a refusal has to move it back. With unsaved changes in
// base 0 and a click on base 2, Cancel selects row 0 again, taken from m_baseRow, and the editor
// is left untouched.
void RecipesWindow::baseChosen()
{
    if (m_switching)
        return;
    const int row = m_bases->currentIndex().isValid() ? m_bases->currentIndex().row() : -1;
    if (row == m_baseRow)
        return;
    if (!maySwitch()) {
        // Without m_switching, putting the selection back would call this slot again.
        m_switching = true;
        m_bases->setCurrentIndex(m_baseRow >= 0 ? m_basesModel->index(m_baseRow, 0) : QModelIndex());
        m_switching = false;
        return;
    }
    m_baseRow = row;
    clearEditor();
    startup::guarded(m_ctx.dialogs, [this] {
        m_switching = true;
        m_dishesModel->load(currentTable());
        // Set before the first dish is selected, so that dishChosen() sees a change of row.
        m_dishRow = -1;
        m_switching = false;
        // The first dish is shown at once.
        if (m_dishesModel->rowCount() > 0)
            m_dishes->setCurrentIndex(m_dishesModel->index(0, 0));
    });
    updateActions();
}

// Like baseChosen(), it runs after the selection has moved and puts it back from m_dishRow when
// the user cancels. For a new dish m_dishRow is -1, so going back means that nothing is selected.
void RecipesWindow::dishChosen()
{
    if (m_switching)
        return;
    const QModelIndex current = m_dishes->currentIndex();
    int row = current.isValid() ? current.row() : -1;
    // The same row is skipped only if a stored dish is in the editor; when that is empty or holds
    // a new dish, the row has still to be loaded.
    if (row == m_dishRow && m_editing && !m_original.isEmpty())
        return;
    // The name is taken before the question, because saving may reload the list and shift the
    // rows; the row is then looked up again by this name.
    const QString name = row >= 0 ? m_dishesModel->dish(row).name : QString();
    if (!maySwitch()) {
        m_switching = true;
        m_dishes->setCurrentIndex(m_dishRow >= 0 ? m_dishesModel->index(m_dishRow, 0) : QModelIndex());
        m_switching = false;
        return;
    }
    // Storing the changes may have read the list again.
    if (row >= 0) {
        row = m_dishesModel->rowOfName(name);
        m_switching = true;
        m_dishes->setCurrentIndex(row >= 0 ? m_dishesModel->index(row, 0) : QModelIndex());
        m_switching = false;
    }
    m_dishRow = row;
    // The dish is no longer in the list that was read again, or no row was selected at all.
    if (row < 0) {
        clearEditor();
        return;
    }
    startup::guarded(m_ctx.dialogs, [&] { loadDish(name); });
}

// Asks what to do with unsaved changes. True means the caller may go on: nothing was changed, or
// the changes were stored or given up. False means the caller must leave everything as it is,
// because the user cancelled or the storing failed.
bool RecipesWindow::maySwitch()
{
    if (!isModified())
        return true;
    // A stored dish is named as it is in the base, even if its name field was edited; a new one
    // goes by what is typed, and without a name it gets the question that names none.
    const QString name = m_original.isEmpty() ? m_name->text().simplified() : m_original;
    const QString text = name.isEmpty()
                             ? QStringLiteral("Новое блюдо не сохранено. Сохранить?")
                             : QStringLiteral("Изменения в блюде %1 не сохранены. Сохранить?").arg(quoted(name));
    const platform::Button answer =
        m_ctx.dialogs.message(text, kCaption, platform::Icon::Question, platform::Buttons::YesNoCancel);
    if (answer == platform::Button::Yes)
        return store();
    // Nothing is written and no field is reset; what is typed becomes the snapshot that
    // isModified() compares with.
    if (answer == platform::Button::No) {
        // The changes are dropped: the editor shows the dish as stored (the caller moves on).
        m_loaded = draft();
        m_loadedTexts = texts();
        return true;
    }
    return false;
}

// --- Commands -------------------------------------------------------------------------------------------

bool RecipesWindow::store()
{
    // Stores in two steps, the recipe and then the texts, because the texts are filed under the
    // name the first step gives the dish. False means that something is not stored and the editor
    // still holds it.
    if (!m_editing)
        return true;
    const QString table = m_editedTable;
    const DishDraft d = draft();
    const DishTexts t = texts();
    // Asked of the table and not of the selection, which may already be on another base when the
    // user is leaving this one.
    const bool own = isOwnBase(m_ctx, table);
    QString name = m_original;
    // A dish whose recipe cannot be stored keeps everything in the editor, so nothing typed is lost.
    if (own && (d != m_loaded || m_original.isEmpty())) {
        // m_original is the name the dish had so far, empty for a new dish; the draft carries the
        // new one.
        if (!startup::guarded(m_ctx.dialogs, [&] { storeDish(m_ctx, table, m_original, d); }))
            return false;
        emit dishBasesChanged();
        name = storedName(d.name);
        // From here the dish counts as stored under its new name. If the texts then fail, the next
        // attempt finds the recipe unchanged and stores only the texts.
        m_original = name;
        m_loaded = d;
    }
    if (t != m_loadedTexts) {
        if (!startup::guarded(m_ctx.dialogs, [&] { storeTexts(m_ctx, table, name, t); })) {
            // The recipe may be stored by now: the list shows it, the editor keeps the texts typed.
            if (currentTable() == table)
                reloadDishes(name);
            updateActions();
            return false;
        }
    }
    // The editor shows the dish as it is stored now, unless the user is leaving its base.
    if (currentTable() == table) {
        reloadDishes(name);
        startup::guarded(m_ctx.dialogs, [&] { loadDish(name); });
    }
    // Still true when the dish could not be read again: the changes are stored by now, and that is
    // what the caller asks about.
    return true;
}

// The result can be ignored, as a failed store leaves the editor as it was; the actions are
// refreshed in both cases.
void RecipesWindow::save()
{
    store();
    updateActions();
}

// Drops the changes without a question. A new dish has nothing to go back to, so the editor is
// emptied; a stored one is read again, which also brings in changes made to it elsewhere.
void RecipesWindow::revert()
{
    if (!m_editing)
        return;
    if (m_original.isEmpty()) {
        clearEditor();
        return;
    }
    loadDish(m_original);
}

// The question about unsaved changes comes first, since the new base is selected at the end. If
// createBase() throws, the lines below do not run and the editor and the lists stay as they are.
void RecipesWindow::newBase()
{
    if (!maySwitch())
        return;
    const auto answer =
        m_ctx.dialogs.input(QStringLiteral("Название новой базы блюд:"), QStringLiteral("Новая база блюд"), QString());
    if (!answer)
        return;
    const BaseEntry made = createBase(m_ctx, *answer);
    emit dishBasesChanged();
    // Emptied before the reload, so that baseChosen() finds nothing modified.
    clearEditor();
    reloadBases(made.table);
}

// Needs no maySwitch(): the table stays the same under the new name, so the dish in the editor,
// with any unsaved changes, still belongs to it.
void RecipesWindow::renameBase()
{
    const QModelIndex i = m_bases->currentIndex();
    if (!i.isValid())
        return;
    // A copy, because it is used after load() has read the list again.
    const BaseEntry base = m_basesModel->base(i.row());
    const auto answer = m_ctx.dialogs.input(QStringLiteral("Новое название базы блюд:"),
                                            QStringLiteral("Переименовать базу"), base.name);
    if (!answer || *answer == base.name)
        return;
    // The namespace is needed: the bare name would find this method and not the function that
    // renames the stored base.
    recipes::renameBase(m_ctx, base.table, *answer);
    emit dishBasesChanged();
    // The new name may move the base to another row, so the row is found by its table. This
    // happens under m_switching, so neither the dishes nor the editor are loaded again.
    m_switching = true;
    m_basesModel->load();
    m_bases->setCurrentIndex(m_basesModel->index(m_basesModel->rowOfTable(base.table), 0));
    m_baseRow = m_bases->currentIndex().row();
    m_switching = false;
    fillCopyMenu();
    updateActions();
}

// Does not offer to save the dish in the editor, since it would be deleted along with the base.
void RecipesWindow::deleteBase()
{
    const QModelIndex i = m_bases->currentIndex();
    if (!i.isValid())
        return;
    const BaseEntry base = m_basesModel->base(i.row());
    const int dishes = dishCount(m_ctx, base.table);
    // An empty base gets the short question; with 3 dishes the text says "3 блюда". Both values go
    // into a single arg() call, so a "%2" inside a base's name is not taken for a placeholder.
    const QString question =
        dishes == 0
            ? QStringLiteral("Удалить базу %1?").arg(quoted(base.name))
            : QStringLiteral("В базе %1 %2. Удалить базу вместе с ними?").arg(quoted(base.name), dishesText(dishes));
    if (m_ctx.dialogs.message(question, kCaption, platform::Icon::Question, platform::Buttons::YesNo) !=
        platform::Button::Yes)
        return;
    recipes::deleteBase(m_ctx, base.table);
    emit dishBasesChanged();
    // Without this, reloadBases() would lead to a question about saving a dish whose base is gone.
    clearEditor();
    reloadBases(QString());
}

// Opens an empty editor for the current own base; nothing is written until the dish is stored.
void RecipesWindow::newDish()
{
    if (!currentIsOwn() || !maySwitch())
        return;
    m_switching = true;
    // The selection and the current index are separate in Qt, so both are cleared. With m_dishRow
    // at -1 a click on any dish then counts as a change.
    m_dishes->clearSelection();
    m_dishes->setCurrentIndex(QModelIndex());
    m_dishRow = -1;
    m_switching = false;
    m_editing = true;
    m_original.clear();
    // Together with the empty m_original this marks a new dish and fixes the base it will go to,
    // even if another base is selected before it is saved.
    m_editedTable = currentTable();
    m_loaded = DishDraft{};
    m_loadedTexts = DishTexts{};
    putIntoEditor(m_loaded, m_loadedTexts);
    setEditorEditable(true);
    m_tabs->setCurrentIndex(0);
    m_name->setFocus();
    updateActions();
}

// The table and the name come from the editor's state and not from the name field, so an edited
// but unsaved name does not matter. Unsaved changes go with the dish, and no dish is selected
// afterwards.
void RecipesWindow::deleteDish()
{
    if (!m_editing || m_original.isEmpty())
        return;
    const QString table = m_editedTable;
    const QString name = m_original;
    if (m_ctx.dialogs.message(
            QStringLiteral("Удалить блюдо %1 из базы %2?").arg(quoted(name), quoted(baseName(m_ctx, table))), kCaption,
            platform::Icon::Question, platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    recipes::deleteDish(m_ctx, table, name);
    emit dishBasesChanged();
    clearEditor();
    reloadDishes(QString());
    updateActions();
}

// Copies the stored dish, not the text in the editor, which is why unsaved changes are settled
// first.
void RecipesWindow::copyDishTo(const QString &target)
{
    if (!m_editing || m_original.isEmpty() || !maySwitch())
        return;
    // Read only after maySwitch(), because saving there may have given the dish a new name.
    const QString from = m_editedTable;
    const QString dish = m_original;
    const auto answer =
        m_ctx.dialogs.input(QStringLiteral("Название блюда в базе %1:").arg(quoted(baseName(m_ctx, target))),
                            QStringLiteral("Копировать в свою базу"), freeDishName(m_ctx, target, dish));
    if (!answer)
        return;
    copyDish(m_ctx, from, dish, target, *answer);
    // When the target is already selected, showBase() would change nothing and the copy would be
    // missing from the list, so the dishes are read again instead.
    emit dishBasesChanged();
    // The copy is shown to be adapted.
    if (currentTable() == target)
        reloadDishes(QString());
    else
        showBase(target);
    // The list holds the name in its stored form, which may differ from the typed one.
    showDish(storedName(*answer));
}

// Inserts a line by the current one and opens the editor of its product at once, so the user can
// go straight on typing.
void RecipesWindow::addLine()
{
    if (!m_editing || !m_linesModel->isEditable())
        return;
    const int row = m_linesModel->insertLine(selectedLine());
    const QModelIndex product = m_linesModel->index(row, DishLinesModel::ProductColumn);
    // The recipe tab must be in front before the grid can take the focus and open its editor; the
    // command may have been given from the other tab.
    m_tabs->setCurrentIndex(0);
    m_lines->setCurrentIndex(product);
    m_lines->setFocus();
    m_lines->edit(product);
    updateActions();
}

// Removes the current line without a question; the base is not touched until the dish is stored.
void RecipesWindow::deleteLine()
{
    const int row = selectedLine();
    if (row < 0 || !m_linesModel->isEditable())
        return;
    m_linesModel->removeLine(row);
    // The line that moved up into the gap becomes current, or the last one if the end was removed:
    // deleting row 4 of 5 leaves 4 lines, and the smaller of 4 and 3 selects row 3. Pressing
    // Delete again thus goes on from there.
    if (m_linesModel->rowCount() > 0)
        m_lines->setCurrentIndex(m_linesModel->index(qMin(row, m_linesModel->rowCount() - 1), 0));
    updateActions();
}

// Shared by the commands that move a line up and down; the step is the only difference between
// them.
void RecipesWindow::moveLine(int step)
{
    const int row = selectedLine();
    if (row < 0 || !m_linesModel->isEditable())
        return;
    const int column = m_lines->currentIndex().column();
    const int to = m_linesModel->moveLine(row, step);
    // The selection follows the line to the row the model reports, in the same column, so repeated
    // key presses keep moving the same line.
    m_lines->setCurrentIndex(m_linesModel->index(to, column));
    updateActions();
}

} // namespace recipes
