/*
 * Puts the calling test in a network namespace that starts without any addresses, then configures
 * and inspects it through shell commands, whose child processes inherit that namespace.
 */
#include "namespace.h"

#include <sched.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void NetworkNamespace::SetUp() {
  if (unshare(CLONE_NEWNET) != 0) {
    const std::string reason = std::string("cannot make a network namespace (needs root): ") + std::strerror(errno);
    if (std::getenv("IPADDRTABLE_REQUIRE_NETNS") != nullptr) FAIL() << reason;
    GTEST_SKIP() << reason;
  }
}

void Ip(const std::string& arguments) {
  const int status = std::system(("ip " + arguments).c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ip " << arguments;
}

std::string Output(const std::string& command, int* status) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
  const int result = pclose(pipe);
  // A command ended by a signal has no exit code and gives -1; when popen fails, *status keeps the
  // caller's value.
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return text;
}
