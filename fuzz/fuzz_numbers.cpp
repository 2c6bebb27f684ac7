// The number readers: typed numbers, numbers of settings texts and the output sums ("100/50\25").
// Whatever the text, the result is a finite number or a refusal, never a crash.
#include "fuzz_support.h"
#include "startup/conversion_error.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto d = startup::SettingsStore::toDouble(text)) {
        if (std::isfinite(*d)) {
            // What is written reads back as the same number.
            const auto back = startup::SettingsStore::toDouble(startup::SettingsStore::numberText(*d));
            if (!back || *back != *d)
                std::abort();
        }
    }
    (void)startup::SettingsStore::toInt(text);
    try {
        const double sum = startup::Sum_Parts(text);
        if (!std::isfinite(sum))
            std::abort();
    } catch (const startup::ConversionError &) {
    }
    return 0;
}
