// How the engine plans what the menu's everyday work runs: every statement run while a base is opened, a dish
// added, a menu stored, its dates listed and a stored menu loaded is traced and explained; none may scan a
// dish base, the menu table, the price table or the products table row by row.
#include "data/connection_registry.h"
#include "helper/menu_store_shown.h"
#include "data/schema.h"
#include "menu/add_dish.h"
#include "menu/menu_storage.h"
#include "menu/recipe_tree.h"
#include "menu/recipe_tree_model.h"
#include "menu_data.h"
#include "model/menu_model.h"
#include "startup/startup_sequence.h"
#include "test_runner.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <dlfcn.h>

namespace {

// The statements a connection runs, as the engine reports them (sqlite3_trace_v2, looked up in the library
// the driver loaded).
struct sqlite3;
using TraceCallback = int (*)(unsigned, void *, void *, void *);
using TraceV2 = int (*)(sqlite3 *, unsigned, TraceCallback, void *);
constexpr unsigned kTraceStatement = 0x01;

struct Traced {
    int connection;
    QString sql;
};
QList<Traced> g_traced;

int onStatement(unsigned type, void *context, void *, void *text)
{
    // The driver hands the engine its placeholders numbered (":0"); they are read back as written.
    static const QRegularExpression numbered(QStringLiteral(":\\d+\\b"));
    if (type == kTraceStatement && text)
        g_traced.append({int(reinterpret_cast<qintptr>(context)),
                         QString::fromUtf8(static_cast<const char *>(text)).replace(numbered, QStringLiteral("?"))});
    return 0;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    return qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.constData()) : nullptr;
}

bool trace(const QSqlDatabase &db, int connection, bool on)
{
    static const TraceV2 traceV2 = [] {
        void *lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<TraceV2>(dlsym(lib, "sqlite3_trace_v2")) : nullptr;
    }();
    sqlite3 *h = handleOf(db);
    if (!traceV2 || !h)
        return false;
    traceV2(h, on ? kTraceStatement : 0, on ? onStatement : nullptr, reinterpret_cast<void *>(qintptr(connection)));
    return true;
}

} // namespace

class TestQueryPlans : public QObject {
    Q_OBJECT

    QSqlDatabase db(testing::MenuData &t, int connection)
    {
        return QSqlDatabase::database(t.ctx.registry.sqlConnectionName(connection), false);
    }

    // The plan lines of one statement, with every placeholder bound to null.
    QStringList planOf(testing::MenuData &t, int connection, const QString &sql)
    {
        QSqlQuery q(db(t, connection));
        if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            return {QStringLiteral("not explained: ") + q.lastError().text()};
        for (int i = 0; i < sql.count(QLatin1Char('?')); ++i)
            q.bindValue(i, QVariant());
        if (!q.exec())
            return {QStringLiteral("not explained: ") + q.lastError().text()};
        QStringList lines;
        while (q.next())
            lines << q.value(3).toString();
        return lines;
    }

    // The rows of the fixture: a base of 40 dishes of 3 products, prices and rules, two points of sale.
    void fill(testing::MenuData &t)
    {
        t.addDishBase(QStringLiteral("Сборник рецептур"), QStringLiteral("bl_main"));
        t.pointOfSale(QStringLiteral("Столовая"));
        t.pointOfSale(QStringLiteral("Кафе"));
        for (int kod = 1; kod <= 9; ++kod) {
            t.productRecord(kod, QStringLiteral("Продукт %1").arg(kod), kod == 3 ? 1 : 0, 3, 80);
            t.price(kod, 10 + kod);
            t.rule(kod, 2, 15);
        }
        for (int d = 1; d <= 40; ++d) {
            const QString dish = QStringLiteral("Блюдо %1").arg(d);
            t.dish(QStringLiteral("bl_main"), dish, QStringLiteral("200"), d);
            for (int p = 1; p <= 3; ++p)
                t.product(QStringLiteral("bl_main"), dish, (d + p) % 9 + 1, QStringLiteral("12,5"),
                          QStringLiteral("10"), QStringLiteral("Продукт %1").arg((d + p) % 9 + 1));
        }
        t.ctx.today = [] { return QDate(2025, 3, 10); };
    }

    // Everything the composing of a menu reads and writes, with the statements traced.
    void compose(testing::MenuData &t)
    {
        startup::Problems problems;
        QVERIFY(startup::checkMenuTable(t.ctx, problems));
        QCOMPARE(problems, startup::Problems());
        const QList<menu::DishRow> dishes = menu::baseDishes(t.ctx, 1);
        QCOMPARE(dishes.size(), 40);
        QCOMPARE(menu::dishProducts(t.ctx, QStringLiteral("Сборник рецептур"), dishes[3].name).size(), 3);
        QCOMPARE(testing::addDishShown(t.ctx, QStringLiteral("Блюдо 7"), QStringLiteral("bl_main"), 0, 1, 2), 1);
        QCOMPARE(testing::addDishShown(t.ctx, QStringLiteral("Блюдо 12"), QStringLiteral("bl_main"), 100, 1, 2), 2);
        QCOMPARE(testing::storeVariantShown(t.ctx, QStringLiteral("10.03.2025"), 2, 1), menu::StoreResult::Stored);
        t.dialogs.answers.enqueue(platform::Button::Yes);
        QCOMPARE(testing::storeVariantShown(t.ctx, QStringLiteral("10.03.2025"), 2, 1), menu::StoreResult::Stored);
        QCOMPARE(menu::storedMenuDates(t.ctx), QStringList{QStringLiteral("10.03.2025")});
        QStringList names;
        QVERIFY(testing::loadStoredMenuShown(t.ctx, QStringLiteral("10.03.2025"), 2, names).has_value());
        QCOMPARE(t.ctx.menu.variant(1).dishes.size(), 2);
    }

    void checkPlans(testing::MenuData &t, const QStringList &mustRun)
    {
        const QStringList hot = {QStringLiteral("bl_main"), t.ctx.paths.tables.tbMenu, t.ctx.paths.tables.tbProdCalc,
                                 t.ctx.paths.tables.tbProd};
        static const QRegularExpression scan(QStringLiteral("^SCAN (\\S+)$"));
        static const QRegularExpression noPlan(QStringLiteral("^\\s*(--|PRAGMA|CREATE|BEGIN|COMMIT|ROLLBACK|SAVEPOINT|"
                                                              "RELEASE|INSERT INTO \\S+ \\(.*\\) VALUES)"),
                                               QRegularExpression::CaseInsensitiveOption);
        QSet<QString> seen;
        QStringList ran;
        for (const Traced &s : std::as_const(g_traced)) {
            ran << s.sql;
            if (noPlan.match(s.sql).hasMatch() || seen.contains(s.sql))
                continue;
            seen.insert(s.sql);
            const QStringList plan = planOf(t, s.connection, s.sql);
            for (const QString &line : plan) {
                QVERIFY2(!line.startsWith(QLatin1String("not explained")), qPrintable(s.sql + "\n" + line));
                const auto m = scan.match(line);
                if (m.hasMatch())
                    QVERIFY2(!hot.contains(m.captured(1), Qt::CaseInsensitive),
                             qPrintable(QStringLiteral("a table scan: ") + s.sql + "\n" + plan.join("\n")));
            }
        }
        for (const QString &fragment : mustRun)
            QVERIFY2(ran.join("\n").contains(fragment), qPrintable(QStringLiteral("not run: ") + fragment));
    }

private slots:
    void init() { g_traced.clear(); }

    void noHotQueryScansATable()
    {
        testing::MenuData t;
        fill(t);
        for (int c = 1; c <= 3; ++c)
            QVERIFY(trace(db(t, c), c, true));
        compose(t);
        for (int c = 1; c <= 3; ++c)
            trace(db(t, c), c, false);
        QCOMPARE(t.dialogs.boxes.size(), 1); // storing the same menu again asked first
        checkPlans(t, {QStringLiteral("WHERE l15 LIKE '%bld%' ORDER BY l1"),
                       QStringLiteral("l1 = ? AND l2 <> '' AND l13 = '0'"),
                       QStringLiteral("l1 = ? AND l15 LIKE 'pro%'"), QStringLiteral("WITH RECURSIVE pairs"),
                       QStringLiteral("NameMenu = ?"), QStringLiteral("pragma_table_info")});
    }

    // A dish base that cannot be written is read into memory once, with the same indexes: the same dishes,
    // products and dish as from the file, and no scan of the copy either.
    void baseCopiedIntoMemoryReadsTheSame()
    {
        testing::MenuData t;
        fill(t);
        const QList<menu::DishRow> fromFile = menu::baseDishes(t.ctx, 1);
        QVERIFY(data::copyDishBaseIntoMemory(t.ctx.registry, 3, QStringLiteral("bl_main")));
        QSqlQuery q(db(t, 3));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE tbl_name = 'bl_main'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3); // the table and its two indexes
        q.finish();
        // Rows written to the file's table now are not seen: the copy is what is read.
        t.exec(3, QStringLiteral("INSERT INTO main.bl_main (l1, l2, l13, l15) VALUES ('Новое', '100', '0', 'bld')"));
        for (int c = 1; c <= 3; ++c)
            QVERIFY(trace(db(t, c), c, true));
        const QList<menu::DishRow> fromMemory = menu::baseDishes(t.ctx, 1);
        QCOMPARE(fromMemory.size(), fromFile.size());
        for (int i = 0; i < fromFile.size(); ++i) {
            QCOMPARE(fromMemory[i].name, fromFile[i].name);
            QCOMPARE(fromMemory[i].output, fromFile[i].output);
        }
        compose(t);
        for (int c = 1; c <= 3; ++c)
            trace(db(t, c), c, false);
        QCOMPARE(t.ctx.menu.lines(1).size(), 3);
        checkPlans(t, {QStringLiteral("l1 = ? AND l2 <> '' AND l13 = '0'")});
    }
};

// Bases as large as real collections, and files made before the tables had their indexes.
class TestLargeBases : public QObject {
    Q_OBJECT

    QStringList indexesOf(testing::MenuData &t, int connection)
    {
        QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(connection), false));
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

private slots:
    // A base as large as the largest collections, and larger: every dish is read, sorted, with no message.
    void largeBasesAreReadWhole_data()
    {
        QTest::addColumn<int>("dishes");
        QTest::newRow("9999") << 9999;
        QTest::newRow("10000") << 10000;
        QTest::newRow("12345") << 12345;
    }

    void largeBasesAreReadWhole()
    {
        QFETCH(int, dishes);
        testing::MenuData t;
        t.addDishBase(QStringLiteral("Большой сборник"), QStringLiteral("bl_big"));
        t.exec(3, QStringLiteral("INSERT INTO bl_big (l1, l2, l13, l15) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                                 "SELECT n + 1 FROM c WHERE n < %1) SELECT 'Блюдо ' || n, '200', '0', 'bld' FROM c")
                      .arg(dishes));
        menu::RecipeTreeModel tree(t.ctx);
        tree.reload();
        const QModelIndex base = tree.index(0, 0, tree.rootIndex());
        tree.load(base);
        QVERIFY(t.dialogs.boxes.isEmpty());
        QCOMPARE(tree.rowCount(base), dishes);
        QCOMPARE(tree.index(0, 0, base).data().toString(), QStringLiteral("Блюдо 1     [200]"));
        QCOMPARE(tree.index(dishes - 1, 0, base).data().toString(), QStringLiteral("Блюдо 9999     [200]"));
    }

    // A dish base in a file that cannot be written: opening it reads it into memory once, with the indexes
    // the file lacks; its dishes, products and an added dish are as from the file, and nothing is reported.
    void readOnlyBaseIsReadIntoMemory()
    {
        testing::MenuData t;
        t.addDishBase(QStringLiteral("Сборник"), QStringLiteral("bl_ro"));
        t.productRecord(1, QStringLiteral("Свёкла"));
        t.price(1, 40);
        for (int d = 1; d <= 30; ++d) {
            t.dish(QStringLiteral("bl_ro"), QStringLiteral("Блюдо %1").arg(d), QStringLiteral("200"));
            t.product(QStringLiteral("bl_ro"), QStringLiteral("Блюдо %1").arg(d), 1, QStringLiteral("50"),
                      QStringLiteral("40"), QStringLiteral("Свёкла"));
        }
        for (const QString &index : indexesOf(t, 3))
            t.exec(3, QStringLiteral("DROP INDEX ") + data::quoteName(index));
        const QList<menu::DishRow> before = menu::baseDishes(t.ctx, 1);
        for (const QString &index : indexesOf(t, 3))
            t.exec(3, QStringLiteral("DROP INDEX ") + data::quoteName(index)); // made again by that reading

        // The file made unwritable for everyone (root included) while the program runs on it.
        const QString file = t.ctx.paths.fullPath(t.ctx.paths.files.bl);
        t.ctx.registry.init();
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
            QSKIP("the file system cannot make a file unwritable here");
        const auto writable = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
        });
        t.ctx.registry.open(t.ctx.paths.files.calc, t.ctx.paths.tables.tbNakl);
        t.ctx.registry.open(t.ctx.paths.files.prod, t.ctx.paths.tables.tbProd);
        t.ctx.registry.open(t.ctx.paths.files.bl, t.ctx.paths.tables.tableBlBases);
        QCOMPARE(t.ctx.registry.connectionCount(), 3);
        data::ensureDishBaseIndexes(t.ctx.registry, 3, t.ctx.paths.tables.tableBlBases); // start-up: nothing to do

        const QList<menu::DishRow> after = menu::baseDishes(t.ctx, 1);
        QCOMPARE(after.size(), 30);
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(after[i].name, before[i].name);
        QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(3), false));
        QVERIFY(
            q.exec(QStringLiteral("SELECT type, name FROM sqlite_temp_master WHERE tbl_name = 'bl_ro' ORDER BY name")));
        QStringList temp;
        while (q.next())
            temp << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        QCOMPARE(temp, (QStringList{QStringLiteral("table bl_ro"), QStringLiteral("index ix_bl_ro_dishes"),
                                    QStringLiteral("index ix_bl_ro_l1")}));
        QVERIFY(indexesOf(t, 3).isEmpty()); // the file itself is as it was
        QCOMPARE(menu::dishProducts(t.ctx, QStringLiteral("Сборник"), after[0].name).size(), 1);
        QCOMPARE(testing::addDishShown(t.ctx, QStringLiteral("Блюдо 7"), QStringLiteral("bl_ro"), 100, 1, -1), 1);
        QCOMPARE(t.ctx.menu.lines(1).size(), 1);
        QCOMPARE(t.ctx.menu.lines(1)[0].gross, 25.0);
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    // Files made before the indexes existed get them on start-up, dish bases too; a second time changes nothing.
    void oldFilesGetTheirIndexes()
    {
        testing::MenuData t;
        t.addDishBase(QStringLiteral("Сборник"), QStringLiteral("bl_old"));
        const QStringList calc = indexesOf(t, 1);
        const QStringList prod = indexesOf(t, 2);
        const QStringList bl = indexesOf(t, 3);
        QVERIFY(calc.contains(QStringLiteral("ix_Menu_Date")));
        QCOMPARE(bl, (QStringList{QStringLiteral("ix_Dish_Texts_dish"), QStringLiteral("ix_bl_old_dishes"),
                                  QStringLiteral("ix_bl_old_l1")}));
        for (int c = 1; c <= 3; ++c)
            for (const QString &index : indexesOf(t, c))
                t.exec(c, QStringLiteral("DROP INDEX ") + data::quoteName(index));
        for (int round = 0; round < 2; ++round) {
            data::ensureIndexes(t.ctx.registry, 1, data::DataFile::Calc, t.ctx.paths.tables);
            data::ensureIndexes(t.ctx.registry, 2, data::DataFile::Prod, t.ctx.paths.tables);
            data::ensureIndexes(t.ctx.registry, 3, data::DataFile::Bl, t.ctx.paths.tables);
            data::ensureDishBaseIndexes(t.ctx.registry, 3, t.ctx.paths.tables.tableBlBases);
            QCOMPARE(indexesOf(t, 1), calc);
            QCOMPARE(indexesOf(t, 2), prod);
            QCOMPARE(indexesOf(t, 3), bl);
        }
        QVERIFY(t.dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(TestQueryPlans)
NORVENA_TEST(TestLargeBases)
#include "test_query_plans.moc"
