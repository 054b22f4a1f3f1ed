// Turning the codes of the land-use and soil grids into indices of their tables.
#pragma once

#include <vector>

#include "core/frame/module.h"
#include "tables/parameter_tables.h"

namespace brumo {

/// Both take a grid with the codes of its file. They fail if the table lacks a code of the
/// catchment. Land-use codes are those of the multilayer table, if there is one.
void CheckLanduseCodes(const modelobject& module, GridTableEntry& landuse,
                       const ParameterTables& tables);
void RenumberSoilCodes(const modelobject& module, GridTableEntry& soil_types,
                       const SoilTable& table);

/// The grids "landuse1", "landuse2", ..., which hold indices of the land-use table.
class LanduseLayers {
 public:
  /// `landuse` must hold indices already. Without a multilayer table it is the only layer itself,
  /// and is renamed.
  LanduseLayers(modelobject& module, GridTableEntry& landuse, const ParameterTables& tables);

  GridTableEntry& source() const { return source_; }
  /// After a change of the source.
  void Refill();

 private:
  void MakeLanduseLayerGrids(modelobject& module, int count);

  GridTableEntry& source_;
  Table<std::vector<double>> layer_indices_;  // per multilayer entry; nodata for an empty layer
  std::vector<Grid*> layers_;
};

}  // namespace brumo
