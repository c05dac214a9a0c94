#include "ReadIpAddrTable.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

namespace {
// How long a read goes on offering larger blocks to a table that outgrows
// each one: a busy host's table stops growing at some point, and a read must
// not give up while it only grows.
constexpr auto kPatience = std::chrono::seconds(1);
// A table that grows once tends to go on growing, so each further block has
// room for the last growth again, twice as much at each try, up to this many
// times over.
constexpr int kMostDoublings = 4;
}  // namespace

IpAddrTable ReadIpAddrTable() {
  ULONG size = 0;
  GetIpAddrTable(nullptr, &size, FALSE);  // only the size it stores matters
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (int fill = 0;; ++fill) {
    IpAddrTable table(static_cast<PMIB_IPADDRTABLE>(HeapAlloc(GetProcessHeap(), 0, size)));
    if (!table) return {};
    const ULONG offered = size;
    const DWORD result = GetIpAddrTable(table.get(), &size, FALSE);
    if (result == NO_ERROR) return table;
    // Otherwise the table grew since its size was taken, and the failed fill
    // stored the size it needs now.
    if (result != ERROR_INSUFFICIENT_BUFFER || size <= offered || std::chrono::steady_clock::now() >= deadline)
      return {};
    const std::uint64_t room = std::uint64_t{size - offered} << std::min(fill, kMostDoublings);
    size = static_cast<ULONG>(std::min<std::uint64_t>(size + room, std::numeric_limits<ULONG>::max()));
  }
}
