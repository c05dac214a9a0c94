/*
 * Stands in for the process heap, tracking each block handed out so that a test can see leaks and
 * stray releases in the shared record.
 */
#include "fake_state.h"

#include <cstdlib>
#include <set>

using namespace fake_platform;

namespace {
std::set<void*> liveBlocks;
// Only its address matters: it is the one handle this heap accepts.
char heap;
// Linking this file is enough to make HeapIsScripted true, through this initializer's side effect.
[[maybe_unused]] const bool kScripted = (heapScripted = true);
}  // namespace

HANDLE WINAPI GetProcessHeap() { return &heap; }

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD, SIZE_T dwBytes) {
  if (hHeap != &heap || script.allocationFails) return nullptr;
  // malloc(0) may return null, which a caller would take for a failed allocation.
  void* block = std::malloc(dwBytes == 0 ? 1 : dwBytes);
  if (block == nullptr) return nullptr;
  liveBlocks.insert(block);
  ++record.blocksAllocated;
  record.blocksLive = liveBlocks.size();
  return block;
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem) {
  if (hHeap != &heap || liveBlocks.erase(lpMem) == 0) {
    ++record.strayReleases;
    return FALSE;
  }
  std::free(lpMem);
  record.blocksLive = liveBlocks.size();
  return TRUE;
}
