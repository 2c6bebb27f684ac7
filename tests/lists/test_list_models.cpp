/*
 * Checks the points-of-sale and menu-variant models without a window. A fixture first stores known
 * data and then loads the model, since the tests expect rows that were in the store before load().
 * A test changes the model through setData, append or remove and reads the result back past the
 * model: by SQL for points of sale, key by key from the settings for menu variants. Comparing
 * whole stored lists instead of single values also reveals a write that hit a neighbouring row,
 * column or key.
 */
#include "fixtures.h"
#include "lists/menu_variants.h"
#include "lists/menu_variants_model.h"
#include "lists/points_of_sale_model.h"
#include "test_runner.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// A row of the points-of-sale table with a column beside the two the program uses (an imported
// table may carry more): ID, l1, Note.
struct StoredPoint {
    int id;
    QVariant name;
    QVariant note;
    // Compares id, name and note, so a changed Note or a shifted row makes two lists unequal even
    // when the names agree.
    friend bool operator==(const StoredPoint &, const StoredPoint &) = default;
};

} // namespace

// The specialisation belongs in the namespace of Qt Test's own template, and these macros keep
// that true for a Qt built inside a custom namespace.
QT_BEGIN_NAMESPACE
namespace QTest {
template <> inline char *toString(const StoredPoint &p)
{
    // Name and note go in through a single arg call, so a name that itself contains "%3" is not
    // expanded. The bytes are a temporary that dies with this statement; qstrdup makes the copy
    // that Qt Test frees after printing. A null prints as NULL, distinct from an empty text: {20,
    // NULL, этаж 2}.
    return qstrdup(QStringLiteral("{%1, %2, %3}")
                       .arg(p.id)
                       .arg(p.name.isNull() ? QStringLiteral("NULL") : p.name.toString(),
                            p.note.isNull() ? QStringLiteral("NULL") : p.note.toString())
                       .toUtf8()
                       .constData());
}
} // namespace QTest
QT_END_NAMESPACE

namespace {

QList<StoredPoint> storedPoints(testing::TestContext &t)
{
    // The false stops Qt from opening a closed connection, so openDatabases() must have run
    // before.
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1), false));
    // The tests compare by position, and SQL promises no row order without ORDER BY.
    q.exec(t.ctx.registry.engineSql(
        1, QStringLiteral("SELECT ID, l1, Note FROM %1 ORDER BY ID").arg(data::quoteName(t.ctx.paths.tables.tbReal))));
    QList<StoredPoint> out;
    // A driver may return a null that still carries a column type, which does not equal the
    // untyped QVariant() of the expected rows, so nulls are brought to that one form.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).isNull() ? QVariant() : q.value(1),
                    q.value(2).isNull() ? QVariant() : q.value(2)});
    return out;
}

// Three points of sale whose IDs are not their positions, the second without a name.
void fillPoints(testing::TestContext &t)
{
    const QString table = data::quoteName(t.ctx.paths.tables.tbReal);
    // The column has to exist before the inserts that name it.
    t.exec(1, QStringLiteral("ALTER TABLE %1 ADD COLUMN Note TEXT").arg(table));
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1, Note) VALUES (10, 'Столовая', 'этаж 1')").arg(table));
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1, Note) VALUES (20, NULL, 'этаж 2')").arg(table));
    t.exec(1, QStringLiteral("INSERT INTO %1 (ID, l1, Note) VALUES (35, 'Буфет', NULL)").arg(table));
}

// Mirrors what fillPoints inserts, in ID order; change the two together.
const QList<StoredPoint> kFilled{{10, "Столовая", "этаж 1"}, {20, QVariant(), "этаж 2"}, {35, "Буфет", QVariant()}};

QStringList shown(const QAbstractItemModel &m, int role = Qt::DisplayRole)
{
    QStringList out;
    // toString also turns numbers into text, so the ID and number roles can be compared as lists
    // such as "10", "20", "35".
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.index(i, 0).data(role).toString();
    return out;
}

} // namespace

class PointsOfSaleModelTest : public QObject {
    Q_OBJECT

    struct Fixture {
        testing::TestContext t;
        // Takes t.ctx, so t must stay declared above it: members are created in this order and
        // destroyed in reverse.
        lists::PointsOfSaleModel model{t.ctx};
        Fixture()
        {
            // Filling needs open databases, and load() comes last so that the model picks up the
            // three rows.
            t.openDatabases();
            fillPoints(t);
            model.load();
        }
    };

private slots:
    void rowsInStoredOrderWithTheirIds()
    {
        Fixture f;
        QCOMPARE(f.model.rowCount(), 3);
        QCOMPARE(shown(f.model), (QStringList{"Столовая", "(без имени)", "Буфет"}));
        // The placeholder for a NULL name belongs to the display role; the edit role gives an
        // empty text, so an editor would not start with "(без имени)" as if it were the name.
        QCOMPARE(shown(f.model, Qt::EditRole), (QStringList{"Столовая", "", "Буфет"}));
        QCOMPARE(shown(f.model, lists::PointsOfSaleModel::IdRole), (QStringList{"10", "20", "35"}));
        // The position is the row number, here 1, while the ID of the same row is 20.
        QCOMPARE(f.model.point(1).position, 1);
        QVERIFY(f.model.flags(f.model.index(0)) & Qt::ItemIsEditable);
        QVERIFY(f.t.dialogs.boxes.isEmpty());
    }

    // Editing a row's name writes its l1 and nothing else: no other row, no other column.
    void editingTheNameWritesExactlyThatField_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0;
        QTest::newRow("nameless") << 1;
        QTest::newRow("last") << 2;
    }
    void editingTheNameWritesExactlyThatField()
    {
        QFETCH(int, row);
        Fixture f;
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QVERIFY(f.model.setData(f.model.index(row), QStringLiteral("Кафе «Уют»")));
        // Starts from the filled rows and changes one name, so row 1 must become {20, "Кафе
        // «Уют»", "этаж 2"} with the rest as before. That row begins with a NULL name.
        QList<StoredPoint> expected = kFilled;
        expected[row].name = QStringLiteral("Кафе «Уют»");
        QCOMPARE(storedPoints(f.t), expected);
        QCOMPARE(f.model.index(row).data().toString(), QStringLiteral("Кафе «Уют»"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), row);
    }

    void otherRolesAreNotWritten_data()
    {
        QTest::addColumn<int>("role");
        QTest::newRow("display") << int(Qt::DisplayRole);
        QTest::newRow("id") << int(lists::PointsOfSaleModel::IdRole);
    }
    void otherRolesAreNotWritten()
    {
        QFETCH(int, role);
        Fixture f;
        // The row is valid here and the role is the reason for refusal; the next check turns this
        // round, with the default edit role and an invalid index.
        QVERIFY(!f.model.setData(f.model.index(0), 77, role));
        QVERIFY(!f.model.setData(QModelIndex(), QStringLiteral("Кафе")));
        QCOMPARE(storedPoints(f.t), kFilled);
    }

    void removeAndAppend()
    {
        Fixture f;
        f.model.remove(0);
        QCOMPARE(shown(f.model), (QStringList{"(без имени)", "Буфет"}));
        // "Буфет" moved up from row 2, so its position has to drop to 1 as well.
        QCOMPARE(f.model.point(1).position, 1);
        // Two rows are left after the removal, so the new one lands at row 2.
        const int row = f.model.append(QStringLiteral("Кафе"));
        QCOMPARE(row, 2);
        // Rows come back sorted by ID, so last() is the new point provided its ID is greater than
        // 35, the highest one left.
        const QList<StoredPoint> stored = storedPoints(f.t);
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.last().name, QVariant("Кафе"));
        // The new row carries the ID the database gave it, so it can be renamed at once.
        QCOMPARE(f.model.index(row).data(lists::PointsOfSaleModel::IdRole).toInt(), stored.last().id);
        QVERIFY(f.model.setData(f.model.index(row), QStringLiteral("Бар")));
        QCOMPARE(storedPoints(f.t).last().name, QVariant("Бар"));
        // Still three rows: the rename updated the appended row and did not insert another.
        QCOMPARE(storedPoints(f.t).size(), 3);
    }

    // Another window deleted the first row: the model's rows still write their own rows.
    void rowsWrittenAfterTheTableChanged()
    {
        Fixture f;
        f.t.exec(1, QStringLiteral("DELETE FROM %1 WHERE ID = 10").arg(data::quoteName(f.t.ctx.paths.tables.tbReal)));
        // Model row 1 still stands for ID 20, although that is now the first row in the table. A
        // write by position would have hit ID 35.
        QVERIFY(f.model.setData(f.model.index(1), QStringLiteral("Бар")));
        QCOMPARE(storedPoints(f.t), (QList<StoredPoint>{{20, "Бар", "этаж 2"}, {35, "Буфет", QVariant()}}));
        f.model.remove(2);
        QCOMPARE(storedPoints(f.t), (QList<StoredPoint>{{20, "Бар", "этаж 2"}}));
        // Model row 0 still holds ID 10, which is gone from the table. The error is caught by hand
        // because its text is compared too; QFAIL is reached only if setData returns without
        // throwing.
        try {
            f.model.setData(f.model.index(0), QStringLiteral("Кафе"));
            QFAIL("no error");
        } catch (const data::EngineError &e) {
            QCOMPARE(e.description(), QStringLiteral("Точка реализации отсутствует в базе. Откройте список заново."));
        }
        // The failed write must leave the old name in the model.
        QCOMPARE(f.model.index(0).data().toString(), QStringLiteral("Столовая"));
    }

    void missingTableLeavesTheModelEmpty()
    {
        // Fixture is not used because its constructor loads the model, and here the table has to
        // be dropped before load().
        testing::TestContext t;
        t.openDatabases();
        t.exec(1, QStringLiteral("DROP TABLE %1").arg(data::quoteName(t.ctx.paths.tables.tbReal)));
        lists::PointsOfSaleModel model(t.ctx);
        QVERIFY_THROWS_EXCEPTION(data::EngineError, model.load());
        QCOMPARE(model.rowCount(), 0);
    }
};

class MenuVariantsModelTest : public QObject {
    Q_OBJECT

    struct Fixture {
        testing::TestContext t;
        lists::MenuVariantsModel model{t.ctx};
        Fixture()
        {
            // Variants live in the settings, so this fixture opens no databases; the keys must be
            // stored before load().
            store(1, QStringLiteral("Обед"));
            store(2, QStringLiteral("Ужин"));
            store(3, QStringLiteral("Полдник"));
            model.load();
        }
        void store(int number, const QString &name)
        {
            t.settings.setValue(QStringLiteral("Calc"), lists::menuKey(number), name);
        }
        QMap<int, QString> stored()
        {
            QMap<int, QString> out;
            // Looks past the hundred variants that can be saved, so a leftover key beyond them
            // would show up. Absent keys are left out of the map, which makes gaps in the
            // numbering visible.
            for (int i = 1; i <= 110; ++i)
                if (auto v = t.settings.value(QStringLiteral("Calc"), lists::menuKey(i)))
                    out.insert(i, *v);
            return out;
        }
    };

private slots:
    void variantsNumberedInOrder()
    {
        Fixture f;
        QCOMPARE(shown(f.model), (QStringList{"Обед", "Ужин", "Полдник"}));
        QCOMPARE(shown(f.model, lists::MenuVariantsModel::NumberRole), (QStringList{"1", "2", "3"}));
        QCOMPARE(f.model.variants()[2], (lists::MenuVariant{3, QStringLiteral("Полдник")}));
    }

    // Renaming a variant stores exactly its key anew; the others keep their numbers and names.
    void editingTheNameWritesExactlyThatKey_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last") << 2;
    }
    void editingTheNameWritesExactlyThatKey()
    {
        QFETCH(int, row);
        Fixture f;
        // Taken before the rename, as the state in which one key may differ afterwards.
        QMap<int, QString> expected = f.stored();
        QVERIFY(f.model.setData(f.model.index(row), QStringLiteral("Банкет")));
        // Numbers start at 1 and rows at 0: row 1 is the variant with number 2.
        expected[row + 1] = QStringLiteral("Банкет");
        QCOMPARE(f.stored(), expected);
        // QMap::values() goes by ascending key, so this also checks the order of the names in the
        // context.
        QCOMPARE(f.t.ctx.menuVariants, expected.values());
        QCOMPARE(f.model.index(row).data().toString(), QStringLiteral("Банкет"));
        QCOMPARE(f.model.index(row).data(lists::MenuVariantsModel::NumberRole).toInt(), row + 1);
    }

    void removeRenumbers()
    {
        Fixture f;
        f.model.remove(0);
        // The later names move down one key and key 3 disappears; a left-over "Полдник" under 3
        // would fail the comparison.
        QCOMPARE(f.stored(), (QMap<int, QString>{{1, "Ужин"}, {2, "Полдник"}}));
        QCOMPARE(shown(f.model, lists::MenuVariantsModel::NumberRole), (QStringList{"1", "2"}));
        // append returns the row, 2, while the stored number is 3.
        QCOMPARE(f.model.append(QStringLiteral("Завтрак")), 2);
        QCOMPARE(f.stored(), (QMap<int, QString>{{1, "Ужин"}, {2, "Полдник"}, {3, "Завтрак"}}));
        QCOMPARE(f.model.variants().last(), (lists::MenuVariant{3, QStringLiteral("Завтрак")}));
    }

    void unwritableSettingsLeaveTheModel()
    {
        Fixture f;
        // Set after the fixture is built, because its constructor has to write the three names.
        f.t.settings.readOnly = true;
        QVERIFY_THROWS_EXCEPTION(std::exception, f.model.setData(f.model.index(1), QStringLiteral("Банкет")));
        QCOMPARE(shown(f.model), (QStringList{"Обед", "Ужин", "Полдник"}));
        QVERIFY_THROWS_EXCEPTION(std::exception, f.model.remove(1));
        QCOMPARE(f.model.rowCount(), 3);
    }
};

// The classes with Q_OBJECT are defined in this .cpp, so the moc include must stay below them.
NORVENA_TEST(PointsOfSaleModelTest)
NORVENA_SERVER_TEST(PointsOfSaleModelTest)
NORVENA_TEST(MenuVariantsModelTest)
NORVENA_SERVER_TEST(MenuVariantsModelTest)
#include "test_list_models.moc"
