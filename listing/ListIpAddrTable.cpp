#include "ListIpAddrTable.h"

#include <optional>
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

// A line whose value tends to repeat from row to row (a link's index over its
// addresses, the reassembly size, the type) is made once for each run of
// one value.
template <typename Value, ListingLine (*Make)(Value)>
class RepeatingLine {
 public:
  std::string_view For(Value value) {
    if (!line_ || value != value_) {
      line_ = Make(value);
      value_ = value;
    }
    return *line_;
  }

 private:
  Value value_{};
  std::optional<ListingLine> line_;
};

ListingLine IndexLine(DWORD index) { return (ListingLine(kIndexLabel) << "0x").Hex(index, 8); }
ListingLine ReasmSizeLine(DWORD size) { return ListingLine(kReasmSizeLabel).Decimal(size); }

}  // namespace

void ListIpAddrTable(const MIB_IPADDRTABLE& table, TStrings& lines) {
  RepeatingLine<DWORD, IndexLine> index;
  RepeatingLine<DWORD, ReasmSizeLine> reasmSize;
  RepeatingLine<WORD, TypeLine> type;
  const DWORD count = table.dwNumEntries;
  const MIB_IPADDRROW* row = table.table;
  for (DWORD i = 0; i < count; ++i, ++row) {
    lines.Add("");
    lines.Add(index.For(row->dwIndex));
    lines.Add(ListingLine(kAddrLabel) << DottedDecimal(row->dwAddr));
    lines.Add(ListingLine(kMaskLabel) << DottedDecimal(row->dwMask));
    lines.Add(ListingLine(kBCastAddrLabel) << DottedDecimal(row->dwBCastAddr));
    lines.Add(reasmSize.For(row->dwReasmSize));
    lines.Add(type.For(row->wType));
  }
}
