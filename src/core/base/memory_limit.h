// How much memory a run can count on.
#pragma once

#include <cstdint>

namespace brumo {

/// The bytes that this process can still take: what the machine's memory, a limit on the process
/// or its control group allows, less what the process holds against that bound already. Used to
/// refuse, at set-up, what could never fit.
std::uint64_t MemoryThatCanStillBeHeld();

}  // namespace brumo
