// The parameter grids of one vegetation layer.
#pragma once

#include <optional>

#include "core/module.h"
#include "tables/landuse_table.h"
#include "tables/stands.h"

namespace brumo {

/// The two grids that belong to the ground. They follow the land use of layer 1.
struct GroundGrids {
  Grid& albedo;
  Grid& rs_evaporation;
};

/// The operations that evaluate the table throw a `FixPointError`.
class VegetationLayer {
 public:
  /// Links or creates the grids. Only layer 1 is given the `ground`.
  VegetationLayer(modelobject& module, const LanduseTable& table, int layer,
                  std::optional<GroundGrids> ground);

  const Grid& landuse() const { return landuse_; }
  const Grid& root_depth() const { return root_depth_; }
  Site SiteOf(Cell cell) const { return {cell, elevation_[cell], layer_}; }
  /// Whether a changed land use has brought the cell into this layer.
  bool IsNewlyCovered(Cell cell) const { return Covers(cell) && root_depth_[cell] == nodata_; }

  /// Gives a cell its first values, leaving alone what its land use takes from supplied grids.
  void StartCell(Cell cell, const CalendarDay& day);
  /// Must follow every change of the land-use grid.
  void ForgetStands() { stands_.reset(); }

  /// The daily update: `PrepareDay` once, then `Update` for all blocks, on any thread.
  void PrepareDay(const CalendarDay& day);
  void Update(CellRange block, const CalendarDay& day);
  /// Adds one step to the vegetation periods that are running.
  void CountVegetationStep(CellRange block);

 private:
  bool Covers(Cell cell) const { return landuse_[cell] != nodata_; }
  void KeepSuppliedValues(const LanduseEntry& landuse, Cell cell, DayValues& values) const;
  void Store(Cell cell, const DayValues& values);
  void StoreNodata(Cell cell);
  void UpdateVegetationPeriod(Cell cell, const DayValues& values);

  const LanduseTable& table_;
  int layer_;
  double nodata_;
  const Grid& landuse_;
  const Grid& elevation_;
  std::optional<GroundGrids> ground_;
  Grid& root_depth_;
  Grid& coverage_;
  Grid& leaf_area_;
  Grid& canopy_resistance_;
  Grid& interception_resistance_;
  Grid& roughness_;
  Grid& period_start_;
  Grid& period_stop_;
  Grid& period_duration_;
  /// Not formed before the first update, because lakes change the elevation after set-up.
  std::optional<Stands> stands_;
};

}  // namespace brumo
