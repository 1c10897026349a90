#pragma once

struct CommandLine;

// The command-line form of the import and export of CSV files and question
// packs (.siq; an import prints the pack's report, then imports), for scripts, on base.mdb
// of the current folder and without a window: prints what was done and gives
// 0, or prints the first error and gives 1. `line` asks for Import or Export.
int runCsvCommand(const CommandLine &line, int &argc, char *argv[]);
