// The glacier shares of the cells, together with the subbasins that they drain to.
#pragma once

#include "core/cells/zone_table.h"
#include "vertical/glacier_cover.h"

namespace brumo {

/// Borrows the grid of the shares and the subbasins.
class GlacierCells {
 public:
  GlacierCells(const Grid& shares, const ZoneTable& subbasins)
      : cover_(&shares), subbasins_(subbasins) {}

  const ZoneTable& subbasins() const { return subbasins_; }
  const Domain& domain() const { return subbasins_.domain(); }

  /// 0 to 1.
  double Share(Cell cell) const { return cover_.Share(cell); }
  bool InSubbasin(Cell cell) const { return subbasins_.ZoneOf(cell) != 0; }
  bool IsGlacierInSubbasin(Cell cell) const { return Share(cell) > 0 && InSubbasin(cell); }

  /// Adds to `sum`, per subbasin, `grid` over the glaciers of one block, weighted by share and
  /// area.
  void AddOverGlaciers(ZoneSum& sum, CellRange block, const Grid& grid) const {
    sum.AddAreaWeighted(block, [&](Cell cell) { return Share(cell) * grid[cell]; });
  }

  /// 0 in the subbasins, and nodata elsewhere.
  Grid ZeroGrid() const {
    Grid grid(domain(), 0);
    for (const Cell cell : domain().cells()) {
      if (!InSubbasin(cell)) grid[cell] = domain().nodata();
    }
    return grid;
  }

 private:
  GlacierCover cover_;
  const ZoneTable& subbasins_;
};

}  // namespace brumo
