#include "core/base/huge_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace brumo {
namespace {

constexpr std::size_t kLeastBytes = 64 << 10;
constexpr int kHeapGrowthBytes = 16 << 20;
constexpr int kLargestHeapBlockBytes = 32 << 20;  // the most that the C library allows

}  // namespace

void PrepareHeapForHugePages() {
#ifdef __GLIBC__
  mallopt(M_TOP_PAD, kHeapGrowthBytes);
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlockBytes);
#endif
}

void AskForHugePages(void* start, std::size_t bytes) {
  if (bytes < kLeastBytes) return;
  // The first write decides on the size of a page, so the advice reaches ahead into the free heap.
  const std::size_t into_page = reinterpret_cast<std::uintptr_t>(start) % getpagesize();
  madvise(static_cast<char*>(start) - into_page, bytes + kHeapGrowthBytes, MADV_HUGEPAGE);
}

}  // namespace brumo
