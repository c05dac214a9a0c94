// Prints one listing of the host's IPv4 address table.
#include <ListIpAddrTable.h>
#include <ReadIpAddrTable.h>

#include <cstdio>

namespace {

// A line list whose lines go straight to standard output.
class StandardOutputLines final : public TStrings {
 public:
  int Add(std::string_view S) override {
    std::fwrite(S.data(), 1, S.size(), stdout);
    std::fputc('\n', stdout);
    return count_++;
  }

 private:
  int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s (it takes no arguments)\n", argv[0]);
    return 2;
  }
  const IpAddrTable table = ReadIpAddrTable();
  if (!table) {
    std::fprintf(stderr, "%s: cannot read the IPv4 address table\n", argv[0]);
    return 1;
  }
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  StandardOutputLines lines;
  ListIpAddrTable(*table, lines);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror(argv[0]);
    return 1;
  }
  return 0;
}
