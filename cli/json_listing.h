// The table as JSON, for scripts: an array of one object per row, in the
// table's order, on one line. Keys may be added, never renamed.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <functional>
#include <string_view>

#include "interface_names.h"

// Hands the array, then a newline, to `write`, in pieces of a row or so.
void ListIpAddrTableAsJson(const MIB_IPADDRTABLE& table, InterfaceNames& names,
                           const std::function<void(std::string_view)>& write);
