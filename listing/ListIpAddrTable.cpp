#include "ListIpAddrTable.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace {

struct TypeName {
  WORD flag;
  const char* name;
};

constexpr std::array<TypeName, 5> kTypeNames{{
    {MIB_IPADDR_PRIMARY, "MIB_IPADDR_PRIMARY"},
    {MIB_IPADDR_DYNAMIC, "MIB_IPADDR_DYNAMIC"},
    {MIB_IPADDR_DISCONNECTED, "MIB_IPADDR_DISCONNECTED"},
    {MIB_IPADDR_DELETED, "MIB_IPADDR_DELETED"},
    {MIB_IPADDR_TRANSIENT, "MIB_IPADDR_TRANSIENT"},
}};

// Long enough for the longest line: every type name and the unnamed bits.
using Line = std::array<char, 160>;

[[gnu::format(printf, 3, 4)]] void AddLine(TStrings& lines, Line& line, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line.data(), line.size(), format, arguments);
  va_end(arguments);
  lines.Add(std::string_view(line.data(), static_cast<std::size_t>(length)));
}

const char* DottedDecimal(DWORD networkOrder) {
  in_addr address{};
  address.s_addr = networkOrder;
  return inet_ntoa(address);
}

// A single known flag reads as its name; any other value as the names of its
// flags joined by " | ", then whatever bits have no name.
void AddTypeLine(TStrings& lines, Line& line, WORD type) {
  char* end = line.data();
  const auto put = [&end](std::string_view text) { end = std::copy(text.begin(), text.end(), end); };
  put("dwType      ");
  std::string_view separator;
  WORD unnamed = type;
  for (const TypeName& known : kTypeNames) {
    if (type & known.flag) {
      put(separator);
      put(known.name);
      separator = " | ";
      unnamed = static_cast<WORD>(unnamed & ~known.flag);
    }
  }
  if (unnamed != 0 || type == 0) {
    put(separator);
    end += std::snprintf(end, sizeof "0x0000", "0x%4.4X", static_cast<unsigned>(unnamed));
  }
  lines.Add(std::string_view(line.data(), static_cast<std::size_t>(end - line.data())));
}

}  // namespace

void ListIpAddrTable(const MIB_IPADDRTABLE& table, TStrings& lines) {
  Line line;
  const DWORD count = table.dwNumEntries;
  const MIB_IPADDRROW* row = table.table;
  for (DWORD i = 0; i < count; ++i, ++row) {
    lines.Add("");
    AddLine(lines, line, "dwIndex     0x%8.8X", static_cast<unsigned>(row->dwIndex));
    AddLine(lines, line, "dwAddr      %s", DottedDecimal(row->dwAddr));
    AddLine(lines, line, "dwMask      %s", DottedDecimal(row->dwMask));
    AddLine(lines, line, "dwBCastAddr %s", DottedDecimal(row->dwBCastAddr));
    AddLine(lines, line, "dwReasmSize %u", static_cast<unsigned>(row->dwReasmSize));
    AddTypeLine(lines, line, row->wType);
  }
}
