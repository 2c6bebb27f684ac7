// The menu tree's popup: its items as designed, the look from the settings, and the command behind each item.
#include "window_controls.h"
#include "menu_window_fixture.h"
#include "platform/office_pdf.h"
#include "platform/popup_look.h"
#include "test_runner.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSet>
#include <QTest>

using menuwindowfx::Kitchen;
using menuwindowfx::Window;
using platform::Button;
using testing::control;
using testing::Node;

namespace {

// Each item of a menu as the user sees it: text | help | on/off, a submenu's items indented under it.
QStringList shown(const QMenu *menu, const QString &indent = QString())
{
    // A separator becomes a single "-". A submenu's own line comes first, then its items from the
    // recursive call, four spaces deeper for each level. The text keeps its "&", so the access
    // letters are part of what is compared.
    QStringList out;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            out << indent + QStringLiteral("-");
            continue;
        }
        out << indent + a->text() + QStringLiteral(" | ") + a->statusTip() + QStringLiteral(" | ") +
                   (a->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        if (a->menu())
            out += shown(a->menu(), indent + QStringLiteral("    "));
    }
    return out;
}

} // namespace

// Tests of the items alone build a bare MenuWindow on a Kitchen. Tests that run commands use the
// Window fixture, where k.log holds one text line for each command that was run, with its
// arguments, and k.dialogs holds the messages shown.
class MenuPopupTest : public QObject {
    Q_OBJECT

private slots:
    // What the popup shows: its items in order, their texts with the access letters, help texts and enabled
    // state, the submenus with their items, and the separators.
    void popupItemsAsDesigned()
    {
        Kitchen k;
        menu::MenuWindow w(k.ctx);
        QMenu *menu = w.popupMenu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("cPMenu"));
        // Whether the PDF items are enabled depends on LibreOffice being installed on the machine,
        // so the expected state is worked out here and the test passes either way.
        const QString pdf = platform::findLibreOffice().isEmpty() ? QStringLiteral("off") : QStringLiteral("on");
        // The whole list is compared in order, so a new item has to be added here at its place.
        // The two technological card submenus have no Word item, unlike the three above them.
        const QStringList expected{
            "&Сохранить | Сохранить меню в базу | on",
            "&Экспорт меню | Меню на дату окна: все варианты с блюдами, с ценами | on",
            "    &Excel | в Excel | on",
            "    &PDF | в PDF | " + pdf,
            "    &Word | в Word | off",
            "&Очистить | Очистить составленное меню | on",
            "-",
            "Экспорт ка&лькуляции | Калькуляционная карточка выделенного блюда или всех блюд выделенного варианта | on",
            "    &Excel | в Excel | on",
            "    &PDF | в PDF | " + pdf,
            "    &Word | в Word | off",
            "Экспорт &всей калькуляции | Калькуляционные карточки всех блюд меню | on",
            "    &Excel | в Excel | on",
            "    &PDF | в PDF | " + pdf,
            "    &Word | в Word | off",
            "Экспорт &ТТК | Технико-технологическая карта выделенного блюда или всех блюд выделенного варианта | on",
            "    &Excel | в Excel | on",
            "    &PDF | в PDF | " + pdf,
            "Экспорт Т&К | Технологическая карта выделенного блюда или всех блюд выделенного варианта | on",
            "    &Excel | в Excel | on",
            "    &PDF | в PDF | " + pdf,
            "-",
            "Ко&рректировка цены |  | off", // no dish selected
            "-",
            "Тре&бование на продукты… | Что выдать со склада на блюда меню | on",
            "&Переоценка по текущим ценам… | Цены блюд меню по сегодняшним ценам продуктов | on",
        };
        // Each item of the popup has its own access letter.
        QStringList letters;
        // Only the top level is collected: the submenus repeat E, P and W among themselves, and an
        // access letter counts within the menu that is open.
        for (const QAction *a : menu->actions())
            if (!a->isSeparator()) {
                // The letter is the character after the "&", so "Экспорт ка&лькуляции" gives "л".
                // It is lowered because access keys ignore case, and "К" and "к" would clash.
                const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
                QVERIFY2(amp >= 0, qPrintable(a->text()));
                letters << a->text().mid(amp + 1, 1).toLower();
            }
        // A set drops duplicates, so the two sizes agree only when no letter is used twice; here
        // both are 10.
        QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
        QCOMPARE(shown(menu), expected);
        // Without LibreOffice the «PDF» items say what to install.
        for (QAction *a : {w.exportMenuPdfAction(), w.costingPdfAction(), w.costingAllPdfAction()})
            QCOMPARE(a->toolTip().startsWith(QStringLiteral("Для PDF нужен LibreOffice")), pdf == "off");
        // With no look stored in the settings the popup keeps the platform's own appearance: no
        // style sheet and neither of the two effects.
        QCOMPARE(menu->styleSheet(), QString());
        QVERIFY(!platform::hasOfficeXpStyle(menu) && !platform::hasGradientHighlight(menu));
    }

    void popupLookFromTheSettings()
    {
        Kitchen k;
        // Both settings are written before the window is built, since the popup's look is already
        // fixed when the constructor returns. "True" is read as a flag and "да" is not, so the
        // second effect stays off and the bad value is reported.
        k.settings.setValue(QStringLiteral("Меню"), QStringLiteral("Popup_Meh_XP"), QStringLiteral("True"));
        k.settings.setValue(QStringLiteral("Меню"), QStringLiteral("Popup_Meh_GradientHighlight"),
                            QStringLiteral("да"));
        menu::MenuWindow w(k.ctx);
        QVERIFY(!w.popupMenu()->styleSheet().isEmpty());
        QVERIFY(platform::hasOfficeXpStyle(w.popupMenu()));
        QVERIFY(!platform::hasGradientHighlight(w.popupMenu()));
        // The setting that is not a flag is named; the popup is built all the same.
        QCOMPARE(k.dialogs.texts(),
                 QStringList{QStringLiteral("Неверное значение настройки Меню\\Popup_Meh_GradientHighlight: \"да\"")});
        // 26 is the number of lines in the list of popupItemsAsDesigned, submenu items and
        // separators included, so the two have to change together.
        QCOMPARE(shown(w.popupMenu()).size(), 26);
    }

    void popupItemsRunTheirCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("log");
        // The log column is what the command is expected to record. In the "calc" lines the
        // variant comes first and then the dish, with 0 for a whole variant, as costingOfAGroup
        // shows.
        QTest::newRow("menu export") << "mnuExportMenuExcel" << QStringList{"export 05.03.2008"};
        QTest::newRow("costing of the selection") << "mnuCalcExcel" << QStringList{"calc 1 1 05.03.2008"};
        QTest::newRow("costing of all") << "mnuCalcAllExcel" << QStringList{"all 05.03.2008"};
        QTest::newRow("price correction") << "mnuCorPrice" << QStringList{"price 1 1"};
        QTest::newRow("requirement of the selected dish's variant")
            << "mnuTreb" << QStringList{"treb 1 05.03.2008 Столовая"};
        QTest::newRow("re-costing") << "mnuRecost" << QStringList{"recost 1 05.03.2008 Столовая"};
        // The empty logs have two reasons: this action merely opens its submenu, while the Word
        // actions below are disabled.
        QTest::newRow("a submenu opens only") << "mnuExportMenuGroup" << QStringList();
        QTest::newRow("Word is never enabled") << "mnuExportMenuWord" << QStringList();
        QTest::newRow("nor here") << "mnuCalcAllWord" << QStringList();
    }
    void popupItemsRunTheirCommands()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, log);
        Window t;
        // findChild searches all levels, so items inside submenus are found by their object names
        // as well.
        QAction *action = t.popup()->findChild<QAction *>(item);
        QVERIFY2(action, qPrintable(item));
        // The Word items are the ones expected to be disabled, and they are recognised by the
        // ending of their names. A new disabled item with another ending would need this check
        // widened.
        QCOMPARE(action->isEnabled(), !item.endsWith(QLatin1String("Word")));
        // Triggering a disabled action emits nothing, so the Word rows reach the next line with an
        // empty log.
        action->trigger();
        QCOMPARE(t.k.log, log);
        QVERIFY2(t.k.dialogs.boxes.isEmpty(), qPrintable(t.k.dialogs.texts().join(QLatin1Char('|'))));
    }

    // «Экспорт калькуляции» on a group: there is no card of a group; on a variant: the cards of its dishes.
    void costingOfAGroup()
    {
        // The refusal has to come as a message without a log entry, so nothing is exported for the
        // group. The same action on the variant then runs with dish 0, meaning all its dishes.
        Window t;
        testing::select(t.trvMenu, t.group());
        t.w->costingAction()->trigger();
        QVERIFY(t.k.log.isEmpty());
        QCOMPARE(t.k.dialogs.texts(), QStringList{QStringLiteral("Просмотр группы недоступен")});
        QCOMPARE(t.k.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(t.k.dialogs.last().icon, platform::Icon::None);
        testing::select(t.trvMenu, t.variant(1));
        t.w->costingAction()->trigger();
        QCOMPARE(t.k.log, QStringList{"calc 1 0 05.03.2008"});
    }

    void requirementOfTheSelectedVariant_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("entry");
        QTest::newRow("variant") << "variant 2"
                                 << "treb 2 05.03.2008 Столовая";
        // A group is not a unit of its own here: the requirement is made for the variant the group
        // belongs to, which is variant 1.
        QTest::newRow("group") << "group"
                               << "treb 1 05.03.2008 Столовая";
        QTest::newRow("nothing: the whole menu") << ""
                                                 << "treb 0 05.03.2008 Столовая";
    }
    void requirementOfTheSelectedVariant()
    {
        QFETCH(QString, selected);
        QFETCH(QString, entry);
        Window t;
        // The row names the node as text, because the tree's nodes do not exist until the fixture
        // has been built. An empty Node stands for no selection, which gives variant 0.
        testing::select(t.trvMenu, selected == QLatin1String("variant 2") ? t.variant(2)
                                   : selected == QLatin1String("group")   ? t.group()
                                                                          : Node());
        t.w->showRequirement();
        QCOMPARE(t.k.log, QStringList{entry});
    }

    // Re-costing taken over: the tree shows the new price, the selection stays, the menu counts as changed
    // and nothing is written to the menu table.
    void recostTakenOverMarksTheMenuChanged()
    {
        Window t;
        // Tells the fixture to answer the re-costing as taken over. It is off by default, which
        // recostNotTakenOverChangesNothing relies on.
        t.k.recostTakesOver = true;
        QVERIFY(!t.w->isModified());
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
        t.w->recostAction()->trigger();
        // The price in the first brackets doubles from 40 to 80, while the output of 250 in the
        // second stays as it was.
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [80,00] [250]"));
        QCOMPARE(t.selected(), t.dish());
        QVERIFY(t.w->isModified());
        // The new prices live in the composed menu alone until it is saved, so the table is still
        // empty.
        QCOMPARE(t.k.storedRows(), 0);
    }

    void recostNotTakenOverChangesNothing()
    {
        Window t;
        t.w->showRecost();
        // The log entry proves that the re-costing was really offered, so the unchanged tree below
        // is not the result of a command that did nothing.
        QCOMPARE(t.k.log, QStringList{"recost 1 05.03.2008 Столовая"});
        QVERIFY(!t.w->isModified());
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
    }

    void saveAndClearFromThePopup()
    {
        Window t;
        t.w->saveAction()->trigger();
        // This counts rows, not dishes: the table holds one row for each product line of a dish.
        QCOMPARE(t.k.storedRows(), 2);
        // Диетическое was never touched: storing says nothing about it.
        QCOMPARE(t.k.dialogs.texts(), QStringList{});
        // The date just stored can be loaded at once.
        auto *cboMenu = control<QComboBox>(*t.w, "cboMenu");
        QCOMPARE(cboMenu->count(), 1);
        QCOMPARE(cboMenu->itemText(0), QStringLiteral("05.03.2008"));

        // The dialogs are cleared so that the next comparison sees the clearing question alone.
        t.k.dialogs.clear();
        t.k.dialogs.answers.enqueue(Button::No);
        t.w->clearAction()->trigger();
        QCOMPARE(t.k.dialogs.texts(), QStringList{QStringLiteral("Активное меню удалится,\nпродолжить?")});
        QCOMPARE(t.k.dialogs.last().title, QStringLiteral("Разработка меню"));
        QVERIFY(!t.dish().isNull());
        // The first answer was Нет and the dish stayed; the same command answered Да has to empty
        // both the tree and the model in the context.
        t.k.dialogs.answers.enqueue(Button::Yes);
        t.w->clearAction()->trigger();
        QVERIFY(t.dish().isNull());
        QVERIFY(t.k.ctx.menu.isEmpty());
    }

    void rightClickSetsThePriceCorrectionItem()
    {
        Window t;
        // The clicks are aimed at places in the tree, which are reliable once the window is laid
        // out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        QMenu *menu = t.popup();
        // An item view gets its mouse events on the viewport. The right click has to select the
        // node under it before the popup opens, because the price correction item is enabled for a
        // dish and disabled for a group or a variant.
        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.centre(t.group()));
        QCOMPARE(t.selected(), t.group());
        QVERIFY(menu->isVisible());
        QVERIFY(!t.w->priceCorrectionAction()->isEnabled());
        // An open popup would catch the next click itself, so it is closed before the tree is
        // clicked again.
        t.closePopup();

        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.centre(t.dish()));
        QVERIFY(menu->isVisible());
        QVERIFY(t.w->priceCorrectionAction()->isEnabled());
        t.closePopup();

        // The context-menu key opens it at the selected node, under its text.
        testing::select(t.trvMenu, t.variant(2));
        t.trvMenu->setFocus();
        QTest::keyClick(t.trvMenu, Qt::Key_Menu);
        QVERIFY(menu->isVisible());
        const QRect item = t.trvMenu->visualRect(t.variant(2).index());
        // The key has no mouse position to go by, so the popup's corner is expected at the left
        // end of the node's bottom edge, converted from viewport to screen coordinates.
        QCOMPARE(menu->pos(), t.trvMenu->viewport()->mapToGlobal(QPoint(item.left(), item.bottom())));
        QVERIFY(!t.w->priceCorrectionAction()->isEnabled());
        t.closePopup();
        // Opening the popup three times must not have run any of its commands.
        QVERIFY(t.k.log.isEmpty());
    }
};

NORVENA_TEST(MenuPopupTest)
NORVENA_SERVER_TEST(MenuPopupTest)
#include "test_menu_popup.moc"
