#pragma once
// The program's two number readers and writers.
//
// Machine numbers are the ones other programs write and read: workbook cells, SQL texts, the Jet
// reader's singles, settings written by a tool. They always use "." and no group separator, whatever
// the C library's or Qt's locale (std::from_chars / std::to_chars).
//
// User numbers are the ones a person types or reads. Typing accepts a comma or a point as the decimal
// separator in every locale, spaces between digit groups, a leading "+", "-" or "−"; it never needs
// group separators. Showing uses the user's locale (QLocale(): "13,91" in Russian, "13.91" in C)
// without group separators, so the shown text can be typed back.
#include <QLocale>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads a whole machine number ("-1.5", "0.125", "1e-3"); no spaces, no comma. Non-finite values
// ("inf", "nan") and anything else are refused.
std::optional<double> readMachineNumber(std::string_view text);
std::optional<double> readMachineNumber(const QString &text);
// The shortest text that reads back as exactly this value ("0.125", "-1.5", "55.0044", "1e+300").
std::string writeMachineNumber(double value);
QString writeMachineNumberText(double value);
// The double nearest to the shortest decimal of a single: 0.15f gives 0.15, not 0.15000000596.
double singleAsDouble(float value);

// Numbers a person types are kept to this magnitude: well above any price, mass or markup, and far
// enough from the double's range that the products and sums made of them stay finite.
inline constexpr double kUserNumberLimit = 1e12;

enum class UserNumberError { None, Empty, NotANumber, TooLarge };

struct UserNumber {
    double value = 0;
    UserNumberError error = UserNumberError::None;
    bool ok() const { return error == UserNumberError::None; }
};

// Reads a typed number (see above; an exponent as tools write it, "1e-05", is read too). Empty text
// is Empty; "abc", "1,2,3", "−", "1.000,5", "inf" are NotANumber; a magnitude of kUserNumberLimit or
// more ("1e308") is TooLarge.
UserNumber parseUserNumber(const QString &text);
// The value, or nothing for every error.
std::optional<double> readUserNumber(const QString &text);
// A typed entry that is numeric so far (for filters while typing): "", "-", "12,", "0.5" pass; spaces,
// letters, a second separator do not.
bool isUserNumberPrefix(const QString &text);

// The value in the user's locale without group separators: with decimals >= 0 fixed ("13,91"), with
// decimals < 0 the shortest text that reads back ("12,5", "0,15").
QString writeUserNumber(double value, int decimals = -1, const QLocale &locale = QLocale());

} // namespace platform
