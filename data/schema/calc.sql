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
-- The notes list reads a page at a time, newest first, in the order of this index.
CREATE INDEX IF NOT EXISTS {tbNakl_Date} ON {tbNakl} (Date, Nom);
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
-- Delivery notes are rows of {tbNakl} (Nom, Date, ID_Sel). Their lines: product, quantity in the line's
-- unit, price per unit, sum, VAT rate. PostNo is set while the note is posted (the order of posting);
-- ID_Price is the price row the line made its own, Prev the price rows it replaced (kept for cancelling).
CREATE TABLE IF NOT EXISTS {tbNaklLines} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_Nakl INTEGER,
    NPP INTEGER,
    KodProd INTEGER,
    Kol DOUBLE,
    EdI INTEGER,
    Price DOUBLE,
    Summa DOUBLE,
    NDS DOUBLE,
    PostNo INTEGER,
    ID_Price INTEGER,
    Prev TEXT
);
CREATE INDEX IF NOT EXISTS {tbNaklLines_ID_Nakl} ON {tbNaklLines} (ID_Nakl);
CREATE INDEX IF NOT EXISTS {tbNaklLines_KodProd} ON {tbNaklLines} (KodProd, PostNo);
-- Stock movements: Kol in the product's base unit (receipts above 0, issues below), Summa the purchase
-- value; Kind 1 a receipt of a note, 2 an issue, 3 a count difference; ID_Nakl and ID_Line the document.
CREATE TABLE IF NOT EXISTS {tbStock} (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    KodProd INTEGER,
    Date DATE,
    Kol DOUBLE,
    Summa DOUBLE,
    Kind INTEGER,
    ID_Nakl INTEGER,
    ID_Line INTEGER
);
CREATE INDEX IF NOT EXISTS {tbStock_KodProd} ON {tbStock} (KodProd, Date);
CREATE INDEX IF NOT EXISTS {tbStock_ID_Nakl} ON {tbStock} (ID_Nakl);
