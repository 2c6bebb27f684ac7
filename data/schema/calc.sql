-- Calculation file (connection 1): suppliers, prices and markup rules, points of sale,
-- invoices, units, stored menus. Names in braces are the table names from the settings.
CREATE TABLE IF NOT EXISTS {Table_Client} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    l1 TEXT,
    l2 TEXT
);
CREATE TABLE IF NOT EXISTS {tbProdCalc} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    KodProd INTEGER,
    ID_Sel INTEGER,
    ID_Real INTEGER,
    Price DOUBLE,
    Kol DOUBLE,
    Nac DOUBLE,
    Date DATE,
    EdI INTEGER
);
CREATE INDEX IF NOT EXISTS {tbProdCalc_KodProd} ON {tbProdCalc} (KodProd);
CREATE TABLE IF NOT EXISTS {tbReal} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    l1 TEXT
);
CREATE TABLE IF NOT EXISTS {tbNakl} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Nom TEXT,
    Date DATE,
    ID_Sel INTEGER
);
CREATE TABLE IF NOT EXISTS {tbEDI} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Pref TEXT,
    Koef DOUBLE
);
CREATE TABLE IF NOT EXISTS {tbMenu} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Real INTEGER,
    Date TEXT,
    NameMenu TEXT,
    BaseName TEXT,
    NameBl TEXT,
    Code_Dish TEXT,
    Out DOUBLE,
    Kol DOUBLE,
    KodProd INTEGER,
    Price DOUBLE,
    Brutto DOUBLE,
    Netto DOUBLE,
    SN TEXT,
    FN TEXT
);
-- Stored menus are read by date, point of sale and variant; the dates list walks this index.
CREATE INDEX IF NOT EXISTS {tbMenu_Date} ON {tbMenu} (Date, ID_Real, NameMenu);
