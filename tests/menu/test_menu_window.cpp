// The menu window's top row, loading a stored menu, the price correction in the tree and the layout.
#include "window_controls.h"
#include "menu_window_fixture.h"
#include "test_runner.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using menuwindowfx::Kitchen;
using menuwindowfx::kToday;
using menuwindowfx::Window;
using testing::control;

class TestMenuWindow : public QObject {
    Q_OBJECT

private slots:
    void topRowAsDesigned()
    {
        Kitchen k;
        k.exec(1, QStringLiteral("INSERT INTO Menu (Date, ID_Real, NameMenu) VALUES ('05.03.2008', 1, 'Основное'), "
                                 "('01.04.2008', 1, 'Основное')"));
        menu::MenuWindow w(k.ctx);
        struct Expect {
            const char *name;
            QString tip;
        };
        const Expect tips[] = {
            {"dtpDate", QStringLiteral("Дата на которую составляется (составлено) меню")},
            {"cmdReadMenu", QStringLiteral("Загрузить выбранное меню")},
            {"cboMenu", QStringLiteral("список дат на которые сохранено меню")},
        };
        for (const Expect &e : tips)
            QCOMPARE(control<QWidget>(w, e.name)->toolTip(), e.tip);
        QCOMPARE(control<QLabel>(w, "lblDate")->text(), QStringLiteral("&Дата"));
        QCOMPARE(control<QLabel>(w, "lblDate")->buddy(), control<QWidget>(w, "dtpDate"));
        QCOMPARE(control<QPushButton>(w, "cmdReadMenu")->text(), QStringLiteral("Загру&зить меню"));
        QCOMPARE(control<QDateEdit>(w, "dtpDate")->date(), kToday);
        QCOMPARE(w.menuDate(), kToday);
        auto *cboMenu = control<QComboBox>(w, "cboMenu");
        QVERIFY(cboMenu->isEditable());
        QCOMPARE(cboMenu->count(), 2);
        QCOMPARE(cboMenu->itemText(0), QStringLiteral("01.04.2008"));
        QCOMPARE(cboMenu->currentText(), QString()); // no date chosen yet
        QCOMPARE(w.storedMenuNames(), QStringList{QString()});
        QVERIFY(k.dialogs.boxes.isEmpty());
    }

    // A key release acts in the tree only when its press reached the tree: the Enter that accepted the
    // price correction, dismissed a message or chose a popup item is not a second command.
    void enterElsewhereStartsNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("price correction accepted") << "input";
        QTest::newRow("message box dismissed") << "message";
        QTest::newRow("popup item chosen") << "popup";
    }
    void enterElsewhereStartsNothing()
    {
        QFETCH(QString, where);
        Window t(false);
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        t.trvMenu->setFocus();
        QTRY_VERIFY(t.trvMenu->hasFocus());
        if (where == QLatin1String("input")) {
            // Enter in the tree: one correction; the answer 15 is accepted with Enter in the input box,
            // whose release then reaches the tree.
            t.k.dialogs.inputs.enqueue(QStringLiteral("15"));
            QTest::keyClick(t.trvMenu, Qt::Key_Return);
            QCOMPARE(t.k.dialogs.boxes.size(), 1);
        } else if (where == QLatin1String("message")) {
            t.k.dialogs.inputs.enqueue(QStringLiteral("пятнадцать"));
            QTest::keyClick(t.trvMenu, Qt::Key_Return);
            QVERIFY(t.k.dialogs.texts().last().startsWith(QStringLiteral("Цена может быть указана только числом!")));
        } else {
            // Корректировка цены chosen in the popup with Enter: the menu takes the press and runs it once.
            QVERIFY(t.w->priceCorrectionAction()->isEnabled()); // the dish is selected
            t.popup()->popup(t.trvMenu->mapToGlobal(QPoint(0, 0)));
            QTRY_VERIFY(t.popup()->isVisible());
            t.popup()->setActiveAction(t.w->priceCorrectionAction());
            t.k.dialogs.inputs.enqueue(QString());
            QTest::keyPress(t.popup(), Qt::Key_Return);
            QTRY_VERIFY(!t.popup()->isVisible());
            QCOMPARE(t.k.dialogs.boxes.size(), 1);
        }
        const qsizetype boxes = t.k.dialogs.boxes.size();
        const QString before = t.dish().text();
        // The press went to the box (or the popup); only the release comes to the tree.
        QTest::keyRelease(t.trvMenu, Qt::Key_Return);
        QTest::keyRelease(t.trvMenu, Qt::Key_Enter);
        QCOMPARE(t.k.dialogs.boxes.size(), boxes);
        QCOMPARE(t.dish().text(), before);
        // A press of its own still acts.
        t.k.dialogs.inputs.enqueue(QString());
        QTest::keyClick(t.trvMenu, Qt::Key_Return);
        QCOMPARE(t.k.dialogs.boxes.size(), boxes + 1);
    }

    void doubleClickAndEnterCorrectThePrice()
    {
        Window t(false);
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
        t.k.dialogs.inputs.enqueue(QStringLiteral("45"));
        // A double click arrives as a click followed by the double click.
        QTest::mouseClick(t.trvMenu->viewport(), Qt::LeftButton, {}, t.centre(t.dish()));
        QTest::mouseDClick(t.trvMenu->viewport(), Qt::LeftButton, {}, t.centre(t.dish()));
        QCOMPARE(t.k.dialogs.boxes.size(), 1);
        QCOMPARE(t.k.dialogs.last().kind, platform::RecordingDialogs::Box::Input);
        QCOMPARE(t.k.dialogs.last().text, QStringLiteral("Введите стоимость готового изделия:"));
        QCOMPARE(t.k.dialogs.last().defaultText, QStringLiteral("40,00"));
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [45,00] [250]"));
        QCOMPARE(t.selected(), t.dish());
        QCOMPARE(t.k.ctx.menu.variant(1).dishes[0].extraMarkup, 12.5);

        t.k.dialogs.inputs.enqueue(QStringLiteral("50"));
        t.trvMenu->setFocus();
        QTest::keyClick(t.trvMenu, Qt::Key_Return);
        QCOMPARE(t.k.dialogs.last().defaultText, QStringLiteral("45,00"));
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [50,00] [250]"));
        QCOMPARE(t.selected(), t.dish());
        QVERIFY(t.trvMenu->hasFocus());

        // Letters change nothing; a group node is not corrected at all.
        t.k.dialogs.inputs.enqueue(QStringLiteral("дорого"));
        QTest::keyClick(t.trvMenu, Qt::Key_Enter);
        QVERIFY(t.k.dialogs.texts().last().startsWith(QStringLiteral("Цена может быть указана только числом!")));
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [50,00] [250]"));
        const int boxes = t.k.dialogs.boxes.size();
        testing::select(t.trvMenu, t.group());
        QTest::keyClick(t.trvMenu, Qt::Key_Return);
        QCOMPARE(t.k.dialogs.boxes.size(), boxes);
    }

    void loadingAStoredMenu()
    {
        Window t;
        t.w->setMenuDate(QDate(2008, 3, 5));
        t.w->storeMenu();
        t.w->clearMenu(false);
        t.k.dialogs.clear();
        t.w->setMenuDate(QDate(2010, 1, 1));
        auto *cboMenu = control<QComboBox>(*t.w, "cboMenu");
        auto *cboReal = control<QComboBox>(*t.w, "cboReal");
        auto *cmdReadMenu = control<QPushButton>(*t.w, "cmdReadMenu");

        // No date chosen: nothing happens.
        QTest::mouseClick(cmdReadMenu, Qt::LeftButton);
        QVERIFY(t.dish().isNull());

        // A date stored only for another point of sale: the menu stays, the point of sale stays free.
        cboMenu->setCurrentIndex(0);
        cboReal->setCurrentIndex(1);
        QTest::mouseClick(cmdReadMenu, Qt::LeftButton);
        QVERIFY(t.dish().isNull());
        QCOMPARE(t.w->menuDate(), QDate(2010, 1, 1));
        QVERIFY(cboReal->isEnabled());

        cboReal->setCurrentIndex(0);
        QTest::mouseClick(cmdReadMenu, Qt::LeftButton);
        QVERIFY(t.k.dialogs.boxes.isEmpty());
        QCOMPARE(t.dish().text(), QStringLiteral("Борщ [40,00] [250]"));
        QCOMPARE(t.selected(), t.variant(1));
        QCOMPARE(t.variant(1).text(), QStringLiteral("Основное"));
        QCOMPARE(t.w->menuDate(), QDate(2008, 3, 5));
        QCOMPARE(t.w->storedMenuNames(), QStringList{"Основное"});
        // Every configured variant is there to go on composing, the one loaded first.
        QCOMPARE(t.k.ctx.menu.variantNames(), (QStringList{"Основное", "Диетическое"}));
        // Variant 1 has a dish again: the point of sale is locked; the expand state stayed.
        QVERIFY(!cboReal->isEnabled());
        QVERIFY(t.group().isExpanded());
        // Clearing goes back to the configured variants.
        t.w->clearMenu(false);
        QCOMPARE(t.k.ctx.menu.variantNames(), t.k.ctx.menuVariants);
        QCOMPARE(t.w->storedMenuNames(), QStringList{QString()});
    }

    void layoutFollowsTheWindow()
    {
        Window t;
        // Where a control stands in the window (the output field sits in its list of recent outputs).
        auto g = [&](const char *name) {
            const QWidget *c = control<QWidget>(*t.w, name);
            return QRect(c->mapTo(t.w.get(), QPoint(0, 0)), c->size());
        };
        QRect before;
        for (const QSize size : {QSize(900, 600), QSize(1200, 700)}) {
            t.w->resize(size);
            t.w->show();
            QCoreApplication::processEvents();
            const QRect bl = g("trvBl"), mn = g("trvMenu");
            // The trees share the room beside ">" and "<" and grow with the window.
            QCOMPARE(bl.top(), mn.top());
            QVERIFY(qAbs(bl.width() - mn.width()) <= 1);
            QCOMPARE(bl.height(), mn.height());
            if (before.isValid()) {
                QVERIFY(bl.width() > before.width());
                QVERIFY(bl.height() > before.height());
            }
            before = bl;
            // The top row left to right, above the trees.
            QVERIFY(g("lblDate").right() < g("dtpDate").left());
            QVERIFY(g("dtpDate").right() < g("lblReal").left());
            QVERIFY(g("lblReal").right() < g("cboReal").left());
            QVERIFY(g("cboReal").right() < g("cmdReadMenu").left());
            QVERIFY(g("cmdReadMenu").right() < g("cboMenu").left());
            QVERIFY(g("cboMenu").right() < size.width());
            QVERIFY(g("dtpDate").bottom() < g("lblBl").top());
            QVERIFY(g("lblBl").bottom() < bl.top());
            QCOMPARE(g("lblMenu").left(), mn.left());
            QVERIFY(g("cmdAdd").left() > bl.right() && g("cmdAdd").right() < mn.left());
            QVERIFY(g("cmdDel").top() > g("cmdAdd").bottom());
            // The search text and the output field under the recipe tree, inside the window.
            QVERIFY(g("LblBuff").top() > bl.bottom());
            QVERIFY(g("txtOut").top() >= g("LblBuff").bottom());
            QVERIFY(g("lblOut").right() < g("txtOut").left());
            QVERIFY(g("txtOut").bottom() < size.height());
        }
    }
};

NORVENA_TEST(TestMenuWindow)
NORVENA_SERVER_TEST(TestMenuWindow)
#include "test_menu_window.moc"
