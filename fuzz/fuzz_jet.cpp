// The Jet reader: any file either opens and gives every row of every table, or is refused with a reason.
#include "fuzz_support.h"
#include "importer/jet_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    const QString path = fuzzing::scratchFile(".mdb", data, size);
    importer::JetDatabase db;
    QString error;
    if (!db.open(path, &error))
        return 0;
    (void)db.version();
    for (const importer::JetTable &t : db.tables()) {
        qint64 rows = 0;
        db.readRows(
            t.name, [&rows](const QVariantList &) { return ++rows < 100000; }, &error);
    }
    return 0;
}
