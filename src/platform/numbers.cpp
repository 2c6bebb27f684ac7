/*
 * Converts doubles to and from text along two paths. Machine text goes straight through
 * std::from_chars and std::to_chars. Typed text is first rewritten by normalise into machine form
 * and then read by the same machine reader, so both paths agree on what a finite number is. No
 * state is kept between calls, and unreadable text comes back as an empty optional or an error
 * code.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace platform {

std::optional<double> readMachineNumber(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // from_chars takes no leading "+"; a tool may write one.
    if (text.front() == '+' && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses trailing text: "12abc" stops at the "a". The finite check is needed
    // because from_chars itself accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> readMachineNumber(const QString &text)
{
    // A string_view owns nothing, so the bytes need a named holder that outlives the call.
    const QByteArray utf8 = text.toUtf8();
    return readMachineNumber(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string writeMachineNumber(double value)
{
    if (value == 0)
        return "0"; // also for -0
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero; the length comes from res.ptr.
    return std::string(buf, res.ptr);
}

QString writeMachineNumberText(double value)
{
    return QString::fromStdString(writeMachineNumber(value));
}

double singleAsDouble(float value)
{
    if (!std::isfinite(value))
        return double(value);
    char buf[64];
    // The float overload picks the fewest digits that identify the single, so 0.15f becomes "0.15"
    // and is read back as the double 0.15. A direct cast would keep the single's rounding error.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    double v = 0;
    std::from_chars(buf, res.ptr, v);
    return v;
}

namespace {
bool isSpace(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) || c == u'\t';
}
bool isMinus(QChar c)
{
    return c == u'-' || c == QChar(0x2212);
}

// Turns the typed text into a machine number ("-1234.5"); false when it is not a number. With prefix
// set, an unfinished entry ("-", "12,") passes as well.
bool normalise(const QString &typed, std::string &out, bool prefix)
{
    // While typing no space is taken (groups are never needed); a finished entry may have them.
    const QString t = prefix ? typed : typed.trimmed();
    // On a false return this may hold half a number, so callers use it only after true.
    out.clear();
    int i = 0;
    if (i < t.size() && (isMinus(t[i]) || t[i] == u'+')) {
        if (isMinus(t[i]))
            out += '-';
        ++i;
    }
    bool digits = false, separator = false;
    bool lastWasDigit = false, pendingSpace = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            // Group lengths are not checked: "1 234" and "12 34" both give "1234".
            if (pendingSpace && (!lastWasDigit || separator))
                return false; // spaces only group the digits of the whole part
            pendingSpace = false;
            out += char(c.unicode());
            digits = lastWasDigit = true;
        } else if (c == u',' || c == u'.') {
            // The second separator ends "1,2,3" and "1.000,5" here, whichever characters are
            // mixed.
            if (separator || pendingSpace)
                return false;
            separator = true;
            lastWasDigit = false;
            out += '.';
        } else if (isSpace(c)) {
            if (prefix || !lastWasDigit || separator)
                return false;
            pendingSpace = true;
        } else if ((c == u'e' || c == u'E') && digits && !pendingSpace && !prefix) {
            // An exponent, as tools write small or large values ("1e-05"); never typed half-way.
            out += 'e';
            ++i;
            if (i < t.size() && (isMinus(t[i]) || t[i] == u'+'))
                out += isMinus(t[i++]) ? '-' : '+';
            // "1e" and "1e-" stop here, as an exponent needs at least one digit.
            if (i >= t.size())
                return false;
            for (; i < t.size(); ++i) {
                if (t[i] < u'0' || t[i] > u'9')
                    return false;
                out += char(t[i].unicode());
            }
            return true;
        } else {
            return false;
        }
    }
    // A finished entry needs a digit, so "-" fails, while "12," passes as "12." and reads as 12.
    return digits || prefix;
}
} // namespace

UserNumber parseUserNumber(const QString &text)
{
    UserNumber r;
    if (text.trimmed().isEmpty()) {
        r.error = UserNumberError::Empty;
        return r;
    }
    std::string machine;
    if (!normalise(text, machine, false)) {
        r.error = UserNumberError::NotANumber;
        return r;
    }
    const auto v = readMachineNumber(std::string_view(machine));
    if (!v) {
        r.error = UserNumberError::NotANumber;
        return r;
    }
    // The limit itself is refused, and fabs applies it to negative values too.
    if (std::fabs(*v) >= kUserNumberLimit) {
        r.error = UserNumberError::TooLarge;
        return r;
    }
    r.value = *v == 0 ? 0.0 : *v; // "-0" is 0
    return r;
}

std::optional<double> readUserNumber(const QString &text)
{
    const UserNumber r = parseUserNumber(text);
    if (!r.ok())
        return std::nullopt;
    return r.value;
}

bool isUserNumberPrefix(const QString &text)
{
    std::string machine;
    return normalise(text, machine, true);
}

QString writeUserNumber(double value, int decimals, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    if (value == 0)
        value = 0; // no "-0"
    if (decimals >= 0)
        return l.toString(value, 'f', decimals);
    // Format 'f' avoids exponents: 1e-05 is shown with its zeros written out.
    return l.toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace platform
