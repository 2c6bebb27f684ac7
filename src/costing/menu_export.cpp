/*
 * Writes each menu variant that has dishes into a workbook of its own, made from the menucalc
 * template. exportMenu() opens the spreadsheet, looks the template up once, and then for each such
 * variant fills the blank heading lines above the table, writes the dishes group by group and
 * hands the workbook to ctx.excel. menuGroups() and the table both go by groupOf(), so a dish
 * lands in exactly one group. Failures are gathered as problems in the result, and those that
 * would hit the other variants alike end the loop.
 */
#include "costing/menu_export.h"

#include "costing/workbook_helpers.h"
#include "model/menu_model.h"
#include "platform/busy_cursor.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/template_cache.h"
#include "platform/xlsx/workbook.h"
#include "startup/app_context.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"

#include <QRegularExpression>
#include <algorithm>

namespace costing {

namespace xlsx = platform::xlsx;

namespace {

// The group of a dish: the dish base named in its first product line.
QString groupOf(const model::MenuModel &menu, int id)
{
    const QList<model::DishLine> &lines = menu.lines(id);
    // Dishes without product lines share the empty name, so they form one group with a blank
    // heading.
    return lines.isEmpty() ? QString() : lines.first().baseName;
}

// The template's blank date line: a prefix, «____», a blank month, "20____ г." and whatever follows.
const QRegularExpression &blankDateLine()
{
    // The first capture is the text before the blank date and the second the text after "г."; both
    // are kept. In "Дата «____» ________ 20____ г." the prefix is "Дата ", and 5 March 2024 puts
    // «05», the month name and 2024 in place of the blanks. The underscores are required, so a
    // date already filled in does not match.
    static const QRegularExpression re(QStringLiteral("^(.*?)«_+»\\s*_+\\s*(?:20)?_+\\s*г\\.(.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QString kVariantLabel = QStringLiteral("Вариант меню:");
const QString kPointOfSaleLabel = QStringLiteral("Точка реализации:");

} // namespace

void writeMenuHeading(xlsx::Workbook &wb, const MenuHeading &heading, int firstRow)
{
    const xlsx::Range used = wb.usedRange();
    // Rows from firstRow on belong to the table and are left alone. With firstRow 8 and a used
    // range of rows 1 to 30 the scan covers 1 to 7; with firstRow 1 it covers none.
    const int lastRow = std::min(used.lastRow, firstRow - 1);
    for (int r = std::max(1, used.firstRow); r <= lastRow; ++r) {
        for (int c = std::max(1, used.firstColumn); c <= used.lastColumn; ++c) {
            const xlsx::CellInfo cell = wb.cell(r, c);
            if (cell.type != xlsx::CellType::Text)
                continue;
            const QString text = cell.text.trimmed();
            // An invalid date leaves the template's blank line as it is, for filling in by hand.
            // The same goes for an empty variant or point of sale below, whose label must be the
            // whole trimmed text of the cell.
            if (const QRegularExpressionMatch m = blankDateLine().match(text); m.hasMatch() && heading.date.isValid()) {
                wb.setText(r, c,
                           m.captured(1) +
                               QStringLiteral("«%1» %2 %3 г.")
                                   .arg(heading.date.toString(QStringLiteral("dd")),
                                        startup::monthName(heading.date.month(), false, true),
                                        heading.date.toString(QStringLiteral("yyyy"))) +
                               m.captured(2));
            } else if (text == kVariantLabel && !heading.variant.isEmpty()) {
                wb.setText(r, c, kVariantLabel + QLatin1Char(' ') + heading.variant);
            } else if (text == kPointOfSaleLabel && !heading.pointOfSale.isEmpty()) {
                wb.setText(r, c, kPointOfSaleLabel + QLatin1Char(' ') + heading.pointOfSale);
            }
        }
    }
}

QList<MenuGroup> menuGroups(const model::MenuModel &menu, int variant)
{
    QList<MenuGroup> groups;
    for (const model::DishEntry &entry : menu.variant(variant).dishes) {
        const QString name = groupOf(menu, entry.id);
        // Groups keep the order in which their first dish stands in the variant. Dishes from Супы,
        // Салаты and Супы give Супы with 2, then Салаты with 1.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const MenuGroup &g) { return g.name == name; });
        if (it != groups.end())
            ++it->count;
        else
            groups.append({name, 1});
    }
    return groups;
}

void writeMenuWorkbook(xlsx::Workbook &wb, const model::MenuModel &menu, int variant,
                       const startup::MenuTemplate &layout)
{
    const QList<MenuGroup> groups = menuGroups(menu, variant);
    const QList<model::DishEntry> &ration = menu.variant(variant).dishes;
    int r = layout.firstRow;
    for (const MenuGroup &group : groups) {
        wb.setText(r, layout.nameColumn, group.name);
        wb.setBold(r, layout.nameColumn, layout.highlightGroups);
        ++r;
        int k = 0;
        for (const model::DishEntry &dish : ration) {
            // k is the dish's place in the whole variant, so it must grow before the group test
            // skips a dish. For dishes from Супы, Салаты and Супы the first block gets 2/1 and
            // 2/3, the second 1/2.
            ++k;
            if (groupOf(menu, dish.id) != group.name)
                continue;
            wb.setFormula(r, layout.firstColumn, textFormula(QStringLiteral("%1/%2").arg(group.count).arg(k)));
            wb.setText(r, layout.nameColumn, dish.name);
            wb.setText(r, layout.outColumn, dish.output);
            wb.setText(r, layout.priceColumn, formatFixed2(menu.salePrice(dish)));
            ++r;
        }
    }
}

QString menuWorkbookName(const QString &variantName, const QDate &date)
{
    return QStringLiteral("Меню ") + variantName + QLatin1Char(' ') + dateText(date);
}

WrittenWorkbooks exportMenu(startup::AppContext &ctx, const QDate &menuDate, const QString &pointOfSale)
{
    WrittenWorkbooks result;
    const auto fail = [&](const QString &text) { result.problems.append(startup::Problem::error(text)); };
    platform::BusyCursor wait;
    try {
        openSpreadsheet(ctx);
    } catch (const xlsx::XlsxError &e) {
        fail(e.message());
        return result;
    }

    xlsx::TemplateCache templates; // one read of the menu template for every variant
    TemplateFile tpl;
    bool templateChecked = false;
    for (int v = 1; v <= ctx.menu.variantCount(); ++v) {
        if (ctx.menu.variant(v).dishes.isEmpty())
            continue;
        // The template is looked up at the first variant that has dishes, so a menu without dishes
        // reports no missing template.
        if (!templateChecked) {
            templateChecked = true;
            tpl = findTemplate(ctx.paths.templatesFolder(), QStringLiteral("menucalc"));
            if (tpl.state == TemplateFile::State::Missing) {
                result.problems.append(startup::Problem::report(
                    QStringLiteral("Нет шаблона меню"), QStringLiteral("frmMenu"), QStringLiteral("Preview_Menu")));
                break;
            }
            if (tpl.state == TemplateFile::State::Legacy) {
                fail(legacyTemplateMessage(tpl.path, QStringLiteral("menucalc")));
                break;
            }
        }
        const QString variantName = ctx.menu.variantName(v);
        QList<xlsx::WriteFailure> failures;
        // The result's count follows the growth of this list, not the call to add(), so a workbook
        // that was not written is not counted.
        const int before = int(ctx.excel->writtenFiles().size());
        try {
            xlsx::Workbook wb = templates.open(tpl.path);
            writeMenuHeading(wb, {menuDate, variantName, pointOfSale}, ctx.paths.menuTemplate.firstRow);
            writeMenuWorkbook(wb, ctx.menu, v, ctx.paths.menuTemplate);
            failures = ctx.excel->add(std::move(wb), menuWorkbookName(variantName, menuDate));
            failures += ctx.excel->setVisible(true);
        } catch (const xlsx::XlsxError &e) {
            // BadReference and BadValue cost this variant alone, and the loop goes on with the
            // next.
            fail(e.message());
            // A template that cannot be opened fails every variant alike.
            if (e.kind() != xlsx::XlsxError::Kind::BadReference && e.kind() != xlsx::XlsxError::Kind::BadValue)
                break;
            continue;
        }
        for (const xlsx::WriteFailure &f : std::as_const(failures))
            fail(f.message);
        if (int(ctx.excel->writtenFiles().size()) > before)
            ++result.count;
    }
    // With no variant to export the stand-in is still made visible, as the command promises.
    for (const xlsx::WriteFailure &f : ctx.excel->setVisible(true))
        fail(f.message);
    return result;
}

} // namespace costing
