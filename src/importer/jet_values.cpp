/*
 * Decides what an SQLite column receives for a Jet value. A declared column type is reduced to a
 * target kind, and convertValue then branches on the Jet type first and the target kind second,
 * using the local parsers for texts and the day-count arithmetic for dates. The result pairs a
 * value with a message in Russian; for most mismatches the original value is still handed over
 * next to its message, so the caller can both store and report it. The functions share no changing
 * state, so they can be called in any order.
 */
#include "importer/jet_values.h"

#include "platform/numbers.h"

#include <QLocale>
#include <cmath>

namespace importer {

namespace {

QString quoted(const QString &s)
{
    // Only the quotation in a message is cut: a text of 61 characters shows its first 60 and "…",
    // while the value returned beside the message keeps its full length.
    constexpr int kShown = 60;
    return QStringLiteral("«") + (s.size() > kShown ? s.left(kShown) + QStringLiteral("…") : s) + QStringLiteral("»");
}

QString isoText(const JetDateTime &dt, bool dateOnly)
{
    const QString date = dt.date.toString(QStringLiteral("yyyy-MM-dd"));
    // A time other than midnight is kept even when only a date is wanted, so 13:30 on 1 May 2004
    // gives "2004-05-01 13:30:00" in a DATE column too.
    if (dateOnly && !dt.hasTime())
        return date;
    return date + QLatin1Char(' ') + dt.time.toString(QStringLiteral("HH:mm:ss"));
}

// A number typed in either notation: "12,5", "12.5", " 7 ".
std::optional<double> parseNumber(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::readMachineNumber(t);
}

std::optional<JetDateTime> parseDateText(const QString &text)
{
    const QString t = text.trimmed();
    static const char *const formats[] = {"dd.MM.yyyy",       "d.M.yyyy",   "dd.MM.yyyy HH:mm:ss",
                                          "d.M.yyyy H:mm:ss", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"};
    // The first format that fits the whole text wins. The dotted forms put the day before the
    // month, so "03.04.2001" is 3 April.
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return JetDateTime{dt.date(), dt.time()};
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return JetDateTime{d, QTime(0, 0)};
    }
    return std::nullopt;
}

// Counts from the first nonzero digit: "0.00120" gives 2, the leading zeros and the final one left
// out. The closing loop stops at the point, so "100.00" gives 3 and "1200", having no point, gives
// 4.
int significantDigits(const QString &decimal)
{
    int n = 0;
    bool leading = true;
    for (QChar c : decimal) {
        if (!c.isDigit())
            continue;
        if (leading && c == QLatin1Char('0'))
            continue;
        leading = false;
        ++n;
    }
    // Trailing zeros after the point do not count.
    if (decimal.contains(QLatin1Char('.'))) {
        for (int i = decimal.size() - 1; i >= 0 && decimal[i] == QLatin1Char('0'); --i)
            --n;
    }
    return n;
}

} // namespace

TargetKind targetKind(const QString &declaredType)
{
    // The order of the tests matters: a type containing INT is an integer whatever else it
    // contains, and the exact match on DATE must come before the looser one, or it would be taken
    // for a DateTime. What matches nothing, such as DECIMAL(10,2), is Real.
    const QString t = declaredType.trimmed().toUpper();
    if (t.contains(QLatin1String("INT")))
        return TargetKind::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return TargetKind::Text;
    if (t == QLatin1String("DATE"))
        return TargetKind::Date;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return TargetKind::DateTime;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return TargetKind::Blob;
    return TargetKind::Real;
}

QString declaredTypeFor(const JetColumn &column)
{
    // These names lead back through targetKind to the matching kind, so a table copied as it is
    // converts without a mismatch between its columns and their values.
    switch (column.type) {
    case JetType::Bool:
    case JetType::Byte:
    case JetType::Int:
    case JetType::Long:
        return QStringLiteral("INTEGER");
    case JetType::Money:
    case JetType::Single:
    case JetType::Double:
    case JetType::Numeric:
        return QStringLiteral("REAL");
    case JetType::DateTime:
        return column.shortDate ? QStringLiteral("DATE") : QStringLiteral("DATETIME");
    case JetType::Binary:
    case JetType::Ole:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

std::optional<JetDateTime> jetDateTime(double days)
{
    // The bound comes before the cast because converting NaN or a huge double to an integer is
    // undefined. It leaves room for the last day of 9999, which is day 2958465.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return std::nullopt;
    qint64 day = static_cast<qint64>(days); // toward zero: the day part
    // The fraction is taken without its sign: -1.25 has day part -1 and fraction 0.25, which is
    // 29.12.1899 06:00.
    qint64 seconds = std::llround(std::fabs(days - double(day)) * 86400.0);
    // Rounding can reach a full day: 2.999999 gives 86400 seconds and becomes day 3 at 00:00.
    // Without the carry addSecs would wrap to midnight of the day before.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    const QDate date = QDate(1899, 12, 30).addDays(day);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return std::nullopt;
    return JetDateTime{date, QTime(0, 0).addSecs(int(seconds))};
}

double moneyValue(qint64 tenThousandths) { return double(tenThousandths) / 10000.0; }

// The 'f' format keeps exponents out of the text, however large or small the number is.
QString numberText(double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); }

Converted convertValue(const QVariant &value, JetType from, TargetKind to)
{
    // Null stays null for every pair of types and is not reported, so the branches below see only
    // real values.
    if (value.isNull())
        return {QVariant(), {}};

    switch (from) {
    case JetType::Bool: {
        const int b = value.toBool() ? 1 : 0;
        if (to == TargetKind::Text)
            return {QString::number(b), {}};
        return {b, {}};
    }
    case JetType::Byte:
    case JetType::Int:
    case JetType::Long: {
        const qlonglong v = value.toLongLong();
        switch (to) {
        case TargetKind::Text:
            return {QString::number(v), {}};
        case TargetKind::Date:
        case TargetKind::DateTime:
            return {v, QStringLiteral("число ") + QString::number(v) +
                           QStringLiteral(" в столбце дат; записано как есть")};
        case TargetKind::Real:
            return {double(v), {}};
        default:
            return {v, {}};
        }
    }
    case JetType::Money:
    case JetType::Single:
    case JetType::Double: {
        const double v = value.toDouble();
        switch (to) {
        case TargetKind::Text:
            return {numberText(v), {}};
        case TargetKind::Integer:
            // Below 9.0e15 a double still holds every whole number exactly, and the cast cannot
            // overflow. So 7.0 goes over as the integer 7, while 7.5 stays a double and is
            // reported.
            if (v == std::trunc(v) && std::fabs(v) < 9.0e15)
                return {qlonglong(v), {}};
            return {v, QStringLiteral("дробное число ") + numberText(v) +
                           QStringLiteral(" в столбце целых чисел; записано как есть")};
        case TargetKind::Date:
        case TargetKind::DateTime:
            return {v, QStringLiteral("число ") + numberText(v) + QStringLiteral(" в столбце дат; записано как есть")};
        default:
            return {v, {}};
        }
    }
    case JetType::Numeric: {
        const QString text = value.toString();
        const std::optional<double> v = parseNumber(text);
        if (!v)
            return {text, QStringLiteral("число ") + quoted(text) + QStringLiteral(" не прочитано; записано текстом")};
        QString problem;
        // A double is sure to keep only 15 significant decimal digits, so a longer number is
        // reported as rounded.
        if (significantDigits(text) > 15)
            problem = QStringLiteral("число ") + text + QStringLiteral(" округлено до ") + numberText(*v);
        // A text column takes the exact decimal text, so the rounding message is dropped here.
        if (to == TargetKind::Text)
            return {text, {}};
        if (to == TargetKind::Integer && *v == std::trunc(*v) && std::fabs(*v) < 9.0e15)
            return {qlonglong(*v), problem};
        return {*v, problem};
    }
    case JetType::DateTime: {
        const double days = value.toDouble();
        const std::optional<JetDateTime> dt = jetDateTime(days);
        if (!dt)
            return {days, QStringLiteral("дата вне допустимого диапазона (число дней ") + numberText(days) +
                              QStringLiteral("); записано число")};
        switch (to) {
        case TargetKind::Text: {
            // The design reads such a column as the text dd.mm.yyyy.
            const QString d = dt->date.toString(QStringLiteral("dd.MM.yyyy"));
            if (!dt->hasTime())
                return {d, {}};
            const QString full = d + QLatin1Char(' ') + dt->time.toString(QStringLiteral("HH:mm:ss"));
            return {full, QStringLiteral("дата со временем суток ") + full +
                              QStringLiteral("; записано со временем, поиск по дате её не найдёт")};
        }
        case TargetKind::Date:
            return {isoText(*dt, true), {}};
        case TargetKind::DateTime:
            return {isoText(*dt, false), {}};
        default:
            return {isoText(*dt, false), QStringLiteral("дата ") + isoText(*dt, false) +
                                             QStringLiteral(" в числовом столбце; записана текстом")};
        }
    }
    case JetType::Text:
    case JetType::Memo:
    case JetType::RepId: {
        const QString text = value.toString();
        switch (to) {
        case TargetKind::Integer:
        case TargetKind::Real: {
            // Blank text is caught before parsing; otherwise it would be reported as not a number
            // and stored as text instead of null.
            if (text.trimmed().isEmpty())
                return {QVariant(), QStringLiteral("пустой текст вместо числа; записано пустое значение")};
            const std::optional<double> v = parseNumber(text);
            if (!v)
                return {text, quoted(text) + QStringLiteral(" не число; записано как текст")};
            if (to == TargetKind::Integer) {
                if (*v == std::trunc(*v) && std::fabs(*v) < 9.0e15)
                    return {qlonglong(*v), {}};
                return {*v, QStringLiteral("дробное число ") + quoted(text) +
                                QStringLiteral(" в столбце целых чисел; записано как есть")};
            }
            return {*v, {}};
        }
        case TargetKind::Date:
        case TargetKind::DateTime: {
            if (text.trimmed().isEmpty())
                return {QVariant(), QStringLiteral("пустой текст вместо даты; записано пустое значение")};
            const std::optional<JetDateTime> dt = parseDateText(text);
            if (!dt)
                return {text, quoted(text) + QStringLiteral(" не дата; записано как текст")};
            // The text is rewritten in ISO form: "1.2.2003" becomes "2003-02-01" for Date and
            // "2003-02-01 00:00:00" for DateTime.
            return {isoText(*dt, to == TargetKind::Date), {}};
        }
        default:
            return {text, {}};
        }
    }
    case JetType::Binary:
    case JetType::Ole:
        if (to == TargetKind::Blob)
            return {value.toByteArray(), {}};
        return {value.toByteArray(), QStringLiteral("двоичное значение (") +
                                         QString::number(value.toByteArray().size()) +
                                         QStringLiteral(" байт) в столбце другого типа; записано как есть")};
    default:
        return {QVariant(), QStringLiteral("значение этого типа не переносится")};
    }
}

QString designedColumnName(const QStringList &designedNames, const QString &storedName)
{
    // Both sides are case-folded by Unicode rules, which also cover Cyrillic; if several designed
    // names match, the first in the list is returned.
    const QString folded = storedName.toCaseFolded();
    for (const QString &d : designedNames)
        if (d.toCaseFolded() == folded)
            return d;
    return storedName;
}

} // namespace importer
