// The registry export reader: any bytes are read in one pass; a value reaches the settings store or the
// report says why it did not.
#include "fuzz_support.h"
#include "importer/importer.h"
#include "platform/settings_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    platform::MemorySettingsBackend settings;
    importer::ImportReport report;
    importer::importSettingsData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                 QStringLiteral("fuzz.reg"), settings, report);
    (void)report.text();
    return 0;
}
