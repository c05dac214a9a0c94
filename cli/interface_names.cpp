/*
 * Maps an interface index to JSON text through its LUID and alias, and keeps each answer, null
 * included, for the next request.
 */
#include "interface_names.h"

#include "json_string.h"

std::optional<std::u16string> PlatformAlias(DWORD index) {
  NET_LUID luid{};
  WCHAR alias[IF_MAX_STRING_SIZE + 1];
  if (ConvertInterfaceIndexToLuid(index, &luid) != NO_ERROR ||
      ConvertInterfaceLuidToAlias(&luid, alias, IF_MAX_STRING_SIZE + 1) != NO_ERROR)
    return std::nullopt;
  std::u16string text;
  for (const WCHAR* unit = alias; *unit != 0; ++unit) text += static_cast<char16_t>(*unit);
  return text;
}

std::string_view InterfaceNames::Json(DWORD index) {
  auto known = json_.find(index);
  if (known == json_.end()) {
    const std::optional<std::u16string> alias = lookup_(index);
    known = json_.emplace(index, alias ? JsonString(*alias) : "null").first;
  }
  // The view survives later insertions: a rehash of an unordered_map moves no elements, and
  // entries are never erased.
  return known->second;
}
