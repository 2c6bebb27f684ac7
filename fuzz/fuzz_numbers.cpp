// The number readers: machine numbers (cells, SQL texts), typed numbers, numbers of settings texts and
// the output sums ("100/50\25"). Whatever the text, the result is a finite number that reads back as
// itself when written, or a refusal; never a crash.
#include "fuzz_support.h"
#include "platform/numbers.h"
#include "startup/conversion_error.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

    if (const auto d = platform::readMachineNumber(bytes)) {
        require(std::isfinite(*d));
        require(platform::readMachineNumber(platform::writeMachineNumber(*d)) == d);
    }
    (void)platform::readMachineNumber(text);

    const platform::UserNumber typed = platform::parseUserNumber(text);
    if (typed.ok()) {
        require(std::isfinite(typed.value) && std::abs(typed.value) < platform::kUserNumberLimit);
        require(platform::readUserNumber(text) == typed.value);
        // What the program shows of a typed number can be typed back, in both locales it is used in.
        for (const QLocale &locale : {QLocale(QLocale::Russian, QLocale::Russia), QLocale::c()})
            require(platform::readUserNumber(platform::writeUserNumber(typed.value, -1, locale)) == typed.value);
        // Typing takes no space and no exponent (a finished entry may have spaces round the number or
        // between digit groups, and a pasted "1e-05"); anything else accepted is accepted while typed.
        const bool typable =
            std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c == u'e' || c == u'E'; });
        if (typable)
            require(platform::isUserNumberPrefix(text));
    } else {
        require(!platform::readUserNumber(text));
    }

    if (const auto d = startup::SettingsStore::toDouble(text))
        require(std::isfinite(*d));
    (void)startup::SettingsStore::toInt(text);
    try {
        require(std::isfinite(startup::sumOfParts(text)));
    } catch (const startup::ConversionError &) {
    }
    return 0;
}
