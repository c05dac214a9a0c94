// The text of a snapshot of the IPv4 address table.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <line_list.h>

// Appends seven lines per row, in the snapshot's order: an empty line, then
// the row's index, address, mask, broadcast value, reassembly size and type.
void ListIpAddrTable(const MIB_IPADDRTABLE& table, TStrings& lines);
