// The interfaces' names, as JSON values: the platform's alias of each, or
// null where it has none.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The interface's alias as the platform gives it: UTF-16, not always well formed.
std::optional<std::u16string> PlatformAlias(DWORD index);

// Asks for each interface once, however many of its rows a table holds.
// Keep one for one snapshot: an index may name another interface later.
class InterfaceNames {
 public:
  using Lookup = std::function<std::optional<std::u16string>(DWORD index)>;

  explicit InterfaceNames(Lookup lookup = PlatformAlias) : lookup_(std::move(lookup)) {}

  std::string_view Json(DWORD index);

 private:
  Lookup lookup_;
  std::unordered_map<DWORD, std::string> json_;
};
