// The parallel loops. No other file uses OpenMP.
//
// A loop body may write to its own cells only. It must not add to anything shared: sums over zones
// are made per block and added up in block order (`ZoneSum`, `StepOutputs`), which keeps the
// results independent of the threads.
//
// Nor does a loop body write a diagnostic. `DiagStream::Fatal` writes its entry before it throws,
// so on several threads several entries would appear, in any order. A body notes what went wrong
// in its own cells, or throws a plain `Failure`, and the code after the loop writes the message
// for the first cell in cell order.
#pragma once

#include <cstddef>
#include <functional>

#include "core/cells/domain.h"

namespace brumo {

/// Smaller catchments run on one thread, where they are faster.
inline constexpr std::size_t kLeastCellsForThreads = 2048;

/// Calls `body(i)` for i = 0 .. count - 1, on several threads if the domain is large enough. Of
/// the exceptions that the calls throw, the one with the lowest i is thrown on, once every call has
/// returned. On one thread no call comes after a failing one; on several, the calls after it may
/// still run, each at most once, and all before it run.
void ParallelFor(const Domain& domain, std::size_t count,
                 const std::function<void(std::size_t)>& body);

/// Runs `work`, the set-up or the time steps, on this thread while the other threads stand by for
/// its loops. Threads that still look for work start a loop as fast as threads meet at a barrier;
/// those that sleep are woken, which takes some microseconds. A failure of `work` is thrown on, and
/// so is a `std::bad_alloc` if the team cannot be made.
void RunWithTeam(const Domain& domain, const std::function<void()>& work);

/// Calls `body(CellRange)` for every block. For loops that need scratch space or several passes.
void ForEachBlock(const Domain& domain, const auto& body) {
  ParallelFor(domain, domain.blocks().size(), [&](std::size_t i) { body(domain.blocks()[i]); });
}

/// Calls `body(Cell)` for every catchment cell.
void ForEachCell(const Domain& domain, const auto& body) {
  ForEachBlock(domain, [&](CellRange block) {
    for (const Cell cell : block) body(cell);
  });
}

/// Calls `body(Cell)` for the cells of one block, and lets the compiler work on several at once.
/// That takes a short body without calls, which reads and writes the same grids in every cell.
void ForEachCellIn(CellRange block, const auto& body) {
#pragma omp simd
  for (std::size_t index = block.first; index < block.past_last; ++index) body(Cell{index});
}

/// Calls `body(row, CellRange)` for every row of the raster with its catchment cells.
void ForEachRow(const Domain& domain, const auto& body) {
  ParallelFor(domain, domain.nrows(), [&](std::size_t i) {
    const int row = static_cast<int>(i) + 1;
    body(row, domain.row_cells(row));
  });
}

}  // namespace brumo
