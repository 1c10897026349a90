#pragma once

struct CommandLine;

// The command-line form of the CSV import and export, for scripts, on base.mdb
// of the current folder and without a window: prints what was done and gives
// 0, or prints the first error and gives 1. `line` asks for Import or Export.
int runCsvCommand(const CommandLine &line, int &argc, char *argv[]);
