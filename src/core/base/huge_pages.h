// Memory pages of 2 MB in place of 4 kB.
//
// A step sweeps through about a hundred grids. With small pages the processor spends a tenth of its
// time on finding their addresses. All of this is advice, which the system is free to ignore.
#pragma once

#include <cstddef>

namespace brumo {

/// Makes the heap hold the grids side by side, so that they can share pages. Once, at the start.
void PrepareHeapForHugePages();

/// For memory that has been allocated but not yet written to. Small amounts are passed over.
void AskForHugePages(void* start, std::size_t bytes);

}  // namespace brumo
