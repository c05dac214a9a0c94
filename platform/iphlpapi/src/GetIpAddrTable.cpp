/*
 * Fills the caller's block from the process's reader: the byte size becomes a room in rows, the
 * reader's outcome an error code, and the rows read are copied, marked with their link's state and
 * sorted if asked. A finished copy ends in FinishRead, a failure in AbandonRead, and a block that
 * is too small in neither.
 */
#include <windows.h>
#include <iphlpapi.h>

#include <arpa/inet.h>

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

#include "table_reader.h"

namespace {

constexpr std::size_t kHeaderSize = offsetof(MIB_IPADDRTABLE, table);
// The most rows whose size in bytes fits a ULONG: with 32 bits, (4294967295 - 4) / 24 = 178956970.
constexpr std::size_t kMostRows = (std::numeric_limits<ULONG>::max() - kHeaderSize) / sizeof(MIB_IPADDRROW);

ULONG SizeOf(std::size_t rows) { return static_cast<ULONG>(kHeaderSize + rows * sizeof(MIB_IPADDRROW)); }

DWORD FillTable(PMIB_IPADDRTABLE table, ULONG& size, bool sorted) {
  const ProcessReader reader;
  // No room at all differs from room for no rows: 4 bytes give 0 rows, 51 bytes give 1.
  const std::optional<std::size_t> room = table == nullptr || size < kHeaderSize
                                              ? std::nullopt
                                              : std::optional((size - kHeaderSize) / sizeof(MIB_IPADDRROW));
  switch (reader->Read(room, reader->ReadDeadline())) {
    case TableReader::Outcome::Read:
      break;
    case TableReader::Outcome::TooLarge:
      if (reader->rows().size() > kMostRows) {
        reader->AbandonRead();
        return ERROR_NOT_ENOUGH_MEMORY;
      }
      size = SizeOf(reader->rows().size());
      return ERROR_INSUFFICIENT_BUFFER;
    case TableReader::Outcome::Failed:
      reader->AbandonRead();
      return ERROR_GEN_FAILURE;
    case TableReader::Outcome::OutOfMemory:
      reader->AbandonRead();
      return ERROR_NOT_ENOUGH_MEMORY;
  }

  const AddressRows& rows = reader->rows();
  const std::size_t count = rows.size();
  MIB_IPADDRROW* const first = table->table;
  // A link's rows stand together: its state is looked up once for them all.
  std::optional<DWORD> link;
  bool connected = false;
  for (std::size_t at = 0; at < count; ++at) {
    first[at] = rows[at];
    // `link` starts empty, so the first row is looked up whatever its index.
    if (first[at].dwIndex != link) {
      link = first[at].dwIndex;
      connected = reader->Connected(*link);
    }
    if (!connected) first[at].wType |= MIB_IPADDR_DISCONNECTED;
  }
  if (sorted) {
    std::stable_sort(first, first + count,
                     [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) { return ntohl(a.dwAddr) < ntohl(b.dwAddr); });
  }
  table->dwNumEntries = static_cast<DWORD>(count);
  reader->FinishRead();
  return NO_ERROR;
}

}  // namespace

DWORD WINAPI GetIpAddrTable(PMIB_IPADDRTABLE pIpAddrTable, PULONG pdwSize, BOOL bOrder) {
  if (pdwSize == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    return FillTable(pIpAddrTable, *pdwSize, bOrder != FALSE);
  } catch (const std::bad_alloc&) {
    // Unwinding has already destroyed FillTable's own ProcessReader.
    ProcessReader()->Forget();
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
