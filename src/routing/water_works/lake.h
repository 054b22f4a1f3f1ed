// The cells of a lake, whose water is the ponding storage that the vertical sub-models see.
#pragma once

#include <vector>

#include "core/frame/module.h"
#include "routing/water_works/level_volume_table.h"

namespace brumo {

struct LakeGrids {
  /// Ends the run if a grid that lakes need is missing.
  explicit LakeGrids(const modelobject& module);

  const Grid& codes;
  Grid& ponding;            // mm
  const Grid& max_ponding;  // mm
  const Grid& bed;          // m above sea level
  const Grid& evaporation;  // mm per step
  const Grid& water_input;  // mm per step
  const Grid* percolation;  // m/s; null without one
  const Grid* baseflow;     // m/s; null without one
};

/// Checks the grids that lake modelling needs as a whole, and logs the number of lake cells.
void InitLakeGrids(const modelobject& module);

/// What a step has done to the wet cells of a lake, in m³.
struct LakeFluxes {
  double groundwater = 0;
  double evaporation = 0;
  double precipitation = 0;
};

class Lake {
 public:
  static constexpr double kGreatestDepth = 2000;  // m

  /// Finds the cells of lake `code`, which must all lie in subbasin `outlet_code`, and writes the
  /// file of its level-volume table.
  Lake(const modelobject& module, const ZoneTable& subbasins, int code, int outlet_code);

  const LevelVolumeTable& table() const { return table_; }
  /// In m³: half a metre above the top.
  double flood_volume() const;

  /// For a step of so many `seconds`.
  LakeFluxes Fluxes(double seconds) const;
  /// In m².
  double WetArea() const;
  /// In m³: the water on all cells.
  double LakeVolumeFromPonding() const;
  /// In m³: what the lake holds at the level of its first wet cell.
  double InitVolumeFromPonding() const;
  /// Spreads `volume` m³ over the cells at one level.
  void SetPondingFromVolume(double volume);

 private:
  std::vector<Cell> FindCells(DiagStream& diag, const ZoneTable& subbasins, int outlet_code) const;
  LevelVolumeTable BuildLevelVolumeTable(DiagStream& diag) const;
  void WriteTable(DiagStream& diag) const;
  double TopLevel(Cell cell) const;
  bool IsWet(Cell cell) const { return grids_.ponding[cell] > 0; }

  int code_;
  LakeGrids grids_;
  double cell_area_;  // m²
  std::vector<Cell> cells_;
  LevelVolumeTable table_;
};

}  // namespace brumo
