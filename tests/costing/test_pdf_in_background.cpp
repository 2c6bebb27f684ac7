// «PDF» of the menu window as the program wires it: LibreOffice prints in the background while the window
// goes on working, the status bar says so, and then names the PDF.
#include "costing/menu_window_commands.h"
#include "costing_fixture.h"
#include "data/connection_registry.h"
#include "menu/menu_window.h"
#include "test_runner.h"
#include "tree_nodes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using costingtest::Fixture;
using costingtest::kDate;

namespace {

// A stand-in for soffice: it tells that it started, waits until the test creates "release" (giving up after
// about ten seconds, so that a program that waits for it synchronously still ends), then makes
// "<base>.pdf" in --outdir for every workbook and ends with `exitCode`; with a non-zero code it makes none.
void writeSlowOffice(const QDir &dir, int exitCode)
{
    QFile script(dir.filePath(QStringLiteral("soffice")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n"
                                "touch '%1/started'\n"
                                "i=0\n"
                                "while [ ! -e '%1/release' ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n"
                                "[ %2 -ne 0 ] && exit %2\n"
                                "out=''\n"
                                "while [ $# -gt 0 ]; do\n"
                                "  case \"$1\" in\n"
                                "    --outdir) out=$2; shift ;;\n"
                                "    -*|pdf) ;;\n"
                                "    *) b=$(basename \"$1\"); printf x > \"$out/${b%.*}.pdf\" ;;\n"
                                "  esac\n"
                                "  shift\n"
                                "done\n")
                     .arg(dir.path())
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

// PATH with the stand-in first, for as long as the object lives.
struct PathFirst {
    QByteArray saved = qgetenv("PATH");
    explicit PathFirst(const QString &folder) { qputenv("PATH", QFile::encodeName(folder) + ':' + saved); }
    ~PathFirst() { qputenv("PATH", saved); }
};

struct Status {
    QString text;
    QString path;
};

} // namespace

class PdfInBackgroundTest : public QObject {
    Q_OBJECT

private slots:
    void windowWorksWhileLibreOfficePrints_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("printed");
        QTest::newRow("printed") << 0 << true;
        QTest::newRow("LibreOffice fails") << 3 << false;
    }
    void windowWorksWhileLibreOfficePrints()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, printed);
        QTemporaryDir office;
        writeSlowOffice(QDir(office.path()), exitCode);
        const PathFirst path(office.path());

        Fixture f;
        f.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (1, 'Столовая')")
                      .arg(data::quoteName(f.ctx.paths.tables.tbReal)));
        QList<Status> statuses;
        f.ctx.showStatus = [&](const QString &text, const QString &p) { statuses.append({text, p}); };
        menu::MenuWindow w(f.ctx, costing::menuWindowCommands());
        w.show();
        w.setMenuDate(kDate);
        f.addBorsch();
        w.rebuildMenuTree();
        testing::select(w.menuTree(), testing::dishNode(w.menuTree(), 1, 1));
        QVERIFY(w.costingPdfAction()->isEnabled());

        w.costingPdfAction()->trigger();
        // The command has returned while LibreOffice has not finished: the card is written, the status bar
        // names it, then says that it is being printed.
        QCOMPARE(statuses.size(), 2);
        const QString workbook = statuses.first().path;
        QCOMPARE(QFileInfo(workbook).fileName(), QStringLiteral("Калькуляция Борщ 22.12.2026.xlsx"));
        QVERIFY(QFileInfo(workbook).isFile());
        // The stand-in that told what was written is gone: the next command writes through its own.
        QVERIFY(!f.ctx.excel);
        QCOMPARE(statuses.last().text, QStringLiteral("Печать в PDF: 1 файл…"));
        QCOMPARE(statuses.last().path, QString());
        QTRY_VERIFY(QFileInfo::exists(office.path() + QStringLiteral("/started")));
        bool ticked = false;
        QTimer::singleShot(0, &w, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        QCOMPARE(statuses.last().text, QStringLiteral("Печать в PDF: 1 файл…"));

        QFile release(office.path() + QStringLiteral("/release"));
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.close();
        QTRY_VERIFY(statuses.last().text != QStringLiteral("Печать в PDF: 1 файл…"));

        const QString pdf = QFileInfo(workbook).absolutePath() + QLatin1Char('/') +
                            QFileInfo(workbook).completeBaseName() + QStringLiteral(".pdf");
        if (printed) {
            QCOMPARE(statuses.last().text, QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(pdf));
            QCOMPARE(statuses.last().path, pdf);
            QVERIFY(QFileInfo(pdf).isFile());
            QCOMPARE(f.dialogs.texts().join(u'|'), QString());
        } else {
            QCOMPARE(statuses.last().text, QStringLiteral("PDF не сделан"));
            QCOMPARE(statuses.last().path, workbook);
            QVERIFY(!QFileInfo::exists(pdf));
            QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("PDF не сделан: LibreOffice завершился с ошибкой "
                                                                   "(код 3): ") +
                                                    QDir::toNativeSeparators(workbook)});
        }
        QVERIFY(QFileInfo(workbook).isFile());

        // «Excel» afterwards: a workbook of its own, named in the status bar.
        w.costingAction()->trigger();
        QCOMPARE(f.written().size(), 1);
        QCOMPARE(QFileInfo(f.written().first()).fileName(), QStringLiteral("Калькуляция Борщ 22.12.2026 (2).xlsx"));
        QCOMPARE(statuses.last().text,
                 QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(f.written().first()));
    }

    // Several cards: the status bar's first line says how many went where, the names follow one a line.
    void severalPdfsAreListed()
    {
        QTemporaryDir office;
        writeSlowOffice(QDir(office.path()), 0);
        QFile release(office.path() + QStringLiteral("/release"));
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.close();
        const PathFirst path(office.path());

        Fixture f;
        f.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1) VALUES (1, 'Столовая')")
                      .arg(data::quoteName(f.ctx.paths.tables.tbReal)));
        QList<Status> statuses;
        f.ctx.showStatus = [&](const QString &text, const QString &p) { statuses.append({text, p}); };
        menu::MenuWindow w(f.ctx, costing::menuWindowCommands());
        w.show();
        w.setMenuDate(kDate);
        f.addBorsch();
        f.addDish(1, QStringLiteral("Щи"), {{QStringLiteral("Капуста"), 0.1, 5}});
        w.rebuildMenuTree();
        testing::select(w.menuTree(), testing::variantNode(w.menuTree(), 1));
        w.costingPdfAction()->trigger();
        QCOMPARE(statuses.last().text, QStringLiteral("Печать в PDF: 2 файла…"));
        QTRY_VERIFY(!statuses.last().text.startsWith(QStringLiteral("Печать в PDF")));
        const QString folder = f.outputFolder();
        QCOMPARE(statuses.last().text, QStringLiteral("Записано 2 файла в папку ") + QDir::toNativeSeparators(folder) +
                                           QStringLiteral(":\nКалькуляция Борщ 22.12.2026.pdf\nКалькуляция Щи "
                                                          "22.12.2026.pdf"));
        QCOMPARE(statuses.last().path, folder + QStringLiteral("/Калькуляция Щи 22.12.2026.pdf"));
        QCOMPARE(f.dialogs.texts().join(u'|'), QString());
    }
};

NORVENA_TEST(PdfInBackgroundTest)
#include "test_pdf_in_background.moc"
