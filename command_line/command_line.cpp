#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "version.h"

namespace {

// Status 0 once everything printed has reached standard output; otherwise 1
// and the reason on standard error.
int Flushed(const char* program) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(error));
  return 1;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv, const char* name, const char* whatItDoes) {
  if (argc < 2) return std::nullopt;
  const char* program = argv[0];
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    errno = 0;
    std::printf("%s %s\n", name, kIpAddrTableVersion);
    return Flushed(program);
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    errno = 0;
    std::printf("usage: %s [--version | --help]\n%s\n", program, whatItDoes);
    return Flushed(program);
  }
  std::fprintf(stderr, "usage: %s [--version | --help]\n", program);
  return 2;
}
