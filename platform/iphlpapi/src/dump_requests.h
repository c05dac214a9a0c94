// The two dump requests that make up a snapshot of the address table: the
// IPv4 addresses, and the links' flags.
#pragma once

#include <libmnl/libmnl.h>

#include <array>
#include <cstdint>

class DumpRequest {
 public:
  // Every IPv4 address, with its interface, prefix, flags and broadcast address.
  static DumpRequest Addresses();
  // Every link, with its flags and without its counters.
  static DumpRequest Links();

  nlmsghdr& header() { return *reinterpret_cast<nlmsghdr*>(bytes_.data()); }

 private:
  explicit DumpRequest(std::uint16_t type);

  alignas(nlmsghdr) std::array<char, 64> bytes_{};
};
