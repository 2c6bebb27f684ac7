-- Dish-base catalogue file (connection 3): the catalogue; each dish base is a table of its own
-- with text columns l1 .. l21 (see bl_dish_base.sql).
CREATE TABLE IF NOT EXISTS {Table_Bl_Bases} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BD_Name TEXT,
    BD_Table TEXT
);
-- The dish bases the kitchen writes itself, by their tables; every other base is a read-only collection.
CREATE TABLE IF NOT EXISTS Own_Bases (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BD_Table TEXT
);
-- The texts of a dish's technological card, for a dish of any base: by the base's table and the dish's name;
-- with the dish's own losses of protein, fat and carbohydrates on cooking in percent (NULL: the settings').
CREATE TABLE IF NOT EXISTS Dish_Texts (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BaseTable TEXT,
    DishName TEXT,
    Technology TEXT,
    Serving TEXT,
    Storage TEXT,
    Quality TEXT,
    LossProtein DOUBLE,
    LossFat DOUBLE,
    LossCarbohydrates DOUBLE
);
CREATE INDEX IF NOT EXISTS "ix_Dish_Texts_dish" ON "Dish_Texts" (BaseTable, DishName);
