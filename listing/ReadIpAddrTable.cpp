#include "ReadIpAddrTable.h"

IpAddrTable ReadIpAddrTable() {
  ULONG size = 0;
  GetIpAddrTable(nullptr, &size, FALSE);  // only the size it stores matters
  IpAddrTable table(static_cast<PMIB_IPADDRTABLE>(HeapAlloc(GetProcessHeap(), 0, size)));
  if (!table) return {};
  if (GetIpAddrTable(table.get(), &size, FALSE) != NO_ERROR) return {};
  return table;
}
