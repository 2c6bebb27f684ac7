-- One dish base: dish rows (l15 contains "bld") and product rows (l15 begins with "pro").
CREATE TABLE IF NOT EXISTS {dish_base} (
    l1 TEXT,
    l2 TEXT,
    l3 TEXT,
    l4 TEXT,
    l5 TEXT,
    l6 TEXT,
    l7 TEXT,
    l8 TEXT,
    l9 TEXT,
    l10 TEXT,
    l11 TEXT,
    l12 TEXT,
    l13 TEXT,
    l14 TEXT,
    l15 TEXT,
    l16 TEXT,
    l17 TEXT,
    l18 TEXT,
    l19 TEXT,
    l20 TEXT,
    l21 TEXT
);
-- A dish's header and product rows are read by its name; the dish list by the rows that are dishes.
CREATE INDEX IF NOT EXISTS {dish_base_l1} ON {dish_base} (l1);
CREATE INDEX IF NOT EXISTS {dish_base_dishes} ON {dish_base} (l1) WHERE l15 LIKE '%bld%';
