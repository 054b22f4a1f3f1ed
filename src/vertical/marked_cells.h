// The cells that a grid such as "lake_codes" or "ice_firn" singles out.
#pragma once

#include "core/base/numerics.h"
#include "core/cells/grid.h"

namespace brumo {

/// Any value but nodata marks a cell, 0 too. Borrows the grid; without one no cell is marked.
class MarkedCells {
 public:
  explicit MarkedCells(const Grid* grid = nullptr)
      : grid_(grid), nodata_(grid ? Truncate(grid->domain().nodata()) : 0) {}

  bool Contains(Cell cell) const { return grid_ && Truncate((*grid_)[cell]) != nodata_; }

 private:
  const Grid* grid_;
  int nodata_;
};

}  // namespace brumo
