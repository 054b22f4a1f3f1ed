// The grids that the soil model borrows from other modules.
#pragma once

#include <algorithm>
#include <vector>

#include "core/module.h"
#include "tables/parameter_tables.h"
#include "vertical/marked_cells.h"
#include "vertical/soil/soil_column.h"

namespace brumo {

class SoilInputs {
 public:
  /// Ends the run if a grid is missing.
  SoilInputs(const modelobject& module, int layer_count);

  /// Takes each cell's soil type from the table. Ends the run at a cell that lacks what its kind
  /// needs, so `lakes` must be known.
  void CheckCellsAndLookUpSoils(const modelobject& module, const SoilTable& soils);

  /// Lakes and glaciers have no soil water balance.
  bool IsCovered(Cell cell) const { return glaciers.Contains(cell) || lakes.Contains(cell); }

  /// A missing capacity or root depth counts as 0.
  double capacity(Cell cell) const { return std::max(available_soil_moisture_[cell], 0.0); }
  SoilSite SiteAt(Cell cell) const {
    double root_depth = 0;
    for (const Grid* layer : root_depths_) root_depth = std::max(root_depth, (*layer)[cell]);
    return {capacity(cell), conductivity[cell], porosity_[cell], root_depth};
  }
  double porosity(Cell cell) const { return porosity_[cell]; }
  double suction(Cell cell) const { return suction_[cell]; }  // mm

  Grid& conductivity;       // m/s as given, mm per step after the set-up
  Grid& topographic_index;  // ln(a / tan β) as given, then the cell's deficit below the mean in mm
  Grid& soil_storage;       // SB
  Grid& water;              // mm per step that reach the ground
  const Grid* snow;         // mm of solid snow; null without the snow model
  MarkedCells glaciers;
  MarkedCells lakes;

 private:
  const Grid& available_soil_moisture_;
  const Grid& soil_types_;
  std::vector<const Grid*> root_depths_;
  CellArray<double> porosity_;
  CellArray<double> suction_;
};

}  // namespace brumo
