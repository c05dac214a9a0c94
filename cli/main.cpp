// Prints one listing of the host's IPv4 address table.
#include <command_line.h>
#include <ListIpAddrTable.h>
#include <ReadIpAddrTable.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace {

const char* programName = "ipaddrtable-cli";

// Where memory is so short that even the exception saying so cannot be
// made, the runtime ends the program through here, with none active. Nothing
// here allocates.
[[noreturn]] void OnTerminate() {
  std::fputs(programName, stderr);
  std::fputs(std::current_exception() ? ": ended by an unexpected error\n" : ": out of memory\n", stderr);
  std::_Exit(1);
}

// A line list whose lines go to standard output, gathered into large writes.
class StandardOutputLines final : public TStrings {
 public:
  StandardOutputLines() { pending_.reserve(kWriteSize + 256); }

  int Add(std::string_view S) override {
    pending_.append(S);
    pending_.push_back('\n');
    if (pending_.size() >= kWriteSize) Write();
    return count_++;
  }

  // False when any write failed.
  bool Finish() {
    Write();
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
  }

 private:
  static constexpr std::size_t kWriteSize = 1 << 16;

  void Write() {
    std::fwrite(pending_.data(), 1, pending_.size(), stdout);
    pending_.clear();
  }

  std::string pending_;
  int count_ = 0;
};

int List(const char* program) {
  const IpAddrTable table = ReadIpAddrTable();
  if (!table) {
    std::fprintf(stderr, "%s: cannot read the IPv4 address table\n", program);
    return 1;
  }
  StandardOutputLines lines;
  ListIpAddrTable(*table, lines);
  if (!lines.Finish()) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  if (argc > 0) programName = argv[0];
  std::set_terminate(OnTerminate);
  if (const auto answer =
          AnswerCommandLine(argc, argv, "ipaddrtable-cli", "Prints the host's table of IPv4 interface addresses."))
    return Say(*answer, argv[0]);
  try {
    return List(argv[0]);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", argv[0]);
    return 1;
  }
}
