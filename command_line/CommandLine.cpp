/*
 * Answers --version or --help on standard output with status 0, refuses other arguments with
 * status 2, and yields nothing when there are none.
 */
#include "CommandLine.h"

#include <cstdio>
#include <cstring>

#include "version.h"

std::optional<int> AnswerCommandLine(int argc, char** argv, const char* whatItDoes) {
  if (argc < 2) return std::nullopt;
  const char* program = argv[0];
  // Each flag must stand alone: both together are refused.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", program, kIpAddrTableVersion);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: %s [--version | --help]\n%s\n", program, whatItDoes);
    return 0;
  }
  std::fprintf(stderr, "usage: %s [--version | --help]\n", program);
  return 2;
}
