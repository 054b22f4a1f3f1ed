// What a step's results give to their statistics files and write codes, made block by block.
#pragma once

#include <concepts>
#include <functional>
#include <vector>

#include "core/frame/result.h"

namespace brumo {

/// The zone sums of a step's statistics and the sums and extremes of its write codes, for several
/// grids at once. They are made one block at a time: in the pass that computes the values, while
/// these are in the cache, or else in a single pass for all of them. The sums add in the same
/// order as `Result::Record` and `Result::Write` do, so the files are the same.
///
/// The set is fixed when the module is made. A step then calls `Collect` for every block once,
/// after the block's values are final, and `Finish` after the last.
class StepOutputs {
 public:
  explicit StepOutputs(modelobject& owner) : owner_(&owner) {}

  /// The step's values of the grid go into its statistics file, as `Result::Record` puts them.
  void Record(Result& result);
  void Record(zonalstatistic& statistics, const Grid& grid);
  /// The step's values of `value(Cell)`, as `zonalstatistic::Record` takes them. It is called in
  /// every step, so what it refers to must last as long as the set.
  void Record(zonalstatistic& statistics, std::invocable<Cell> auto value) {
    AddRecord(statistics,
              [value](ZoneSum& sum, CellRange block) { sum.AddAreaWeighted(block, value); });
  }
  /// The grid goes to its write code, as `Result::Write` hands it.
  void Write(Result& result) { Write(result.entry()); }
  void Write(GridTableEntry& entry);
  /// Calls `action` in `Finish`, between the outputs named before and after it: for a record
  /// whose sums the module makes itself, with a `ZoneSum`, or for a file that is not a grid.
  void Then(std::function<void()> action);

  /// Takes one of the domain's blocks, on any thread.
  void Collect(CellRange block);
  /// Once every block has been collected: the rows of the statistics files, and the grid files
  /// that are due, in the order in which the grids were named.
  void Finish();
  /// Collects in a pass of its own, and finishes.
  void CollectAndFinish();

 private:
  using AddBlock = std::function<void(ZoneSum&, CellRange)>;

  struct Recorded {
    zonalstatistic* statistics;
    AddBlock add;
    ZoneSum sum;
  };
  struct Written {
    GridTableEntry* entry;
    bool by_block;  // else all of it happens in `Finish`
  };
  struct Action {
    enum class Kind { kRecord, kWrite, kCall } kind;
    std::size_t index;  // into `recorded_`, `written_` or `calls_`
  };

  void AddRecord(zonalstatistic& statistics, AddBlock add);

  modelobject* owner_;
  std::vector<Recorded> recorded_;
  std::vector<Written> written_;
  std::vector<GridTableEntry*> accumulated_;  // those of `written_` that are summed by block
  std::vector<GridTableEntry*> stacked_;      // those of `accumulated_` that hold a stack
  std::vector<std::function<void()>> calls_;
  std::vector<Action> actions_;
};

}  // namespace brumo
