// norvena-batch: the batch commands of norvena (--cards, --menu, --requirement, --recost, --pdf) in a
// program linked without QtWidgets; `norvena --cards ...` runs the same code.
#include "batch/batch_entry.h"
#include "batch/batch_options.h"

#include <QTextStream>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            QTextStream(stdout) << batch::batchHelpText();
            return 0;
        }
    }
    return batch::runFromCommandLine(argc, argv);
}
