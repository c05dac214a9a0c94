#include "ListIpAddrTable.h"

#include <string_view>

#include "listing_line.h"

namespace {

const char* DottedDecimal(DWORD networkOrder) {
  in_addr address{};
  address.s_addr = networkOrder;
  return inet_ntoa(address);
}

// A single known flag reads as its name; any other value as the names of its
// flags joined by " | ", then whatever bits have no name.
ListingLine TypeLine(WORD type) {
  ListingLine line(kTypeLabel);
  std::string_view separator;
  WORD unnamed = type;
  for (const TypeName& known : kTypeNames) {
    if (type & known.flag) {
      line << separator << known.name;
      separator = kTypeSeparator;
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
    lines.Add((ListingLine(kIndexLabel) << "0x").Hex(row->dwIndex, 8));
    lines.Add(ListingLine(kAddrLabel) << DottedDecimal(row->dwAddr));
    lines.Add(ListingLine(kMaskLabel) << DottedDecimal(row->dwMask));
    lines.Add(ListingLine(kBCastAddrLabel) << DottedDecimal(row->dwBCastAddr));
    lines.Add(ListingLine(kReasmSizeLabel).Decimal(row->dwReasmSize));
    lines.Add(TypeLine(row->wType));
  }
}
