/*
 * Builds the «Настройки» form and stores edits as they are made. The constructor creates and
 * connects the controls, then calls load(), which fills them while m_loading is up so that filling
 * stores nothing. After that an edit goes from a control's signal through guard() to a handler, on
 * to CostingSettings, and ends as a status line from tellStored(). The recalculation box and its
 * unit list are left out of load(): they are read when the window, or the MDI child window around
 * it, becomes active. m_storedUnit and m_markupOnEntry hold what a refused choice or entry falls
 * back on.
 */
#include "costing/costing_settings_window.h"

#include "costing/unit_list_model.h"

#include "platform/dialogs.h"
#include "platform/entry_delegate.h" // textAfterTyping
#include "platform/numbers.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/helpers.h"
#include "startup/helpers_window.h"
#include "startup/settings_store.h"

#include <QAbstractButton>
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

// The name does double duty: load() and storeText() pass the box's object name to CostingSettings
// as the setting's key, so renaming a box cuts it off from its stored text. Tab moves on to the
// next control instead of going into the text.
QPlainTextEdit *makeTextBox(const QString &name, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // At least one line high (the scroll bar reaches the rest of a longer text); a larger window gives
    // the boxes its extra room.
    const int line = box->fontMetrics().lineSpacing();
    // Margin and frame count twice, for top and bottom. With a line spacing of 16, a document
    // margin of 4 and a frame of 1 the box needs 16 + 8 + 2 = 26, unless the scroll bar needs
    // more.
    const int margins = int(2 * box->document()->documentMargin()) + 2 * box->frameWidth();
    box->setMinimumHeight(std::max(line + margins, box->verticalScrollBar()->sizeHint().height()));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return box;
}

} // namespace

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

CostingSettingsWindow::CostingSettingsWindow(startup::AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_settings(ctx), m_units(new UnitListModel(this))
{
    setObjectName(QStringLiteral("frmFeat"));
    setWindowTitle(QStringLiteral("Настройки"));

    m_brutto = new QCheckBox(QStringLiteral("Использовать вместо сохранности массу &брутто в базе продуктов"), this);
    m_brutto->setObjectName(QStringLiteral("chkBrutto"));

    m_cardTexts = new QGroupBox(QStringLiteral("Шаблон калькуляции"), this);
    m_cardTexts->setObjectName(QStringLiteral("fraCalc"));
    m_summ100bl = makeTextBox(QStringLiteral("summ100bl"), m_cardTexts);
    m_sale1bl = makeTextBox(QStringLiteral("sale1bl"), m_cardTexts);
    m_out = makeTextBox(QStringLiteral("out"), m_cardTexts);
    m_zavTit = makeTextBox(QStringLiteral("ZavTit"), m_cardTexts);
    m_econTit = makeTextBox(QStringLiteral("EconTit"), m_cardTexts);
    m_dirTit = makeTextBox(QStringLiteral("DirTit"), m_cardTexts);
    // The captions run parallel to textBoxes(): entry i labels box i, so a box added or moved
    // there must be added or moved here too. Without its & the caption also becomes the accessible
    // name, which storeText() quotes in the status bar.
    const QStringList captions{
        QStringLiteral("Строка - '&Общая стоимость 100 блюд':"), QStringLiteral("Строка '&Продажная цена 1 блюда':"),
        QStringLiteral("Строка - 'В&ыход в готовом виде':"),     QStringLiteral("Строка - '&Зав. производством':"),
        QStringLiteral("Строка - '&Экономист по ценам':"),       QStringLiteral("Строка - '&Директор':")};
    auto *grid = new QGridLayout(m_cardTexts);
    const QList<QPlainTextEdit *> boxes = textBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        auto *label = new QLabel(captions[i], m_cardTexts);
        label->setObjectName(QStringLiteral("lbl") + boxes[i]->objectName());
        label->setBuddy(boxes[i]);
        boxes[i]->setAccessibleName(label->text().remove(QLatin1Char('&')));
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    grid->setColumnStretch(1, 1);

    auto *markupLabel = new QLabel(QStringLiteral("Общая на&ценка"), this);
    markupLabel->setObjectName(QStringLiteral("lblGlobalNac"));
    m_markup = new QLineEdit(this);
    m_markup->setObjectName(QStringLiteral("GlobalNac"));
    m_markup->setAlignment(Qt::AlignRight);
    m_markup->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000,000")));
    m_markup->setAccessibleName(QStringLiteral("Общая наценка"));
    markupLabel->setBuddy(m_markup);
    m_markupStepper = new UpDownControl(this);
    m_markupStepper->setFixedHeight(m_markup->sizeHint().height());
    auto *lblPercent = new QLabel(QStringLiteral("%"), this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    auto *markupRow = new QHBoxLayout;
    markupRow->addWidget(markupLabel);
    markupRow->addWidget(m_markup);
    markupRow->addWidget(m_markupStepper);
    markupRow->addWidget(lblPercent);
    markupRow->addStretch(1);

    m_recalc = new QCheckBox(QStringLiteral("Пересчитывать стоимость"), this);
    m_recalc->setObjectName(QStringLiteral("chkReCalc"));
    m_recalc->setToolTip(QStringLiteral("Пересчитывать стоимость за 1 ед. в калькуляции из базовых единиц"));
    m_unitList = new QComboBox(this);
    m_unitList->setObjectName(QStringLiteral("cEDI"));
    m_unitList->setEditable(false);
    m_unitList->setModel(m_units);
    m_unitList->setMinimumContentsLength(8);
    m_unitList->setAccessibleName(QStringLiteral("Пересчитывать стоимость"));
    auto *recalcRow = new QHBoxLayout;
    recalcRow->addWidget(m_recalc);
    recalcRow->addWidget(m_unitList);
    recalcRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_brutto);
    layout->addWidget(m_cardTexts, 1);
    layout->addLayout(markupRow);
    layout->addLayout(recalcRow);

    m_markup->installEventFilter(this);

    // setChecked() does not emit clicked, so load() can set this box without storing. The next box
    // uses toggled, which also comes when readRecalcSwitch() changes the state, and that run of
    // recalcToggled() fills the unit list when the stored switch is on.
    connect(m_brutto, &QCheckBox::clicked, this, [this] { guard([this] { bruttoClicked(); }); });
    connect(m_recalc, &QCheckBox::toggled, this, [this] { guard([this] { recalcToggled(); }); });
    connect(m_unitList, &QComboBox::activated, this,
            [this](int index) { guard([this, index] { unitChosen(index); }); });
    for (QPlainTextEdit *box : boxes)
        connect(box, &QPlainTextEdit::textChanged, this,
                [this, box] { guard([this, box] { storeText(box, box->toPlainText()); }); });
    connect(m_markup, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Only a markup that reads back is stored: "-" or "1e" half typed never reaches the settings.
        if (!markupEntryError(text))
            guard([this, text] { storeText(m_markup, text); });
    });
    connect(m_markup, &QLineEdit::editingFinished, this, [this] { guard([this] { finishMarkupEntry(); }); });
    connect(m_markupStepper, &UpDownControl::stepped, this,
            [this](int direction) { guard([this, direction] { stepMarkupBox(direction); }); });

    guard([this] { load(); });
}

CostingSettingsWindow::~CostingSettingsWindow()
{
    // The boxes still signal while QWidget's destructor deletes them (the markup box loses the focus and
    // validates); this window's members are gone by then.
    m_markup->removeEventFilter(this);
    // The search goes through all levels, so it also reaches the boxes inside the group box.
    // Connections with another receiver, such as those inside UpDownControl, stay.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

QSize CostingSettingsWindow::sizeHint() const
{
    // Every row at its least height, and room for the longest label beside a box of some 40 characters.
    const QSize least = layout() ? layout()->minimumSize() : QSize();
    return least.expandedTo(QSize(least.width() + fontMetrics().averageCharWidth() * 20, least.height()));
}

QList<QPlainTextEdit *> CostingSettingsWindow::textBoxes() const
{
    return {m_summ100bl, m_sale1bl, m_out, m_zavTit, m_econTit, m_dirTit};
}

void CostingSettingsWindow::guard(const std::function<void()> &action)
{
    startup::guarded(m_ctx.dialogs, action);
}

void CostingSettingsWindow::load()
{
    m_loading = true;
    // The scope guard lowers the flag on each way out, also when a read throws something other
    // than SettingTypeError. Left up, the flag would keep storeText() and unitChosen() from
    // storing for as long as the window lives.
    auto lower = qScopeGuard([this] { m_loading = false; });
    m_brutto->setChecked(m_settings.bruttoChecked());
    const QList<QPlainTextEdit *> boxes = textBoxes();
    for (QPlainTextEdit *box : boxes)
        box->setPlainText(m_settings.cardText(box->objectName()));
    try {
        m_markup->setText(m_settings.markupBoxText());
    } catch (const startup::SettingTypeError &e) {
        // Shown as stored, so that nothing is lost; leaving the box asks for a number.
        m_markup->setText(m_settings.storedMarkupText());
        m_ctx.dialogs.message(e.message(), platform::kAppTitle, platform::Icon::Critical, platform::Buttons::Ok);
    }
}

// When the state changes, setChecked() runs recalcToggled() before it returns, so the line after
// it sees the final state. An unchanged state leaves the unit list as it was last filled.
void CostingSettingsWindow::readRecalcSwitch()
{
    // Setting the box runs its click handling only when its state changes; the unit list follows it also when
    // the switch is off as stored, so that it does not stand enabled beside an unchecked box.
    m_recalc->setChecked(m_settings.recalcOn());
    m_unitList->setEnabled(m_recalc->isChecked());
}

// Callers take writeFailures() before they store and pass it here; a count that has moved since
// means a write in between was refused. Taken after the store, the count would hide the failure
// and the status bar would report success.
void CostingSettingsWindow::tellStored(int failuresBefore, const QString &what)
{
    // A write the store refused has its own message; the status bar never claims it.
    if (m_ctx.settings.writeFailures() != failuresBefore)
        return;
    m_ctx.showStatus(QStringLiteral("Настройка сохранена: ") + what, QString());
}

namespace {

// text() returns a copy, so the box keeps its & mnemonic. For the recalculation box switched on
// the result is «Пересчитывать стоимость» — да.
QString switchedText(const QAbstractButton *box, bool on)
{
    return QStringLiteral("«") + box->text().remove(QLatin1Char('&')) + QStringLiteral("» — ") +
           (on ? QStringLiteral("да") : QStringLiteral("нет"));
}

} // namespace

void CostingSettingsWindow::bruttoClicked()
{
    const int before = m_ctx.settings.writeFailures();
    switch (m_brutto->checkState()) {
    case Qt::Unchecked:
        m_settings.storeBrutto(false);
        tellStored(before, switchedText(m_brutto, false));
        break;
    case Qt::Checked:
        m_settings.storeBrutto(true);
        tellStored(before, switchedText(m_brutto, true));
        break;
    default:
        break;
    }
}

void CostingSettingsWindow::recalcToggled()
{
    const bool on = m_recalc->isChecked();
    const int before = m_ctx.settings.writeFailures();
    m_settings.storeRecalc(on);
    tellStored(before, switchedText(m_recalc, on));
    if (on) {
        m_unitList->setEnabled(true);
        // The stored unit must be read before the fill, which looks up the row to select by
        // m_storedUnit.
        m_storedUnit = m_settings.recalcUnit();
        fillUnitList(true);
    } else {
        m_unitList->setEnabled(false); // its content stays
    }
}

void CostingSettingsWindow::fillUnitList(bool selectStored)
{
    // Nothing the program selects here is a choice of the user.
    const bool wasLoading = m_loading;
    m_loading = true;
    // The earlier value comes back rather than a plain false, so a fill that runs while the flag
    // is already up does not lower it for its caller.
    auto restore = qScopeGuard([this, wasLoading] { m_loading = wasLoading; });
    // The new units must be in the model before rowOf() is asked, since the row is looked up among
    // them. A row of -1 leaves nothing selected.
    m_units->setUnits(m_settings.units());
    // An item is shown only when it is the stored unit: the list never suggests a choice nobody made.
    m_unitList->setCurrentIndex(selectStored ? m_units->rowOf(m_storedUnit) : -1);
}

void CostingSettingsWindow::unitChosen(int row)
{
    if (m_loading)
        return;
    const int before = m_ctx.settings.writeFailures();
    // The row is passed together with the designations the user saw in the list. Only a Stored
    // result changes m_storedUnit, so after Modified the refill takes the units anew and looks for
    // the unit that was stored before this pick.
    const UnitChoice choice = m_settings.chooseUnit(row, m_units->designations());
    switch (choice.kind) {
    case UnitChoice::Kind::NoUnits:
        break;
    case UnitChoice::Kind::Stored:
        m_storedUnit = choice.id;
        tellStored(before, QStringLiteral("«%1» в «%2»")
                               .arg(m_recalc->text().remove(QLatin1Char('&')), m_units->designations().value(row)));
        break;
    case UnitChoice::Kind::Modified:
        platform::reportError(m_ctx.dialogs, unitsModifiedMessage(choice.tableCount, choice.listCount), QString(),
                             QString(), 0);
        fillUnitList(true);
        break;
    }
}

void CostingSettingsWindow::storeText(QWidget *control, const QString &text)
{
    // During load() setPlainText() and setText() fire textChanged too; without this return the
    // window would write back the values it has just read.
    if (m_loading)
        return;
    // The key of every text box is its name; the check boxes store their own values.
    if (control->objectName().startsWith(QLatin1String("chk"), Qt::CaseInsensitive))
        return;
    const int before = m_ctx.settings.writeFailures();
    m_settings.storeText(control->objectName(), text);
    QString name = control->accessibleName();
    // The accessible name comes from the caption: "Строка - '&Директор':" lost its & in the
    // constructor and loses its colon here, so the status bar shows «Строка - 'Директор'» followed
    // by the text.
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    tellStored(before, QStringLiteral("«%1» — «%2»").arg(name, text));
}

// editingFinished brings this on Return and when the box loses the focus. A rewritten text needs
// no store call here, because setText() fires textChanged and its handler stores a text that reads
// back as a number.
void CostingSettingsWindow::finishMarkupEntry()
{
    const std::optional<QString> formatted = formatMarkupText(m_markup->text());
    if (formatted) {
        if (*formatted != m_markup->text())
            m_markup->setText(*formatted);
        return;
    }
    m_ctx.dialogs.message(
        markupEntryError(m_markup->text()).value_or(QStringLiteral("Общая наценка может быть указана только числом!")),
        platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
    // The fallback is the text noted at the last FocusIn. That text may itself fail to format, for
    // instance when load() showed a stored value that is not a number, and then the markup becomes
    // 0.
    m_markup->setText(formatMarkupText(m_markupOnEntry).value_or(markupText(0)));
    storeText(m_markup, m_markup->text());
}

void CostingSettingsWindow::stepMarkupBox(int direction)
{
    const QString text = m_markup->text();
    // An empty box and a text that does not convert both count as 0, so a step from either starts
    // there.
    const double current = text.trimmed().isEmpty() ? 0 : startup::SettingsStore::toDouble(text).value_or(0);
    // The focus comes before the new text: if the box gains it now, FocusIn notes the text from
    // before the step in m_markupOnEntry, not the stepped one.
    m_markup->setFocus(Qt::OtherFocusReason);
    m_markup->setText(markupText(stepMarkup(current, direction)));
    m_markup->selectAll();
    // setText() is silent when the step gives the text already shown; this call stores it even
    // then.
    storeText(m_markup, m_markup->text());
}

bool CostingSettingsWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_markup) {
        if (e->type() == QEvent::FocusIn) {
            m_markupOnEntry = m_markup->text();
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, this, [] { startup::selectAllText(); });
        } else if (e->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(e);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                const int direction = key->key() == Qt::Key_Up ? 1 : -1;
                guard([this, direction] { stepMarkupBox(direction); });
                return true;
            }
            // With "12," in the box and the cursor at the end, a 5 passes and a second comma is
            // swallowed. Pasted text is not tested here; the textChanged handler and
            // finishMarkupEntry() judge it.
            const QString text = key->text();
            // Only printable characters are filtered: Delete, Backspace and the editing shortcuts work as usual.
            // A character is taken when the entry stays a number being typed: digits, one comma or point
            // (either, in every locale), a leading minus.
            if (!text.isEmpty() && text.at(0).isPrint() &&
                !platform::isUserNumberPrefix(platform::textAfterTyping(m_markup, text)))
                return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool CostingSettingsWindow::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ParentChange:
        watchSubWindow();
        break;
    case QEvent::WindowActivate:
        // Inside the frame the child window's own activation counts, not the frame's.
        if (isWindow())
            guard([this] { readRecalcSwitch(); });
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

// Follows the nearest QMdiSubWindow above this window. Finding the same one again returns early,
// since a second connection would read the switch twice per activation. m_sub is a QPointer, so a
// child window deleted meanwhile reads as null and is not disconnected.
void CostingSettingsWindow::watchSubWindow()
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
            // Other state changes arrive here as well. Going from no state to active reads the
            // switch; maximizing a child window that is already active has WindowActive in both
            // sets and does not.
            if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                guard([this] { readRecalcSwitch(); });
        });
}

} // namespace costing
