#pragma once
// A kitchen for the recipes tests: a collection base laid out as the design's collections are (made with
// plain SQL), products with prices, and readers of what the dish-base file holds.
#include "data/connection_registry.h"
#include "fixtures.h"
#include "recipes/dish_recipe.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace recipesfx {

inline const QString kCollection = QStringLiteral("Сборник рецептур");
inline const QString kCollectionTable = QStringLiteral("bl_collection");
inline const QString kCutlet = QStringLiteral("Котлета");

class Kitchen : public testing::TestContext {
public:
    Kitchen()
    {
        openDatabases();
        ctx.menuVariants = {QStringLiteral("Основное"), QStringLiteral("Диетическое")};
        ctx.menu.reset(ctx.menuVariants);
        ctx.today = [] { return QDate(2026, 3, 10); };
    }

    // The built costing and requirement templates in the templates folder; workbooks go to an output
    // folder of the test's own.
    void installTemplates()
    {
        QDir().mkpath(ctx.paths.templatesFolder());
        for (const char *name : {"calc.xltx", "treb.xltx"}) {
            const QString from = QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/") + QString::fromLatin1(name);
            if (!QFile::copy(from, ctx.paths.templatesFolder() + QLatin1Char('/') + QString::fromLatin1(name)))
                qFatal("the built template %s is missing", qPrintable(from));
        }
        settings.setValue(QStringLiteral("Documents"), QStringLiteral("Dir_Output"),
                          dir.path() + QStringLiteral("/out"));
    }

    // A product with its one price row (supplier 1), per gram.
    void product(int code, const QString &shortName, const QString &fullName, double price = 0)
    {
        exec(2,
             QStringLiteral("INSERT INTO %1 (Код, Имя, Имя2, l72, Out) VALUES (?, ?, ?, 0, 100)")
                 .arg(data::quoteName(ctx.paths.tables.tbProd)),
             {code, shortName, fullName.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(fullName)});
        if (price > 0)
            exec(1,
                 QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price) VALUES (?, 1, ?)")
                     .arg(data::quoteName(ctx.paths.tables.tbProdCalc)),
                 {code, price});
    }

    // A collection dish's header row and its product rows, as the design's collections hold them.
    void collectionDish(const QString &table, const QString &name, const QString &out, const QVariant &code)
    {
        exec(3,
             QStringLiteral("INSERT INTO %1 (l1, l2, l3, l13, l15) VALUES (?, ?, ?, '0', 'bld')")
                 .arg(data::quoteName(table)),
             {name, out, code});
    }
    void collectionLine(const QString &table, const QString &dish, int number, const QString &code,
                        const QString &gross, const QString &net, const QString &shortName, const QString &fullName)
    {
        exec(3,
             QStringLiteral("INSERT INTO %1 (l1, l13, l14, l15, l17, l18, l20, l21) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(data::quoteName(table)),
             {dish, QString::number(number), code, QStringLiteral("pro%1").arg(number), gross, net, shortName,
              fullName});
    }

    // The kitchen: beef, bread, onion with prices; a collection with the cutlet 150/50.
    void standard()
    {
        product(1, QStringLiteral("Говяд."), QStringLiteral("Говядина"), 0.5);
        product(2, QStringLiteral("Хлеб"), QStringLiteral("Хлеб пшеничный"), 0.1);
        product(3, QStringLiteral("Лук"), QStringLiteral("Лук репчатый"), 0.05);
        product(4, QStringLiteral("Соль"), QString(), 0.02);
        addDishBase(kCollection, kCollectionTable);
        collectionDish(kCollectionTable, kCutlet, QStringLiteral("150/50"), QStringLiteral("401"));
        collectionLine(kCollectionTable, kCutlet, 1, QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("80"),
                       QStringLiteral("Говяд."), QStringLiteral("Говядина"));
        collectionLine(kCollectionTable, kCutlet, 2, QStringLiteral("2"), QStringLiteral("20,5"), QStringLiteral("20"),
                       QStringLiteral("Хлеб"), QStringLiteral("Хлеб пшеничный"));
        collectionLine(kCollectionTable, kCutlet, 3, QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("10"),
                       QStringLiteral("Лук"), QStringLiteral("Лук репчатый"));
    }

    // Rows of a query on a connection, each row its values joined by "|" (null as "-").
    QStringList rows(int connection, const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        data::ConnectionRegistry &reg = ctx.registry;
        reg.select(QString::number(connection));
        reg.requireQuery(sql, params);
        const QStringList names = reg.fieldNames();
        reg.forEachRecord([&] {
            QStringList values;
            for (const QString &n : names) {
                const QVariant v = reg.field(n);
                values << (v.isNull() ? QStringLiteral("-") : v.toString());
            }
            out << values.join(QLatin1Char('|'));
        });
        return out;
    }

    // Every row of a dish-base table in stored order, the columns the design reads.
    QStringList dishBaseRows(const QString &table)
    {
        return rows(3, QStringLiteral("SELECT l1, l2, l3, l13, l14, l15, l17, l18, l20, l21 FROM ") +
                           data::quoteName(table) + QStringLiteral(" ORDER BY rowid"));
    }
    QStringList catalogue()
    {
        return rows(3, QStringLiteral("SELECT BD_Name, BD_Table FROM ") +
                           data::quoteName(ctx.paths.tables.tableBlBases) + QStringLiteral(" ORDER BY ID"));
    }
    bool hasTable(const QString &table)
    {
        ctx.registry.select(QStringLiteral("3"));
        return ctx.registry.tableExists(table);
    }
};

// A draft as the editor would hold it.
inline recipes::LineDraft line(qint32 code, const QString &gross, const QString &net)
{
    recipes::LineDraft l;
    l.productCode = code;
    l.gross = gross;
    l.net = net;
    return l;
}

inline recipes::DishDraft cutletDraft(const QString &name = kCutlet)
{
    recipes::DishDraft d;
    d.name = name;
    d.code = QStringLiteral("401");
    d.output = QStringLiteral("150/50");
    d.lines = {line(1, QStringLiteral("100"), QStringLiteral("80")),
               line(2, QStringLiteral("20,5"), QStringLiteral("20")),
               line(3, QStringLiteral("12.5"), QStringLiteral("10"))};
    return d;
}

} // namespace recipesfx
