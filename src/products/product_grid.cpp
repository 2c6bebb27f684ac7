/*
 * Turns failed grid writes into problems a window can show, and converts numbers between stored
 * values and the user's text. writeShownRow catches just the two errors that mean the row was
 * changed or is held, while editStep lets no exception out. shownNumber rounds for display, and
 * editedNumber reads that text back to decide whether an editor may offer it.
 */
#include "products/product_grid.h"

#include "data/engine_error.h"
#include "startup/action_guard.h"
#include "startup/settings_store.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace products {

std::optional<startup::Problem> writeShownRow(const std::function<void()> &write, const QString &title)
{
    try {
        write();
        return std::nullopt;
    } catch (const data::EngineError &e) {
        if (e.number() != data::kRowChanged && e.number() != data::kDatabaseBusy)
            throw;
        return startup::Problem::warning(e.description(), title);
    }
}

startup::Problems editStep(const std::function<void()> &step)
{
    try {
        step();
        return {};
    } catch (const data::ReportedError &) {
        // These two handlers stand before the general ones, which would turn an error already
        // reported into a second message.
        return {};
    } catch (const startup::SettingsNotWritten &) {
        return {};
    } catch (const std::exception &e) {
        return {startup::Problem::error(startup::errorText(e))};
    } catch (...) {
        return {startup::Problem::error(QStringLiteral("Непредвиденная ошибка"))};
    }
}

QString shownNumber(std::optional<double> value)
{
    if (!value)
        return {};
    const double v = *value;
    // Zero and non-finite values have no first significant digit, and the logarithm below would
    // give nothing that converts to an int. Zero is written with two decimals.
    if (!std::isfinite(v) || v == 0)
        return platform::writeUserNumber(v, std::isfinite(v) ? 2 : -1);
    // Six significant digits: the position of the first one decides how many decimals they take.
    const int first = int(std::floor(std::log10(std::abs(v)))); // 0 for 1 .. 9.99, -3 for 0.001 ..
    // For 12.345 the first digit is at 1, giving 4 decimals, "12,3450", trimmed below to "12,345".
    // For 0.0045 it is at -3, giving 8 decimals. For 1234567 the result is -1, and the lower bound
    // of 2 applies.
    const int decimals = 5 - first;
    if (decimals > 20)
        return platform::writeUserNumber(v); // far below any price: all its digits
    QString text = platform::writeUserNumber(v, std::max(decimals, 2));
    const QChar point = QLocale().decimalPoint().front();
    const qsizetype at = text.lastIndexOf(point);
    if (at < 0)
        return text;
    qsizetype end = text.size();
    // Stops two places after the decimal point, so "34,5000" ends as "34,50".
    while (end > at + 3 && text.at(end - 1) == u'0')
        --end;
    text.truncate(end);
    return text;
}

QString typedNumberShown(double value)
{
    QString text = platform::writeUserNumber(value);
    // Zeros added after an exponent would spoil the number, so such text stays as it is.
    if (!std::isfinite(value) || text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return text;
    const QChar point = QLocale().decimalPoint().front();
    qsizetype at = text.lastIndexOf(point);
    if (at < 0) {
        text += point;
        at = text.size() - 1;
    }
    // "34,5" gets one zero; "120" has first become "120," and gets two.
    while (text.size() - at - 1 < 2)
        text += u'0';
    return text;
}

QString editedNumber(std::optional<double> value)
{
    if (!value)
        return {};
    const QString shown = shownNumber(value);
    // Compared exactly on purpose: 1.23456789 shows as "1,23457", which reads back as another
    // number, so the editor gets the full digits and leaving it unchanged does not round the
    // stored value.
    if (platform::readUserNumber(shown) == *value)
        return shown;
    return platform::writeUserNumber(*value);
}

platform::UserNumber enteredNumber(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return platform::parseUserNumber(value.toString());
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return {0, platform::UserNumberError::NotANumber};
    // Text has its checks in parseUserNumber; a value that arrives as a number is held to the
    // limit here.
    if (std::abs(v) >= platform::kUserNumberLimit)
        return {v, platform::UserNumberError::TooLarge};
    return {v, platform::UserNumberError::None};
}

} // namespace products
