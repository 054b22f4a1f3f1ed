// The parameter grids of one vegetation layer.
#pragma once

#include <cstddef>
#include <optional>

#include "core/frame/module.h"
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
  void ForgetStands() {
    stands_.reset();
    stores_all_next_ = true;
  }

  /// The daily update: `PrepareDay` once, then `Update` for all blocks, on any thread. A stand
  /// stores only the values that differ from the day before, since its cells still hold the others;
  /// all of them after the land use changed or a grid of the layer was read again. A grid that
  /// another module writes too is stored every day (see `Cells::StoreShared`).
  void PrepareDay(const CalendarDay& day);
  void Update(CellRange block, const CalendarDay& day);
  /// Adds one step to the vegetation periods that are running.
  void CountVegetationStep(CellRange block);

 private:
  struct Cells;

  bool Covers(Cell cell) const { return landuse_[cell] != nodata_; }
  void KeepSuppliedValues(const LanduseEntry& landuse, Cell cell, DayValues& values) const;
  Cells GridCells();
  void StoreStand(const Cells& cells, Cell cell, const DayValues& values, DayChanges changes) const;
  /// Grows whenever one of the layer's grids is read again.
  std::size_t Revisions() const;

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
  /// Whether the next update stores all values, and whether today's does.
  bool stores_all_next_ = true;
  bool stores_all_today_ = true;
  std::size_t revisions_ = 0;
};

}  // namespace brumo
