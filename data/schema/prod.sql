-- Product file (connection 2): the products table.
CREATE TABLE IF NOT EXISTS {tbProd} (
    Код INTEGER,
    Имя TEXT,
    Имя2 TEXT,
    l72 SMALLINT,
    Out DOUBLE,
    Список1 TEXT,
    Список2 TEXT,
    Список3 TEXT,
    Список4 TEXT,
    Список5 TEXT,
    Список6 TEXT,
    Список7 TEXT,
    Список8 TEXT,
    Список9 TEXT,
    Список10 TEXT,
    Список11 TEXT,
    Список12 TEXT,
    Потери1 DOUBLE,
    Потери2 DOUBLE,
    Потери3 DOUBLE,
    Потери4 DOUBLE,
    Потери5 DOUBLE,
    Потери6 DOUBLE,
    Потери7 DOUBLE,
    Потери8 DOUBLE,
    Потери9 DOUBLE,
    Потери10 DOUBLE,
    Потери11 DOUBLE,
    Потери12 DOUBLE
);
CREATE INDEX IF NOT EXISTS {tbProd_Код} ON {tbProd} (Код);
-- Nutrition of a product per 100 g of its edible part: protein, fat and carbohydrates in grams; energy in
-- kcal, NULL when it is the one computed from the three.
CREATE TABLE IF NOT EXISTS Nutrition (
    Код INTEGER PRIMARY KEY,
    Белки DOUBLE,
    Жиры DOUBLE,
    Углеводы DOUBLE,
    Ккал DOUBLE
);
