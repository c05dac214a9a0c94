// The words both programs take on their command line: --version and --help.
#pragma once

#include <optional>
#include <string>

// Gives each of standard input, output and error that was closed a
// descriptor on /dev/null that refuses that stream's direction, so that it
// still behaves as closed, before anything else opens a file: otherwise a
// socket or the display's connection would take its number and receive
// what was meant for the stream. Call first.
void HoldClosedStandardStreams();

// What the command line asks of a program before it runs.
struct CommandLineAnswer {
  int status;        // 0 for --version and --help; 2, with the usage, for anything else
  std::string text;  // for standard output when the status is 0, else for standard error
};

// Answers --version (with the program's `name`) and --help, and refuses any
// other argument with a usage line. Nothing when there are no arguments and
// the program is to run. Touches nothing, so it needs no display.
std::optional<CommandLineAnswer> AnswerCommandLine(int argc, char** argv, const char* name, const char* whatItDoes);

// Writes the answer on the stream it is for and yields its status; an answer
// that cannot be written is a failure, said on standard error: status 1.
int Say(const CommandLineAnswer& answer, const char* program);
