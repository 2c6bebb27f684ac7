/*
 * Builds the settings window and ties its controls to CostingSettings, storing each change as it
 * happens. The constructor creates the controls, connects them and then loads the stored values;
 * m_loading keeps that loading from being written back as if the user had typed it. The
 * recalculation box and its unit list are filled later, when the window or the MDI child around it
 * becomes active. The markup box has the longest path: an event filter screens the keys, readable
 * entries are stored while typing, and leaving the box rewrites the text or restores an earlier
 * one.
 */
#include "costing/frm_feat.h"

#include "platform/dialogs.h"
#include "platform/editable_grid.h"
#include "platform/numbers.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/helpers.h"
#include "startup/helpers_window.h"
#include "startup/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace costing {

namespace {

// The object name given here is also the settings key: Form_Load reads by it and SaveParam stores
// by it, so renaming a box cuts it off from its setting.
QPlainTextEdit *makeTextBox(const QString &name, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    // Otherwise Tab would insert a tab character into the text instead of moving to the next
    // field.
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // At least one line high (the scroll bar reaches the rest of a longer text); a larger window gives
    // the boxes its extra room.
    const int line = box->fontMetrics().lineSpacing();
    const int margins = int(2 * box->document()->documentMargin()) + 2 * box->frameWidth();
    // The scroll bar is always visible, so the box must also be high enough for the bar's own size
    // hint, even where one line of text needs less.
    box->setMinimumHeight(std::max(line + margins, box->verticalScrollBar()->sizeHint().height()));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return box;
}

} // namespace

// Two stacked arrow buttons that hold no value of their own: they only emit stepped with +1 or -1,
// and the window works out the new markup.
UpDownControl::UpDownControl(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    setObjectName(QStringLiteral("UpDown1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [button, arrow, name, direction] :
         {std::tuple{m_up, Qt::UpArrow, QStringLiteral("Увеличить общую наценку"), 1},
          std::tuple{m_down, Qt::DownArrow, QStringLiteral("Уменьшить общую наценку"), -1}}) {
        button->setArrowType(arrow);
        // While a button is held down, clicked is emitted again and again, so each repeat is a
        // full step that is also stored.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus); // the markup box keeps the focus while stepping
        button->setAccessibleName(name);
        button->setObjectName(direction > 0 ? QStringLiteral("UpDown1Up") : QStringLiteral("UpDown1Down"));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        button->setFixedWidth(18);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, d = direction] { emit stepped(d); });
    }
}

frmFeat::frmFeat(startup::AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx), m_settings(ctx)
{
    setWindowTitle(QStringLiteral("Настройки"));

    chkBrutto = new QCheckBox(QStringLiteral("Использовать вместо сохранности массу &брутто в базе продуктов"), this);
    chkBrutto->setObjectName(QStringLiteral("chkBrutto"));

    fraCalc = new QGroupBox(QStringLiteral("Шаблон калькуляции"), this);
    fraCalc->setObjectName(QStringLiteral("fraCalc"));
    summ100bl = makeTextBox(QStringLiteral("summ100bl"), fraCalc);
    sale1bl = makeTextBox(QStringLiteral("sale1bl"), fraCalc);
    out = makeTextBox(QStringLiteral("out"), fraCalc);
    ZavTit = makeTextBox(QStringLiteral("ZavTit"), fraCalc);
    EconTit = makeTextBox(QStringLiteral("EconTit"), fraCalc);
    DirTit = makeTextBox(QStringLiteral("DirTit"), fraCalc);
    // The captions are matched to textBoxes() by index, so both lists must keep the same order and
    // length.
    const QStringList captions{
        QStringLiteral("Строка - '&Общая стоимость 100 блюд':"), QStringLiteral("Строка '&Продажная цена 1 блюда':"),
        QStringLiteral("Строка - 'В&ыход в готовом виде':"),     QStringLiteral("Строка - '&Зав. производством':"),
        QStringLiteral("Строка - '&Экономист по ценам':"),       QStringLiteral("Строка - '&Директор':")};
    auto *grid = new QGridLayout(fraCalc);
    const QList<QPlainTextEdit *> boxes = textBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        auto *label = new QLabel(captions[i], fraCalc);
        label->setObjectName(QStringLiteral("lbl") + boxes[i]->objectName());
        label->setBuddy(boxes[i]);
        // The ampersand marks the label's shortcut letter, which moves the focus to the buddy box;
        // it is removed from the name given to assistive tools.
        boxes[i]->setAccessibleName(label->text().remove(QLatin1Char('&')));
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    grid->setColumnStretch(1, 1);

    auto *markupLabel = new QLabel(QStringLiteral("Общая на&ценка"), this);
    markupLabel->setObjectName(QStringLiteral("lblGlobalNac"));
    GlobalNac = new QLineEdit(this);
    GlobalNac->setObjectName(QStringLiteral("GlobalNac"));
    GlobalNac->setAlignment(Qt::AlignRight);
    GlobalNac->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000,000")));
    GlobalNac->setAccessibleName(QStringLiteral("Общая наценка"));
    markupLabel->setBuddy(GlobalNac);
    UpDown1 = new UpDownControl(this);
    UpDown1->setFixedHeight(GlobalNac->sizeHint().height());
    auto *lblPercent = new QLabel(QStringLiteral("%"), this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    auto *markupRow = new QHBoxLayout;
    markupRow->addWidget(markupLabel);
    markupRow->addWidget(GlobalNac);
    markupRow->addWidget(UpDown1);
    markupRow->addWidget(lblPercent);
    markupRow->addStretch(1);

    chkReCalc = new QCheckBox(QStringLiteral("Пересчитывать стоимость"), this);
    chkReCalc->setObjectName(QStringLiteral("chkReCalc"));
    chkReCalc->setToolTip(QStringLiteral("Пересчитывать стоимость за 1 ед. в калькуляции из базовых единиц"));
    cEDI = new QComboBox(this);
    cEDI->setObjectName(QStringLiteral("cEDI"));
    cEDI->setEditable(false);
    cEDI->setMinimumContentsLength(8);
    cEDI->setAccessibleName(QStringLiteral("Пересчитывать стоимость"));
    auto *recalcRow = new QHBoxLayout;
    recalcRow->addWidget(chkReCalc);
    recalcRow->addWidget(cEDI);
    recalcRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkBrutto);
    layout->addWidget(fraCalc, 1);
    layout->addLayout(markupRow);
    layout->addLayout(recalcRow);

    GlobalNac->installEventFilter(this);

    // The signals are chosen by who causes the change. clicked and activated come only from the
    // user, so loading chkBrutto or filling cEDI stores nothing. toggled also fires when the
    // program changes chkReCalc, and Form_Activate relies on that to fill the unit list.
    connect(chkBrutto, &QCheckBox::clicked, this, [this] { guard([this] { chkBrutto_Click(); }); });
    connect(chkReCalc, &QCheckBox::toggled, this, [this] { guard([this] { chkReCalc_Click(); }); });
    connect(cEDI, &QComboBox::activated, this, [this](int index) { guard([this, index] { cEDI_Click(index); }); });
    // textChanged fires for setPlainText as well; during Form_Load it is m_loading, tested in
    // SaveParam, that stops the write.
    for (QPlainTextEdit *box : boxes)
        connect(box, &QPlainTextEdit::textChanged, this,
                [this, box] { guard([this, box] { SaveParam(box, box->toPlainText()); }); });
    connect(GlobalNac, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Only a markup that reads back is stored: "-" or "1e" half typed never reaches the settings.
        if (!markupEntryError(text))
            guard([this, text] { SaveParam(GlobalNac, text); });
    });
    connect(GlobalNac, &QLineEdit::editingFinished, this, [this] { guard([this] { GlobalNac_Validate(); }); });
    connect(UpDown1, &UpDownControl::stepped, this,
            [this](int direction) { guard([this, direction] { UpDown1_Change(direction); }); });

    // Runs last because it needs all controls in place. The connections already exist by now, so
    // the load must hold m_loading up.
    guard([this] { Form_Load(); });
}

frmFeat::~frmFeat()
{
    // The boxes still signal while QWidget's destructor deletes them (the markup box loses the focus and
    // validates); this window's members are gone by then.
    GlobalNac->removeEventFilter(this);
    // The search is recursive, so the text boxes inside fraCalc are cut off along with the direct
    // children.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

QSize frmFeat::sizeHint() const
{
    // Every row at its least height, and room for the longest label beside a box of some 40 characters.
    const QSize least = layout() ? layout()->minimumSize() : QSize();
    return least.expandedTo(QSize(least.width() + fontMetrics().averageCharWidth() * 20, least.height()));
}

// Gives the boxes in the order of the grid rows; the captions in the constructor depend on it, and
// Form_Load walks the same list.
QList<QPlainTextEdit *> frmFeat::textBoxes() const
{
    return {summ100bl, sale1bl, out, ZavTit, EconTit, DirTit};
}

// The actions can throw, for example data::EngineError when the units table is read, and Qt does
// not support exceptions leaving a slot or event handler. New handlers should therefore run their
// work through here too.
void frmFeat::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

void frmFeat::Form_Load()
{
    // Without the flag, showing a default text would store it as if it had been typed. The scope
    // guard lowers the flag even when a read throws; otherwise the window would stop saving.
    m_loading = true;
    auto lower = qScopeGuard([this] { m_loading = false; });
    chkBrutto->setChecked(m_settings.bruttoChecked());
    const QList<QPlainTextEdit *> boxes = textBoxes();
    for (QPlainTextEdit *box : boxes)
        box->setPlainText(m_settings.cardText(box->objectName()));
    try {
        GlobalNac->setText(m_settings.markupBoxText());
    } catch (const startup::SettingTypeError &e) {
        // Shown as stored, so that nothing is lost; leaving the box asks for a number.
        GlobalNac->setText(m_settings.storedMarkupText());
        m_ctx.dialogs.message(e.message(), platform::kAppTitle, platform::Icon::Critical, platform::Buttons::Ok);
    }
}

// Runs on each activation, so a switch changed elsewhere is picked up. If the stored switch is on
// and the box is still clear, setChecked leads to chkReCalc_Click, which stores "1" and fills the
// unit list.
void frmFeat::Form_Activate()
{
    // Setting the box runs its click handling only when its state changes.
    chkReCalc->setChecked(m_settings.recalcOn());
}

void frmFeat::chkBrutto_Click()
{
    switch (chkBrutto->checkState()) {
    case Qt::Unchecked:
        m_settings.storeBrutto(false);
        break;
    case Qt::Checked:
        m_settings.storeBrutto(true);
        break;
    default:
        break;
    }
}

void frmFeat::chkReCalc_Click()
{
    const bool on = chkReCalc->isChecked();
    // Stored before the units are read, so the switch is kept even if reading the table fails.
    m_settings.storeRecalc(on);
    if (on) {
        cEDI->setEnabled(true);
        // Must be set before Show_EDI, which selects the item whose ID equals m_unitTag.
        m_unitTag = m_settings.recalcUnit();
        Show_EDI(cEDI, true);
    } else {
        cEDI->setEnabled(false); // its content stays
    }
}

void frmFeat::Show_EDI(QComboBox *target, bool selectTagged)
{
    // Nothing the program selects here is a choice of the user.
    const bool wasLoading = m_loading;
    m_loading = true;
    auto restore = qScopeGuard([this, wasLoading] { m_loading = wasLoading; });
    // Read before the list is cleared: if the table cannot be read, the old items stay.
    const QList<UnitItem> units = m_settings.units();
    target->clear();
    int selected = -1;
    for (int i = 0; i < units.size(); ++i) {
        target->addItem(units[i].pref, units[i].id);
        // The first match wins should an ID occur twice. With no match, selected stays -1 and the
        // list shows no current item.
        if (selectTagged && selected < 0 && units[i].id == m_unitTag)
            selected = i;
    }
    // An item is shown only when it is the stored unit: the list never suggests a choice nobody made.
    target->setCurrentIndex(selected);
}

void frmFeat::cEDI_Click(int index)
{
    if (m_loading)
        return;
    // The texts go along as the list shows them, so that chooseUnit can tell whether the table
    // still has the same designation at this position.
    QStringList texts;
    for (int i = 0; i < cEDI->count(); ++i)
        texts.append(cEDI->itemText(i));
    const UnitChoice choice = m_settings.chooseUnit(index, texts);
    switch (choice.kind) {
    case UnitChoice::Kind::NoUnits:
        break;
    case UnitChoice::Kind::Stored:
        m_unitTag = choice.id;
        break;
    case UnitChoice::Kind::Modified:
        // Nothing was stored, so m_unitTag still names the earlier unit. The refill brings in the
        // current table and selects that unit again if it is still there. With 5 records against 4
        // list items the message ends in "5-4".
        platform::Err_Report(m_ctx.dialogs, unitsModifiedMessage(choice.tableCount, choice.listCount), QString(),
                             QString(), 0);
        Show_EDI(cEDI, true);
        break;
    }
}

void frmFeat::SaveParam(QWidget *control, const QString &text)
{
    if (m_loading)
        return;
    // The key of every text box is its name; the check boxes store their own values.
    if (control->objectName().startsWith(QLatin1String("chk"), Qt::CaseInsensitive))
        return;
    m_settings.storeText(control->objectName(), text);
}

// Runs on Enter and when the box loses the focus. A readable entry is rewritten with two decimals,
// and that setText stores it through textChanged; an entry already in this form is left alone.
void frmFeat::GlobalNac_Validate()
{
    const std::optional<QString> formatted = formatMarkupText(GlobalNac->text());
    if (formatted) {
        if (*formatted != GlobalNac->text())
            GlobalNac->setText(*formatted);
        return;
    }
    m_ctx.dialogs.message(
        markupEntryError(GlobalNac->text()).value_or(QStringLiteral("Общая наценка может быть указана только числом!")),
        platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
    // Typing 1000001 has already stored 100000 on the way, so the restored text has to be written
    // over it. If the text noted on entry was unreadable itself, zero is used.
    GlobalNac->setText(formatMarkupText(m_markupOnEntry).value_or(markupText(0)));
    SaveParam(GlobalNac, GlobalNac->text());
}

void frmFeat::UpDown1_Change(int direction)
{
    const QString text = GlobalNac->text();
    // An empty or unreadable text counts as 0, so a step up from it gives 1 and a step down leaves
    // 0.
    const double current = text.trimmed().isEmpty() ? 0 : startup::SettingsStore::toDouble(text).value_or(0);
    // Comes before the text changes: if the box gains the focus here, the event filter notes the
    // markup from before the step as the one to return to.
    GlobalNac->setFocus(Qt::OtherFocusReason);
    GlobalNac->setText(markupText(stepMarkup(current, direction)));
    GlobalNac->selectAll();
    // At a limit the text may not change, and setText then emits no textChanged; this call stores
    // the value regardless.
    SaveParam(GlobalNac, GlobalNac->text());
}

bool frmFeat::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == GlobalNac) {
        if (e->type() == QEvent::FocusIn) {
            // GlobalNac_Validate falls back to this text when the entry is refused.
            m_markupOnEntry = GlobalNac->text();
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, this, [] { startup::Select_All_Text(); });
        } else if (e->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(e);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                const int direction = key->key() == Qt::Key_Up ? 1 : -1;
                guard([this, direction] { UpDown1_Change(direction); });
                // Swallows the key, so the arrows act as steps and the line edit never handles
                // them.
                return true;
            }
            const QString text = key->text();
            // Only printable characters are filtered: Delete, Backspace and the editing shortcuts work as usual.
            // A character is taken when the entry stays a number being typed: digits, one comma or point
            // (either, in every locale), a leading minus.
            if (!text.isEmpty() && text.at(0).isPrint() &&
                !platform::isUserNumberPrefix(platform::textAfterTyping(GlobalNac, text)))
                return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool frmFeat::event(QEvent *e)
{
    switch (e->type()) {
    // Placing the window into an MDI child changes its parent, so this is where the surrounding
    // child window is found or given up.
    case QEvent::ParentChange:
        watchSubWindow();
        break;
    case QEvent::WindowActivate:
        // Inside the frame the child window's own activation counts, not the frame's.
        if (isWindow())
            guard([this] { Form_Activate(); });
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

// Climbs to the nearest QMdiSubWindow, which may be several parents up, and follows its state. The
// old connection is dropped first; otherwise a former child window would still trigger
// Form_Activate.
void frmFeat::watchSubWindow()
{
    QMdiSubWindow *sub = nullptr;
    for (QWidget *w = parentWidget(); w && !sub; w = w->parentWidget())
        sub = qobject_cast<QMdiSubWindow *>(w);
    if (sub == m_sub)
        return;
    if (m_sub)
        disconnect(m_sub, nullptr, this, nullptr);
    m_sub = sub;
    if (sub)
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
            // Only the change from inactive to active counts; maximizing a child that is already
            // active reloads nothing.
            if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                guard([this] { Form_Activate(); });
        });
}

} // namespace costing
