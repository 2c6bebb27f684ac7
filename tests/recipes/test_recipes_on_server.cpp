// Own dish bases on a PostgreSQL server: moved there by --to-server with the collections, written by the
// technologist role as the README grants it, read by the others, refused to a role without the right.
#include "data/connection_registry.h"
#include "importer/to_server.h"
#include "menu/add_dish.h"
#include "model/menu_model.h"
#include "pg_cluster.h"
#include "recipes/dish_recipe.h"
#include "recipes/dish_texts.h"
#include "recipes/own_bases.h"
#include "recipes/recipe_error.h"
#include "recipes_fixture.h"
#include "test_runner.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace recipes;

namespace {

// The statements of the README's roles block, the roles' passwords filled in; without the CREATE ROLE
// lines once the cluster has the roles.
QStringList readmeGrants(bool withRoles)
{
    // The statements are taken from the README itself, so the test runs what a reader would copy.
    // If the file or the block cannot be found the list comes back empty, which the caller checks
    // for.
    QFile f(QStringLiteral(NORVENA_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype roles = text.indexOf(QStringLiteral("Roles for a kitchen"));
    // The search starts at the roles heading, so an SQL block earlier in the README is not picked
    // up. The 7 added below is the length of the opening fence with its line break.
    const qsizetype start = text.indexOf(QStringLiteral("```sql\n"), roles);
    const qsizetype end = text.indexOf(QStringLiteral("```"), start + 7);
    if (roles < 0 || start < 0 || end < 0)
        return {};
    QStringList statements;
    // Each line is taken as one complete statement, so the README block must keep every statement
    // on a single line; one wrapped over two lines would be cut by the separator the caller joins
    // with.
    for (QString line : text.mid(start + 7, end - start - 7).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (line.startsWith(QLatin1String("CREATE ROLE"))) {
            if (!withRoles)
                continue;
            // The placeholder password becomes the one openAs logs in with.
            line.replace(QStringLiteral("'...'"), QStringLiteral("'pw'"));
        }
        // The closing semicolon is dropped because the caller puts one between statements when
        // joining them.
        statements << (line.endsWith(QLatin1Char(';')) ? line.chopped(1) : line);
    }
    return statements;
}

// Swaps only the user in the connection string; host, database and the rest stay, and a string
// without a user= part comes back unchanged.
QString asRole(const QString &connection, const QString &role)
{
    QString c = connection;
    c.replace(QRegularExpression(QStringLiteral("user=\\S+")), QStringLiteral("user=") + role);
    return c;
}

// Opens the three databases as the given role. The server and the catalogue table are set on the
// registry before init, and the databases are opened after it.
void openAs(testing::TestContext &t, const QString &connection, const QString &role)
{
    t.ctx.paths.server = asRole(connection, role);
    t.ctx.registry.setServer({t.ctx.paths.server, QStringLiteral("pw")});
    t.ctx.registry.setCatalogueTable(t.ctx.paths.tables.tableBlBases);
    t.ctx.registry.init();
    t.ctx.registry.openServer(QStringLiteral("calc"), t.ctx.paths.tables.tbNakl);
    t.ctx.registry.openServer(QStringLiteral("prod"), t.ctx.paths.tables.tbProd);
    t.ctx.registry.openServer(QStringLiteral("bl"), t.ctx.paths.tables.tableBlBases);
}

// Turns the end of a write into text that can be compared: the engine's description, a recipe
// refusal's message, or "stored". Other exceptions pass through and fail the test.
QString outcome(const std::function<void()> &write)
{
    try {
        write();
    } catch (const data::EngineError &e) {
        return e.description();
    } catch (const RecipeError &e) {
        return e.message();
    }
    return QStringLiteral("stored");
}

QStringList dishNames(startup::AppContext &ctx, const QString &table)
{
    QStringList names;
    for (const DishSummary &d : listDishes(ctx, table))
        names << d.name;
    return names;
}

} // namespace

// Both slots need a PostgreSQL cluster and are skipped with its reason when there is none. The
// first follows data from files to the server; the second works on one database through three
// contexts with different rights.
class RecipesOnServerTest : public QObject {
    Q_OBJECT

private slots:
    void ownBasesMoveWithToServer()
    {
        testing::PgCluster *pg = testing::PgCluster::shared();
        if (!pg)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        recipesfx::Kitchen files; // on files
        files.standard();
        const BaseEntry own = createBase(files.ctx, QStringLiteral("Свои блюда"));
        storeDish(files.ctx, own.table, QString(), recipesfx::cutletDraft());
        storeTexts(files.ctx, own.table, recipesfx::kCutlet, {QStringLiteral("Жарят."), {}, {}, {}});

        // The copy goes into a newly created database, so what is read there later came from the
        // copy.
        const QString connection = pg->connectionString(pg->createDatabase());
        importer::ServerCopyReport report;
        importer::ImportOptions options;
        // The options repeat the file kitchen's own subfolder, file names and table names, so the
        // copy works with the names its data was written under.
        options.baseSubfolder = files.ctx.paths.baseSubfolder;
        options.files = files.ctx.paths.files;
        options.tables = files.ctx.paths.tables;
        QVERIFY2(importer::copyToServer(files.ctx.paths.dataFolder, connection, QString(), report, options),
                 qPrintable(report.text()));
        testing::TestContext server;
        server.openServer(connection);
        // The collection and the own base; the own one comes second and must still be marked as
        // own after the move.
        QCOMPARE(listBases(server.ctx).size(), 2);
        QVERIFY(listBases(server.ctx)[1].own);
        QCOMPARE(*readDish(server.ctx, own.table, recipesfx::kCutlet),
                 *readDish(files.ctx, own.table, recipesfx::kCutlet));
        QCOMPARE(readTexts(server.ctx, own.table, recipesfx::kCutlet).technology, QStringLiteral("Жарят."));
        // Written there as on the files: the next dish after the copied one.
        storeDish(server.ctx, own.table, QString(), recipesfx::cutletDraft(QStringLiteral("Биточки")));
        // The patties were stored after the cutlet yet are listed before it, so the list does not
        // follow the order of writing.
        QCOMPARE(dishNames(server.ctx, own.table), QStringList({QStringLiteral("Биточки"), recipesfx::kCutlet}));
    }

    void theTechnologistWritesTheOthersRead()
    {
        testing::PgCluster *pg = testing::PgCluster::shared();
        if (!pg)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        testing::TestContext admin;
        QVERIFY(admin.openServerDatabases());
        const QString connection = admin.ctx.paths.server;
        admin.addDishBase(recipesfx::kCollection, recipesfx::kCollectionTable);
        // Codes 1 to 3 are the products the cutlet's lines refer to, each with its short and full
        // name.
        admin.exec(2, QStringLiteral("INSERT INTO dt010 (Код, Имя, Имя2) VALUES (1, 'Говяд.', 'Говядина'), "
                                     "(2, 'Хлеб', 'Хлеб пшеничный'), (3, 'Лук', 'Лук репчатый')"));
        // Cuts the database name out of the connection string: from "dbname=k1 user=u" the first
        // section leaves "k1 user=u" and the second "k1".
        const QString db = connection.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
        // PostgreSQL roles belong to the whole cluster while table grants belong to one database.
        // The flag is static so that another run of this slot in the same process repeats the
        // grants but not CREATE ROLE, which would fail for an existing role.
        static bool rolesMade = false;
        const QStringList grants = readmeGrants(!rolesMade);
        QVERIFY(!grants.isEmpty());
        pg->exec(db, grants.join(QStringLiteral(";\n")));
        rolesMade = true;

        testing::TestContext technologist;
        openAs(technologist, connection, QStringLiteral("technologist"));
        // This table is created after the grants have run, so the cook's reading it below also
        // proves that the rights reach tables made later, not just those that existed at the time.
        const BaseEntry own = createBase(technologist.ctx, QStringLiteral("Свои блюда"));
        storeDish(technologist.ctx, own.table, QString(), recipesfx::cutletDraft());
        storeTexts(technologist.ctx, recipesfx::kCollectionTable, QStringLiteral("Щи"),
                   {QStringLiteral("Варят."), {}, {}, {}});
        // Only the displayed name changes: the table name returned by createBase is still used for
        // every later call.
        renameBase(technologist.ctx, own.table, QStringLiteral("Фирменные"));

        // The cook reads the own base and puts its dish on the menu, but writes nothing there.
        testing::TestContext cook;
        openAs(cook, connection, QStringLiteral("cook"));
        // This context starts without the fixture's menu, so a variant is set up by hand before a
        // dish is added to variant 1.
        cook.ctx.menuVariants = {QStringLiteral("Основное")};
        cook.ctx.menu.reset(cook.ctx.menuVariants);
        QCOMPARE(listBases(cook.ctx).last().name, QStringLiteral("Фирменные"));
        QVERIFY(listBases(cook.ctx).last().own);
        QCOMPARE(dishNames(cook.ctx, own.table), QStringList{recipesfx::kCutlet});
        QCOMPARE(readTexts(cook.ctx, recipesfx::kCollectionTable, QStringLiteral("Щи")).technology,
                 QStringLiteral("Варят."));
        QCOMPARE(menu::addDishToMenu(cook.ctx, recipesfx::kCutlet, own.table, 0, 1, -1), 1);
        QCOMPARE(cook.ctx.menu.lines(1).size(), 3);
        DishDraft d = *readDish(cook.ctx, own.table, recipesfx::kCutlet);
        d.output = QStringLiteral("250");
        // The two refusals name different tables: changing a dish fails on the own base's table,
        // creating a base fails on the catalogue.
        QCOMPARE(outcome([&] { storeDish(cook.ctx, own.table, recipesfx::kCutlet, d); }),
                 QStringLiteral("Недостаточно прав для изменения таблицы «bl_own_1»: пользователю сервера это не "
                                "разрешено."));
        QCOMPARE(
            outcome([&] { createBase(cook.ctx, QStringLiteral("Поварская")); }),
            QStringLiteral("Недостаточно прав для изменения таблицы «bl»: пользователю сервера это не разрешено."));
        // Seen through the admin's connection, the refused writes left nothing behind: no third
        // base, and the output is still 150/50.
        QCOMPARE(listBases(admin.ctx).size(), 2);
        QCOMPARE(readDish(admin.ctx, own.table, recipesfx::kCutlet)->output, QStringLiteral("150/50"));

        // The technologist deletes what it made.
        deleteBase(technologist.ctx, own.table);
        // Only the collection is left.
        QCOMPARE(listBases(admin.ctx).size(), 1);
    }
};

// The slots fetch the cluster themselves, and the first one needs a kitchen on files as its
// source.
NORVENA_TEST(RecipesOnServerTest)

#include "test_recipes_on_server.moc"
