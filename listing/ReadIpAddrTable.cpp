#include "ReadIpAddrTable.h"

namespace {
// Fills a busy host's table may need before one finds room enough.
constexpr int kFills = 5;
}  // namespace

IpAddrTable ReadIpAddrTable() {
  ULONG size = 0;
  GetIpAddrTable(nullptr, &size, FALSE);  // only the size it stores matters
  for (int fill = 0; fill < kFills; ++fill) {
    IpAddrTable table(static_cast<PMIB_IPADDRTABLE>(HeapAlloc(GetProcessHeap(), 0, size)));
    if (!table) return {};
    const ULONG offered = size;
    const DWORD result = GetIpAddrTable(table.get(), &size, FALSE);
    if (result == NO_ERROR) return table;
    // The table grew since its size was taken, and the failed fill stored the
    // size it needs now. A table that grows once tends to go on growing, so
    // the next block also has room for that growth again, twice as much room
    // at each further try.
    if (result != ERROR_INSUFFICIENT_BUFFER || size <= offered) return {};
    size += (size - offered) << fill;
  }
  return {};
}
