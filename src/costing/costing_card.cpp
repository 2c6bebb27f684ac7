/*
 * Produces costing cards: reads the card layout from the settings, fills the calc template with
 * computed figures and hands the workbook to the spreadsheet in the context. The overload of
 * exportCostingCard that takes a CostingRun does the work for one dish; the others create the run
 * and loop over dishes. The run collects problems and the number of cards written, so a batch of
 * cards shares one result. Faulty layout settings are replaced by their defaults and reported as
 * warnings, while a missing template, an empty dish or a failed write costs that card only.
 */
#include "costing/costing_card.h"

#include "costing/workbook_helpers.h"
#include "data/engine_error.h"
#include "model/menu_model.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "products/product_tables.h"
#include "startup/action_guard.h" // errorText
#include "startup/app_context.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"


namespace costing {

namespace xlsx = platform::xlsx;

namespace {

namespace key = platform::settings;

// The key joins section and setting name, and CostingRun::report uses it to recognise a problem it
// has already shown.
SettingProblem layoutProblem(const key::Place &p, const QString &value)
{
    const startup::SettingTypeError error(p.section, p.key, value);
    return {p.section + QLatin1Char('\\') + p.key,
            error.message() + QStringLiteral("\nИспользуется значение по умолчанию: ") + p.fallback};
}

void readCell(const startup::SettingsStore &settings, const key::Key &k, xlsx::CellRef &target,
              QList<SettingProblem> &problems)
{
    const key::Place p = key::at(k);
    const QString text = settings.text(p);
    // The setting's text is tried first, and an unreadable one is reported and replaced by the
    // fallback. The fallback is parsed outside the try block, so it must itself be a valid cell
    // reference, or the exception reaches the caller.
    try {
        target = xlsx::parseCell(text.trimmed());
    } catch (const xlsx::XlsxError &) {
        problems.append(layoutProblem(p, text));
        target = xlsx::parseCell(p.fallback);
    }
}

// A column given as a whole number (lNum, lName, lNorm) or, with letters allowed, as a letter (lPrice, lSumm).
void readColumn(const startup::SettingsStore &settings, const key::Key &k, bool letters, int &target,
                QList<SettingProblem> &problems)
{
    const key::Place p = key::at(k);
    const QString text = settings.text(p);
    // Zero stands for a number that could not be read. It lies outside the range of columns, so
    // the single test below handles unreadable and out-of-range values alike.
    int column = 0;
    if (letters) {
        column = xlsx::columnFromText(text.trimmed());
    } else if (const auto v = startup::SettingsStore::toInt(text)) {
        column = *v;
    }
    if (column < 1 || column > xlsx::kMaxColumns) {
        problems.append(layoutProblem(p, text));
        // The fallback has to be written in the same notation as the setting, a letter or a
        // number, because it is read the same way.
        column = letters ? xlsx::columnFromText(p.fallback) : p.fallback.toInt();
    }
    target = column;
}

void readRow(const startup::SettingsStore &settings, const key::Key &k, int &target, QList<SettingProblem> &problems)
{
    const key::Place p = key::at(k);
    const QString text = settings.text(p);
    // Row 0 is accepted: the lines then start in row 1 and there is no heading row above them.
    const auto v = startup::SettingsStore::toInt(text);
    // Room is left below the row for the lines, the closing rows and the signatures of any real dish.
    if (!v || *v < 0 || *v > xlsx::kMaxRows - 10000) {
        problems.append(layoutProblem(p, text));
        target = p.fallback.toInt();
        return;
    }
    target = *v;
}

void setText(xlsx::Workbook &wb, const xlsx::CellRef &cell, const QString &text)
{
    wb.setText(cell.row, cell.column, text);
}

void boldLabelAndValue(xlsx::Workbook &wb, const CardLayout &l, int row, const QString &label, double value)
{
    wb.setText(row, l.numberColumn, label);
    wb.setBold(row, l.numberColumn);
    setNumberOrEmpty(wb, row, l.sumColumn, value);
    wb.setBold(row, l.sumColumn);
}

// "0.000" for 3 decimals.
QString fixedFormat(int decimals)
{
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

// The template's heading of a column, when it stands on the row above the lines and begins as expected.
void nameUnitInHeading(xlsx::Workbook &wb, int row, int column, const QString &heading, const QString &text)
{
    // With firstRow 0 there is no row to hold a heading, and the cell must not be asked for.
    if (row < 1)
        return;
    // Only a text cell that begins with the expected word is rewritten. A template with another
    // heading, or with something else in that row, keeps its own content.
    const xlsx::CellInfo cell = wb.cell(row, column);
    if (cell.type == xlsx::CellType::Text && cell.text.trimmed().startsWith(heading))
        wb.setText(row, column, text);
}

// A fresh spreadsheet stand-in for a command; false (and the reason among the problems) when none starts.
bool startSpreadsheet(startup::AppContext &ctx, startup::Problems &problems)
{
    // A failure to start becomes an entry among the problems, so callers only need to test the
    // result and stop.
    try {
        openSpreadsheet(ctx);
        return true;
    } catch (const xlsx::XlsxError &e) {
        problems.append(startup::Problem::error(e.message()));
        return false;
    }
}

startup::Problem notFoundInModel()
{
    return startup::Problem::report(QStringLiteral("Рецептура не обнаружена в массиве!"));
}

} // namespace

CardLayoutReading readCardLayout(const startup::SettingsStore &settings)
{
    // Reading goes on after a faulty setting, so one pass collects all the problems and the layout
    // is usable in any case. l and p are references into r, which is what is returned.
    CardLayoutReading r;
    CardLayout &l = r.layout;
    auto &p = r.problems;
    readCell(settings, key::Calc_sNameOrg, l.organisationCell, p);
    readCell(settings, key::Calc_sNamePOP, l.establishmentCell, p);
    readCell(settings, key::Calc_sNameCard, l.dishNameCell, p);
    readCell(settings, key::Calc_sTitleCard, l.titleCell, p);
    l.title = settings.text(key::Calc_sTitle);
    readCell(settings, key::Calc_sDay, l.dayCell, p);
    readCell(settings, key::Calc_sMonth, l.monthCell, p);
    readCell(settings, key::Calc_sYear, l.yearCell, p);
    readCell(settings, key::Calc_sRask, l.dishCodeCell, p);
    readColumn(settings, key::Calc_lNum, false, l.numberColumn, p);
    readColumn(settings, key::Calc_lName, false, l.nameColumn, p);
    readColumn(settings, key::Calc_lNorm, false, l.normColumn, p);
    readColumn(settings, key::Calc_lPrice, true, l.priceColumn, p);
    readColumn(settings, key::Calc_lSumm, true, l.sumColumn, p);
    readRow(settings, key::Calc_lFSTr, l.firstRow, p);

    l.total100Label = settings.text(key::Calc_summ100bl);
    l.markupLabel = settings.text(key::Calc_Nac);
    l.salePriceLabel = settings.text(key::Calc_sale1bl);
    l.outputLabel = settings.text(key::Calc_out);
    l.managerTitle = settings.text(key::Calc_ZavTit);
    l.economistTitle = settings.text(key::Calc_EconTit);
    l.directorTitle = settings.text(key::Calc_DirTit);

    l.organisation = settings.text(key::User_Name_Org);
    l.establishment = settings.text(key::User_Name_Pop);
    return r;
}

void writeCostingCard(xlsx::Workbook &wb, const CostingFigures &f, const CardLayout &l)
{
    setText(wb, l.dishNameCell, f.dishName);

    // When all three settings name the same cell, the whole date goes there as one text; written
    // separately, the month and then the year would overwrite the day. As soon as one cell
    // differs, day, month and year are written apart.
    if (l.dayCell != l.monthCell || l.monthCell != l.yearCell) {
        setText(wb, l.dayCell, f.date.toString(QStringLiteral("dd")));
        setText(wb, l.monthCell, startup::monthName(f.date.month(), false, true));
        setText(wb, l.yearCell, f.date.toString(QStringLiteral("yyyy")) + QStringLiteral(" г."));
    } else {
        setText(wb, l.dayCell, dateText(f.date));
    }

    setText(wb, l.titleCell, l.title);
    // An empty name in the settings leaves whatever the template has in that cell.
    if (!l.establishment.isEmpty())
        setText(wb, l.establishmentCell, l.establishment);
    if (!l.organisation.isEmpty())
        setText(wb, l.organisationCell, l.organisation);
    setText(wb, l.dishCodeCell, f.dishCode);

    if (!f.unit.isEmpty()) {
        nameUnitInHeading(wb, l.firstRow, l.normColumn, QStringLiteral("Норма"), QStringLiteral("Норма, ") + f.unit);
        nameUnitInHeading(wb, l.firstRow, l.priceColumn, QStringLiteral("Цена"),
                          QStringLiteral("Цена за 1 %1, руб.").arg(f.unit));
    }

    const int n = int(f.lines.size());
    for (const CostingLine &line : f.lines) {
        const int r = l.firstRow + line.number;
        wb.setNumber(r, l.numberColumn, line.number);
        wb.setText(r, l.nameColumn, line.name);
        setNumberOrEmpty(wb, r, l.normColumn, line.norm);
        wb.setNumberFormat(r, l.normColumn, fixedFormat(line.normDecimals));
        // A line without a unit price gets its price cell cleared, so that a value standing in the
        // template cannot pass for a price.
        if (line.unitPrice) {
            setNumberOrEmpty(wb, r, l.priceColumn, *line.unitPrice);
            wb.setNumberFormat(r, l.priceColumn, fixedFormat(line.priceDecimals));
        } else {
            wb.clearValue(r, l.priceColumn);
        }
        setNumberOrEmpty(wb, r, l.sumColumn, line.sum100);
    }

    // Without lines the range would end in the row above its start, so no rules are drawn.
    if (n > 0) {
        const xlsx::Range table{l.firstRow + 1, l.numberColumn, l.firstRow + n, l.sumColumn};
        drawOutline(wb, table);
        drawInnerRules(wb, table);
    }

    // The closing rows follow the last line directly. With firstRow 10 and 3 lines, the total is
    // in row 14, the markup in 15, the sale price in 16, the output in 17 and the signatures in 19
    // to 21. Without a markup, everything after the total moves up one row.
    int t = l.firstRow + n + 1;
    boldLabelAndValue(wb, l, t++, l.total100Label, f.total100);
    if (f.hasMarkup())
        boldLabelAndValue(wb, l, t++,
                          l.markupLabel + QStringLiteral(" (") + formatHash2(f.markupPercent) + QStringLiteral("%):"),
                          f.markupAmount);
    boldLabelAndValue(wb, l, t++, l.salePriceLabel, f.salePrice);

    wb.setText(t, l.numberColumn, l.outputLabel);
    wb.setBold(t, l.numberColumn);
    setTextFormula(wb, t, l.normColumn, f.output);
    wb.setBold(t, l.normColumn);
    // Moves past the output row and leaves one blank row before the signatures.
    t += 2;

    for (const QString &signature : {l.managerTitle, l.economistTitle, l.directorTitle}) {
        wb.setText(t, l.nameColumn, signature);
        wb.setBold(t, l.nameColumn);
        wb.setItalic(t, l.nameColumn);
        ++t;
    }
}

QString cardName(const CostingFigures &figures)
{
    return QStringLiteral("Калькуляция ") + figures.dishName + QLatin1Char(' ') + dateText(figures.date);
}

void CostingRun::report(const SettingProblem &problem)
{
    // The settings are read again for every card, so one bad setting would otherwise give the same
    // warning for each dish of the menu.
    if (m_reported.contains(problem.key))
        return;
    m_reported.insert(problem.key);
    problems.append(startup::Problem::warning(problem.message));
}

bool exportCostingCard(CostingRun &run, int dishId, const QDate &date, double extraMarkup, const QString &dishCode)
{
    startup::AppContext &ctx = run.ctx;
    // A spreadsheet already in the context is used again. That lets the functions for several
    // cards start one and have all their cards go to it, while a single card starts its own when
    // there is none.
    if (!ctx.excel && !startSpreadsheet(ctx, run.problems))
        return false;

    const TemplateFile tpl = findTemplate(ctx.paths.templatesFolder(), QStringLiteral("calc"));
    if (tpl.state == TemplateFile::State::Missing) {
        run.problems.append(startup::Problem::report(QStringLiteral("Нет шаблона калькуляции"),
                                                     QStringLiteral("frmMenu"), QStringLiteral("Preview_Calc")));
        return false;
    }
    if (tpl.state == TemplateFile::State::Legacy) {
        run.problems.append(startup::Problem::error(legacyTemplateMessage(tpl.path, QStringLiteral("calc"))));
        return false;
    }

    // This is a reference into the menu of the context, used until the figures are computed, so
    // nothing in between may change the dish's lines.
    const QList<model::DishLine> &lines = ctx.menu.lines(dishId);
    if (lines.isEmpty()) {
        run.problems.append(notFoundInModel());
        return false;
    }

    const CostingParamsReading params = readCostingParams(ctx.settings);
    for (const SettingProblem &p : params.problems)
        run.report(p);
    UnitRecalc unit;
    try {
        unit = lookupUnitRecalc(ctx, params.params);
    } catch (const data::ReportedError &) {
        // Nothing is added to the problems here, otherwise the same failure would be shown twice.
        return false; // the registry has told the user
    } catch (const data::EngineError &e) {
        run.problems.append(startup::Problem::error(startup::errorText(e)));
        return false;
    }
    // An unusable unit is only a warning, and the card is still computed and written. The "unit:"
    // prefix keeps this key apart from those of the layout settings, which have the form
    // section\key.
    if (unit.kind == UnitRecalc::Kind::Unusable)
        run.report({QStringLiteral("unit:%1").arg(params.params.recalcUnit),
                    unusableUnitMessage(params.params.recalcUnit, products::unitsTable(ctx))});
    const CardLayoutReading layout = readCardLayout(ctx.settings);
    for (const SettingProblem &p : layout.problems)
        run.report(p);

    const CostingFigures figures = computeCostingFigures(lines, params.params, unit, date, extraMarkup, dishCode);
    const QString name = cardName(figures);

    QList<xlsx::WriteFailure> failures;
    // The number of written files is compared before and after, because the calls below return
    // failures and not a success. An earlier card's files are already in the count and so cannot
    // be taken for this one.
    const int writtenBefore = int(ctx.excel->writtenFiles().size());
    try {
        xlsx::Workbook wb = run.templates.open(tpl.path);
        writeCostingCard(wb, figures, layout.layout);
        failures = ctx.excel->add(std::move(wb), name);
        failures += ctx.excel->setVisible(true);
    } catch (const xlsx::XlsxError &e) {
        run.problems.append(startup::Problem::error(e.message()));
        return false;
    }
    for (const xlsx::WriteFailure &f : std::as_const(failures))
        run.problems.append(startup::Problem::error(f.message));
    // Failures may have been reported although a file was written, so the count of files alone
    // decides whether the card is included in the run's total.
    const bool written = int(ctx.excel->writtenFiles().size()) > writtenBefore;
    if (written)
        ++run.cardsWritten;
    return written;
}

WrittenWorkbooks exportCostingCard(startup::AppContext &ctx, int dishId, const QDate &date, double extraMarkup,
                                   const QString &dishCode)
{
    CostingRun run(ctx);
    // The returned flag can be ignored: the run already holds the problems and the number of
    // cards, and result() passes both on.
    exportCostingCard(run, dishId, date, extraMarkup, dishCode);
    return run.result();
}

WrittenWorkbooks exportCostingCards(startup::AppContext &ctx, int variant, int dishId, const QDate &menuDate)
{
    CostingRun run(ctx);
    if (!startSpreadsheet(ctx, run.problems))
        return run.result();
    // Dish 0 asks for every dish of the variant; another value names one dish, whose own extra
    // markup and code are taken from its entry in that variant.
    if (dishId != 0) {
        if (const model::DishEntry *dish = ctx.menu.dish(variant, dishId))
            exportCostingCard(run, dishId, menuDate, dish->extraMarkup, dish->code);
        else
            run.problems.append(notFoundInModel());
        return run.result();
    }
    // A variant number out of range ends with no cards and no problem reported. The test must
    // precede the access to the variant below.
    if (variant < 1 || variant > ctx.menu.variantCount())
        return run.result();
    // The entries are copied first: a card never changes the variant, but the walk must not depend on it.
    const QList<model::DishEntry> dishes = ctx.menu.variant(variant).dishes;
    // A card that fails does not stop the loop. Its reason is among the problems, and the count in
    // the result falls short by one.
    for (const model::DishEntry &dish : dishes)
        exportCostingCard(run, dish.id, menuDate, dish.extraMarkup, dish.code);
    return run.result();
}

WrittenWorkbooks exportAllCostingCards(startup::AppContext &ctx, const QDate &menuDate)
{
    CostingRun run(ctx);
    if (!startSpreadsheet(ctx, run.problems))
        return run.result();
    // Works on its own copy of the variants. A dish that stands in two variants gets a card for
    // each, with the extra markup it has there; the dish code is not passed on here, unlike in
    // exportCostingCards.
    const QList<model::MenuVariant> variants = ctx.menu.variants();
    for (const model::MenuVariant &variant : variants)
        for (const model::DishEntry &dish : variant.dishes)
            exportCostingCard(run, dish.id, menuDate, dish.extraMarkup, QString());
    return run.result();
}

} // namespace costing
