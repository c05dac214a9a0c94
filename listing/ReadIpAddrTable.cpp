#include "ReadIpAddrTable.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <new>

namespace {
// How long a read goes on, from the size probe to the last fill: a busy
// host's table stops growing at some point, and a read must not give up
// while it only grows, nor keep a press waiting much longer than this.
constexpr auto kPatience = std::chrono::seconds(1);
// A table that grows once tends to go on growing, so each further block has
// room for the last growth again, twice as much at each try, up to this many
// times over.
constexpr int kMostDoublings = 4;

void FailIfOutOfMemory(DWORD result) {
  if (result == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
}
}  // namespace

IpAddrTable ReadIpAddrTable() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  ULONG size = 0;
  const DWORD probed = GetIpAddrTable(nullptr, &size, FALSE);
  FailIfOutOfMemory(probed);
  // A probe that failed otherwise has spent the read's time already.
  if (probed != ERROR_INSUFFICIENT_BUFFER && probed != NO_ERROR) return {};
  for (int fill = 0;; ++fill) {
    IpAddrTable table(static_cast<PMIB_IPADDRTABLE>(HeapAlloc(GetProcessHeap(), 0, size)));
    if (!table) throw std::bad_alloc();
    const ULONG offered = size;
    const DWORD result = GetIpAddrTable(table.get(), &size, FALSE);
    if (result == NO_ERROR) return table;
    FailIfOutOfMemory(result);
    // Otherwise the table grew since its size was taken, and the failed fill
    // stored the size it needs now.
    if (result != ERROR_INSUFFICIENT_BUFFER || size <= offered || std::chrono::steady_clock::now() >= deadline)
      return {};
    const std::uint64_t room = std::uint64_t{size - offered} << std::min(fill, kMostDoublings);
    size = static_cast<ULONG>(std::min<std::uint64_t>(size + room, std::numeric_limits<ULONG>::max()));
  }
}
