/*
 * Vets the text of an entry box: a character scan refuses what cannot belong, then parseUserNumber
 * tells finished numbers from ones still being typed.
 */
#include "platform/number_entry.h"

#include "platform/numbers.h"

namespace platform {

QValidator::State NumberEntryValidator::validate(QString &input, int &) const
{
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        const bool sign = c == u'-' || c == QChar(0x2212);
        if (!(c.isDigit() && c.unicode() < 128) && c != u',' && c != u'.' && !(sign && i == 0))
            return Invalid;
    }
    return parseUserNumber(input).ok() ? Acceptable : Intermediate;
}

} // namespace platform
