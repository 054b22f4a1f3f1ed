// The root of the application and of every module.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "core/base/diagnostics.h"

namespace brumo {

/// An object with a name that can report. Its arrays are values (`Matrix`, `Grid`, `Stack`) that
/// free themselves. It is never copied or moved, since collaborators point to it.
class memory_handling {
 public:
  memory_handling(DiagStream& diag, std::string name) : diag_(diag), name_(std::move(name)) {}
  virtual ~memory_handling() = default;
  memory_handling(const memory_handling&) = delete;
  memory_handling& operator=(const memory_handling&) = delete;

  DiagStream& diag() const { return diag_; }
  const std::string& name() const { return name_; }

  /// Only an object whose set-up is complete writes its state when it is released.
  void SetInitialised(bool initialised) { initialised_ = initialised; }
  bool initialised() const { return initialised_; }

  /// Fails for lack of memory; `detail` tells the places apart.
  [[noreturn]] void memory_error(int detail) const {
    diag_.Fatal(ErrorCode::kOutOfMemory, "memory allocation error in ", name_, " (", detail);
  }

 private:
  DiagStream& diag_;
  std::string name_;
  bool initialised_ = false;
};

/// Runs `allocate`, which makes `count` items of `item_bytes` each, or `fail`, which ends the run
/// with code 81, when their bytes are past counting or the memory cannot be had. A length that
/// costs only memory is bounded by this rule and by no fixed number.
template <typename Allocate, typename Fail>
void AllocateOrFail(double count, double item_bytes, Allocate&& allocate, Fail&& fail) {
  constexpr auto kMostBytes = static_cast<double>(std::numeric_limits<std::ptrdiff_t>::max());
  if (count * item_bytes > kMostBytes) fail();
  try {
    allocate();
  } catch (const std::bad_alloc&) {
    fail();
  }
}

}  // namespace brumo
