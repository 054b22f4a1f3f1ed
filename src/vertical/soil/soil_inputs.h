// The grids that the soil model borrows from other modules.
#pragma once

#include <algorithm>
#include <vector>

#include "core/frame/module.h"
#include "tables/parameter_tables.h"
#include "vertical/marked_cells.h"
#include "vertical/soil/soil_column.h"

namespace brumo {

class SoilInputs {
 public:
  /// Ends the run if a grid is missing.
  SoilInputs(const modelobject& module, const ParameterTables& tables);

  /// Ends the run at a cell that lacks what its kind needs, so `lakes` must be known.
  void CheckCells(const modelobject& module) const;

  /// Lakes and glaciers have no soil water balance.
  bool IsCovered(Cell cell) const { return glaciers.Contains(cell) || lakes.Contains(cell); }

  /// A missing capacity or root depth counts as 0.
  double capacity(Cell cell) const { return std::max(available_soil_moisture_[cell], 0.0); }
  SoilSite SiteAt(Cell cell) const {
    double root_depth = 0;
    for (const Grid* layer : root_depths_) root_depth = std::max(root_depth, (*layer)[cell]);
    return {capacity(cell), conductivity[cell], porosity(cell), root_depth};
  }
  double porosity(Cell cell) const { return SoilAt(cell).porosity; }
  double suction(Cell cell) const { return SoilAt(cell).suction; }  // mm

  Grid& conductivity;       // m/s as given, mm per step after the set-up
  Grid& topographic_index;  // ln(a / tan β) as given, then the cell's deficit below the mean in mm
  Grid& soil_storage;       // SB
  Grid& water;              // mm per step that reach the ground
  const Grid* snow;         // mm of solid snow; null without the snow model
  MarkedCells glaciers;
  MarkedCells lakes;

 private:
  struct Soil {
    double porosity = 0;
    double suction = 0;
  };

  bool HasSoilType(Cell cell) const {
    return soil_types_[cell] >= 1 && soil_types_[cell] <= soils_.size();
  }
  /// Looked up anew in every step, since the grid may be a periodic one.
  Soil SoilAt(Cell cell) const {
    return HasSoilType(cell) ? soils_[static_cast<int>(soil_types_[cell])] : Soil{};
  }

  const Grid& available_soil_moisture_;
  const Grid& soil_types_;
  std::vector<const Grid*> root_depths_;
  Table<Soil> soils_;
};

}  // namespace brumo
