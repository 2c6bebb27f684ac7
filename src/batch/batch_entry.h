#pragma once
// The process around a batch command: QCoreApplication (no display, no widgets), the user's settings,
// stdout for the written files and stderr for messages.

namespace batch {

// Runs the batch command of the process's command line; returns the exit status.
int runFromCommandLine(int argc, char **argv);

} // namespace batch
