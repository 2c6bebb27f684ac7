// The recipe window's commands on bases and between them: own bases made, renamed and deleted (with the
// question when they hold dishes), a collection's dish copied into an own base, a collection dish's card
// texts, and a dish another workstation changed meanwhile.
#include "recipes/dish_texts.h"
#include "recipes_window_fixture.h"
#include "test_runner.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

using namespace recipes;
using platform::Button;
using recipesfx::kOwnTable;
using recipesfx::WindowKitchen;

// Drives the window by its commands while RecordingDialogs plays the user. Names to type are
// queued in inputs and buttons to press in answers, before the command that will ask, and last()
// then tells what was asked. Stored rows are read directly from the kitchen, so a window that
// merely looks right does not pass.
class RecipesWindowBasesTest : public QObject {
    Q_OBJECT

private slots:
    // One base is made, renamed, filled and deleted in turn, and each step needs the one before.
    // Its table, bl_own_2, is how the test recognises it after the name has changed.
    void ownBasesMadeRenamedDeleted()
    {
        WindowKitchen f;
        QTreeView *bases = f.w->basesView();
        bases->setFocus();
        // The name is asked for while the Insert key is being handled, so it must be waiting in
        // the queue before the key is sent.
        f.k.dialogs.inputs.enqueue(QStringLiteral("Сезонные блюда"));
        QTest::keyClick(bases, Qt::Key_Insert);
        QCOMPARE(f.k.dialogs.last().text, QStringLiteral("Название новой базы блюд:"));
        QCOMPARE(f.k.dialogs.last().title, QStringLiteral("Новая база блюд"));
        QCOMPARE(f.bases(), QStringList({QStringLiteral("Сборник рецептур|сборник"), QStringLiteral("Свои блюда|своя"),
                                         QStringLiteral("Сезонные блюда|своя")}));
        // The new base is opened at once. F2 and Delete further down act on the current base, so
        // they rely on this.
        QCOMPARE(f.w->currentTable(), QStringLiteral("bl_own_2"));
        // The copy command knows both own bases.
        QCOMPARE(f.w->copyMenu()->actions().size(), 2);

        // A name the catalogue holds: the box, nothing made.
        f.k.dialogs.clear();
        // Differs from the collection's name in case alone and is still taken as a duplicate. The
        // message quotes the name as the catalogue has it, not as typed.
        f.k.dialogs.inputs.enqueue(QStringLiteral("сборник рецептур"));
        f.w->newBaseAction()->trigger();
        QCOMPARE(f.boxes().last(), QStringLiteral("База блюд «Сборник рецептур» уже есть. Выберите другое название."));
        QCOMPARE(f.bases().size(), 3);

        // F2 renames.
        f.k.dialogs.clear();
        f.k.dialogs.inputs.enqueue(QStringLiteral("Летнее меню"));
        QTest::keyClick(bases, Qt::Key_F2);
        // The old name is offered for editing, so a small correction does not mean typing it all
        // again.
        QCOMPARE(f.k.dialogs.last().defaultText, QStringLiteral("Сезонные блюда"));
        QCOMPARE(f.bases()[2], QStringLiteral("Летнее меню|своя"));
        // Renaming changes the title and leaves the table as it is. Code that holds a table name
        // therefore stays right after a rename.
        QCOMPARE(f.w->currentTable(), QStringLiteral("bl_own_2"));
        QCOMPARE(f.w->copyMenu()->actions()[1]->text(), QStringLiteral("Летнее меню"));

        // Delete asks, and says how many dishes go with the base.
        storeDish(f.k.ctx, QStringLiteral("bl_own_2"), QString(), recipesfx::cutletDraft());
        f.k.dialogs.clear();
        // The dish was stored through the context and not through the window, yet the question has
        // to count it.
        f.k.dialogs.answers.enqueue(Button::No);
        QTest::keyClick(bases, Qt::Key_Delete);
        QCOMPARE(f.boxes(), QStringList{QStringLiteral("В базе «Летнее меню» 1 блюдо. Удалить базу вместе с ними?")});
        QCOMPARE(f.bases().size(), 3);
        f.k.dialogs.answers.enqueue(Button::Yes);
        QTest::keyClick(bases, Qt::Key_Delete);
        QCOMPARE(f.bases(),
                 QStringList({QStringLiteral("Сборник рецептур|сборник"), QStringLiteral("Свои блюда|своя")}));
        // The table goes together with the catalogue entry; a table left behind would keep the
        // deleted dishes.
        QVERIFY(!f.k.hasTable(QStringLiteral("bl_own_2")));
        QCOMPARE(f.w->currentTable(), recipesfx::kCollectionTable);
        // A collection offers neither.
        QVERIFY(!f.w->deleteBaseAction()->isEnabled());
        QVERIFY(!f.w->renameBaseAction()->isEnabled());
        f.k.dialogs.clear();
        // The key is tried as well as the action's state: on a collection it must do nothing,
        // without even a question.
        QTest::keyClick(bases, Qt::Key_Delete);
        QVERIFY(f.boxes().isEmpty());
    }

    // Copies three times from different starting points: with a single own base, with the name box
    // cancelled, and with two own bases to choose from.
    void aCollectionsDishCopiedToAdapt()
    {
        WindowKitchen f;
        // Written before the copy is made, so that the card text can be checked to travel with the
        // lines.
        storeTexts(f.k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet,
                   {QStringLiteral("Жарят."), QString(), QString(), QString()});
        // Taken after the texts are stored and compared after the copy, to show that copying
        // leaves the source rows alone.
        const QStringList collection = f.k.dishBaseRows(recipesfx::kCollectionTable);
        QCOMPARE(f.w->editedDish(), recipesfx::kCutlet);
        f.k.dialogs.inputs.enqueue(QStringLiteral("Котлета по-домашнему"));
        f.w->copyDishAction()->trigger();
        // With a single own base there is nothing to choose, so the command goes straight to the
        // name and mentions the target in the question.
        QCOMPARE(f.k.dialogs.last().text, QStringLiteral("Название блюда в базе «Свои блюда»:"));
        QCOMPARE(f.k.dialogs.last().title, QStringLiteral("Копировать в свою базу"));
        QCOMPARE(f.k.dialogs.last().defaultText, recipesfx::kCutlet);
        // The copy is shown in its base, ready to change.
        QCOMPARE(f.w->currentTable(), kOwnTable);
        QCOMPARE(f.w->editedDish(), QStringLiteral("Котлета по-домашнему"));
        QVERIFY(!f.c<QLineEdit>("txtDishName")->isReadOnly());
        QCOMPARE(f.lines(),
                 QStringList({QStringLiteral("1|Говядина|1|100|80"), QStringLiteral("2|Хлеб пшеничный|2|20,5|20"),
                              QStringLiteral("3|Лук репчатый|3|12,5|10")}));
        QCOMPARE(f.c<QPlainTextEdit>("txtTechnology")->toPlainText(), QStringLiteral("Жарят."));
        QCOMPARE(f.k.dishBaseRows(recipesfx::kCollectionTable), collection);
        // One heading row and three lines.
        QCOMPARE(f.k.dishBaseRows(kOwnTable).size(), 4);

        // Again from the collection: the name offered is free; cancelling copies nothing.
        QVERIFY(f.w->showBase(recipesfx::kCollectionTable));
        // An empty optional stands for the name box being cancelled. The name offered is the
        // cutlet's own again, because the first copy was stored under a different one and left it
        // free.
        f.k.dialogs.inputs.enqueue(std::nullopt);
        f.w->copyDishAction()->trigger();
        QCOMPARE(f.k.dialogs.last().defaultText, recipesfx::kCutlet);
        QCOMPARE(f.w->currentTable(), recipesfx::kCollectionTable);
        QCOMPARE(f.k.dishBaseRows(kOwnTable).size(), 4);
        QVERIFY2(f.messages().isEmpty(), qPrintable(f.messages().join(QLatin1Char('|'))));

        // With two own bases the command asks which.
        f.k.dialogs.inputs.enqueue(QStringLiteral("Сезонные"));
        f.w->newBaseAction()->trigger();
        // Making a base also switches to it, so the first own base has to be shown again before
        // its dish can be copied.
        QVERIFY(f.w->showBase(kOwnTable));
        QVERIFY(f.w->showDish(QStringLiteral("Котлета по-домашнему")));
        QCOMPARE(f.w->copyMenu()->actions().size(), 2);
        // With two possible targets the same action opens the menu instead of asking for a name.
        f.w->copyDishAction()->trigger();
        QVERIFY(f.w->copyMenu()->isVisible());
        f.w->copyMenu()->close();
        // The entries are named after the table of their base, which finds the right one whatever
        // the base is called or where it stands in the menu.
        QAction *toSeasonal = f.w->copyMenu()->findChild<QAction *>(QStringLiteral("actCopyTo_bl_own_2"));
        QVERIFY(toSeasonal);
        f.k.dialogs.inputs.enqueue(QStringLiteral("Котлета по-домашнему"));
        toSeasonal->trigger();
        QCOMPARE(f.w->currentTable(), QStringLiteral("bl_own_2"));
        // The same name is accepted here although the first own base has it too: names have to
        // differ within a base, not between bases.
        QCOMPARE(f.dishes(), QStringList{QStringLiteral("Котлета по-домашнему|150/50|401")});
    }

    // The card texts are the part of a collection's dish that can be changed. They are kept apart
    // from the dish rows, so saving them must leave dishBaseRows() the same.
    void aCollectionsCardTexts()
    {
        WindowKitchen f;
        const QStringList collection = f.k.dishBaseRows(recipesfx::kCollectionTable);
        // The text boxes are on the second page, index 1. It is brought up first because Ctrl+S is
        // sent to one of them below.
        f.c<QTabWidget>("tabDish")->setCurrentIndex(1);
        QVERIFY(!f.c<QPlainTextEdit>("txtTechnology")->isReadOnly());
        f.c<QPlainTextEdit>("txtTechnology")->setPlainText(QStringLiteral("Фарш формуют, панируют и жарят."));
        f.c<QPlainTextEdit>("txtQuality")->setPlainText(QStringLiteral("Корочка румяная."));
        QVERIFY(f.w->isModified());
        QVERIFY(f.w->saveAction()->isEnabled());
        QTest::keyClick(f.c<QPlainTextEdit>("txtQuality"), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(f.messages().isEmpty(), qPrintable(f.messages().join(QLatin1Char('|'))));
        QVERIFY(!f.w->isModified());
        // Read back from the store, since the text boxes would show the typed text whether or not
        // it was saved.
        const DishTexts stored = textsOf(f.k.ctx, recipesfx::kCollectionTable, recipesfx::kCutlet);
        QCOMPARE(stored.technology, QStringLiteral("Фарш формуют, панируют и жарят."));
        QCOMPARE(stored.quality, QStringLiteral("Корочка румяная."));
        QCOMPARE(f.k.dishBaseRows(recipesfx::kCollectionTable), collection);
        // Opened again, the window shows them.
        f.w.reset();
        // The first window is destroyed before this, so the text can come from nowhere but the
        // store.
        f.open();
        QCOMPARE(f.c<QPlainTextEdit>("txtQuality")->toPlainText(), QStringLiteral("Корочка румяная."));
    }

    // Two contexts work on the same files. The window loads the cutlet first, the other context
    // then stores a change, and the window's save must notice that the dish is no longer the one
    // it loaded.
    void aDishAnotherWorkstationChanged()
    {
        WindowKitchen f(true);
        QVERIFY(f.w->showBase(kOwnTable));
        QVERIFY(f.w->showDish(recipesfx::kCutlet));
        // The other workstation's write, through a registry of its own.
        platform::RecordingDialogs otherDialogs;
        platform::MemorySettingsBackend otherSettings;
        startup::AppContext other(otherDialogs, otherSettings);
        // Shared paths make both contexts see the same files, while the registries stay separate.
        // The paths are copied first because the lines below take the folder, file and table names
        // from them; folder and catalogue are set before init(), and the bases are opened after
        // it.
        other.paths = f.k.ctx.paths;
        other.registry.setBaseFolder(other.paths.baseFolder());
        other.registry.setCatalogueTable(other.paths.tables.tableBlBases);
        other.registry.init();
        other.registry.open(other.paths.files.calc, other.paths.tables.tbNakl);
        other.registry.open(other.paths.files.prod, other.paths.tables.tbProd);
        other.registry.open(other.paths.files.bl, other.paths.tables.tableBlBases);
        // Dereferenced without a check: the cutlet is there because the kitchen was built with
        // true.
        DishDraft theirs = *readDish(other, kOwnTable, recipesfx::kCutlet);
        theirs.output = QStringLiteral("180/20");
        storeDish(other, kOwnTable, recipesfx::kCutlet, theirs);

        // The window changes the code and the other workstation changed the output. The save is
        // refused even though the two touch different fields, so the whole dish is compared and
        // nothing is merged.
        f.c<QLineEdit>("txtDishCode")->setText(QStringLiteral("402"));
        f.w->saveAction()->trigger();
        QCOMPARE(f.boxes(), QStringList{QStringLiteral("Запись изменена на другом рабочем месте. Обновите данные.")});
        // The other workstation's 180/20 stays, still with the old code 401.
        QVERIFY(f.k.dishBaseRows(kOwnTable).contains(QStringLiteral("Котлета|180/20|401|0|-|bld|-|-|-|-")));
        // The entry stays for the user to see; Отменить изменения shows the dish as it is now.
        QCOMPARE(f.c<QLineEdit>("txtDishCode")->text(), QStringLiteral("402"));
        // Reverting reads the dish again instead of going back to the copy loaded earlier. That is
        // also what lets the next save through.
        f.w->revertAction()->trigger();
        QCOMPARE(f.c<QLineEdit>("txtDishOut")->text(), QStringLiteral("180/20"));
        f.c<QLineEdit>("txtDishCode")->setText(QStringLiteral("402"));
        f.w->saveAction()->trigger();
        QCOMPARE(f.boxes().size(), 1);
        // Both changes are in the row now: 180/20 from the other workstation and 402 from this
        // one.
        QVERIFY(f.k.dishBaseRows(kOwnTable).contains(QStringLiteral("Котлета|180/20|402|0|-|bld|-|-|-|-")));
    }
};

NORVENA_TEST(RecipesWindowBasesTest)

#include "test_recipes_window_bases.moc"
