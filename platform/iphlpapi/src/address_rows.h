// Turns the messages of an IPv4 address dump into rows of the address table.
#pragma once

#include <windows.h>
#include <iphlpapi.h>
#include <libmnl/libmnl.h>

#include <cstddef>

// Fills up to `capacity` rows in place and counts every address, so that a
// caller whose block is too small learns how many rows it needs.
struct AddressRows {
  MIB_IPADDRROW* rows = nullptr;
  std::size_t capacity = 0;
  std::size_t count = 0;
};

// An mnl_cb_t over an AddressRows. Refuses a message that is malformed in
// any way it reads; skips messages that carry no IPv4 address.
int OnAddressMessage(const nlmsghdr* message, void* rows);
