/*
 * Turns the words of a command line into BatchOptions, or into a Russian message saying what is
 * wrong with it. isBatchCommand tells whether the words ask for a batch run at all, and
 * parseBatchOptions then reads them in one pass and checks afterwards that the switches fit
 * together. Both cut words with split, so they agree on what a key is. The options are only
 * collected here, no document is made.
 */
#include "batch/batch_options.h"

#include "costing/product_requirement.h"

#include <QRegularExpression>

namespace batch {

namespace {

// A word from this list marks a batch request, but is not always enough for one: --pdf alone
// passes isBatchCommand and is then refused by parseBatchOptions, because it names nothing to
// make.
const QStringList kCommandSwitches = {
    QStringLiteral("--cards"),       QStringLiteral("--ttk"),    QStringLiteral("--tk"),  QStringLiteral("--menu"),
    QStringLiteral("--requirement"), QStringLiteral("--recost"), QStringLiteral("--pdf"), QStringLiteral("--stock")};
// Switches that only a batch command reads: a command line with them but no command is a batch request
// that forgot to say what to make, not a start of the window.
const QStringList kRequestSwitches = {QStringLiteral("--date"), QStringLiteral("--point"), QStringLiteral("--variant"),
                                      QStringLiteral("--out")};

// "--key=value" -> "--key" with the value "value"; "--key" -> "--key" without a value.
struct Word {
    QString key;
    // Tells "--out=", a value that is given but empty, from "--out", which may take its value from
    // the next word.
    bool hasValue = false;
    QString value;
};
// The cut is at the first "=", so a value may contain more of them: "--point=A=B" gives the key
// --point and the value "A=B". For "--date=22.12.2026" eq is 6, the key is the first 6 characters
// and the value starts at 7. The test eq > 2 demands at least one character after the dashes, so
// "--=x" stays whole, as does a word without leading dashes.
Word split(const QString &word)
{
    const qsizetype eq = word.indexOf(QLatin1Char('='));
    if (word.startsWith(QLatin1String("--")) && eq > 2)
        return {word.left(eq), true, word.mid(eq + 1)};
    return {word, false, QString()};
}

} // namespace

// One matching word anywhere is enough. The value is cut off before comparing, so "--cards=1" also
// counts as a batch request and gets its error message from the parser instead of opening the
// window.
bool isBatchCommand(const QStringList &arguments)
{
    for (const QString &word : arguments) {
        const QString key = split(word).key;
        if (kCommandSwitches.contains(key) || kRequestSwitches.contains(key))
            return true;
    }
    return false;
}

// Stops at the first error and returns no options with the message; on success the message is
// empty. `arguments` must not include the program's name, since a word that is no known key is
// refused. A switch given twice is accepted, and for those with a value the last one counts.
ParsedOptions parseBatchOptions(const QStringList &arguments)
{
    BatchOptions o;
    auto fail = [](const QString &text) { return ParsedOptions{std::nullopt, text}; };
    // The index also moves inside the loop: taking a value from the next word advances i, so that
    // word is not read again as a key. `word` and `w` still refer to the switch itself.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        const Word w = split(word);
        const QString &key = w.key;
        const bool inlineValue = w.hasValue;
        // The value of "--key VALUE" or "--key=VALUE".
        auto value = [&]() -> std::optional<QString> {
            if (w.hasValue)
                return w.value;
            // A next word starting with "--" is taken for a switch: in "--point --menu" the point
            // has no value. A value that does begin with two dashes can only be given in the "="
            // form.
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
                return arguments.at(++i);
            return std::nullopt;
        };
        // Where the data are: handed to the start-up sequence in the form it reads.
        if (word.startsWith(QLatin1String("/DIR:"), Qt::CaseInsensitive)) {
            o.startupArguments << word;
        } else if (key == QLatin1String("--dir") || key == QLatin1String("--server")) {
            if (inlineValue) {
                o.startupArguments << word;
            } else {
                const auto v = value();
                if (!v || v->isEmpty())
                    return fail(key == QLatin1String("--dir")
                                    ? QStringLiteral("Ключ --dir без папки: укажите --dir=ПАПКА")
                                    : QStringLiteral("Ключ --server без строки подключения: укажите --server=СТРОКА"));
                // Rebuilt into the one-word form, so "--dir data" is passed on as "--dir=data".
                o.startupArguments << key + QLatin1Char('=') + *v;
            }
        } else if (key == QLatin1String("--cards") && !inlineValue) {
            // Switches without a value match only when bare. "--cards=1" falls through the whole
            // chain to the message about an unknown key.
            o.cards = true;
        } else if (key == QLatin1String("--ttk") && !inlineValue) {
            o.ttk = true;
        } else if (key == QLatin1String("--tk") && !inlineValue) {
            o.tk = true;
        } else if (key == QLatin1String("--menu") && !inlineValue) {
            o.menu = true;
        } else if (key == QLatin1String("--recost") && !inlineValue) {
            o.recost = true;
        } else if (key == QLatin1String("--pdf") && !inlineValue) {
            o.pdf = true;
        } else if (key == QLatin1String("--stock") && !inlineValue) {
            o.stock = true;
        } else if (key == QLatin1String("--issue") && !inlineValue) {
            o.issue = true;
        } else if (key == QLatin1String("--requirement")) {
            o.requirement = true;
            // The default is set first and stands when no number follows, which is allowed here;
            // that is why value(), where a missing value is an error for the callers, is not used.
            o.portions = costing::kDefaultPortions;
            // The next word is taken as the number unless it starts with a dash, a single one
            // included. "--requirement 50 --pdf" gives 50; in "--requirement -5" the -5 is left
            // for the next turn of the loop and refused as an unknown key.
            std::optional<QString> figure;
            if (w.hasValue)
                figure = w.value;
            else if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("-")))
                figure = arguments.at(++i);
            if (figure) {
                const auto n = costing::parsePortions(*figure);
                if (!n)
                    return fail(costing::portionsMessage(*figure));
                o.portions = *n;
            }
        } else if (key == QLatin1String("--date") || key == QLatin1String("--point") ||
                   key == QLatin1String("--variant") || key == QLatin1String("--out")) {
            const auto v = value();
            if (!v || v->trimmed().isEmpty())
                return fail(QStringLiteral("Ключ %1 без значения").arg(key));
            // Only the date loses its outer spaces, because its form is checked strictly below;
            // the other values are kept as typed.
            if (key == QLatin1String("--date"))
                o.dateText = v->trimmed();
            else if (key == QLatin1String("--point"))
                o.point = *v;
            else if (key == QLatin1String("--variant"))
                o.variant = *v;
            else
                o.out = *v;
        } else {
            return fail(QStringLiteral("Неизвестный ключ \"%1\" (список ключей: norvena --help)").arg(word));
        }
    }
    // --pdf and --issue are missing here on purpose of meaning: they alter what another switch
    // makes and ask for no document themselves.
    const bool menuCommand = o.cards || o.ttk || o.tk || o.menu || o.requirement || o.recost;
    if (o.stock && menuCommand)
        return fail(QStringLiteral("Ключ --stock даётся без --cards, --ttk, --tk, --menu, --requirement и --recost"));
    if (!menuCommand && !o.stock)
        return fail(QStringLiteral(
            "Не сказано, что сделать: укажите --cards, --ttk, --tk, --menu, --requirement, --recost или --stock"));
    // Also stops --stock with --issue, since --requirement has already been ruled out beside
    // --stock.
    if (o.issue && !o.requirement)
        return fail(QStringLiteral("Ключ --issue даётся с --requirement: списывается требование на продукты"));
    if (o.dateText.isEmpty())
        return fail(o.stock ? QStringLiteral("Не указана дата остатков: --date дд.мм.гггг")
                            : QStringLiteral("Не указана дата меню: --date дд.мм.гггг"));
    // Two checks are needed. The pattern insists on the written form and refuses "1.2.2026";
    // isValid insists on the calendar and refuses "31.02.2026", which fits the pattern.
    static const QRegularExpression form(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$"));
    o.date = QDate::fromString(o.dateText, QStringLiteral("dd.MM.yyyy"));
    if (!form.match(o.dateText).hasMatch() || !o.date.isValid())
        return fail(QStringLiteral("Дата \"%1\" не в виде дд.мм.гггг (например 22.12.2026)").arg(o.dateText));
    // A blank --point was refused in the loop, so this catches a missing one. Stock on a date
    // needs no point of sale.
    if (o.point.trimmed().isEmpty() && !o.stock)
        return fail(QStringLiteral("Не указана точка реализации: --point НАЗВАНИЕ"));
    return {o, QString()};
}

// Written out by hand, apart from the parser: a new switch has to be added here as well, and the
// default number of portions named in the text has to match costing::kDefaultPortions.
QString batchHelpText()
{
    return QStringLiteral(
        "Без окна (документы сохранённого меню; дисплей не нужен):\n"
        "  --cards --date дд.мм.гггг --point ТОЧКА [--variant ВАРИАНТ] [--out ПАПКА]\n"
        "                 калькуляционные карточки всех блюд меню этой даты и точки реализации\n"
        "                 (или блюд одного варианта), как «Загрузить меню» и «Экспорт калькуляции»\n"
        "  --ttk, --tk    технико-технологические и технологические карты тех же блюд (как «Экспорт ТТК»\n"
        "                 и «Экспорт ТК»), вместо --cards или вместе с ним\n"
        "  --menu         ещё и меню (как «Экспорт меню»)\n"
        "  --requirement [ПОРЦИИ]\n"
        "                 ещё и требование на продукты, ПОРЦИИ на каждое блюдо (без числа 100)\n"
        "  --recost       сначала пересчитать блюда по сегодняшним ценам; печатает старую и новую цену\n"
        "  --pdf          каждую книгу ещё и в PDF рядом (нужен LibreOffice)\n"
        "  --issue        с --requirement: ещё и списать требование со склада (уже списанное меню\n"
        "                 не заменяется)\n"
        "  --stock --date дд.мм.гггг [--out ПАПКА]\n"
        "                 остатки продуктов на дату (как «Остатки на дату» → Excel)\n"
        "  --out ПАПКА    куда писать (без ключа: настройка Documents\\Dir_Output)\n"
        "                 Данные — как для окна: --dir=ПАПКА или --server=СТРОКА.\n"
        "                 Печатает по строке на каждый записанный файл. Коды выхода: 0 готово; 1 сбой при\n"
        "                 записи, ничего не оставлено; 2 ошибка в задании, ничего не записано; 3 книги\n"
        "                 записаны, PDF нет.\n"
        "                 Пример: norvena --cards --menu --date 22.12.2026 --point Столовая --out ~/Карточки\n");
}

} // namespace batch
