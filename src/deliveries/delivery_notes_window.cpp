/*
 * Shows the delivery notes of a chosen period and supplier in a table and lets the user open,
 * post, cancel, delete or export them. The constructor builds the controls and actions, and
 * refresh() turns the filter controls into a NoteFilter and gives the model a source that reads
 * pages on demand. Each command takes the current row's ID, asks what must be asked, calls the
 * posting or note functions and then refreshes. Signals from the model and the selection keep the
 * total and the enabled actions in step with the rows, so they are connected after the model is
 * set and cut before the window goes.
 */
#include "deliveries/delivery_notes_window.h"
#include "deliveries/deliveries_window_actions.h"

#include "deliveries/delivery_notes.h"
#include "deliveries/delivery_workbooks.h"
#include "deliveries/note_lines_model.h"
#include "deliveries/notes_list_model.h"
#include "deliveries/posting.h"
#include "platform/dialogs.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace deliveries {

namespace {
const QString kCaption = QStringLiteral("Накладные");
}

DeliveryNotesWindow::DeliveryNotesWindow(startup::AppContext &ctx, std::function<void(qint64)> openNote,
                                         QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_open(std::move(openNote)), m_model(new NotesListModel(this)),
      dtpFrom(new QDateEdit(this)), dtpTo(new QDateEdit(this)), cboSupplier(new QComboBox(this)),
      grdNotes(new QTableView(this)), lblTotal(new QLabel(this))
{
    setObjectName(QStringLiteral("frmNakl"));
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpFrom->setToolTip(QStringLiteral("Начало периода"));
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    dtpTo->setToolTip(QStringLiteral("Конец периода"));
    const QDate today = m_ctx.today();
    // This month and the one before it.
    const QDate monthBefore = today.addMonths(-1);
    // Only the year and month of monthBefore count, so the day that addMonths() shortens does not
    // matter: 31 March gives 28 or 29 February and then 1 February, and a day in January gives 1
    // December of the year before.
    dtpFrom->setDate(QDate(monthBefore.year(), monthBefore.month(), 1));
    dtpTo->setDate(today);
    cboSupplier->setObjectName(QStringLiteral("cboSupplier"));
    cboSupplier->setToolTip(QStringLiteral("Поставщик"));
    cboSupplier->setMinimumContentsLength(18);
    grdNotes->setObjectName(QStringLiteral("grdNotes"));
    grdNotes->setAccessibleName(kCaption);
    grdNotes->setModel(m_model);
    grdNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens an editor, which leaves the double click free to open the note.
    grdNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdNotes->horizontalHeader()->setSectionResizeMode(NotesListModel::Supplier, QHeaderView::Stretch);
    grdNotes->verticalHeader()->hide();
    grdNotes->setContextMenuPolicy(Qt::ActionsContextMenu);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));

    QAction *open = makeAction(QStringLiteral("&Открыть"), QStringLiteral("actOpen"), QKeySequence(Qt::Key_Return),
                               &DeliveryNotesWindow::openSelected);
    QAction *add = makeAction(QStringLiteral("&Новая"), QStringLiteral("actNew"), QKeySequence(Qt::Key_Insert),
                              &DeliveryNotesWindow::newNote);
    QAction *post = makeAction(QStringLiteral("Про&вести"), QStringLiteral("actPost"), QKeySequence(Qt::Key_F9),
                               &DeliveryNotesWindow::postSelected);
    QAction *cancel = makeAction(QStringLiteral("Отменить про&ведение"), QStringLiteral("actCancelPost"), {},
                                 &DeliveryNotesWindow::cancelSelected);
    QAction *remove = makeAction(QStringLiteral("&Удалить"), QStringLiteral("actDelete"), QKeySequence(Qt::Key_Delete),
                                 &DeliveryNotesWindow::deleteSelected);
    QAction *print = makeAction(QStringLiteral("&Реестр в Excel"), QStringLiteral("actRegister"), {},
                                &DeliveryNotesWindow::printRegister);
    // These actions make up the table's context menu, in this order; the register concerns the
    // whole filter rather than a row and is left out.
    grdNotes->addActions({open, add, post, cancel, remove});

    // The buddy gets the focus when the label's access key is pressed, so a label without & in its
    // text is only a caption.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    // No access key of the window's takes a letter of the main menu (Б, Д, Н, О, П): the window's would win.
    auto *filter = new QHBoxLayout;
    filter->addWidget(label(QStringLiteral("&С:"), dtpFrom));
    filter->addWidget(dtpFrom);
    filter->addWidget(label(QStringLiteral("по:"), dtpTo));
    filter->addWidget(dtpTo);
    filter->addSpacing(12);
    filter->addWidget(label(QStringLiteral("Пост&авщик:"), cboSupplier));
    filter->addWidget(cboSupplier, 1);
    auto *commands = new QHBoxLayout;
    for (QAction *a : {open, add, post, cancel, remove}) {
        auto *b = new QToolButton(this);
        // The first three letters are swapped: actOpen gives cmdOpen.
        b->setObjectName(QStringLiteral("cmd") + a->objectName().mid(3));
        b->setDefaultAction(a);
        commands->addWidget(b);
    }
    commands->addStretch(1);
    commands->addWidget(lblTotal);
    auto *printButton = new QToolButton(this);
    printButton->setObjectName(QStringLiteral("cmdRegister"));
    printButton->setDefaultAction(print);
    commands->addWidget(printButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(grdNotes, 1);
    layout->addLayout(commands);

    // Another period or supplier starts again from the first page.
    const auto filterChanged = [this] {
        // refresh() asks the model for as many rows as it holds, so emptying it first brings that
        // number to 0; otherwise a list scrolled to 300 rows would ask for 300 again under the new
        // filter.
        m_model->setNotes({});
        refresh();
    };
    // Connected only now, so that setting the initial dates above does not read the list before
    // the window is built.
    connect(dtpFrom, &QDateEdit::dateChanged, this, filterChanged);
    connect(dtpTo, &QDateEdit::dateChanged, this, filterChanged);
    // activated comes only from the user's choice, so filling the combo box from code starts no
    // refresh.
    connect(cboSupplier, &QComboBox::activated, this, filterChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DeliveryNotesWindow::showTotal);
    // Goes through the action, so a double click does nothing while the action is disabled.
    connect(grdNotes, &QTableView::doubleClicked, this, [this] { action(QStringLiteral("actOpen"))->trigger(); });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(grdNotes->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DeliveryNotesWindow::updateActions);
    // A reset clears the selection without selectionChanged, so the actions have to be updated
    // separately.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DeliveryNotesWindow::updateActions);
    resize(720, 420);
    // Comes before the first refresh(), which reads the supplier from this box; with the box still
    // empty the filter would simply name no supplier.
    startup::guarded(m_ctx.dialogs, [&] { fillSuppliers(); });
    refresh();
}

DeliveryNotesWindow::~DeliveryNotesWindow()
{
    // The list's view goes after this class, and scrolls as it goes: it neither reads more nor tells this
    // window about it.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(grdNotes->selectionModel(), nullptr, this, nullptr);
    // Comes after the disconnects, so that emptying the model no longer calls showTotal() or
    // updateActions().
    m_model->setNotes({});
}

QAction *DeliveryNotesWindow::makeAction(const QString &text, const QString &name, const QKeySequence &key,
                                         void (DeliveryNotesWindow::*slot)())
{
    return addWindowAction(*this, m_actions, m_ctx.dialogs, text, name, key, [this, slot] { (this->*slot)(); });
}

// Callers here use the result without a null check, so the name must be one the constructor passed
// to makeAction().
QAction *DeliveryNotesWindow::action(const QString &name) const
{
    return windowAction(m_actions, name);
}

bool DeliveryNotesWindow::event(QEvent *event)
{
    // Notes posted or typed in the note window show when the list is brought up again.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    return QWidget::event(event);
}

// The hash has no order of its own, so the names are copied out and sorted by the rules of the
// user's locale. The first entry carries 0, which refresh() and printRegister() read as no
// supplier filter.
void DeliveryNotesWindow::fillSuppliers()
{
    const QHash<qint32, QString> names = supplierNames(m_ctx);
    QList<std::pair<QString, qint32>> sorted;
    for (auto it = names.begin(); it != names.end(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(),
              [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
    cboSupplier->clear();
    cboSupplier->addItem(QStringLiteral("Все поставщики"), 0);
    for (const auto &[name, id] : sorted)
        cboSupplier->addItem(name, id);
}

// Goes by the current row; 0 is free to mean none because stored notes have other IDs.
qint64 DeliveryNotesWindow::selectedNote() const
{
    const QModelIndex i = grdNotes->currentIndex();
    return i.isValid() ? i.data(NotesListModel::IdRole).toLongLong() : 0;
}

// Looks only through the rows already loaded; when the note is not among them, the current row
// stays as it is.
void DeliveryNotesWindow::selectNote(qint64 id)
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->notes()[row].id == id) {
            grdNotes->setCurrentIndex(m_model->index(row, 0));
            return;
        }
}

void DeliveryNotesWindow::refresh()
{
    // Read before setSource() replaces the rows, as the current index may not outlive that; the
    // note is found again by ID below.
    const qint64 selected = selectedNote();
    NoteFilter filter;
    filter.from = dtpFrom->date();
    filter.to = dtpTo->date();
    if (const qint32 supplier = cboSupplier->currentData().toInt(); supplier > 0)
        filter.supplier = supplier;
    // The newest notes first, a page at a time as the list is scrolled; shown again, the list keeps as many
    // rows as it had.
    // The source holds the context, not the window: a view being torn down with the window may still ask
    // for the next page.
    m_model->setSource(
        [&ctx = m_ctx, filter](int offset, int limit) {
            // Stays empty when the read fails, so the model then gets no rows. The filter is
            // captured by value, so later pages follow the same period and supplier as the first.
            QList<NoteSummary> page;
            startup::guarded(ctx.dialogs, [&] { page = listNotesPage(ctx, filter, offset, limit); });
            return page;
        },
        m_model->rowCount());
    showTotal();
    selectNote(selected);
    // Needed even after selectNote(): when the note has left the list, no selection change may
    // come to update the actions.
    updateActions();
}

void DeliveryNotesWindow::showTotal()
{
    // A sum of the loaded pages alone would pass for the total of the period, so none is shown
    // until everything is read.
    if (m_model->hasMore()) {
        lblTotal->setText(
            QStringLiteral("Показаны последние %1 накладных; прокрутите список, чтобы увидеть более ранние")
                .arg(m_model->rowCount()));
        return;
    }
    double total = 0;
    for (const NoteSummary &n : m_model->notes())
        total += n.sum;
    lblTotal->setText(QStringLiteral("Накладных: %1    Сумма: %2").arg(m_model->rowCount()).arg(moneyText(total)));
}

void DeliveryNotesWindow::updateActions()
{
    const QModelIndex i = grdNotes->currentIndex();
    const bool any = i.isValid();
    // value() gives a default, unposted summary for a row outside the list. A draft can thus be
    // posted or deleted, a posted note only cancelled, and with no row all four actions are off.
    const bool posted = any && m_model->notes().value(i.row()).posted;
    action(QStringLiteral("actOpen"))->setEnabled(any);
    action(QStringLiteral("actPost"))->setEnabled(any && !posted);
    action(QStringLiteral("actCancelPost"))->setEnabled(posted);
    action(QStringLiteral("actDelete"))->setEnabled(any && !posted);
}

void DeliveryNotesWindow::openSelected()
{
    // An ID of 0 must not reach m_open, where it means a new note. An empty std::function would
    // throw when called, hence the second test.
    if (const qint64 id = selectedNote(); id != 0 && m_open)
        m_open(id);
}

// Does not refresh here; the new note appears in the list when this window is activated again.
void DeliveryNotesWindow::newNote()
{
    if (m_open)
        m_open(0);
}

void DeliveryNotesWindow::postSelected()
{
    const qint64 id = selectedNote();
    if (id == 0)
        return;
    // Errors end the attempt before any question is put. Each question then needs its own Yes, and
    // the first other answer leaves the note unposted.
    const PostCheck check = checkPosting(m_ctx, id);
    if (!check.errors.isEmpty()) {
        m_ctx.dialogs.message(QStringLiteral("Накладная не проведена:\n") + check.errors.join(QLatin1Char('\n')),
                              kCaption, platform::Icon::Warning, platform::Buttons::Ok);
        return;
    }
    for (const QString &question : check.questions)
        if (m_ctx.dialogs.message(question, kCaption, platform::Icon::Question, platform::Buttons::YesNo) !=
            platform::Button::Yes)
            return;
    postNote(m_ctx, id, true);
    refresh();
}

void DeliveryNotesWindow::cancelSelected()
{
    // The ID is taken before the question, because closing a dialog can activate this window again
    // and so refresh the list; the cancellation still concerns the note that was named.
    const qint64 id = selectedNote();
    const QModelIndex i = grdNotes->currentIndex();
    if (id == 0)
        return;
    const NoteSummary s = m_model->notes().value(i.row());
    if (m_ctx.dialogs.message(QStringLiteral("Отменить проведение накладной № %1 от %2?")
                                  .arg(s.number, s.date.toString(QStringLiteral("dd.MM.yyyy"))),
                              kCaption, platform::Icon::Question, platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    const QStringList told = cancelPosting(m_ctx, id);
    // Refreshed before the messages are shown, so the list behind them already has the note's new
    // state.
    refresh();
    if (!told.isEmpty())
        m_ctx.dialogs.message(told.join(QLatin1Char('\n')), kCaption, platform::Icon::Information,
                              platform::Buttons::Ok);
}

void DeliveryNotesWindow::deleteSelected()
{
    const qint64 id = selectedNote();
    const QModelIndex i = grdNotes->currentIndex();
    if (id == 0)
        return;
    const NoteSummary s = m_model->notes().value(i.row());
    // The action is disabled for posted notes, but this method is public and can be called without
    // it. The row may also be older than the database, and deleteDraft() refuses a posted note
    // itself.
    if (s.posted) {
        m_ctx.dialogs.message(postedNoteText(s.number), kCaption, platform::Icon::Warning, platform::Buttons::Ok);
        return;
    }
    if (m_ctx.dialogs.message(QStringLiteral("Удалить накладную № %1 от %2?")
                                  .arg(s.number, s.date.toString(QStringLiteral("dd.MM.yyyy"))),
                              kCaption, platform::Icon::Question, platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    deleteDraft(m_ctx, id);
    refresh();
}

// Passes the filter and not the loaded rows, so the register does not depend on how far the list
// was scrolled. The supplier's name stays empty when all suppliers are chosen.
void DeliveryNotesWindow::printRegister()
{
    NoteFilter filter;
    filter.from = dtpFrom->date();
    filter.to = dtpTo->date();
    QString supplier;
    if (const qint32 id = cboSupplier->currentData().toInt(); id > 0) {
        filter.supplier = id;
        supplier = cboSupplier->currentText();
    }
    startup::showProblems(m_ctx.dialogs, previewRegister(m_ctx, filter, supplier).problems);
}

} // namespace deliveries
