#pragma once
// Generated data of a real kitchen's size, made once and kept under the build folder (bench-data/), so that
// the benchmarks measure the program on it rather than on the time it takes to write it:
// - products: 100 000 (db011.MDB), and a second product file of 1 000 (db011_small.MDB);
// - prices: 1 000 000 rows, one price row and nine markup rules a product; 300 points of sale;
// - two dish bases of 9 999 dishes, 210 000 rows each (one dish header and 20 product rows);
// - stored menus: 1 000 000 rows, 250 menus of 200 dishes of 20 lines (db101.mdb); the same 250 menus of
//   4 rows each, 1 000 rows (db101_small.mdb); and none (db101_empty.mdb). The three calculation files hold
//   the same prices and points of sale.
// Every file is made by the program's own schema, so it has the indexes the program creates.
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <stdexcept>

namespace kitchen {

constexpr int kProducts = 100000;
constexpr int kSmallProducts = 1000;
constexpr int kRulesPerProduct = 9;
constexpr int kPointsOfSale = 300;
constexpr int kDishes = 9999;
constexpr int kLinesPerDish = 20;
constexpr int kMenus = 250;
constexpr int kDishesPerMenu = 200;
constexpr int kMonth = 3;

inline const QString kFolderName = QStringLiteral("kitchen-3");
inline const QString kBase1 = QStringLiteral("Сборник рецептур 1");
inline const QString kBase2 = QStringLiteral("Сборник рецептур 2");
inline const QString kMenuName = QStringLiteral("Основное меню");

// The date text of stored menu m (0-based): one date per menu, 28 days of 9 months.
inline QString menuDate(int m)
{
    return QStringLiteral("%1.%2.2024")
        .arg(m % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(m / 28 + 1, 2, 10, QLatin1Char('0'));
}
// The point of sale of stored menu m.
inline int menuPoint(int m)
{
    return m % 3 + 1;
}

namespace detail {

inline void run(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("kitchen-generator");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
        q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        q.exec(QStringLiteral("PRAGMA cache_size = -262144"));
        db.transaction();
        for (const QString &s : statements)
            if (!q.exec(s))
                throw std::runtime_error((q.lastError().text() + QStringLiteral("\n") + s).toStdString());
        db.commit();
        q.finish();
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

inline QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < %1) ")
        .arg(count - 1);
}

inline QString products(int count)
{
    return QStringLiteral("INSERT INTO dt010 (Код, Имя, Имя2, l72, Out, Потери%1) ").arg(kMonth) + numbers(count) +
           QStringLiteral("SELECT n + 1, 'Продукт ' || (n + 1), 'Продукт номер ' || (n + 1), "
                          "CASE WHEN n % 10 = 9 THEN 1 ELSE 0 END, 100, 80 FROM c");
}

// The menu rows: linesPerMenu rows of each of the 250 menus (menu = row / linesPerMenu; dish and line of it).
inline QString menus(int linesPerMenu)
{
    const QString per = QString::number(linesPerMenu);
    const QString lines = QString::number(linesPerMenu >= kLinesPerDish ? kLinesPerDish : 1);
    const QString products = QString::number(kProducts);
    const QString menu = QStringLiteral("(n / ") + per + QLatin1Char(')');
    const QString dish = QStringLiteral("((n % ") + per + QStringLiteral(") / ") + lines + QStringLiteral(" + 1)");
    const QString kod = QStringLiteral("((n * 37) % ") + products + QStringLiteral(" + 1)");
    return QStringLiteral("INSERT INTO Menu (ID_Real, Date, NameMenu, BaseName, NameBl, Code_Dish, Out, Kol, KodProd, "
                          "Price, Brutto, Netto, SN, FN) ") +
           numbers(kMenus * linesPerMenu) + QStringLiteral("SELECT ") + menu +
           QStringLiteral(" % 3 + 1, printf('%02d.%02d.2024', ") + menu + QStringLiteral(" % 28 + 1, ") + menu +
           QStringLiteral(" / 28 + 1), '") + kMenuName + QStringLiteral("', '") + kBase1 +
           QStringLiteral("', 'Блюдо ' || ") + dish + QStringLiteral(", ") + dish + QStringLiteral(", 200, 0, ") + kod +
           QStringLiteral(", 0.5 + (n % 97) / 10.0, 12.5, 10, 'П', 'Продукт номер ' || ") + kod +
           QStringLiteral(" FROM c");
}

inline QStringList calcRows(int linesPerMenu)
{
    QStringList s;
    s << QStringLiteral("INSERT INTO dt101 (l1) VALUES ('Поставщик')");
    s << QStringLiteral("INSERT INTO dt103 (l1) ") + numbers(kPointsOfSale) +
             QStringLiteral("SELECT 'Точка ' || (n + 1) FROM c");
    // Per product: one price row (ID_Sel > 0, no point of sale) and nine markup rules for nine points of sale.
    s << QStringLiteral("INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Price, Nac) ") +
             numbers(kProducts * (kRulesPerProduct + 1)) +
             QStringLiteral("SELECT n / 10 + 1, CASE WHEN n % 10 = 0 THEN 1 ELSE 0 END, "
                            "CASE WHEN n % 10 = 0 THEN NULL ELSE ((n / 10) * 7 + (n % 10) * 31) % %1 + 1 END, "
                            "CASE WHEN n % 10 = 0 THEN 0.1 + (n % 97) / 10.0 END, "
                            "CASE WHEN n % 10 = 0 THEN 5 ELSE 10 + n % 10 END FROM c")
                 .arg(kPointsOfSale);
    if (linesPerMenu > 0)
        s << menus(linesPerMenu);
    return s;
}

inline QString dishBase(const QString &table)
{
    const int rowsPerDish = kLinesPerDish + 1;
    return QStringLiteral("INSERT INTO %1 (l1, l2, l3, l13, l14, l15, l17, l18, l20, l21) ").arg(table) +
           numbers(kDishes * rowsPerDish) +
           QStringLiteral("SELECT 'Блюдо ' || (n / %1 + 1), CASE WHEN n % %1 = 0 THEN '200' END, "
                          "CASE WHEN n % %1 = 0 THEN n / %1 + 1 END, CASE WHEN n % %1 = 0 THEN '0' ELSE n % %1 END, "
                          "CASE WHEN n % %1 = 0 THEN NULL ELSE ((n / %1) * 37 + (n % %1) * 101) % %2 + 1 END, "
                          "CASE WHEN n % %1 = 0 THEN 'bld' ELSE 'pro' END, '12,5', '10', 'П', "
                          "'Продукт номер ' || (((n / %1) * 37 + (n % %1) * 101) % %2 + 1) FROM c")
               .arg(rowsPerDish)
               .arg(kProducts);
}

} // namespace detail

// The data folder (NV_Bases with DB and Шаблоны) below cacheRoot, made when it is not there yet.
inline QString dataFolder(const QString &cacheRoot)
{
    const QString folder = cacheRoot + QLatin1Char('/') + kFolderName;
    const QString ready = folder + QStringLiteral("/ready");
    if (QFile::exists(ready))
        return folder;
    QDir(folder).removeRecursively();
    const QString tmp = folder + QStringLiteral(".part");
    QDir(tmp).removeRecursively();
    data::FileNames files;
    data::TableNames names;
    data::createDataFolder(tmp, QStringLiteral("DB"), QStringLiteral("Шаблоны"), files, names);
    const QString db = tmp + QStringLiteral("/DB/");
    detail::run(db + files.prod, {detail::products(kProducts)});
    data::createDatabaseFile(db + QStringLiteral("db011_small.MDB"), data::DataFile::Prod, names);
    detail::run(db + QStringLiteral("db011_small.MDB"), {detail::products(kSmallProducts)});
    detail::run(db + files.calc, detail::calcRows(0));
    QFile::copy(db + files.calc, db + QStringLiteral("db101_empty.mdb"));
    QFile::copy(db + files.calc, db + QStringLiteral("db101_small.mdb"));
    detail::run(db + QStringLiteral("db101_small.mdb"), {detail::menus(4)});
    detail::run(db + files.calc, {detail::menus(kDishesPerMenu * kLinesPerDish)});
    QStringList bl;
    bl << QStringLiteral("INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('%1', 'bl_1'), ('%2', 'bl_2')")
              .arg(kBase1, kBase2);
    for (const QString &t : {QStringLiteral("bl_1"), QStringLiteral("bl_2")})
        bl << data::splitSqlScript(data::dishBaseSql(t)) << detail::dishBase(t);
    detail::run(db + files.bl, bl);
    QFile f(tmp + QStringLiteral("/ready"));
    f.open(QIODevice::WriteOnly);
    f.close();
    QDir().rename(tmp, folder);
    return folder;
}

} // namespace kitchen
