#include "products/product_window.h"

#include "platform/dialogs.h"
#include "platform/popup_look.h"
#include "platform/twips.h"
#include "products/markup_rules_window.h"
#include "products/price_list_window.h"
#include "products/processing_variants_window.h"
#include "products/product_grid_view.h"
#include "products/product_grid_window.h"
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
constexpr int kButtonGap = 30;

const QString kNoProduct = QStringLiteral("Продукт не обнаружен");

// The width a grid needs to show its visible columns whole, with its frame and vertical scroll bar.
int columnsWidth(const ProductGridView *g)
{
    int w = 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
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
    void addItem(QLayoutItem *item) override { delete item; }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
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
        const int available = std::max(0, r.width() - gap());
        const int leftLeast = m_items[0]->minimumSize().width(), rightLeast = m_items[1]->minimumSize().width();
        int left = available * 2 / 3;
        const int wanted = std::min(columnsWidth(m_leftGrid), available - columnsWidth(m_rightGrid));
        left = std::max(left, wanted);
        const int least = std::min(leftLeast, available);
        left = std::clamp(left, least, std::max(least, available - rightLeast));
        m_items[0]->setGeometry(QRect(r.x(), r.y(), left, r.height()));
        m_items[1]->setGeometry(QRect(r.x() + left + gap(), r.y(), available - left, r.height()));
    }

private:
    int gap() const
    {
        const int s = spacing();
        if (s >= 0)
            return s;
        return parentWidget() ? parentWidget()->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) : 6;
    }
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
    if (m_picker)
        m_picker->deleteLater();
}

void ProductWindow::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

void ProductWindow::buildControls()
{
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
        const int side =
            std::max(platform::twipsToPixelsX(kButtonSize, this), b->fontMetrics().horizontalAdvance(b->text()) + 12);
        b->setMinimumSize(side, platform::twipsToPixelsY(kButtonSize, this));
        b->setMaximumWidth(side);
    }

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

    lblCodeActProd = new QLabel(this);
    lblCodeActProd->setObjectName(QStringLiteral("lblCodeActProd"));
    lblCodeActProd->hide();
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

    // Each button and its popup item are one command; its enabled state is set on the command alone.
    m_listAction = command(QStringLiteral("&Список"), cmdSpis, &ProductWindow::openPicker);
    m_firstAction = command(QStringLiteral("В &начало"), cmdFirst, &ProductWindow::goFirst);
    m_backAction = command(QStringLiteral("&Предыдущий"), cmdBack, &ProductWindow::goBack);
    m_forwardAction = command(QStringLiteral("С&ледующий"), cmdForw, &ProductWindow::goForward);
    m_lastAction = command(QStringLiteral("В &конец"), cmdEnd, &ProductWindow::goLast);
    m_addAction = command(QStringLiteral("&Добавить..."), cmdAdd, &ProductWindow::startNewProduct);
    m_deleteAction = command(QStringLiteral("&Удалить"), cmdDel, &ProductWindow::deleteProduct);
    m_storeAction = command(QStringLiteral("&Запомнить"), cmdUpdate, &ProductWindow::storeProduct);
    // Ctrl+S and Enter in a name box store as "#" does; Esc leaves a new product.
    m_storeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_storeAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_storeAction);
    connect(txtFN, &QLineEdit::returnPressed, m_storeAction, &QAction::trigger);
    connect(txtSN, &QLineEdit::returnPressed, m_storeAction, &QAction::trigger);
    m_cancelAction = new QAction(this);
    m_cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancelAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_cancelAction->setEnabled(false);
    addAction(m_cancelAction);
    connect(m_deleteAction, &QAction::enabledChanged, m_cancelAction,
            [this](bool browsing) { m_cancelAction->setEnabled(!browsing); });
    connect(m_cancelAction, &QAction::triggered, this, [this] { guard([this] { cancelNewProduct(); }); });
    connect(txtFN, &QLineEdit::textEdited, this, [this] { namesEdited(); });
    connect(txtSN, &QLineEdit::textEdited, this, [this] { namesEdited(); });
    connect(chkSez, &QCheckBox::clicked, this, [this] { guard([this] { seasonalClicked(); }); });
    txtFN->installEventFilter(this);
    txtSN->installEventFilter(this);

    // Each grid's model, editors, popup and keys are its controller's; the editors above are lent to the
    // grid views for each edit.
    m_priceList = new PriceListWindow(
        m_ctx, *this, sgrPrice, txtEditPrice, cboEDI, [this] { m_markupRules->showRules(); }, this);
    m_markupRules = new MarkupRulesWindow(
        m_ctx, *this, sgrNac, txtEdit, cboEdit, [this] { return m_priceList->selectedSupplier(); }, this);
    m_processingVariants = new ProcessingVariantsWindow(m_ctx, *this, sgrMeh, txtEdit2, this);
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
    buildLayout();
    showCurrentProduct();
    updateCommands();
}

void ProductWindow::setUpGrids()
{
    m_priceList->addColumns();
    m_processingVariants->addColumns();
    m_markupRules->addColumns();
}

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
    left->addWidget(sgrPrice, 1);
    left->addWidget(lblNac);
    left->addWidget(sgrNac, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(chkSez);
    right->addWidget(lblMeh);
    right->addWidget(sgrMeh, 1);
    auto *grids = new GridsLayout(left, right, sgrPrice, sgrMeh);
    grids->setContentsMargins(0, 0, 0, 0);
    // The columns widen to what they show: the split is figured again.
    for (const ProductGridView *g : {sgrPrice, sgrMeh})
        connect(g->horizontalHeader(), &QHeaderView::sectionResized, grids, [grids] { grids->invalidate(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(names);
    layout->addLayout(grids, 1);
}

QSize ProductWindow::sizeHint() const
{
    // The price list shows its six columns whole beside the processing grid (two thirds and one third
    // of the width), and the grids a few rows each.
    const int spacing = layout() ? layout()->spacing() : 6;
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int price = std::max(columnsWidth(sgrPrice), columnsWidth(sgrNac));
    const int width = std::max(price * 3 / 2, columnsWidth(sgrMeh) * 3) + spacing + m.left() + m.right();
    const QSize least = layout() ? layout()->minimumSize() : QSize();
    return least.expandedTo(QSize(width, fontMetrics().height() * 34));
}

// ---------------------------------------------------------------------------------------------------------------
// The card

bool ProductWindow::newProductMode() const
{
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
    clearGrids();
    const std::optional<ProductRecord> product = m_cursor.current();
    m_cursor.adopt();
    if (!product) {
        m_code = 0;
        m_shownFullName.clear();
        m_shownShortName.clear();
        lblCodeActProd->clear();
        txtFN->clear();
        txtSN->clear();
        m_ctx.dialogs.info(kNoProduct);
        return;
    }
    m_storeAction->setEnabled(false);
    txtFN->setText(product->fullName);
    txtSN->setText(product->shortName);
    m_shownFullName = product->fullName;
    m_shownShortName = product->shortName;
    chkSez->setChecked(product->seasonal);
    m_code = product->code;
    lblCodeActProd->setText(QString::number(m_code));
    noteProductShown(m_ctx);
    m_processingVariants->showVariants();
    m_priceList->showPrices();
    m_ctx.registry.BD_Select(kProdConnection);
}

void ProductWindow::setGridsEnabled(bool enabled)
{
    sgrPrice->setEnabled(enabled);
    sgrNac->setEnabled(enabled);
    sgrMeh->setEnabled(enabled);
    chkSez->setEnabled(enabled);
}

void ProductWindow::updateCommands()
{
    const CursorPlace place = m_cursor.place();
    setGridsEnabled(true);
    const bool back = place.position > 0 && !place.atFirst();
    const bool forward = place.position > 0 && !place.atLast();
    m_firstAction->setEnabled(back);
    m_backAction->setEnabled(back);
    m_forwardAction->setEnabled(forward);
    m_lastAction->setEnabled(forward);
    m_storeAction->setEnabled(false);
    m_deleteAction->setEnabled(true);
}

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

void ProductWindow::navigate(void (ProductCursor::*move)())
{
    if (!mayLeaveNames())
        return;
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

void ProductWindow::seasonalClicked()
{
    if (!holdProduct()) {
        chkSez->setChecked(!chkSez->isChecked());
        return;
    }
    const bool seasonal = chkSez->isChecked();
    if (storeShownRow(
            m_ctx, [&] { m_cursor.setSeasonal(seasonal); }, [this] { showProductAgain(); }))
        m_processingVariants->showVariants();
}

void ProductWindow::startNewProduct()
{
    if (!newProductMode() && !mayLeaveNames())
        return;
    m_deleteAction->setEnabled(false);
    m_storeAction->setEnabled(true);
    m_ctx.registry.BD_Select(kProdConnection);
    txtFN->clear();
    txtSN->clear();
    clearGrids();
    setGridsEnabled(false);
    chkSez->setChecked(false);
    txtFN->setFocus();
}

void ProductWindow::storeProduct()
{
    storeNames();
}

bool ProductWindow::storeNames()
{
    const QString fullName = txtFN->text().trimmed();
    const QString shortName = txtSN->text().trimmed();
    if (fullName.isEmpty() && shortName.isEmpty()) {
        m_ctx.dialogs.message(QStringLiteral("Введите наименование продукта: полное или сокращенное"), kProductsCaption,
                              platform::Icon::Warning, platform::Buttons::Ok);
        txtFN->setFocus();
        return false;
    }
    if (newProductMode()) {
        m_cursor.addProduct(shortName, fullName);
        showCurrentProduct();
        updateCommands();
        return true;
    }
    if (!holdProduct())
        return false;
    if (!storeShownRow(
            m_ctx, [&] { m_cursor.storeNames(shortName, fullName); }, [this] { showProductAgain(); }))
        return false;
    m_shownFullName = fullName;
    m_shownShortName = shortName;
    m_storeAction->setEnabled(false);
    setGridsEnabled(true);
    m_deleteAction->setEnabled(true);
    return true;
}

bool ProductWindow::namesUnsaved() const
{
    const QString fullName = txtFN->text().trimmed();
    const QString shortName = txtSN->text().trimmed();
    if (newProductMode())
        return !fullName.isEmpty() || !shortName.isEmpty();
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
    case platform::Button::No:
        return true;
    default:
        return false;
    }
}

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
        if (m_code == 0)
            m_ctx.dialogs.info(kNoProduct);
        return;
    }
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
    m_storeAction->setEnabled(false);
    showCurrentProduct();
    updateCommands();
}

void ProductWindow::openPicker()
{
    if (!mayLeaveNames())
        return;
    if (m_picker)
        m_picker->close();
    m_picker = new ProductPickerWindow(
        m_ctx, m_cursor,
        [this] {
            showCurrentProduct();
            updateCommands();
        },
        this);
    const QPoint at = cmdSpis->mapToGlobal(
        QPoint(platform::twipsToPixelsX(50, this), cmdSpis->height() + platform::twipsToPixelsY(50, this)));
    m_picker->move(at);
    m_picker->show();
    m_picker->list()->setFocus();
}

void ProductWindow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        m_popupForm->popup(event->globalPosition().toPoint());
}

void ProductWindow::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
    // The grids open their own popups on that key.
    QWidget *focus = focusWidget();
    if (event->key() == Qt::Key_Menu && focus != sgrNac && focus != sgrMeh)
        m_popupForm->popup(mapToGlobal(QPoint(0, 0)));
}

bool ProductWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == txtFN || watched == txtSN) && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the caret.
        auto *box = static_cast<QLineEdit *>(watched);
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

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
