// A platform whose address table and heap a test scripts, linked in place of
// the real services so that the program's code runs unchanged.
#pragma once

#include <windows.h>
#include <iphlpapi.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace fake_platform {

struct Script {
  std::vector<MIB_IPADDRROW> rows;
  // The rows the table gains after each call, in turn, while any are left:
  // a busy host, whose table grows between a probe and its fill.
  std::vector<std::vector<MIB_IPADDRROW>> growth;
  // A fill that would succeed returns this instead when it is not NO_ERROR.
  DWORD fillResult = NO_ERROR;
  // What the probe returns.
  DWORD probeResult = ERROR_INSUFFICIENT_BUFFER;
  // The size the probe stores, when it is not the table's own.
  std::optional<ULONG> probedSize;
  bool allocationFails = false;
};

struct Record {
  int probes = 0;  // calls without a table
  int fills = 0;   // calls with one
  bool anySorted = false;
  std::size_t blocksAllocated = 0;
  std::size_t blocksLive = 0;
  std::size_t strayReleases = 0;  // releases of blocks this heap did not hand out
};

// Starts a test afresh: the script to follow and a clean record.
void Play(Script script);
const Record& Recorded();
// False where the heap is the platform's own, which a test cannot script:
// then allocations neither fail on cue nor count.
bool HeapIsScripted();

}  // namespace fake_platform
