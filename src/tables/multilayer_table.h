// The section [multilayer_landuse]: several land uses above each other in one cell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/frame/module.h"
#include "tables/table.h"

namespace brumo {

struct MultilayerLanduseEntry {
  int LayerCount() const { return static_cast<int>(LayerCodes.size()); }

  int code = 0;
  std::string name;
  std::vector<int> LayerCodes;  // land-use codes, the top layer first; nodata for an empty layer
  double k_extinct = 0.3;       // extinction coefficient of the leaves
  double LAI_scale = 10;
};

/// All entries have the same number of layers.
using MultilayerLanduseTable = Table<MultilayerLanduseEntry>;

/// Nothing if the control file has no such section.
std::optional<MultilayerLanduseTable> ReadMultilayerLanduseTable(const modelobject& module);

}  // namespace brumo
