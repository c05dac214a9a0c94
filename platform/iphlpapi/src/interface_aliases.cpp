/*
 * Answers two lookups about an interface: its index as a LUID, and its LUID as a UTF-16 alias.
 * Both go through LinkName, so an interface counts as existing only when a name is found for it,
 * and the LUID's value is simply the index.
 */
#include <windows.h>
#include <iphlpapi.h>

#include <net/if.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "table_reader.h"

namespace {

// The link's name as the last fill saw it, else as the kernel holds it now.
std::optional<std::string> LinkName(DWORD index) {
  if (std::optional<std::string> name = ProcessReader()->Name(index)) return name;
  char name[IF_NAMESIZE];
  if (index == 0 || if_indextoname(index, name) == nullptr) return std::nullopt;
  return std::string(name);
}

// UTF-8 to UTF-16; each byte that does not begin or belong to a well-formed
// sequence (an overlong form, a surrogate, past U+10FFFF) is one U+FFFD.
std::u16string Utf16Of(std::string_view bytes) {
  std::u16string text;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    // Keeps the lead byte's payload bits: 0x7F >> 2 is 0x1F, >> 3 is 0x0F and >> 4 is 0x07. With a
    // length of 0 the result goes unused, as `whole` starts false.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    bool whole = length != 0 && at + length <= bytes.size();
    for (std::size_t next = 1; whole && next < length; ++next) {
      const auto unit = static_cast<unsigned char>(bytes[at + next]);
      whole = (unit & 0xC0) == 0x80;
      point = (point << 6) | (unit & 0x3F);
    }
    whole = whole && !(length == 3 && point < 0x800) && !(length == 4 && (point < 0x10000 || point > 0x10FFFF)) &&
            !(point >= 0xD800 && point <= 0xDFFF);
    if (!whole) {
      text += u'\uFFFD';
      // Passes over one byte only, so a valid character right after a broken lead is still read:
      // C3 41 gives U+FFFD, then 'A'.
      ++at;
      continue;
    }
    if (point >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose top bits 0x3D and low bits
      // 0x200 give D83D DE00.
      point -= 0x10000;
      text += static_cast<char16_t>(0xD800 + (point >> 10));
      text += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    } else {
      text += static_cast<char16_t>(point);
    }
    at += length;
  }
  return text;
}

}  // namespace

NETIO_STATUS WINAPI ConvertInterfaceIndexToLuid(NET_IFINDEX InterfaceIndex, PNET_LUID InterfaceLuid) {
  if (InterfaceLuid == nullptr) return ERROR_INVALID_PARAMETER;
  if (!LinkName(InterfaceIndex)) return ERROR_FILE_NOT_FOUND;
  InterfaceLuid->Value = InterfaceIndex;
  return NO_ERROR;
}

NETIO_STATUS WINAPI ConvertInterfaceLuidToAlias(const NET_LUID* InterfaceLuid, PWSTR InterfaceAlias, SIZE_T Length) {
  // A wider LUID would be cut by the cast to DWORD below and could name another interface.
  if (InterfaceLuid == nullptr || InterfaceAlias == nullptr || InterfaceLuid->Value > ~DWORD{0})
    return ERROR_INVALID_PARAMETER;
  const std::optional<std::string> name = LinkName(static_cast<DWORD>(InterfaceLuid->Value));
  if (!name) return ERROR_FILE_NOT_FOUND;
  const std::u16string alias = Utf16Of(*name);
  // Length counts UTF-16 units and must leave room for the terminator: "eth0" needs 5.
  if (alias.size() >= Length) return ERROR_NOT_ENOUGH_MEMORY;
  *std::copy(alias.begin(), alias.end(), InterfaceAlias) = u'\0';
  return NO_ERROR;
}
