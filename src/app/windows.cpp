/*
 * Fills the main window with its working windows and with the menu commands that open them.
 * registerWindows hands over a factory for each window name, such as frmMenu, and the helpers add
 * actions whose handlers ask showWindow for a name and cast the widget inside to the class they
 * need. The handlers allow for a null window. The factory of frmMenu also leaves the program's
 * context in a shared cell, which the technological card commands read after showing that window.
 * The factories of frmPostavka and frmRecipes connect change signals, whose handlers refresh only
 * windows that are already loaded.
 */
#include "windows.h"

#include "costing/costing_card.h"
#include "costing/costing_settings_window.h"
#include "costing/export_pdf.h"
#include "costing/menu_export.h"
#include "costing/menu_window_commands.h"
#include "costing/price_correction.h"
#include "costing/recost_dialog.h"
#include "costing/requirement_dialog.h"
#include "deliveries/delivery_note_window.h"
#include "deliveries/delivery_notes_window.h"
#include "deliveries/inventory_window.h"
#include "deliveries/menu_issue.h"
#include "deliveries/product_deliveries_panel.h"
#include "deliveries/stock_window.h"
#include "help/guide_window.h"
#include "lists/menu_variants_window.h"
#include "lists/points_of_sale_window.h"
#include "menu/add_dish.h"
#include "menu/menu_window.h"
#include "menu/tree_view.h"
#include "products/product_window.h"
#include "products/suppliers_window.h"
#include "recipes/recipes_window.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/main_window.h"
#include "startup/mnemonics_window.h"
#include "techcards/product_nutrition_panel.h"
#include "techcards/tech_card.h"

#include <QAction>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <memory>

namespace {

// Действия: the requirement and the re-costing act on the menu window, which is opened (or brought to the
// front) first.
void addMenuWindowCommands(startup::MainWindow &mainWindow)
{
    // The menu to extend is not asked for by name: it is whichever QMenu the mnuMenu action has
    // been added to. associatedObjects can also hold objects that are not menus, a tool bar for
    // example, and the cast drops them. If the action sits in several menus, the last one found is
    // used.
    QAction *menuWindow = mainWindow.menuAction(QStringLiteral("mnuMenu"));
    QMenu *actions = nullptr;
    if (menuWindow)
        for (QObject *owner : menuWindow->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(owner))
                actions = m;
    // Where mnuMenu does not exist or sits in no menu, the commands are left out without a
    // message.
    if (!actions)
        return;
    actions->addSeparator();
    // The captions are narrow UTF-8 literals, so they must pass through QString::fromUtf8 below.
    // Holding the method as a member pointer lets one handler serve both rows.
    const struct {
        const char *text;
        const char *name;
        void (menu::MenuWindow::*command)();
    } items[] = {
        {"&Требование на продукты…", "mnuTreb", &menu::MenuWindow::showRequirement},
        {"П&ереоценка по текущим ценам…", "mnuRecost", &menu::MenuWindow::showRecost},
    };
    for (const auto &item : items) {
        QAction *action = actions->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QString::fromUtf8(item.name));
        // The pointer is copied out of the row because the table is gone when this function
        // returns, while the handler runs at a later click.
        auto command = item.command;
        // With mainWindow as the receiver, Qt drops the connection when that window is destroyed,
        // so the captured reference is not used after it.
        QObject::connect(action, &QAction::triggered, &mainWindow, [&mainWindow, command] {
            // If no window comes back, or it holds a widget of another class, the click ends here
            // without running the command.
            QMdiSubWindow *sub = mainWindow.showWindow(QStringLiteral("frmMenu"));
            if (auto *window = sub ? qobject_cast<menu::MenuWindow *>(sub->widget()) : nullptr)
                (window->*command)();
        });
    }
}

// Действия: «Экспорт ТТК» and «Экспорт ТК», the technological cards of what the menu window's tree has
// selected (a dish, or every dish of a variant; nothing selected: the whole menu) or of the whole menu,
// as workbooks or printed to PDF beside them. `context` is the program's context, known once the menu
// window has been made.
void addTechCardCommands(startup::MainWindow &mainWindow, const std::shared_ptr<startup::AppContext *> &context)
{
    // Same search as in addMenuWindowCommands: the submenus go to the menu that holds mnuMenu.
    QAction *menuWindow = mainWindow.menuAction(QStringLiteral("mnuMenu"));
    QMenu *actions = nullptr;
    if (menuWindow)
        for (QObject *owner : menuWindow->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(owner))
                actions = m;
    if (!actions)
        return;
    const struct {
        const char *text;
        const char *name;
        techcards::CardKind kind;
    } cards[] = {{"&Экспорт ТТК", "mnuTtk", techcards::CardKind::Ttk},
                 {"Экспорт Т&К", "mnuTk", techcards::CardKind::Tk}};
    // Each row is combined with each card, so two cards and four rows give eight actions. `whole`
    // ignores the selection in the tree, and `pdf` sends the same export through the printing
    // step.
    const struct {
        const char *text;
        const char *suffix;
        bool whole;
        bool pdf;
    } items[] = {{"Выбранное в &Excel", "Excel", false, false},
                 {"Выбранное в &PDF", "Pdf", false, true},
                 {"Всё меню в E&xcel", "AllExcel", true, false},
                 {"Всё меню в P&DF", "AllPdf", true, true}};
    for (const auto &card : cards) {
        QMenu *submenu = actions->addMenu(QString::fromUtf8(card.text));
        submenu->menuAction()->setObjectName(QString::fromUtf8(card.name));
        for (const auto &item : items) {
            QAction *action = submenu->addAction(QString::fromUtf8(item.text));
            // The object name is the card's name plus the suffix: mnuTtk with AllPdf gives
            // mnuTtkAllPdf. The suffixes must differ within the table, or two actions of one
            // submenu would share a name.
            action->setObjectName(QString::fromUtf8(card.name) + QString::fromUtf8(item.suffix));
            // The three fields are copied because both tables are local to this function and the
            // handler outlives them.
            const techcards::CardKind kind = card.kind;
            const bool whole = item.whole;
            const bool pdf = item.pdf;
            // `context` is captured by value, as a shared pointer, so the cell stays alive as long
            // as the handler does. The cell is still null at the time of connecting; what counts
            // is its content at the click.
            QObject::connect(action, &QAction::triggered, &mainWindow, [&mainWindow, context, kind, whole, pdf] {
                // Showing the window has to come before reading *context, since it is the factory
                // of frmMenu that fills the cell. On a first click with no menu window made yet,
                // the reverse order would find null and do nothing.
                QMdiSubWindow *sub = mainWindow.showWindow(QStringLiteral("frmMenu"));
                auto *window = sub ? qobject_cast<menu::MenuWindow *>(sub->widget()) : nullptr;
                if (!window || !*context)
                    return;
                startup::AppContext &ctx = **context;
                // Date and selection are read at the click, from the window just shown, so they
                // follow what the user sees now.
                const QDate date = window->menuDate();
                const QModelIndex selected = window->menuTree()->selectedIndex();
                // An empty place stands for the whole menu. It stays empty for the whole-menu rows
                // and also when nothing is selected, so «Выбранное в Excel» without a selection
                // makes the same call as «Всё меню в Excel».
                std::optional<menu::MenuTreeModel::Place> place;
                if (!whole && selected.isValid())
                    place = menu::MenuTreeModel::place(selected);
                // The export is wrapped as a command so that it can either run directly or be
                // handed to printAsPdf. It captures its own copies of kind, place and date, and
                // shows the problems of the export itself, so both routes report them alike.
                const auto command = [&ctx, kind, place, date] {
                    startup::showProblems(ctx.dialogs,
                                          techcards::exportTechCardsOfSelection(ctx, kind, place, date).problems);
                };
                // The guard encloses both routes, so a failure in the export or in the printing is
                // handled in one place, with the program's own dialogs.
                startup::guarded(ctx.dialogs, [&] {
                    if (pdf)
                        costing::printAsPdf(ctx, command);
                    else
                        command();
                });
            });
        }
    }
}

// Базы → Накладные, Действия → Поставка and Действия → Остатки на дату: the delivery notes, one note, the
// stock on hand.
void addDeliveryWindows(startup::MainWindow &mainWindow)
{
    // Shared by the list of notes and by the mnuPostavka action. It captures nothing but the
    // reference to the main window, so the copies kept in those handlers go on working after this
    // function returns.
    const auto noteWindow = [&mainWindow]() -> deliveries::DeliveryNoteWindow * {
        QMdiSubWindow *sub = mainWindow.showWindow(QStringLiteral("frmPostavka"));
        return sub ? qobject_cast<deliveries::DeliveryNoteWindow *>(sub->widget()) : nullptr;
    };
    mainWindow.registerWindow(
        QStringLiteral("frmPostavka"), [&mainWindow](startup::AppContext &ctx, startup::MainWindow &) {
            auto *window = new deliveries::DeliveryNoteWindow(ctx);
            // A changed note touches the list of notes and the deliveries section of the product
            // window. Both are reached through loadedWindow, not showWindow, so storing a note
            // does not bring other windows to the front.
            QObject::connect(window, &deliveries::DeliveryNoteWindow::notesChanged, &mainWindow, [&mainWindow] {
                if (QMdiSubWindow *list = mainWindow.loadedWindow(QStringLiteral("frmNakl")))
                    if (auto *notes = qobject_cast<deliveries::DeliveryNotesWindow *>(list->widget()))
                        notes->refresh();
                // The deliveries section is a panel inside the product window, not a window with a
                // name of its own, so it is looked up among the children of that window's widget.
                if (QMdiSubWindow *products = mainWindow.loadedWindow(QStringLiteral("frmProdNew")))
                    if (auto *section = products->widget()->findChild<deliveries::ProductDeliveriesPanel *>())
                        section->refresh();
            });
            return window;
        });
    mainWindow.registerWindow(QStringLiteral("frmNakl"), [noteWindow](startup::AppContext &ctx, startup::MainWindow &) {
        // The list does not know the note window; it only calls back with an id. Zero asks for a
        // new note, any other value for the stored note with that id.
        return new deliveries::DeliveryNotesWindow(ctx, [noteWindow](qint64 id) {
            if (deliveries::DeliveryNoteWindow *window = noteWindow()) {
                if (id == 0)
                    window->newNote();
                else
                    window->openNote(id);
            }
        });
    });
    mainWindow.registerWindow(QStringLiteral("frmOstatki"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new deliveries::StockWindow(ctx);
    });
    // Makes an existing menu entry usable and gives it its handler. A main window without that
    // entry is accepted, the call then does nothing. The action is its own receiver, so the
    // connection ends with it.
    const auto show = [](QAction *action, auto command) {
        if (!action)
            return;
        action->setVisible(true);
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, action, command);
    };
    // The windows read what they show under their own guard; opening them throws nothing.
    show(mainWindow.menuAction(QStringLiteral("mnuNakl")),
         [&mainWindow] { mainWindow.showWindow(QStringLiteral("frmNakl")); });
    // A note window showing a stored note starts a new one; an empty new one is only brought up.
    show(mainWindow.menuAction(QStringLiteral("mnuPostavka")), [noteWindow] {
        if (deliveries::DeliveryNoteWindow *window = noteWindow())
            if (window->noteId() != 0)
                window->newNote();
    });
    QAction *menuWindow = mainWindow.menuAction(QStringLiteral("mnuMenu"));
    QMenu *actions = nullptr;
    if (menuWindow)
        for (QObject *owner : menuWindow->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(owner))
                actions = m;
    // Registered outside the test for the menu below, so frmInvent can be shown by name even where
    // no menu entry could be added.
    mainWindow.registerWindow(QStringLiteral("frmInvent"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new deliveries::InventoryWindow(ctx);
    });
    // These two entries are made here, unlike mnuNakl and mnuPostavka, which are looked up and
    // switched on.
    if (actions) {
        QAction *count = actions->addAction(QStringLiteral("&Инвентаризация"));
        count->setObjectName(QStringLiteral("mnuInvent"));
        QObject::connect(count, &QAction::triggered, &mainWindow,
                         [&mainWindow] { mainWindow.showWindow(QStringLiteral("frmInvent")); });
        QAction *stock = actions->addAction(QStringLiteral("&Остатки на дату"));
        stock->setObjectName(QStringLiteral("mnuOstatki"));
        QObject::connect(stock, &QAction::triggered, &mainWindow,
                         [&mainWindow] { mainWindow.showWindow(QStringLiteral("frmOstatki")); });
    }
}

// Базы → Рецептуры, after Поставщики: the own dish bases and the recipes of every base.
void addRecipesCommand(startup::MainWindow &mainWindow)
{
    // The menu is found through its neighbour: it is the one that holds mnuPostav, and that entry
    // also fixes the position below.
    QAction *suppliers = mainWindow.menuAction(QStringLiteral("mnuPostav"));
    QMenu *bases = nullptr;
    if (suppliers)
        for (QObject *owner : suppliers->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(owner))
                bases = m;
    if (!bases)
        return;
    const QList<QAction *> items = bases->actions();
    // The new entry goes before the one that follows suppliers. With suppliers at index 2 of 5
    // entries, `at` is 3 and the entry is inserted before items[3]. With suppliers last, at index
    // 4, `at` is 5, past the end, and the null passed to insertAction appends. The list is taken
    // before the insertion, so the indexes still fit.
    const qsizetype at = items.indexOf(suppliers) + 1;
    // insertAction does not take ownership; the parent given here makes the menu delete the
    // action.
    auto *action = new QAction(QStringLiteral("&Рецептуры"), bases);
    action->setObjectName(QStringLiteral("mnuRecipes"));
    bases->insertAction(at < items.size() ? items[at] : nullptr, action);
    // The window reads its bases through the action guard itself, so opening it throws nothing.
    QObject::connect(action, &QAction::triggered, &mainWindow,
                     [&mainWindow] { mainWindow.showWindow(QStringLiteral("frmRecipes")); });
}

} // namespace

void registerWindows(startup::MainWindow &mainWindow, const QString &guideFolder)
{
    // A cell holding a pointer, null at first. The factory of frmMenu writes it and the handlers
    // of addTechCardCommands read it; both live on after this function, hence the shared
    // ownership. The cell does not own the context it points to.
    const auto context = std::make_shared<startup::AppContext *>(nullptr);
    mainWindow.registerWindow(QStringLiteral("fReal"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new lists::PointsOfSaleWindow(ctx);
    });
    mainWindow.registerWindow(QStringLiteral("frmMenu"), [context](startup::AppContext &ctx, startup::MainWindow &) {
        *context = &ctx;
        // The costing code builds on the menu library, so its commands are handed to the menu window here.
        menu::MenuCommands commands = costing::menuWindowCommands();
        // «Списать» of the requirement issues from stock, which the deliveries code keeps, for the point of sale
        // chosen in the menu window's list (read when the button is pressed).
        commands.requirement = [](startup::AppContext &ctx, QWidget *parent, int variant, const QDate &menuDate,
                                  const QString &pointOfSale) {
            // The combo box is found when the dialog is opened but read only when goods are
            // issued. QPointer turns null if the box is destroyed in between, and a missing parent
            // or box gives null from the start.
            QPointer<QComboBox> points = parent ? parent->findChild<QComboBox *>(QStringLiteral("cboReal")) : nullptr;
            costing::showIssuingRequirementDialog(
                ctx, parent, variant, menuDate, pointOfSale,
                [points](startup::AppContext &ctx, QWidget *, const costing::RequirementIssue &issue) {
                    // No such point of sale: the message says so.
                    startup::Problems problems;
                    // The box counts rows from 0 and the lookup is given numbers from 1: the first
                    // row, index 0, is passed as 1. With no row chosen currentIndex is -1 and 0 is
                    // passed. Without a box the result is -1 and `problems` stays empty, so
                    // nothing is issued.
                    const qint32 point = points ? menu::pointOfSaleAt(ctx, points->currentIndex() + 1, problems) : -1;
                    startup::showProblems(ctx.dialogs, problems);
                    // Only a negative number means that no point was found; 0 goes through to the
                    // issue.
                    if (point >= 0)
                        deliveries::issueRequirement(ctx, point, issue);
                });
        };
        commands.recost = &costing::showRecostDialog;
        // The menu library has its own enum for the kind of card, which is translated here; any
        // value other than Ttk is exported as Tk.
        commands.techCards = [](startup::AppContext &c, menu::TechCard card,
                                const std::optional<menu::MenuTreeModel::Place> &selected, const QDate &date) {
            techcards::exportTechCardsOfSelection(
                c, card == menu::TechCard::Ttk ? techcards::CardKind::Ttk : techcards::CardKind::Tk, selected, date);
        };
        return new menu::MenuWindow(ctx, std::move(commands));
    });
    mainWindow.registerWindow(QStringLiteral("frmProdNew"), [](startup::AppContext &ctx, startup::MainWindow &) {
        // Both sections are attached before the window is returned. The notesChanged handler in
        // addDeliveryWindows later searches this widget for its ProductDeliveriesPanel.
        auto *window = new products::ProductWindow(ctx);
        // The deliveries build on the product base: their section is added here.
        deliveries::addDeliveriesSection(ctx, *window);
        techcards::addNutritionSection(ctx, *window);
        return window;
    });
    mainWindow.registerWindow(QStringLiteral("frmPostavshiki"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new products::SuppliersWindow(ctx);
    });
    mainWindow.registerWindow(QStringLiteral("frmFeat"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new costing::CostingSettingsWindow(ctx);
    });
    mainWindow.registerWindow(QStringLiteral("frmRenameMenu"), [](startup::AppContext &ctx, startup::MainWindow &) {
        return new lists::MenuVariantsWindow(ctx);
    });
    mainWindow.registerWindow(QStringLiteral("frmRecipes"), [](startup::AppContext &ctx, startup::MainWindow &main) {
        auto *window = new recipes::RecipesWindow(ctx);
        // An open menu window lists the bases and dishes as they are now.
        QObject::connect(window, &recipes::RecipesWindow::dishBasesChanged, &main, [&main] {
            // Only a loaded menu window is rebuilt; a change in the bases does not open one.
            if (QMdiSubWindow *sub = main.loadedWindow(QStringLiteral("frmMenu")))
                if (auto *menuWindow = qobject_cast<menu::MenuWindow *>(sub->widget()))
                    menuWindow->buildRecipeTree();
        });
        return window;
    });
    // The first, second and fourth of these calls append to the same menu, so their order is the
    // order of the entries: requirement and re-costing, the two card submenus, then stocktaking
    // and stock on a date.
    addMenuWindowCommands(mainWindow);
    addTechCardCommands(mainWindow, context);
    addRecipesCommand(mainWindow);
    addDeliveryWindows(mainWindow);
    // "&Блюда" of the menu window and "&Базы" of the main menu: Alt+Б acts in the active window.
    startup::preferChildMnemonics(mainWindow);
    help::installGuide(mainWindow, guideFolder);
}
