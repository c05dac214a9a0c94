#include <windows.h>

#include <large_block.h>

#include <cstdlib>
#include <limits>

namespace {
// Only its address matters: callers pass it back, and a null heap is an error.
char processHeap;

// Before each block: how it was had, so that it is given back the same way.
// Its size keeps the block after it aligned as malloc's blocks are.
struct alignas(alignof(std::max_align_t)) Header {
  std::size_t mapped;  // the size asked of MapLargeBlock; 0 for malloc's
};

// A block this large, such as a table of some thousand rows, is mapped in a
// huge page of its own: where the first touch of a page costs microseconds,
// as on the virtual machines measured, one huge page costs less than 32
// small ones even though most of it may go unused.
constexpr std::size_t kLargeBlock = kHugePageSize / 16;
}  // namespace

HANDLE WINAPI GetProcessHeap() { return &processHeap; }

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD /*dwFlags*/, SIZE_T dwBytes) {
  if (hHeap != &processHeap || dwBytes > std::numeric_limits<std::size_t>::max() - sizeof(Header)) return nullptr;
  // The platform hands out a distinct block even for zero bytes: the header is one.
  const std::size_t size = sizeof(Header) + dwBytes;
  const bool large = size >= kLargeBlock;
  void* const block = large ? MapLargeBlock(size) : std::malloc(size);
  if (block == nullptr) return nullptr;
  auto* const header = static_cast<Header*>(block);
  header->mapped = large ? size : 0;
  return header + 1;
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD /*dwFlags*/, LPVOID lpMem) {
  if (hHeap != &processHeap) return FALSE;
  if (lpMem == nullptr) return TRUE;
  auto* const header = static_cast<Header*>(lpMem) - 1;
  if (header->mapped > 0)
    UnmapLargeBlock(header, header->mapped);
  else
    std::free(header);
  return TRUE;
}
