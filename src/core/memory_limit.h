// How much memory a run can count on.
#pragma once

#include <cstdint>

namespace brumo {

/// The bytes that this process can hold at most: the machine's memory, or less where a limit on the
/// process or its control group says so. Used to refuse, at set-up, what could never fit.
std::uint64_t MemoryThatCanBeHeld();

}  // namespace brumo
