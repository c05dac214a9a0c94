// One snapshot of the host's IPv4 address table, taken from the platform.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <memory>

struct ProcessHeapRelease {
  void operator()(void* block) const { HeapFree(GetProcessHeap(), 0, block); }
};

// The snapshot block, released to the process heap on every path.
using IpAddrTable = std::unique_ptr<MIB_IPADDRTABLE, ProcessHeapRelease>;

// Asks the platform for the table's size, then for the table; when the table
// grew in between, again with the size the fill reports, for up to a second
// from the probe. Yields nothing when the probe or a fill fails otherwise.
// Throws std::bad_alloc when there is no room for the table, here or in the
// platform.
IpAddrTable ReadIpAddrTable();
