// Editing one cell of a product window grid writes that one field, from the number typed: the row's other
// fields keep their stored values exactly, however the grid shows them. Stored values show with their
// digits, so a small price never reads 0,00.
#include "locale_scope.h"
#include "product_window_fixture.h"
#include "test_runner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using Window = productfx::ProductWindow;

namespace {

// Every column of one stored row, by name; empty when there is no such row.
QVariantMap storedRow(testing::TestContext &t, int connection, const QString &sql, const QVariant &key)
{
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(connection)));
    q.prepare(t.ctx.registry.engineSql(connection, sql));
    q.addBindValue(key);
    QVariantMap row;
    if (!q.exec() || !q.next())
        return row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i).toLower(), q.value(i));
    return row;
}

} // namespace

class EditedFieldTest : public QObject {
    Q_OBJECT
private slots:
    // grid, product, row, column: the cell edited; editor and typed (a line editor) or the entry picked
    // (a list); setup: statements run on the calculation file (1|...) or the product file (2|...) first;
    // table and key: the stored row; changed and values: the only columns that change, and to what.
    void onlyTheEditedFieldChanges_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QVariantList>("values");

        // Лук's delivery: a price of 0,0045 a gram, a markup and a quantity with more digits than shown, a
        // long date.
        const QStringList tinyPrice{"1|UPDATE dt102 SET Price = 0.0045, Nac = 12.345, Kol = 7.123456789012345, "
                                    "Date = '2026-12-02 08:15:42.123456' WHERE ID = 1"};
        QTest::newRow("price list: markup, price 0,0045 kept")
            << "sgrPrice" << 2 << 0 << 3 << "txtEditPrice"
            << "6" << tinyPrice << "prices" << 1 << QStringList{"nac"} << QVariantList{6.0};
        QTest::newRow("price list: price, markup 12,345 kept")
            << "sgrPrice" << 2 << 0 << 2 << "txtEditPrice"
            << "0,5" << tinyPrice << "prices" << 1 << QStringList{"price"} << QVariantList{0.5};
        QTest::newRow("price list: unit, price 0,0045 kept")
            << "sgrPrice" << 2 << 0 << 7 << "cboEDI"
            << "шт" << tinyPrice << "prices" << 1 << QStringList{"edi"} << QVariantList{3};
        // Огурцы' delivery at 12,345.
        QTest::newRow("price list: markup, price 12,345 kept")
            << "sgrPrice" << 3 << 0 << 3 << "txtEditPrice"
            << "7,5" << QStringList() << "prices" << 5 << QStringList{"nac"} << QVariantList{7.5};
        QTest::newRow("price list: unit, price 12,345 kept")
            << "sgrPrice" << 3 << 0 << 7 << "cboEDI"
            << "кг" << QStringList() << "prices" << 5 << QStringList{"edi"} << QVariantList{1};

        // Лук's rules: Столовая with a markup of 12,345 and a long date, Кафе without a markup. A rule's
        // date is the day it was last changed.
        const QStringList rules{"1|UPDATE dt102 SET Nac = 12.345, Date = '2026-11-01 10:20:30.456789' WHERE ID = 2"};
        QTest::newRow("markup rules: markup")
            << "sgrNac" << 2 << 0 << 1 << "txtEdit"
            << "6" << rules << "prices" << 2 << QStringList{"nac", "date"} << QVariantList{6.0, "2026-12-22"};
        QTest::newRow("markup rules: sale price")
            << "sgrNac" << 2 << 0 << 2 << "txtEdit"
            << "120" << rules << "prices" << 2 << QStringList{"nac", "date"} << QVariantList{20.0, "2026-12-22"};
        QTest::newRow("markup rules: point of sale, markup 12,345 kept")
            << "sgrNac" << 2 << 0 << 0 << "cboEdit"
            << "Буфет" << rules << "prices" << 2 << QStringList{"id_real", "date"} << QVariantList{3, "2026-12-22"};

        // Огурцы' variants at 72,345 and 94,4444444444; Лук's standard processing at 84,125; Картофель's
        // months with one of 66,666666.
        const QStringList variants{"2|UPDATE dt010 SET Потери1 = 72.345, Потери2 = 94.4444444444, Out = 95.125 "
                                   "WHERE Код = 3"};
        QTest::newRow("processing: variant name")
            << "sgrMeh" << 3 << 0 << 0 << "txtEdit2"
            << "обрезка" << variants << "products" << 3 << QStringList{"список1"} << QVariantList{"обрезка"};
        QTest::newRow("processing: variant retention")
            << "sgrMeh" << 3 << 1 << 1 << "txtEdit2"
            << "90" << variants << "products" << 3 << QStringList{"потери2"} << QVariantList{90.0};
        QTest::newRow("processing: standard retention")
            << "sgrMeh" << 2 << 0 << 1 << "txtEdit2"
            << "80" << QStringList{"2|UPDATE dt010 SET Out = 84.125 WHERE Код = 2"} << "products" << 2
            << QStringList{"out"} << QVariantList{80.0};
        QTest::newRow("processing: month retention")
            << "sgrMeh" << 1 << 4 << 1 << "txtEdit2"
            << "58,5" << QStringList{"2|UPDATE dt010 SET Потери6 = 66.666666, Out = 75.125 WHERE Код = 1"} << "products"
            << 1 << QStringList{"потери5"} << QVariantList{58.5};
    }
    void onlyTheEditedFieldChanges()
    {
        QFETCH(QString, grid);
        QFETCH(int, product);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QStringList, setup);
        QFETCH(QString, table);
        QFETCH(int, key);
        QFETCH(QStringList, changed);
        QFETCH(QVariantList, values);
        Window f;
        for (const QString &statement : setup)
            f.t.exec(statement.section(u'|', 0, 0).toInt(), statement.section(u'|', 1));
        // Paged away and back: the grids show the rows as now stored.
        f.go(product == 4 ? 3 : 4);
        f.go(product);
        const bool prices = table == QLatin1String("prices");
        const int connection = prices ? 1 : 2;
        const QString sql = prices ? QStringLiteral("SELECT * FROM dt102 WHERE ID = ?")
                                   : QStringLiteral("SELECT * FROM dt010 WHERE Код = ?");
        const QVariantMap before = storedRow(f.t, connection, sql, key);
        QVERIFY(!before.isEmpty());

        auto *view = f.grid(grid.toLatin1().constData());
        if (auto *line = f.w->findChild<QLineEdit *>(editor)) {
            f.enter(view, row, column, line, typed);
        } else {
            productfx::startEdit(view, row, column);
            auto *list = f.c<QComboBox>(editor.toLatin1().constData());
            QVERIFY(list->isVisible());
            list->setCurrentIndex(list->findText(typed));
            QVERIFY(list->currentIndex() >= 0);
            QTest::keyClick(list, Qt::Key_Return);
        }
        QVERIFY2(f.t.dialogs.boxes.isEmpty(), qPrintable(f.t.dialogs.texts().join(u'|')));

        const QVariantMap after = storedRow(f.t, connection, sql, key);
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const qsizetype at = changed.indexOf(it.key());
            if (at < 0) {
                QVERIFY2(after.value(it.key()) == it.value(),
                         qPrintable(it.key() + ": " + it.value().toString() + " became " +
                                    after.value(it.key()).toString()));
            } else if (values.at(at).typeId() == QMetaType::Double) {
                QCOMPARE(after.value(it.key()).toDouble(), values.at(at).toDouble());
            } else {
                QCOMPARE(after.value(it.key()).toString(), values.at(at).toString());
            }
        }
    }

    // Enter on an entry left as it was stores nothing: not the figure the cell shows, not even the same
    // value again (a rule's date stays).
    void anEntryLeftAsItWasStoresNothing_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("output"); // the retention shown as the output of 100 g
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("key");
        QTest::newRow("price 0,0045") << "sgrPrice" << 2 << 0 << 2 << "txtEditPrice"
                                      << "1|UPDATE dt102 SET Price = 0.0045 WHERE ID = 1" << false << "prices" << 1;
        QTest::newRow("rule's markup") << "sgrNac" << 2 << 0 << 1 << "txtEdit"
                                       << "1|UPDATE dt102 SET Nac = 12.345 WHERE ID = 2" << false << "prices" << 2;
        QTest::newRow("retention as an output")
            << "sgrMeh" << 3 << 0 << 1 << "txtEdit2"
            << "2|UPDATE dt010 SET Потери1 = 72.5 WHERE Код = 3" << true << "products" << 3;
    }
    void anEntryLeftAsItWasStoresNothing()
    {
        QFETCH(QString, grid);
        QFETCH(int, product);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, editor);
        QFETCH(QString, setup);
        QFETCH(bool, output);
        QFETCH(QString, table);
        QFETCH(int, key);
        Window f;
        f.t.exec(setup.section(u'|', 0, 0).toInt(), setup.section(u'|', 1));
        if (output)
            f.t.ctx.settings.save("Calc", "boolProcUseInBase", "False");
        f.go(product == 4 ? 3 : 4);
        f.go(product);
        const bool prices = table == QLatin1String("prices");
        const QString sql = prices ? QStringLiteral("SELECT * FROM dt102 WHERE ID = ?")
                                   : QStringLiteral("SELECT * FROM dt010 WHERE Код = ?");
        const QVariantMap before = storedRow(f.t, prices ? 1 : 2, sql, key);
        auto *view = f.grid(grid.toLatin1().constData());
        productfx::startEdit(view, row, column);
        auto *line = f.c<QLineEdit>(editor.toLatin1().constData());
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), productfx::cell(view, row, column));
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(!line->isVisible());
        QVERIFY(f.t.dialogs.boxes.isEmpty());
        QCOMPARE(storedRow(f.t, prices ? 1 : 2, sql, key), before);
    }

    // A stored price or markup shows with its own digits (two at least), so a price of 0,0045 a gram
    // never reads 0,00; ordinary prices look as they always did.
    void storedDigitsShown_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("markup");
        QTest::addColumn<QString>("priceShown");
        QTest::addColumn<QString>("markupShown");
        QTest::addColumn<QString>("saleShown"); // Столовая's price: 10 % over the delivery's
        QTest::newRow("tiny") << QByteArray("ru_RU.UTF-8") << 0.0045 << 12.345 << "0,0045"
                              << "12,345"
                              << "0,00556108";
        QTest::newRow("ordinary") << QByteArray("ru_RU.UTF-8") << 34.5 << 10.0 << "34,50"
                                  << "10,00"
                                  << "41,745";
        QTest::newRow("whole") << QByteArray("ru_RU.UTF-8") << 100.0 << 0.0 << "100,00"
                               << "0,00"
                               << "110,00";
        QTest::newRow("English") << QByteArray("en_US.UTF-8") << 0.0045 << 7.5 << "0.0045"
                                 << "7.50"
                                 << "0.00532125";
    }
    void storedDigitsShown()
    {
        QFETCH(QByteArray, locale);
        QFETCH(double, price);
        QFETCH(double, markup);
        QFETCH(QString, priceShown);
        QFETCH(QString, markupShown);
        QFETCH(QString, saleShown);
        NORVENA_IN_LOCALE(locale.constData());
        Window f;
        f.t.exec(1, "UPDATE dt102 SET Price = ?, Nac = ? WHERE ID = 1", {price, markup});
        f.go(2);
        auto *view = f.grid("sgrPrice");
        QCOMPARE(productfx::cell(view, 0, 2), priceShown);
        QCOMPARE(productfx::cell(view, 0, 3), markupShown);
        QCOMPARE(productfx::cell(f.grid("sgrNac"), 0, 2), saleShown);
    }
};

NORVENA_TEST(EditedFieldTest)
NORVENA_SERVER_TEST(EditedFieldTest)
#include "test_edited_field.moc"
