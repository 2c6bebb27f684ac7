/*
 * Shows one product at a time as a card and keeps its names, seasonal flag and three grids in step
 * with a product cursor. Control runs from a button, popup item or shortcut to an action, through
 * the guard to a method that works on the cursor, and then through showCurrentProduct and
 * updateCommands, which refill the card and set the commands again. Those two go in that order
 * after a move, an addition or a deletion. The grids are filled by controllers that reach back to
 * this window as their host. Whether a new product is being typed is read from the delete
 * command's enabled state, not from a flag.
 */
#include "products/product_window.h"

#include "platform/dialogs.h"
#include "platform/popup_look.h"
#include "platform/twips.h"
#include "products/markup_rules_window.h"
#include "products/price_list_window.h"
#include "products/processing_variants_window.h"
#include "products/product_grid_view.h"
#include "products/product_grid_window.h"
#include "products/product_picker.h"
#include "products/product_picker_window.h"
#include "products/product_tables.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/child_window.h"
#include "startup/settings_store.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace products {

namespace {
// Button sizes in twips; the rest of the layout follows the window (buildLayout).
constexpr int kButtonSize = 375;
// A twip is 1/1440 inch, so at 96 dpi the button size of 375 comes to 25 pixels and this gap to 2.
constexpr int kButtonGap = 30;

const QString kNoProduct = QStringLiteral("Продукт не обнаружен");

// The width a grid needs to show its visible columns whole, with its frame and vertical scroll bar.
int columnsWidth(const ProductGridView *g)
{
    // The scroll bar is counted even while it is hidden, so the columns still fit once enough rows
    // make it appear.
    int w = 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
    // A grid without a model counts as having no columns; its width is then the frame and the
    // scroll bar alone.
    const int count = g->model() ? g->model()->columnCount() : 0;
    for (int c = 0; c < count; ++c)
        if (!g->isColumnHidden(c))
            w += g->columnWidth(c);
    return w;
}

// The grids side by side: the price list with the markup rules under it on the left, two thirds of the
// width, the processing variants on the right. Where two thirds are too narrow for the price list's columns
// (a large font or a scaled screen), the left takes what they need as long as the right keeps what its own
// columns need, so that the price list shows every column without scrolling whenever the width allows.
class GridsLayout : public QLayout {
public:
    // addChildLayout only sets the parent of the two sides; m_items is what makes them items of
    // this layout. The grids are not owned, they are only asked for their column widths.
    GridsLayout(QLayout *left, QLayout *right, const ProductGridView *leftGrid, const ProductGridView *rightGrid)
        : m_leftGrid(leftGrid), m_rightGrid(rightGrid)
    {
        addChildLayout(left);
        addChildLayout(right);
        m_items = {left, right};
    }
    ~GridsLayout() override
    {
        for (QLayoutItem *item : m_items)
            delete item;
    }
    // The two sides are fixed at construction. An item passed in later becomes this layout's to
    // own, so it is destroyed instead of being kept.
    void addItem(QLayoutItem *item) override { delete item; }
    int count() const override { return int(m_items.size()); }
    // value() gives null for an index out of range, which is how Qt's loops over a layout's items
    // know where to stop.
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    // The caller owns the item it gets. QList::takeAt needs a valid index, hence the check; once a
    // side is taken, setGeometry no longer places anything.
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    QSize sizeHint() const override { return sum(&QLayoutItem::sizeHint); }
    QSize minimumSize() const override { return sum(&QLayoutItem::minimumSize); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        if (m_items.size() != 2)
            return;
        const QRect r = rect.marginsRemoved(contentsMargins());
        // The gap comes off before the split, so left and right always add up to this width; a
        // rectangle narrower than the gap gives 0, not a negative width.
        const int available = std::max(0, r.width() - gap());
        const int leftLeast = m_items[0]->minimumSize().width(), rightLeast = m_items[1]->minimumSize().width();
        int left = available * 2 / 3;
        // With 1000 pixels available, two thirds are 666. If the left columns need 700 and the
        // right ones 250, wanted is min(700, 750) = 700 and the left grows to 700. If the right
        // ones need 400, wanted is min(700, 600) = 600 and the left stays at 666.
        const int wanted = std::min(columnsWidth(m_leftGrid), available - columnsWidth(m_rightGrid));
        left = std::max(left, wanted);
        // std::clamp needs a lower bound no greater than the upper one, so the lower is capped at
        // the available width and the upper raised to at least the lower. When both minimums do
        // not fit, the left one wins: with 300 available and minimums of 200 and 150, both bounds
        // are 200 and the right gets 100.
        const int least = std::min(leftLeast, available);
        left = std::clamp(left, least, std::max(least, available - rightLeast));
        m_items[0]->setGeometry(QRect(r.x(), r.y(), left, r.height()));
        m_items[1]->setGeometry(QRect(r.x() + left + gap(), r.y(), available - left, r.height()));
    }

private:
    // A negative spacing stands for none set; the style's horizontal spacing is used then, or 6
    // pixels when there is no widget whose style could be asked.
    int gap() const
    {
        const int s = spacing();
        if (s >= 0)
            return s;
        return parentWidget() ? parentWidget()->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) : 6;
    }
    // Adds up the widths and takes the greater height, for the hint or the minimum depending on
    // the member function passed. Sides of 300x200 and 150x250 with a gap of 6 give 456x250, plus
    // the margins.
    QSize sum(QSize (QLayoutItem::*size)() const) const
    {
        QSize total(m_items.size() > 1 ? gap() : 0, 0);
        for (const QLayoutItem *item : m_items) {
            const QSize s = (item->*size)();
            total.rwidth() += s.width();
            total.setHeight(std::max(total.height(), s.height()));
        }
        const QMargins m = contentsMargins();
        return total + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

    const ProductGridView *m_leftGrid;
    const ProductGridView *m_rightGrid;
    QList<QLayoutItem *> m_items;
};
} // namespace

// The controls, controllers and layout are complete before load runs, because load works through
// them. Only load goes through the guard here.
ProductWindow::ProductWindow(startup::AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx), m_cursor(ctx)
{
    setObjectName(QStringLiteral("frmProdNew"));
    setWindowTitle(kProductsCaption);
    setAccessibleName(kProductsCaption);
    startup::keepPlacement(this, startup::PlacementKind::Geometry);
    buildControls();
    guard([this] { load(); });
}

ProductWindow::~ProductWindow()
{
    // The controllers go before the grids, so nothing a grid sends while it is destroyed reaches this card.
    delete m_processingVariants;
    delete m_markupRules;
    delete m_priceList;
    // The QPointer is null when no picker was opened, and also once the last one has been
    // destroyed.
    if (m_picker)
        m_picker->deleteLater();
}

// The action returns nothing, so a caller that needs a result has to pass it out through a
// captured variable, as closeEvent does.
void ProductWindow::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

// The order matters: a control exists before its label takes it as buddy, the buttons before the
// commands that read their tips and connect to them, and the grids and editors before the
// controllers that receive them.
void ProductWindow::buildControls()
{
    auto button = [this](QPushButton *&b, const char *name, const QString &text, const QString &tip) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAccessibleName(text);
        b->setAccessibleDescription(tip);
        // Enter is not to press a button the way it would an auto-default one in a dialog; in the
        // name boxes it triggers the store command.
        b->setAutoDefault(false);
    };
    button(m_listButton, "cmdSpis", QStringLiteral("..."), QStringLiteral("Поиск продуктов"));
    button(m_firstButton, "cmdFirst", QStringLiteral("<<"), QStringLiteral("к первому продукту базы"));
    button(m_backButton, "cmdBack", QStringLiteral("<"), QStringLiteral("к предыдущему продукту базы"));
    button(m_forwardButton, "cmdForw", QStringLiteral(">"), QStringLiteral("к следующему продукту базы"));
    button(m_lastButton, "cmdEnd", QStringLiteral(">>"), QStringLiteral("к последнему продукту базы"));
    button(m_addButton, "cmdAdd", QStringLiteral("+"), QStringLiteral("добавить новый продукт"));
    button(m_deleteButton, "cmdDel", QStringLiteral("-"), QStringLiteral("удалить выделенный продукт из базы"));
    button(m_storeButton, "cmdUpdate", QStringLiteral("#"), QStringLiteral("запомнить введенные изменения"));
    QPushButton *buttons[] = {m_listButton, m_firstButton, m_backButton,   m_forwardButton,
                              m_lastButton, m_addButton,   m_deleteButton, m_storeButton};
    for (QPushButton *b : buttons) {
        // The width is fixed at the twip size or at the caption plus 12 pixels, whichever is
        // greater: at 96 dpi a caption 16 pixels wide gives max(25, 28) = 28. The height is only a
        // minimum.
        const int side =
            std::max(platform::twipsToPixelsX(kButtonSize, this), b->fontMetrics().horizontalAdvance(b->text()) + 12);
        b->setMinimumSize(side, platform::twipsToPixelsY(kButtonSize, this));
        b->setMaximumWidth(side);
    }

    // The ampersand marks the letter that moves the focus to the buddy, and it must not be read
    // out: "&Цены" becomes the accessible name "Цены".
    auto label = [this](QLabel *&l, const char *name, const QString &text, QWidget *buddy) {
        l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    };
    m_fullName = new QLineEdit(this);
    m_fullName->setObjectName(QStringLiteral("txtFN"));
    label(m_fullNameLabel, "lblFN", QStringLiteral("Продукт (&полное наименование)"), m_fullName);
    m_shortName = new QLineEdit(this);
    m_shortName->setObjectName(QStringLiteral("txtSN"));
    label(m_shortNameLabel, "lblSN", QStringLiteral("Продукт (&сокращенное наименование)"), m_shortName);
    m_seasonal = new QCheckBox(QStringLiteral("Се&зонный продукт"), this);
    m_seasonal->setObjectName(QStringLiteral("chkSez"));

    m_prices = new ProductGridView(this);
    m_prices->setObjectName(QStringLiteral("sgrPrice"));
    label(m_pricesLabel, "lblPrice", QStringLiteral("&Цены"), m_prices);
    m_rules = new ProductGridView(this);
    m_rules->setObjectName(QStringLiteral("sgrNac"));
    m_rules->setToolTip(QStringLiteral("список правил наценки для разных мест реализации"));
    label(m_rulesLabel, "lblNac", QStringLiteral("Правила &наценки"), m_rules);
    m_processing = new ProductGridView(this);
    m_processing->setObjectName(QStringLiteral("sgrMeh"));
    m_processing->setToolTip(QStringLiteral("список вариантов потерь при механической обработке продукта"));
    label(m_processingLabel, "lblMeh", QStringLiteral("&Мех. обработка"), m_processing);

    m_codeLabel = new QLabel(this);
    m_codeLabel->setObjectName(QStringLiteral("lblCodeActProd"));
    m_codeLabel->hide();
    auto editor = [this](QLineEdit *&e, const char *name) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFrame(false);
        // The editors are in no layout, so if they were left visible they would lie over the
        // card's top left corner until a grid borrows them.
        e->hide();
    };
    auto combo = [this](QComboBox *&c, const char *name) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->hide();
    };
    editor(m_priceEditor, "txtEditPrice");
    combo(m_unitEditor, "cboEDI");
    editor(m_ruleEditor, "txtEdit");
    combo(m_pointEditor, "cboEdit");
    editor(m_processingEditor, "txtEdit2");
    m_priceEditor->setAccessibleName(QStringLiteral("Цены"));
    m_unitEditor->setAccessibleName(QStringLiteral("Ед.изм."));
    m_ruleEditor->setAccessibleName(QStringLiteral("Правила наценки"));
    m_pointEditor->setAccessibleName(QStringLiteral("Место реализации"));
    m_processingEditor->setAccessibleName(QStringLiteral("Мех. обработка"));

    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back. The seasonal box comes between the rules and the processing grid, as the
    // focus goes down the left side and then down the right.
    setTabOrder(m_listButton, m_firstButton);
    setTabOrder(m_firstButton, m_backButton);
    setTabOrder(m_backButton, m_forwardButton);
    setTabOrder(m_forwardButton, m_lastButton);
    setTabOrder(m_lastButton, m_addButton);
    setTabOrder(m_addButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_storeButton);
    setTabOrder(m_storeButton, m_fullName);
    setTabOrder(m_fullName, m_shortName);
    setTabOrder(m_shortName, m_prices);
    setTabOrder(m_prices, m_rules);
    setTabOrder(m_rules, m_seasonal);
    setTabOrder(m_seasonal, m_processing);

    // Each button and its popup item are one command; its enabled state is set on the command alone.
    m_listAction = command(QStringLiteral("&Список"), m_listButton, &ProductWindow::openPicker);
    m_firstAction = command(QStringLiteral("В &начало"), m_firstButton, &ProductWindow::goFirst);
    m_backAction = command(QStringLiteral("&Предыдущий"), m_backButton, &ProductWindow::goBack);
    m_forwardAction = command(QStringLiteral("С&ледующий"), m_forwardButton, &ProductWindow::goForward);
    m_lastAction = command(QStringLiteral("В &конец"), m_lastButton, &ProductWindow::goLast);
    m_addAction = command(QStringLiteral("&Добавить..."), m_addButton, &ProductWindow::startNewProduct);
    m_deleteAction = command(QStringLiteral("&Удалить"), m_deleteButton, &ProductWindow::deleteProduct);
    m_storeAction = command(QStringLiteral("&Запомнить"), m_storeButton, &ProductWindow::storeProduct);
    // Ctrl+S and Enter in a name box store as "#" does; Esc leaves a new product.
    m_storeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_storeAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works only for an action that belongs to a widget. With the context set above, it
    // then acts while the card or a control inside it has the focus.
    addAction(m_storeAction);
    // Triggering a disabled action does nothing, so Enter in a box has no effect while the store
    // command is off.
    connect(m_fullName, &QLineEdit::returnPressed, m_storeAction, &QAction::trigger);
    connect(m_shortName, &QLineEdit::returnPressed, m_storeAction, &QAction::trigger);
    m_cancelAction = new QAction(this);
    m_cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancelAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // enabledChanged reports changes only, so the starting state is set by hand. From then on Esc
    // is the reverse of the delete command: off while browsing, on while a new product is being
    // typed.
    m_cancelAction->setEnabled(false);
    addAction(m_cancelAction);
    connect(m_deleteAction, &QAction::enabledChanged, m_cancelAction,
            [this](bool browsing) { m_cancelAction->setEnabled(!browsing); });
    connect(m_cancelAction, &QAction::triggered, this, [this] { guard([this] { cancelNewProduct(); }); });
    // textEdited comes from the user's typing and not from setText, so filling the boxes with
    // another product does not turn the store command on. The seasonal box uses clicked for the
    // same reason: setChecked must not write to the base.
    connect(m_fullName, &QLineEdit::textEdited, this, [this] { namesEdited(); });
    connect(m_shortName, &QLineEdit::textEdited, this, [this] { namesEdited(); });
    connect(m_seasonal, &QCheckBox::clicked, this, [this] { guard([this] { seasonalClicked(); }); });
    m_fullName->installEventFilter(this);
    m_shortName->installEventFilter(this);

    // Each grid's model, editors, popup and keys are its controller's; the editors above are lent to the
    // grid views for each edit.
    m_priceList = new PriceListWindow(
        m_ctx, *this, m_prices, m_priceEditor, m_unitEditor, [this] { m_markupRules->showRules(); }, this);
    // The two controllers refer to each other through callbacks that read the members when they
    // are called, not when they are made. The price list's callback must therefore not run before
    // this line, where m_markupRules is still null.
    m_markupRules = new MarkupRulesWindow(
        m_ctx, *this, m_rules, m_ruleEditor, m_pointEditor, [this] { return m_priceList->selectedSupplier(); }, this);
    m_processingVariants = new ProcessingVariantsWindow(m_ctx, *this, m_processing, m_processingEditor, this);
    buildLayout();
}

void ProductWindow::load()
{
    // The placement is the main window's: it restores it when it shows this window as a child.
    m_cursor.open();
    m_processingVariants->readRetentionMode();
    m_processingVariants->buildPopup();
    m_markupRules->buildPopup();
    buildPopup();
    setUpGrids();
    // buildControls has already laid out the card, so this call returns at its first check.
    buildLayout();
    // Comes after the cursor is opened and the grids have their columns, as it reads the one and
    // fills the other.
    showCurrentProduct();
    updateCommands();
}

void ProductWindow::setUpGrids()
{
    m_priceList->addColumns();
    m_processingVariants->addColumns();
    m_markupRules->addColumns();
}

// Ties a button to one action that popups and shortcuts can share, and runs the member function
// under the guard. The button's state is copied once at the start because enabledChanged only
// reports later changes.
QAction *ProductWindow::command(const QString &caption, QPushButton *button, void (ProductWindow::*run)())
{
    auto *action = new QAction(caption, this);
    action->setStatusTip(button->toolTip());
    button->setEnabled(action->isEnabled());
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    connect(action, &QAction::triggered, this, [this, run] { guard([this, run] { (this->*run)(); }); });
    return action;
}

void ProductWindow::buildPopup()
{
    m_popupForm = new QMenu(this);
    m_popupForm->addActions({m_listAction, m_firstAction, m_backAction, m_forwardAction, m_lastAction});
    m_popupForm->addSeparator();
    m_popupForm->addActions({m_addAction, m_deleteAction});
    m_popupForm->addSeparator();
    m_popupForm->addAction(m_storeAction);
    applyPopupLook(m_ctx, m_popupForm);
}

// ---------------------------------------------------------------------------------------------------------------
// Placement

void ProductWindow::buildLayout()
{
    // The buttons in a row; the two names side by side; the price list over the markup rules on the left
    // (two thirds of the width), the seasonal flag over the processing variants on the right.
    if (layout())
        return;
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(platform::twipsToPixelsX(kButtonGap, this));
    for (QPushButton *b : {m_listButton, m_firstButton, m_backButton, m_forwardButton, m_lastButton, m_addButton,
                           m_deleteButton, m_storeButton})
        buttons->addWidget(b);
    // The stretch takes up the spare width, which keeps the buttons together on the left.
    buttons->addStretch(1);

    auto *names = new QGridLayout;
    names->addWidget(m_fullNameLabel, 0, 0);
    names->addWidget(m_shortNameLabel, 0, 1);
    names->addWidget(m_fullName, 1, 0);
    names->addWidget(m_shortName, 1, 1);
    names->setColumnStretch(0, 1);
    names->setColumnStretch(1, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(m_pricesLabel);
    // The prices and the rules have the same stretch, so they share the height the labels leave.
    left->addWidget(m_prices, 1);
    left->addWidget(m_rulesLabel);
    left->addWidget(m_rules, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(m_seasonal);
    right->addWidget(m_processingLabel);
    right->addWidget(m_processing, 1);
    auto *grids = new GridsLayout(left, right, m_prices, m_processing);
    grids->setContentsMargins(0, 0, 0, 0);
    // The columns widen to what they show: the split is figured again.
    for (const ProductGridView *g : {m_prices, m_processing})
        connect(g->horizontalHeader(), &QHeaderView::sectionResized, grids, [grids] { grids->invalidate(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(names);
    // All spare height goes to the grids. They are added last, which addSection relies on to find
    // them.
    layout->addLayout(grids, 1);
}

QSize ProductWindow::sizeHint() const
{
    // The price list shows its six columns whole beside the processing grid (two thirds and one third
    // of the width), and the grids a few rows each.
    const int spacing = layout() ? layout()->spacing() : 6;
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    // The price list and the rules share the left side, so the wider of the two decides.
    const int price = std::max(columnsWidth(m_prices), columnsWidth(m_rules));
    // The left has two thirds of the width and the right one third, so the needs are scaled up by
    // 3/2 and by 3. With 600 for the left and 250 for the right, this is max(900, 750) = 900
    // before spacing and margins.
    const int width = std::max(price * 3 / 2, columnsWidth(m_processing) * 3) + spacing + m.left() + m.right();
    const QSize least = layout() ? layout()->minimumSize() : QSize();
    // The height is 34 lines of text, for example 544 pixels with a 16 pixel font. The layout's
    // minimum wins wherever it is larger.
    return least.expandedTo(QSize(width, fontMetrics().height() * 34));
}

void ProductWindow::addSection(QWidget *section)
{
    section->setParent(this);
    // Below the grids, which keep two thirds of the height.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout())) {
        // The last item is taken to be the grids, which holds for the first section added; a
        // section added after another would find that other one here.
        box->setStretch(box->count() - 1, 2);
        box->addWidget(section, 1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The card

bool ProductWindow::newProductMode() const
{
    // The delete command doubles as the mode flag: startNewProduct turns it off, updateCommands
    // and storeNames turn it on. Disabling it for another reason would make storeNames add a
    // product instead of renaming the one shown, and would turn Esc on.
    return !m_deleteAction->isEnabled();
}

void ProductWindow::clearGrids()
{
    m_priceList->clear();
    m_markupRules->clear();
    m_processingVariants->clear();
}

void ProductWindow::showCurrentProduct()
{
    // Cleared before the cursor is read, so that no rows of the previous product remain when there
    // is nothing to show.
    clearGrids();
    const std::optional<ProductRecord> product = m_cursor.current();
    m_cursor.adopt();
    if (!product) {
        // Code 0 is what holdProduct, navigate and namesUnsaved test for to tell that no product
        // is shown. The names kept for comparison are emptied along with it.
        m_code = 0;
        m_shownFullName.clear();
        m_shownShortName.clear();
        m_codeLabel->clear();
        m_fullName->clear();
        m_shortName->clear();
        m_ctx.dialogs.info(kNoProduct);
        emit productShown(0);
        return;
    }
    m_storeAction->setEnabled(false);
    m_fullName->setText(product->fullName);
    m_shortName->setText(product->shortName);
    // Kept apart from the boxes so that namesUnsaved can tell typed text from what is stored.
    m_shownFullName = product->fullName;
    m_shownShortName = product->shortName;
    m_seasonal->setChecked(product->seasonal);
    // Set before the grids are filled, because the controllers can ask this window, their host,
    // for currentCode().
    m_code = product->code;
    m_codeLabel->setText(QString::number(m_code));
    noteProductShown(m_ctx);
    m_processingVariants->showVariants();
    // The markup rules are not filled from here: showRules is reached through the callback the
    // price list was given in buildControls.
    m_priceList->showPrices();
    m_ctx.registry.select(kProdConnection);
    // Sent last, so a receiver finds the card already showing the new product.
    emit productShown(m_code);
}

// The name boxes are left out because they have to stay usable while a new product is typed and
// the grids are off.
void ProductWindow::setGridsEnabled(bool enabled)
{
    m_prices->setEnabled(enabled);
    m_rules->setEnabled(enabled);
    m_processing->setEnabled(enabled);
    m_seasonal->setEnabled(enabled);
}

// Puts the card back into browsing: enabling the delete command ends the new product mode and
// turns Esc off. It reads the cursor's place, so it has to follow any move.
void ProductWindow::updateCommands()
{
    const CursorPlace place = m_cursor.place();
    setGridsEnabled(true);
    // A position of 0 or less turns off all four moves. On the first of several products only the
    // forward pair is on, and with a single product neither pair is.
    const bool back = place.position > 0 && !place.atFirst();
    const bool forward = place.position > 0 && !place.atLast();
    m_firstAction->setEnabled(back);
    m_backAction->setEnabled(back);
    m_forwardAction->setEnabled(forward);
    m_lastAction->setEnabled(forward);
    m_storeAction->setEnabled(false);
    // Stays on even for an empty base; deleteProduct then only reports that there is no product.
    m_deleteAction->setEnabled(true);
}

// Has to succeed before anything is written to the product shown. On false a caller just stops:
// either there is no product, or the card has already been refilled and its commands set.
bool ProductWindow::holdProduct()
{
    if (m_code == 0)
        return false;
    if (m_cursor.hold(m_code))
        return true;
    // Deleted or changed elsewhere meanwhile: show what the cursor has now.
    showCurrentProduct();
    updateCommands();
    return false;
}

void ProductWindow::showProductAgain()
{
    m_cursor.reread();
    showCurrentProduct();
    updateCommands();
}

// The question about the names comes first, since showing the next product overwrites the boxes.
// If the answer stores a new product, m_code is already its code and the move starts from there.
void ProductWindow::navigate(void (ProductCursor::*move)())
{
    if (!mayLeaveNames())
        return;
    // Brings the cursor to the product shown so that the move counts from it. The result is not
    // checked: if the hold fails, the move is still made and the card shows where it ends.
    if (m_code != 0)
        m_cursor.hold(m_code);
    (m_cursor.*move)();
    showCurrentProduct();
    updateCommands();
}

void ProductWindow::goFirst()
{
    navigate(&ProductCursor::moveFirst);
}
void ProductWindow::goBack()
{
    navigate(&ProductCursor::movePrevious);
}
void ProductWindow::goForward()
{
    navigate(&ProductCursor::moveNext);
}
void ProductWindow::goLast()
{
    navigate(&ProductCursor::moveLast);
}

void ProductWindow::namesEdited()
{
    m_storeAction->setEnabled(true);
}

// Writes the flag at once, without waiting for "#". The box has already changed when clicked
// arrives, so isChecked() is the value the user wants. The variants are filled again only when
// storeShownRow returns true.
void ProductWindow::seasonalClicked()
{
    if (!holdProduct()) {
        m_seasonal->setChecked(!m_seasonal->isChecked());
        return;
    }
    const bool seasonal = m_seasonal->isChecked();
    if (storeShownRow(
            m_ctx, [&] { m_cursor.setSeasonal(seasonal); }, [this] { showProductAgain(); }))
        m_processingVariants->showVariants();
}

void ProductWindow::startNewProduct()
{
    // While a new product is already being typed, another "+" starts over without the question.
    if (!newProductMode() && !mayLeaveNames())
        return;
    // This enters the new product mode and, through enabledChanged, turns Esc on. m_code and the
    // stored names stay those of the earlier product, so that cancelNewProduct and navigate can go
    // back to it; currentCode() still returns its code meanwhile.
    m_deleteAction->setEnabled(false);
    // Set by hand because clearing the boxes does not send textEdited. Storing with both boxes
    // blank ends in the warning in storeNames.
    m_storeAction->setEnabled(true);
    m_ctx.registry.select(kProdConnection);
    m_fullName->clear();
    m_shortName->clear();
    clearGrids();
    setGridsEnabled(false);
    m_seasonal->setChecked(false);
    m_fullName->setFocus();
    emit productShown(0);
}

void ProductWindow::storeProduct()
{
    storeNames();
}

bool ProductWindow::storeNames()
{
    const QString fullName = m_fullName->text().trimmed();
    const QString shortName = m_shortName->text().trimmed();
    if (fullName.isEmpty() && shortName.isEmpty()) {
        m_ctx.dialogs.message(QStringLiteral("Введите наименование продукта: полное или сокращенное"), kProductsCaption,
                              platform::Icon::Warning, platform::Buttons::Ok);
        m_fullName->setFocus();
        return false;
    }
    // Used only in the status text; the two names are stored as typed, without their outer blanks,
    // even if one is empty.
    const QString name = fullName.isEmpty() ? shortName : fullName;
    if (newProductMode()) {
        // The short name goes first here and in the cursor's storeNames. Both are strings, so the
        // compiler would not notice a swap.
        m_cursor.addProduct(shortName, fullName);
        showCurrentProduct();
        // Enables the delete command and with it ends the new product mode; without this the next
        // store would add a second product.
        updateCommands();
        m_ctx.showStatus(QStringLiteral("Продукт «%1» добавлен").arg(name), QString());
        return true;
    }
    if (!holdProduct())
        return false;
    if (!storeShownRow(
            m_ctx, [&] { m_cursor.storeNames(shortName, fullName); }, [this] { showProductAgain(); }))
        return false;
    // Without these lines namesUnsaved would go on comparing with the old names and ask about
    // changes that are already stored.
    m_shownFullName = fullName;
    m_shownShortName = shortName;
    m_storeAction->setEnabled(false);
    setGridsEnabled(true);
    m_deleteAction->setEnabled(true);
    m_ctx.showStatus(QStringLiteral("Продукт «%1» сохранён").arg(name), QString());
    return true;
}

bool ProductWindow::namesUnsaved() const
{
    const QString fullName = m_fullName->text().trimmed();
    const QString shortName = m_shortName->text().trimmed();
    if (newProductMode())
        return !fullName.isEmpty() || !shortName.isEmpty();
    // Both sides are trimmed, so "Соль " against a stored "Соль" is no change. With no product
    // shown, text typed outside the new product mode does not count as unsaved.
    return m_code != 0 && (fullName != m_shownFullName.trimmed() || shortName != m_shownShortName.trimmed());
}

bool ProductWindow::mayLeaveNames()
{
    if (!namesUnsaved())
        return true;
    switch (m_ctx.dialogs.message(QStringLiteral("Сохранить изменения?"), kProductsCaption, platform::Icon::Question,
                                  platform::Buttons::YesNoCancel)) {
    case platform::Button::Yes:
        return storeNames();
    // The typed text stays in the boxes; it is for the caller to show another product or close.
    case platform::Button::No:
        return true;
    default:
        return false;
    }
}

// m_code still names the product shown before "+", so holding it brings the cursor back there.
// When it is 0 there is nothing to return to, and showCurrentProduct shows what the cursor has.
void ProductWindow::cancelNewProduct()
{
    if (!newProductMode())
        return;
    if (m_code != 0)
        m_cursor.hold(m_code);
    showCurrentProduct();
    updateCommands();
}

void ProductWindow::closeEvent(QCloseEvent *event)
{
    // Starts as false, so if the question or the storing breaks off inside the guard, the window
    // stays open with the names in it.
    bool leave = false;
    guard([&] { leave = mayLeaveNames(); });
    if (!leave) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ProductWindow::deleteProduct()
{
    if (!holdProduct()) {
        // holdProduct also fails when the product is gone, but then it has already refreshed the
        // card; the message is meant for the case where none is shown.
        if (m_code == 0)
            m_ctx.dialogs.info(kNoProduct);
        return;
    }
    // Read before the deletion, because both the question and the later status text need the
    // names.
    const std::optional<ProductRecord> product = m_cursor.current();
    if (!product)
        return;
    if (m_ctx.dialogs.message(QStringLiteral("Удалить продукт - '") + product->fullName + QStringLiteral("' ?"),
                              platform::kAppTitle, platform::Icon::Question,
                              platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    if (!storeShownRow(
            m_ctx, [this] { m_cursor.deleteCurrent(); }, [this] { showProductAgain(); }))
        return;
    m_ctx.showStatus(QStringLiteral("Продукт «%1» удалён").arg(entryName(product->fullName, product->shortName)),
                     QString());
    m_storeAction->setEnabled(false);
    showCurrentProduct();
    updateCommands();
}

void ProductWindow::openPicker()
{
    if (!mayLeaveNames())
        return;
    // Only one picker is kept at a time, so an earlier one is closed before the pointer is
    // replaced.
    if (m_picker)
        m_picker->close();
    // The picker works on this window's own cursor. Its callback has only to refill the card and
    // set the commands, which also ends a new product mode.
    m_picker = new ProductPickerWindow(
        m_ctx, m_cursor,
        [this] {
            showCurrentProduct();
            updateCommands();
        },
        this);
    // A screen position just under the list button, 50 twips in and 50 down, about 3 pixels each
    // at 96 dpi.
    const QPoint at = m_listButton->mapToGlobal(
        QPoint(platform::twipsToPixelsX(50, this), m_listButton->height() + platform::twipsToPixelsY(50, this)));
    m_picker->move(at);
    m_picker->show();
    m_picker->list()->setFocus();
}

void ProductWindow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A release that a child control accepts does not arrive here, so this popup belongs to the
    // card's own surface and to children that let the event through.
    if (event->button() == Qt::RightButton)
        m_popupForm->popup(event->globalPosition().toPoint());
}

void ProductWindow::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
    // The grids open their own popups on that key.
    QWidget *focus = focusWidget();
    // A key press has no pointer position, so the popup opens at the card's top left corner.
    if (event->key() == Qt::Key_Menu && focus != m_rules && focus != m_processing)
        m_popupForm->popup(mapToGlobal(QPoint(0, 0)));
}

bool ProductWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_fullName || watched == m_shortName) && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the caret.
        auto *box = static_cast<QLineEdit *>(watched);
        // A zero timer runs once the pending events are handled; selecting right away would be
        // undone by the click. With the box as context, the call is dropped if the box is
        // destroyed first.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

// From here on, calls are only passed to the grid controllers, so callers need not know them.
// Unlike the card's own commands, they do not go through the guard here.
QMenu *ProductWindow::markupPopup() const
{
    return m_markupRules->popup();
}

QMenu *ProductWindow::processingPopup() const
{
    return m_processingVariants->popup();
}

void ProductWindow::addMarkupRule()
{
    m_markupRules->addRule();
}

void ProductWindow::deleteMarkupRule(bool ask)
{
    m_markupRules->deleteRule(ask);
}

void ProductWindow::addProcessingVariant()
{
    m_processingVariants->addVariant();
}

void ProductWindow::deleteProcessingVariant()
{
    m_processingVariants->deleteVariant();
}

void ProductWindow::makeVariantStandard()
{
    m_processingVariants->makeStandard();
}

} // namespace products
