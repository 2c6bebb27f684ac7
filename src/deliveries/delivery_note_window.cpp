/*
 * Runs the entry window of one delivery note and keeps it in step with the database. The header
 * boxes report through writeHeader and the lines through NoteLinesModel; both can reach
 * ensureNote, which stores the header the first time an id is needed. m_note holds the current
 * header, with id 0 meaning not stored yet, and m_showing silences the boxes while code fills
 * them. Posting and its cancelling work on the stored rows, after which readNote and show bring
 * the result back. updateState derives the enabled actions, the totals and the title from m_note
 * and the model.
 */
#include "deliveries/delivery_note_window.h"
#include "deliveries/deliveries_window_actions.h"

#include "data/connection_registry.h"
#include "deliveries/delivery_error.h"
#include "deliveries/delivery_workbooks.h"
#include "deliveries/note_lines_model.h"
#include "deliveries/posting.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "products/product_card.h"
#include "products/product_tables.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

namespace deliveries {

namespace {
const QString kCaption = QStringLiteral("Поставка");

// Admits what is a number so far in the user's format.
class NumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Intermediate lets the text stay in the box without counting as finished input, so an empty
    // box or a half-typed number can be edited further. Invalid makes the line edit refuse the
    // keystroke.
    State validate(QString &input, int &) const override
    {
        if (input.trimmed().isEmpty())
            return Intermediate;
        if (!platform::isUserNumberPrefix(input))
            return Invalid;
        return platform::readUserNumber(input) ? Acceptable : Intermediate;
    }
};

// Editors of the lines: the product picker (type part of a name), the unit list, number boxes.
class LineDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer to the window's own product list, not a copy, so a product appended there is
    // offered by the next editor opened.
    LineDelegate(DeliveryNoteWindow *window, const QList<std::pair<qint32, QString>> *products)
        : QStyledItemDelegate(window), m_window(window), m_products(products)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cast is unchecked: the grid must show NoteLinesModel directly, since a proxy model
        // put between them would make this pointer wrong.
        auto *model = static_cast<const NoteLinesModel *>(index.model());
        switch (index.column()) {
        case NoteLinesModel::Product: {
            auto *box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cboProd"));
            box->setEditable(true);
            // The typed text must not become a list item, because setModelData decides what an
            // unknown name means.
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setToolTip(QStringLiteral("Список продуктов, имеющихся в системе"));
            QStringList names;
            for (const auto &p : *m_products)
                names << p.second;
            box->addItems(names);
            auto *completer = new QCompleter(names, box);
            completer->setCaseSensitivity(Qt::CaseInsensitive);
            completer->setFilterMode(Qt::MatchContains);
            completer->setCompletionMode(QCompleter::PopupCompletion);
            box->setCompleter(completer);
            return box;
        }
        case NoteLinesModel::UnitColumn: {
            auto *box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cboEDI"));
            for (const Unit &u : model->unitList())
                box->addItem(u.name, u.id);
            return box;
        }
        default: {
            auto *edit = new QLineEdit(parent);
            edit->setObjectName(QStringLiteral("txtEditPrice"));
            edit->setValidator(new NumberValidator(edit));
            edit->setAlignment(Qt::AlignRight);
            return edit;
        }
        }
        Q_UNUSED(option);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            if (index.column() == NoteLinesModel::UnitColumn) {
                box->setCurrentIndex(box->findData(index.data(NoteLinesModel::KeyRole)));
            } else {
                // The item is chosen first and the text set second: setCurrentIndex also sets the
                // edit text, and for a name not in the list it would leave the box empty. The text
                // is selected so that typing replaces it.
                box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
                box->setEditText(index.data(Qt::EditRole).toString());
                box->lineEdit()->selectAll();
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(index.data(Qt::EditRole).toString());
            edit->selectAll();
        }
    }

    // Turns the editor's content into what the model takes: a unit id, a product code or the
    // number text as typed. Unchanged products and numbers are not passed on, so merely opening
    // and leaving such a cell causes no write.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            if (index.column() == NoteLinesModel::UnitColumn) {
                if (box->currentIndex() >= 0)
                    model->setData(index, box->currentData());
                return;
            }
            const QString typed = box->currentText().trimmed();
            if (typed.isEmpty() || typed == index.data(Qt::EditRole).toString())
                return;
            // The whole name must match, apart from case: «молоко» finds «Молоко» but not «Молоко
            // 3,2%». With several matches the first in the list wins.
            for (const auto &p : *m_products)
                if (p.second.compare(typed, Qt::CaseInsensitive) == 0) {
                    model->setData(index, p.first);
                    return;
                }
            // Not in the base: offered once the editor has closed.
            const int row = index.row();
            // A zero timer runs once control is back in the event loop, so the dialogs of
            // createProductFor do not open while the view is still committing this editor. The
            // window is the timer's context object, which drops the call if the window is
            // destroyed first. Row and text are captured by value because the editor and the index
            // may be gone by then.
            QTimer::singleShot(0, m_window, [w = m_window, row, typed] { w->createProductFor(row, typed); });
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            if (edit->text() != index.data(Qt::EditRole).toString())
                model->setData(index, edit->text());
        }
    }

private:
    DeliveryNoteWindow *m_window;
    const QList<std::pair<qint32, QString>> *m_products;
};

QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

// The order inside matters: the model gets its callbacks first, the actions are made before the
// signals are connected, and data is read last. updateState looks up its actions by name and uses
// them unchecked, so they must exist when the first signal arrives.
DeliveryNoteWindow::DeliveryNoteWindow(startup::AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_model(new NoteLinesModel(ctx, this)), cboSupplier(new QComboBox(this)),
      txtNumber(new QLineEdit(this)), dtpDate(new QDateEdit(this)), m_grid(new QTableView(this)),
      lblState(new QLabel(this)), lblTotal(new QLabel(this))
{
    setObjectName(QStringLiteral("frmPostavka"));
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    cboSupplier->setObjectName(QStringLiteral("cboSupplier"));
    cboSupplier->setToolTip(QStringLiteral("Поставщик"));
    cboSupplier->setMinimumContentsLength(20);
    cboSupplier->setPlaceholderText(QStringLiteral("выберите поставщика"));
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->setToolTip(QStringLiteral("Номер накладной поставщика"));
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setToolTip(QStringLiteral("Дата поступления"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_grid->setObjectName(QStringLiteral("grdLines"));
    m_grid->setAccessibleName(QStringLiteral("Строки накладной"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new LineDelegate(this, &m_products));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setSectionResizeMode(NoteLinesModel::Product, QHeaderView::Stretch);
    m_grid->setColumnWidth(NoteLinesModel::Quantity, 100);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Asking for the id has a side effect: for a note not yet stored, ensureNote creates the
    // header row, so that a line has a note to belong to.
    m_model->noteId = [this] { return ensureNote(); };
    m_model->refuse = [this](const QString &text) {
        m_ctx.dialogs.message(text, platform::kAppTitle, platform::Icon::Warning, platform::Buttons::Ok);
    };
    m_model->run = [this](const std::function<void()> &work) { return startup::guarded(m_ctx.dialogs, work); };

    auto *addSupplierButton = new QToolButton(this);
    addSupplierButton->setObjectName(QStringLiteral("cmdAddSupplier"));

    QAction *addLineAction = makeAction(QStringLiteral("&Добавить строку"), QStringLiteral("actAddLine"),
                                        QKeySequence(Qt::Key_Insert), &DeliveryNoteWindow::addLine);
    QAction *deleteLineAction = makeAction(QStringLiteral("&Удалить строку"), QStringLiteral("actDeleteLine"),
                                           QKeySequence(Qt::CTRL | Qt::Key_Delete), &DeliveryNoteWindow::deleteLine);
    QAction *newProductAction = makeAction(QStringLiteral("Новый &продукт…"), QStringLiteral("actNewProduct"), {},
                                           &DeliveryNoteWindow::newProduct);
    QAction *addSupplierAction =
        makeAction(QStringLiteral("+"), QStringLiteral("actAddSupplier"), {}, &DeliveryNoteWindow::addSupplier);
    addSupplierAction->setToolTip(QStringLiteral("Добавить поставщика"));
    // As the default action it gives the button its text, tooltip and enabled state, so
    // updateState only has to switch the action.
    addSupplierButton->setDefaultAction(addSupplierAction);
    QAction *postAction = makeAction(QStringLiteral("Про&вести"), QStringLiteral("actPost"), QKeySequence(Qt::Key_F9),
                                     &DeliveryNoteWindow::post);
    QAction *cancelAction = makeAction(QStringLiteral("&Отменить проведение"), QStringLiteral("actCancelPost"), {},
                                       &DeliveryNoteWindow::cancelPosting);
    QAction *printAction =
        makeAction(QStringLiteral("&Excel"), QStringLiteral("actPrint"), {}, &DeliveryNoteWindow::print);
    QAction *newNoteAction = makeAction(QStringLiteral("&Новая накладная"), QStringLiteral("actNewNote"),
                                        QKeySequence(Qt::CTRL | Qt::Key_N), &DeliveryNoteWindow::newNote);
    m_grid->addActions({addLineAction, deleteLineAction, newProductAction});

    auto button = [this](QAction *a, const QString &name) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };

    auto *header = new QHBoxLayout;
    header->addWidget(buddyLabel(QStringLiteral("По&ставщик:"), cboSupplier, this));
    header->addWidget(cboSupplier, 2);
    header->addWidget(addSupplierButton);
    header->addSpacing(12);
    header->addWidget(buddyLabel(QStringLiteral("Но&мер:"), txtNumber, this));
    header->addWidget(txtNumber, 1);
    header->addSpacing(12);
    header->addWidget(buddyLabel(QStringLiteral("Да&та:"), dtpDate, this));
    header->addWidget(dtpDate);

    auto *commands = new QHBoxLayout;
    commands->addWidget(button(addLineAction, QStringLiteral("cmdAddLine")));
    commands->addWidget(button(deleteLineAction, QStringLiteral("cmdDeleteLine")));
    commands->addWidget(button(newProductAction, QStringLiteral("cmdNewProduct")));
    commands->addStretch(1);
    commands->addWidget(button(newNoteAction, QStringLiteral("cmdNewNote")));
    commands->addWidget(button(printAction, QStringLiteral("cmdPrint")));
    commands->addWidget(button(cancelAction, QStringLiteral("cmdCancelPost")));
    commands->addWidget(button(postAction, QStringLiteral("cmdPost")));

    auto *foot = new QHBoxLayout;
    foot->addWidget(lblState);
    foot->addStretch(1);
    foot->addWidget(lblTotal);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(foot);
    layout->addLayout(commands);
    setTabOrder(cboSupplier, addSupplierButton);
    setTabOrder(addSupplierButton, txtNumber);
    setTabOrder(txtNumber, dtpDate);
    setTabOrder(dtpDate, m_grid);

    // activated comes only from the user's choice, so filling the list in code does not write.
    // Code that sets the index and wants it stored, as addSupplier does, must call writeHeader
    // itself.
    connect(cboSupplier, &QComboBox::activated, this, [this] { writeHeader(); });
    // editingFinished also comes when the focus merely leaves the box, hence the comparison with
    // the number in m_note.
    connect(txtNumber, &QLineEdit::editingFinished, this, [this] {
        if (txtNumber->text() != m_note.number)
            writeHeader();
    });
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { writeHeader(); });
    // The totals depend on the lines and «Удалить строку» on the current cell, so changed, added,
    // removed or reloaded lines and a moved cell all lead to updateState.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DeliveryNoteWindow::updateState);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DeliveryNoteWindow::updateState);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DeliveryNoteWindow::updateState);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DeliveryNoteWindow::updateState);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &DeliveryNoteWindow::updateState);

    resize(820, 480);
    // A failure in one of these reads skips the ones after it but not the rest of the window:
    // newNote stands outside the guard and still puts the controls into a defined state.
    startup::guarded(m_ctx.dialogs, [&] {
        m_model->setUnits(units(m_ctx));
        fillSuppliers();
        readProducts();
    });
    newNote();
}

// Binds the command to this window and passes it to addWindowAction, which runs it inside the
// action guard. That is why commands such as post and addSupplier let errors escape; a direct
// caller has to be ready for them.
QAction *DeliveryNoteWindow::makeAction(const QString &text, const QString &name, const QKeySequence &key,
                                        void (DeliveryNoteWindow::*slot)())
{
    return addWindowAction(*this, m_actions, m_ctx.dialogs, text, name, key, [this, slot] { (this->*slot)(); });
}

QAction *DeliveryNoteWindow::action(const QString &name) const
{
    return windowAction(m_actions, name);
}

// Rebuilds the list and keeps the choice by id, since positions shift when a supplier is added. If
// the id is not found, findData gives -1 and the placeholder text shows.
void DeliveryNoteWindow::fillSuppliers()
{
    const QHash<qint32, QString> names = supplierNames(m_ctx);
    QList<std::pair<QString, qint32>> sorted;
    for (auto it = names.begin(); it != names.end(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        const int c = a.first.localeAwareCompare(b.first);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    const qint32 current = cboSupplier->currentData().toInt();
    cboSupplier->clear();
    for (const auto &[name, id] : sorted)
        cboSupplier->addItem(name.isEmpty() ? QStringLiteral("[без названия]") : name, id);
    cboSupplier->setCurrentIndex(cboSupplier->findData(current));
}

// A product without a full name is listed by its short one, so it can still be picked. The old
// list is cleared only after the query has succeeded.
void DeliveryNoteWindow::readProducts()
{
    data::ConnectionRegistry &reg = m_ctx.registry;
    reg.select(products::kProdConnection);
    reg.requireQuery(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                         .arg(data::quoteName(products::prod::Kod), data::quoteName(products::prod::Name),
                              data::quoteName(products::prod::FullName),
                              data::quoteName(products::productsTable(m_ctx))));
    m_products.clear();
    reg.forEachRecord([&] {
        const QString full = reg.field(products::prod::FullName).toString();
        m_products.append({reg.field(products::prod::Kod).toInt(),
                           full.isEmpty() ? reg.field(products::prod::Name).toString() : full});
    });
}

void DeliveryNoteWindow::newNote()
{
    Note n;
    n.date = m_ctx.today();
    show(n);
    txtNumber->setFocus();
}

// Suppliers are read again first because show selects the note's supplier in the list and could
// not find one added elsewhere since. If readNote throws, as it does for a deleted note, show is
// not reached and the former note stays.
void DeliveryNoteWindow::openNote(qint64 id)
{
    startup::guarded(m_ctx.dialogs, [&] {
        fillSuppliers();
        show(readNote(m_ctx, id));
    });
}

// While m_showing is set, writeHeader returns at once. Without it the date box's signal would
// write back a note that is only being loaded, and for a new note would already create a row.
void DeliveryNoteWindow::show(const Note &note)
{
    m_showing = true;
    m_note = note;
    cboSupplier->setCurrentIndex(cboSupplier->findData(note.supplier));
    txtNumber->setText(note.number);
    dtpDate->setDate(note.date.isValid() ? note.date : m_ctx.today());
    m_model->setNote(note);
    m_model->setReadOnly(note.posted);
    m_showing = false;
    updateState();
}

// Creates the header row on first need; later calls just return the id. It has no guard of its
// own: if createNote throws, the error goes to the caller, the id stays 0 and the next change
// tries again.
qint64 DeliveryNoteWindow::ensureNote()
{
    if (m_note.id == 0) {
        m_note.supplier = cboSupplier->currentData().toInt();
        m_note.number = txtNumber->text().trimmed();
        m_note.date = dtpDate->date();
        m_note.id = createNote(m_ctx, m_note.supplier, m_note.number, m_note.date);
        m_model->setNoteId(m_note.id);
        emit notesChanged();
        updateState();
    }
    return m_note.id;
}

// Stores the header boxes. For a note that already has a row the write uses a copy, and m_note
// changes only after the database has accepted it, so after a refusal m_note still holds the
// former values to restore.
void DeliveryNoteWindow::writeHeader()
{
    if (m_showing || m_note.posted)
        return;
    const bool ok = startup::guarded(m_ctx.dialogs, [&] {
        Note n = m_note;
        n.supplier = cboSupplier->currentData().toInt();
        n.number = txtNumber->text().trimmed();
        n.date = dtpDate->date();
        // For a new note m_note takes the typed values before the attempt. If the creation fails,
        // the restoring below puts the same entries back, so the user does not have to type them
        // again.
        if (m_note.id == 0) {
            m_note.supplier = n.supplier;
            m_note.number = n.number;
            m_note.date = n.date;
            ensureNote();
            return;
        }
        deliveries::writeHeader(m_ctx, n);
        m_note.supplier = n.supplier;
        m_note.number = n.number;
        m_note.date = n.date;
        emit notesChanged();
    });
    if (!ok) { // the controls show what is stored
        // Without the flag setDate could call writeHeader again from inside itself and repeat the
        // failed write.
        m_showing = true;
        cboSupplier->setCurrentIndex(cboSupplier->findData(m_note.supplier));
        txtNumber->setText(m_note.number);
        dtpDate->setDate(m_note.date.isValid() ? m_note.date : m_ctx.today());
        m_showing = false;
    }
    updateState();
}

// Stores nothing, so it can follow any change. A note with id 0 allows entry but neither posting
// nor printing, a draft allows both, and a posted note can be printed or have its posting
// cancelled but not edited.
void DeliveryNoteWindow::updateState()
{
    const bool posted = m_note.posted;
    cboSupplier->setEnabled(!posted);
    txtNumber->setReadOnly(posted);
    dtpDate->setReadOnly(posted);
    const bool hasLine = m_grid->currentIndex().isValid();
    action(QStringLiteral("actAddLine"))->setEnabled(!posted);
    action(QStringLiteral("actDeleteLine"))->setEnabled(!posted && hasLine);
    action(QStringLiteral("actNewProduct"))->setEnabled(!posted);
    action(QStringLiteral("actAddSupplier"))->setEnabled(!posted);
    action(QStringLiteral("actPost"))->setEnabled(!posted && m_note.id != 0);
    action(QStringLiteral("actCancelPost"))->setEnabled(posted);
    action(QStringLiteral("actPrint"))->setEnabled(m_note.id != 0);
    lblState->setText(m_note.id == 0 ? QStringLiteral("Новая накладная")
                                     : (posted ? QStringLiteral("Проведена") : QStringLiteral("Черновик")));
    QString total = QStringLiteral("Строк: %1    Итого: %2").arg(m_model->rowCount()).arg(moneyText(m_model->total()));
    if (m_model->vatTotal() != 0)
        total += QStringLiteral(", в т.ч. НДС: ") + moneyText(m_model->vatTotal());
    lblTotal->setText(total);
    setWindowTitle(m_note.id == 0 || m_note.number.isEmpty() ? kCaption
                                                             : kCaption + QStringLiteral(" № ") + m_note.number);
}

void DeliveryNoteWindow::addLine()
{
    // A negative row means that no line was added, and then there is no cell to edit.
    const int row = m_model->appendLine();
    if (row < 0)
        return;
    const QModelIndex cell = m_model->index(row, NoteLinesModel::Product);
    m_grid->setCurrentIndex(cell);
    m_grid->setFocus();
    m_grid->edit(cell);
}

void DeliveryNoteWindow::deleteLine()
{
    const QModelIndex cell = m_grid->currentIndex();
    if (!cell.isValid())
        return;
    const QString name = m_model->index(cell.row(), NoteLinesModel::Product).data().toString();
    // Rows count from 0 in the model and from 1 in the question. The name goes in with the last
    // arg call, so a text such as %1 inside it is not taken for a placeholder.
    const QString question = name.isEmpty() ? QStringLiteral("Удалить строку %1?").arg(cell.row() + 1)
                                            : QStringLiteral("Удалить строку %1 («%2»)?").arg(cell.row() + 1).arg(name);
    if (m_ctx.dialogs.message(question, kCaption, platform::Icon::Question, platform::Buttons::YesNo) !=
        platform::Button::Yes)
        return;
    m_model->removeLineAt(cell.row());
}

// Runs from the timer set in LineDelegate and not from an action, so it brings its own guard. Each
// dialog can end it, and nothing is stored before the last one is answered.
void DeliveryNoteWindow::createProductFor(int row, const QString &fullName)
{
    startup::guarded(m_ctx.dialogs, [&] {
        if (m_ctx.dialogs.message(QStringLiteral("Продукта «%1» нет в базе продуктов. Создать его?").arg(fullName),
                                  kCaption, platform::Icon::Question,
                                  platform::Buttons::YesNo) != platform::Button::Yes)
            return;
        const std::optional<QString> full = m_ctx.dialogs.input(QStringLiteral("Продукт (полное наименование):"),
                                                                QStringLiteral("Новый продукт"), fullName);
        if (!full || full->trimmed().isEmpty())
            return;
        const std::optional<QString> shortName = m_ctx.dialogs.input(
            QStringLiteral("Продукт (сокращенное наименование):"), QStringLiteral("Новый продукт"), full->trimmed());
        if (!shortName || shortName->trimmed().isEmpty())
            return;
        products::ProductCursor cursor(m_ctx);
        const qint32 code = cursor.addProduct(shortName->trimmed(), full->trimmed());
        m_products.append({code, full->trimmed()});
        m_model->setProductName(code, full->trimmed());
        int target = row;
        // The row was noted before the dialogs and may no longer exist. With 3 lines left, row 3
        // is out of range, so a new line is appended for the product.
        if (target < 0 || target >= m_model->rowCount())
            target = m_model->appendLine();
        if (target >= 0) {
            m_model->setProduct(target, code);
            m_grid->setCurrentIndex(m_model->index(target, NoteLinesModel::Quantity));
            m_grid->setFocus();
        }
    });
}

void DeliveryNoteWindow::newProduct()
{
    const QModelIndex cell = m_grid->currentIndex();
    // The current line is used only when it has no product yet. Otherwise row stays -1 and a line
    // is appended later, so a product already entered is not overwritten.
    int row = -1;
    if (cell.isValid() && m_model->lines().value(cell.row()).product <= 0)
        row = cell.row();
    const std::optional<QString> full =
        m_ctx.dialogs.input(QStringLiteral("Продукт (полное наименование):"), QStringLiteral("Новый продукт"), {});
    if (!full || full->trimmed().isEmpty())
        return;
    const std::optional<QString> shortName = m_ctx.dialogs.input(QStringLiteral("Продукт (сокращенное наименование):"),
                                                                 QStringLiteral("Новый продукт"), full->trimmed());
    if (!shortName || shortName->trimmed().isEmpty())
        return;
    products::ProductCursor cursor(m_ctx);
    const qint32 code = cursor.addProduct(shortName->trimmed(), full->trimmed());
    m_products.append({code, full->trimmed()});
    m_model->setProductName(code, full->trimmed());
    if (row < 0)
        row = m_model->appendLine();
    if (row >= 0) {
        m_model->setProduct(row, code);
        m_grid->setCurrentIndex(m_model->index(row, NoteLinesModel::Quantity));
        m_grid->setFocus();
    }
}

void DeliveryNoteWindow::addSupplier()
{
    const std::optional<QString> name =
        m_ctx.dialogs.input(QStringLiteral("Название поставщика:"), QStringLiteral("Поставщики"), {});
    if (!name || name->trimmed().isEmpty())
        return;
    const qint32 id = deliveries::addSupplier(m_ctx, *name);
    fillSuppliers();
    cboSupplier->setCurrentIndex(cboSupplier->findData(id));
    // setCurrentIndex does not emit activated, so the header is written explicitly. For a new note
    // this also creates its row.
    writeHeader();
}

void DeliveryNoteWindow::post()
{
    if (m_note.id == 0 || m_note.posted)
        return;
    // The cell being typed is written first.
    if (QWidget *editor = m_grid->indexWidget(m_grid->currentIndex()))
        editor->clearFocus();
    m_grid->setFocus();
    // The check goes by the note's id and so sees what is stored, not what stands in an open
    // editor; that is why the focus was moved first.
    const PostCheck check = checkPosting(m_ctx, m_note.id);
    if (!check.errors.isEmpty()) {
        m_ctx.dialogs.message(QStringLiteral("Накладная не проведена:\n") + check.errors.join(QLatin1Char('\n')),
                              kCaption, platform::Icon::Warning, platform::Buttons::Ok);
        return;
    }
    // Errors end the attempt outright, while questions are asked one by one, and a single answer
    // other than Yes ends it before anything is posted.
    for (const QString &question : check.questions)
        if (m_ctx.dialogs.message(question, kCaption, platform::Icon::Question, platform::Buttons::YesNo) !=
            platform::Button::Yes)
            return;
    postNote(m_ctx, m_note.id, true);
    // The posted flag is not set by hand: readNote derives it from the stored lines, and show then
    // locks the window.
    show(readNote(m_ctx, m_note.id));
    m_ctx.showStatus(QStringLiteral("Накладная № %1 проведена").arg(m_note.number), {});
    emit notesChanged();
}

void DeliveryNoteWindow::cancelPosting()
{
    if (!m_note.posted)
        return;
    if (m_ctx.dialogs.message(QStringLiteral("Отменить проведение накладной № %1 от %2?")
                                  .arg(m_note.number, m_note.date.toString(QStringLiteral("dd.MM.yyyy"))),
                              kCaption, platform::Icon::Question, platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    const QStringList told = deliveries::cancelPosting(m_ctx, m_note.id);
    // The draft is shown first, so the window behind the message box is already up to date.
    show(readNote(m_ctx, m_note.id));
    if (!told.isEmpty())
        m_ctx.dialogs.message(told.join(QLatin1Char('\n')), kCaption, platform::Icon::Information,
                              platform::Buttons::Ok);
    emit notesChanged();
}

void DeliveryNoteWindow::print()
{
    if (m_note.id != 0)
        startup::showProblems(m_ctx.dialogs, previewNote(m_ctx, m_note.id).problems);
}

} // namespace deliveries
