// Prints the host's IPv4 address table: once, or again after each change;
// as the window's listing, or as JSON.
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
#include <string_view>

#include "json_listing.h"
#include "standard_output.h"
#include "watch.h"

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

struct Format {
  bool json = false;
  // Each text listing of a watch ends with this line, so that a reader knows
  // it has the whole of it; a JSON listing is one line anyway.
  bool endMarker = false;
};

// Hands one listing to `out`, in pieces; the interfaces named by `lookup`.
void Render(const MIB_IPADDRTABLE& table, Format format, StandardOutput& out,
            const InterfaceNames::Lookup& lookup = PlatformAlias) {
  if (format.json) {
    InterfaceNames names(lookup);
    ListIpAddrTableAsJson(table, names, [&](std::string_view text) { out.Append(text); });
  } else {
    OutputLines lines(out);
    ListIpAddrTable(table, lines);
    if (format.endMarker) lines.Add("--");
  }
}

// False, said on standard error, when standard output did not take all of it.
bool Flushed(StandardOutput& out) {
  if (out.Flush()) return true;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", programName, std::strerror(errno));
  return false;
}

int PrintOnce(Format format) {
  const IpAddrTable table = ReadIpAddrTable();
  if (!table) {
    std::fprintf(stderr, "%s: cannot read the IPv4 address table\n", programName);
    return 1;
  }
  StandardOutput out;
  Render(*table, format, out);
  return Flushed(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // What goes to standard output is gathered into large writes already
  // (StandardOutput): a buffer of stdio's own would split each in two.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc > 0) programName = argv[0];
  std::set_terminate(OnTerminate);
  Format format;
  bool watch = false;
  if (const auto answer = AnswerCommandLine(
          argc, argv, "ipaddrtable-cli", "Prints the host's table of IPv4 interface addresses.",
          {{"--json", "Print the table as JSON: one array of an object per address", &format.json},
           {"--watch", "Print the table, then again each time it changes, until interrupted", &watch}}))
    return PrintAnswer(*answer, argv[0]);
  try {
    if (!watch) return PrintOnce(format);
    format.endMarker = true;
    // Made once, before the watch: no listing's writing may need memory.
    StandardOutput out;
    return Watch(
        format.json,
        [&](const MIB_IPADDRTABLE& table, const InterfaceNames::Lookup& names) {
          Render(table, format, out, names);
          return Flushed(out);
        },
        programName);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", programName);
    return 1;
  }
}
