// Turns the messages of an IPv4 address dump into rows of the address table.
#pragma once

#include <windows.h>
#include <iphlpapi.h>
#include <libmnl/libmnl.h>

#include <vector>

// The rows of one dump, in the kernel's order.
struct AddressRows {
  std::vector<MIB_IPADDRROW> rows;
  bool outOfMemory = false;  // a row found no room; the dump is refused
};

// An mnl_cb_t over an AddressRows. Refuses a message that is malformed in
// any way it reads; skips messages that carry no IPv4 address.
int OnAddressMessage(const nlmsghdr* message, void* rows);
