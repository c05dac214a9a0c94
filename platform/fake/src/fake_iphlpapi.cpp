#include "fake_state.h"

#include <cstring>
#include <utility>

namespace fake_platform {

Script script;
Record record;
bool heapScripted = false;

namespace {

constexpr std::size_t kHeaderSize = offsetof(MIB_IPADDRTABLE, table);

ULONG SizeOf(const std::vector<MIB_IPADDRROW>& rows) {
  return static_cast<ULONG>(kHeaderSize + rows.size() * sizeof(MIB_IPADDRROW));
}

}  // namespace

void Play(Script next) {
  script = std::move(next);
  record = Record{};
}

const Record& Recorded() { return record; }

bool HeapIsScripted() { return heapScripted; }

}  // namespace fake_platform

using namespace fake_platform;

DWORD WINAPI GetIpAddrTable(PMIB_IPADDRTABLE pIpAddrTable, PULONG pdwSize, BOOL bOrder) {
  if (pdwSize == nullptr) return ERROR_INVALID_PARAMETER;
  record.anySorted = record.anySorted || bOrder != FALSE;
  if (pIpAddrTable == nullptr) {
    ++record.probes;
    *pdwSize = script.probedSize.value_or(SizeOf(script.rows));
    return ERROR_INSUFFICIENT_BUFFER;
  }
  ++record.fills;
  const auto& rows = script.rowsAtFill.value_or(script.rows);
  if (*pdwSize < SizeOf(rows)) {
    *pdwSize = SizeOf(rows);
    return ERROR_INSUFFICIENT_BUFFER;
  }
  if (script.fillResult != NO_ERROR) return script.fillResult;
  pIpAddrTable->dwNumEntries = static_cast<DWORD>(rows.size());
  if (!rows.empty()) std::memcpy(pIpAddrTable->table, rows.data(), rows.size() * sizeof(MIB_IPADDRROW));
  return NO_ERROR;
}
