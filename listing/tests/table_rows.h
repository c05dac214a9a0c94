// Address tables made by hand for tests and benchmarks: rows by their bytes,
// blocks laid out as the platform writes them, and their listings.
#pragma once

#include <ListIpAddrTable.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// A line list held in memory, to read back what was appended.
class TLineList final : public TStrings {
 public:
  int Add(std::string_view S) override {
    items_.emplace_back(S);
    return Count() - 1;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int Index) const { return items_.at(static_cast<std::size_t>(Index)); }
  const std::vector<std::string>& Lines() const { return items_; }

 private:
  std::vector<std::string> items_;
};

// A 32-bit value whose bytes in memory are a, b, c, d: network order for an address.
inline DWORD Bytes(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  const unsigned char bytes[4] = {a, b, c, d};
  DWORD value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline MIB_IPADDRROW Row(DWORD index, DWORD address, DWORD mask, DWORD broadcast, DWORD reassembly, WORD type) {
  return MIB_IPADDRROW{address, index, mask, broadcast, reassembly, 0, type};
}

// A table block laid out as the platform writes it, and no larger, so that a
// read past its last row is a read past the block.
class TableBlock {
 public:
  explicit TableBlock(const std::vector<MIB_IPADDRROW>& rows)
      : words_((offsetof(MIB_IPADDRTABLE, table) + rows.size() * sizeof(MIB_IPADDRROW)) / sizeof(DWORD)) {
    table().dwNumEntries = static_cast<DWORD>(rows.size());
    if (!rows.empty()) std::memcpy(table().table, rows.data(), rows.size() * sizeof(MIB_IPADDRROW));
  }
  MIB_IPADDRTABLE& table() { return *reinterpret_cast<MIB_IPADDRTABLE*>(words_.data()); }

 private:
  std::vector<DWORD> words_;  // DWORDs keep the block aligned for the rows
};

// The lines ListIpAddrTable appends for these rows.
inline std::vector<std::string> ListingOf(const std::vector<MIB_IPADDRROW>& rows) {
  TableBlock block(rows);
  TLineList lines;
  ListIpAddrTable(block.table(), lines);
  return lines.Lines();
}

// Lines joined by "\n", as a memo holds them.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
  return text;
}
