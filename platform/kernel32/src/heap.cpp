#include <windows.h>

#include <cstdlib>

namespace {
// Only its address matters: callers pass it back, and a null heap is an error.
char processHeap;
}  // namespace

HANDLE WINAPI GetProcessHeap() { return &processHeap; }

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD /*dwFlags*/, SIZE_T dwBytes) {
  if (hHeap != &processHeap) return nullptr;
  // The platform hands out a distinct block even for zero bytes.
  return std::malloc(dwBytes > 0 ? dwBytes : 1);
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD /*dwFlags*/, LPVOID lpMem) {
  if (hHeap != &processHeap) return FALSE;
  std::free(lpMem);
  return TRUE;
}
