#include <windows.h>
#include <iphlpapi.h>

#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

#include "address_rows.h"
#include "change_watch.h"
#include "dump_requests.h"
#include "link_states.h"
#include "route_socket.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kHeaderSize = offsetof(MIB_IPADDRTABLE, table);

// A busy host may change its table during every dump for a while: a read
// keeps trying this long, however many dumps that takes, before the caller
// is told the table cannot be read now.
constexpr auto kPatience = std::chrono::seconds(1);

// Which network namespace the process is in: a snapshot of one is no answer in another.
struct NamespaceId {
  dev_t device;
  ino_t inode;
  bool operator==(const NamespaceId&) const = default;
};

std::optional<NamespaceId> CurrentNamespace() {
  struct stat status {};
  if (stat("/proc/self/ns/net", &status) != 0) return std::nullopt;
  return NamespaceId{status.st_dev, status.st_ino};
}

// The addresses as one dump found them, with the watch begun before it: as
// long as the watch has heard of no change, they are still the table.
struct AddressSnapshot {
  ChangeWatch watch;
  AddressRows rows;
};

// What a call that only learned the size saw, kept for the fill that follows
// it, so that the fill need not dump the addresses again when none changed.
class KeptSnapshot {
 public:
  void Keep(AddressSnapshot snapshot, std::optional<NamespaceId> where) {
    if (!where) return;
    const std::lock_guard lock(mutex_);
    snapshot_ = std::move(snapshot);
    where_ = *where;
  }

  std::optional<AddressSnapshot> Take(std::optional<NamespaceId> where) {
    const std::lock_guard lock(mutex_);
    std::optional<AddressSnapshot> taken = std::exchange(snapshot_, std::nullopt);
    if (!where || where_ != *where) taken.reset();
    return taken;
  }

 private:
  std::mutex mutex_;
  std::optional<AddressSnapshot> snapshot_;
  NamespaceId where_{};
};

KeptSnapshot kept;

// Runs a dump until one ran from start to end while the table held still,
// each try on the socket of the last unless the kernel's flag or a datagram
// too large for the buffer cut that one short. Yields the watch of the dump
// that held still, or nothing when a dump failed or none held still in time.
// `restart` forgets what a try collected.
template <typename Restart>
std::optional<ChangeWatch> DumpQuietly(std::unique_ptr<RouteSocket>& socket, DumpRequest request, unsigned groups,
                                       mnl_cb_t onMessage, void* context, Restart restart, Clock::time_point deadline) {
  do {
    restart();
    ChangeWatch watch(groups);
    if (!socket) socket = std::make_unique<RouteSocket>();
    switch (socket->Dump(request.header(), onMessage, context)) {
      case ReplyStatus::Done:
        if (!watch.Changed()) return watch;
        break;
      case ReplyStatus::Interrupted:
        socket.reset();  // the rest of that dump is still on its way there
        break;
      case ReplyStatus::More:
      case ReplyStatus::Failed:
        return std::nullopt;
    }
  } while (Clock::now() < deadline);
  return std::nullopt;
}

DWORD FillTable(PMIB_IPADDRTABLE table, ULONG& size, bool sorted) {
  const Clock::time_point deadline = Clock::now() + kPatience;
  const std::optional<NamespaceId> here = CurrentNamespace();
  std::optional<AddressSnapshot> snapshot = kept.Take(here);
  std::unique_ptr<RouteSocket> socket;
  for (;;) {
    if (!snapshot || snapshot->watch.Changed()) {
      AddressRows rows = snapshot ? std::move(snapshot->rows) : AddressRows{};  // its blocks, if any, serve again
      std::optional<ChangeWatch> watch = DumpQuietly(
          socket, DumpRequest::Addresses(), RTMGRP_IPV4_IFADDR, OnAddressMessage, &rows, [&] { rows.Clear(); },
          deadline);
      if (!watch) return rows.outOfMemory ? ERROR_NOT_ENOUGH_MEMORY : ERROR_GEN_FAILURE;
      snapshot.emplace(AddressSnapshot{std::move(*watch), std::move(rows)});
    }
    const std::size_t count = snapshot->rows.size();
    if (count > (std::numeric_limits<ULONG>::max() - kHeaderSize) / sizeof(MIB_IPADDRROW))
      return ERROR_NOT_ENOUGH_MEMORY;
    const auto needed = static_cast<ULONG>(kHeaderSize + count * sizeof(MIB_IPADDRROW));
    if (table == nullptr || size < needed) {
      size = needed;
      kept.Keep(std::move(*snapshot), here);
      return ERROR_INSUFFICIENT_BUFFER;
    }

    LinkStates links;
    if (!DumpQuietly(
            socket, DumpRequest::Links(), RTMGRP_LINK, LinkStates::OnLinkMessage, &links, [&] { links.Clear(); },
            deadline))
      return ERROR_GEN_FAILURE;
    // The rows stand beside the links' states only if they held through that dump too.
    if (snapshot->watch.Changed()) {
      if (Clock::now() >= deadline) return ERROR_GEN_FAILURE;
      snapshot.reset();
      continue;
    }
    links.Seal();

    PrepareToWrite(table, needed);
    MIB_IPADDRROW* const first = table->table;
    MIB_IPADDRROW* const last = first + count;
    MIB_IPADDRROW* out = first;
    snapshot->rows.ForEach([&](const MIB_IPADDRROW& row) {
      *out = row;
      if (!links.Connected(row.dwIndex)) out->wType |= MIB_IPADDR_DISCONNECTED;
      ++out;
    });
    if (sorted) {
      std::stable_sort(first, last, [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) {
        return ntohl(a.dwAddr) < ntohl(b.dwAddr);
      });
    }
    table->dwNumEntries = static_cast<DWORD>(count);
    return NO_ERROR;
  }
}

}  // namespace

DWORD WINAPI GetIpAddrTable(PMIB_IPADDRTABLE pIpAddrTable, PULONG pdwSize, BOOL bOrder) {
  if (pdwSize == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    return FillTable(pIpAddrTable, *pdwSize, bOrder != FALSE);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
