#include "products/frm_prod_new.h"

#include "platform/dialogs.h"
#include "platform/editable_grid.h"
#include "platform/popup_menu.h"
#include "platform/twips.h"
#include "products/cbo_prod.h"
#include "products/grid_order_window.h"
#include "products/markup_rules.h"
#include "products/price_list.h"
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

const QString kNoAssociation = QStringLiteral("Для данной функции нет ассоциаций");
const QString kNoProduct = QStringLiteral("Продукт не обнаружен");
// Number editors take a decimal comma or point in every locale and a leading minus; what a value may be
// is checked when the edit ends (a negative price is refused with a message, never dropped).
const QString kDigits = platform::kNumberEntry;
const QString kSignedDigits = platform::kNumberEntry;
const QString kEnterNumber = QStringLiteral("Введите число, например 120 или 45,50");

// Items of the navigation popup.
enum FormItem { fiList = 1, fiFirst, fiBack, fiForw, fiEnd, fiSep1, fiAdd, fiDel, fiSep2, fiUpdate };
} // namespace

frmProdNew::frmProdNew(startup::AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_cursor(ctx), m_processing(ctx)
{
    setObjectName(QStringLiteral("frmProdNew"));
    setWindowTitle(kProductsCaption);
    setAccessibleName(kProductsCaption);
    startup::keepPlacement(this, startup::PlacementKind::Geometry);
    buildControls();
    guard([this] { Form_Load(); });
}

frmProdNew::~frmProdNew()
{
    if (m_picker)
        m_picker->deleteLater();
}

void frmProdNew::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

int frmProdNew::setting(platform::settings::Place place, int defaultValue) const
{
    // A placement or width that does not read as a number falls back to its default.
    place.fallback = QString::number(defaultValue);
    const auto v = startup::SettingsStore::toInt(m_ctx.settings.text(place));
    return v ? *v : defaultValue;
}

void frmProdNew::buildControls()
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

    sgrPrice = new platform::EditableGrid(this);
    sgrPrice->setObjectName(QStringLiteral("sgrPrice"));
    label(lblPrice, "lblPrice", QStringLiteral("&Цены"), sgrPrice);
    sgrNac = new platform::EditableGrid(this);
    sgrNac->setObjectName(QStringLiteral("sgrNac"));
    sgrNac->setToolTip(QStringLiteral("список правил наценки для разных мест реализации"));
    label(lblNac, "lblNac", QStringLiteral("Правила &наценки"), sgrNac);
    sgrMeh = new platform::EditableGrid(this);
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

    connect(cmdFirst, &QPushButton::clicked, this, [this] { guard([this] { cmdFirst_Click(); }); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { guard([this] { cmdBack_Click(); }); });
    connect(cmdForw, &QPushButton::clicked, this, [this] { guard([this] { cmdForw_Click(); }); });
    connect(cmdEnd, &QPushButton::clicked, this, [this] { guard([this] { cmdEnd_Click(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { guard([this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { guard([this] { cmdDel_Click(); }); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { guard([this] { cmdUpdate_Click(); }); });
    connect(cmdSpis, &QPushButton::clicked, this, [this] { guard([this] { cmdSpis_Click(); }); });
    connect(txtFN, &QLineEdit::textEdited, this, [this] { namesEdited(); });
    connect(txtSN, &QLineEdit::textEdited, this, [this] { namesEdited(); });
    connect(chkSez, &QCheckBox::clicked, this, [this] { guard([this] { seasonalClicked(); }); });
    txtFN->installEventFilter(this);
    txtSN->installEventFilter(this);

    sgrPrice->setEditRequest([this](int r, int c) { guard([&] { priceEditRequest(r, c); }); });
    connect(sgrPrice, &platform::EditableGrid::editEnded, this,
            [this](int r, int c, const QString &t) { guard([&] { priceEditEnded(r, c, t); }); });
    connect(sgrPrice, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow) {
        Q_UNUSED(row);
        Q_UNUSED(previousRow);
        if (!m_fillingPrice)
            guard([this] { Show_Nac(); });
    });
    sgrNac->setEditRequest([this](int r, int c) { guard([&] { nacEditRequest(r, c); }); });
    connect(sgrNac, &platform::EditableGrid::editEnded, this,
            [this](int r, int c, const QString &t) { guard([&] { nacEditEnded(r, c, t); }); });
    connect(sgrNac, &platform::EditableGrid::rightButtonReleased, this,
            [this](const QPoint &p) { guard([&] { openNacPopup(p); }); });
    connect(sgrNac, &platform::EditableGrid::keyPressed, this, [this](int key) {
        guard([&] {
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
                Nac_Del(false);
            else if (key == Qt::Key_Menu)
                openNacPopup(sgrNac->mapToGlobal(QPoint(0, 0)));
        });
    });
    sgrMeh->setEditRequest([this](int r, int c) { guard([&] { mehEditRequest(r, c); }); });
    connect(sgrMeh, &platform::EditableGrid::editEnded, this,
            [this](int r, int c, const QString &t) { guard([&] { mehEditEnded(r, c, t); }); });
    connect(sgrMeh, &platform::EditableGrid::rightButtonReleased, this,
            [this](const QPoint &p) { guard([&] { openMehPopup(p); }); });
    connect(sgrMeh, &platform::EditableGrid::keyPressed, this, [this](int key) {
        guard([&] {
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
                Del_Meh_Obr();
            else if (key == Qt::Key_Menu)
                openMehPopup(sgrMeh->mapToGlobal(QPoint(0, 0)));
        });
    });
    connect(sgrNac, &platform::EditableGrid::columnOrderChanged, this,
            [this] { guard([this] { Save_Grid_Order(m_ctx.settings, kProductsCaption, *sgrNac); }); });
    connect(sgrPrice, &platform::EditableGrid::columnWidthChanged, this,
            [this](int c, int w) { storeWidth(platform::settings::Window_ColumnWidth, c, w); });
    connect(sgrMeh, &platform::EditableGrid::columnWidthChanged, this,
            [this](int c, int w) { storeWidth(platform::settings::Window_ProcessingColumnWidth, c, w); });
    connect(sgrNac, &platform::EditableGrid::columnWidthChanged, this,
            [this](int c, int w) { storeWidth(platform::settings::Window_MarkupColumnWidth, c, w); });
    Form_Resize();
}

void frmProdNew::storeWidth(const platform::settings::Key &widths, int column, int width)
{
    guard([&] { m_ctx.settings.store(platform::settings::numbered(widths, column + 1, kProductsCaption), width); });
}

void frmProdNew::Form_Load()
{
    // The placement is the main window's: it restores it when it shows this window as a child.
    m_cursor.open();
    m_retentionMode = retentionMode(m_ctx.settings);
    Load_Menu_Meh();
    Load_Menu_Nac();
    Load_Menu_Form();
    Form_SGR();
    Form_Resize();
    Show_Act_Prod();
    Button();
}

void frmProdNew::Form_SGR()
{
    struct Column {
        const char *key;
        QString header;
        int width;
        bool visible;
    };
    const QList<Column> price = {
        {"pro01", QStringLiteral("Поставщик"), 200, true},       {"kol01", QStringLiteral("Количество"), 50, true},
        {"prc01", QStringLiteral("Цена за 1 ед."), 50, true},    {"nac01", QStringLiteral("Наценка, %"), 50, true},
        {"dat01", QStringLiteral("Дата поступления"), 50, true}, {"kod01", QStringLiteral("Код продукта"), 50, false},
        {"idd01", QStringLiteral("Код строки"), 50, false},      {"edi01", QStringLiteral("Ед.изм."), 50, true}};
    const QList<Column> meh = {{"nam01", QStringLiteral("Обработка"), 150, true},
                               {"pot01", retentionHeader(m_retentionMode), 50, true}};
    const QList<Column> nac = {{"nam01", QStringLiteral("Место реализации"), 150, true},
                               {"nac01", QStringLiteral("Наценка, %"), 50, true},
                               {"prc01", QStringLiteral("Цена"), 50, true}};
    auto build = [this](platform::EditableGrid *grid, const QList<Column> &columns,
                        const platform::settings::Key &widths) {
        for (int i = 0; i < columns.size(); ++i) {
            const Column &c = columns.at(i);
            grid->addColumn(QString::fromLatin1(c.key), c.header,
                            setting(platform::settings::numbered(widths, i + 1, kProductsCaption), c.width), c.visible);
        }
    };
    build(sgrPrice, price, platform::settings::Window_ColumnWidth);
    build(sgrMeh, meh, platform::settings::Window_ProcessingColumnWidth);
    build(sgrNac, nac, platform::settings::Window_MarkupColumnWidth);
    // The markup grid's columns may be reordered; the order the user left is restored.
    const QList<int> order = [this] {
        QList<int> o;
        for (int i = 1; i <= sgrNac->columnCount(); ++i)
            o << setting(platform::settings::gridColumnOrder(kProductsCaption, sgrNac->objectName(), i), i);
        return o;
    }();
    for (int target = 1; target <= order.size(); ++target)
        for (int c = 0; c < order.size(); ++c)
            if (order.at(c) == target)
                sgrNac->setDisplayOrder(c, target);
    sgrNac->horizontalHeader()->setSectionsMovable(true);
}

void frmProdNew::applyPopupLook(platform::PopupMenu *popup)
{
    auto flag = [this](const platform::settings::Key &k) {
        const auto v =
            startup::SettingsStore::toFlag(m_ctx.settings.text(platform::settings::inSection(k, kProductsCaption)));
        return v.value_or(false);
    };
    popup->setOfficeXpStyle(flag(platform::settings::Window_Popup_Meh_XP));
    popup->setGradientHighlight(flag(platform::settings::Window_Popup_Meh_GradientHighlight));
}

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
    applyPopupLook(m_popupForm);
    connect(m_popupForm, &platform::PopupMenu::clicked, this, [this](int n) { guard([&] { formPopupClicked(n); }); });
}

void frmProdNew::Load_Menu_Nac()
{
    m_markupPopup = new platform::PopupMenu(this);
    m_markupPopup->setObjectName(QStringLiteral("cPNac"));
    m_markupPopup->addItem(QStringLiteral("&Добавить"),
                           QStringLiteral("добавить правило наценки для места реализации"));
    m_markupPopup->addItem(QStringLiteral("&Удалить"), QStringLiteral("удалить выделенное правило наценки"));
    applyPopupLook(m_markupPopup);
    connect(m_markupPopup, &platform::PopupMenu::clicked, this, [this](int n) { guard([&] { nacPopupClicked(n); }); });
}

void frmProdNew::Load_Menu_Meh()
{
    m_processingPopup = new platform::PopupMenu(this);
    m_processingPopup->setObjectName(QStringLiteral("cPMeh"));
    m_processingPopup->addItem(QStringLiteral("&Добавить"), QStringLiteral("добавить вариант механической обработки"));
    m_processingPopup->addItem(QStringLiteral("&Удалить"), QStringLiteral("удалить выделенный вариант обработки"));
    m_processingPopup->addItem(QStringLiteral("&По-умолчанию"),
                               QStringLiteral("сделать сохранность выделенного варианта стандартной"));
    applyPopupLook(m_processingPopup);
    connect(m_processingPopup, &platform::PopupMenu::clicked, this,
            [this](int n) { guard([&] { mehPopupClicked(n); }); });
}

// ---------------------------------------------------------------------------------------------------------------
// Placement

void frmProdNew::Form_Resize()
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
    auto columns = [](const platform::EditableGrid *g) {
        int w = 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < g->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                w += g->columnWidth(c);
        return w;
    };
    const int spacing = layout() ? layout()->spacing() : 6;
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int price = std::max(columns(sgrPrice), columns(sgrNac));
    const int width = std::max(price * 3 / 2, columns(sgrMeh) * 3) + spacing + m.left() + m.right();
    const QSize least = layout() ? layout()->minimumSize() : QSize();
    return least.expandedTo(QSize(width, fontMetrics().height() * 34));
}

// ---------------------------------------------------------------------------------------------------------------
// The card

bool frmProdNew::newProductMode() const
{
    return !cmdDel->isEnabled();
}

void frmProdNew::clearGrids()
{
    m_fillingPrice = true;
    sgrPrice->clearRows();
    m_fillingPrice = false;
    sgrNac->clearRows();
    sgrMeh->clearRows();
    m_meh = {};
}

void frmProdNew::Show_Act_Prod()
{
    clearGrids();
    const std::optional<ProductRecord> product = m_cursor.current();
    m_cursor.adopt();
    if (!product) {
        m_code = 0;
        lblCodeActProd->clear();
        txtFN->clear();
        txtSN->clear();
        m_ctx.dialogs.info(kNoProduct);
        return;
    }
    cmdUpdate->setEnabled(false);
    m_popupForm->setEnabled(fiUpdate, false);
    txtFN->setText(product->fullName);
    txtSN->setText(product->shortName);
    chkSez->setChecked(product->seasonal);
    m_code = product->code;
    lblCodeActProd->setText(QString::number(m_code));
    Show_Meh();
    Show_Price();
    m_ctx.registry.BD_Select(kProdConnection);
}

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
    const bool back = place.position > 0 && !place.atFirst();
    const bool forward = place.position > 0 && !place.atLast();
    cmdFirst->setEnabled(back);
    cmdBack->setEnabled(back);
    m_popupForm->setEnabled(fiFirst, back);
    m_popupForm->setEnabled(fiBack, back);
    cmdForw->setEnabled(forward);
    cmdEnd->setEnabled(forward);
    m_popupForm->setEnabled(fiForw, forward);
    m_popupForm->setEnabled(fiEnd, forward);
    cmdUpdate->setEnabled(false);
    m_popupForm->setEnabled(fiUpdate, false);
    cmdDel->setEnabled(true);
    m_popupForm->setEnabled(fiDel, true);
}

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

void frmProdNew::namesEdited()
{
    cmdUpdate->setEnabled(true);
    m_popupForm->setEnabled(fiUpdate, true);
}

void frmProdNew::seasonalClicked()
{
    if (!holdProduct()) {
        chkSez->setChecked(!chkSez->isChecked());
        return;
    }
    m_cursor.setSeasonal(chkSez->isChecked());
    Show_Meh();
}

void frmProdNew::cmdAdd_Click()
{
    cmdDel->setEnabled(false);
    m_popupForm->setEnabled(fiDel, false);
    cmdUpdate->setEnabled(true);
    m_popupForm->setEnabled(fiUpdate, true);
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
    if (fullName.isEmpty() && shortName.isEmpty()) {
        m_ctx.dialogs.message(QStringLiteral("Введите наименование продукта: полное или сокращенное"), kProductsCaption,
                              platform::Icon::Warning, platform::Buttons::Ok);
        txtFN->setFocus();
        return;
    }
    if (newProductMode()) {
        m_cursor.addProduct(shortName, fullName);
        Show_Act_Prod();
        Button();
        return;
    }
    if (!holdProduct())
        return;
    m_cursor.storeNames(shortName, fullName);
    cmdUpdate->setEnabled(false);
    m_popupForm->setEnabled(fiUpdate, false);
    setGridsEnabled(true);
    cmdDel->setEnabled(true);
    m_popupForm->setEnabled(fiDel, true);
}

void frmProdNew::cmdDel_Click()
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
    m_cursor.deleteCurrent();
    cmdUpdate->setEnabled(false);
    m_popupForm->setEnabled(fiUpdate, false);
    Show_Act_Prod();
    Button();
}

void frmProdNew::cmdSpis_Click()
{
    if (m_picker)
        m_picker->close();
    m_picker = new cboProd(
        m_ctx, m_cursor,
        [this] {
            Show_Act_Prod();
            Button();
        },
        this);
    const QPoint at = cmdSpis->mapToGlobal(
        QPoint(platform::twipsToPixelsX(50, this), cmdSpis->height() + platform::twipsToPixelsY(50, this)));
    m_picker->move(at);
    m_picker->show();
    m_picker->list()->setFocus();
}

void frmProdNew::formPopupClicked(int item)
{
    switch (item) {
    case fiList:
        cmdSpis_Click();
        break;
    case fiFirst:
        cmdFirst_Click();
        break;
    case fiBack:
        cmdBack_Click();
        break;
    case fiForw:
        cmdForw_Click();
        break;
    case fiEnd:
        cmdEnd_Click();
        break;
    case fiAdd:
        cmdAdd_Click();
        break;
    case fiDel:
        cmdDel_Click();
        break;
    case fiUpdate:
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
    if (event->key() == Qt::Key_Menu && focus != sgrNac && focus != sgrMeh)
        m_popupForm->popup(mapToGlobal(QPoint(0, 0)));
}

bool frmProdNew::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == txtFN || watched == txtSN) && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the caret.
        auto *box = static_cast<QLineEdit *>(watched);
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmProdNew::badEntry(const QString &text, platform::EditableGrid *grid, QLineEdit *editor, int row, int column,
                          const QString &allowed, const QString &title)
{
    m_ctx.dialogs.message(text, title, platform::Icon::Warning, platform::Buttons::Ok);
    // The entry stays in the editor for correcting.
    const QString typed = editor->text();
    grid->showEditor(editor, row, column, typed, allowed);
}

// ---------------------------------------------------------------------------------------------------------------
// Price list

void frmProdNew::Show_Price()
{
    const QList<QStringList> rows = products::Show_Price(m_ctx, m_code);
    m_fillingPrice = true;
    sgrPrice->clearRows();
    for (const QStringList &row : rows)
        sgrPrice->addRow(row);
    m_fillingPrice = false;
    if (rows.isEmpty())
        return;
    m_fillingPrice = true;
    sgrPrice->selectCell(0, 0);
    m_fillingPrice = false;
    Show_Nac();
}

qint32 frmProdNew::selectedSupplier() const
{
    const int row = sgrPrice->selectedRow();
    if (row < 0)
        return 0;
    return sgrPrice->text(row, pricecol::IdSel).toInt();
}

void frmProdNew::priceEditRequest(int row, int column)
{
    if (column == pricecol::Price || column == pricecol::Nac) {
        sgrPrice->showEditor(txtEditPrice, row, column, sgrPrice->text(row, column), kDigits);
    } else if (column == pricecol::Unit) {
        cboEDI->clear();
        cboEDI->addItems(unitDesignations(m_ctx));
        cboEDI->setCurrentIndex(cboEDI->findText(sgrPrice->text(row, column)));
        sgrPrice->showEditor(cboEDI, row, column);
    }
}

void frmProdNew::priceEditEnded(int row, int column, const QString &text)
{
    if (column == pricecol::Price || column == pricecol::Nac) {
        const QString what = column == pricecol::Price ? QStringLiteral("Цена") : QStringLiteral("Наценка");
        const auto error =
            entryError(what, text, column == pricecol::Price ? EntryKind::Price : EntryKind::Markup, kEnterNumber);
        if (error) {
            badEntry(*error, sgrPrice, txtEditPrice, row, column, kDigits, kProductsCaption);
            return;
        }
    }
    sgrPrice->setText(row, column, text);
    QStringList cells;
    for (int c = 0; c < pricecol::Count; ++c)
        cells << sgrPrice->text(row, c);
    try {
        Rec_Postav(m_ctx, cells);
    } catch (const data::EngineError &e) {
        if (e.number() != data::kRowChanged)
            throw;
        // Another copy changed the row since the list was read: said, and the rows are shown as they are.
        m_ctx.dialogs.message(e.description(), kProductsCaption, platform::Icon::Warning, platform::Buttons::Ok);
        Show_Price();
        return;
    }
    Show_Nac();
}

// ---------------------------------------------------------------------------------------------------------------
// Markup rules

void frmProdNew::Show_Nac()
{
    if (m_code == 0)
        return;
    const double base = markupBase(m_ctx, selectedSupplier(), m_code);
    const int row = sgrNac->selectedRow();
    const int column = sgrNac->selectedColumn();
    const QList<QStringList> rows = products::Show_Nac(m_ctx, m_code, base);
    sgrNac->clearRows();
    for (const QStringList &r : rows)
        sgrNac->addRow(r);
    if (row >= 0 && column >= 0 && row < sgrNac->rowCount())
        sgrNac->selectCell(row, column);
}

void frmProdNew::Nac_Add()
{
    if (sgrNac->rowCount() >= pointsOfSaleCount(m_ctx)) {
        m_ctx.dialogs.info(QStringLiteral("Все точки реализации уже использованы"));
        return;
    }
    const int row = sgrNac->addRow({});
    sgrNac->selectCell(row, 0);
    sgrNac->setFocus();
}

void frmProdNew::Nac_Del(bool ask)
{
    const int row = sgrNac->selectedRow();
    if (sgrNac->rowCount() == 0 || row < 0)
        return;
    const QString name = sgrNac->text(row, nacCol::Name);
    if (ask && m_ctx.dialogs.message(QStringLiteral("Удалить правило реализации для '") + name + QStringLiteral("' ?"),
                                     platform::kAppTitle, platform::Icon::Question,
                                     platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    if (!holdProduct())
        return;
    if (products::Nac_Del(m_ctx, m_code, name))
        Show_Nac();
}

void frmProdNew::nacEditRequest(int row, int column)
{
    if (column == nacCol::Name) {
        if (!holdProduct())
            return;
        const auto choice = pointChoice(m_ctx, m_code, sgrNac->text(row, column));
        if (!choice)
            return;
        if (choice->currentMissing)
            m_ctx.dialogs.info(QStringLiteral("Не обнаружена текущая точка реализации"));
        cboEdit->clear();
        cboEdit->addItems(choice->names);
        cboEdit->setCurrentIndex(choice->selected);
        m_pointKeys = choice->keys;
        m_editPoint = choice->rowPoint;
        sgrNac->showEditor(cboEdit, row, column);
    } else if (column == nacCol::Nac || column == nacCol::Price) {
        sgrNac->showEditor(txtEdit, row, column, sgrNac->text(row, column), kSignedDigits);
    }
}

void frmProdNew::nacEditEnded(int row, int column, const QString &text)
{
    if (!holdProduct())
        return;
    if (column == nacCol::Name) {
        const int picked = cboEdit->currentIndex();
        if (picked < 0 || picked >= m_pointKeys.size())
            return;
        sgrNac->setText(row, column, text);
        Nac_Name_Rec(m_ctx, m_code, m_editPoint, std::nullopt, m_pointKeys.at(picked));
        Show_Nac();
        return;
    }
    const std::optional<double> entered =
        text.trimmed().isEmpty() && column == nacCol::Price ? std::nullopt : cellNumber(text);
    const QString what = column == nacCol::Price ? QStringLiteral("Цена") : QStringLiteral("Наценка");
    if (!entered) {
        badEntry(notANumberText(what, text) + QLatin1Char('\n') + kEnterNumber, sgrNac, txtEdit, row, column,
                 kSignedDigits, kProductsCaption);
        return;
    }
    if (const auto error = entryError(
            what, text, column == nacCol::Price ? EntryKind::SalePrice : EntryKind::SignedMarkup, kEnterNumber)) {
        badEntry(*error, sgrNac, txtEdit, row, column, kSignedDigits, kProductsCaption);
        return;
    }
    double markup = *entered;
    if (column == nacCol::Price) {
        const double base = markupBase(m_ctx, selectedSupplier(), m_code);
        const auto converted = markupForPrice(*entered, base);
        if (!converted) {
            m_ctx.dialogs.message(QStringLiteral("Цену нельзя пересчитать в наценку: базовая цена равна нулю") +
                                      QLatin1Char('\n') +
                                      QStringLiteral("Выберите в списке цен поставку с ценой или введите наценку"),
                                  kProductsCaption, platform::Icon::Warning, platform::Buttons::Ok);
            return;
        }
        markup = *converted;
    }
    sgrNac->setText(row, column, text);
    const auto point = pointByName(m_ctx, sgrNac->text(row, nacCol::Name));
    if (!point) {
        m_ctx.dialogs.info(QStringLiteral("Ошибка определения точки реализации"));
        return;
    }
    Nac_Name_Rec(m_ctx, m_code, *point, markup, 0);
    Show_Nac();
}

void frmProdNew::openNacPopup(const QPoint &globalPos)
{
    m_markupPopup->setEnabled(2, sgrNac->rowCount() > 0 && sgrNac->selectedRow() >= 0);
    m_markupPopup->popup(globalPos);
}

void frmProdNew::nacPopupClicked(int item)
{
    switch (item) {
    case 1:
        Nac_Add();
        break;
    case 2:
        Nac_Del(true);
        break;
    default:
        m_ctx.dialogs.info(kNoAssociation);
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Processing variants

void frmProdNew::Show_Meh()
{
    m_meh = m_processing.Show_Meh();
    sgrMeh->clearRows();
    for (const ProcessingRow &row : m_meh.rows)
        sgrMeh->addRow({row.name, row.value});
}

void frmProdNew::openMehPopup(const QPoint &globalPos)
{
    if (m_meh.seasonal || m_code == 0)
        return;
    m_processingPopup->setEnabled(2, !m_meh.standardOnly);
    m_processingPopup->setEnabled(3, !m_meh.standardOnly);
    m_processingPopup->popup(globalPos);
}

void frmProdNew::Meh_Obr_Add()
{
    if (!holdProduct())
        return;
    if (m_processing.Meh_Obr_Add() == ProcessingVariants::AddResult::Full) {
        m_ctx.dialogs.message(QStringLiteral("Максимально может быть 12 вариантов.") + QLatin1Char('\n') +
                                  QStringLiteral("Удалите предыдующие варианты"),
                              kProcessingTitle, platform::Icon::Information, platform::Buttons::Ok);
        return;
    }
    Show_Meh();
    sgrMeh->selectCell(sgrMeh->rowCount() - 1, 0);
    sgrMeh->setFocus();
}

void frmProdNew::Del_Meh_Obr()
{
    if (!holdProduct())
        return;
    const int row = sgrMeh->selectedRow();
    switch (m_processing.Del_Meh_Obr(row < 0 ? 0 : row)) {
    case ProcessingVariants::DeleteResult::OnlyStandard:
        m_ctx.dialogs.message(QStringLiteral("Удалить единственную обработку невозможно"), kProcessingTitle,
                              platform::Icon::Information, platform::Buttons::Ok);
        break;
    case ProcessingVariants::DeleteResult::Seasonal:
        break;
    case ProcessingVariants::DeleteResult::Deleted:
        Show_Meh();
        break;
    }
    sgrMeh->setFocus();
}

void frmProdNew::Def_Meh_Obr()
{
    if (!holdProduct())
        return;
    m_processing.Def_Meh_Obr(sgrMeh->selectedRow());
    sgrMeh->setFocus();
}

void frmProdNew::mehPopupClicked(int item)
{
    switch (item) {
    case 1:
        Meh_Obr_Add();
        break;
    case 2:
        Del_Meh_Obr();
        break;
    case 3:
        Def_Meh_Obr();
        break;
    default:
        m_ctx.dialogs.info(kNoAssociation);
        sgrMeh->setFocus();
        break;
    }
}

void frmProdNew::mehEditRequest(int row, int column)
{
    if (!holdProduct() || !m_processing.mayEdit(row, column))
        return;
    sgrMeh->showEditor(txtEdit2, row, column, sgrMeh->text(row, column), column == 1 ? kDigits : QString());
}

void frmProdNew::mehEditEnded(int row, int column, const QString &text)
{
    if (!holdProduct())
        return;
    if (column == 0) {
        if (text.trimmed().isEmpty()) {
            badEntry(QStringLiteral("Введите название обработки"), sgrMeh, txtEdit2, row, column, QString(),
                     kProcessingTitle);
            return;
        }
        sgrMeh->setText(row, column, text.trimmed());
        m_processing.storeName(row, text.trimmed());
        return;
    }
    m_retentionMode = retentionMode(m_ctx.settings);
    const auto stored = retentionFromEntry(text, m_retentionMode);
    if (!stored) {
        badEntry(badRetentionText(text), sgrMeh, txtEdit2, row, column, kDigits, kProcessingTitle);
        return;
    }
    m_processing.storeRetention(row, *stored);
    Show_Meh();
    sgrMeh->selectCell(row, column);
}

} // namespace products
