// The words both programs take on their command line: --version and --help.
#pragma once

#include <optional>

// Answers --version (with the program's `name`) and --help on standard
// output, and refuses any other argument with a usage line on standard error.
// Yields the status to exit with, or nothing when there are no arguments and
// the program is to run. An answer that cannot be written is a failure, said
// on standard error. Touches nothing but the standard streams, so it needs no
// display.
std::optional<int> AnswerCommandLine(int argc, char** argv, const char* name, const char* whatItDoes);
