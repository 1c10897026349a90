#pragma once

#include <optional>

// The command-line form of the CSV import and export, for scripts:
//   tarvella --import FILE.csv
//   tarvella --export FILE.csv [--theme ID]
// on base.mdb of the current folder, without a window. Prints what was done
// and gives 0, or prints the first error and gives 1. Returns nothing when the
// arguments ask for neither, so that the program starts as usual.
std::optional<int> runCsvCommand(int argc, char *argv[]);
