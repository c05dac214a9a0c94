#include "large_block.h"

#include <sys/mman.h>

#include <cstdint>

void* MapLargeBlock(std::size_t size) {
  const std::size_t mapped = LargeBlockSize(size);
  if (mapped < size) return nullptr;
  // Mapped with a huge page to spare, then trimmed to an aligned run.
  void* const raw = mmap(nullptr, mapped + kHugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const auto aligned = (start + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  if (aligned > start) munmap(raw, aligned - start);
  if (const std::size_t after = start + kHugePageSize - aligned; after > 0)
    munmap(reinterpret_cast<void*>(aligned + mapped), after);
  void* const block = reinterpret_cast<void*>(aligned);
  // Only advice: where huge pages are off, the block is ordinary pages.
  madvise(block, mapped, MADV_HUGEPAGE);
  return block;
}

void UnmapLargeBlock(void* block, std::size_t size) {
  if (block != nullptr) munmap(block, LargeBlockSize(size));
}
