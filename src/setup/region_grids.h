// The grids that tell every cell its regions and their weights.
#pragma once

#include "core/frame/module.h"
#include "core/frame/region_table.h"

namespace brumo {

/// Ranks the regions of "regression_regions", which is made as one region if it is not supplied,
/// and makes and writes the weights and the codes of the second and the third region.
RegionTable MakeRegionWeightGrids(modelobject& module);

}  // namespace brumo
