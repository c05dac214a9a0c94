/*
 * Sets up links and addresses with ip commands, reads them back from iproute2's JSON as
 * MIB_IPADDRROW values, and compares row sets as text. BuildHosts must run before IprouteRows for
 * its links to appear there. Addresses and masks stay in network byte order throughout, so rows
 * from either source compare without conversion.
 */
#include "test_hosts.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "namespace.h"
#include "table_rows.h"

// Text that does not parse records a test failure but does not stop the test; the result is then
// 0.
DWORD Address(const std::string& text) {
  in_addr address{};
  EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &address), 1) << text;
  return address.s_addr;
}

// Zero is handled apart because shifting a 32-bit value by 32 is undefined. For 24, ~0u << 8 is
// 0xFFFFFF00, stored as the bytes 255.255.255.0. Lengths above 32 are not allowed.
DWORD Mask(unsigned prefixLength) { return prefixLength == 0 ? 0 : htonl(~0u << (32 - prefixLength)); }

Rows RowsOf(const MIB_IPADDRTABLE& table) { return Rows(table.table, table.table + table.dwNumEntries); }

// Addresses compare as stored integers, so on a little-endian host the last octet weighs most.
// That serves for matching two lists sorted alike, not for numeric order.
Rows Sorted(Rows rows) {
  std::sort(rows.begin(), rows.end(), [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) {
    return std::tie(a.dwIndex, a.dwAddr) < std::tie(b.dwIndex, b.dwAddr);
  });
  return rows;
}

Lines Listing(const Rows& rows) { return ListingOf(rows); }

Rows IprouteRows() {
  Rows rows;
  for (const auto& link : nlohmann::json::parse(Output("ip -j -4 address show"))) {
    const auto flags = link.value("flags", std::vector<std::string>{});
    const auto has = [&](const char* flag) { return std::find(flags.begin(), flags.end(), flag) != flags.end(); };
    // UP alone is not enough: b0 is up but reports NO-CARRIER, so its row is marked disconnected,
    // as is that of i0, which lacks UP.
    const bool connected = has("UP") && !has("NO-CARRIER");
    for (const auto& address : link.value("addr_info", nlohmann::json::array())) {
      WORD type = 0;
      if (!address.value("secondary", false)) type |= MIB_IPADDR_PRIMARY;
      if (address.value("dynamic", false)) type |= MIB_IPADDR_DYNAMIC;
      if (!connected) type |= MIB_IPADDR_DISCONNECTED;
      if (address.value("tentative", false)) type |= MIB_IPADDR_TRANSIENT;
      rows.push_back(MIB_IPADDRROW{Address(address["local"]), link["ifindex"], Mask(address["prefixlen"]),
                                   address.contains("broadcast") ? Address(address["broadcast"]) : 0, 65535, 0, type});
    }
  }
  return rows;
}

void BuildHosts() {
  Ip("link set lo up");
  Ip("link add a0 type veth peer name a1");
  Ip("link set a0 up");
  Ip("link set a1 up");
  Ip("address add 192.0.2.1/24 broadcast + dev a0");
  Ip("address add 192.0.2.2/24 dev a0");  // secondary, no broadcast
  Ip("address add 198.51.100.7/32 dev a0");
  // A finite lifetime is what makes iproute2 report the address as dynamic.
  Ip("address add 203.0.113.9/8 dev a1 valid_lft 600 preferred_lft 600");
  Ip("link add b0 index 4242 type veth peer name b1");  // up, but its peer is down: no carrier
  Ip("link set b0 up");
  Ip("address add 198.51.100.1/24 broadcast 198.51.100.255 dev b0");
  Ip("link add i0 type ifb");  // administratively down
  Ip("address add 203.0.113.77/32 dev i0");
}

// Counts each row's text up for `got` and down for `want`, so order is ignored and duplicates
// matter: two against one gives "extra 1".
std::string Difference(const Rows& got, const Rows& want) {
  std::map<std::string, int> count;
  const auto key = [](const MIB_IPADDRROW& row) {
    std::string text;
    // A non-empty line shorter than 12 characters would make substr throw.
    for (const std::string& line : Listing({row})) text += line.empty() ? "" : line.substr(12) + " ";
    return text;
  };
  for (const MIB_IPADDRROW& row : got) ++count[key(row)];
  for (const MIB_IPADDRROW& row : want) --count[key(row)];
  std::string said = std::to_string(got.size()) + " rows where " + std::to_string(want.size()) + " were wanted";
  for (const auto& [row, more] : count)
    if (more != 0)
      said += "\n  " + std::string(more > 0 ? "extra " : "missing ") + std::to_string(std::abs(more)) + ": " + row;
  return said;
}

namespace {
VOID WINAPI IgnoreAddress(PVOID, PMIB_UNICASTIPADDRESS_ROW, MIB_NOTIFICATION_TYPE) {}
}  // namespace

VOID WINAPI IgnoreInterface(PVOID, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE) {}

Following::Following() {
  EXPECT_EQ(NotifyUnicastIpAddressChange(AF_INET, IgnoreAddress, nullptr, FALSE, &addresses_),
            static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(NotifyIpInterfaceChange(AF_INET, IgnoreInterface, nullptr, FALSE, &interfaces_),
            static_cast<DWORD>(NO_ERROR));
}

// A registration that left its handle null has nothing to cancel.
Following::~Following() {
  if (addresses_ != nullptr) CancelMibChangeNotify2(addresses_);
  if (interfaces_ != nullptr) CancelMibChangeNotify2(interfaces_);
}
