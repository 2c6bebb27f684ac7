/*
 * Shows one product as a card, with two names, a seasonal flag and three grids, and lets the user
 * browse, add, change and delete products. The cursor holds the current product; Show_Act_Prod
 * copies it into the widgets and m_code, and Button then sets the commands to suit the cursor's
 * place. Changes to a stored product first call holdProduct, which puts the cursor back on the
 * product shown, and then write through the cursor. The grids belong to three controllers that the
 * card creates, refreshes and deletes. Adding a product is a mode of the same card, told by the
 * disabled delete button.
 */
#include "products/frm_prod_new.h"

#include "platform/dialogs.h"
#include "platform/popup_menu.h"
#include "platform/twips.h"
#include "products/cbo_prod.h"
#include "products/markup_rules_window.h"
#include "products/price_list_window.h"
#include "products/processing_variants_window.h"
#include "products/product_grid_view.h"
#include "products/product_grid_window.h"
#include "products/product_tables.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/child_window.h"
#include "startup/settings_store.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace products {

namespace {
// Button sizes in twips; the rest of the layout follows the window (Form_Resize).
constexpr int kButtonSize = 375;
constexpr int kButtonGap = 30;

const QString kNoProduct = QStringLiteral("Продукт не обнаружен");

// Items of the navigation popup.
enum NavigationItem {
    // The numbers follow the order in which Load_Menu_Form adds the items, counted from 1, and
    // separators take a number too: AddItem is 7 and UpdateItem is 10. A change to one list must
    // be made in the other, or clicks and enabling reach the wrong item.
    ListItem = 1,
    FirstItem,
    BackItem,
    ForwardItem,
    EndItem,
    Separator1,
    AddItem,
    DeleteItem,
    Separator2,
    UpdateItem
};
} // namespace

frmProdNew::frmProdNew(startup::AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx), m_cursor(ctx)
{
    setObjectName(QStringLiteral("frmProdNew"));
    setWindowTitle(kProductsCaption);
    setAccessibleName(kProductsCaption);
    startup::keepPlacement(this, startup::PlacementKind::Geometry);
    buildControls();
    // Loading comes after buildControls because it needs the controllers, the layout and the
    // tooltips of the buttons.
    guard([this] { Form_Load(); });
}

frmProdNew::~frmProdNew()
{
    // The controllers go before the grids, so nothing a grid sends while it is destroyed reaches this card.
    delete m_processingVariants;
    // The grids are child widgets and go in the QWidget destructor, after this body, so deleting
    // the controllers by hand is what gives the order.
    delete m_markupRules;
    delete m_priceList;
    if (m_picker)
        m_picker->deleteLater();
}

// Runs an action through startup::guarded with the application's dialogs. The button clicks
// connected in buildControls are wrapped in it; namesEdited touches no data and is connected
// directly.
void frmProdNew::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

// The order matters: the grids and editors must exist before the controllers that receive them,
// and the layout is built last from the finished widgets.
void frmProdNew::buildControls()
{
    // Takes the member pointer by reference, so the call both creates the button and stores it in
    // the field.
    auto button = [this](QPushButton *&b, const char *name, const QString &text, const QString &tip) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAccessibleName(text);
        b->setAccessibleDescription(tip);
        b->setAutoDefault(false);
    };
    button(cmdSpis, "cmdSpis", QStringLiteral("..."), QStringLiteral("Поиск продуктов"));
    button(cmdFirst, "cmdFirst", QStringLiteral("<<"), QStringLiteral("к первому продукту базы"));
    button(cmdBack, "cmdBack", QStringLiteral("<"), QStringLiteral("к предыдущему продукту базы"));
    button(cmdForw, "cmdForw", QStringLiteral(">"), QStringLiteral("к следующему продукту базы"));
    button(cmdEnd, "cmdEnd", QStringLiteral(">>"), QStringLiteral("к последнему продукту базы"));
    button(cmdAdd, "cmdAdd", QStringLiteral("+"), QStringLiteral("добавить новый продукт"));
    button(cmdDel, "cmdDel", QStringLiteral("-"), QStringLiteral("удалить выделенный продукт из базы"));
    button(cmdUpdate, "cmdUpdate", QStringLiteral("#"), QStringLiteral("запомнить введенные изменения"));
    QPushButton *buttons[] = {cmdSpis, cmdFirst, cmdBack, cmdForw, cmdEnd, cmdAdd, cmdDel, cmdUpdate};
    for (QPushButton *b : buttons) {
        // The width grows with the caption where the font is large. At 96 dpi 375 twips are 25
        // pixels; a caption 18 pixels wide needs 30, so the button becomes 30 wide with a minimum
        // height of 25.
        const int side =
            std::max(platform::twipsToPixelsX(kButtonSize, this), b->fontMetrics().horizontalAdvance(b->text()) + 12);
        b->setMinimumSize(side, platform::twipsToPixelsY(kButtonSize, this));
        b->setMaximumWidth(side);
    }

    // The buddy must be created first. The ampersand in the text makes a shortcut that moves the
    // focus to the buddy, and the buddy's accessible name is the same text without it: &Цены gives
    // Цены.
    auto label = [this](QLabel *&l, const char *name, const QString &text, QWidget *buddy) {
        l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    };
    txtFN = new QLineEdit(this);
    txtFN->setObjectName(QStringLiteral("txtFN"));
    label(lblFN, "lblFN", QStringLiteral("Продукт (&полное наименование)"), txtFN);
    txtSN = new QLineEdit(this);
    txtSN->setObjectName(QStringLiteral("txtSN"));
    label(lblSN, "lblSN", QStringLiteral("Продукт (&сокращенное наименование)"), txtSN);
    chkSez = new QCheckBox(QStringLiteral("Се&зонный продукт"), this);
    chkSez->setObjectName(QStringLiteral("chkSez"));

    sgrPrice = new ProductGridView(this);
    sgrPrice->setObjectName(QStringLiteral("sgrPrice"));
    label(lblPrice, "lblPrice", QStringLiteral("&Цены"), sgrPrice);
    sgrNac = new ProductGridView(this);
    sgrNac->setObjectName(QStringLiteral("sgrNac"));
    sgrNac->setToolTip(QStringLiteral("список правил наценки для разных мест реализации"));
    label(lblNac, "lblNac", QStringLiteral("Правила &наценки"), sgrNac);
    sgrMeh = new ProductGridView(this);
    sgrMeh->setObjectName(QStringLiteral("sgrMeh"));
    sgrMeh->setToolTip(QStringLiteral("список вариантов потерь при механической обработке продукта"));
    label(lblMeh, "lblMeh", QStringLiteral("&Мех. обработка"), sgrMeh);

    // A hidden copy of m_code as text, kept in step with it by Show_Act_Prod.
    lblCodeActProd = new QLabel(this);
    lblCodeActProd->setObjectName(QStringLiteral("lblCodeActProd"));
    lblCodeActProd->hide();
    // The cell editors start hidden and stay out of the layout made in Form_Resize, so they take
    // no room on the card.
    auto editor = [this](QLineEdit *&e, const char *name) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFrame(false);
        e->hide();
    };
    auto combo = [this](QComboBox *&c, const char *name) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->hide();
    };
    editor(txtEditPrice, "txtEditPrice");
    combo(cboEDI, "cboEDI");
    editor(txtEdit, "txtEdit");
    combo(cboEdit, "cboEdit");
    editor(txtEdit2, "txtEdit2");
    txtEditPrice->setAccessibleName(QStringLiteral("Цены"));
    cboEDI->setAccessibleName(QStringLiteral("Ед.изм."));
    txtEdit->setAccessibleName(QStringLiteral("Правила наценки"));
    cboEdit->setAccessibleName(QStringLiteral("Место реализации"));
    txtEdit2->setAccessibleName(QStringLiteral("Мех. обработка"));

    // Each call puts its second widget right after its first, so the chain has to be written from
    // front to back.
    setTabOrder(cmdSpis, cmdFirst);
    setTabOrder(cmdFirst, cmdBack);
    setTabOrder(cmdBack, cmdForw);
    setTabOrder(cmdForw, cmdEnd);
    setTabOrder(cmdEnd, cmdAdd);
    setTabOrder(cmdAdd, cmdDel);
    setTabOrder(cmdDel, cmdUpdate);
    setTabOrder(cmdUpdate, txtFN);
    setTabOrder(txtFN, txtSN);
    setTabOrder(txtSN, sgrPrice);
    setTabOrder(sgrPrice, sgrNac);
    setTabOrder(sgrNac, chkSez);
    setTabOrder(chkSez, sgrMeh);

    connect(cmdFirst, &QPushButton::clicked, this, [this] { guard([this] { cmdFirst_Click(); }); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { guard([this] { cmdBack_Click(); }); });
    connect(cmdForw, &QPushButton::clicked, this, [this] { guard([this] { cmdForw_Click(); }); });
    connect(cmdEnd, &QPushButton::clicked, this, [this] { guard([this] { cmdEnd_Click(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { guard([this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { guard([this] { cmdDel_Click(); }); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { guard([this] { cmdUpdate_Click(); }); });
    connect(cmdSpis, &QPushButton::clicked, this, [this] { guard([this] { cmdSpis_Click(); }); });
    // textEdited reports typing only. With textChanged the setText calls in Show_Act_Prod would
    // count as edits and enable saving for a product that was merely shown.
    connect(txtFN, &QLineEdit::textEdited, this, [this] { namesEdited(); });
    connect(txtSN, &QLineEdit::textEdited, this, [this] { namesEdited(); });
    // clicked is not sent by setChecked, so filling the card does not write the flag back to the
    // database.
    connect(chkSez, &QCheckBox::clicked, this, [this] { guard([this] { seasonalClicked(); }); });
    // Lets eventFilter see the focus events of both name boxes.
    txtFN->installEventFilter(this);
    txtSN->installEventFilter(this);

    // Each grid's model, editors, popup and keys are its controller's; the editors above are lent to the
    // grid views for each edit.
    m_priceList = new PriceListWindow(
        m_ctx, *this, sgrPrice, txtEditPrice, cboEDI, [this] { m_markupRules->Show_Nac(); }, this);
    // The price list's callback above reads m_markupRules when it is called, not when it is
    // created, so it must not run before this assignment. In the other direction the markup rules
    // ask the price list for the selected supplier.
    m_markupRules = new MarkupRulesWindow(
        m_ctx, *this, sgrNac, txtEdit, cboEdit, [this] { return m_priceList->selectedSupplier(); }, this);
    m_processingVariants = new ProcessingVariantsWindow(m_ctx, *this, sgrMeh, txtEdit2, this);
    Form_Resize();
}

// Opens the cursor, then prepares menus and columns, and shows the first data last. Show_Act_Prod
// and Button need all of these in place.
void frmProdNew::Form_Load()
{
    // The placement is the main window's: it restores it when it shows this window as a child.
    m_cursor.open();
    m_processingVariants->readRetentionMode();
    m_processingVariants->Load_Menu_Meh();
    m_markupRules->Load_Menu_Nac();
    // Has to precede Show_Act_Prod and Button, which switch items of this menu on and off.
    Load_Menu_Form();
    Form_SGR();
    Form_Resize();
    Show_Act_Prod();
    Button();
}

void frmProdNew::Form_SGR()
{
    m_priceList->addColumns();
    m_processingVariants->addColumns();
    m_markupRules->addColumns();
}

// Builds the menu that mirrors the buttons and borrows their tooltips, so buildControls must have
// run. The order of the items is bound to NavigationItem.
void frmProdNew::Load_Menu_Form()
{
    m_popupForm = new platform::PopupMenu(this);
    m_popupForm->addItem(QStringLiteral("&Список"), cmdSpis->toolTip());
    m_popupForm->addItem(QStringLiteral("В &начало"), cmdFirst->toolTip());
    m_popupForm->addItem(QStringLiteral("&Предыдущий"), cmdBack->toolTip());
    m_popupForm->addItem(QStringLiteral("С&ледующий"), cmdForw->toolTip());
    m_popupForm->addItem(QStringLiteral("В &конец"), cmdEnd->toolTip());
    m_popupForm->addItem(QStringLiteral("-"));
    m_popupForm->addItem(QStringLiteral("&Добавить..."), cmdAdd->toolTip());
    m_popupForm->addItem(QStringLiteral("&Удалить"), cmdDel->toolTip());
    m_popupForm->addItem(QStringLiteral("-"));
    m_popupForm->addItem(QStringLiteral("&Запомнить"), cmdUpdate->toolTip());
    applyPopupLook(m_ctx, m_popupForm);
    // The inner lambda holds n by reference, which relies on guard running the action before it
    // returns.
    connect(m_popupForm, &platform::PopupMenu::clicked, this, [this](int n) { guard([&] { formPopupClicked(n); }); });
}

// ---------------------------------------------------------------------------------------------------------------
// Placement

void frmProdNew::Form_Resize()
{
    // The buttons in a row; the two names side by side; the price list over the markup rules on the left
    // (two thirds of the width), the seasonal flag over the processing variants on the right.
    if (layout())
        return;
    // Reached once in the life of the window: the QVBoxLayout created below installs itself on the
    // widget, and later calls return at the check above.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(platform::twipsToPixelsX(kButtonGap, this));
    for (QPushButton *b : {cmdSpis, cmdFirst, cmdBack, cmdForw, cmdEnd, cmdAdd, cmdDel, cmdUpdate})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *names = new QGridLayout;
    names->addWidget(lblFN, 0, 0);
    names->addWidget(lblSN, 0, 1);
    names->addWidget(txtFN, 1, 0);
    names->addWidget(txtSN, 1, 1);
    names->setColumnStretch(0, 1);
    names->setColumnStretch(1, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(lblPrice);
    // In this column the two grids alone have a stretch factor, so they share spare height equally
    // while the labels keep theirs.
    left->addWidget(sgrPrice, 1);
    left->addWidget(lblNac);
    left->addWidget(sgrNac, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(chkSez);
    right->addWidget(lblMeh);
    right->addWidget(sgrMeh, 1);
    auto *grids = new QHBoxLayout;
    grids->addLayout(left, 2);
    grids->addLayout(right, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(names);
    layout->addLayout(grids, 1);
}

QSize frmProdNew::sizeHint() const
{
    // The price list shows its six columns whole beside the processing grid (two thirds and one third
    // of the width), and the grids a few rows each.
    auto columns = [](const ProductGridView *g) {
        // Counts the frame on both sides and room for the scroll bar, so the columns still fit
        // when the bar appears. A grid without a model adds no columns.
        int w = 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
        const int count = g->model() ? g->model()->columnCount() : 0;
        for (int c = 0; c < count; ++c)
            if (!g->isColumnHidden(c))
                w += g->columnWidth(c);
        return w;
    };
    const int spacing = layout() ? layout()->spacing() : 6;
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int price = std::max(columns(sgrPrice), columns(sgrNac));
    // The wider of the two left grids must fit in two thirds of the width and the processing grid
    // in one third. With 600 and 250 pixels the needs are 900 and 750; 900 is taken, which leaves
    // 600 on the left and 300 on the right, before spacing and margins.
    const int width = std::max(price * 3 / 2, columns(sgrMeh) * 3) + spacing + m.left() + m.right();
    const QSize least = layout() ? layout()->minimumSize() : QSize();
    // The hint does not fall below the layout's own minimum; its height is 34 lines of the current
    // font.
    return least.expandedTo(QSize(width, fontMetrics().height() * 34));
}

// ---------------------------------------------------------------------------------------------------------------
// The card

bool frmProdNew::newProductMode() const
{
    // The delete button doubles as the mode flag: cmdAdd_Click disables it, and Button or a
    // successful save enables it again. Disabling it for another reason would make the next save
    // insert a product.
    return !cmdDel->isEnabled();
}

void frmProdNew::clearGrids()
{
    m_priceList->clear();
    m_markupRules->clear();
    m_processingVariants->clear();
}

// Fills the card from the cursor's current product. It does not touch the navigation buttons, so
// the callers here follow it with Button.
void frmProdNew::Show_Act_Prod()
{
    clearGrids();
    const std::optional<ProductRecord> product = m_cursor.current();
    m_cursor.adopt();
    if (!product) {
        // Code 0 stands for no product; holdProduct and navigate test for it.
        m_code = 0;
        lblCodeActProd->clear();
        txtFN->clear();
        txtSN->clear();
        m_ctx.dialogs.info(kNoProduct);
        return;
    }
    // The names are about to match the stored ones, so there is nothing to save until the user
    // types.
    cmdUpdate->setEnabled(false);
    m_popupForm->setEnabled(UpdateItem, false);
    txtFN->setText(product->fullName);
    txtSN->setText(product->shortName);
    chkSez->setChecked(product->seasonal);
    m_code = product->code;
    lblCodeActProd->setText(QString::number(m_code));
    noteProductShown(m_ctx);
    m_processingVariants->Show_Meh();
    // The card calls Show_Nac only in the callback given to the price list, so the markup rules
    // are refreshed from there and not by a call here.
    m_priceList->Show_Price();
    m_ctx.registry.BD_Select(kProdConnection);
}

// Turned off while a product is being added, because until it is saved there is no stored product
// for prices, rules, variants or the flag to belong to.
void frmProdNew::setGridsEnabled(bool enabled)
{
    sgrPrice->setEnabled(enabled);
    sgrNac->setEnabled(enabled);
    sgrMeh->setEnabled(enabled);
    chkSez->setEnabled(enabled);
}

void frmProdNew::Button()
{
    const CursorPlace place = m_cursor.place();
    setGridsEnabled(true);
    // A position of 0 means that the cursor stands on no product, and then all four moves are off.
    // They are off for a single product as well, as it is both first and last; on the first of
    // three only the forward moves are on.
    const bool back = place.position > 0 && !place.atFirst();
    const bool forward = place.position > 0 && !place.atLast();
    cmdFirst->setEnabled(back);
    cmdBack->setEnabled(back);
    m_popupForm->setEnabled(FirstItem, back);
    m_popupForm->setEnabled(BackItem, back);
    cmdForw->setEnabled(forward);
    cmdEnd->setEnabled(forward);
    m_popupForm->setEnabled(ForwardItem, forward);
    m_popupForm->setEnabled(EndItem, forward);
    cmdUpdate->setEnabled(false);
    m_popupForm->setEnabled(UpdateItem, false);
    // Enabling delete also ends the adding mode, see newProductMode.
    cmdDel->setEnabled(true);
    m_popupForm->setEnabled(DeleteItem, true);
}

// Returns true when the cursor stands on the product the card shows, and must come before a change
// to it. The picker works on the same cursor, so its place cannot be taken for granted. On false
// the caller has to stop: either no product is shown, or the card may now show a different one.
bool frmProdNew::holdProduct()
{
    if (m_code == 0)
        return false;
    if (m_cursor.hold(m_code))
        return true;
    // Deleted or changed elsewhere meanwhile: show what the cursor has now.
    Show_Act_Prod();
    Button();
    return false;
}

// Handed to writeShownRow as its second action. Rereading comes first, so the card is refilled
// from fresh data and replaces what the user had typed.
void frmProdNew::showProductAgain()
{
    m_cursor.reread();
    Show_Act_Prod();
    Button();
}

// Moves relative to the product shown, not to wherever the cursor was left. The result of hold is
// not needed: if the product is gone, the move starts from the cursor's present place. m_code
// survives cmdAdd_Click, so a move made while adding starts from the product shown before, and
// Button then ends the adding mode.
void frmProdNew::navigate(void (ProductCursor::*move)())
{
    if (m_code != 0)
        m_cursor.hold(m_code);
    (m_cursor.*move)();
    Show_Act_Prod();
    Button();
}

void frmProdNew::cmdFirst_Click()
{
    navigate(&ProductCursor::moveFirst);
}
void frmProdNew::cmdBack_Click()
{
    navigate(&ProductCursor::movePrevious);
}
void frmProdNew::cmdForw_Click()
{
    navigate(&ProductCursor::moveNext);
}
void frmProdNew::cmdEnd_Click()
{
    navigate(&ProductCursor::moveLast);
}

// There is no comparison with the stored names, so typing a letter and deleting it again still
// leaves saving enabled.
void frmProdNew::namesEdited()
{
    cmdUpdate->setEnabled(true);
    m_popupForm->setEnabled(UpdateItem, true);
}

void frmProdNew::seasonalClicked()
{
    if (!holdProduct()) {
        chkSez->setChecked(!chkSez->isChecked());
        return;
    }
    // The box has already switched when clicked arrives, so this is the new value. It is written
    // at once, without the save button, and on success just the processing variants are shown
    // again.
    const bool seasonal = chkSez->isChecked();
    if (writeShownRow(
            m_ctx, [&] { m_cursor.setSeasonal(seasonal); }, [this] { showProductAgain(); }))
        m_processingVariants->Show_Meh();
}

// Only prepares an empty card; nothing is stored until cmdUpdate_Click. The cursor and m_code keep
// the previous product, which is why saving must look at the mode before it looks at m_code.
void frmProdNew::cmdAdd_Click()
{
    cmdDel->setEnabled(false);
    m_popupForm->setEnabled(DeleteItem, false);
    cmdUpdate->setEnabled(true);
    m_popupForm->setEnabled(UpdateItem, true);
    m_ctx.registry.BD_Select(kProdConnection);
    txtFN->clear();
    txtSN->clear();
    clearGrids();
    setGridsEnabled(false);
    chkSez->setChecked(false);
    txtFN->setFocus();
}

void frmProdNew::cmdUpdate_Click()
{
    const QString fullName = txtFN->text().trimmed();
    const QString shortName = txtSN->text().trimmed();
    // One of the two names is enough. Both are trimmed first, so a name made of spaces counts as
    // empty.
    if (fullName.isEmpty() && shortName.isEmpty()) {
        m_ctx.dialogs.message(QStringLiteral("Введите наименование продукта: полное или сокращенное"), kProductsCaption,
                              platform::Icon::Warning, platform::Buttons::Ok);
        txtFN->setFocus();
        return;
    }
    // Tested before holdProduct, since m_code still names the previously shown product here and
    // its names would be overwritten.
    if (newProductMode()) {
        m_cursor.addProduct(shortName, fullName);
        Show_Act_Prod();
        Button();
        return;
    }
    if (!holdProduct())
        return;
    if (!writeShownRow(
            m_ctx, [&] { m_cursor.storeNames(shortName, fullName); }, [this] { showProductAgain(); }))
        return;
    // The card already shows the saved names, so it is not refilled, and the buttons are set here
    // by hand. The navigation buttons keep their state.
    cmdUpdate->setEnabled(false);
    m_popupForm->setEnabled(UpdateItem, false);
    setGridsEnabled(true);
    cmdDel->setEnabled(true);
    m_popupForm->setEnabled(DeleteItem, true);
}

// Deletes the product shown, after a question that names it. If holdProduct redraws the card with
// another product the method stops, so that the user is not led to delete one he did not choose.
void frmProdNew::cmdDel_Click()
{
    if (!holdProduct()) {
        if (m_code == 0)
            m_ctx.dialogs.info(kNoProduct);
        return;
    }
    // Read after holdProduct, so the name in the question is that of the row about to be deleted.
    const std::optional<ProductRecord> product = m_cursor.current();
    if (!product)
        return;
    if (m_ctx.dialogs.message(QStringLiteral("Удалить продукт - '") + product->fullName + QStringLiteral("' ?"),
                              platform::kAppTitle, platform::Icon::Question,
                              platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    if (!writeShownRow(
            m_ctx, [this] { m_cursor.deleteCurrent(); }, [this] { showProductAgain(); }))
        return;
    cmdUpdate->setEnabled(false);
    m_popupForm->setEnabled(UpdateItem, false);
    // The cursor decides what is shown after the deletion; if no product is left, Show_Act_Prod
    // clears the names and says so.
    Show_Act_Prod();
    Button();
}

void frmProdNew::cmdSpis_Click()
{
    // An earlier list is closed first, so that repeated clicks do not leave several open on the
    // same cursor.
    if (m_picker)
        m_picker->close();
    // The picker shares the card's cursor, so its callback has nothing to pass: it redraws the
    // card from the cursor's current product.
    m_picker = new cboProd(
        m_ctx, m_cursor,
        [this] {
            Show_Act_Prod();
            Button();
        },
        this);
    // Places the list just under the button, 50 twips right and down, about 3 pixels at 96 dpi.
    const QPoint at = cmdSpis->mapToGlobal(
        QPoint(platform::twipsToPixelsX(50, this), cmdSpis->height() + platform::twipsToPixelsY(50, this)));
    m_picker->move(at);
    m_picker->show();
    m_picker->list()->setFocus();
}

// Leads to the same handlers as the buttons, so both ways behave alike. The guard is applied where
// the signal is connected; a number without a case, such as a separator's, ends in the message.
void frmProdNew::formPopupClicked(int item)
{
    switch (item) {
    case ListItem:
        cmdSpis_Click();
        break;
    case FirstItem:
        cmdFirst_Click();
        break;
    case BackItem:
        cmdBack_Click();
        break;
    case ForwardItem:
        cmdForw_Click();
        break;
    case EndItem:
        cmdEnd_Click();
        break;
    case AddItem:
        cmdAdd_Click();
        break;
    case DeleteItem:
        cmdDel_Click();
        break;
    case UpdateItem:
        cmdUpdate_Click();
        break;
    default:
        m_ctx.dialogs.info(kNoAssociation);
        break;
    }
}

void frmProdNew::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        m_popupForm->popup(event->globalPosition().toPoint());
}

void frmProdNew::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
    // The grids open their own popups on that key.
    QWidget *focus = focusWidget();
    // A key press carries no pointer position, so the menu opens at the window's top left corner.
    if (event->key() == Qt::Key_Menu && focus != sgrNac && focus != sgrMeh)
        m_popupForm->popup(mapToGlobal(QPoint(0, 0)));
}

bool frmProdNew::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == txtFN || watched == txtSN) && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the caret.
        auto *box = static_cast<QLineEdit *>(watched);
        // The zero delay runs the selection once control is back in the event loop. The box is the
        // timer's context object, so nothing runs if it is destroyed before then.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    // The event is passed on and not consumed, so the box still handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

// From here on the methods just hand the call to a grid's controller. They do not go through
// guard, so an exception from the controller reaches the caller.
platform::PopupMenu *frmProdNew::markupPopup() const
{
    return m_markupRules->popup();
}

platform::PopupMenu *frmProdNew::processingPopup() const
{
    return m_processingVariants->popup();
}

void frmProdNew::Nac_Add()
{
    m_markupRules->Nac_Add();
}

void frmProdNew::Nac_Del(bool ask)
{
    m_markupRules->Nac_Del(ask);
}

void frmProdNew::Meh_Obr_Add()
{
    m_processingVariants->Meh_Obr_Add();
}

void frmProdNew::Del_Meh_Obr()
{
    m_processingVariants->Del_Meh_Obr();
}

void frmProdNew::Def_Meh_Obr()
{
    m_processingVariants->Def_Meh_Obr();
}

} // namespace products
