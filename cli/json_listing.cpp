#include "json_listing.h"

#include <bit>
#include <charconv>
#include <optional>
#include <string>

#include "listing_line.h"

namespace {

// Builds one row's object; every value but the name is digits, dots or a
// flag's name, so nothing else needs escaping.
class JsonRow {
 public:
  JsonRow& Raw(std::string_view text) {
    text_.append(text);
    return *this;
  }
  JsonRow& Number(DWORD value) {
    char digits[10];
    return Raw(
        std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + 10, value).ptr - digits)));
  }
  JsonRow& Address(DWORD networkOrder) {
    in_addr address{};
    address.s_addr = networkOrder;
    return Raw("\"").Raw(inet_ntoa(address)).Raw("\"");
  }
  void Clear() { text_.clear(); }
  operator std::string_view() const { return text_; }

 private:
  std::string text_;
};

// The prefix length of a mask whose one bits all lead; nothing for any other.
std::optional<DWORD> PrefixLength(DWORD maskNetworkOrder) {
  const DWORD mask = ntohl(maskNetworkOrder);
  const DWORD hostBits = ~mask;
  if ((hostBits & (hostBits + 1)) != 0) return std::nullopt;
  return static_cast<DWORD>(std::popcount(mask));
}

// Windows stores 1 (bytes 1, 0, 0, 0) to say the broadcast address is the
// address with all host bits set; 0 is none; anything else is the address.
// Where the platform stores no such mark (Linux), 1.0.0.0 is an address the
// kernel may hold as the broadcast, and is given as it is.
constexpr bool kBroadcastMarked = IPADDRTABLE_BROADCAST_MARKED;

std::optional<DWORD> Broadcast(const MIB_IPADDRROW& row) {
  if (row.dwBCastAddr == 0) return std::nullopt;
  if (kBroadcastMarked && ntohl(row.dwBCastAddr) == 0x01000000) return row.dwAddr | ~row.dwMask;
  return row.dwBCastAddr;
}

}  // namespace

void ListIpAddrTableAsJson(const MIB_IPADDRTABLE& table, InterfaceNames& names,
                           const std::function<void(std::string_view)>& write) {
  JsonRow object;
  const MIB_IPADDRROW* row = table.table;
  for (DWORD i = 0; i < table.dwNumEntries; ++i, ++row) {
    object.Clear();
    object.Raw(i == 0 ? "[{\"ifindex\":" : ",{\"ifindex\":").Number(row->dwIndex);
    object.Raw(",\"ifname\":").Raw(names.Json(row->dwIndex));
    object.Raw(",\"local\":").Address(row->dwAddr);
    object.Raw(",\"prefixlen\":");
    if (const auto length = PrefixLength(row->dwMask))
      object.Number(*length);
    else
      object.Raw("null");
    object.Raw(",\"broadcast\":");
    if (const auto broadcast = Broadcast(*row))
      object.Address(*broadcast);
    else
      object.Raw("null");
    object.Raw(",\"mask\":").Address(row->dwMask);
    object.Raw(",\"bcastaddr\":").Address(row->dwBCastAddr);
    object.Raw(",\"reasmsize\":").Number(row->dwReasmSize);
    object.Raw(",\"type\":").Number(row->wType);
    object.Raw(",\"typenames\":[");
    std::string_view separator;
    for (const TypeName& known : kTypeNames) {
      if (row->wType & known.flag) {
        object.Raw(separator).Raw("\"").Raw(known.name).Raw("\"");
        separator = ",";
      }
    }
    object.Raw("]}");
    write(object);
  }
  write(table.dwNumEntries == 0 ? "[]\n" : "]\n");
}
