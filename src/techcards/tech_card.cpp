/*
 * Makes the cards of dishes as workbooks: the settings give the cell positions, the menu model and
 * the bases give the figures, and a template receives both. The export functions choose the dishes
 * and call previewTechCard for each, with one TechCardRun carrying problems, written count,
 * templates and nutrition values from card to card. previewTechCard checks spreadsheet, template
 * and dish before it reads the layout and figures, then writes through writeTechCard and hands the
 * workbook to ctx.excel. Sections go through Rows, whose row counter moves down with each step, so
 * their order in the code is their order on the sheet.
 */
#include "techcards/tech_card.h"

#include "costing/workbook_helpers.h"
#include "data/engine_error.h"
#include "menu/recipe_tree.h"
#include "model/menu_model.h"
#include "platform/numbers.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "startup/action_guard.h" // errorText
#include "startup/app_context.h"
#include "startup/conversion_error.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"

#include <QDir>
#include <QRegularExpression>

namespace techcards {

namespace xlsx = platform::xlsx;

namespace {

namespace key = platform::settings;

// The keys of one card's section.
struct Keys {
    // All fields have one type and are filled by position, so the two tables in keysOf must list
    // their keys in exactly this order; a swapped pair would still compile and read the wrong
    // setting.
    const key::Key &sOrg, &sDirector, &sDate, &sTitleCard, &sNameCard, &lFSTr, &lName, &lBrutto, &Portions, &sTitle,
        &Director, &Signature;
};

// The tables are built once and live until the program ends, so the returned reference can be
// kept.
const Keys &keysOf(CardKind kind)
{
    static const Keys ttk{key::TTK_sOrg,      key::TTK_sDirector, key::TTK_sDate,    key::TTK_sTitleCard,
                          key::TTK_sNameCard, key::TTK_lFSTr,     key::TTK_lName,    key::TTK_lBrutto,
                          key::TTK_Portions,  key::TTK_sTitle,    key::TTK_Director, key::TTK_Signature};
    static const Keys tk{key::TK_sOrg,      key::TK_sDirector, key::TK_sDate,    key::TK_sTitleCard,
                         key::TK_sNameCard, key::TK_lFSTr,     key::TK_lName,    key::TK_lBrutto,
                         key::TK_Portions,  key::TK_sTitle,    key::TK_Director, key::TK_Signature};
    return kind == CardKind::Ttk ? ttk : tk;
}

costing::SettingProblem problemOf(const key::Place &p, const QString &value)
{
    // The error object is made only for its message and is not thrown; the default that takes over
    // is added below that message.
    const startup::SettingTypeError error(p.section, p.key, value);
    // Section and key together identify the setting, and TechCardRun::report uses this text to
    // tell repeated problems apart.
    return {p.section + QLatin1Char('\\') + p.key,
            error.message() + QStringLiteral("\nИспользуется значение по умолчанию: ") + p.fallback};
}

void readCell(const startup::SettingsStore &settings, const key::Key &k, xlsx::CellRef &target,
              QList<costing::SettingProblem> &problems)
{
    const key::Place p = key::at(k);
    const QString text = settings.text(p);
    try {
        target = xlsx::parseCell(text.trimmed());
    } catch (const xlsx::XlsxError &) {
        problems.append(problemOf(p, text));
        // The default is parsed outside the try block, so it must itself be a readable cell: an
        // exception from here would leave readCardLayout.
        target = xlsx::parseCell(p.fallback);
    }
}

// A column as a letter or a number; `room` columns must follow it on the sheet.
void readColumn(const startup::SettingsStore &settings, const key::Key &k, int room, int &target,
                QList<costing::SettingProblem> &problems)
{
    const key::Place p = key::at(k);
    const QString text = settings.text(p);
    // The text is tried as column letters first and as a number only when that gives nothing above
    // 0, so the check below sees one column number whichever form was typed.
    int column = xlsx::columnFromText(text.trimmed());
    if (column < 1)
        if (const auto v = startup::SettingsStore::toInt(text))
            column = *v;
    // With room 3 a column c is accepted only if c + 3 is still on the sheet: 2 (B) needs columns
    // 2 to 5. A text that is neither letters nor a number stays below 1 and ends here too.
    if (column < 1 || column + room > xlsx::kMaxColumns) {
        problems.append(problemOf(p, text));
        column = xlsx::columnFromText(p.fallback);
    }
    target = column;
}

// Both limits are inclusive. A text that is no number and a number outside the limits are treated
// alike: a problem is noted and the default is used.
void readInt(const startup::SettingsStore &settings, const key::Key &k, int low, int high, int &target,
             QList<costing::SettingProblem> &problems)
{
    const key::Place p = key::at(k);
    const QString text = settings.text(p);
    const auto v = startup::SettingsStore::toInt(text);
    if (!v || *v < low || *v > high) {
        problems.append(problemOf(p, text));
        // The default does not pass the range check, so a new one must be chosen within low and
        // high.
        target = p.fallback.toInt();
        return;
    }
    target = *v;
}

// Writes the rows of a card one after another.
class Rows {
public:
    // Keeps references to the workbook and the layout, so both must outlive it. Between calls
    // `row` is the next free row; whatever writes through Rows must leave it so, or the next
    // section overwrites the last one.
    Rows(xlsx::Workbook &wb, const CardLayout &l) : wb(wb), l(l), row(l.lFSTr) {}
    xlsx::Workbook &wb;
    const CardLayout &l;
    int row;

    void heading(const QString &text)
    {
        wb.setText(row, l.lName, text);
        wb.setBold(row, l.lName);
        ++row;
    }
    void line(const QString &text)
    {
        wb.setText(row, l.lName, text);
        ++row;
    }
    // A text of the dish, line by line; an empty one leaves one empty line.
    void text(const QString &text)
    {
        // Trimming drops blank lines around the text, while blank lines inside it keep their rows
        // on the card.
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            ++row;
            return;
        }
        // The pair \r\n stands first so that it counts as one break: "a\r\nb" takes two rows. With
        // \r tried first it would take three, with an empty row between.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        for (const QString &part : t.split(breaks))
            line(part);
    }
    void gap() { ++row; }
    // The figure columns by index 0 to 3: with lBrutto 2 they are 2 to 5, B to E. readCardLayout
    // checks that the last one is on the sheet.
    int column(int i) const { return l.lBrutto + i; }
};

// Writes two heading rows, one row for each ingredient and the output row. Started at row 10 with
// three ingredients, it puts headings in 10 and 11, ingredients in 12 to 14 and the output in 15,
// and leaves `row` at 16.
void recipeTable(Rows &r, const CardFigures &f)
{
    xlsx::Workbook &wb = r.wb;
    const int first = r.row;
    const int n = r.l.portions;
    wb.setText(r.row, r.l.lName, QStringLiteral("Наименование сырья"));
    wb.setText(r.row, r.column(0), QStringLiteral("На 1 порцию"));
    wb.setText(r.row, r.column(2), QStringLiteral("На %1 порций").arg(n));
    ++r.row;
    // Gross and net repeat under each of the two titles: columns 0 and 1 for one portion, 2 and 3
    // for n portions.
    for (int i = 0; i < 2; ++i) {
        wb.setText(r.row, r.column(2 * i), QStringLiteral("Брутто, г"));
        wb.setText(r.row, r.column(2 * i + 1), QStringLiteral("Нетто, г"));
    }
    for (int c = r.l.lName; c <= r.column(3); ++c) {
        wb.setBold(first, c);
        wb.setBold(r.row, c);
    }
    ++r.row;
    for (const CardLine &line : f.lines) {
        wb.setText(r.row, r.l.lName, line.name);
        costing::setNumberOrEmpty(wb, r.row, r.column(0), line.brutto);
        costing::setNumberOrEmpty(wb, r.row, r.column(1), line.netto);
        costing::setNumberOrEmpty(wb, r.row, r.column(2), line.brutto * n);
        costing::setNumberOrEmpty(wb, r.row, r.column(3), line.netto * n);
        ++r.row;
    }
    wb.setText(r.row, r.l.lName, QStringLiteral("Выход"));
    wb.setBold(r.row, r.l.lName);
    // The output stands in the net columns, as text, because it can have several parts such as
    // "150/50".
    wb.setText(r.row, r.column(1), f.output);
    wb.setText(r.row, r.column(3), outputForPortions(f.output, n));
    // The range is taken before `row` moves on, so the frame includes the output row.
    const xlsx::Range table{first, r.l.lName, r.row, r.column(3)};
    costing::drawOutline(wb, table);
    costing::drawInnerRules(wb, table);
    ++r.row;
}

// Without values only the label is written, but the row is still used up; nutritionTable relies on
// this to put a remark in that row afterwards.
void nutritionFigures(Rows &r, const QString &label, const std::optional<NutritionFigures> &v)
{
    r.wb.setText(r.row, r.l.lName, label);
    if (v) {
        const double values[] = {v->protein, v->fat, v->carbohydrates, v->kcal};
        for (int i = 0; i < 4; ++i) {
            costing::setNumberOrEmpty(r.wb, r.row, r.column(i), values[i]);
            // The format changes only what is displayed: 12.34 shows one decimal and stays 12.34
            // in the cell.
            r.wb.setNumberFormat(r.row, r.column(i), QStringLiteral("0.0"));
        }
    }
    ++r.row;
}

void nutritionTable(Rows &r, const CardFigures &f)
{
    const DishNutrition &d = f.nutrition;
    // When values are missing, one line of text replaces the whole table, so no partial sums
    // appear on the card.
    if (!d.missing.isEmpty()) {
        r.line(missingNutritionText(d.missing));
        return;
    }
    const int first = r.row;
    // The order must match the order of `values` in nutritionFigures, since headings and figures
    // meet only through the column index.
    const QString heads[] = {QStringLiteral("Белки, г"), QStringLiteral("Жиры, г"), QStringLiteral("Углеводы, г"),
                             QStringLiteral("Энергетическая ценность, ккал")};
    for (int i = 0; i < 4; ++i) {
        r.wb.setText(r.row, r.column(i), heads[i]);
        r.wb.setBold(r.row, r.column(i));
    }
    ++r.row;
    nutritionFigures(r, QStringLiteral("На 1 порцию"), d.portion);
    // The row is remembered because nutritionFigures moves on. With headings in row 40 the portion
    // goes to 41, per100 is 42 and `row` ends at 43, which is why the frame below closes at r.row
    // - 1.
    const int per100 = r.row;
    nutritionFigures(r, QStringLiteral("На 100 г"), d.per100g);
    if (!d.per100g)
        r.wb.setText(per100, r.column(0), QStringLiteral("выход блюда не указан"));
    const xlsx::Range table{first, r.l.lName, r.row - 1, r.column(3)};
    costing::drawOutline(r.wb, table);
    costing::drawInnerRules(r.wb, table);
}

// The short card has four sections and returns early; the rest of the function is the eight
// sections of the other card. The section numbers are plain text, so inserting a section means
// renumbering those after it.
void writeSections(Rows &r, CardKind kind, const CardFigures &f)
{
    const CardLayout &l = r.l;
    const recipes::DishTexts &t = f.texts;
    if (kind == CardKind::Tk) {
        r.heading(QStringLiteral("1. Рецептура"));
        recipeTable(r, f);
        r.gap();
        r.heading(QStringLiteral("2. Технология приготовления"));
        r.text(t.technology);
        r.gap();
        r.heading(QStringLiteral("3. Оформление и подача"));
        r.text(t.serving);
        r.gap();
        r.heading(QStringLiteral("4. Пищевая и энергетическая ценность"));
        nutritionTable(r, f);
        return;
    }
    r.heading(QStringLiteral("1. Область применения"));
    r.line(QStringLiteral("Организация: ") + l.Name_Org);
    r.line(QStringLiteral("Точка реализации: ") + l.Name_Pop);
    r.gap();
    r.heading(QStringLiteral("2. Перечень сырья"));
    for (const CardLine &line : f.lines)
        r.line(line.name);
    r.gap();
    r.heading(QStringLiteral("3. Требования к качеству сырья"));
    r.text(l.RawQuality);
    r.gap();
    r.heading(QStringLiteral("4. Рецептура"));
    recipeTable(r, f);
    r.gap();
    r.heading(QStringLiteral("5. Технологический процесс"));
    r.text(t.technology);
    r.gap();
    r.heading(QStringLiteral("6. Требования к оформлению, реализации и хранению"));
    r.text(t.serving);
    r.text(t.storage);
    r.gap();
    r.heading(QStringLiteral("7. Показатели качества и безопасности"));
    r.line(QStringLiteral("7.1. Органолептические показатели:"));
    // Without a quality text the five labels are printed, each on its own row, to be completed by
    // hand.
    if (t.quality.trimmed().isEmpty()) {
        for (const char *label : {"Внешний вид:", "Консистенция:", "Цвет:", "Вкус:", "Запах:"})
            r.line(QString::fromUtf8(label));
    } else {
        r.text(t.quality);
    }
    r.line(QStringLiteral("7.2. Физико-химические показатели:"));
    r.text(l.PhysChem);
    r.line(QStringLiteral("7.3. Микробиологические показатели:"));
    r.text(l.Micro);
    r.gap();
    r.heading(QStringLiteral("8. Пищевая и энергетическая ценность"));
    nutritionTable(r, f);
}

// A fresh spreadsheet stand-in for a command; false (and the reason among the problems) when none starts.
bool startSpreadsheet(startup::AppContext &ctx, startup::Problems &problems)
{
    try {
        costing::openSpreadsheet(ctx);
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

// The stem finds the template file, while prefixOf gives the text the user sees in messages and in
// the card's name.
QString templateStem(CardKind kind)
{
    return kind == CardKind::Ttk ? QStringLiteral("ttk") : QStringLiteral("tk");
}

QString prefixOf(CardKind kind)
{
    return kind == CardKind::Ttk ? QStringLiteral("ТТК") : QStringLiteral("ТК");
}

} // namespace

CardLayoutReading readCardLayout(const startup::SettingsStore &settings, CardKind kind)
{
    const Keys &k = keysOf(kind);
    CardLayoutReading r;
    CardLayout &l = r.layout;
    auto &p = r.problems;
    readCell(settings, k.sOrg, l.sOrg, p);
    readCell(settings, k.sDirector, l.sDirector, p);
    readCell(settings, k.sDate, l.sDate, p);
    readCell(settings, k.sTitleCard, l.sTitleCard, p);
    readCell(settings, k.sNameCard, l.sNameCard, p);
    // Room is left below the first row for the sections of any real dish.
    readInt(settings, k.lFSTr, 1, xlsx::kMaxRows - 10000, l.lFSTr, p);
    readColumn(settings, k.lName, 0, l.lName, p);
    // Three more columns must fit to the right, for net and for the gross and net of n portions;
    // see Rows::column.
    readColumn(settings, k.lBrutto, 3, l.lBrutto, p);
    readInt(settings, k.Portions, 1, 10000, l.portions, p);
    l.sTitle = settings.text(k.sTitle);
    l.Director = settings.text(k.Director);
    l.Signature = settings.text(k.Signature);
    // For the short card these three stay empty; writeSections does not use them there.
    if (kind == CardKind::Ttk) {
        l.RawQuality = settings.text(key::TTK_RawQuality);
        l.PhysChem = settings.text(key::TTK_PhysChem);
        l.Micro = settings.text(key::TTK_Micro);
    }
    l.Name_Org = settings.text(key::User_Name_Org);
    l.Name_Pop = settings.text(key::User_Name_Pop);
    return r;
}

// Splits at either slash and joins with "/", so "150\50" for 10 portions also gives "1500/500".
// One unreadable part empties the whole result, so that no output with a part left out is shown.
QString outputForPortions(const QString &output, int portions)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList parts;
    for (const QString &part : output.split(separators)) {
        const auto v = platform::readUserNumber(part.trimmed());
        if (!v)
            return QString();
        parts.append(platform::writeUserNumber(*v * portions));
    }
    return parts.join(QLatin1Char('/'));
}

void writeTechCard(xlsx::Workbook &wb, CardKind kind, const CardFigures &f, const CardLayout &l)
{
    wb.setText(l.sOrg.row, l.sOrg.column, l.Name_Org);
    wb.setText(l.sDirector.row, l.sDirector.column, l.Director);
    wb.setText(l.sDate.row, l.sDate.column, costing::dateText(f.date));
    // Title and code are joined without a separator, so any space between them has to come from
    // the title setting.
    wb.setText(l.sTitleCard.row, l.sTitleCard.column, l.sTitle + f.dishCode);
    wb.setBold(l.sTitleCard.row, l.sTitleCard.column);
    wb.setText(l.sNameCard.row, l.sNameCard.column, f.dishName);
    wb.setBold(l.sNameCard.row, l.sNameCard.column);

    // The signature has no cell of its own in the settings: it follows the last section after one
    // empty row, wherever the recipe and the texts push it.
    Rows rows(wb, l);
    writeSections(rows, kind, f);
    rows.gap();
    rows.line(l.Signature);
}

QString techCardName(CardKind kind, const CardFigures &figures)
{
    return prefixOf(kind) + QLatin1Char(' ') + figures.dishName + QLatin1Char(' ') + costing::dateText(figures.date);
}

void TechCardRun::report(const costing::SettingProblem &problem)
{
    // Each card of a command reads the settings again and meets the same faults; the first one is
    // kept and the repeats are dropped.
    if (m_reported.contains(problem.key))
        return;
    m_reported.insert(problem.key);
    problems.append(startup::Problem::warning(problem.message));
}

// Where the dish's texts are read from: the base its lines name, found by its name in the catalogue.
static recipes::DishTexts textsOfDish(startup::AppContext &ctx, const QString &baseName, const QString &dishName)
{
    // A base name not in the catalogue is no error: the texts come back empty and the card gets
    // empty lines in their place.
    const std::optional<QString> table = menu::baseTableByName(ctx, baseName);
    if (!table)
        return {};
    return recipes::textsOf(ctx, *table, dishName);
}

CardFigures cardFigures(startup::AppContext &ctx, int composition, const QDate &date, const QString &dishCode,
                        const CookingLosses &losses, const QHash<int, Nutrition> &values)
{
    const QList<model::DishLine> &lines = ctx.menu.lines(composition);
    CardFigures f;
    f.date = date;
    f.dishCode = dishCode;
    for (const model::DishLine &line : lines)
        f.lines.push_back({line.fullName.isEmpty() ? line.shortName : line.fullName, line.gross, line.net});
    // Name, output and base are taken from the first line, as the lines of one composition belong
    // to one dish. Without lines they stay empty.
    if (!lines.isEmpty()) {
        f.dishName = lines.first().dishName;
        f.output = lines.first().output;
        f.texts = textsOfDish(ctx, lines.first().baseName, f.dishName);
    }
    // Must follow the reading of the texts, since the dish's own losses come with them and go
    // ahead of the defaults.
    f.nutrition = dishNutrition(lines, values, dishLosses(losses, f.texts.losses));
    return f;
}

bool previewTechCard(TechCardRun &run, int composition, const QDate &date, const QString &dishCode)
{
    startup::AppContext &ctx = run.ctx;
    // The export commands have started a spreadsheet before their first card; a direct call starts
    // one only if none is open, so its card joins those already there.
    if (!ctx.excel && !startSpreadsheet(ctx, run.problems))
        return false;
    const QString stem = templateStem(run.kind);
    const costing::TemplateFile tpl = costing::findTemplate(ctx.paths.templatesFolder(), stem);
    if (tpl.state == costing::TemplateFile::State::Missing) {
        run.problems.append(
            startup::Problem::report(QStringLiteral("Нет шаблона ") + prefixOf(run.kind) + QStringLiteral(": ") +
                                         QDir::toNativeSeparators(ctx.paths.templatesFolder() + QLatin1Char('/') +
                                                                  stem + QStringLiteral(".xltx")),
                                     QStringLiteral("frmMenu"), QStringLiteral("Preview_TechCard")));
        return false;
    }
    if (tpl.state == costing::TemplateFile::State::Legacy) {
        run.problems.append(startup::Problem::error(costing::legacyTemplateMessage(tpl.path, stem)));
        return false;
    }
    // The lines' first element is used further down to choose the losses, so an empty composition
    // has to stop here.
    if (ctx.menu.lines(composition).isEmpty()) {
        run.problems.append(notFoundInModel());
        return false;
    }
    const CardLayoutReading layout = readCardLayout(ctx.settings, run.kind);
    for (const costing::SettingProblem &p : layout.problems)
        run.report(p);
    // A semi-finished product is not cooked here: its losses are those of its own section.
    const CookingLossesReading losses = isSemiFinished(ctx.menu.lines(composition).first().dishName)
                                            ? readSemiFinishedLosses(ctx.settings)
                                            : readCookingLosses(ctx.settings);
    for (const costing::SettingProblem &p : losses.problems)
        run.report(p);

    CardFigures figures;
    try {
        // Read at the first card that gets this far and shared by the later ones. If the reading
        // throws, the optional stays empty and the next card tries again.
        if (!run.nutrition)
            run.nutrition = readAllNutrition(ctx);
        figures = cardFigures(ctx, composition, date, dishCode, losses.losses, *run.nutrition);
    } catch (const data::ReportedError &) {
        return false; // the registry has told the user
    } catch (const data::EngineError &e) {
        run.problems.append(startup::Problem::error(startup::errorText(e)));
        return false;
    }

    QList<xlsx::WriteFailure> failures;
    // Whether this card was written is judged by the growth of this list, not by the absence of
    // failures: with 3 files before, only a count above 3 afterwards makes it a written card.
    const int writtenBefore = int(ctx.excel->writtenFiles().size());
    try {
        xlsx::Workbook wb = run.templates.open(tpl.path);
        writeTechCard(wb, run.kind, figures, layout.layout);
        // The workbook is moved away here and must not be used after this line.
        failures = ctx.excel->add(std::move(wb), techCardName(run.kind, figures));
        failures += ctx.excel->setVisible(true);
    } catch (const xlsx::XlsxError &e) {
        run.problems.append(startup::Problem::error(e.message()));
        return false;
    }
    for (const xlsx::WriteFailure &failure : std::as_const(failures))
        run.problems.append(startup::Problem::error(failure.message));
    const bool written = int(ctx.excel->writtenFiles().size()) > writtenBefore;
    if (written)
        ++run.cardsWritten;
    return written;
}

costing::WrittenWorkbooks exportTechCards(startup::AppContext &ctx, CardKind kind, int variant, int dishId,
                                          const QDate &menuDate)
{
    TechCardRun run(ctx, kind);
    if (!startSpreadsheet(ctx, run.problems))
        return run.result();
    // The id serves twice: it finds the dish, and so its code, within the variant, and it is the
    // composition slot that previewTechCard reads. 0 is reserved for the whole variant.
    if (dishId != 0) {
        if (const model::DishEntry *dish = ctx.menu.dish(variant, dishId))
            previewTechCard(run, dishId, menuDate, dish->code);
        else
            run.problems.append(notFoundInModel());
        return run.result();
    }
    // Variants count from 1. With three of them, 0 and 4 return without a card and without a
    // problem of their own.
    if (variant < 1 || variant > ctx.menu.variantCount())
        return run.result();
    const QList<model::DishEntry> dishes = ctx.menu.variant(variant).dishes;
    // The returned bool is not needed: the run has already counted the card or noted its problem,
    // and the loop goes on to the next dish.
    for (const model::DishEntry &dish : dishes)
        previewTechCard(run, dish.id, menuDate, dish.code);
    return run.result();
}

costing::WrittenWorkbooks exportAllTechCards(startup::AppContext &ctx, CardKind kind, const QDate &menuDate)
{
    TechCardRun run(ctx, kind);
    // Checked before the spreadsheet is started, so an empty menu opens none.
    if (ctx.menu.isEmpty()) {
        run.problems.append(startup::Problem::information(QStringLiteral("В меню нет блюд")));
        return run.result();
    }
    if (!startSpreadsheet(ctx, run.problems))
        return run.result();
    const QList<model::MenuVariant> variants = ctx.menu.variants();
    for (const model::MenuVariant &variant : variants)
        for (const model::DishEntry &dish : variant.dishes)
            previewTechCard(run, dish.id, menuDate, dish.code);
    return run.result();
}

costing::WrittenWorkbooks exportTechCardsOfSelection(startup::AppContext &ctx, CardKind kind,
                                                     const std::optional<menu::MenuTreeModel::Place> &selected,
                                                     const QDate &menuDate)
{
    // The empty menu is tested ahead of the node kind; otherwise a selected group would give the
    // group message instead of the one about a menu without dishes.
    if (!selected || ctx.menu.isEmpty())
        return exportAllTechCards(ctx, kind, menuDate);
    switch (selected->kind) {
    case menu::MenuTreeModel::Kind::Group:
        return {0, {startup::Problem::information(QStringLiteral("Просмотр группы недоступен"))}};
    case menu::MenuTreeModel::Kind::Variant:
        // The 0 asks exportTechCards for every dish of the variant.
        return exportTechCards(ctx, kind, selected->variant, 0, menuDate);
    case menu::MenuTreeModel::Kind::Dish:
        return exportTechCards(ctx, kind, selected->variant, selected->number, menuDate);
    }
    return {};
}

} // namespace techcards
