// Memory for a large block, mapped on its own in huge pages where the system
// gives them: one page table entry for each 2 MiB rather than for each
// 4 KiB. A page first touched costs far more than the bytes written to it
// (a fault, and on a virtual machine often the hypervisor's own), so a
// table of 100,000 rows spent more on its pages than on its rows.
#pragma once

#include <cstddef>

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// At least `size` bytes, aligned to a huge page, as many whole huge pages as
// that takes; nullptr where the system has no room. Not yet faulted in.
void* MapLargeBlock(std::size_t size);
// Gives back a block that MapLargeBlock mapped for `size` bytes.
void UnmapLargeBlock(void* block, std::size_t size);

// The bytes that MapLargeBlock maps for `size`.
constexpr std::size_t LargeBlockSize(std::size_t size) {
  return (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}
