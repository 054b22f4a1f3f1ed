/*
 * Gathers the zone statistics and grid outputs of a step so that one pass over the cells can feed
 * them all. Registering puts an item into the list of its kind and its index into a shared list of
 * actions. `Collect` adds a block of cells to the items that sum by block, and `Finish` then
 * records and writes in the order of registration.
 */
#include "core/step_outputs.h"

#include <utility>

#include "core/cell_loop.h"

namespace brumo {

void StepOutputs::Record(Result& result) {
  if (zonalstatistic* statistics = result.statistics_or_null()) Record(*statistics, result.grid());
}

void StepOutputs::Record(zonalstatistic& statistics, const Grid& grid) {
  Record(statistics, [&grid](Cell cell) { return grid[cell]; });
}

void StepOutputs::AddRecord(zonalstatistic& statistics, AddBlock add) {
  // Statistics that are switched off are never registered, so their block function does not run.
  if (!statistics.IsOn()) return;
  actions_.push_back({.records = true, .index = recorded_.size()});
  recorded_.push_back({&statistics, std::move(add), ZoneSum(statistics.zones())});
}

void StepOutputs::Write(GridTableEntry& entry) {
  // A stack's first layer is copied into the grid before it is summed; see `OutputGrid`.
  const bool by_block = entry.output.accumulates() && entry.stack.size() <= 1;
  actions_.push_back({.records = false, .index = written_.size()});
  written_.push_back({&entry, by_block});
}

void StepOutputs::Collect(CellRange block) {
  for (Recorded& recorded : recorded_) recorded.add(recorded.sum, block);
  for (Written& written : written_) {
    if (written.by_block) written.entry->output.AccumulateBlock(written.entry->grid, block);
  }
}

void StepOutputs::Finish() {
  for (const Action& action : actions_) {
    if (action.records) {
      const Recorded& recorded = recorded_[action.index];
      recorded.statistics->RecordAreaWeightedSums(owner_->date(), recorded.sum.Total());
    } else if (const Written& written = written_[action.index]; written.by_block) {
      owner_->OutputAccumulatedGrid(*written.entry);
    } else {
      owner_->OutputGrid(*written.entry);
    }
  }
}

void StepOutputs::CollectAndFinish() {
  // Without statistics or grids that accumulate by block, the pass over the cells would do nothing
  // and is skipped.
  if (!recorded_.empty() || std::ranges::any_of(written_, &Written::by_block)) {
    ForEachBlock(owner_->domain(), [&](CellRange block) { Collect(block); });
  }
  Finish();
}

}  // namespace brumo
