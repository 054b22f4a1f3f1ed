/*
 * Registers the outputs of a step once and then replays them every step. Registration sorts them
 * into lists for the block pass and adds an entry to `actions_`, which keeps the order of naming.
 * `Collect` does the work per cell for one block; `Finish` walks `actions_` and produces rows,
 * files and calls on one thread.
 */
#include "core/frame/step_outputs.h"

#include <utility>

#include "core/cells/cell_loop.h"

namespace brumo {

void StepOutputs::Record(Result& result) {
  if (zonalstatistic* statistics = result.statistics_or_null()) Record(*statistics, result.grid());
}

void StepOutputs::Record(zonalstatistic& statistics, const Grid& grid) {
  Record(statistics, [&grid](Cell cell) { return grid[cell]; });
}

void StepOutputs::AddRecord(zonalstatistic& statistics, AddBlock add) {
  // Statistics that are off get no entry, so they cost nothing in the block pass.
  if (!statistics.IsOn()) return;
  // The index is the position that the next `push_back` fills. Unlike a pointer, it stays valid
  // when the vector grows.
  actions_.push_back({.kind = Action::Kind::kRecord, .index = recorded_.size()});
  recorded_.push_back({&statistics, std::move(add), ZoneSum(statistics.zones())});
}

void StepOutputs::Write(GridTableEntry& entry) {
  const bool by_block = entry.output.accumulates();
  actions_.push_back({.kind = Action::Kind::kWrite, .index = written_.size()});
  written_.push_back({&entry, by_block});
  if (by_block) accumulated_.push_back(&entry);
  // The first layer of a stack is what the grid holds in its sums, and in its statistics.
  if (by_block && entry.stack.size() > 1) stacked_.push_back(&entry);
}

void StepOutputs::Then(std::function<void()> action) {
  actions_.push_back({.kind = Action::Kind::kCall, .index = calls_.size()});
  calls_.push_back(std::move(action));
}

void StepOutputs::Collect(CellRange block) {
  // This copy must come first, since the records and sums below may read the same grid.
  for (GridTableEntry* entry : stacked_) {
    const Grid& first_layer = entry->stack[1];
    for (const Cell cell : block) entry->grid[cell] = first_layer[cell];
  }
  for (Recorded& recorded : recorded_) recorded.add(recorded.sum, block);
  for (GridTableEntry* entry : accumulated_) entry->output.AccumulateBlock(entry->grid, block);
}

void StepOutputs::Finish() {
  for (const Action& action : actions_) {
    switch (action.kind) {
      case Action::Kind::kRecord: {
        const Recorded& recorded = recorded_[action.index];
        recorded.statistics->RecordAreaWeightedSums(owner_->date(), recorded.sum.Total());
        break;
      }
      case Action::Kind::kWrite: {
        const Written& written = written_[action.index];
        // The sums and extremes were already folded in `Collect`; only the rest remains, so that
        // no step is added twice.
        if (written.by_block) {
          owner_->OutputAccumulatedGrid(*written.entry);
        } else {
          owner_->OutputGrid(*written.entry);
        }
        break;
      }
      case Action::Kind::kCall:
        calls_[action.index]();
        break;
    }
  }
}

void StepOutputs::CollectAndFinish() {
  // Without anything to gather, the pass over the cells is skipped, but writes and calls still
  // run.
  if (!recorded_.empty() || !accumulated_.empty()) {
    ForEachBlock(owner_->domain(), [&](CellRange block) { Collect(block); });
  }
  Finish();
}

}  // namespace brumo
