// One line of the listing, built in place: formatting by hand rather than
// through printf more than halves the listing's cost. A value: copies and
// moves keep the text, since it holds a length, not a pointer into itself.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

struct TypeName {
  WORD flag;
  std::string_view name;
};

// The flags the type line names, in the order it names them.
inline constexpr std::array<TypeName, 5> kTypeNames{{
    {MIB_IPADDR_PRIMARY, "MIB_IPADDR_PRIMARY"},
    {MIB_IPADDR_DYNAMIC, "MIB_IPADDR_DYNAMIC"},
    {MIB_IPADDR_DISCONNECTED, "MIB_IPADDR_DISCONNECTED"},
    {MIB_IPADDR_DELETED, "MIB_IPADDR_DELETED"},
    {MIB_IPADDR_TRANSIENT, "MIB_IPADDR_TRANSIENT"},
}};

// Each padded to 12 characters, so that the values stand in one column.
inline constexpr std::string_view kIndexLabel = "dwIndex     ", kAddrLabel = "dwAddr      ",
                                  kMaskLabel = "dwMask      ", kBCastAddrLabel = "dwBCastAddr ",
                                  kReasmSizeLabel = "dwReasmSize ", kTypeLabel = "dwType      ";
inline constexpr std::string_view kTypeSeparator = " | ";

// The longest line there can be: a type with every named flag and bits
// without a name; every other line is a label and at most 15 characters.
inline constexpr std::size_t kLongestLine = [] {
  std::size_t length = kTypeLabel.size() + std::string_view("0x0000").size();
  for (const TypeName& known : kTypeNames) length += known.name.size() + kTypeSeparator.size();
  return length;
}();
static_assert(kLongestLine >= kIndexLabel.size() + std::string_view("255.255.255.255").size());

class ListingLine {
 public:
  explicit ListingLine(std::string_view label) { *this << label; }

  ListingLine& operator<<(std::string_view text) {
    std::copy(text.begin(), text.end(), chars_.begin() + length_);
    length_ += text.size();
    return *this;
  }
  // Text up to its NUL, copied in one pass rather than measured first.
  ListingLine& operator<<(const char* text) {
    char* out = chars_.data() + length_;
    while (*text != '\0') *out++ = *text++;
    length_ = static_cast<std::size_t>(out - chars_.data());
    return *this;
  }
  // printf's "%u"
  ListingLine& Decimal(DWORD value) {
    length_ = static_cast<std::size_t>(
        std::to_chars(chars_.data() + length_, chars_.data() + chars_.size(), value).ptr - chars_.data());
    return *this;
  }
  // printf's "%4.4X" and "%8.8X": zero-filled, upper case
  ListingLine& Hex(DWORD value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
      chars_[length_++] = "0123456789ABCDEF"[(value >> shift) & 0xF];
    return *this;
  }
  operator std::string_view() const { return std::string_view(chars_.data(), length_); }

 private:
  std::array<char, kLongestLine> chars_;
  std::size_t length_ = 0;
};
