#pragma once
// Every settings key the program reads or writes, declared once: section, key, type and default, in
// the manner of a kcfg file. Code names a key only through this table (`settings::Calc_NameBase`) and
// reads it through the typed accessors of startup::SettingsStore (or settingText() below, for code
// under the start-up layer); no section or key is spelt anywhere else.
//
// Sections and keys keep the design's spelling, typos included, since they are what users and old
// settings files hold. Three kinds of entry are not a single fixed place:
//   - a window's section is named after its caption (`section` is empty, the caller names it);
//   - a numbered key ("Menu1", "Menu2", ...; "col1", "pcl2", ...) is its stem plus a number;
//   - a default that depends on the running program (`Dir_book`) is given by the caller (`fallback`
//     is empty and `computedDefault` is set).
#include <QString>

namespace platform {
class SettingsBackend;
}

namespace platform::settings {

enum class Type { Text, Int, Number, Flag };

struct Key {
    const char *section; // UTF-8; "" for a window's own section
    const char *key;     // UTF-8; for a numbered key, its stem
    Type type;
    const char *fallback;         // the text read when the key is absent
    bool computedDefault = false; // the default is the caller's (fallback is then empty)
};

// A key resolved to its place: section, key and default as texts.
struct Place {
    QString section, key, fallback;
    Type type = Type::Text;
};

// The declared section and key.
Place at(const Key &k);
// A key of a window's section (one whose section is empty in the table).
Place inSection(const Key &k, const QString &section);
// A numbered key: the stem followed by the number ("Menu" 3 -> "Menu3"), in the declared section or the
// given one.
Place numbered(const Key &k, int number, const QString &section = QString());
// The grid column order keys of a window: <grid>Col<i>Order.
Place gridColumnOrder(const QString &section, const QString &gridName, int column);
// The declared default as text, and as a whole number (for the initial values of plain structs).
QString defaultText(const Key &k);
int defaultInt(const Key &k);

// The stored text, or the declared default when the key is absent or its text is empty (the import's
// rule: an empty text there means "not set"). For code below the start-up layer.
QString settingText(const SettingsBackend &backend, const Key &k);

// Section Data (index 0)
inline constexpr Key Data_Dir_book{"Data", "Dir_book", Type::Text, "", true};
inline constexpr Key Data_Dir_of_Base{"Data", "Dir_of_Base", Type::Text, "DB"};
inline constexpr Key Data_Server{"Data", "Server", Type::Text, ""};

// Section Documents (index 1)
inline constexpr Key Documents_Shablon_Folder{"Documents", "Shablon_Folder", Type::Text, "Шаблоны"};
inline constexpr Key Documents_Dir_Output{"Documents", "Dir_Output", Type::Text, ""};

// Sections Documents\TTK and Documents\TK (indexes 11 and 13): where the technological cards put their
// figures, and their texts. Both cards share the key names; a section holds its own card's map.
inline constexpr Key TTK_sOrg{"Documents\\TTK", "sOrg", Type::Text, "D2"};
inline constexpr Key TTK_sDirector{"Documents\\TTK", "sDirector", Type::Text, "D3"};
inline constexpr Key TTK_sDate{"Documents\\TTK", "sDate", Type::Text, "D4"};
inline constexpr Key TTK_sTitleCard{"Documents\\TTK", "sTitleCard", Type::Text, "A6"};
inline constexpr Key TTK_sNameCard{"Documents\\TTK", "sNameCard", Type::Text, "A7"};
inline constexpr Key TTK_lFSTr{"Documents\\TTK", "lFSTr", Type::Int, "9"}; // the first row of the sections
inline constexpr Key TTK_lName{"Documents\\TTK", "lName", Type::Text, "A"};
inline constexpr Key TTK_lBrutto{"Documents\\TTK", "lBrutto", Type::Text, "B"}; // and the three columns after it
inline constexpr Key TTK_Portions{"Documents\\TTK", "Portions", Type::Int, "10"};
inline constexpr Key TTK_sTitle{"Documents\\TTK", "sTitle", Type::Text, "ТЕХНИКО-ТЕХНОЛОГИЧЕСКАЯ КАРТА № "};
inline constexpr Key TTK_Director{"Documents\\TTK", "Director", Type::Text, "Руководитель ____________________"};
inline constexpr Key TTK_RawQuality{
    "Documents\\TTK", "RawQuality", Type::Text,
    "Продовольственное сырьё, пищевые продукты и полуфабрикаты, используемые для приготовления блюда, должны "
    "соответствовать требованиям нормативных документов и иметь документы, подтверждающие их безопасность и качество."};
inline constexpr Key TTK_PhysChem{"Documents\\TTK", "PhysChem", Type::Text, ""};
inline constexpr Key TTK_Micro{"Documents\\TTK", "Micro", Type::Text,
                               "Микробиологические показатели блюда должны соответствовать требованиям технического "
                               "регламента «О безопасности пищевой продукции»."};
inline constexpr Key TTK_Signature{"Documents\\TTK", "Signature", Type::Text, "Зав. производством ____________________"};

inline constexpr Key TK_sOrg{"Documents\\TK", "sOrg", Type::Text, "D2"};
inline constexpr Key TK_sDirector{"Documents\\TK", "sDirector", Type::Text, "D3"};
inline constexpr Key TK_sDate{"Documents\\TK", "sDate", Type::Text, "D4"};
inline constexpr Key TK_sTitleCard{"Documents\\TK", "sTitleCard", Type::Text, "A6"};
inline constexpr Key TK_sNameCard{"Documents\\TK", "sNameCard", Type::Text, "A7"};
inline constexpr Key TK_lFSTr{"Documents\\TK", "lFSTr", Type::Int, "9"};
inline constexpr Key TK_lName{"Documents\\TK", "lName", Type::Text, "A"};
inline constexpr Key TK_lBrutto{"Documents\\TK", "lBrutto", Type::Text, "B"};
inline constexpr Key TK_Portions{"Documents\\TK", "Portions", Type::Int, "10"};
inline constexpr Key TK_sTitle{"Documents\\TK", "sTitle", Type::Text, "ТЕХНОЛОГИЧЕСКАЯ КАРТА № "};
inline constexpr Key TK_Director{"Documents\\TK", "Director", Type::Text, "Руководитель ____________________"};
inline constexpr Key TK_Signature{"Documents\\TK", "Signature", Type::Text, "Зав. производством ____________________"};

// Section Documents\TTKk (index 12): losses of nutrients on cooking, in percent, for both cards.
inline constexpr Key TTKk_LossProtein{"Documents\\TTKk", "LossProtein", Type::Number, "6"};
inline constexpr Key TTKk_LossFat{"Documents\\TTKk", "LossFat", Type::Number, "12"};
inline constexpr Key TTKk_LossCarbohydrates{"Documents\\TTKk", "LossCarbohydrates", Type::Number, "9"};
// Section Documents\TTKk_prom (index 14): the same losses for semi-finished products (dishes named "П/ф …" or
// "Полуфабрикат …"), which leave the kitchen uncooked: none by default.
inline constexpr Key TTKk_prom_LossProtein{"Documents\\TTKk_prom", "LossProtein", Type::Number, "0"};
inline constexpr Key TTKk_prom_LossFat{"Documents\\TTKk_prom", "LossFat", Type::Number, "0"};
inline constexpr Key TTKk_prom_LossCarbohydrates{"Documents\\TTKk_prom", "LossCarbohydrates", Type::Number, "0"};

// Section Bl (index 2)
inline constexpr Key Bl_NameBlBase{"Bl", "NameBlBase", Type::Text, "bl_base.mdb"};
inline constexpr Key Bl_Table_Bl_Bases{"Bl", "Table_Bl_Bases", Type::Text, "Base_ID"};

// Section Prod (index 3)
inline constexpr Key Prod_dbProd{"Prod", "dbProd", Type::Text, "db011.MDB"};
inline constexpr Key Prod_tbProd{"Prod", "tbProd", Type::Text, "dt010"};
inline constexpr Key Prod_tbProdCalc{"Prod", "tbProdCalc", Type::Text, "dt102"};
inline constexpr Key Prod_tbReal{"Prod", "tbReal", Type::Text, "dt103"};
inline constexpr Key Prod_tbNakl{"Prod", "tbNakl", Type::Text, "dt104"};
inline constexpr Key Prod_tbMenu{"Prod", "tbMenu", Type::Text, "Menu"};
inline constexpr Key Prod_tbEDI{"Prod", "tbEDI", Type::Text, "dt105"};

// Section Nakl: delivery notes. A note dated more than lFutureDays days after today is posted only after a
// question.
inline constexpr Key Nakl_lFutureDays{"Nakl", "lFutureDays", Type::Int, "0"};

// Section User (index 9)
inline constexpr Key User_Name_Org{"User", "Name_Org", Type::Text, ""};
inline constexpr Key User_Name_Pop{"User", "Name_Pop", Type::Text, ""};

// Section UserInterface (index 10): the look of the popup menus
inline constexpr Key UserInterface_OfficeXpStyle{"UserInterface", "OfficeXpStyle", Type::Flag, "True"};
inline constexpr Key UserInterface_GradientHighlight{"UserInterface", "GradientHighlight", Type::Flag, "False"};
inline constexpr Key UserInterface_ButtonHighlight{"UserInterface", "ButtonHighlight", Type::Flag, "False"};
inline constexpr Key UserInterface_HeaderStyle{"UserInterface", "HeaderStyle", Type::Int, "1"};

// Section Calc (index 15): files, menu variants, costing
inline constexpr Key Calc_NameBase{"Calc", "NameBase", Type::Text, "db101.mdb"};
inline constexpr Key Calc_Table_Client{"Calc", "Table_Client", Type::Text, "dt101"};
inline constexpr Key Calc_Menu{"Calc", "Menu", Type::Text, ""}; // numbered: Menu1 .. Menu100
inline constexpr Key Calc_GlobalNac{"Calc", "GlobalNac", Type::Number, "0"};
inline constexpr Key Calc_boolProcUseInBase{"Calc", "boolProcUseInBase", Type::Flag, "True"};
inline constexpr Key Calc_bReCalcPrice{"Calc", "bReCalcPrice", Type::Int, "0"};
inline constexpr Key Calc_lCodeReCalc{"Calc", "lCodeReCalc", Type::Int, "0"};
inline constexpr Key Calc_dKoefPrice{"Calc", "dKoefPrice", Type::Number, ""}; // empty: 1
inline constexpr Key Calc_dKoefNorm{"Calc", "dKoefNorm", Type::Number, ""};   // empty: 1
inline constexpr Key Calc_dSumm{"Calc", "dSumm", Type::Int, "0"};
// The costing card's layout: cells, columns and the first row of the lines
inline constexpr Key Calc_sNameOrg{"Calc", "sNameOrg", Type::Text, "D1"};
inline constexpr Key Calc_sNamePOP{"Calc", "sNamePOP", Type::Text, "D2"};
inline constexpr Key Calc_sNameCard{"Calc", "sNameCard", Type::Text, "F4"};
inline constexpr Key Calc_sTitleCard{"Calc", "sTitleCard", Type::Text, "A3"};
inline constexpr Key Calc_sDay{"Calc", "sDay", Type::Text, "C5"};
inline constexpr Key Calc_sMonth{"Calc", "sMonth", Type::Text, "E5"};
inline constexpr Key Calc_sYear{"Calc", "sYear", Type::Text, "H5"};
inline constexpr Key Calc_sRask{"Calc", "sRask", Type::Text, "M4"};
inline constexpr Key Calc_lNum{"Calc", "lNum", Type::Int, "1"};
inline constexpr Key Calc_lName{"Calc", "lName", Type::Int, "2"};
inline constexpr Key Calc_lNorm{"Calc", "lNorm", Type::Int, "9"};
inline constexpr Key Calc_lPrice{"Calc", "lPrice", Type::Text, "J"}; // a column letter or number
inline constexpr Key Calc_lSumm{"Calc", "lSumm", Type::Text, "L"};
inline constexpr Key Calc_lFSTr{"Calc", "lFSTr", Type::Int, "7"};
// The costing card's texts
inline constexpr Key Calc_sTitle{"Calc", "sTitle", Type::Text, "КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № "};
inline constexpr Key Calc_summ100bl{"Calc", "summ100bl", Type::Text, "Общая стоимость сырьевого набора на 100 блюд"};
inline constexpr Key Calc_Nac{"Calc", "Nac", Type::Text, "Наценка"};
inline constexpr Key Calc_sale1bl{"Calc", "sale1bl", Type::Text, "Продажная цена одного блюда"};
inline constexpr Key Calc_out{"Calc", "out", Type::Text, "Выход в готовом виде"};
inline constexpr Key Calc_ZavTit{"Calc", "ZavTit", Type::Text, "Зав. производством"};
inline constexpr Key Calc_EconTit{"Calc", "EconTit", Type::Text, "Экономист по ценам"};
inline constexpr Key Calc_DirTit{"Calc", "DirTit", Type::Text, "УТВЕРЖДАЮ: Директор"};

// Section ШаблонМеню (index 16): the menu workbook's layout
inline constexpr Key MenuTemplate_FirstRow{"ШаблонМеню", "ПерваяСтрока", Type::Int, "10"};
inline constexpr Key MenuTemplate_FirstColumn{"ШаблонМеню", "ПерваяКолонка", Type::Int, "1"};
inline constexpr Key MenuTemplate_NameColumn{"ШаблонМеню", "КолонкаИмя", Type::Int, "2"};
inline constexpr Key MenuTemplate_OutColumn{"ШаблонМеню", "КолонкаВыход", Type::Int, "9"};
inline constexpr Key MenuTemplate_PriceColumn{"ШаблонМеню", "КолонкаЦена", Type::Int, "10"};
inline constexpr Key MenuTemplate_HighlightGroups{"ШаблонМеню", "ВыделятьЖГруппы", Type::Flag, "True"};

// A window's own section, named after its caption
inline constexpr Key Window_Height{"", "Height", Type::Number, ""}; // twips; absent: the content's size
inline constexpr Key Window_Width{"", "Width", Type::Number, ""};
inline constexpr Key Window_Top{"", "Top", Type::Number, ""};
inline constexpr Key Window_Left{"", "Left", Type::Number, ""};
inline constexpr Key Window_WindowState{"", "WindowState", Type::Int, "0"}; // 0 normal, 1 minimised, 2 maximised
inline constexpr Key Window_Popup_Meh_XP{"", "Popup_Meh_XP", Type::Flag, "False"};
inline constexpr Key Window_Popup_Meh_GradientHighlight{"", "Popup_Meh_GradientHighlight", Type::Flag, "False"};
// Column widths in twips, numbered from 1 (default: the column's own width): the product window's price
// list (col), processing variants (pcl) and markups (ncl); the suppliers' grid (col1, col2)
inline constexpr Key Window_ColumnWidth{"", "col", Type::Int, "", true};
inline constexpr Key Window_ProcessingColumnWidth{"", "pcl", Type::Int, "", true};
inline constexpr Key Window_MarkupColumnWidth{"", "ncl", Type::Int, "", true};
inline constexpr Key Window_SortColumn{"", "sgrSortCol", Type::Int, "", true};
// <grid>Col<i>Order: the display order of a grid's columns (see gridColumnOrder); the suppliers' grid
// has no name ("Col1Order")
inline constexpr Key Window_GridColumnOrder{"", "Col", Type::Int, "", true};

} // namespace platform::settings
