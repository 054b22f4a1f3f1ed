#include "core/base/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

namespace brumo {
namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

std::uint64_t PageBytes() {
  const long bytes = sysconf(_SC_PAGE_SIZE);
  return bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
}

std::uint64_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  if (pages <= 0 || PageBytes() == 0) return kNoLimit;
  return static_cast<std::uint64_t>(pages) * PageBytes();
}

std::uint64_t ResourceLimit(int resource) {
  rlimit limit = {};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return limit.rlim_cur;
}

/// The first number of a file, or nothing. A control group's limit holds "max" where there is none.
std::optional<std::uint64_t> FirstNumberOf(const char* path) {
  std::ifstream file(path);
  std::uint64_t number = 0;
  return file >> number ? std::optional(number) : std::nullopt;
}

/// What the process holds, by what each bound counts.
struct Held {
  std::uint64_t address_space = 0;  // all that is mapped: what RLIMIT_AS bounds
  std::uint64_t resident = 0;       // in memory
  std::uint64_t data = 0;           // the data segments and stack: what RLIMIT_DATA bounds
};

Held HeldByTheProcess() {
  // In pages: size, resident, shared, text, library (unused), data and stack, dirty (unused).
  std::ifstream file("/proc/self/statm");
  std::uint64_t size = 0;
  std::uint64_t resident = 0;
  std::uint64_t shared = 0;
  std::uint64_t text = 0;
  std::uint64_t library = 0;
  std::uint64_t data = 0;
  if (!(file >> size >> resident >> shared >> text >> library >> data)) return {};
  return {.address_space = size * PageBytes(),
          .resident = resident * PageBytes(),
          .data = data * PageBytes()};
}

std::uint64_t Left(std::uint64_t bound, std::uint64_t held) {
  if (bound == kNoLimit) return kNoLimit;
  return bound > held ? bound - held : 0;
}

}  // namespace

std::uint64_t MemoryThatCanStillBeHeld() {
  const Held held = HeldByTheProcess();
  const std::uint64_t group_limit = FirstNumberOf("/sys/fs/cgroup/memory.max").value_or(kNoLimit);
  const std::uint64_t group_use = FirstNumberOf("/sys/fs/cgroup/memory.current").value_or(0);
  return std::min({Left(PhysicalMemory(), held.resident),
                   Left(ResourceLimit(RLIMIT_AS), held.address_space),
                   Left(ResourceLimit(RLIMIT_DATA), held.data), Left(group_limit, group_use)});
}

}  // namespace brumo
