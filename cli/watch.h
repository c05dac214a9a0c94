// Follows the address table: a listing now, then one after each change.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <functional>

#include "interface_names.h"

// Writes the listing of `table`, whose interfaces are named by `names`;
// false when standard output did not take all of it.
using WriteListing = std::function<bool(const MIB_IPADDRTABLE& table, const InterfaceNames::Lookup& names)>;

// Lists the table now and again after each change, once it has been still
// for a moment, each time what the listing is made of (the rows, and their
// interfaces' names where `named`) differs from what was last listed, until
// a console's control event (Ctrl+C, SIGINT, SIGTERM): then 0. A table that
// cannot be read, or memory that runs out, is a line on standard error, and
// the watch goes on. When a listing was not taken, 1.
int Watch(bool named, const WriteListing& write, const char* program);
