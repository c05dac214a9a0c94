#include "watch.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "ReadIpAddrTable.h"
#include "interface_names.h"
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

// What a listing is made of: a snapshot's rows and, where the listing shows
// them, its interfaces' names. Two alike list alike, so a table is compared
// by these rather than by its listing, which at 100,000 rows is 20 MB of
// JSON kept and compared.
struct Makings {
  IpAddrTable table;
  std::unordered_map<DWORD, std::optional<std::u16string>> names;

  bool SameAs(const Makings& other) const {
    const auto sameRow = [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) {
      return a.dwAddr == b.dwAddr && a.dwIndex == b.dwIndex && a.dwMask == b.dwMask &&
             a.dwBCastAddr == b.dwBCastAddr && a.dwReasmSize == b.dwReasmSize && a.wType == b.wType;
    };
    const MIB_IPADDRTABLE &mine = *table, &theirs = *other.table;
    return mine.dwNumEntries == theirs.dwNumEntries &&
           std::equal(mine.table, mine.table + mine.dwNumEntries, theirs.table, sameRow) && names == other.names;
  }
};

// The table now, with its interfaces' names where `named`; nothing, said on
// standard error, when it cannot be read or there is no room for it.
std::optional<Makings> Read(bool named, const char* program) {
  try {
    if (IpAddrTable table = ReadIpAddrTable()) {
      Makings now{std::move(table), {}};
      if (named) {
        const MIB_IPADDRTABLE& read = *now.table;
        for (DWORD at = 0; at < read.dwNumEntries; ++at)
          if (const DWORD index = read.table[at].dwIndex; !now.names.contains(index))
            now.names.emplace(index, PlatformAlias(index));
      }
      return now;
    }
    std::fprintf(stderr, "%s: cannot read the IPv4 address table\n", program);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
  }
  return std::nullopt;
}

}  // namespace

int Watch(bool named, const WriteListing& write, const char* program) {
  TableChanges changes;
  std::optional<Makings> written;
  for (;;) {
    std::optional<Makings> now = Read(named, program);
    const bool read = now.has_value();
    if (now && (!written || !now->SameAs(*written))) {
      const TableChanges::Writing writing(changes);
      if (!writing.allowed()) return 0;
      const auto& names = now->names;
      const InterfaceNames::Lookup lookup = [&names](DWORD index) {
        const auto name = names.find(index);
        return name != names.end() ? name->second : std::nullopt;
      };
      if (!write(*now->table, lookup)) return 1;
      written = std::move(now);
    }
    // A table that could not be read is tried again in a while, change or not.
    const bool poll = !changes.notified() || !read;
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
