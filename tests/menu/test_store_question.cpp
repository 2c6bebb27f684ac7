// Storing a menu over a stored one asks first, and the question holds no lock: while it is open another
// workstation stores its menus and edits prices; what it changed meanwhile is looked at again before the
// write. A menu table that cannot be written is said so before anything is asked.
#include "data/connection_registry.h"
#include "helper/menu_store_shown.h"
#include "dish_builder.h"
#include "fixtures.h"
#include "menu/menu_storage.h"
#include "model/menu_model.h"
#include "test_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>
#include <functional>

using platform::Button;
using platform::Icon;

namespace {

const QString kDate = QStringLiteral("22.12.2026");
const QString kOtherDate = QStringLiteral("23.12.2026");
const QString kQuestion = QStringLiteral("Основное на 22.12.2026\n уже существует в базе.\n Удалить его?");

// Opens the bases of a data folder, or of a server database when `server` is not empty, as start-up does.
void openBases(startup::AppContext &ctx, const QString &server, const QString &dataFolder)
{
    data::ConnectionRegistry &reg = ctx.registry;
    ctx.paths.dataFolder = dataFolder;
    ctx.paths.server = server;
    reg.setServer({server, QString()});
    reg.setBaseFolder(ctx.paths.baseFolder());
    reg.setCatalogueTable(ctx.paths.tables.tableBlBases);
    reg.init();
    if (server.isEmpty()) {
        reg.open(ctx.paths.files.calc, ctx.paths.tables.tbNakl);
        reg.open(ctx.paths.files.prod, ctx.paths.tables.tbProd);
        reg.open(ctx.paths.files.bl, ctx.paths.tables.tableBlBases);
    } else {
        reg.openServer(QStringLiteral("calc"), ctx.paths.tables.tbNakl);
        reg.openServer(QStringLiteral("prod"), ctx.paths.tables.tbProd);
        reg.openServer(QStringLiteral("bl"), ctx.paths.tables.tableBlBases);
    }
}

// Runs a statement that the server does not prepare (SET, PRAGMA) on connection 1 as it is.
bool unprepared(data::ConnectionRegistry &reg, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(reg.sqlConnectionName(1), false));
    if (q.exec(reg.engineSql(1, sql)))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Variant 1 "Основное" of a menu with one dish of two lines.
void composeMenu(model::MenuModel &m, const QString &dish)
{
    m.reset({QStringLiteral("Основное")});
    testing::addDish(m, 1, {dish, QStringLiteral("Сборник"), QStringLiteral("250"), 0, QString()},
                     {{7, QStringLiteral("Лук репчатый"), QStringLiteral("Лук"), 20, 16, 1},
                      {8, QStringLiteral("Морковь"), QStringLiteral("Морк"), 15, 12, 0.5}});
}

// "-worker other-workstation WHAT SERVER DATA_FOLDER": another workstation on the same bases, waiting for
// a lock no longer than a moment. WHAT: "another-date" stores a menu for 23.12.2026 and edits the price of
// product 7 as the price list does; "same-menu" stores the menu of 22.12.2026 again, agreeing to replace it;
// "delete" deletes the stored menu of 22.12.2026. Prints a line for each thing done, or what it was told.
int otherWorkstation(const QStringList &args)
{
    testing::TestContext t;
    openBases(t.ctx, args.value(1), args.value(2));
    if (!unprepared(t.ctx.registry, t.onServer() ? QStringLiteral("SET lock_timeout = 500")
                                                 : QStringLiteral("PRAGMA busy_timeout = 500")))
        return 3;
    const QString what = args.value(0);
    try {
        if (what == QLatin1String("another-date") || what == QLatin1String("same-menu")) {
            composeMenu(t.ctx.menu, QStringLiteral("Блюдо соседа"));
            t.dialogs.answers.enqueue(Button::Yes);
            const QString date = what == QLatin1String("same-menu") ? kDate : kOtherDate;
            if (testing::storeVariantShown(t.ctx, date, 1, 1) != menu::StoreResult::Stored)
                return 2;
            std::printf("stored %s\n", qPrintable(date));
        }
        if (what == QLatin1String("another-date")) {
            data::ConnectionRegistry &reg = t.ctx.registry;
            reg.select(QStringLiteral("1"));
            if (!reg.query(QStringLiteral("SELECT * FROM dt102 WHERE KodProd = ?"), {7}))
                return 2;
            reg.edit();
            reg.setField(QStringLiteral("Price"), 62.5);
            reg.update();
            std::printf("price\n");
        }
        if (what == QLatin1String("delete")) {
            data::ConnectionRegistry &reg = t.ctx.registry;
            reg.select(QStringLiteral("1"));
            data::Transaction transaction(reg, 1, data::Transaction::Kind::Write);
            reg.execute(QStringLiteral("DELETE FROM Menu WHERE Date = ?"), {kDate});
            transaction.commit();
            std::printf("deleted\n");
        }
    } catch (const data::EngineError &e) {
        std::printf("%s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
testing::WorkerRegistrar otherWorkstationWorker("other-workstation", otherWorkstation);

// Dialogs that run `whileAsked` while a question is open, before it is answered: a user who has not
// answered yet.
class AskingDialogs : public platform::RecordingDialogs {
public:
    std::function<void()> whileAsked;
    Button message(const QString &text, const QString &title, Icon icon, platform::Buttons buttons,
                   Button defaultButton) override
    {
        if (icon == Icon::Question && whileAsked)
            whileAsked();
        return RecordingDialogs::message(text, title, icon, buttons, defaultButton);
    }
};

// The workstation storing the menu, on the bases a test context has made.
struct Kitchen {
    AskingDialogs dialogs;
    platform::MemorySettingsBackend settings;
    startup::AppContext ctx{dialogs, settings};

    explicit Kitchen(const testing::TestContext &t)
    {
        openBases(ctx, t.ctx.paths.server, t.ctx.paths.dataFolder);
        ctx.menuVariants = {QStringLiteral("Основное")};
        composeMenu(ctx.menu, QStringLiteral("Борщ"));
    }
};

// The other workstation run to its end; its output lines, and "exit N" when it did not end well.
QStringList runOtherWorkstation(const testing::TestContext &t, const QString &what)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-worker"), QStringLiteral("other-workstation"),
                                                      what, t.ctx.paths.server, t.ctx.paths.dataFolder});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {QStringLiteral("did not finish")};
    }
    QStringList said = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        said << QStringLiteral("exit %1").arg(p.exitCode());
    return said;
}

// "date|dish" of every row of the menu table, in stored order.
QStringList menuRows(testing::TestContext &t)
{
    data::ConnectionRegistry &reg = t.ctx.registry;
    reg.select(QStringLiteral("1"));
    reg.requireQuery(QStringLiteral("SELECT Date, NameBl FROM Menu ORDER BY ID"));
    QStringList rows;
    reg.forEachRecord([&] {
        rows << reg.field(QStringLiteral("Date")).toString() + QLatin1Char('|') +
                    reg.field(QStringLiteral("NameBl")).toString();
    });
    return rows;
}

double priceOf7(testing::TestContext &t)
{
    data::ConnectionRegistry &reg = t.ctx.registry;
    reg.select(QStringLiteral("1"));
    reg.requireQuery(QStringLiteral("SELECT Price FROM dt102 WHERE KodProd = 7"));
    return reg.field(QStringLiteral("Price")).toDouble();
}

// A file or folder nobody may write, root included, while the guard lives; false when this file system
// cannot do that.
bool makeUnwritable(const QString &path)
{
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
}
void makeWritable(const QString &path)
{
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
}

} // namespace

class TestStoreQuestion : public QObject {
    Q_OBJECT

    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

    // A menu stored for 22.12.2026 and a price row of product 7.
    static bool openKitchenBases(testing::TestContext &t, const QString &engine)
    {
        if (!t.openOn(engine))
            return false;
        t.exec(1,
               QStringLiteral("INSERT INTO Menu (Date, ID_Real, NameMenu, BaseName, NameBl, Out, Kol, KodProd, "
                              "Price) VALUES (?, 1, 'Основное', 'Сборник', 'Старое блюдо', 250, 0, 7, 1)"),
               {kDate});
        t.exec(1, QStringLiteral("INSERT INTO dt102 (KodProd, ID_Sel, Price, EdI) VALUES (7, 1, 50, 1)"));
        return true;
    }

private slots:
    // While the kitchen's question is open, the other workstation stores another date and edits a price;
    // then the kitchen answers Yes and its menu replaces the stored one.
    void theQuestionHoldsNoLock_data() { engines(); }
    void theQuestionHoldsNoLock()
    {
        QFETCH(QString, engine);
        testing::TestContext t;
        if (!openKitchenBases(t, engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        Kitchen kitchen(t);
        QStringList other;
        kitchen.dialogs.whileAsked = [&] { other = runOtherWorkstation(t, QStringLiteral("another-date")); };
        kitchen.dialogs.answers.enqueue(Button::Yes);
        QCOMPARE(testing::storeVariantShown(kitchen.ctx, kDate, 1, 1), menu::StoreResult::Stored);
        QCOMPARE(other, (QStringList{QStringLiteral("stored 23.12.2026"), QStringLiteral("price")}));
        QCOMPARE(kitchen.dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(menuRows(t),
                 (QStringList{QStringLiteral("23.12.2026|Блюдо соседа"), QStringLiteral("23.12.2026|Блюдо соседа"),
                              QStringLiteral("22.12.2026|Борщ"), QStringLiteral("22.12.2026|Борщ")}));
        QCOMPARE(priceOf7(t), 62.5);
    }

    // What another workstation did to the same menu while the question was open: replaced it (Yes replaces
    // its menu in turn, one whole menu stays) or deleted it (the menu is stored, nothing is asked again).
    void theStoredMenuIsLookedAtAgain_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("said");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            QTest::addRow("%s: replaced", qPrintable(engine))
                << engine << QStringLiteral("same-menu") << QStringLiteral("stored 22.12.2026");
            QTest::addRow("%s: deleted", qPrintable(engine))
                << engine << QStringLiteral("delete") << QStringLiteral("deleted");
        }
    }
    void theStoredMenuIsLookedAtAgain()
    {
        QFETCH(QString, engine);
        QFETCH(QString, what);
        QFETCH(QString, said);
        testing::TestContext t;
        if (!openKitchenBases(t, engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        Kitchen kitchen(t);
        QStringList other;
        kitchen.dialogs.whileAsked = [&] {
            if (other.isEmpty())
                other = runOtherWorkstation(t, what);
        };
        kitchen.dialogs.answers.enqueue(Button::Yes);
        QCOMPARE(testing::storeVariantShown(kitchen.ctx, kDate, 1, 1), menu::StoreResult::Stored);
        QCOMPARE(other, QStringList{said});
        QCOMPARE(kitchen.dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(menuRows(t), (QStringList{QStringLiteral("22.12.2026|Борщ"), QStringLiteral("22.12.2026|Борщ")}));
    }

    // A menu table that cannot be written is said so, naming the file (or the server), before any question:
    // nothing is asked, nothing is written, and the other variant is not tried.
    void anUnwritableMenuTableIsSaidSoFirst_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("unwritable"); // "folder", "file" or "server"
        QTest::addColumn<bool>("stored");        // a menu of the date is stored already
        for (bool stored : {true, false}) {
            const char *which = stored ? "over a stored menu" : "a new menu";
            QTest::addRow("read-only folder, %s", which)
                << QStringLiteral("sqlite") << QStringLiteral("folder") << stored;
            QTest::addRow("read-only file, %s", which) << QStringLiteral("sqlite") << QStringLiteral("file") << stored;
            QTest::addRow("read-only server, %s", which)
                << QStringLiteral("postgres") << QStringLiteral("server") << stored;
        }
    }
    void anUnwritableMenuTableIsSaidSoFirst()
    {
        QFETCH(QString, engine);
        QFETCH(QString, unwritable);
        QFETCH(bool, stored);
        testing::TestContext t;
        if (!t.openOn(engine))
            QSKIP(qPrintable(testing::TestContext::skipReason()));
        if (stored)
            t.exec(1, QStringLiteral(
                          "INSERT INTO Menu (Date, ID_Real, NameMenu, BaseName, NameBl, Out, Kol, KodProd, "
                          "Price) VALUES ('05.03.2008', 1, 'Основное', 'Сборник', 'Старое блюдо', 250, 0, 7, 1)"));
        const QStringList before = menuRows(t);
        t.ctx.menuVariants = {QStringLiteral("Основное"), QStringLiteral("Диетическое")};
        t.ctx.menu.reset(t.ctx.menuVariants);
        for (int v = 1; v <= 2; ++v)
            testing::addDish(t.ctx.menu, v,
                             {QStringLiteral("Борщ"), QStringLiteral("Сборник"), QStringLiteral("250"), 0, QString()},
                             {{7, QStringLiteral("Лук репчатый"), QStringLiteral("Лук"), 20, 16, 1}});

        data::ConnectionRegistry &reg = t.ctx.registry;
        const QString file = t.ctx.paths.fullPath(t.ctx.paths.files.calc);
        const QString locked = unwritable == QLatin1String("folder") ? t.ctx.paths.baseFolder() : file;
        QString where;
        if (unwritable == QLatin1String("server")) {
            QVERIFY(unprepared(reg, QStringLiteral("SET default_transaction_read_only = on")));
            where = QStringLiteral("База на сервере «%1» недоступна для записи.")
                        .arg(data::serverDisplayName(t.ctx.paths.server));
        } else {
            // Opened again once the file or its folder cannot be written, as the program would find it.
            reg.init();
            if (!makeUnwritable(locked))
                QSKIP("the file system cannot make a file unwritable here");
            openBases(t.ctx, QString(), t.ctx.paths.dataFolder);
            where = QStringLiteral("Файл «%1» недоступен для записи.").arg(QDir::toNativeSeparators(file));
        }
        const auto writable = qScopeGuard([&] {
            if (unwritable != QLatin1String("server"))
                makeWritable(locked);
        });

        t.dialogs.answers.enqueue(Button::Yes);
        QCOMPARE(testing::storeMenuShown(t.ctx, QDate(2008, 3, 5), [] { return 1; }), 0);

        // What the registry says of the write that the store would have made first.
        QString engineText;
        try {
            reg.select(QStringLiteral("1"));
            data::Transaction trial(reg, 1, data::Transaction::Kind::Write);
            if (stored)
                reg.execute(QStringLiteral("DELETE FROM Menu WHERE Date = '05.03.2008'"));
            else
                reg.execute(QStringLiteral("INSERT INTO Menu (Date, ID_Real, NameMenu) VALUES "
                                              "('05.03.2008', 1, 'Основное')"));
        } catch (const data::EngineError &e) {
            engineText = e.description();
        }
        QVERIFY(!engineText.isEmpty());
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("Меню \"Основное\" не сохранено.\n") + where +
                                                QLatin1Char('\n') + engineText});
        QCOMPARE(t.dialogs.last().icon, Icon::Critical);
        QCOMPARE(t.dialogs.last().title, QStringLiteral("Меню"));
        if (unwritable == QLatin1String("server"))
            QVERIFY(unprepared(reg, QStringLiteral("SET default_transaction_read_only = off")));
        QCOMPARE(menuRows(t), before);
    }
};

NORVENA_TEST(TestStoreQuestion)
#include "test_store_question.moc"
