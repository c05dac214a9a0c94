// Follows the address table: a listing now, then one after each change.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <functional>
#include <string>
#include <string_view>

// Renders the table into `listing`, which it is given empty.
using RenderListing = std::function<void(const MIB_IPADDRTABLE& table, std::string& listing)>;

// Renders the table now and again after each change, once it has been
// still for a moment, and writes each rendering that differs from the last
// one written, until a console's control event (Ctrl+C, SIGINT, SIGTERM):
// then 0. A table that cannot be read, or memory that runs out, is a line on
// standard error, and the watch goes on. `write` says whether standard
// output took the listing; when it did not, 1.
int Watch(const RenderListing& render, const std::function<bool(std::string_view)>& write, const char* program);
