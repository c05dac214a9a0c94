/*
 * Answers GetIpAddrTable from the script a test passed to Play, and counts the calls in the record
 * that Recorded returns. Each call sees the table as it stood, then lets the next scripted growth
 * happen, so a size that was right for one call can be short for the next. The script and record
 * are plain globals shared with the fake heap.
 */
#include "fake_state.h"

#include <cstring>
#include <utility>

namespace fake_platform {

Script script;
Record record;
bool heapScripted = false;

namespace {

std::size_t grown = 0;  // how many of the script's growths happened so far

constexpr std::size_t kHeaderSize = offsetof(MIB_IPADDRTABLE, table);

ULONG SizeOf(const std::vector<MIB_IPADDRROW>& rows) {
  return static_cast<ULONG>(kHeaderSize + rows.size() * sizeof(MIB_IPADDRROW));
}

}  // namespace

void Play(Script next) {
  script = std::move(next);
  record = Record{};
  grown = 0;
}

const Record& Recorded() { return record; }

bool HeapIsScripted() { return heapScripted; }

}  // namespace fake_platform

using namespace fake_platform;

DWORD WINAPI GetIpAddrTable(PMIB_IPADDRTABLE pIpAddrTable, PULONG pdwSize, BOOL bOrder) {
  if (pdwSize == nullptr) return ERROR_INVALID_PARAMETER;
  record.anySorted = record.anySorted || bOrder != FALSE;
  // Copied before the growth below, so this call answers with the old rows and only the next one
  // meets the new.
  const std::vector<MIB_IPADDRROW> rows = script.rows;
  if (grown < script.growth.size()) {
    const auto& gained = script.growth[grown++];
    script.rows.insert(script.rows.end(), gained.begin(), gained.end());
  }
  if (pIpAddrTable == nullptr) {
    ++record.probes;
    // A scripted probe failure leaves *pdwSize untouched.
    if (script.probeResult != ERROR_INSUFFICIENT_BUFFER) return script.probeResult;
    *pdwSize = script.probedSize.value_or(SizeOf(rows));
    return ERROR_INSUFFICIENT_BUFFER;
  }
  ++record.fills;
  if (*pdwSize < SizeOf(rows)) {
    *pdwSize = SizeOf(rows);
    return ERROR_INSUFFICIENT_BUFFER;
  }
  // Checked after the size, so a scripted ERROR_INSUFFICIENT_BUFFER arrives with *pdwSize
  // unchanged, unlike a real shortage.
  if (script.fillResult != NO_ERROR) return script.fillResult;
  pIpAddrTable->dwNumEntries = static_cast<DWORD>(rows.size());
  if (!rows.empty()) std::memcpy(pIpAddrTable->table, rows.data(), rows.size() * sizeof(MIB_IPADDRROW));
  return NO_ERROR;
}
