#include "startup/helpers.h"

#include "startup/settings_store.h"

#include <QRegularExpression>

#include <cmath>

namespace startup {

double sumOfParts(const QString &text)
{
    if (text.isEmpty())
        return 0;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    double sum = 0;
    // split() keeps empty parts, so "150/" throws, as does a text of spaces only; "100/50/30" adds
    // up to 180.
    for (const QString &part : text.split(separators)) {
        const auto v = SettingsStore::toDouble(part);
        if (part.trimmed().isEmpty() || !v || !std::isfinite(*v))
            throw ConversionError(QStringLiteral("Неверное число \"%1\" в тексте \"%2\"").arg(part, text));
        sum += *v;
    }
    // Parts each within range may still add up past it; an infinite output is no output.
    if (!std::isfinite(sum))
        throw ConversionError(QStringLiteral("Неверное число в тексте \"%1\": сумма слишком велика").arg(text));
    return sum;
}

QString monthName(const QVariant &month, bool capitalise, bool genitive)
{
    static const char *const nominative[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                             "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    static const char *const genitiveForms[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                                "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    double value = 0;
    // Texts are read by the settings' number rules, not by QVariant's own conversion.
    if (month.typeId() == QMetaType::QString) {
        const auto v = SettingsStore::toDouble(month.toString());
        if (!v)
            return QString();
        value = *v;
    } else {
        bool ok = false;
        value = month.toDouble(&ok);
        if (!ok)
            return QString();
    }
    // Must come before the cast and the table lookup: 3.5, 0, 13 and NaN all stop here, while 3
    // reads index 2, "март" or "марта".
    if (value != std::floor(value) || value < 1 || value > 12)
        return QString();
    const int m = int(value);
    QString name = QString::fromUtf8(genitive ? genitiveForms[m - 1] : nominative[m - 1]);
    if (capitalise)
        name[0] = name[0].toUpper();
    return name;
}

bool isDigitKey(int keyCode)
{
    if (keyCode < 27)
        return true;
    // QChar holds 16 bits; without this check Qt::Key_F1 (0x01000030) could be cut to 0x30, the
    // digit 0.
    if (keyCode > 0xFFFF)
        return false;
    return QStringLiteral("0123456789,").contains(QChar(keyCode));
}

double globalMarkup(const SettingsStore &settings)
{
    const platform::settings::Place p = platform::settings::at(platform::settings::Calc_GlobalNac);
    const QString text = settings.text(p);
    if (text.isEmpty())
        return 0;
    const auto v = SettingsStore::toDouble(text);
    // The exception carries section, key and raw text, so errorText() can show its message when
    // the caller runs under guarded().
    if (!v || !std::isfinite(*v))
        throw SettingTypeError(p.section, p.key, text);
    return *v;
}

} // namespace startup
