#include "ListIpAddrTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace {

struct TypeName {
  WORD flag;
  std::string_view name;
};

constexpr std::array<TypeName, 5> kTypeNames{{
    {MIB_IPADDR_PRIMARY, "MIB_IPADDR_PRIMARY"},
    {MIB_IPADDR_DYNAMIC, "MIB_IPADDR_DYNAMIC"},
    {MIB_IPADDR_DISCONNECTED, "MIB_IPADDR_DISCONNECTED"},
    {MIB_IPADDR_DELETED, "MIB_IPADDR_DELETED"},
    {MIB_IPADDR_TRANSIENT, "MIB_IPADDR_TRANSIENT"},
}};

// One line of the listing, built in place. Formatting by hand rather than
// through printf more than halves the listing's cost.
class Line {
 public:
  explicit Line(std::string_view label) { *this << label; }

  Line& operator<<(std::string_view text) {
    end_ = std::copy(text.begin(), text.end(), end_);
    return *this;
  }
  // Text up to its NUL, copied in one pass rather than measured first.
  Line& operator<<(const char* text) {
    while (*text != '\0') *end_++ = *text++;
    return *this;
  }
  // printf's "%u"
  Line& Decimal(DWORD value) {
    end_ = std::to_chars(end_, chars_.end(), value).ptr;
    return *this;
  }
  // printf's "%4.4X" and "%8.8X": zero-filled, upper case
  Line& Hex(DWORD value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *end_++ = "0123456789ABCDEF"[(value >> shift) & 0xF];
    return *this;
  }
  operator std::string_view() const {
    return std::string_view(chars_.data(), static_cast<std::size_t>(end_ - chars_.data()));
  }

 private:
  // Long enough for the longest line: every type name and the unnamed bits.
  std::array<char, 160> chars_;
  char* end_ = chars_.data();
};

const char* DottedDecimal(DWORD networkOrder) {
  in_addr address{};
  address.s_addr = networkOrder;
  return inet_ntoa(address);
}

// A single known flag reads as its name; any other value as the names of its
// flags joined by " | ", then whatever bits have no name.
Line TypeLine(WORD type) {
  Line line("dwType      ");
  std::string_view separator;
  WORD unnamed = type;
  for (const TypeName& known : kTypeNames) {
    if (type & known.flag) {
      line << separator << known.name;
      separator = " | ";
      unnamed = static_cast<WORD>(unnamed & ~known.flag);
    }
  }
  if (unnamed != 0 || type == 0) (line << separator << "0x").Hex(unnamed, 4);
  return line;
}

}  // namespace

void ListIpAddrTable(const MIB_IPADDRTABLE& table, TStrings& lines) {
  const DWORD count = table.dwNumEntries;
  const MIB_IPADDRROW* row = table.table;
  for (DWORD i = 0; i < count; ++i, ++row) {
    lines.Add("");
    lines.Add(Line("dwIndex     0x").Hex(row->dwIndex, 8));
    lines.Add(Line("dwAddr      ") << DottedDecimal(row->dwAddr));
    lines.Add(Line("dwMask      ") << DottedDecimal(row->dwMask));
    lines.Add(Line("dwBCastAddr ") << DottedDecimal(row->dwBCastAddr));
    lines.Add(Line("dwReasmSize ").Decimal(row->dwReasmSize));
    lines.Add(TypeLine(row->wType));
  }
}
