// The parameter tables of a run. The set-up module owns them and the sub-models borrow them.
#pragma once

#include <optional>

#include "tables/landuse_table.h"
#include "tables/multilayer_table.h"
#include "tables/soil_table.h"

namespace brumo {

struct ParameterTables {
  /// The number of vegetation layers, and so of the grids "landuse1", "landuse2", ...
  int layer_count() const {
    return multilayer && multilayer->size() > 0 ? (*multilayer)[1].LayerCount() : 1;
  }

  std::optional<MultilayerLanduseTable> multilayer;  // indexed by the grid "landuse"
  LanduseTable landuse;                              // indexed by the grids "landuse<layer>"
  SoilTable soils;                                   // indexed by the grid "soil_types"
};

inline ParameterTables ReadParameterTables(const modelobject& module) {
  return {.multilayer = ReadMultilayerLanduseTable(module),
          .landuse = ReadLanduseTable(module),
          .soils = ReadSoilTable(module)};
}

}  // namespace brumo
