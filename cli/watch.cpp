#include "watch.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <tuple>
#include <vector>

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

bool SameRows(const MIB_IPADDRTABLE& table, const std::vector<MIB_IPADDRROW>& listed) {
  const auto fields = [](const MIB_IPADDRROW& row) {
    return std::tie(row.dwIndex, row.dwAddr, row.dwMask, row.dwBCastAddr, row.dwReasmSize, row.wType);
  };
  return table.dwNumEntries == listed.size() &&
         std::equal(listed.begin(), listed.end(), table.table,
                    [&](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) { return fields(a) == fields(b); });
}

IpAddrTable Read(const char* program) {
  try {
    if (IpAddrTable table = ReadIpAddrTable()) return table;
    std::fprintf(stderr, "%s: cannot read the IPv4 address table\n", program);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
  }
  return nullptr;
}

}  // namespace

int Watch(const std::function<bool(const MIB_IPADDRTABLE&)>& list, const char* program) {
  TableChanges changes;
  std::vector<MIB_IPADDRROW> listed;
  bool any = false;
  for (;;) {
    const IpAddrTable table = Read(program);
    if (table && (!any || !SameRows(*table, listed))) {
      if (!list(*table)) return 1;
      listed.assign(table->table, table->table + table->dwNumEntries);
      any = true;
    }
    // A table that could not be read is tried again in a while, change or not.
    const bool poll = !changes.notified() || !table;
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
