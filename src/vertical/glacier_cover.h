// How much of a cell lies under a glacier.
#pragma once

#include <algorithm>

#include "core/module.h"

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

  bool has_grid() const { return grid_ != nullptr; }
  /// 0 to 1.
  double Share(Cell cell) const { return grid_ ? std::clamp((*grid_)[cell], 0.0, 1.0) : 0; }

 private:
  const Grid* grid_;
};

}  // namespace brumo
