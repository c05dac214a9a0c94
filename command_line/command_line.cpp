#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

std::optional<CommandLineAnswer> AnswerCommandLine(int argc, char** argv, const char* name, const char* whatItDoes) {
  if (argc < 2) return std::nullopt;
  const std::string usage = std::string("usage: ") + argv[0] + " [--version | --help]\n";
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return CommandLineAnswer{0, std::string(name) + " " + kIpAddrTableVersion + "\n"};
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return CommandLineAnswer{0, usage + whatItDoes + "\n"};
  return CommandLineAnswer{2, usage};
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
