// The words both programs take on their command line: --version, --help (on
// Windows also /? and -?) and whatever options a program adds.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

// What the command line asks of a program before it runs.
struct CommandLineAnswer {
  int status;        // 0 for --version and --help; 2 for a refused argument
  std::string text;  // for standard output when the status is 0, else for standard error
};

// One of a program's own options: a flag, set when it is given.
struct CommandLineFlag {
  const char* name;  // such as "--json"
  const char* description;
  bool* given;
};

// Reads the command line into the program's own `flags`, with --version
// (answered with the program's `name`) and --help (which gives what the
// program does, its `description`, and its options) beside them. The answer
// when the program is not to run: the version, the help, or a refusal that
// names what was refused and gives the usage line. Touches nothing else, so
// it needs no display; with no arguments it does nothing at all.
std::optional<CommandLineAnswer> AnswerCommandLine(int argc, char** argv, const char* name, const char* description,
                                                   std::initializer_list<CommandLineFlag> flags);

// Writes the answer on the stream it is for and yields its status; an answer
// that cannot be written is a failure, said on standard error: status 1.
int PrintAnswer(const CommandLineAnswer& answer, const char* program);
