// The dump requests that make up a snapshot of the address table: the IPv4
// addresses (all of them, or one link's), and the links' flags.
#pragma once

#include <libmnl/libmnl.h>

#include <array>
#include <cstdint>

class DumpRequest {
 public:
  // Every IPv4 address, with its interface, prefix, flags and broadcast address.
  static DumpRequest Addresses();
  // One link's IPv4 addresses, in the order a dump of all gives them; only
  // on a socket that asked for strict checking, else the kernel sends all.
  static DumpRequest AddressesOf(std::uint32_t index);
  // Every link, with its flags and without its counters.
  static DumpRequest Links();

  nlmsghdr& header() { return *reinterpret_cast<nlmsghdr*>(bytes_.data()); }

 private:
  explicit DumpRequest(std::uint16_t type);

  alignas(nlmsghdr) std::array<char, 64> bytes_{};
};
