// The menu tree's popup writes the technological cards of the dish selected, as the program wires it.
#include "demo_main_window.h"
#include "menu/menu_window.h"
#include "menu/tree_view.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "test_runner.h"
#include "tree_nodes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTest>

using testing::Node;

class MenuTreeCardsTest : public QObject {
    Q_OBJECT

private slots:
    void popupWritesTheCardOfTheSelectedDish_data()
    {
        QTest::addColumn<bool>("ttk");
        QTest::addColumn<QString>("file");
        QTest::newRow("ТТК") << true << "ТТК Суп молочный с макаронами 22.12.2026.xlsx";
        QTest::newRow("ТК") << false << "ТК Суп молочный с макаронами 22.12.2026.xlsx";
    }
    // Adds one recipe to the menu through the window itself, selects the new dish in the menu tree
    // and triggers the card action, then checks the status message and the workbook on disk.
    void popupWritesTheCardOfTheSelectedDish()
    {
        QFETCH(bool, ttk);
        QFETCH(QString, file);
        appfx::DemoMainWindow demo;
        testing::TestContext &t = demo.t;
        QDir().mkpath(t.ctx.paths.templatesFolder());
        // Both templates are installed whichever row runs. QFile::copy does not overwrite, so a
        // template already in the folder would fail the check.
        for (const char *name : {"ttk.xltx", "tk.xltx"})
            QVERIFY(QFile::copy(QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/") + QString::fromUtf8(name),
                                t.ctx.paths.templatesFolder() + QLatin1Char('/') + QString::fromUtf8(name)));
        const QString out = t.dir.path() + QStringLiteral("/Документы");
        t.settings.setValue(QStringLiteral("Documents"), QStringLiteral("Dir_Output"), out);
        QMdiSubWindow *sub = demo.main.showWindow(QStringLiteral("frmMenu"));
        auto *w = sub ? qobject_cast<menu::MenuWindow *>(sub->widget()) : nullptr;
        QVERIFY(w);
        // The date becomes part of the expected file name, "22.12.2026" in both rows.
        w->setMenuDate(QDate(2026, 12, 22));

        const Node base = testing::baseNode(w->recipeTree(), 1);
        testing::select(w->recipeTree(), base);
        // The spaces and the bracket after the name mark where it ends, so a dish whose name
        // merely begins with these words does not match.
        const Node soup = base.childStartingWith(QStringLiteral("Суп молочный с макаронами     ["));
        QVERIFY(!soup.isNull());
        testing::select(w->recipeTree(), soup);
        testing::select(w->menuTree(), testing::variantNode(w->menuTree(), 1));
        w->addSelectedDish();
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('|'))));
        testing::select(w->menuTree(), testing::dishNode(w->menuTree(), 1, 1));

        QStringList status;
        // Set after the dish was added, so that the list holds just the messages of the card
        // command, and exactly one is expected.
        t.ctx.showStatus = [&status](const QString &text, const QString &) { status << text; };
        (ttk ? w->ttkAction() : w->tkAction())->trigger();
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('|'))));
        const QString path = out + QLatin1Char('/') + file;
        QCOMPARE(status, QStringList{QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(path)});
        QVERIFY(QFileInfo::exists(path));
        // Opening the file again shows that it is a readable workbook, and A7 that it was filled
        // for the selected dish.
        QCOMPARE(platform::xlsx::Workbook::open(path).cell("A7").text, QStringLiteral("Суп молочный с макаронами"));
    }
};

NORVENA_TEST(MenuTreeCardsTest)
#include "test_menu_tree_cards.moc"
