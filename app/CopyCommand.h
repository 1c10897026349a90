#pragma once

struct CommandLine;

// --copy-base FROM TO: the whole base copied, without a window. Prints what was
// copied and returns 0; prints the error and returns 1 on failure.
int runCopyCommand(const CommandLine &line, int &argc, char *argv[]);
