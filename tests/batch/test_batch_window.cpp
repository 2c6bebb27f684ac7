// The batch commands write exactly what the menu window's commands write: the same files, cell by cell.
#include "batch_fixture.h"
#include "costing/costing_card.h"
#include "costing/export_pdf.h"
#include "costing/menu_export.h"
#include "costing/menu_window_commands.h"
#include "costing/price_correction.h"
#include "menu/menu_window.h"
#include "platform/office_pdf.h"
#include "platform/xlsx/spreadsheet.h"
#include "test_runner.h"
#include "tree_nodes.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <algorithm>

using batchtest::Fixture;

namespace {

menu::MenuCommands windowCommands()
{
    return costing::menuWindowCommands();
}

// Only the folder is dropped and the order is kept, so comparing two results checks the order of
// writing as well as the file names.
QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

} // namespace

// Each test lets the window write first and keeps the paths of its files, then runs the batch on
// the same fixture and compares the two sets. The expected names are also spelled out, so two
// equally empty results cannot pass.
class BatchWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Built on f->ctx, so it is declared after the fixture and destroyed before it.
    std::unique_ptr<menu::MenuWindow> w;

    // The stored menu loaded in the window as the user loads it, then one popup command.
    QStringList windowWrites(QAction *(menu::MenuWindow::*command)() const, int selectedVariant = 0)
    {
        // The command is a pointer to one of the window's action getters, which lets one helper
        // serve the cards of the whole menu, the cards of a variant and the menu workbooks.
        w = std::make_unique<menu::MenuWindow>(f->ctx, windowCommands());
        auto *cboMenu = w->findChild<QComboBox *>(QStringLiteral("cboMenu"));
        auto *cboReal = w->findChild<QComboBox *>(QStringLiteral("cboReal"));
        // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) then
        // leaves the box without a choice. A wrong point or date is therefore not reported here
        // but shows up later in the files.
        cboReal->setCurrentIndex(cboReal->findText(batchtest::kPoint));
        cboMenu->setCurrentIndex(cboMenu->findText(batchtest::kDateText));
        w->loadChosenMenu();
        // Variants count from 1, so the default 0 leaves the tree's selection alone. The selection
        // has to be made after loading and before the trigger.
        if (selectedVariant > 0)
            testing::select(w->menuTree(), testing::variantNode(w->menuTree(), selectedVariant));
        (w.get()->*command)()->trigger();
        // Without an Excel object nothing was exported; the empty list then fails the caller's
        // comparison of names instead of crashing here.
        return f->ctx.excel ? f->ctx.excel->writtenFiles() : QStringList();
    }

    // A failing check returns from this helper only and marks the test as failed, which is why the
    // tests call it as their last step.
    void compareAll(const QStringList &window, const batchtest::RunResult &batch)
    {
        QCOMPARE(batch.status, 0);
        QCOMPARE(batch.err, QStringList());
        // Equal lists of names also have equal lengths, so the loop below can use the window's
        // index on the batch's files.
        QCOMPARE(names(batch.out), names(window));
        for (qsizetype i = 0; i < window.size(); ++i) {
            QCOMPARE(QFileInfo(batch.out.at(i)).absolutePath(), QFileInfo(f->batchFolder()).absoluteFilePath());
            QString difference;
            QVERIFY2(batchtest::sameCells(window.at(i), batch.out.at(i), difference),
                     qPrintable(names(window).at(i) + QStringLiteral(": ") + difference));
        }
    }

private slots:
    // Qt Test calls init before each test function and cleanup after it, so no test sees the files
    // or the window of another.
    void init()
    {
        f = std::make_unique<Fixture>();
        f->storeDemoMenu();
    }
    void cleanup()
    {
        w.reset();
        f.reset();
    }

    void cardsOfTheWholeMenu()
    {
        const QStringList window = windowWrites(&menu::MenuWindow::costingAllAction);
        // A loaded menu comes grouped by dish base: the soups, then the mains.
        QCOMPARE(names(window), (QStringList{QStringLiteral("Калькуляция Борщ 22.12.2026.xlsx"),
                                             QStringLiteral("Калькуляция Чай с лимоном 22.12.2026.xlsx"),
                                             QStringLiteral("Калькуляция Котлеты рубленые из говядины 22.12.2026.xlsx"),
                                             QStringLiteral("Калькуляция Щи из свежей капусты 22.12.2026.xlsx")}));
        // The batch gets a folder of its own through --out. In the window's folder the names would
        // be taken, and its cards would get the suffix (2).
        compareAll(window,
                   f->run({QStringLiteral("--cards"), QStringLiteral("--date"), batchtest::kDateText,
                           QStringLiteral("--point"), batchtest::kPoint, QStringLiteral("--out"), f->batchFolder()}));
    }

    void cardsOfOneVariantCarryTheDishCode()
    {
        // Variant 2 holds a single dish, so one card is expected where the whole menu gives four.
        const QStringList window = windowWrites(&menu::MenuWindow::costingAction, 2);
        QCOMPARE(names(window), QStringList{QStringLiteral("Калькуляция Щи из свежей капусты 22.12.2026.xlsx")});
        QCOMPARE(platform::xlsx::Workbook::open(window.at(0)).cell(QStringLiteral("M4")).text, QStringLiteral("112"));
        // Options are joined to their values with "=" here, while the other tests pass them as
        // separate arguments. The variant is typed with a small first letter, though the menu
        // workbook's name has it as "Диетическое меню", so the match must ignore case.
        compareAll(window, f->run({QStringLiteral("--cards"), QStringLiteral("--date=") + batchtest::kDateText,
                                   QStringLiteral("--point=") + batchtest::kPoint, QStringLiteral("--variant"),
                                   QStringLiteral("диетическое меню"), QStringLiteral("--out=") + f->batchFolder()}));
    }

    void menuWorkbooks()
    {
        // This export makes one workbook for each variant, not for each dish: two files for the
        // demo menu.
        const QStringList window = windowWrites(&menu::MenuWindow::exportMenuAction);
        QCOMPARE(names(window), (QStringList{QStringLiteral("Меню Основное меню 22.12.2026.xlsx"),
                                             QStringLiteral("Меню Диетическое меню 22.12.2026.xlsx")}));
        compareAll(window,
                   f->run({QStringLiteral("--menu"), QStringLiteral("--date"), batchtest::kDateText,
                           QStringLiteral("--point"), batchtest::kPoint, QStringLiteral("--out"), f->batchFolder()}));
    }

    // Without --out the files go where the window writes them, under numbered names beside the window's.
    void cardsAndMenuIntoTheOutputFolderOfTheSettings()
    {
        const QStringList window = windowWrites(&menu::MenuWindow::costingAllAction);
        const batchtest::RunResult r =
            f->run({QStringLiteral("--cards"), QStringLiteral("--menu"), QStringLiteral("--date"), batchtest::kDateText,
                    QStringLiteral("--point"), batchtest::kPoint});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QStringList());
        // The window's four cards already hold the plain names, so the batch's cards become (2).
        // No menu workbook was written before, so those two keep plain names. The cards come first
        // in the output and the menus after them.
        QCOMPARE(names(r.out),
                 (QStringList{QStringLiteral("Калькуляция Борщ 22.12.2026 (2).xlsx"),
                              QStringLiteral("Калькуляция Чай с лимоном 22.12.2026 (2).xlsx"),
                              QStringLiteral("Калькуляция Котлеты рубленые из говядины 22.12.2026 (2).xlsx"),
                              QStringLiteral("Калькуляция Щи из свежей капусты 22.12.2026 (2).xlsx"),
                              QStringLiteral("Меню Основное меню 22.12.2026.xlsx"),
                              QStringLiteral("Меню Диетическое меню 22.12.2026.xlsx")}));
        // The loop runs over the window's 4 files, which match the first 4 of the batch's 6. The
        // last two are menu workbooks with no window counterpart here; menuWorkbooks compares
        // those.
        for (qsizetype i = 0; i < window.size(); ++i) {
            QString difference;
            QVERIFY2(batchtest::sameCells(window.at(i), r.out.at(i), difference), qPrintable(difference));
        }
        QCOMPARE(Fixture::filesIn(f->windowFolder()).size(), 10); // the window's 4 and the run's 6, no other file
    }
};

NORVENA_TEST(BatchWindowTest)

// The «PDF» entries of the menu tree's popup: the export command as under «Excel», its workbooks printed
// beside them.
class PdfEntriesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<menu::MenuWindow> w;

    QStringList m_told; // the status bar's messages

    void openLoaded()
    {
        // Set before the window is made, so that messages from its construction and loading are
        // recorded too.
        f->ctx.showStatus = [this](const QString &text, const QString &) { m_told << text; };
        w = std::make_unique<menu::MenuWindow>(f->ctx, windowCommands());
        auto *cboMenu = w->findChild<QComboBox *>(QStringLiteral("cboMenu"));
        cboMenu->setCurrentIndex(cboMenu->findText(batchtest::kDateText));
        w->loadChosenMenu();
    }

    // How many printings have ended: the status bar then names their PDFs, or says that none was made.
    qsizetype printingsDone() const
    {
        // A failed printing counts as ended too. The wait then stops at once and the check of the
        // files reports the failure, instead of the timeout running out.
        return std::count_if(m_told.cbegin(), m_told.cend(), [](const QString &t) {
            return t.endsWith(QStringLiteral(".pdf")) || t.startsWith(QStringLiteral("PDF не сделан"));
        });
    }

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        f->storeDemoMenu();
    }
    void cleanup()
    {
        w.reset();
        f.reset();
        // printingsDone counts over the whole list, so a message left from one test would end the
        // next test's wait too early.
        m_told.clear();
    }

    // Without LibreOffice on PATH the entries are there, disabled, and their tooltip says what to install.
    void disabledWithoutLibreOffice()
    {
        // The window is built and loaded while PATH leads nowhere, then PATH is put back before
        // the first check. A failing check returns at once and would otherwise leave the changed
        // PATH to the tests that follow.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        openLoaded();
        qputenv("PATH", path);
        for (QAction *pdf : {w->exportMenuPdfAction(), w->costingPdfAction(), w->costingAllPdfAction()}) {
            QCOMPARE(pdf->text(), QStringLiteral("&PDF"));
            QVERIFY(!pdf->isEnabled());
            QCOMPARE(pdf->toolTip(),
                     QStringLiteral("Для PDF нужен LibreOffice: установите пакет libreoffice-calc-nogui"));
            // A QMenu does not show its actions' tooltips unless told to, so the text alone would
            // not reach the user. The check also needs the action's parent to be the menu itself.
            QVERIFY(qobject_cast<QMenu *>(pdf->parent()) && qobject_cast<QMenu *>(pdf->parent())->toolTipsVisible());
        }
        w->costingAllPdfAction()->trigger(); // a disabled entry does nothing
        // Even the output folder is absent, which shows that neither a workbook nor a PDF was
        // begun.
        QVERIFY(!QFileInfo::exists(f->windowFolder()));
    }

    void cardsOfTheWholeMenuAsPdf()
    {
        if (platform::findLibreOffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: scripts/setup.sh installs libreoffice-calc-nogui");
        openLoaded();
        QAction *pdf = w->costingAllPdfAction();
        QVERIFY(pdf->isEnabled());
        pdf->trigger();
        // LibreOffice prints in the background: the PDFs come once it is done.
        QTRY_COMPARE_WITH_TIMEOUT(printingsDone(), 1, 120000);
        QVERIFY2(f->dialogs.boxes.isEmpty(), qPrintable(f->dialogs.texts().join(QLatin1Char('|'))));
        QStringList files = Fixture::filesIn(f->windowFolder());
        // The folder's listing is sorted by name, unlike the order of writing: Котлеты stands
        // before Чай here, and each PDF before its workbook.
        QCOMPARE(files, (QStringList{QStringLiteral("Калькуляция Борщ 22.12.2026.pdf"),
                                     QStringLiteral("Калькуляция Борщ 22.12.2026.xlsx"),
                                     QStringLiteral("Калькуляция Котлеты рубленые из говядины 22.12.2026.pdf"),
                                     QStringLiteral("Калькуляция Котлеты рубленые из говядины 22.12.2026.xlsx"),
                                     QStringLiteral("Калькуляция Чай с лимоном 22.12.2026.pdf"),
                                     QStringLiteral("Калькуляция Чай с лимоном 22.12.2026.xlsx"),
                                     QStringLiteral("Калькуляция Щи из свежей капусты 22.12.2026.pdf"),
                                     QStringLiteral("Калькуляция Щи из свежей капусты 22.12.2026.xlsx")}));
        // The same cards as «Excel» writes, and a second run never replaces the first PDFs.
        pdf->trigger();
        // The messages of the first run are still in the list, so the second run is over when the
        // count reaches 2. The wait keeps the event loop running, which the background printing
        // needs to report its end.
        QTRY_COMPARE_WITH_TIMEOUT(printingsDone(), 2, 120000);
        // Each run leaves 4 workbooks and 4 PDFs, so two runs make 16 files.
        QCOMPARE(Fixture::filesIn(f->windowFolder()).size(), 16);
        QVERIFY(QFileInfo::exists(f->windowFolder() + QStringLiteral("/Калькуляция Борщ 22.12.2026 (2).pdf")));
    }

    void menuAsPdf()
    {
        if (platform::findLibreOffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: scripts/setup.sh installs libreoffice-calc-nogui");
        openLoaded();
        w->exportMenuPdfAction()->trigger();
        // One message closes the whole command, so the count to wait for is 1 although two PDFs
        // are made.
        QTRY_COMPARE_WITH_TIMEOUT(printingsDone(), 1, 120000);
        QCOMPARE(Fixture::filesIn(f->windowFolder()),
                 (QStringList{QStringLiteral("Меню Диетическое меню 22.12.2026.pdf"),
                              QStringLiteral("Меню Диетическое меню 22.12.2026.xlsx"),
                              QStringLiteral("Меню Основное меню 22.12.2026.pdf"),
                              QStringLiteral("Меню Основное меню 22.12.2026.xlsx")}));
    }
};

NORVENA_TEST(PdfEntriesTest)
#include "test_batch_window.moc"
