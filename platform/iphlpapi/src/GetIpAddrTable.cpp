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

#include "address_rows.h"
#include "address_view.h"
#include "interface_aliases.h"
#include "link_states.h"
#include "route_socket.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kHeaderSize = offsetof(MIB_IPADDRTABLE, table);

// A read keeps trying this long, however many dumps that takes, before the
// caller is told the table cannot be read now. A size probe and the fills
// that follow it are one read, and share it.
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

// One read of the table, from the size probe to the fill that has room.
struct Read {
  Clock::time_point deadline = Clock::now() + kPatience;
  AddressView addresses;
};

// What a call that only learned the size saw, kept for the fill that follows
// it, so that the fill need not dump the addresses again when none changed,
// and gives up when the probe would have. It is kept until the next call
// only, which takes it whatever it is for, and at most one is kept: a probe
// never followed by a fill holds one socket and its rows until then, or
// until the program ends.
class KeptRead {
 public:
  void Keep(std::unique_ptr<Read> read, std::optional<NamespaceId> where) {
    if (!where) return;
    const std::lock_guard lock(mutex_);
    read_ = std::move(read);
    where_ = *where;
  }

  // A fill that comes after the probe's time ran out is a read of its own.
  std::unique_ptr<Read> Take(std::optional<NamespaceId> where) {
    const std::lock_guard lock(mutex_);
    std::unique_ptr<Read> taken = std::move(read_);
    if (!taken || !where || where_ != *where) return std::make_unique<Read>();
    if (Clock::now() >= taken->deadline) taken->deadline = Clock::now() + kPatience;
    return taken;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<Read> read_;
  NamespaceId where_{};
};

KeptRead kept;

DWORD Failure(AddressView::Outcome outcome) {
  return outcome == AddressView::Outcome::OutOfMemory ? ERROR_NOT_ENOUGH_MEMORY : ERROR_GEN_FAILURE;
}

DWORD FillTable(PMIB_IPADDRTABLE table, ULONG& size, bool sorted) {
  const std::optional<NamespaceId> here = CurrentNamespace();
  std::unique_ptr<Read> read = kept.Take(here);
  std::unique_ptr<RouteSocket> socket;
  AddressView::Outcome addresses = read->addresses.Refresh(socket, read->deadline);
  std::optional<LinkView> links;
  std::size_t count = 0;
  for (;;) {
    if (addresses == AddressView::Outcome::Failed || addresses == AddressView::Outcome::OutOfMemory)
      return Failure(addresses);
    // Measured after every refresh, the last one included, so that the rows
    // copied below are never more than the caller's block holds.
    count = read->addresses.rows().size();
    if (count > (std::numeric_limits<ULONG>::max() - kHeaderSize) / sizeof(MIB_IPADDRROW))
      return ERROR_NOT_ENOUGH_MEMORY;
    const auto needed = static_cast<ULONG>(kHeaderSize + count * sizeof(MIB_IPADDRROW));
    if (table == nullptr || size < needed) {
      size = needed;
      kept.Keep(std::move(read), here);
      return ERROR_INSUFFICIENT_BUFFER;
    }
    // The rows stand beside the links' states only if they held through that dump too.
    if (links && addresses == AddressView::Outcome::Unchanged) break;
    if (!links) links.emplace();
    if (!links->Refresh(socket, read->deadline)) return ERROR_GEN_FAILURE;
    addresses = read->addresses.Refresh(socket, read->deadline);
  }

  PrepareToWrite(table, kHeaderSize + count * sizeof(MIB_IPADDRROW));
  const AddressRows& rows = read->addresses.rows();
  MIB_IPADDRROW* const first = table->table;
  for (std::size_t at = 0; at < count; ++at) {
    first[at] = rows[at];
    if (!links->states().Connected(first[at].dwIndex)) first[at].wType |= MIB_IPADDR_DISCONNECTED;
  }
  if (sorted) {
    std::stable_sort(first, first + count,
                     [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) { return ntohl(a.dwAddr) < ntohl(b.dwAddr); });
  }
  table->dwNumEntries = static_cast<DWORD>(count);
  KeepLinkNames(std::move(*links).TakeStates());
  return NO_ERROR;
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
