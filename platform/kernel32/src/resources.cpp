/*
 * Keeps the program's embedded resources in one registry and answers the resource calls from it.
 * Registration adds entries at start-up; FindResourceA then searches them and returns an entry's
 * address as the handle, which LoadResource passes on unchanged and the other two calls read.
 */
#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "embedded_resources.h"

namespace {

struct Resource {
  std::string name;  // upper case, as the platform compares names
  WORD type;
  const unsigned char* data;
  std::size_t size;
};

// Filled by static initializers, so built on first use.
std::vector<Resource>& Registry() {
  // Handles are addresses inside this vector, and growth can move its elements, so registration
  // has to be over before the first handle is taken.
  static std::vector<Resource> resources;
  return resources;
}

std::string UpperCase(const char* name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// MAKEINTRESOURCEA's numbers sit below 64 Ki, where no string can.
bool IsNumber(LPCSTR value) { return reinterpret_cast<ULONG_PTR>(value) < 0x10000; }

}  // namespace

bool RegisterEmbeddedResource(const char* name, WORD type, const unsigned char* data, std::size_t size) {
  Registry().push_back({UpperCase(name), type, data, size});
  return true;
}

HRSRC WINAPI FindResourceA(HMODULE, LPCSTR lpName, LPCSTR lpType) {
  // Names must be strings and types numbers here; the other forms count as not found.
  if (lpName == nullptr || IsNumber(lpName) || !IsNumber(lpType)) return nullptr;
  const std::string name = UpperCase(lpName);
  const auto type = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(lpType));
  for (Resource& resource : Registry())
    if (resource.type == type && resource.name == name) return reinterpret_cast<HRSRC>(&resource);
  return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) { return hResInfo; }

LPVOID WINAPI LockResource(HGLOBAL hResData) {
  if (hResData == nullptr) return nullptr;
  // The bytes stay const data of the program: callers may read them but must not write.
  return const_cast<unsigned char*>(static_cast<Resource*>(hResData)->data);
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
  if (hResInfo == nullptr) return 0;
  return static_cast<DWORD>(reinterpret_cast<Resource*>(hResInfo)->size);
}
