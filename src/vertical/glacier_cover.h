// How much of a cell lies under a glacier.
#pragma once

#include <algorithm>

#include "core/frame/result.h"
#include "core/frame/step_outputs.h"

namespace brumo {

/// Borrows a glacier grid and reads it anew on every call, since glaciers grow and retreat.
class GlacierCover {
 public:
  /// Without a grid there are no glaciers.
  explicit GlacierCover(const Grid* grid = nullptr) : grid_(grid) {}

  /// The cover that evapotranspiration and interception go by.
  static GlacierCover Find(const modelobject& module) {
    return GlacierCover(module.FindFirstGrid({"GlacierizedCells", "ice_firn"}));
  }

  bool exists() const { return grid_ != nullptr; }
  /// 0 to 1.
  double Share(Cell cell) const { return grid_ ? std::clamp((*grid_)[cell], 0.0, 1.0) : 0; }

  /// Enters a step into the statistics of `result`, with 0 for what lies under a glacier.
  void RecordFreePart(Result& result) const {
    if (grid_) {
      result.Record([&](Cell cell) { return (1 - Share(cell)) * result[cell]; });
    } else {
      result.Record();
    }
  }
  /// The same, made with the step's other outputs, block by block.
  void RecordFreePart(StepOutputs& outputs, Result& result) const {
    zonalstatistic* statistics = result.statistics_or_null();
    if (!grid_ || !statistics) return outputs.Record(result);
    const Grid& values = result.grid();
    outputs.Record(*statistics, [cover = *this, &values](Cell cell) {
      return (1 - cover.Share(cell)) * values[cell];
    });
  }

 private:
  const Grid* grid_;
};

}  // namespace brumo
