// The hosts the kernel tests build in their namespaces, and the table
// iproute2 reads there, to compare a read with.
#pragma once

#include <windows.h>
#include <iphlpapi.h>

#include <string>
#include <vector>

using Rows = std::vector<MIB_IPADDRROW>;
using Lines = std::vector<std::string>;

DWORD Address(const std::string& text);
DWORD Mask(unsigned prefixLength);
Rows RowsOf(const MIB_IPADDRTABLE& table);
// By link, then by address.
Rows Sorted(Rows rows);
// The listing's text of rows, so that a mismatch reads as the program would print it.
Lines Listing(const Rows& rows);

// What `got` lacks of `want` and holds beyond it, row by row, for a
// failure's message: a listing of thousands of lines is cut short there.
std::string Difference(const Rows& got, const Rows& want);

// iproute2's own view of the namespace, as the rows the table should hold.
Rows IprouteRows();

// Several interfaces in every state the table tells apart.
void BuildHosts();

// A callback for interface notifications that a test only registers.
VOID WINAPI IgnoreInterface(PVOID, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE);

// What the watch registers while in scope: both notifications, which keep
// the reader's views open from one read to the next.
class Following {
 public:
  Following();
  ~Following();
  Following(const Following&) = delete;
  Following& operator=(const Following&) = delete;

 private:
  HANDLE addresses_ = nullptr;
  HANDLE interfaces_ = nullptr;
};
