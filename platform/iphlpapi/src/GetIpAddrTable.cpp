#include <windows.h>
#include <iphlpapi.h>

#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "address_rows.h"
#include "dump_requests.h"
#include "link_states.h"
#include "route_socket.h"

namespace {

constexpr std::size_t kHeaderSize = offsetof(MIB_IPADDRTABLE, table);

// A busy host may change its table during every dump for a while; past this
// many tries the caller is told the table cannot be read now.
constexpr int kDumpAttempts = 8;

// Runs a dump to its end, starting over on a fresh socket while the kernel
// reports that the table changed under it. `restart` forgets what an
// interrupted attempt collected.
template <typename Restart>
bool DumpWhole(DumpRequest& request, mnl_cb_t onMessage, void* context, Restart restart) {
  for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
    restart();
    RouteSocket socket;
    switch (socket.Dump(request.header(), onMessage, context)) {
      case ReplyStatus::Done:
        return true;
      case ReplyStatus::Interrupted:
        continue;
      case ReplyStatus::More:
      case ReplyStatus::Failed:
        return false;
    }
  }
  return false;
}

// Faults in the pages of a block about to be written, in one system call
// rather than a trap each: a large table's first writes are otherwise much
// of its fill. Only a hint; a kernel without it changes nothing.
void PrepareToWrite(void* block, std::size_t size) {
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(block) + pageSize - 1) / pageSize * pageSize;
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) / pageSize * pageSize;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

DWORD FillTable(PMIB_IPADDRTABLE table, ULONG& size, bool sorted) {
  const std::size_t capacity =
      table != nullptr && size >= kHeaderSize ? (size - kHeaderSize) / sizeof(MIB_IPADDRROW) : 0;
  if (capacity > 0) PrepareToWrite(table, size);
  AddressRows rows{table != nullptr ? table->table : nullptr, capacity};
  DumpRequest addresses = DumpRequest::Addresses();
  if (!DumpWhole(addresses, OnAddressMessage, &rows, [&] { rows.count = 0; })) return ERROR_GEN_FAILURE;

  if (rows.count > (std::numeric_limits<ULONG>::max() - kHeaderSize) / sizeof(MIB_IPADDRROW))
    return ERROR_NOT_ENOUGH_MEMORY;
  const auto needed = static_cast<ULONG>(kHeaderSize + rows.count * sizeof(MIB_IPADDRROW));
  if (table == nullptr || size < needed) {
    size = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }

  LinkStates links;
  DumpRequest linkRequest = DumpRequest::Links();
  if (!DumpWhole(linkRequest, LinkStates::OnLinkMessage, &links, [&] { links.Clear(); })) return ERROR_GEN_FAILURE;
  links.Seal();

  MIB_IPADDRROW* const first = table->table;
  MIB_IPADDRROW* const last = first + rows.count;
  for (MIB_IPADDRROW* row = first; row != last; ++row)
    if (!links.Connected(row->dwIndex)) row->wType |= MIB_IPADDR_DISCONNECTED;
  if (sorted) {
    std::stable_sort(first, last,
                     [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) { return ntohl(a.dwAddr) < ntohl(b.dwAddr); });
  }
  table->dwNumEntries = static_cast<DWORD>(rows.count);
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
