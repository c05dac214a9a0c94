#include "watch.h"

#include <algorithm>
#include <cstdio>
#include <new>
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

// Renders the table into `listing`; false, said on standard error, when the
// table cannot be read or there is no room for it.
bool Listed(const RenderListing& render, std::string& listing, const char* program) {
  listing.clear();
  try {
    if (const IpAddrTable table = ReadIpAddrTable()) {
      render(*table, listing);
      return true;
    }
    std::fprintf(stderr, "%s: cannot read the IPv4 address table\n", program);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
  }
  return false;
}

}  // namespace

int Watch(const RenderListing& render, const std::function<bool(std::string_view)>& write, const char* program) {
  TableChanges changes;
  // Two listings' room, used in turns: a listing of 100,000 rows is 20 MB of
  // JSON, and a new string for each would cost its pages anew each time.
  std::string listing, written;
  bool anyWritten = false;
  for (;;) {
    const bool listed = Listed(render, listing, program);
    if (listed && (!anyWritten || listing != written)) {
      const TableChanges::Writing writing(changes);
      if (!writing.allowed()) return 0;
      if (!write(listing)) return 1;
      std::swap(listing, written);
      if (!anyWritten) {
        // The other string gets the same room now, its pages touched while
        // nothing waits on it, so that the first change is listed as soon
        // as later ones are: growing 20 MB into new pages takes longer than
        // rendering into them. Without the room, it grows as it renders.
        try {
          listing.resize(written.capacity());
        } catch (const std::bad_alloc&) {
        }
        anyWritten = true;
      }
    }
    // A table that could not be read is tried again in a while, change or not.
    const bool poll = !changes.notified() || !listed;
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
