-- Dish-base catalogue file (connection 3): the catalogue; each dish base is a table of its own
-- with text columns l1 .. l21 (see bl_dish_base.sql).
CREATE TABLE IF NOT EXISTS {Table_Bl_Bases} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BD_Name TEXT,
    BD_Table TEXT
);
