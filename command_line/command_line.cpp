#include "command_line.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "version.h"

namespace {

// The two flags every program has. Plain flags, read once the whole line is
// read: CLI11's own answer by throwing, and the first exception a program
// throws costs more than all else that --version does.
struct AnswerFlags {
  const CLI::Option* help;
  const CLI::Option* version;
};

// "usage: PROGRAM [--json] [--version | --help]": the program's own options,
// then the two every program has.
std::string UsageLine(const CLI::App& options, AnswerFlags flags, const std::string& program) {
  std::string usage = "usage: " + program;
  for (const CLI::Option* option : options.get_options())
    if (option != flags.help && option != flags.version) usage += " [" + option->get_name() + "]";
  return usage + " [--version | --help]\n";
}

// The usage line first, then what the program does and its options.
class HelpFormat final : public CLI::Formatter {
 public:
  explicit HelpFormat(AnswerFlags flags) : flags_(flags) {}
  std::string make_help(const CLI::App* options, std::string program, CLI::AppFormatMode mode) const override {
    return UsageLine(*options, flags_, program) + make_description(options) + make_groups(options, mode);
  }

 private:
  AnswerFlags flags_;
};

}  // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(int argc, char** argv, const char* name, const char* description,
                                                   std::initializer_list<CommandLineFlag> flags) {
  // Nothing to read: the parser is not even built.
  if (argc < 2) return std::nullopt;
  const std::string program = argv[0];
  CLI::App options(description, program);
  options.set_help_flag();
  for (const CommandLineFlag& flag : flags) options.add_flag(flag.name, *flag.given, flag.description);
  const AnswerFlags answers{options.add_flag("-h,--help")->description("Print this help and exit"),
                            options.add_flag("--version")->description("Print the version and exit")};
  // Arguments it does not take are refused after the answer flags are read,
  // which win over them, as CLI11's own do.
  options.allow_extras();
  options.formatter(std::make_shared<HelpFormat>(answers));

  std::vector<const char*> arguments(argv, argv + argc);
#ifdef _WIN32
  // Windows' own way of asking for help.
  for (const char*& argument : arguments)
    if (std::string_view(argument) == "/?" || std::string_view(argument) == "-?") argument = "--help";
#endif
  const auto refusal = [&](const std::string& why) {
    return CommandLineAnswer{2, program + ": " + why + "\n" + UsageLine(options, answers, program)};
  };
  try {
    options.parse(argc, arguments.data());
  } catch (const CLI::ParseError& refused) {
    return refusal(refused.what());
  }
  if (answers.version->count() > 0) return CommandLineAnswer{0, std::string(name) + " " + kIpAddrTableVersion + "\n"};
  if (answers.help->count() > 0) return CommandLineAnswer{0, options.help()};
  if (!options.remaining().empty()) return refusal(CLI::ExtrasError(options.remaining()).what());
  return std::nullopt;
}

int PrintAnswer(const CommandLineAnswer& answer, const char* program) {
  std::FILE* stream = answer.status == 0 ? stdout : stderr;
  errno = 0;
  std::fputs(answer.text.c_str(), stream);
  if (std::fflush(stream) == 0 && !std::ferror(stream)) return answer.status;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "%s: cannot write to standard %s: %s\n", program, stream == stdout ? "output" : "error",
               std::strerror(error));
  return 1;
}
