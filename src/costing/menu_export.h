#pragma once
// The menu export: one workbook per menu variant that has dishes, made from the menu template, the dishes
// grouped by the dish base they come from, each with its number in the group, output and sale price.
#include "costing/workbook_helpers.h"

#include <QDate>
#include <QList>
#include <QString>

namespace model {
class MenuModel;
}

namespace platform::xlsx {
class Workbook;
}

namespace startup {
class AppContext;
struct MenuTemplate;
} // namespace startup

namespace costing {

// A dish base and how many of the variant's dishes come from it, in order of first appearance.
struct MenuGroup {
    QString name;
    int count = 0;
};
QList<MenuGroup> menuGroups(const model::MenuModel &menu, int variant);

// Writes variant v of the menu into a workbook opened from the menu template, from the layout's first row.
// Throws XlsxError when the engine fails (a column outside the sheet, for one).
void writeMenuWorkbook(platform::xlsx::Workbook &workbook, const model::MenuModel &menu, int variant,
                       const startup::MenuTemplate &layout);

// What the printed menu states above its dishes: the date, the variant and the point of sale.
struct MenuHeading {
    QDate date;
    QString variant;
    QString pointOfSale; // empty: the line stays as the template has it
};

// Fills the template's heading above the first row of dishes: its blank date line («на «____» ________ 20____
// г.») becomes «на «03» января 2027 г.», and the cells labelled «Вариант меню:» and «Точка реализации:» get
// the variant and the point of sale after the label. A template without them is left as it is.
void writeMenuHeading(platform::xlsx::Workbook &workbook, const MenuHeading &heading, int firstRow);

// "Меню Основное меню 22.12.2026".
QString menuWorkbookName(const QString &variantName, const QDate &date);

// The command "&Excel" under "&Экспорт меню": every variant with dishes gets its workbook, written to the
// output folder in variant order. A missing template is one problem and ends the command; a workbook that
// cannot be written is a problem naming the file and the next variant goes on.
// Each workbook's heading states the date, the variant and the point of sale.
WrittenWorkbooks exportMenu(startup::AppContext &ctx, const QDate &menuDate, const QString &pointOfSale = QString());

} // namespace costing
