#include "json_listing.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <optional>
#include <string>

#include "listing_line.h"

namespace {

// Builds one row's object; every value but the name is digits, dots or a
// flag's name, so nothing else needs escaping. Its buffer is kept from row
// to row: a row costs copies, not a string's bookkeeping for each piece.
class JsonRow {
 public:
  void Clear() { length_ = 0; }
  JsonRow& Raw(std::string_view text) {
    std::char_traits<char>::copy(Room(text.size()), text.data(), text.size());
    length_ += text.size();
    return *this;
  }
  JsonRow& Number(DWORD value) {
    char* const at = Room(10);
    length_ += static_cast<std::size_t>(std::to_chars(at, at + 10, value).ptr - at);
    return *this;
  }
  // A literal's length is known where it is written: no call to measure or copy it.
  template <std::size_t N>
  JsonRow& Raw(const char (&literal)[N]) {
    std::char_traits<char>::copy(Room(N - 1), literal, N - 1);
    length_ += N - 1;
    return *this;
  }
  JsonRow& Address(DWORD networkOrder) {
    in_addr address{};
    address.s_addr = networkOrder;
    char* out = Room(sizeof "\"255.255.255.255\"");
    *out++ = '"';
    for (const char* text = inet_ntoa(address); *text != '\0'; ++text) *out++ = *text;
    *out++ = '"';
    length_ = static_cast<std::size_t>(out - text_.data());
    return *this;
  }
  operator std::string_view() const { return {text_.data(), length_}; }

 private:
  // Where `size` more bytes go.
  char* Room(std::size_t size) {
    if (text_.size() - length_ < size) Grow(size);
    return text_.data() + length_;
  }
  // Only for a row with a long name.
  [[gnu::cold]] void Grow(std::size_t size) { text_.resize(std::max(2 * text_.size(), length_ + size)); }

  std::string text_ = std::string(512, '\0');
  std::size_t length_ = 0;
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
  // A link's rows stand together: its name is looked up once for them all.
  std::optional<DWORD> link;
  std::string_view name;
  const MIB_IPADDRROW* row = table.table;
  for (DWORD i = 0; i < table.dwNumEntries; ++i, ++row) {
    if (row->dwIndex != link) {
      link = row->dwIndex;
      name = names.Json(*link);
    }
    object.Clear();
    (i == 0 ? object.Raw("[{\"ifindex\":") : object.Raw(",{\"ifindex\":")).Number(row->dwIndex);
    object.Raw(",\"ifname\":").Raw(name);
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
    bool first = true;
    for (const TypeName& known : kTypeNames) {
      if (row->wType & known.flag) {
        if (!first) object.Raw(",");
        object.Raw("\"").Raw(known.name).Raw("\"");
        first = false;
      }
    }
    object.Raw("]}");
    write(object);
  }
  write(table.dwNumEntries == 0 ? "[]\n" : "]\n");
}
