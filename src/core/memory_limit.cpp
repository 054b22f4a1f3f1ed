/*
 * Takes the smallest of the machine's memory, two limits on the process and the limit of its
 * control group. A source that cannot be read counts as unlimited and so never lowers the result.
 */
#include "core/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace brumo {
namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

std::uint64_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_bytes = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_bytes <= 0) return kNoLimit;
  // Widened before multiplying, as the product may not fit a 32-bit long: 2097152 pages of 4096
  // bytes are 8 GiB.
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_bytes);
}

std::uint64_t ResourceLimit(int resource) {
  rlimit limit = {};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return limit.rlim_cur;
}

/// A container's share of the machine; the file holds "max" where there is none.
std::uint64_t GroupLimit() {
  std::ifstream file("/sys/fs/cgroup/memory.max");
  std::uint64_t bytes = 0;
  // A missing file fails to read just as "max" does.
  return file >> bytes ? bytes : kNoLimit;
}

}  // namespace

std::uint64_t MemoryThatCanBeHeld() {
  return std::min(
      {PhysicalMemory(), ResourceLimit(RLIMIT_AS), ResourceLimit(RLIMIT_DATA), GroupLimit()});
}

}  // namespace brumo
