// The menu tree's popup: its items as designed, the look from the settings, and the command behind each number.
#include "frm_controls.h"
#include "menu_window_fixture.h"
#include "platform/office_pdf.h"
#include "test_runner.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>

using menuwindowfx::Kitchen;
using menuwindowfx::Window;
using platform::Button;
using platform::TreeNode;
using testing::control;

class MenuPopupTest : public QObject {
    Q_OBJECT

private slots:
    void popupItemsAsDesigned()
    {
        Kitchen k;
        menu::frmMenu w(k.ctx);
        platform::PopupMenu *p = w.popupMenu();
        QVERIFY(p);
        const struct {
            const char *text;
            const char *help;
            int parent;
            bool enabled;
        } items[] = {
            {"&Сохранить", "Сохранить меню в базу", 0, true},
            {"&Экспорт меню", "Экспорт меню", 0, true},
            {"&Excel", "в Excel", 2, true},
            {"&Word", "в Word", 2, false},
            {"&Очистить", "Очистить составленное меню", 0, true},
            {"-", "", 0, true},
            {"&Экспорт калькуляции", "Экспорт меню", 0, true},
            {"&Excel", "в Excel", 7, true},
            {"&Word", "в Word", 7, false},
            {"Экспорт &всей калькуляции", "Экспорт меню", 0, true},
            {"&Excel", "в Excel", 10, true},
            {"&Word", "в Word", 10, false},
            {"-", "", 0, true},
            {"Корректировка цены", "", 0, false},
        };
        // The designed items come first; the requirement and the re-costing follow after a separator, then
        // the «PDF» entries of the three export submenus.
        QCOMPARE(p->count(), 20);
        for (int n = 1; n <= 14; ++n) {
            const auto &e = items[n - 1];
            QCOMPARE(p->text(n), QString::fromUtf8(e.text));
            QCOMPARE(p->helpText(n), QString::fromUtf8(e.help));
            if (!p->isSeparator(n))
                QCOMPARE(p->isEnabled(n), e.enabled);
            QMenu *owner = e.parent ? p->action(e.parent)->menu() : p->menu();
            QVERIFY2(owner && owner->actions().contains(p->action(n)), qPrintable(QString::number(n)));
        }
        QCOMPARE(p->key(14), QStringLiteral("CorPrice"));
        QCOMPARE(p->numberOfKey(QStringLiteral("CorPrice")), 14);
        QVERIFY(p->isSeparator(15));
        QCOMPARE(p->text(16), QStringLiteral("Требование на продукты…"));
        QCOMPARE(p->key(16), QStringLiteral("Treb"));
        QVERIFY(p->isEnabled(16));
        QCOMPARE(p->text(17), QStringLiteral("Переоценка по текущим ценам…"));
        QCOMPARE(p->key(17), QStringLiteral("Recost"));
        QVERIFY(p->isEnabled(17));
        for (int n : {16, 17})
            QVERIFY(p->menu()->actions().contains(p->action(n)));
        // «PDF» right after «Excel» in each export submenu.
        const bool libreOffice = !platform::findLibreOffice().isEmpty();
        const std::pair<int, const char *> pdf[] = {{2, "PdfMenu"}, {7, "PdfCalc"}, {10, "PdfCalcAll"}};
        for (int i = 0; i < 3; ++i) {
            const int n = 18 + i;
            const auto &[parent, key] = pdf[i];
            QCOMPARE(p->text(n), QStringLiteral("&PDF"));
            QCOMPARE(p->helpText(n), QStringLiteral("в PDF"));
            QCOMPARE(p->key(n), QString::fromLatin1(key));
            QCOMPARE(p->isEnabled(n), libreOffice);
            const QList<QAction *> sub = p->action(parent)->menu()->actions();
            QCOMPARE(sub.size(), 3);
            QCOMPARE(sub.at(0), p->action(parent + 1)); // Excel
            QCOMPARE(sub.at(1), p->action(n));          // PDF
            QCOMPARE(sub.at(2), p->action(parent + 2)); // Word
            QCOMPARE(p->action(n)->toolTip().startsWith(QStringLiteral("Для PDF нужен LibreOffice")), !libreOffice);
        }
        QVERIFY(!p->officeXpStyle());
        QVERIFY(!p->gradientHighlight());
    }

    void popupLookFromTheSettings()
    {
        Kitchen k;
        k.settings.setValue(QStringLiteral("Меню"), QStringLiteral("Popup_Meh_XP"), QStringLiteral("True"));
        k.settings.setValue(QStringLiteral("Меню"), QStringLiteral("Popup_Meh_GradientHighlight"),
                            QStringLiteral("да"));
        menu::frmMenu w(k.ctx);
        QVERIFY(w.popupMenu()->officeXpStyle());
        QVERIFY(!w.popupMenu()->gradientHighlight());
        // The setting that is not a flag is named; the popup is built all the same.
        QCOMPARE(k.dialogs.texts(),
                 QStringList{QStringLiteral("Неверное значение настройки Меню\\Popup_Meh_GradientHighlight: \"да\"")});
        QCOMPARE(w.popupMenu()->count(), 20);
    }

    void popupNumbersRunTheirCommands_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("3 menu export") << 3 << QStringList{"export 05.03.2008"};
        QTest::newRow("8 costing of the selection") << 8 << QStringList{"calc 1 1 05.03.2008"};
        QTest::newRow("11 costing of all") << 11 << QStringList{"all 05.03.2008"};
        QTest::newRow("14 price correction") << 14 << QStringList{"price 1 1"};
        QTest::newRow("16 requirement of the selected dish's variant")
            << 16 << QStringList{"treb 1 05.03.2008 Столовая"};
        QTest::newRow("17 re-costing") << 17 << QStringList{"recost 1 05.03.2008 Столовая"};
        QTest::newRow("2 opens a submenu only") << 2 << QStringList();
        QTest::newRow("4 Word is never enabled") << 4 << QStringList();
        QTest::newRow("12 Word is never enabled") << 12 << QStringList();
    }
    void requirementOfTheSelectedVariant_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("entry");
        QTest::newRow("variant") << "mmn0002"
                                 << "treb 2 05.03.2008 Столовая";
        QTest::newRow("group") << "smn00010001"
                               << "treb 1 05.03.2008 Столовая";
        QTest::newRow("nothing: the whole menu") << ""
                                                 << "treb 0 05.03.2008 Столовая";
    }
    void requirementOfTheSelectedVariant()
    {
        QFETCH(QString, selected);
        QFETCH(QString, entry);
        Window t;
        t.trvMenu->setSelectedNode(selected.isEmpty() ? TreeNode() : t.trvMenu->node(selected));
        t.w->Requirement();
        QCOMPARE(t.k.log, QStringList{entry});
    }

    // Re-costing taken over: the tree shows the new price, the selection stays, the menu counts as changed
    // and nothing is written to the menu table.
    void recostTakenOverMarksTheMenuChanged()
    {
        Window t;
        t.k.recostTakesOver = true;
        QVERIFY(!t.w->isModified());
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
        t.popup()->trigger(17);
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [80,00] [250]"));
        QCOMPARE(t.trvMenu->selectedNode().key(), QStringLiteral("blu00010001"));
        QVERIFY(t.w->isModified());
        QCOMPARE(t.k.storedRows(), 0);
    }

    void recostNotTakenOverChangesNothing()
    {
        Window t;
        t.w->Recost();
        QCOMPARE(t.k.log, QStringList{"recost 1 05.03.2008 Столовая"});
        QVERIFY(!t.w->isModified());
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
    }

    void popupNumbersRunTheirCommands()
    {
        QFETCH(int, item);
        QFETCH(QStringList, log);
        Window t;
        t.popup()->setEnabled(14, true); // as a right click on the dish leaves it
        t.popup()->trigger(item);
        QCOMPARE(t.k.log, log);
        QVERIFY2(t.k.dialogs.boxes.isEmpty(), qPrintable(t.k.dialogs.texts().join(QLatin1Char('|'))));
        // The number alone decides, however the item was reached.
        t.k.log.clear();
        t.w->cPMenu_Click(item);
        if (item != 4 && item != 12)
            QCOMPARE(t.k.log, log);
    }

    void saveAndClearFromThePopup()
    {
        Window t;
        t.popup()->trigger(menu::frmMenu::mnuSave);
        QCOMPARE(t.k.storedRows(), 2);
        QCOMPARE(t.k.dialogs.texts(), QStringList{QStringLiteral("В меню: Диетическое\nнет рецептур")});
        // The date just stored can be loaded at once.
        auto *cboMenu = control<QComboBox>(*t.w, "cboMenu");
        QCOMPARE(cboMenu->count(), 1);
        QCOMPARE(cboMenu->itemText(0), QStringLiteral("05.03.2008"));

        t.k.dialogs.clear();
        t.k.dialogs.answers.enqueue(Button::No);
        t.popup()->trigger(menu::frmMenu::mnuClear);
        QCOMPARE(t.k.dialogs.texts(), QStringList{QStringLiteral("Активное меню удалится,\nпродолжить?")});
        QCOMPARE(t.k.dialogs.last().title, QStringLiteral("Разработка меню"));
        QVERIFY(!t.dish().isNull());
        t.k.dialogs.answers.enqueue(Button::Yes);
        t.popup()->trigger(menu::frmMenu::mnuClear);
        QVERIFY(t.dish().isNull());
        QVERIFY(t.k.ctx.menu.isEmpty());
    }

    void rightClickSetsThePriceCorrectionItem()
    {
        Window t;
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        QMenu *menu = t.popup()->menu();
        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.centre(t.group()));
        QCOMPARE(t.trvMenu->selectedNode(), t.group());
        QVERIFY(menu->isVisible());
        QVERIFY(!t.popup()->isEnabled(menu::frmMenu::mnuCorPrice));
        t.closePopup();

        QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {}, t.centre(t.dish()));
        QVERIFY(menu->isVisible());
        QVERIFY(t.popup()->isEnabled(menu::frmMenu::mnuCorPrice));
        t.closePopup();

        // The context-menu key opens it at the tree's top-left corner.
        t.trvMenu->setSelectedNode(t.trvMenu->node(QStringLiteral("mmn0002")));
        t.trvMenu->setFocus();
        QTest::keyClick(t.trvMenu, Qt::Key_Menu);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), t.trvMenu->mapToGlobal(QPoint(0, 0)));
        QVERIFY(!t.popup()->isEnabled(menu::frmMenu::mnuCorPrice));
        t.closePopup();
        QVERIFY(t.k.log.isEmpty());
    }
};

NORVENA_TEST(MenuPopupTest)
NORVENA_SERVER_TEST(MenuPopupTest)
#include "test_menu_popup.moc"
