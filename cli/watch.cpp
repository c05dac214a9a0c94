#include "watch.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>

#include "ReadIpAddrTable.h"
#include "table_changes.h"

namespace {

using Clock = TableChanges::Clock;
using namespace std::chrono_literals;

// A burst of changes is listed once, when the table has been still this long...
constexpr auto kStill = 100ms;
// ...or, for a table that never stands still, once this long has passed.
constexpr auto kLongestWait = 1s;
// Where the platform notifies no changes, the table is read this often.
constexpr auto kPollInterval = 1s;

// The table's listing as `render` makes it; nothing, said on standard
// error, when the table cannot be read or there is no room for it.
std::optional<std::string> Listing(const std::function<std::string(const MIB_IPADDRTABLE&)>& render,
                                   const char* program) {
  try {
    if (const IpAddrTable table = ReadIpAddrTable()) return render(*table);
    std::fprintf(stderr, "%s: cannot read the IPv4 address table\n", program);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
  }
  return std::nullopt;
}

}  // namespace

int Watch(const std::function<std::string(const MIB_IPADDRTABLE&)>& render,
          const std::function<bool(std::string_view)>& write, const char* program) {
  TableChanges changes;
  std::optional<std::string> written;
  for (;;) {
    std::optional<std::string> listing = Listing(render, program);
    if (listing && listing != written) {
      const TableChanges::Writing writing(changes);
      if (!writing.allowed()) return 0;
      if (!write(*listing)) return 1;
      written = std::move(listing);
    }
    // A table that could not be read is tried again in a while, change or not.
    const bool poll = !changes.notified() || !listing;
    const TableChanges::Wake wake = changes.WaitUntil(poll ? Clock::now() + kPollInterval : Clock::time_point::max());
    if (wake == TableChanges::Wake::Stopped) return 0;
    if (wake == TableChanges::Wake::TimedOut) continue;
    const auto latest = Clock::now() + kLongestWait;
    for (TableChanges::Wake more;
         (more = changes.WaitUntil(std::min(Clock::now() + kStill, latest))) != TableChanges::Wake::TimedOut;) {
      if (more == TableChanges::Wake::Stopped) return 0;
      if (Clock::now() >= latest) break;
    }
  }
}
