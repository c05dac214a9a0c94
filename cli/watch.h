// Follows the address table: a listing now, then one after each change.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <functional>

// Hands `list` the table now and again each time it differs from the last
// one listed, once it has been still for a moment, until a console's control
// event (Ctrl+C, SIGINT, SIGTERM): then 0. A table that cannot be read is a
// line on standard error, and the watch goes on. `list` writes one listing
// and says whether standard output took it; when it did not, 1.
int Watch(const std::function<bool(const MIB_IPADDRTABLE&)>& list, const char* program);
