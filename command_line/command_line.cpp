#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "version.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

void HoldClosedStandardStreams() {
#ifndef _WIN32
  // open() takes the lowest free number, which is the closed stream's.
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (fcntl(stream, F_GETFD) < 0 && errno == EBADF)
      static_cast<void>(open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY));
#endif
}

namespace {

// "usage: PROGRAM [--json] [--version | --help]": the program's own options,
// then the two every program has.
std::string UsageLine(const CLI::App& options, const std::string& program) {
  std::string usage = "usage: " + program;
  for (const CLI::Option* option : options.get_options())
    if (option != options.get_help_ptr() && option != options.get_version_ptr())
      usage += " [" + option->get_name() + "]";
  return usage + " [--version | --help]\n";
}

// The usage line first, then what the program does and its options.
class HelpFormat final : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* options, std::string program, CLI::AppFormatMode mode) const override {
    return UsageLine(*options, program) + make_description(options) + make_groups(options, mode);
  }
};

}  // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(CLI::App& options, int argc, char** argv, const char* name) {
  if (argc < 2) return std::nullopt;
  const std::string program = argv[0];
  options.name(program);
  options.set_help_flag("-h,--help", "Print this help and exit");
  options.set_version_flag("--version", std::string(name) + " " + kIpAddrTableVersion, "Print the version and exit");
  options.formatter(std::make_shared<HelpFormat>());

  std::vector<const char*> arguments(argv, argv + argc);
#ifdef _WIN32
  // Windows' own way of asking for help.
  for (const char*& argument : arguments)
    if (std::string_view(argument) == "/?" || std::string_view(argument) == "-?") argument = "--help";
#endif
  try {
    options.parse(argc, arguments.data());
  } catch (const CLI::CallForHelp&) {
    return CommandLineAnswer{0, options.help()};
  } catch (const CLI::CallForVersion& version) {
    return CommandLineAnswer{0, std::string(version.what()) + "\n"};
  } catch (const CLI::ParseError& refused) {
    return CommandLineAnswer{2, program + ": " + refused.what() + "\n" + UsageLine(options, program)};
  }
  return std::nullopt;
}

int Say(const CommandLineAnswer& answer, const char* program) {
  std::FILE* stream = answer.status == 0 ? stdout : stderr;
  errno = 0;
  std::fputs(answer.text.c_str(), stream);
  if (std::fflush(stream) == 0 && !std::ferror(stream)) return answer.status;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "%s: cannot write to standard %s: %s\n", program, stream == stdout ? "output" : "error",
               std::strerror(error));
  return 1;
}
